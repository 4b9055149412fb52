#pragma once
// The compound file that holds an .xls workbook stream: reading one named stream out of it, and
// writing a compound file around one stream. The reader follows sector chains only through sectors
// that exist in the file and never through one twice, so a damaged or looping chain is refused.
#include <string>
#include <string_view>

namespace workbook {

class ByteSink;

// The bytes of the stream called `name` (compared without regard to case); false when the file is
// not a compound file, is damaged, or has no such stream.
bool readCompoundStream(std::string_view file, std::u16string_view name, std::string& stream);

// A compound file of 512-byte sectors holding `stream` under `name`. Streams shorter than the
// 4096 bytes that would put them in the small-stream area are padded with zeros to that size.
bool writeCompoundFile(std::u16string_view name, std::string_view stream, ByteSink& sink);

}  // namespace workbook
