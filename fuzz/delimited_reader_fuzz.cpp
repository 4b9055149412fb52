// libFuzzer target: the delimited text reader. The first input byte picks the separator asked for
// and a small buffer size, the rest is the file. The file is read three times, with buffers of a
// few units (every buffer boundary lands inside records, quoted sections, line ends and multi-byte
// sequences), with buffers that hold it whole, and in two parts at once (a helper thread from the
// record boundary past the middle, which the reader otherwise keeps for big files), and the three
// tables must be the same; the table must have one row per counted record, and saving the table
// unedited, read either way, must give back the file byte for byte. Sanitizers catch everything else.
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/delimited/RecordCounting.h"
#include "files/delimited/RecordSource.h"
#include "model/Table.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Larger inputs only make bigger tables (rows times the widest record), not new paths.
constexpr size_t kMaxFileBytes = 1024;
constexpr size_t kWholeFileUnits = kMaxFileBytes;

// The one file every input is written to, and the one its table is saved to, removed when the
// fuzzer ends.
std::filesystem::path gFile, gSaved;

void removeFile() {
    std::error_code ignored;
    std::filesystem::remove(gFile, ignored);
    std::filesystem::remove(gSaved, ignored);
}

std::string readFile(const std::filesystem::path& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) != 0;) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

bool writeFile(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(gFile.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "delimited reader invariant broken: %s\n", what);
    std::abort();
}

bool sameTables(const Table& a, const Table& b) {
    if (a.rowCount() != b.rowCount() || a.colCount() != b.colCount() || !(a.textFormat() == b.textFormat()))
        return false;
    for (int32_t r = 1; r < a.rowCount(); ++r)
        for (int32_t c = 1; c < a.colCount(); ++c)
            if (a.cellAt(r, c).kind() != b.cellAt(r, c).kind() || a.getText(r, c) != b.getText(r, c)) return false;
    return true;
}

// The records the reader counts, with the separator settled the way readDelimited settles it.
int64_t countedRecords(const std::u16string& path, char16_t separator, size_t units) {
    RecordSource source;
    require(source.open(path, separator, units, units), "the file opens");
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    return countRecords(source, nullptr);
}

}  // namespace

// Every input opens the file a few times, and each open allocates its buffers afresh; a smaller
// quarantine than the default 256 MB lets freed memory be reused while still far outlasting one
// input, which doubles the inputs run a second.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is such a folder: rewriting a file on disk thousands of times a second
    // spends the time in the file system.
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string name = (folder / "tabvane-delimited-fuzz-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) std::abort();
    close(fd);
    gFile = name;
    gSaved = name + ".saved";
    std::atexit(removeFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size - 1 > kMaxFileBytes) return 0;
    static constexpr char16_t kSeparators[] = {u',', u'\t', u';', u'|'};
    const char16_t separator = kSeparators[data[0] & 3];
    const size_t smallUnits = 1 + ((data[0] >> 2) & 15);
    if (!writeFile(data + 1, size - 1)) return 0;
    const std::u16string path = gFile.u16string();

    Table small, whole, split;
    require(readDelimited(small, path, separator, smallUnits), "the file reads with small buffers");
    require(readDelimited(whole, path, separator, kWholeFileUnits), "the file reads with whole buffers");
    require(sameTables(small, whole), "the buffer sizes give the same table");
    DelimitedReadOptions twoParts;
    twoParts.bufferUnits = smallUnits;
    twoParts.threads = 2;  // whatever the file's size and the machine's cores
    require(readDelimited(split, path, separator, twoParts), "the file reads in two parts");
    require(sameTables(split, whole), "reading in two parts gives the same table");
    const int64_t records = countedRecords(path, separator, smallUnits);
    require(small.rowCount() == (records == 0 ? 0 : records + 1), "one row per counted record");
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    for (Table* table : {&whole, &split}) {
        const char16_t readWith = table->textFormat().separator ? table->textFormat().separator : separator;
        require(writeDelimited(*table, gSaved.u16string(), readWith), "the table saves");
        require(readFile(gSaved) == file, "an unedited save gives back the file");
    }
    return 0;
}
