#pragma once
// Reading a zip archive held in memory: its central directory, and each entry's bytes inflated a
// piece at a time. Damaged archives are refused rather than trusted: sizes and offsets must lie
// inside the archive, an entry may not inflate past the size it declares (nor past what deflate
// can make of its compressed bytes), and its CRC must match.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace workbook {

struct ZipEntry {
    std::string name;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint64_t localHeaderOffset = 0;
    uint32_t crc = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
};

class ZipReader {
public:
    // False when the bytes are not a zip archive or its directory is damaged.
    bool open(std::string_view archive);
    const std::vector<ZipEntry>& entries() const { return mEntries; }
    // The entry of that name; names match exactly, else without regard to case and with "\" read
    // as "/". Null when there is none.
    const ZipEntry* find(std::string_view name) const;
    std::string_view archive() const { return mArchive; }

private:
    std::string_view mArchive;
    std::vector<ZipEntry> mEntries;
};

// One entry's bytes, inflated on demand.
class ZipEntryStream {
public:
    ZipEntryStream(const ZipReader& zip, const ZipEntry& entry);
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;
    ~ZipEntryStream();

    // Up to `max` more bytes into `buffer`; 0 at the end of the entry or after a failure.
    size_t read(char* buffer, size_t max);
    // The entry turned out to be damaged (or cannot be read: encrypted, unknown compression).
    bool failed() const { return mFailed; }
    // Every byte was read and the size and CRC matched.
    bool complete() const { return mDone && !mFailed; }

private:
    struct Inflater;
    size_t fail();

    std::string_view mInput;  // the entry's compressed bytes
    uint64_t mExpectedSize = 0;
    uint32_t mExpectedCrc = 0;
    bool mStored = false;
    uint64_t mInputUsed = 0;
    uint64_t mProduced = 0;
    uint32_t mCrc = 0;
    bool mFailed = false;
    bool mDone = false;
    std::unique_ptr<Inflater> mInflater;
};

// A whole entry into `out`; false when it is damaged or larger than `limit` bytes.
bool readZipEntry(const ZipReader& zip, const ZipEntry& entry, std::string& out, uint64_t limit);

}  // namespace workbook
