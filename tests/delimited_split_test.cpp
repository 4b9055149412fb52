// Reading a delimited file in two parts at once (a helper thread from a record boundary past the
// middle) must give exactly the table of reading it on one thread: cells, kinds, texts and their
// keys and counts, row order, encoding.
#include "TestFiles.h"
#include "files/DelimitedReader.h"
#include "files/RecordSource.h"
#include "model/CDataCore.h"
#include "model/TextTally.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// Buffer sizes (in units of the file) that put a buffer boundary inside every kind of record,
// quoted section, line end and multi-byte sequence; 0 is the default.
constexpr size_t kBufferSizes[] = {0, 1, 2, 3, 5, 7, 16, 61};

// Everything a table holds, for an exact comparison.
struct TableImage {
    int32_t rows = 0, cols = 0;
    int64_t textBytes = 0;
    std::string cells;  // every record's 10 bytes, row by row
    std::map<TextKey, std::string> pool;
    TextFileFormat format;

    explicit TableImage(const CDataCore& m)
        : rows(m.rowCount()), cols(m.colCount()), textBytes(m.textBytes()), format(m.textFormat()) {
        for (int32_t r = 0; r < rows; ++r)
            cells.append(reinterpret_cast<const char*>(&m.cellAt(r, 0)), sizeof(CellRecord) * static_cast<size_t>(cols));
        m.texts().forEach([&](TextKey key, std::string_view stored) { pool.emplace(key, std::string(stored)); });
    }
    bool operator==(const TableImage& o) const {
        return rows == o.rows && cols == o.cols && textBytes == o.textBytes && cells == o.cells && pool == o.pool &&
               format == o.format;
    }
};

// Fields of every kind the reader tells apart, several of them repeating as texts in tables do.
const char* const kFields[] = {
    "plain", "", "12", "-3.5", "0.25", "\"quoted, with a comma\"", "\"two\nlines\"", "\"three\r\nlines\r\n\"",
    "\"a \"\"doubled\"\" quote\"", "x\"y", "中文", "日本語のテキスト", "a text longer than twelve bytes",
    "99999999999999999999", "\"\"", "plain", "中文", "\"unclosed at the end",
};

constexpr int kNeverWider = 1 << 30;

// A file of `records` records of 2 or 3 fields (the first has 3), with line feeds or CRLF, made
// from a seed. From record `widerFrom` on, every 37th record may have up to 5 fields and widen the
// table. `tail` goes at the very end (bytes of another encoding, say).
std::string makeFile(unsigned seed, int records, int widerFrom, const std::string& tail = "") {
    std::mt19937 random(seed);
    std::string out = "id,name,value\n";
    constexpr size_t kKinds = sizeof kFields / sizeof kFields[0] - 1;  // the unclosed field only last
    for (int r = 1; r < records; ++r) {
        const int fields = 2 + static_cast<int>(random() % (r >= widerFrom && r % 37 == 0 ? 4 : 2));
        for (int f = 0; f < fields; ++f) {
            if (f) out += ',';
            out += kFields[random() % kKinds];
        }
        out += random() % 4 == 0 ? "\r\n" : "\n";
    }
    return out + tail;
}

struct SplitCase {
    const char* name;
    std::string content;
};

class DelimitedSplit : public ::testing::Test {
protected:
    void SetUp() override { RecordSource::setTimingOutput(nullptr); }
    TempDir dir;
};

TEST_F(DelimitedSplit, TwoPartsGiveTheTableOfOne) {
    // One quoted field that holds many line feeds, to span the middle of a file.
    std::string longField = "\"";
    for (int i = 0; i < 200; ++i) longField += "line " + std::to_string(i) + "\n";
    const SplitCase cases[] = {
        {"same width throughout", makeFile(1, 300, kNeverWider)},
        {"wider records in the second half", makeFile(2, 300, 200)},
        {"wider records in both halves", makeFile(3, 300, 30)},
        {"no final line end", makeFile(4, 200, kNeverWider, "last,record")},
        {"unclosed quote at the end", makeFile(5, 150, kNeverWider, "\"runs\nto the end")},
        {"ANSI bytes late in the file", makeFile(6, 250, kNeverWider, "caf\xe9,\xb0\xa1\n")},
        {"quoted section across the middle",
         makeFile(7, 20, kNeverWider) + "1," + longField + "\",2\n" + makeFile(8, 20, kNeverWider)},
    };
    for (const SplitCase& c : cases) {
        const std::u16string path = dir.write("split.csv", c.content);

        // The file has a boundary to split at, so the two-part reading really happens.
        RecordSource source;
        ASSERT_TRUE(source.open(path, u','));
        std::vector<std::u16string> first;
        source.readFirstRecord(first);
        source.countRecords();
        int64_t offset = 0, record = 0;
        ASSERT_TRUE(source.middleBoundary(offset, record)) << c.name;
        EXPECT_GE(record, 2) << c.name;

        for (size_t units : kBufferSizes) {
            CDataCore single, split;
            DelimitedReadOptions options;
            options.bufferUnits = units;
            options.threads = 1;
            ASSERT_TRUE(readDelimited(single, path, u',', options)) << c.name;
            options.threads = 2;
            ASSERT_TRUE(readDelimited(split, path, u',', options)) << c.name;
            EXPECT_TRUE(TableImage(single) == TableImage(split)) << c.name << ", buffer " << units;
            EXPECT_GT(single.rowCount(), 40) << c.name;
        }
    }
}

// The boundary the counting pass reports is where a record starts: reading on from it gives the
// records that reading from the start gives from that record on.
TEST_F(DelimitedSplit, TheMiddleBoundaryStartsARecord) {
    const std::string contents[] = {
        makeFile(11, 120, 0),
        makeFile(12, 10, 0) + "\"a quoted field\nwith,\nline feeds\"\n" + makeFile(13, 3, 0),
    };
    for (const std::string& content : contents) {
        const std::u16string path = dir.write("b.csv", content);
        for (size_t units : kBufferSizes) {
            RecordSource whole;
            ASSERT_TRUE(whole.open(path, u',', units ? units : RecordSource::kRecordUnits, units));
            std::vector<std::u16string> fields;
            whole.readFirstRecord(fields);
            whole.countRecords();
            int64_t offset = 0, record = 0;
            ASSERT_TRUE(whole.middleBoundary(offset, record));
            std::vector<std::vector<std::u16string>> expected;
            for (int64_t i = 0; whole.hasMoreRecords(); ++i) {
                whole.nextRecord(fields);
                if (i >= record) expected.push_back(fields);
            }
            RecordSource part;
            ASSERT_TRUE(part.openAt(path, whole, offset, units));
            std::vector<std::vector<std::u16string>> got;
            while (part.hasMoreRecords()) {
                part.nextRecord(fields);
                got.push_back(fields);
            }
            EXPECT_EQ(got, expected) << "buffer " << units;
        }
    }
}

TEST(TextTally, NumbersFollowFirstComingAndUsesAreCounted) {
    TextTally tally;
    const std::string longText(40, 'x');
    const std::pair<std::string, uint32_t> adds[] = {
        {"a", 0}, {"bb", 1}, {"a", 0}, {longText, 2}, {"", 3}, {longText, 2}, {"中文", 4}, {"bb", 1}, {"a", 0},
    };
    for (const auto& [bytes, number] : adds) EXPECT_EQ(tally.add(bytes), number) << bytes;
    ASSERT_EQ(tally.size(), 5u);
    EXPECT_EQ(tally.bytes(2), longText);
    EXPECT_EQ(tally.bytes(4), "中文");
    EXPECT_EQ(tally.uses(), (std::vector<uint64_t>{3, 2, 2, 1, 1}));
}

TEST(TextTally, KeepsEveryStringThroughGrowth) {
    TextTally tally;
    for (int round = 0; round < 2; ++round)
        for (uint32_t i = 0; i < 5000; ++i)
            ASSERT_EQ(tally.add("text " + std::to_string(i) + (i % 3 ? "" : " and a longer tail")), i);
    for (uint64_t uses : tally.uses()) EXPECT_EQ(uses, 2u);
}

}  // namespace
