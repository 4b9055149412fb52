#pragma once
// BIFF8 records, the building blocks of an .xls workbook stream: reading records with their
// CONTINUE records joined on, reading the strings inside them across those joins, writing records,
// and the compact RK form of numbers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace workbook {

namespace biff {
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kDateMode = 0x0022;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kFont = 0x0031;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kWindow1 = 0x003D;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kDefColWidth = 0x0055;
constexpr uint16_t kColInfo = 0x007D;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kMulBlank = 0x00BE;
constexpr uint16_t kRString = 0x00D6;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kExtSst = 0x00FF;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kRow = 0x0208;
constexpr uint16_t kDefaultRowHeight = 0x0225;
constexpr uint16_t kWindow2 = 0x023E;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kStyle = 0x0293;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kBof = 0x0809;

constexpr uint16_t kBiff8Version = 0x0600;
constexpr uint16_t kGlobalsSubstream = 0x0005;
constexpr uint16_t kWorksheetSubstream = 0x0010;
// The most data one record carries; longer data continues in CONTINUE records.
constexpr size_t kMaxRecordData = 8224;
}  // namespace biff

struct BiffRecord {
    uint16_t type = 0;
    std::string_view data;             // with the data of following CONTINUE records appended
    std::vector<size_t> continuations;  // where each CONTINUE record's data begins in `data`
};

class BiffReader {
public:
    BiffReader(std::string_view stream, size_t offset) : mStream(stream), mPos(offset) {}
    // The next record; false at the end of the stream, or when a record is cut off (failed()).
    bool next(BiffRecord& record);
    bool failed() const { return mFailed; }

private:
    std::string_view mStream;
    size_t mPos;
    bool mFailed = false;
    std::string mJoined;
};

// Reads values and strings from a record, front to back. A string's characters may continue in
// the next CONTINUE record, which then begins with a new flags byte; everything else simply runs on.
// Every read fails (false) once the data is exhausted.
class BiffCursor {
public:
    BiffCursor(const BiffRecord& record, size_t offset = 0) : mRecord(record), mPos(offset) {}
    bool u8(uint8_t& value);
    bool u16(uint16_t& value);
    bool u32(uint32_t& value);
    bool skip(size_t bytes);
    // An XLUnicodeString: a 16-bit (or, with shortCount, 8-bit) character count, flags and
    // characters; `rich` allows the formatting runs and phonetic data of the shared-string table.
    bool string(std::u16string& out, bool shortCount = false, bool rich = false);
    size_t position() const { return mPos; }
    size_t remaining() const { return mRecord.data.size() - mPos; }

private:
    bool characters(size_t count, bool wide, std::u16string& out);

    const BiffRecord& mRecord;
    size_t mPos;
};

// Appends a record, splitting data longer than one record can hold into CONTINUE records.
void putRecord(std::string& out, uint16_t type, std::string_view data);
// An XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count), one byte per character
// when every character fits in one.
void putString(std::string& out, std::u16string_view text, bool shortCount = false);
bool fitsInOneByte(std::u16string_view text);
// The first `most` code units of a text, one fewer when the last of them would be the first half of
// a surrogate pair: a text cut to a record's limit never ends in half a character.
std::u16string_view leadingUnits(std::u16string_view text, size_t most);

// RK: a number in 30 bits, for integers and for doubles with few significant bits, optionally
// divided by 100.
double decodeRk(uint32_t rk);
bool encodeRk(double value, uint32_t& rk);

}  // namespace workbook
