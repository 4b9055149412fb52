// The split path proposed from the current file, and the checks of the rows or parts entered.
#include "app/SplitDialog.h"

#include "files/FileKind.h"
#include "texts/UiText.h"

#include <climits>

std::u16string proposedSplitPath(const std::u16string& currentPath) {
    const FileKind kind = fileKind(currentPath);
    if (kind == FileKindCsv || kind == FileKindText) return currentPath;
    const size_t dot = currentPath.rfind(u'.');
    const size_t nameStart = currentPath.find_last_of(u"\\/");
    // A dot before the last slash belongs to a folder name, not to an extension: C:\v1.2\data
    // becomes C:\v1.2\data.csv, while book.xlsx becomes book.csv.
    if (dot == std::u16string::npos || (nameStart != std::u16string::npos && dot < nameStart))
        return currentPath + u".csv";
    return currentPath.substr(0, dot) + u".csv";
}

SplitInput checkSplitInput(bool byRows, std::u16string_view rowsText, std::u16string_view partsText,
                           std::u16string_view path) {
    SplitInput input;
    const std::u16string_view text = byRows ? rowsText : partsText;
    const SplitField field = byRows ? SplitField::Rows : SplitField::Parts;
    // Fills the shared result and returns a copy of it. The number is stored only after the last
    // check, so a refusal carries 0.
    auto refuse = [&](const char16_t* message, SplitField at) {
        input.refusal = uiText(message);
        input.field = at;
        return input;
    };
    if (text.empty()) return refuse(byRows ? u"分割行数不能为空！" : u"分割份数不能为空！", field);
    int64_t number = 0;
    for (char16_t c : text) {
        // One character that is not a digit voids the whole entry, so "12a", "-5" and " 7" all end
        // in the refusal for numbers not above 0.
        if (c < u'0' || c > u'9') {
            number = 0;
            break;
        }
        number = number * 10 + (c - u'0');
        // Capping after every digit keeps the 64-bit number from overflowing however long the text
        // is. A larger entry is accepted as 2147483647, not refused.
        if (number > INT32_MAX) number = INT32_MAX;  // more than a table has rows
    }
    if (number <= 0) return refuse(byRows ? u"分割行数必须大于0！" : u"分割份数必须大于0！", field);
    // Checked last, so a wrong number is reported before a missing path.
    if (path.empty()) return refuse(u"请选择保存文件路径！", SplitField::Path);
    input.number = number;
    return input;
}
