// Reading a delimited file in two parts at once (a helper thread from a record boundary past the
// middle) must give exactly the table of reading it on one thread: cells, kinds, texts and their
// keys and counts, row order, encoding.
#include "TestFiles.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/RecordCounting.h"
#include "files/delimited/RecordSource.h"
#include "model/Table.h"
#include "model/TextKeyCache.h"
#include "model/TextTally.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    explicit TableImage(const Table& m)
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

// Whether every text's count in the pool is the number of cells that hold it (and no entry is
// missing or left without a cell).
bool countsMatchCells(const Table& m) {
    std::map<TextKey, uint64_t> held;
    for (int32_t r = 0; r < m.rowCount(); ++r)
        for (int32_t c = 0; c < m.colCount(); ++c)
            if (m.cellAt(r, c).holdsText()) ++held[m.cellAt(r, c).key()];
    std::map<TextKey, uint64_t> counted;
    m.texts().forEach([&](TextKey key, std::string_view stored) { counted[key] = TextPool::countOf(stored); });
    return held == counted;
}

using Records = std::vector<std::vector<std::u16string>>;

// The records a source has left, from the one numbered `first` (0 is the next one) on.
Records recordsFrom(RecordSource& source, int64_t first) {
    Records records;
    std::vector<std::u16string> fields;
    for (int64_t i = 0; source.hasMoreRecords(); ++i) {
        source.nextRecord(fields);
        if (i >= first) records.push_back(fields);
    }
    return records;
}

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

// A file of one column whose texts are nearly all different (a few repeat, some are not ASCII,
// some are numbers, empty or quoted), as notes or names are.
std::string makeOneColumnFile(unsigned seed, int records) {
    std::mt19937 random(seed);
    const char* const words[] = {"zq", "note", "vane", "tab", "中文", "\"quoted, text\"", "x"};
    constexpr size_t kWords = sizeof words / sizeof words[0];
    std::string out = "note\n";
    for (int r = 1; r < records; ++r) {
        switch (random() % 8) {
            case 0: out += std::to_string(random() % 1000); break;
            case 1: break;
            case 2: out += words[random() % kWords]; break;
            default:
                out += words[random() % (kWords - 2)];
                out += " " + std::to_string(r) + " ";
                out += words[random() % (kWords - 2)];
                break;
        }
        out += random() % 4 == 0 ? "\r\n" : "\n";
    }
    return out;
}

struct SplitCase {
    const char* name;
    std::string content;
};

class DelimitedSplit : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(DelimitedSplit, TwoPartsGiveTheTableOfOne) {
    // One quoted field that holds many line feeds, to span the middle of a file.
    std::string longField = "\"";
    for (int i = 0; i < 200; ++i) longField += "line " + std::to_string(i) + "\n";
    const SplitCase cases[] = {
        {"same width throughout", makeFile(1, 300, kNeverWider)},
        {"one column of different texts", makeOneColumnFile(9, 400)},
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
        countRecords(source, nullptr);
        int64_t offset = 0, record = 0;
        ASSERT_TRUE(source.middleBoundary(offset, record)) << c.name;
        EXPECT_GE(record, 2) << c.name;

        for (size_t units : kBufferSizes) {
            Table single, split;
            DelimitedReadOptions options;
            options.bufferUnits = units;
            options.threads = 1;
            ASSERT_TRUE(readDelimited(single, path, u',', options)) << c.name;
            options.threads = 2;
            ASSERT_TRUE(readDelimited(split, path, u',', options)) << c.name;
            EXPECT_TRUE(TableImage(single) == TableImage(split)) << c.name << ", buffer " << units;
            EXPECT_TRUE(countsMatchCells(single)) << c.name << ", buffer " << units;
            EXPECT_TRUE(countsMatchCells(split)) << c.name << ", buffer " << units;
            EXPECT_GT(single.rowCount(), 40) << c.name;
        }
    }
}

// A file of many different texts (short and long, ASCII and not), numbers and empty fields, so
// that the rows a loader keeps waiting for their texts' keys meet texts new and seen before.
std::string makeVariedFile(unsigned seed, int records) {
    std::mt19937 random(seed);
    const char* const longTail[] = {"", " and a tail long enough for the pool", "，中文的尾巴"};
    std::string out = "a,b,c,d\n";
    for (int r = 1; r < records; ++r) {
        const int fields = 1 + static_cast<int>(random() % 5);
        for (int f = 0; f < fields; ++f) {
            if (f) out += ',';
            switch (random() % 5) {
                case 0: out += std::to_string(random() % 1000); break;
                case 1: break;
                case 2: out += "t" + std::to_string(random() % 300); break;
                case 3: out += "中" + std::to_string(random() % 50); break;
                default: out += "w" + std::to_string(random() % 2000) + longTail[random() % 3]; break;
            }
        }
        out += '\n';
    }
    return out;
}

// The table of a file stored one cell at a time, record by record: what the loader must give.
void storeCellByCell(Table& table, const std::u16string& path) {
    RecordSource source;
    ASSERT_TRUE(source.open(path, u','));
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    countRecords(source, nullptr);  // settles the encoding and rewinds
    size_t widest = 0;
    int32_t records = 0;
    for (; source.hasMoreRecords(); ++records) widest = std::max(widest, source.nextRawRecord());
    source.rewind();
    table.resize(records + 1, static_cast<int32_t>(widest + 1));
    std::u16string text;
    for (int32_t row = 1; source.hasMoreRecords(); ++row) {
        source.nextRawRecord();
        storeRecord(table, source, row, text);
    }
}

TEST_F(DelimitedSplit, OneAndTwoPartsGiveTheTableStoredCellByCell) {
    const SplitCase cases[] = {
        {"many different texts", makeVariedFile(11, 2000)},
        {"texts that repeat", makeFile(12, 400, 100)},
    };
    for (const SplitCase& c : cases) {
        const std::u16string path = dir.write("varied.csv", c.content);
        Table expected;
        storeCellByCell(expected, path);
        const TableImage want(expected);
        for (int threads : {1, 2})
            for (size_t units : {size_t(0), size_t(7)}) {
                Table loaded;
                DelimitedReadOptions options;
                options.bufferUnits = units;
                options.threads = threads;
                ASSERT_TRUE(readDelimited(loaded, path, u',', options)) << c.name;
                const TableImage got(loaded);
                EXPECT_EQ(got.rows, want.rows) << c.name;
                EXPECT_EQ(got.cols, want.cols) << c.name;
                EXPECT_EQ(got.textBytes, want.textBytes) << c.name;
                EXPECT_TRUE(got.cells == want.cells) << c.name << ", threads " << threads << ", buffer " << units;
                EXPECT_TRUE(got.pool == want.pool) << c.name << ", threads " << threads << ", buffer " << units;
            }
    }
}

// The record the helper would start from (the boundary past the middle), or -1 when the file has no
// boundary the reader would split at; records is the count of the whole file.
int64_t splitRecordOf(const std::u16string& path, int64_t& records) {
    RecordSource source;
    if (!source.open(path, u',')) return -1;
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    records = countRecords(source, nullptr);
    int64_t offset = 0, record = 0;
    return source.middleBoundary(offset, record) && record >= 2 && record < records ? record : -1;
}

// Small files whose second half starts with or holds empty records (which have no fields at all),
// or whose middle lies where records are awkward to tell apart: the helper reads them into the
// same rows as one thread does.
TEST_F(DelimitedSplit, EmptyAndAwkwardRecordsPastTheMiddleGiveTheTableOfOne) {
    const SplitCase cases[] = {
        {"empty records in the second half", "a,b\nc\n\n\n\n\n"},
        {"one empty record at the end", "a,b\ncd,ef\n\n"},
        {"blank lines at the split", "h1,h2\n1,2\n3,4\n\n\n\n\n\n5,6\n"},
        {"empty records between wide ones", "a,b,c\n1,2,3\n4,5,6\n\n7,8,9\n\n\nx,y,z\n"},
        {"quoted line feeds across the split", "id,text\n1,\"one\ntwo\nthree\nfour\nfive\"\n\n2,x\n\n"},
        {"CRLF", "a,b\r\n1,2\r\n\r\n\r\n3,4\r\n\r\n\r\n"},
        {"last record without a line end", "a,b\nc,d\n\n\n\ne,f"},
    };
    for (const SplitCase& c : cases) {
        const std::u16string path = dir.write("empty.csv", c.content);
        int64_t records = 0;
        ASSERT_GE(splitRecordOf(path, records), 2) << c.name << ": the two-part reading must happen";
        for (size_t units : kBufferSizes) {
            SCOPED_TRACE(testing::Message() << c.name << ", buffer " << units);
            Table single, split;
            DelimitedReadOptions options;
            options.bufferUnits = units;
            options.threads = 1;
            ASSERT_TRUE(readDelimited(single, path, u',', options));
            options.threads = 2;
            ASSERT_TRUE(readDelimited(split, path, u',', options));
            EXPECT_EQ(single.rowCount(), records + 1);
            EXPECT_TRUE(TableImage(single) == TableImage(split));
            EXPECT_TRUE(countsMatchCells(split));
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
            countRecords(whole, nullptr);
            int64_t offset = 0, record = 0;
            ASSERT_TRUE(whole.middleBoundary(offset, record));
            const Records expected = recordsFrom(whole, record);
            RecordSource part;
            ASSERT_TRUE(part.openAt(path, whole, offset, units));
            EXPECT_EQ(recordsFrom(part, 0), expected) << "buffer " << units;
        }
    }
}

// Counting on two threads gives the count, the kind and a boundary that starts a record, exactly
// as one thread does: also where the helper's start lies in a quoted section, is cut from a
// multi-byte sequence or sees the only bytes that decide the encoding.
std::string lines(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line;
    return out;
}

// Files whose middle is awkward for a helper thread that starts there.
std::vector<SplitCase> awkwardMiddles() {
    std::string longField = "\"";
    for (int i = 0; i < 200; ++i) longField += "line " + std::to_string(i) + "\n";
    return {
        {"plain", makeFile(21, 300, kNeverWider)},
        {"quoted section across the middle",
         makeFile(22, 20, kNeverWider) + "1," + longField + "\",2\n" + makeFile(23, 20, kNeverWider)},
        {"ANSI bytes late", makeFile(24, 250, kNeverWider, "caf\xe9,\xb0\xa1\n")},
        {"UTF-8 only late", std::string(400, 'a') + "\n" + std::string(400, 'b') + "\n\xe4\xb8\xad\n"},
        {"UTF-8 only early", "\xe4\xb8\xad\n" + std::string(400, 'a') + "\n" + std::string(400, 'b') + "\n"},
        {"sequence cut before the second half", std::string(400, 'a') + "\xe4\xb8\n" + std::string(400, 'b') + "\n"},
        {"no line end past the middle", std::string(100, 'a') + "\n" + std::string(400, 'b')},
        {"carriage returns only", "a\rb\rc\r" + std::string(400, 'd') + "\r" + std::string(400, 'e') + "\r"},
        // Bytes that decide the encoding only where a helper reads them, a little past the middle.
        {"UTF-8 only just past the middle", "h\n" + std::string(600, 'a') + "\n" + lines("c\n", 10) + "\xe4\xb8\xad\n" +
                                                lines("bbbb\n", 100)},
        {"ANSI just past the middle, UTF-8 at the end",
         "h\n" + std::string(600, 'a') + "\n" + lines("c\n", 10) + "caf\xe9\n" + lines("bbbb\n", 100) + "\xe4\xb8\xad\n"},
    };
}

TEST_F(DelimitedSplit, CountingInTwoPartsAgreesWithOnePass) {
    for (const SplitCase& c : awkwardMiddles()) {
        const std::u16string path = dir.write("count.csv", c.content);
        for (size_t units : kBufferSizes) {
            RecordSource one, two;
            ASSERT_TRUE(one.open(path, u',', units ? units : RecordSource::kRecordUnits, units));
            ASSERT_TRUE(two.open(path, u',', units ? units : RecordSource::kRecordUnits, units));
            std::vector<std::u16string> fields;
            one.readFirstRecord(fields);
            two.readFirstRecord(fields);
            const int64_t expected = countRecords(one, nullptr);
            EXPECT_EQ(countRecordsInTwoParts(two, path, nullptr), expected) << c.name << ", buffer " << units;
            EXPECT_EQ(two.kind(), one.kind()) << c.name << ", buffer " << units;
            // Both are rewound: the same records follow.
            EXPECT_TRUE(two.hasMoreRecords());
            int64_t offset = 0, record = 0;
            if (!two.middleBoundary(offset, record)) continue;
            const Records whole = recordsFrom(one, record);
            RecordSource part;
            ASSERT_TRUE(part.openAt(path, two, offset, units));
            EXPECT_EQ(recordsFrom(part, 0), whole) << c.name << ", buffer " << units;
        }
    }
}

// Skipping on two threads stops where one thread stops, for every number of records to skip, and
// leaves the same verdict on the encoding once the rest is read: also where the helper's notes of
// record starts are dense (every third record) and where its start lies in a quoted section.
TEST_F(DelimitedSplit, SkippingInTwoPartsAgreesWithOnePass) {
    for (const SplitCase& c : awkwardMiddles()) {
        const std::u16string path = dir.write("skip.csv", c.content);
        RecordSource counter;
        ASSERT_TRUE(counter.open(path, u','));
        std::vector<std::u16string> fields;
        counter.readFirstRecord(fields);
        const int64_t records = countRecords(counter, nullptr);
        for (size_t units : {size_t(0), size_t(7), size_t(61)}) {
            for (int64_t n : {int64_t(1), records / 2, records - 3, records - 1, records + 5}) {
                auto skipped = [&](bool twoParts, int64_t& count, int64_t& offset) {
                    RecordSource source;
                    EXPECT_TRUE(source.open(path, u',', units ? units : RecordSource::kRecordUnits, units));
                    std::vector<std::u16string> first;
                    source.readFirstRecord(first);
                    source.rewind();
                    source.checkUtf8WhileReading(true);
                    source.nextRawRecord();
                    count = twoParts ? skipRecordsInTwoParts(source, path, n, 3, 0) : skipRecords(source, n);
                    offset = source.byteOffset();
                    while (source.hasMoreRecords()) source.nextRawRecord();
                    return std::pair(source.utf8Check().isUtf8Text(), source.utf8Check().foundInvalid());
                };
                int64_t oneCount = 0, oneOffset = 0, twoCount = 0, twoOffset = 0;
                const auto oneCheck = skipped(false, oneCount, oneOffset);
                const auto twoCheck = skipped(true, twoCount, twoOffset);
                SCOPED_TRACE(testing::Message() << c.name << ", buffer " << units << ", skip " << n);
                EXPECT_EQ(twoCount, oneCount);
                EXPECT_EQ(twoOffset, oneOffset);
                EXPECT_EQ(twoCheck, oneCheck);
            }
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

TEST(TextKeyCache, FindsKeptTextsAndHandsOverTheirUses) {
    TextKeyCache cache;
    const std::string tooLong(TextKeyCache::kMaxBytes + 1, 'x');
    auto find = [&](const std::string& bytes) { return cache.find(bytes, TextTally::hashOf(bytes)); };
    auto keep = [&](const std::string& bytes, TextKey key) { cache.keep(bytes, TextTally::hashOf(bytes), key); };
    EXPECT_EQ(find("a"), 0u);  // an empty cache knows nothing
    keep("a", 7);
    keep("中文", 9);
    keep(tooLong, 11);  // too long to keep
    keep("a", 8);       // already kept: the first key stays
    const std::pair<std::string, TextKey> finds[] = {
        {"a", 7}, {"中文", 9}, {"a", 7}, {tooLong, 0}, {"b", 0}, {"a", 7}, {"", 0},
    };
    for (const auto& [bytes, key] : finds) EXPECT_EQ(find(bytes), key) << bytes;
    std::map<TextKey, uint64_t> handed;
    cache.drainUses([&](TextKey key, uint64_t uses) { handed[key] += uses; });
    EXPECT_EQ(handed, (std::map<TextKey, uint64_t>{{7, 3}, {9, 1}}));
    handed.clear();
    cache.drainUses([&](TextKey key, uint64_t uses) { handed[key] += uses; });
    EXPECT_TRUE(handed.empty());  // handed over once only
}

TEST(TextKeyCache, StopsTakingTextsWhenFullAndKeepsThoseItHas) {
    TextKeyCache cache;
    const uint32_t tries = static_cast<uint32_t>(TextKeyCache::kMaxTexts) + 1000;
    for (uint32_t i = 0; i < tries; ++i) {
        const std::string bytes = std::to_string(i);
        cache.keep(bytes, TextTally::hashOf(bytes), i + 1);
    }
    EXPECT_EQ(cache.size(), TextKeyCache::kMaxTexts);
    for (uint32_t i : {0u, 1u, 5000u, static_cast<uint32_t>(TextKeyCache::kMaxTexts) - 1}) {
        const std::string bytes = std::to_string(i);
        EXPECT_EQ(cache.find(bytes, TextTally::hashOf(bytes)), i + 1) << i;
    }
    const std::string late = std::to_string(tries - 1);
    EXPECT_EQ(cache.find(late, TextTally::hashOf(late)), 0u);
}

}  // namespace
