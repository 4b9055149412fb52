// Reading BIFF records and strings across CONTINUE joins, writing records and strings, and RK numbers.
#include "files/workbook/xls/XlsBiff.h"

#include "files/workbook/WorkbookBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace workbook {

// Reads BIFF records with their CONTINUE data joined on, takes values and strings out of them, and
// writes the same forms. A record's data is a view of the stream or, after a join, of the reader's
// own buffer, which the next join overwrites, so a record must be used up before reading on. The
// cursor keeps a reference to the record and consults its join positions when it reads characters.
// Failures are reported by return value, and output already filled in by then may be incomplete.
bool BiffReader::next(BiffRecord& record) {
    record.continuations.clear();
    if (mPos + 4 > mStream.size()) {
        if (mPos != mStream.size()) mFailed = true;  // a few stray bytes: cut off
        return false;
    }
    const uint16_t type = get16(mStream.data() + mPos);
    const size_t length = get16(mStream.data() + mPos + 2);
    if (mPos + 4 + length > mStream.size()) {
        mFailed = true;
        return false;
    }
    record.type = type;
    record.data = mStream.substr(mPos + 4, length);
    mPos += 4 + length;
    // CONTINUE records directly behind belong to this one.
    bool joined = false;
    while (mPos + 4 <= mStream.size() && get16(mStream.data() + mPos) == biff::kContinue) {
        const size_t more = get16(mStream.data() + mPos + 2);
        if (mPos + 4 + more > mStream.size()) {
            mFailed = true;
            return false;
        }
        // The copy waits for the first CONTINUE record, so a record without one stays a view of
        // the stream.
        if (!joined) {
            mJoined.assign(record.data);
            joined = true;
        }
        record.continuations.push_back(mJoined.size());
        mJoined.append(mStream.substr(mPos + 4, more));
        mPos += 4 + more;
    }
    // The view is taken after the last append, because growing the buffer can move its bytes.
    if (joined) record.data = mJoined;
    return true;
}

bool BiffCursor::skip(size_t bytes) {
    if (bytes > remaining()) return false;
    mPos += bytes;
    return true;
}

bool BiffCursor::u8(uint8_t& value) {
    if (remaining() < 1) return false;
    value = static_cast<uint8_t>(mRecord.data[mPos++]);
    return true;
}

bool BiffCursor::u16(uint16_t& value) {
    if (remaining() < 2) return false;
    value = get16(mRecord.data.data() + mPos);
    mPos += 2;
    return true;
}

bool BiffCursor::u32(uint32_t& value) {
    if (remaining() < 4) return false;
    value = get32(mRecord.data.data() + mPos);
    mPos += 4;
    return true;
}

bool BiffCursor::characters(size_t count, bool wide, std::u16string& out) {
    const std::vector<size_t>& joins = mRecord.continuations;
    // A join exactly at the current position counts, since its flags byte has not been read yet.
    auto nextJoin = std::lower_bound(joins.begin(), joins.end(), mPos);
    while (count > 0) {
        if (nextJoin != joins.end() && *nextJoin == mPos) {
            // The characters go on in the next record, which says afresh how wide they are.
            uint8_t flags;
            if (!u8(flags)) return false;
            wide = flags & 1;
            ++nextJoin;
        }
        // Each pass stops at the next join: of 5 narrow characters with 3 bytes left before it, 3
        // are taken, then the flags byte is read, then the other 2.
        const size_t limit = (nextJoin != joins.end() ? *nextJoin : mRecord.data.size()) - mPos;
        const size_t width = wide ? 2 : 1;
        const size_t take = std::min(count, limit / width);
        if (take == 0) return false;  // the data ends, or a character straddles a join
        const char* p = mRecord.data.data() + mPos;
        for (size_t i = 0; i < take; ++i)
            out.push_back(wide ? static_cast<char16_t>(get16(p + 2 * i)) : static_cast<char16_t>(static_cast<uint8_t>(p[i])));
        mPos += take * width;
        count -= take;
    }
    return true;
}

bool BiffCursor::string(std::u16string& out, bool shortCount, bool rich) {
    out.clear();
    uint16_t count = 0;
    uint8_t flags;
    if (shortCount) {
        uint8_t n;
        if (!u8(n)) return false;
        count = n;
    } else if (!u16(count)) {
        return false;
    }
    if (!u8(flags)) return false;
    uint16_t runs = 0;
    uint32_t phonetic = 0;
    // The run count and phonetic size stand before the characters, but the data they measure
    // stands after them, so both are kept until the end.
    if (rich && (flags & 0x08) && !u16(runs)) return false;
    if (rich && (flags & 0x04) && !u32(phonetic)) return false;
    if (!characters(count, flags & 1, out)) return false;
    return skip(size_t(runs) * 4) && skip(phonetic);
}

void putRecord(std::string& out, uint16_t type, std::string_view data) {
    // The body runs at least once, so empty data still gives a header with length 0. Data of 9000
    // bytes gives pieces of 8224 and 776. No flags byte is added at a split.
    do {
        const size_t piece = std::min(data.size(), biff::kMaxRecordData);
        put16(out, type);
        put16(out, static_cast<unsigned>(piece));
        out.append(data.substr(0, piece));
        data.remove_prefix(piece);
        type = biff::kContinue;
    } while (!data.empty());
}

bool fitsInOneByte(std::u16string_view text) {
    for (char16_t c : text)
        if (c > 0xFF) return false;
    return true;
}

std::u16string_view leadingUnits(std::u16string_view text, size_t most) {
    if (text.size() <= most) return text;
    const bool splitsPair = most > 0 && text[most - 1] >= 0xD800 && text[most - 1] <= 0xDBFF;
    return text.substr(0, splitsPair ? most - 1 : most);
}

// The count field has 8 or 16 bits, so the caller must keep the text within 255 or 65535 units.
void putString(std::string& out, std::u16string_view text, bool shortCount) {
    if (shortCount) put8(out, static_cast<unsigned>(text.size()));
    else put16(out, static_cast<unsigned>(text.size()));
    const bool narrow = fitsInOneByte(text);
    put8(out, narrow ? 0 : 1);
    for (char16_t c : text) {
        if (narrow) put8(out, c);
        else put16(out, c);
    }
}

// Bit 1 selects an integer over the top bits of a double, and bit 0 divides by 100. For example
// 0x134B has both set, holds 1234 and gives 12.34.
double decodeRk(uint32_t rk) {
    double value;
    if (rk & 2) {
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, 8);
    }
    return (rk & 1) ? value / 100 : value;
}

bool encodeRk(double value, uint32_t& rk) {
    // Comparing bytes tells -0.0 from 0.0, so negative zero is refused as an integer and stored as
    // a double.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, 8) == 0; };
    auto tryInteger = [&](double v, uint32_t divided) {
        if (!(v >= -536870912.0 && v < 536870912.0) || v != std::floor(v)) return false;
        const uint32_t candidate = (static_cast<uint32_t>(static_cast<int32_t>(v)) << 2) | 2 | divided;
        if (!same(decodeRk(candidate), value)) return false;
        rk = candidate;
        return true;
    };
    auto tryDouble = [&](double v, uint32_t divided) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        // Just the top 30 bits of the double are kept, so the low 34 must be zero.
        if (bits & 0x3FFFFFFFFull) return false;
        const uint32_t candidate = static_cast<uint32_t>(bits >> 32) | divided;
        if (!same(decodeRk(candidate), value)) return false;
        rk = candidate;
        return true;
    };
    if (!std::isfinite(value)) return false;
    // Each attempt is decoded again and must match the value exactly. 1.5 passes as a double; 0.01
    // fails both plain forms and is stored as 1 divided by 100. If none fits, rk is left alone.
    return tryInteger(value, 0) || tryDouble(value, 0) || tryInteger(value * 100, 1) || tryDouble(value * 100, 1);
}

}  // namespace workbook
