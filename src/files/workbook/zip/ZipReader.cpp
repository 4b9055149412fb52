// Reading the central directory with its Zip64 fields, and inflating and checking one entry's bytes.
#include "files/workbook/zip/ZipReader.h"

#include "platform/AsciiCase.h"

#include "files/workbook/WorkbookBytes.h"
#include "files/workbook/zip/ZipFormat.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace workbook {

namespace {

using namespace zip;

// Turns an archive in memory into a list of entries and then into checked bytes. open() searches
// backwards for the end record, follows it to the central directory and fills mEntries; find()
// picks an entry, and ZipEntryStream locates its data behind the local header and hands it out
// piece by piece. The expected sizes and CRC come from the central directory, and read() compares
// them once the data ends. Reader and streams hold views of the archive, not copies, so its bytes
// must outlive them.
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr size_t kEndBytes = 22;
constexpr size_t kCentralBytes = 46;
constexpr size_t kLocalBytes = 30;
constexpr size_t kMaxComment = 0xFFFF;
constexpr uint16_t kEncryptedFlag = 1;
// Deflate cannot expand its input by more than about 1032 times; an entry that claims more is
// damaged or hostile.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kRatioSlack = 1024;

bool sameNameLoosely(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '\\' ? '/' : asciiLower(a[i]);
        char y = b[i] == '\\' ? '/' : asciiLower(b[i]);
        if (x != y) return false;
    }
    return true;
}

// The zip64 extra field replaces the 32-bit values that are all ones, in this order.
bool applyZip64Extra(std::string_view extra, ZipEntry& entry, bool sizeMissing, bool compressedMissing,
                     bool offsetMissing) {
    size_t p = 0;
    while (p + 4 <= extra.size()) {
        const uint16_t id = get16(extra.data() + p);
        const uint16_t length = get16(extra.data() + p + 2);
        if (p + 4 + length > extra.size()) return false;
        if (id == 1) {
            std::string_view field = extra.substr(p + 4, length);
            size_t q = 0;
            auto take = [&](uint64_t& value) {
                if (q + 8 > field.size()) return false;
                value = get64(field.data() + q);
                q += 8;
                return true;
            };
            // The field holds only the values that were missing, packed without gaps, so q moves
            // on only for those taken. With size and offset missing, the size is bytes 0 to 7 and
            // the offset bytes 8 to 15.
            if (sizeMissing && !take(entry.size)) return false;
            if (compressedMissing && !take(entry.compressedSize)) return false;
            if (offsetMissing && !take(entry.localHeaderOffset)) return false;
            return true;
        }
        p += 4 + length;
    }
    return !(sizeMissing || compressedMissing || offsetMissing);
}

}  // namespace

bool ZipReader::open(std::string_view archive) {
    mArchive = archive;
    mEntries.clear();
    if (archive.size() < kEndBytes) return false;

    // The end record is the last one; only a comment may follow it.
    size_t end = std::string_view::npos;
    const size_t lowest = archive.size() >= kEndBytes + kMaxComment ? archive.size() - kEndBytes - kMaxComment : 0;
    // The decrement sits in the test, so the body sees archive.size() - 22 first and lowest last,
    // even when lowest is 0. For 100000 bytes that is 99978 down to 34443.
    for (size_t p = archive.size() - kEndBytes + 1; p-- > lowest;) {
        if (get32(archive.data() + p) == kEndSignature) {
            end = p;
            break;
        }
    }
    if (end == std::string_view::npos) return false;
    const char* e = archive.data() + end;
    uint64_t count = get16(e + 10);
    uint64_t directorySize = get32(e + 12);
    uint64_t directoryOffset = get32(e + 16);

    if ((count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) && end >= 20 &&
        get32(archive.data() + end - 20) == kZip64LocatorSignature) {
        const uint64_t zip64End = get64(archive.data() + end - 20 + 8);
        // Testing zip64End > end first keeps the unsigned subtraction from wrapping; the 56 bytes
        // cover the three fields read below, the last of which ends at z + 56.
        if (zip64End > end || end - zip64End < 56 || get32(archive.data() + zip64End) != kZip64EndSignature) return false;
        const char* z = archive.data() + zip64End;
        count = get64(z + 32);
        directorySize = get64(z + 40);
        directoryOffset = get64(z + 48);
    }
    if (directoryOffset > archive.size() || directorySize > archive.size() - directoryOffset) return false;

    std::string_view directory = archive.substr(directoryOffset, directorySize);
    // The count is only a claim, so the reservation is capped by how many 46-byte records could
    // fit: a 460-byte directory reserves at most 10 entries.
    mEntries.reserve(std::min<uint64_t>(count, directory.size() / kCentralBytes));
    size_t p = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (p + kCentralBytes > directory.size() || get32(directory.data() + p) != kCentralSignature) return false;
        const char* c = directory.data() + p;
        ZipEntry entry;
        entry.flags = get16(c + 8);
        entry.method = get16(c + 10);
        entry.crc = get32(c + 16);
        entry.compressedSize = get32(c + 20);
        entry.size = get32(c + 24);
        const size_t nameLength = get16(c + 28), extraLength = get16(c + 30), commentLength = get16(c + 32);
        entry.localHeaderOffset = get32(c + 42);
        if (p + kCentralBytes + nameLength + extraLength + commentLength > directory.size()) return false;
        entry.name.assign(c + kCentralBytes, nameLength);
        const bool sizeMissing = entry.size == 0xFFFFFFFF, compressedMissing = entry.compressedSize == 0xFFFFFFFF,
                   offsetMissing = entry.localHeaderOffset == 0xFFFFFFFF;
        if ((sizeMissing || compressedMissing || offsetMissing) &&
            !applyZip64Extra(directory.substr(p + kCentralBytes + nameLength, extraLength), entry, sizeMissing,
                             compressedMissing, offsetMissing))
            return false;
        mEntries.push_back(std::move(entry));
        p += kCentralBytes + nameLength + extraLength + commentLength;
    }
    return true;
}

// Two passes, so that an exact match anywhere wins over a loose one standing earlier; among equal
// names the first is returned. The pointer leads into mEntries and goes stale at the next open().
const ZipEntry* ZipReader::find(std::string_view name) const {
    for (const ZipEntry& entry : mEntries)
        if (entry.name == name) return &entry;
    for (const ZipEntry& entry : mEntries)
        if (sameNameLoosely(entry.name, name)) return &entry;
    return nullptr;
}

// ------------------------------------------------------------------------------------------------

struct ZipEntryStream::Inflater {
    z_stream stream{};
    bool ready = false;
    ~Inflater() {
        if (ready) inflateEnd(&stream);
    }
};

ZipEntryStream::ZipEntryStream(const ZipReader& zip, const ZipEntry& entry)
    : mExpectedSize(entry.size), mExpectedCrc(entry.crc), mCrc(static_cast<uint32_t>(crc32(0, nullptr, 0))) {
    const std::string_view archive = zip.archive();
    const uint64_t local = entry.localHeaderOffset;
    if ((entry.flags & kEncryptedFlag) || (entry.method != kStored && entry.method != kDeflated) ||
        local > archive.size() || archive.size() - local < kLocalBytes ||
        get32(archive.data() + local) != kLocalSignature) {
        mFailed = true;
        return;
    }
    // The local header carries its own name and extra lengths, which may differ from the central
    // ones, so the data is located by these. With the header at 0, a 19-byte name and no extra
    // field, the data starts at 49.
    const uint64_t dataStart = local + kLocalBytes + get16(archive.data() + local + 26) + get16(archive.data() + local + 28);
    if (dataStart > archive.size() || archive.size() - dataStart < entry.compressedSize) {
        mFailed = true;
        return;
    }
    mInput = archive.substr(dataStart, entry.compressedSize);
    mStored = entry.method == kStored;
    // Stored data must have equal sizes; 100 deflated bytes may declare at most 100 * 1032 + 1024
    // = 104224.
    if (mStored ? entry.size != entry.compressedSize
                : entry.size > entry.compressedSize * kMaxInflateRatio + kRatioSlack) {
        mFailed = true;
        return;
    }
    if (!mStored) {
        mInflater = std::make_unique<Inflater>();
        // Negative window bits select raw deflate, the form zip uses, without zlib's own header
        // and checksum.
        if (inflateInit2(&mInflater->stream, -MAX_WBITS) != Z_OK) {
            mFailed = true;
            return;
        }
        mInflater->ready = true;
    }
}

ZipEntryStream::~ZipEntryStream() = default;

size_t ZipEntryStream::fail() {
    mFailed = true;
    return 0;
}

size_t ZipEntryStream::read(char* buffer, size_t max) {
    if (mFailed || mDone || max == 0) return 0;
    // Never more than the entry declares: a longer stream is damaged.
    const uint64_t remaining = mExpectedSize - mProduced;
    // The extra byte exposes a stream that runs past its declared size, and gives inflate room to
    // reach its end mark when all expected bytes are already out. After 10 of 10 bytes, want is 1:
    // a clean end produces nothing, an 11th byte fails the entry.
    const size_t want = static_cast<size_t>(std::min<uint64_t>({max, remaining + 1, UINT_MAX}));
    size_t produced = 0;
    if (mStored) {
        produced = static_cast<size_t>(std::min<uint64_t>(want, mInput.size() - mInputUsed));
        std::memcpy(buffer, mInput.data() + mInputUsed, produced);
        mInputUsed += produced;
        if (mInputUsed == mInput.size()) mDone = true;
    } else {
        z_stream& z = mInflater->stream;
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = static_cast<uInt>(want);
        while (z.avail_out > 0) {
            const uint64_t left = mInput.size() - mInputUsed;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(mInput.data() + mInputUsed));
            z.avail_in = static_cast<uInt>(std::min<uint64_t>(left, UINT_MAX));
            const uInt before = z.avail_in;
            const uInt roomBefore = z.avail_out;
            const int status = inflate(&z, Z_NO_FLUSH);
            mInputUsed += before - z.avail_in;
            if (status == Z_STREAM_END) {
                mDone = true;
                break;
            }
            // Z_BUF_ERROR only says that no progress was possible; the next test deals with that.
            if (status != Z_OK && status != Z_BUF_ERROR) return fail();
            if (z.avail_in == before && z.avail_out == roomBefore) return fail();  // truncated: no progress
            // produced stays 0 until the loop is over, so the first output ends it; another round
            // runs only when inflate took input without yielding anything. A read may therefore
            // return less than max before the end, and only 0 means there is no more.
            if (produced == 0 && z.avail_out < want) break;  // hand over what there is
        }
        produced = want - z.avail_out;
    }
    mProduced += produced;
    if (mProduced > mExpectedSize) return fail();
    mCrc = static_cast<uint32_t>(crc32(mCrc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(produced)));
    // The CRC can be judged only at the end, so earlier pieces were handed out unchecked and
    // callers must still ask complete() or failed().
    if (mDone && (mProduced != mExpectedSize || mCrc != mExpectedCrc)) return fail();
    return produced;
}

bool readZipEntry(const ZipReader& zip, const ZipEntry& entry, std::string& out, uint64_t limit) {
    out.clear();
    if (entry.size > limit) return false;
    ZipEntryStream stream(zip, entry);
    if (stream.failed()) return false;
    // The spare byte keeps the size passed to read() above 0 until the end is seen; with max 0 it
    // would return before setting mDone, and even an empty entry would never be complete.
    out.resize(static_cast<size_t>(entry.size) + 1);
    size_t used = 0;
    for (;;) {
        const size_t got = stream.read(out.data() + used, out.size() - used);
        if (got == 0) break;
        used += got;
    }
    out.resize(used);
    return stream.complete();
}

}  // namespace workbook
