// The numbered part paths, writing the parts by rows or by count, and the failure message.
#include "files/SplitTable.h"

#include "files/delimited/DelimitedWriter.h"
#include "files/FileKind.h"
#include "model/LongWork.h"
#include "model/NumberText.h"
#include "model/Table.h"
#include "texts/UiText.h"

#include <algorithm>

namespace {
// Where the extension of the file's name starts (a "." in a folder's name is none), or the end.
size_t extensionStart(const std::u16string& path) {
    const size_t dot = path.rfind(u'.');
    const size_t folderEnd = path.find_last_of(u"\\/");
    if (dot == std::u16string::npos || (folderEnd != std::u16string::npos && folderEnd > dot)) return path.size();
    return dot;
}
}  // namespace

std::u16string splitPartPath(const std::u16string& path, int32_t part) {
    const size_t dot = extensionStart(path);
    return path.substr(0, dot) + formatInteger(part) + path.substr(dot);
}

SplitResult splitTable(Table& model, const std::u16string& path, bool keepHeader, bool byRows, int64_t number) {
    SplitResult result;
    const FileKind kind = fileKind(path);
    if (kind != FileKindCsv && kind != FileKindText) {
        result.knownType = false;
        return result;
    }
    const int64_t firstData = keepHeader ? 2 : 1;
    const int64_t end = model.rowCount();
    const int64_t dataRows = end - firstData;
    if (dataRows <= 0 || number <= 0) return result;
    // Never more rows in a part than there are, nor more parts than rows: a part size beyond the
    // table makes one part.
    const int64_t perPart = byRows ? std::min(number, dataRows) : (dataRows + number - 1) / number;
    result.parts = static_cast<int32_t>((dataRows + perPart - 1) / perPart);
    const int64_t share = 100 / result.parts;
    LongWork work(model);  // one stop request for every part
    int64_t progress = 0;
    int32_t part = 0;
    for (int64_t first = firstData; first < end; first += perPart, ++part, progress += share) {
        const std::u16string partPath = splitPartPath(path, part);
        const int64_t last = std::min(first + perPart, end);
        if (writeRowRange(model, partPath, static_cast<int32_t>(first), static_cast<int32_t>(last), progress,
                          progress + share, separatorFor(kind), keepHeader))
            continue;
        // A stopped part is not written and no failure; the parts after it are not written either.
        if (work.stopped()) break;
        result.failed.push_back(partPath);
    }
    model.reportProgress(100);
    return result;
}

std::u16string splitFailureMessage(const std::u16string& path, const SplitResult& result) {
    if (!result.knownType)
        return uiText(u"无法识别的文件保存类型(仅能保存CSV或TXT)：") + path.substr(extensionStart(path));
    if (result.failed.empty()) return {};
    std::u16string message = uiText(u"保存文件失败：");
    for (const std::u16string& failed : result.failed) message += failed + u";";
    return message;
}
