// Following sector chains to read a named stream, and writing the compound file around one stream.
#include "files/workbook/xls/XlsCompoundFile.h"

#include "platform/AsciiCase.h"

#include "files/workbook/WorkbookBytes.h"

#include <algorithm>
#include <vector>

namespace workbook {

namespace {

// Reads one named stream out of a compound file, and writes a file around a single stream. Opening
// checks the header, gathers the FAT through the sector numbers in the header and the DIFAT, and
// loads the directory; finding a stream relies on all of that having succeeded. Chains in the FAT
// and the mini FAT go through one bounded walk, which refuses loops and numbers out of range. The
// writer works out every sector position before its first write, because the header already names
// sectors that follow the stream.
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr size_t kHeaderDifatEntries = 109;
constexpr size_t kDirectoryEntryBytes = 128;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint8_t kStreamObject = 2, kRootObject = 5;
const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Holds a view of the file, not a copy, so the bytes given to open must stay in place until the
// stream is read.
class CompoundFileReader {
public:
    bool open(std::string_view file);
    bool readStream(std::u16string_view name, std::string& out);

private:
    // The header fills the place of one sector, so with 512-byte sectors number 2 begins at byte
    // 1536. The index must be below mSectorCount. The file's last sector may come back short.
    std::string_view sector(uint32_t index) const {
        const size_t offset = (static_cast<size_t>(index) + 1) * mSectorSize;
        return mFile.substr(offset, std::min<size_t>(mSectorSize, mFile.size() - offset));
    }
    // The sectors of a chain, each at most once and all inside `table` and below `limit`.
    bool chain(const std::vector<uint32_t>& table, uint32_t start, uint32_t limit, std::vector<uint32_t>& out) const;
    // A chain of regular sectors, concatenated.
    bool readChain(uint32_t start, std::string& out) const;
    static void appendEntries(std::string_view bytes, std::vector<uint32_t>& table) {
        for (size_t p = 0; p + 4 <= bytes.size(); p += 4) table.push_back(get32(bytes.data() + p));
    }

    std::string_view mFile;
    uint32_t mSectorSize = 512;
    uint32_t mMiniSectorSize = 64;
    uint32_t mSectorCount = 0;
    bool mVersion3 = true;
    uint32_t mFirstMiniFat = kEndOfChain;
    std::vector<uint32_t> mFat;
    std::string mDirectory;
};

bool CompoundFileReader::chain(const std::vector<uint32_t>& table, uint32_t start, uint32_t limit,
                               std::vector<uint32_t>& out) const {
    out.clear();
    // Taking the smaller of the two sizes lets one comparison guard both the table lookup and the
    // sector range. A chain that starts at the end marker is valid and empty.
    std::vector<bool> seen(std::min<size_t>(limit, table.size()), false);
    for (uint32_t s = start; s != kEndOfChain;) {
        if (s >= seen.size() || seen[s]) return false;  // outside the file, or a loop
        seen[s] = true;
        out.push_back(s);
        s = table[s];
    }
    return true;
}

bool CompoundFileReader::readChain(uint32_t start, std::string& out) const {
    std::vector<uint32_t> sectors;
    if (!chain(mFat, start, mSectorCount, sectors)) return false;
    out.clear();
    out.reserve(sectors.size() * mSectorSize);
    for (uint32_t s : sectors) out.append(sector(s));
    return true;
}

bool CompoundFileReader::open(std::string_view file) {
    mFile = file;
    // 512 bytes cover every header field read below, up to the last of the 109 FAT sector numbers.
    if (file.size() < 512 || !std::equal(kSignature, kSignature + 8, reinterpret_cast<const unsigned char*>(file.data())))
        return false;
    const char* h = file.data();
    const uint16_t major = get16(h + 26);
    const uint16_t sectorShift = get16(h + 30), miniShift = get16(h + 32);
    if (get16(h + 28) != 0xFFFE || (sectorShift != 9 && sectorShift != 12) || miniShift != 6) return false;
    mSectorSize = 1u << sectorShift;
    mMiniSectorSize = 1u << miniShift;
    mVersion3 = major != 4;
    // Sectors of 4096 bytes need a larger first block, and without this test the subtraction below
    // could wrap around.
    if (file.size() < mSectorSize) return false;
    // A partial last sector counts: 1100 bytes with 512-byte sectors give 2. The cap keeps real
    // sector numbers below the special markers.
    mSectorCount = static_cast<uint32_t>(
        std::min<size_t>((file.size() - mSectorSize + mSectorSize - 1) / mSectorSize, kFreeSector - 16));
    const uint32_t fatSectors = get32(h + 44);
    const uint32_t firstDirectory = get32(h + 48);
    mFirstMiniFat = get32(h + 60);
    uint32_t difat = get32(h + 68);
    const uint32_t difatSectors = get32(h + 72);
    // Both counts come from the file, so they are held to its real size before any list grows by
    // them.
    if (fatSectors > mSectorCount || difatSectors > mSectorCount) return false;

    // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
    std::vector<uint32_t> fatList;
    for (size_t i = 0; i < kHeaderDifatEntries && fatList.size() < fatSectors; ++i) fatList.push_back(get32(h + 76 + 4 * i));
    std::vector<bool> seen(mSectorCount, false);
    // The last number in a DIFAT sector links to the next one, which leaves 127 entries in a
    // 512-byte sector and 1023 in a 4096-byte one.
    const size_t perDifat = mSectorSize / 4 - 1;
    for (uint32_t n = 0; fatList.size() < fatSectors; ++n) {
        // A chain that is longer than declared, leaves the file or returns to a sector already
        // read is refused.
        if (n >= difatSectors || difat >= mSectorCount || seen[difat]) return false;
        seen[difat] = true;
        std::string_view block = sector(difat);
        if (block.size() < mSectorSize) return false;
        for (size_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i) fatList.push_back(get32(block.data() + 4 * i));
        difat = get32(block.data() + 4 * perDifat);
    }
    mFat.clear();
    mFat.reserve(fatList.size() * (mSectorSize / 4));
    // The list's order matters, because an entry's position in the joined table is the number of
    // the sector it describes.
    for (uint32_t s : fatList) {
        if (s >= mSectorCount) return false;
        appendEntries(sector(s), mFat);
    }
    return readChain(firstDirectory, mDirectory);
}

bool CompoundFileReader::readStream(std::u16string_view name, std::string& out) {
    const size_t count = mDirectory.size() / kDirectoryEntryBytes;
    if (count == 0) return false;
    const char* root = mDirectory.data();
    if (static_cast<uint8_t>(root[66]) != kRootObject) return false;
    // Entries are tried in stored order without following the tree links, and the first stream
    // with a matching name decides the result.
    for (size_t i = 1; i < count; ++i) {
        const char* e = mDirectory.data() + i * kDirectoryEntryBytes;
        if (static_cast<uint8_t>(e[66]) != kStreamObject) continue;
        const size_t nameBytes = get16(e + 64);
        // The stored length is in bytes and includes the terminator: 18 bytes mean 8 characters.
        if (nameBytes < 2 || nameBytes > 64 || nameBytes / 2 - 1 != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = asciiLower(static_cast<char16_t>(get16(e + 2 * k))) == asciiLower(name[k]);
        if (!same) continue;

        const uint32_t start = get32(e + 116);
        const uint64_t size = mVersion3 ? get32(e + 120) : get64(e + 120);
        if (size >= kMiniStreamCutoff) {
            if (!readChain(start, out)) return false;
        } else {
            // A small stream lives in 64-byte sectors inside the root entry's stream.
            std::string miniStream, miniFatBytes;
            if (!readChain(get32(root + 116), miniStream) || !readChain(mFirstMiniFat, miniFatBytes)) return false;
            std::vector<uint32_t> miniFat, sectors;
            appendEntries(miniFatBytes, miniFat);
            // The limit counts whole 64-byte sectors, so each append below finds its full piece.
            if (!chain(miniFat, start, static_cast<uint32_t>(miniStream.size() / mMiniSectorSize), sectors)) return false;
            out.clear();
            for (uint32_t s : sectors) out.append(miniStream, static_cast<size_t>(s) * mMiniSectorSize, mMiniSectorSize);
        }
        // Chains give whole sectors, so 5000 bytes arrive as 5120 and the surplus is cut off here.
        if (out.size() < size) return false;  // the chain ends before the stream does
        out.resize(static_cast<size_t>(size));
        return true;
    }
    return false;
}

// Appends exactly 128 bytes. The name may have at most 31 units, so that its terminator still fits
// in the 64-byte field.
void putDirectoryEntry(std::string& out, std::u16string_view name, uint8_t type, uint32_t child, uint32_t start,
                       uint32_t size) {
    const size_t begin = out.size();
    for (char16_t c : name) put16(out, c);
    out.resize(begin + 64, '\0');
    put16(out, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
    put8(out, type);
    put8(out, 1);  // black
    put32(out, kNoStream);  // left sibling
    put32(out, kNoStream);  // right sibling
    put32(out, child);
    out.resize(out.size() + 16 + 4 + 8 + 8, '\0');  // class id, state bits, creation and modification times
    put32(out, start);
    put64(out, size);
}

}  // namespace

bool readCompoundStream(std::string_view file, std::u16string_view name, std::string& stream) {
    CompoundFileReader reader;
    return reader.open(file) && reader.readStream(name, stream);
}

// Parts go to the sink in file order, so it never has to seek. A failed write leaves the earlier
// parts in the sink.
bool writeCompoundFile(std::u16string_view name, std::string_view stream, ByteSink& sink) {
    constexpr uint32_t kSector = 512;
    constexpr uint32_t kEntriesPerSector = kSector / 4;
    // The margin of two sectors keeps the size, once rounded up, within 32 bits.
    if (name.size() > 31 || stream.size() > 0xFFFFFFFFull - kSector * 2) return false;
    // A shorter stream is padded with zeros to 4096 bytes and recorded at that size, which avoids
    // a mini FAT. Readers get the zeros as part of the stream.
    const uint64_t streamBytes = std::max<uint64_t>(stream.size(), kMiniStreamCutoff);
    const uint32_t streamSectors = static_cast<uint32_t>((streamBytes + kSector - 1) / kSector);

    // Sectors: the stream, one directory sector, then the FAT and the DIFAT that describe them all.
    uint32_t fatSectors = 1, difatSectors = 0;
    // The FAT also describes its own sectors and the DIFAT's, so the counts are repeated until
    // they settle. With 127 stream sectors the first total is 129, which needs 2 FAT sectors; the
    // next is 130, which still needs 2.
    for (;;) {
        const uint64_t total = uint64_t(streamSectors) + 1 + fatSectors + difatSectors;
        const uint32_t needFat = static_cast<uint32_t>((total + kEntriesPerSector - 1) / kEntriesPerSector);
        const uint32_t needDifat =
            needFat > kHeaderDifatEntries ? static_cast<uint32_t>((needFat - kHeaderDifatEntries + 126) / 127) : 0;
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const uint32_t directorySector = streamSectors;
    const uint32_t firstFat = directorySector + 1;
    const uint32_t firstDifat = firstFat + fatSectors;

    // The fields must fill exactly 512 bytes: 76 before the FAT sector numbers, then 109 numbers
    // of 4 bytes.
    std::string header;
    header.append(reinterpret_cast<const char*>(kSignature), 8);
    header.append(16, '\0');
    put16(header, 0x003E);
    put16(header, 3);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(6, '\0');
    put32(header, 0);  // directory sectors (always 0 in version 3)
    put32(header, fatSectors);
    put32(header, directorySector);
    put32(header, 0);
    put32(header, kMiniStreamCutoff);
    put32(header, kEndOfChain);  // no mini FAT
    put32(header, 0);
    put32(header, difatSectors ? firstDifat : kEndOfChain);
    put32(header, difatSectors);
    for (uint32_t i = 0; i < kHeaderDifatEntries; ++i) put32(header, i < fatSectors ? firstFat + i : kFreeSector);
    if (!sink.write(header)) return false;

    if (!sink.write(stream)) return false;
    const std::string padding(static_cast<size_t>(streamSectors * uint64_t(kSector) - stream.size()), '\0');
    if (!sink.write(padding)) return false;

    std::string directory;
    // The root's child is entry 1, the stream, which starts at sector 0 right behind the header.
    // Two empty entries fill the directory sector.
    putDirectoryEntry(directory, u"Root Entry", kRootObject, 1, kEndOfChain, 0);
    putDirectoryEntry(directory, name, kStreamObject, kNoStream, 0, static_cast<uint32_t>(streamBytes));
    putDirectoryEntry(directory, u"", 0, kNoStream, 0, 0);
    putDirectoryEntry(directory, u"", 0, kNoStream, 0, 0);
    if (!sink.write(directory)) return false;

    std::string table;
    table.reserve(size_t(fatSectors) * kSector);
    // Entries follow the file's layout of stream, directory, FAT and DIFAT. Another order here
    // would describe the wrong sectors.
    for (uint32_t s = 0; s < streamSectors; ++s) put32(table, s + 1 < streamSectors ? s + 1 : kEndOfChain);
    put32(table, kEndOfChain);  // the directory
    for (uint32_t i = 0; i < fatSectors; ++i) put32(table, kFatSector);
    for (uint32_t i = 0; i < difatSectors; ++i) put32(table, kDifatSector);
    while (table.size() < size_t(fatSectors) * kSector) put32(table, kFreeSector);
    // The FAT has been filled to a whole number of sectors by now, so this data begins at
    // firstDifat.
    for (uint32_t d = 0; d < difatSectors; ++d) {
        for (uint32_t i = 0; i < 127; ++i) {
            // The header already lists FAT sectors 0 to 108, so the first DIFAT sector starts with
            // 109 and the second with 236.
            const uint64_t fat = kHeaderDifatEntries + uint64_t(d) * 127 + i;
            put32(table, fat < fatSectors ? firstFat + static_cast<uint32_t>(fat) : kFreeSector);
        }
        put32(table, d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    return sink.write(table);
}

}  // namespace workbook
