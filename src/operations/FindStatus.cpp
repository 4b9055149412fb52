// The status texts of each find and replace outcome, in the interface's language.
#include "operations/FindStatus.h"

#include "model/NumberText.h"
#include "texts/UiText.h"

namespace {
std::u16string number(int64_t value) { return formatInteger(value); }

// Only the prefix goes through uiText; the find text is put in as it stands, so a quote inside it
// is not escaped. For abc the result ends in 'abc'.
std::u16string quoted(std::u16string_view prefix, std::u16string_view findText) {
    std::u16string text = uiText(prefix);
    text += u"'";
    text += findText;
    text += u"'.";
    return text;
}
}  // namespace

std::u16string foundStatus() { return uiText(u"查找结果：1 处地方被查找到."); }

std::u16string notFoundStatus(std::u16string_view findText) { return quoted(u"查找结果：全文查找不到文本 ", findText); }

// The number always stands between two separately fetched pieces, so a translation cannot move it.
std::u16string countStatus(int64_t matches) { return uiText(u"计数：") + number(matches) + uiText(u" 处匹配."); }

std::u16string replacedStatus(int64_t replaced) { return uiText(u"替换结果：替换了") + number(replaced) + uiText(u"处文本."); }

std::u16string replaceNotFoundStatus(std::u16string_view findText) {
    return quoted(u"替换结果：全文查找不到文本 ", findText);
}

// Also shown with 0, when nothing matched or the table is locked.
std::u16string replaceAllStatus(int64_t replaced) { return uiText(u"全部替换结果：全文替换文本") + number(replaced) + uiText(u"处."); }

std::u16string replaceAllStoppedStatus() { return uiText(u"全部替换已停止，未作任何更改."); }

std::u16string badPatternStatus(std::u16string_view findText) {
    return quoted(u"正则表达式有误，未作任何更改：", findText);
}

// replaceAll returns this before its command is executed, which keeps the promise of no changes
// true.
std::u16string tooComplexStatus(std::u16string_view findText) {
    return quoted(u"正则表达式过于复杂，查找已停止，未作任何更改：", findText);
}
