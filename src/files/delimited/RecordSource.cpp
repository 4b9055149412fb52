// The record reader: filling the input from the file, reading raw records and splitting them into fields.
#include "files/delimited/RecordSource.h"

#include "files/delimited/RecordScan.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
constexpr unsigned kQuote = 34, kLineFeed = 10, kCarriageReturn = 13;
// Byte classes of the fast path for plain records (no carriage returns, no quoted sections). A
// quote is complicated only at the start of a field, where it opens a quoted section.
constexpr unsigned char kSeparatorByte = 1, kLineFeedByte = 2, kComplicatedByte = 3, kQuoteByte = 4;
// The lowest byte that follows a lead byte in the double-byte code pages.
constexpr char16_t kLowestTrailByte = 0x40;
}  // namespace

RecordSource::RecordSource() = default;

RecordSource::~RecordSource() { close(); }

void RecordSource::close() {
    if (mFile) std::fclose(mFile);
    mFile = nullptr;
    std::free(mInput);
    std::free(mRecord);
    mInput = mRecord = nullptr;
    mRecordCapacity = mRecordLength = 0;
    mKind.reset();
}

bool RecordSource::open(const std::u16string& path, char16_t separator, size_t recordUnits, size_t inputUnits) {
    close();
    FILE* f = platform::openFile(path, "rb");
    if (!f) return false;
    char head[kDetectBytes];
    size_t got = std::fread(head, 1, sizeof head, f);
    SourceEncoding kind = encodingOfPrefix(std::string_view(head, got), mStartOffset);
    mUnitSize = (kind == SourceEncoding::Utf16Le || kind == SourceEncoding::Utf16Be) ? 2 : 1;
    mInputUnits = inputUnits ? inputUnits : mUnitSize == 2 ? kWideInputUnits : kByteInputUnits;
    mInput = static_cast<char*>(std::malloc(mInputUnits * mUnitSize));
    mRecordCapacity = recordUnits ? recordUnits : 1;
    mRecord = static_cast<char*>(std::malloc(mRecordCapacity * mUnitSize));
    if (!mInput || !mRecord) {
        std::fclose(f);
        close();
        throw std::bad_alloc();
    }
    mFile = f;
    mKind = kind;
    mSeparator = separator;
    setByteClasses();
    rewind();
    return true;
}

void RecordSource::setByteClasses() {
    std::memset(mByteClass, 0, sizeof mByteClass);
    if (mSeparator < 256) mByteClass[mSeparator] = kSeparatorByte;
    mByteClass[kLineFeed] = kLineFeedByte;
    mByteClass[kQuote] = kQuoteByte;
    mByteClass[kCarriageReturn] = kComplicatedByte;
    // In a double-byte code page the second byte of a character may equal a separator from '@' on
    // (in code page 936, U+74C5 is AD 7C, and 7C is '|'): such a pair is one character, never a
    // field's end. Quotes and line ends lie below every second byte.
    std::memset(mLeadBytes, 0, sizeof mLeadBytes);
    mSeparatorCanTrail = false;
    if (mUnitSize == 1 && mKind == SourceEncoding::Ansi && mSeparator >= kLowestTrailByte && mSeparator < 0x80) {
        std::u16string decoded;
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(mSeparator)};
            platform::ansiToUtf16(std::string_view(pair, 2), decoded);
            if (decoded.size() == 1 && decoded[0] != u'\uFFFD') mLeadBytes[lead] = mSeparatorCanTrail = true;
        }
    }
}

void RecordSource::rewind() {
    if (!mFile) return;
    seek(static_cast<int64_t>(mStartOffset));
}

void RecordSource::seek(int64_t offset) {
    if (!mFile) return;
    platform::seekTo(mFile, offset);
    mPos = mFill = 1;  // not exhausted; the next unit refills the buffer
    mInputHoldsFile = false;
    // position() is the buffer's offset plus mPos units: until the refill, that is `offset`.
    mBufferOffset = offset - static_cast<int64_t>(mUnitSize);
    mNextReadOffset = offset;
    mRecordLength = 0;
    mLineEnd = LineEnd::None;
}

void RecordSource::seekNear(int64_t offset) {
    const int64_t unit = static_cast<int64_t>(mUnitSize);
    const int64_t into = offset - mBufferOffset;
    if (!mFile || !mInputHoldsFile || mFill == 0 || into < 0 || into % unit != 0 || into / unit >= static_cast<int64_t>(mFill)) {
        seek(offset);
        return;
    }
    mPos = static_cast<size_t>(into / unit);
    mRecordLength = 0;
    mLineEnd = LineEnd::None;
}

bool RecordSource::appendFileBytes(int64_t offset, int64_t length, std::string& out) {
    seekNear(offset);
    while (length > 0) {
        if (mPos == mFill && (mFill == 0 || !refill())) return false;
        const size_t units = std::min(mFill - mPos, static_cast<size_t>(length) / mUnitSize);
        if (units == 0) return false;  // half a unit
        const size_t at = out.size();
        out.append(mInput + mPos * mUnitSize, units * mUnitSize);
        if (mKind == SourceEncoding::Utf16Be)  // the input holds the units turned around
            for (size_t i = at; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
        mPos += units;
        length -= static_cast<int64_t>(units * mUnitSize);
    }
    return true;
}

bool RecordSource::openAt(const std::u16string& path, const RecordSource& settled, int64_t offset,
                          size_t bufferUnits) {
    if (!settled.mFile || !open(path, settled.mSeparator, bufferUnits ? bufferUnits : kRecordUnits, bufferUnits))
        return false;
    if (mUnitSize != settled.mUnitSize) {  // the file changed under us
        close();
        return false;
    }
    mKind = settled.mKind;
    mStartOffset = settled.mStartOffset;
    setByteClasses();
    seek(offset);
    return true;
}

bool RecordSource::middleBoundary(int64_t& offset, int64_t& recordIndex) const {
    if (mBoundaryOffset < 0) return false;
    offset = mBoundaryOffset;
    recordIndex = mBoundaryRecord;
    return true;
}

void RecordSource::decodeBytes(std::string_view bytes, std::u16string& out) const {
    if (mKind == SourceEncoding::Utf8)
        utf8ToUtf16(bytes, out);
    else
        platform::ansiToUtf16(bytes, out);
}

bool RecordSource::refill() {
    size_t bytes = std::fread(mInput, 1, mInputUnits * mUnitSize, mFile);  // a read error ends the input
    size_t units = bytes / mUnitSize;
    mBufferOffset = mNextReadOffset;
    // Only whole units count: a stray byte at the end of a UTF-16 file lies after the last record.
    mNextReadOffset += static_cast<int64_t>(units * mUnitSize);
    if (mCheckingUtf8) mUtf8.feed(reinterpret_cast<const unsigned char*>(mInput), bytes);
    if (mUnitSize == 2 && mKind == SourceEncoding::Utf16Be) {
        auto* u = reinterpret_cast<uint16_t*>(mInput);
        for (size_t i = 0; i < units; ++i) u[i] = static_cast<uint16_t>((u[i] >> 8) | (u[i] << 8));
    }
    mPos = 0;
    mFill = units;
    mInputHoldsFile = true;
    return units != 0;
}

template <class Unit>
bool RecordSource::nextUnit(Unit& c) {
    if (mPos == mFill) {
        if (mFill == 0 || !refill()) return false;
    }
    c = reinterpret_cast<const Unit*>(mInput)[mPos++];
    return true;
}

template <class Unit>
bool RecordSource::peekUnit(Unit& c) {
    if (mPos == mFill) {
        if (mFill == 0 || !refill()) return false;
    }
    c = reinterpret_cast<const Unit*>(mInput)[mPos];
    return true;
}

template <class Unit>
void RecordSource::storeRun(const Unit* run, size_t n) {
    if (mRecordLength + n > mRecordCapacity) {
        // A record longer than the buffer: grow it rather than write past its end.
        size_t capacity = mRecordCapacity;
        while (capacity < mRecordLength + n) capacity *= 2;
        char* grown = static_cast<char*>(std::realloc(mRecord, capacity * sizeof(Unit)));
        if (!grown) throw std::bad_alloc();
        mRecord = grown;
        mRecordCapacity = capacity;
    }
    std::memcpy(mRecord + mRecordLength * sizeof(Unit), run, n * sizeof(Unit));
    mRecordLength += n;
}

template <class Unit>
void RecordSource::store(Unit c) {
    storeRun(&c, 1);
}

bool RecordSource::hasMoreRecords() {
    if (!mFile) return false;
    if (mPos < mFill) return true;
    return mFill != 0 && refill();
}

// After a carriage return that ends a record: a line feed right after it belongs to the same line end.
template <class Unit>
void RecordSource::endAtCarriageReturn() {
    Unit next;
    mLineEnd = LineEnd::CarriageReturn;
    if (peekUnit(next) && next == kLineFeed) {
        ++mPos;
        mLineEnd = LineEnd::CarriageReturnLineFeed;
    }
}

// One raw record: quoted sections keep their quotes, and whatever follows a closing quote up to
// the next separator or line end is the field's literal text. Only a quote at the start of a field
// opens a section.
template <class Unit, bool Store>
void RecordSource::readRecordLine() {
    mRecordLength = 0;
    mLineEnd = LineEnd::None;
    const Unit sep = static_cast<Unit>(mSeparator);
    auto keep = [this](Unit c) {
        if constexpr (Store) store(c);
        else ++mRecordLength;
    };
    auto keepRun = [this](const Unit* run, size_t n) {
        if constexpr (Store) storeRun(run, n);
        else mRecordLength += n;
    };
    auto endAtLineFeed = [this] { mLineEnd = LineEnd::LineFeed; };
    // A lead byte and the byte after it (an ANSI source in a double-byte code page).
    auto isLead = [this](Unit c) {
        if constexpr (sizeof(Unit) == 1) return mLeadBytes[c];
        else return false;
    };
    Unit c;
    if (!nextUnit(c)) return;
    for (;;) {
        if (c == kLineFeed) return endAtLineFeed();
        if (c == kQuote) {
            keep(c);
            for (;;) {
                if (!nextUnit(c)) return;
                if (c == kQuote) {
                    Unit next;
                    keep(c);
                    if (peekUnit(next) && next == kQuote) {
                        keep(next);
                        ++mPos;
                        continue;
                    }
                    break;  // the closing quote
                }
                keep(c);
                // Take the rest of the quoted run straight from the buffer.
                const Unit* buf = reinterpret_cast<const Unit*>(mInput);
                size_t j = mPos;
                while (j < mFill && buf[j] != kQuote) ++j;
                keepRun(buf + mPos, j - mPos);
                mPos = j;
            }
            if (!nextUnit(c)) return;
        }
        // An unquoted field, or the text after a quoted section: quotes in it are ordinary characters.
        for (;;) {
            if (c == sep) break;
            if (c == kLineFeed) return endAtLineFeed();
            if (c == kCarriageReturn) return endAtCarriageReturn<Unit>();
            keep(c);
            if (isLead(c)) {
                if (!nextUnit(c)) return;
                if (c == kLineFeed) return endAtLineFeed();
                if (c == kCarriageReturn) return endAtCarriageReturn<Unit>();
                keep(c);
            }
            const Unit* buf = reinterpret_cast<const Unit*>(mInput);
            size_t j = mPos;
            while (j < mFill) {
                Unit u = buf[j];
                if (u == sep || u == kLineFeed || u == kCarriageReturn) break;
                if (isLead(u)) {
                    if (j + 1 >= mFill) break;  // its second byte comes with the next refill
                    // No second byte lies below '@': a line end there ends the record.
                    if (buf[j + 1] >= kLowestTrailByte) ++j;
                }
                ++j;
            }
            keepRun(buf + mPos, j - mPos);
            mPos = j;
            if (!nextUnit(c)) return;
        }
        keep(c);  // the separator; the next field begins with the unit after it
        if (!nextUnit(c)) return;
    }
}

// Splits the raw record that readRecordLine made into fields. A field that starts with a quote is
// a quoted section: its value runs to the closing quote, a doubled quote standing for one, and a
// section without a closing quote runs to the end of the record; text after the closing quote up
// to the next separator is kept as it stands. Any other field runs to the next separator, quotes
// in it included.
template <class Unit>
void RecordSource::splitRecord() {
    mFieldCount = 0;
    mScratch.clear();
    mRecordBase = mRecord;
    const Unit* raw = reinterpret_cast<const Unit*>(mRecord);
    const size_t n = mRecordLength;
    if (n == 0) return;
    const Unit sep = static_cast<Unit>(mSeparator);
    // The next separator at or after `from` (n when none), stepping over double-byte characters.
    auto separatorFrom = [&](size_t from) {
        while (from < n && raw[from] != sep) {
            if constexpr (sizeof(Unit) == 1)
                if (mLeadBytes[raw[from]] && from + 1 < n) ++from;
            ++from;
        }
        return from;
    };
    size_t fieldStart = 0;
    for (;;) {
        if (fieldStart < n && raw[fieldStart] == kQuote) {
            const size_t open = fieldStart + 1;
            size_t k = open;
            bool doubled = false;
            while (k < n) {
                if (raw[k] == kQuote) {
                    if (k + 1 < n && raw[k + 1] == kQuote) {
                        doubled = true;
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            const size_t after = k < n ? k + 1 : n;
            const size_t m = separatorFrom(after);
            if (!doubled && after == m) {
                addField(open, k - open, false, true, fieldStart, m - fieldStart);
            } else {
                size_t start = mScratch.size() / sizeof(Unit);
                size_t length = 0;
                for (size_t q = open; q < k; ++q) {
                    mScratch.append(reinterpret_cast<const char*>(raw + q), sizeof(Unit));
                    ++length;
                    if (raw[q] == kQuote) ++q;  // keep one of the pair
                }
                mScratch.append(reinterpret_cast<const char*>(raw + after), (m - after) * sizeof(Unit));
                length += m - after;
                addField(start, length, true, true, fieldStart, m - fieldStart);
            }
            if (m >= n) return;  // the record's last field was quoted: no field after it
            fieldStart = m + 1;
            continue;
        }
        const size_t end = separatorFrom(fieldStart);
        addField(fieldStart, end - fieldStart);
        if (end >= n) return;
        fieldStart = end + 1;
    }
}

// The common case of an 8-bit record that lies whole in the input buffer, ends with a line feed and
// has neither carriage returns nor a quote at the start of a field: its fields are the pieces
// between separators, read where they stand. This is exactly what the general reader makes of such
// a record. False (nothing consumed) otherwise.
bool RecordSource::readPlainRecordInPlace() {
    if (mPos >= mFill) return false;
    const unsigned char* start = reinterpret_cast<const unsigned char*>(mInput) + mPos;
    const unsigned char* end = reinterpret_cast<const unsigned char*>(mInput) + mFill;
    mFieldCount = 0;
    size_t fieldStart = 0;
    // Handles the byte at p; true when the record ended there (or turned out not to be plain).
    auto special = [&](const unsigned char* p, bool& plain) {
        switch (mByteClass[*p]) {
            case 0: return false;
            case kSeparatorByte:
                addField(fieldStart, static_cast<size_t>(p - start) - fieldStart);
                fieldStart = static_cast<size_t>(p - start) + 1;
                return false;
            case kLineFeedByte: {
                const size_t length = static_cast<size_t>(p - start);
                if (length != 0) addField(fieldStart, length - fieldStart);
                mRecordBase = reinterpret_cast<const char*>(start);
                mRecordLength = length;
                mPos += length + 1;
                mLineEnd = LineEnd::LineFeed;
                return true;
            }
            case kQuoteByte:
                if (static_cast<size_t>(p - start) != fieldStart) return false;  // inside an unquoted field
                plain = false;
                return true;
            default: plain = false; return true;
        }
    };
    bool plain = true;
    const unsigned char* p = start;
#ifdef __SSE2__
    // Sixteen bytes at a time: a mask of the bytes that matter, then one visit per set bit.
    const __m128i separator = _mm_set1_epi8(static_cast<char>(mSeparator < 256 ? mSeparator : 0));
    const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
    const __m128i quote = _mm_set1_epi8(kQuote);
    const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
    // Separators, by far the most common bytes that matter, are told from the others by the mask
    // alone, without a look at the byte and its class. A separator byte whose class is another
    // (a line end or a quote chosen as the separator, or none in 8 bits) is never one here.
    const bool separatorByte = mSeparator < 256 && mByteClass[mSeparator] == kSeparatorByte;
    for (; p + 16 <= end; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i others = _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed),
                                            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, carriageReturn)));
        const unsigned separators =
            separatorByte ? static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, separator))) : 0;
        unsigned mask = separators | static_cast<unsigned>(_mm_movemask_epi8(others));
        while (mask) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            const bool isSeparator = (separators >> bit) & 1;
            mask &= mask - 1;
            if (isSeparator) {
                const size_t at = static_cast<size_t>(p - start) + bit;
                addField(fieldStart, at - fieldStart);
                fieldStart = at + 1;
                continue;
            }
            if (special(p + bit, plain)) {
                if (!plain) mFieldCount = 0;
                return plain;
            }
        }
    }
#endif
    for (; p < end; ++p) {
        if (special(p, plain)) {
            if (!plain) mFieldCount = 0;
            return plain;
        }
    }
    mFieldCount = 0;
    return false;
}

// Counting and skipping shortcut: the records that lie whole in the input buffer are found by a scan
// over its bytes that honours quoted sections but neither stores nor splits them (scanRecordEnds).
// Skips those records, at most `limit`, and returns how many (0 when the record at hand reaches past
// the buffer: the full reader takes it across the refill).
int64_t RecordSource::skipPlainRecords(int64_t limit, int64_t endOffset) {
    if (mUnitSize != 1 || mPos >= mFill || limit <= 0 || mSeparator > 0xFF) return 0;
    // Records that end before endOffset only (a boundary to note lies there).
    size_t end = mFill;
    if (endOffset < mBufferOffset + static_cast<int64_t>(mFill))
        end = endOffset <= mBufferOffset ? 0 : static_cast<size_t>(endOffset - mBufferOffset);
    if (end <= mPos) return 0;
    size_t consumed = 0;
    const int64_t records = scanRecordEnds(mInput + mPos, mInput + end, static_cast<unsigned char>(mSeparator),
                                           limit, consumed);
    mPos += consumed;
    return records;
}

size_t RecordSource::nextRawRecord() {
    mScratch.clear();
    if (!mFile) {
        mFieldCount = 0;
        return 0;
    }
    if (mUnitSize == 1 && !mSeparatorCanTrail && readPlainRecordInPlace()) return mFieldCount;
    if (mUnitSize == 2) {
        readRecordLine<uint16_t, true>();
        splitRecord<uint16_t>();
    } else {
        readRecordLine<uint8_t, true>();
        splitRecord<uint8_t>();
    }
    return mFieldCount;
}

std::string_view RecordSource::rawFieldBytes(size_t i) const {
    const Field& f = mFields[i];
    return {mRecordBase + f.rawStart, f.rawLength};
}

std::u16string_view RecordSource::rawFieldUnits(size_t i) const {
    const Field& f = mFields[i];
    return {reinterpret_cast<const char16_t*>(mRecordBase + f.rawStart * 2), f.rawLength};
}

// As splitRecord would split the record with `c` for its separator: quoted sections open only at
// the start of a field, and what follows a closing quote is literal text.
bool RecordSource::recordHoldsOutsideQuotes(char16_t c) const {
    auto scan = [&](const auto* raw) {
        bool fieldStart = true;
        for (size_t i = 0; i < mRecordLength; ++i) {
            if (fieldStart && raw[i] == kQuote) {
                for (++i; i < mRecordLength; ++i) {
                    if (raw[i] != kQuote) continue;
                    if (i + 1 < mRecordLength && raw[i + 1] == kQuote) {
                        ++i;
                        continue;
                    }
                    break;
                }
                fieldStart = false;
                continue;
            }
            if (raw[i] == c) return true;
            fieldStart = false;
        }
        return false;
    };
    if (mUnitSize == 2) return scan(reinterpret_cast<const char16_t*>(mRecordBase));
    return scan(reinterpret_cast<const unsigned char*>(mRecordBase));
}

std::u16string_view RecordSource::fieldUnits(size_t i) const {
    const Field& f = mFields[i];
    const char* base = f.unescaped ? mScratch.data() : mRecordBase;
    return {reinterpret_cast<const char16_t*>(base + f.start * 2), f.length};
}

void RecordSource::fieldText(size_t i, std::u16string& out) const {
    switch (*mKind) {
        case SourceEncoding::Utf8:
        case SourceEncoding::Ansi: decodeBytes(fieldBytes(i), out); break;
        default: out.assign(fieldUnits(i)); break;
    }
}

void RecordSource::nextRecord(std::vector<std::u16string>& fields) {
    size_t n = nextRawRecord();
    fields.resize(n);
    for (size_t i = 0; i < n; ++i) fieldText(i, fields[i]);
}

int64_t RecordSource::fileBytes() const { return mFile ? std::max<int64_t>(platform::fileSize(mFile), 0) : 0; }

void RecordSource::passRecord() {
    if (mUnitSize == 2) readRecordLine<uint16_t, false>();
    else readRecordLine<uint8_t, false>();
}

bool RecordSource::passLineFeed() {
    uint8_t c = 0;
    while (c != kLineFeed)
        if (!nextUnit(c)) return false;
    return true;
}

int64_t RecordSource::byteOffset() const { return mFile ? position() : 0; }

void RecordSource::settleByteEncoding(SourceEncoding kind) {
    if (mUnitSize == 1 && mStartOffset == 0 && (kind == SourceEncoding::Utf8 || kind == SourceEncoding::Ansi)) {
        mKind = kind;
        setByteClasses();
    }
}

TextFileEncoding RecordSource::textEncoding() const {
    switch (mKind.value_or(SourceEncoding::Ansi)) {
        case SourceEncoding::Utf8: return mStartOffset != 0 ? TextFileEncoding::Utf8Bom : TextFileEncoding::Utf8;
        case SourceEncoding::Utf16Le: return TextFileEncoding::Utf16Le;
        case SourceEncoding::Utf16Be: return TextFileEncoding::Utf16Be;
        default: return TextFileEncoding::Ansi;
    }
}

bool RecordSource::endsWithLineEnd() const {
    if (!mFile) return true;
    // The last whole unit: a stray byte after it (a UTF-16 file of odd size) is no character.
    const int64_t unit = static_cast<int64_t>(mUnitSize);
    const int64_t text = platform::fileSize(mFile) - static_cast<int64_t>(mStartOffset);
    if (text < unit) return true;
    const int64_t here = platform::seekTell(mFile);
    unsigned char last[2] = {0, 0};
    const bool read = platform::seekTo(mFile, static_cast<int64_t>(mStartOffset) + (text / unit - 1) * unit) &&
                      std::fread(last, 1, mUnitSize, mFile) == mUnitSize;
    platform::seekTo(mFile, here);  // the next refill goes on where it stood
    if (!read) return true;
    char16_t c = last[0];
    if (mUnitSize == 2)
        c = mKind == SourceEncoding::Utf16Be ? char16_t(last[0] << 8 | last[1]) : char16_t(last[1] << 8 | last[0]);
    return c == u'\n' || c == u'\r';
}

int16_t RecordSource::strayByte() const {
    if (!mFile || mUnitSize != 2) return -1;
    const int64_t size = platform::fileSize(mFile);
    if ((size - static_cast<int64_t>(mStartOffset)) % 2 == 0) return -1;
    const int64_t here = platform::seekTell(mFile);
    unsigned char last = 0;
    const bool read = platform::seekTo(mFile, size - 1) && std::fread(&last, 1, 1, mFile) == 1;
    platform::seekTo(mFile, here);  // the next refill goes on where it stood
    return read ? static_cast<int16_t>(last) : -1;
}

void RecordSource::readFirstRecord(std::vector<std::u16string>& firstRecord) {
    nextRecord(firstRecord);
    if (firstRecord.size() == 1) sniffSeparator(firstRecord);
}

void RecordSource::sniffSeparator(std::vector<std::u16string>& firstRecord) {
    if (firstRecord.size() != 1) return;
    for (char16_t candidate : kSniffedSeparators) {
        if (!recordHoldsOutsideQuotes(candidate)) continue;
        rewind();
        mSeparator = candidate;
        setByteClasses();
        nextRecord(firstRecord);
        return;
    }
}
