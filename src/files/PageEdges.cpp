// Checking that a page's edges still fall between the records of its file.
#include "files/PageEdges.h"

#include "platform/Platform.h"

#include <cstdio>

namespace {
constexpr int64_t kWideUnitBytes = 2;

bool isWide(TextFileEncoding encoding) {
    return encoding == TextFileEncoding::Utf16Le || encoding == TextFileEncoding::Utf16Be;
}

// Whether a record of the file may start at `offset`: the file's start or end, or the unit before
// it ends a line.
bool atRecordStart(FILE* file, int64_t size, int64_t offset, TextFileEncoding encoding) {
    if (offset == 0 || offset == size) return true;
    const int64_t unit = isWide(encoding) ? kWideUnitBytes : 1;
    if (offset < unit || offset > size) return false;
    unsigned char bytes[kWideUnitBytes] = {};
    if (!platform::seekTo(file, offset - unit) || std::fread(bytes, 1, static_cast<size_t>(unit), file) != size_t(unit))
        return false;
    unsigned char last = bytes[0];
    if (isWide(encoding)) {
        const bool littleEndian = encoding == TextFileEncoding::Utf16Le;
        if (bytes[littleEndian ? 1 : 0] != 0) return false;
        last = bytes[littleEndian ? 0 : 1];
    }
    return last == '\n' || last == '\r';
}
}  // namespace

bool pageEdgesFit(const std::u16string& path, int64_t start, int64_t end, TextFileEncoding encoding,
                  FileFailure* reason) {
    FILE* file = platform::openFile(path, "rb");
    bool fit = false;
    if (file) {
        const int64_t size = platform::fileSize(file);
        fit = start <= end && end <= size && atRecordStart(file, size, start, encoding) &&
              atRecordStart(file, size, end, encoding);
        std::fclose(file);
    }
    if (!fit)
        setFailure(reason, "the file was changed by another program and the page no longer lines up with its records",
                   u"文件已被其他程序修改，本页在文件中的位置已对不上");
    return fit;
}
