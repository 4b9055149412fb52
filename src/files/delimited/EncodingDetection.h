#pragma once
// Telling the encoding of a delimited text file: its byte order mark, else whether its bytes are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class SourceEncoding { Utf8, Ansi, Utf16Le, Utf16Be };

// How many of a file's first bytes suggest its encoding before a pass over all of it has told it.
inline constexpr size_t kDetectBytes = 1024;

// The encoding of a file: its byte order mark, else UTF-8 when every byte of it is valid UTF-8 and
// some byte is 0x80 or above, else ANSI. None when it cannot be opened.
std::optional<SourceEncoding> detectEncoding(const std::u16string& path);
// The encoding that the first bytes of a file suggest (the byte order mark, else UTF-8 validity of
// up to the first kDetectBytes bytes, a sequence cut off by their end not counting against it),
// and how many bytes of mark to skip. Until the counting pass has checked every byte, a source
// goes by it.
SourceEncoding encodingOfPrefix(std::string_view head, size_t& startOffset);
