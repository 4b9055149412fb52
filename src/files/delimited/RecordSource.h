#pragma once
// Reads a delimited text file one record at a time: honours quoted fields that span lines and
// splits records into fields, in the encoding that the file's first bytes suggest.
#include "files/delimited/EncodingDetection.h"
#include "files/delimited/Utf8Check.h"
#include "model/TextFileFormat.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a line of a delimited file ended.
enum class LineEnd { None, LineFeed, CarriageReturnLineFeed, CarriageReturn };

// What the reader takes for the separator, in this order, when the first record of a file has a
// single field that holds one of them.
inline constexpr char16_t kSniffedSeparators[] = {u',', u'\t', u'|', u';', u':', u' '};

class RecordSource {
public:
    // For reads that mostly scan bytes (a count, the way to a page far into a file): each buffer is
    // copied in, checked and scanned, and one this size is still in the processor's cache for the
    // second and third pass.
    static constexpr size_t kScanInputUnits = 262144;
    // An 8-bit file is read in buffers of the same size: a bigger one takes no less time, and each
    // thread of a load holds one for the count and one for the records.
    static constexpr size_t kByteInputUnits = kScanInputUnits;
    static constexpr size_t kWideInputUnits = 4194304;
    static constexpr size_t kRecordUnits = 8388608;

    RecordSource();
    RecordSource(const RecordSource&) = delete;
    RecordSource& operator=(const RecordSource&) = delete;
    ~RecordSource();

    // False when the file cannot be opened. The buffer sizes are in units of the file (an inputUnits of 0 takes kByteInputUnits or kWideInputUnits); small ones
    // let tests and the fuzzer put buffer boundaries everywhere. The record buffer grows as needed.
    bool open(const std::u16string& path, char16_t separator, size_t recordUnits = kRecordUnits,
              size_t inputUnits = 0);
    void close();
    bool isOpen() const { return mFile != nullptr; }
    std::optional<SourceEncoding> kind() const { return mKind; }
    char16_t separator() const { return mSeparator; }
    size_t startOffset() const { return mStartOffset; }

    // The size of the opened text file in bytes (0 when none is open).
    int64_t fileBytes() const;
    // The offset in the file of the next byte not yet read as part of a record (text files only).
    int64_t byteOffset() const;
    // Settles a byte file's encoding as a whole pass over the file found it (Utf8 or Ansi), for a
    // source whose records are read without counting them first.
    void settleByteEncoding(SourceEncoding kind);
    // Reads a byte file without a byte order mark as UTF-8 or ANSI whatever its bytes suggest (the
    // user said which): the count then leaves the encoding as it is.
    void fixByteEncoding(SourceEncoding kind) {
        settleByteEncoding(kind);
        mEncodingFixed = mKind == kind;
    }
    bool encodingFixed() const { return mEncodingFixed; }
    // The next record as UTF-16 field texts (no fields for an empty record).
    void nextRecord(std::vector<std::u16string>& fields);
    // The next record split into fields but not decoded; fieldUnits/fieldText give them.
    size_t nextRawRecord();
    // True while a record remains to be read (it may refill the input, which ends the last raw
    // record's fields). atEnd only tells that a read has already found nothing more.
    bool hasMoreRecords();
    bool atEnd() const { return mFill == 0; }
    // How the last record read ended (None at the end of the input).
    LineEnd lastLineEnd() const { return mLineEnd; }
    // The kind as the encoding of a text file.
    TextFileEncoding textEncoding() const;
    // True when the file's last whole unit is a line end (or the file holds no text); the reading
    // goes on where it stood.
    bool endsWithLineEnd() const;
    // The byte after the last whole unit of a UTF-16 file of odd size (-1: none).
    int16_t strayByte() const;
    void rewind();
    // While on, every byte read into the input from here on is also fed to a UTF-8 check, which
    // turning it on starts anew: reading forward from the file's start, it checks what was read.
    void checkUtf8WhileReading(bool on) {
        mCheckingUtf8 = on;
        mUtf8 = Utf8Check{};
    }
    const Utf8Check& utf8Check() const { return mUtf8; }
    // The last count went through every byte of the file and found none above 127.
    bool sawOnlyAscii() const { return mOnlyAscii; }
    // The file offset the next read into the input starts from: every byte before it has been read.
    int64_t readOffset() const { return mNextReadOffset; }
    // Called with a first record of exactly one field: switches to the first of "," tab "|" ";"
    // ":" space that occurs in it outside its quoted sections and reads the first record again.
    void sniffSeparator(std::vector<std::u16string>& firstRecord);
    // Reads the first record and, when it has exactly one field, sniffs the separator. The
    // separator decides where fields start, and with them the quoted sections that may hide line
    // ends: it is settled before the records are counted.
    void readFirstRecord(std::vector<std::u16string>& firstRecord);

    // Access to the fields of the last raw record.
    size_t fieldCount() const { return mFieldCount; }
    bool isWide() const { return mUnitSize == 2; }
    std::string_view fieldBytes(size_t i) const {       // 8-bit sources
        const Field& f = mFields[i];
        return {(f.unescaped ? mScratch.data() : mRecordBase) + f.start, f.length};
    }
    std::u16string_view fieldUnits(size_t i) const;     // 16-bit sources
    void fieldText(size_t i, std::u16string& out) const;  // decoded, any source
    // A field as it stands in the file, its quotes and doubled quotes included (bytes of an 8-bit
    // source, units of a 16-bit one), and whether it opened with a quote.
    std::string_view rawFieldBytes(size_t i) const;
    std::u16string_view rawFieldUnits(size_t i) const;
    bool fieldQuoted(size_t i) const { return mFields[i].quoted; }
    // The last raw record has fields, and every one of them opened with a quote.
    bool allFieldsQuoted() const {
        for (size_t i = 0; i < mFieldCount; ++i)
            if (!mFields[i].quoted) return false;
        return mFieldCount > 0;
    }
    // Whether the last raw record holds `c` outside its quoted sections.
    bool recordHoldsOutsideQuotes(char16_t c) const;

    // The record buffer's current capacity in units (it grows for longer records).
    size_t recordCapacity() const { return mRecordCapacity; }

    // ---- reading a file in parts (8-bit and 16-bit text sources)
    // The file offset, in bytes, of the next unit to be read: after a whole record, where the next
    // one starts.
    int64_t position() const { return mBufferOffset + static_cast<int64_t>(mPos * mUnitSize); }
    // A record boundary near the middle of the file that the last counting pass went through (and
    // so knows to lie outside any quoted section): the offset where record `recordIndex` (0 is the
    // first) starts. False when the pass found none worth splitting at.
    bool middleBoundary(int64_t& offset, int64_t& recordIndex) const;
    // Goes on reading at a record boundary that position() or middleBoundary() reported.
    void seek(int64_t offset);
    // The same, without reading the file again when the input already holds that offset (records
    // read one by one, a few apart). The UTF-8 check sees no byte twice.
    void seekNear(int64_t offset);
    // Appends `length` bytes of the file from `offset` on as they stand in it (read through the
    // input, which then stands after them); false when the file ends first.
    bool appendFileBytes(int64_t offset, int64_t length, std::string& out);
    // Opens the same text file as `settled` (whose encoding and separator are settled) to read it
    // from a record boundary onward, with the given buffer size (0: as open() would choose).
    bool openAt(const std::u16string& path, const RecordSource& settled, int64_t offset, size_t bufferUnits = 0);
    // Decodes bytes of an 8-bit source to UTF-16 as fieldText does.
    void decodeBytes(std::string_view bytes, std::u16string& out) const;

private:
    // Counting and skipping (RecordCounting.h) run the reader's own scan over its input.
    friend class RecordCounting;

    struct Field {
        size_t start;   // into the record buffer, or into the scratch buffer when unescaped
        size_t length;
        bool unescaped;
        bool quoted;
        size_t rawStart;  // the field as it stands in the record buffer
        size_t rawLength;
    };

    template <class Unit, bool Store>
    void readRecordLine();
    template <class Unit>
    void splitRecord();
    template <class Unit>
    bool nextUnit(Unit& c);
    template <class Unit>
    bool peekUnit(Unit& c);
    template <class Unit>
    void store(Unit c);
    template <class Unit>
    void storeRun(const Unit* run, size_t n);
    bool refill();
    void addField(size_t start, size_t length) {
        addField(start, length, false, false, start, length);
    }
    void addField(size_t start, size_t length, bool unescaped, bool quoted, size_t rawStart, size_t rawLength) {
        if (mFieldCount == mFields.size()) mFields.resize(mFields.size() * 2 + 16);
        mFields[mFieldCount++] = {start, length, unescaped, quoted, rawStart, rawLength};
    }

    bool readPlainRecordInPlace();
    void setByteClasses();
    int64_t skipPlainRecords(int64_t limit = INT64_MAX, int64_t endOffset = INT64_MAX);
    // Reads past the next record as a raw record, neither stored nor split.
    void passRecord();
    // Reads past the next line feed of an 8-bit source; false when the input ends first.
    bool passLineFeed();
    template <class Unit>
    void endAtCarriageReturn();

    FILE* mFile = nullptr;
    std::optional<SourceEncoding> mKind;
    size_t mStartOffset = 0;
    size_t mUnitSize = 1;
    char16_t mSeparator = ',';

    // Input buffer (units of mUnitSize bytes).
    char* mInput = nullptr;
    size_t mInputUnits = 0;
    size_t mPos = 0;
    size_t mFill = 1;  // 0 only after a read returned nothing
    bool mInputHoldsFile = false;  // the input holds mFill units read from mBufferOffset on
    int64_t mBufferOffset = 0;    // the file offset of mInput's first unit
    int64_t mNextReadOffset = 0;  // the file offset the next refill reads from
    int64_t mMiddle = -1;         // during a counting pass: the offset to take a boundary after
    int64_t mBoundaryOffset = -1, mBoundaryRecord = -1;  // what middleBoundary() reports
    LineEnd mLineEnd = LineEnd::None;
    bool mEncodingFixed = false;
    bool mCheckingUtf8 = false;  // during a counting pass: every refill goes through mUtf8
    bool mOnlyAscii = false;     // see sawOnlyAscii
    Utf8Check mUtf8;

    // Raw text of the current record.
    char* mRecord = nullptr;
    size_t mRecordCapacity = 0;  // in units
    size_t mRecordLength = 0;    // in units

    std::vector<Field> mFields;   // the first mFieldCount are the current record's
    size_t mFieldCount = 0;
    const char* mRecordBase = nullptr;  // where the current record's raw text is: mRecord or mInput
    unsigned char mByteClass[256] = {};  // for 8-bit sources: which bytes end or complicate a field
    // For an ANSI source in a double-byte code page whose second bytes include the separator: the
    // bytes that start such a character (all false otherwise).
    bool mLeadBytes[256] = {};
    bool mSeparatorCanTrail = false;  // some byte is a lead byte
    std::string mScratch;  // unescaped quoted fields (raw bytes of either unit size)
};
