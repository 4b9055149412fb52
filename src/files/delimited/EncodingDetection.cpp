// The byte order mark and UTF-8 checks that tell a delimited text file's encoding.
#include "files/delimited/EncodingDetection.h"

#include "files/delimited/Utf8Check.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Bytes read at a time while a whole file is checked for UTF-8.
constexpr size_t kCheckChunkBytes = 65536;

// The byte order mark at the start of a file, if any, and its length.
std::optional<SourceEncoding> encodingOfMark(std::string_view head, size_t& markLength) {
    const auto* b = reinterpret_cast<const unsigned char*>(head.data());
    markLength = 0;
    if (head.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        markLength = 3;
        return SourceEncoding::Utf8;
    }
    if (head.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        markLength = 2;
        return SourceEncoding::Utf16Le;
    }
    if (head.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        markLength = 2;
        return SourceEncoding::Utf16Be;
    }
    return std::nullopt;
}
}  // namespace

SourceEncoding encodingOfPrefix(std::string_view head, size_t& startOffset) {
    if (std::optional<SourceEncoding> marked = encodingOfMark(head, startOffset)) return *marked;
    Utf8Check check;
    check.feed(reinterpret_cast<const unsigned char*>(head.data()), std::min(head.size(), kDetectBytes));
    return !check.foundInvalid() && check.sawHighByte() ? SourceEncoding::Utf8 : SourceEncoding::Ansi;
}

std::optional<SourceEncoding> detectEncoding(const std::u16string& path) {
    FILE* f = platform::openFile(path, "rb");
    if (!f) return std::nullopt;
    std::vector<char> buffer(kCheckChunkBytes);
    size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
    size_t offset;
    std::optional<SourceEncoding> kind = encodingOfMark(std::string_view(buffer.data(), n), offset);
    Utf8Check check;
    while (!kind && n != 0 && !check.foundInvalid()) {
        check.feed(reinterpret_cast<const unsigned char*>(buffer.data()), n);
        n = std::fread(buffer.data(), 1, buffer.size(), f);
    }
    std::fclose(f);
    if (kind) return kind;
    return check.isUtf8Text() ? SourceEncoding::Utf8 : SourceEncoding::Ansi;
}
