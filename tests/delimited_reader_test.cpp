#include "TestFiles.h"
#include "files/DelimitedReader.h"
#include "files/RecordSource.h"
#include "model/CDataCore.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace {

class DelimitedReader : public ::testing::Test {
protected:
    void SetUp() override { RecordSource::setTimingOutput(nullptr); }
    TempDir dir;
};

// Every data cell as "kind:text", row by row, for compact comparisons.
std::vector<std::string> cells(const CDataCore& m) {
    std::vector<std::string> out;
    for (int32_t r = 1; r < m.rowCount(); ++r) {
        std::string row;
        for (int32_t c = 1; c < m.colCount(); ++c) {
            if (c > 1) row += '|';
            row += std::to_string(m.cellAt(r, c).kind) + ":" + u8(m.getText(r, c));
        }
        out.push_back(row);
    }
    return out;
}

std::vector<std::u16string> fieldsOf(const std::string& content, TempDir& dir, char16_t sep = u',') {
    RecordSource source;
    EXPECT_TRUE(source.open(dir.write("rec.csv", content), sep));
    std::vector<std::u16string> fields;
    source.nextRecord(fields);
    return fields;
}

TEST_F(DelimitedReader, CsvWithFinalLineEndHasAnEmptyLastRow) {
    CDataCore m;
    ASSERT_TRUE(readDelimited(m, dir.write("a.csv", "a,b,c\n1,2,3\n"), u','));
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.colCount(), 4);
    EXPECT_EQ(cells(m), (std::vector<std::string>{"0:a|0:b|0:c", "1:1|1:2|1:3", "0:|0:|0:"}));
}

TEST_F(DelimitedReader, TabExpectedButCommaFoundSniffsTheSeparator) {
    CDataCore comma, sniffed;
    ASSERT_TRUE(readDelimited(comma, dir.write("a.csv", "a,b,c\n1,2,3\n"), u','));
    ASSERT_TRUE(readDelimited(sniffed, dir.write("a.txt", "a,b,c\n1,2,3\n"), u'\t'));
    EXPECT_EQ(cells(sniffed), cells(comma));
    for (auto [content, expected] : {std::pair{"a|b\n", "0:a|0:b"}, std::pair{"a;b\n", "0:a|0:b"},
                                     std::pair{"a:b\n", "0:a|0:b"}, std::pair{"a b\n", "0:a|0:b"},
                                     std::pair{"ab\n", "0:ab"}}) {
        CDataCore m;
        ASSERT_TRUE(readDelimited(m, dir.write("s.dat", content), u'\t'));
        EXPECT_EQ(cells(m)[0], expected) << content;
    }
}

struct FieldCase {
    const char* record;
    std::vector<std::string> fields;
};

TEST_F(DelimitedReader, FieldRules) {
    const std::vector<FieldCase> cases = {
        {"\"x, y\",2\n", {"x, y", "2"}},
        {"\"say \"\"hi\"\"\",b\n", {"say \"hi\"", "b"}},
        {"\"two\nlines\",b\n", {"two\nlines", "b"}},
        {"\"cr\rkept\"\n", {"cr\rkept"}},
        {"a,\"b\"\n", {"a", "b"}},
        {"a,\"b\",\n", {"a", "b", ""}},
        {"ab\"cd\",e\n", {"cd", "e"}},
        {"\"q\"tail,e\n", {"q", "e"}},
        {"a,,b\n", {"a", "", "b"}},
        {",\n", {"", ""}},
        {"\"open to the end\n", {"open to the end\n"}},
        {"\n", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> expected;
        for (const auto& f : c.fields) expected.push_back(u16(f));
        EXPECT_EQ(fieldsOf(c.record, dir), expected) << c.record;
    }
}

TEST_F(DelimitedReader, AllLineEndsSeparateRecords) {
    for (const char* content : {"a,b\r\nc,d\r\n", "a,b\nc,d\n", "a,b\rc,d\r"}) {
        CDataCore m;
        ASSERT_TRUE(readDelimited(m, dir.write("e.csv", content), u','));
        auto got = cells(m);
        ASSERT_GE(got.size(), 2u) << content;
        EXPECT_EQ(got[0], "0:a|0:b");
        EXPECT_EQ(got[1], "0:c|0:d");
    }
}

TEST_F(DelimitedReader, EveryEncodingGivesTheSameTable) {
    // "名,值\n甲,1.5\n" in each encoding the reader detects.
    const std::u16string text = u"名,值\n甲,1.5\n\"q,\"\"x\"\"\",-3\n";
    const std::string utf8 = u8(text);
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t c : text) {
        le += static_cast<char>(c & 0xFF);
        le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    // The same text in the ANSI code page (936 unless configured otherwise outside Windows).
    const std::string ansi = platform::utf16ToAnsi(text);
#ifndef _WIN32
    if (!std::getenv("TABVANE_ANSI_CODEPAGE"))
        EXPECT_EQ(ansi, "\xC3\xFB,\xD6\xB5\n\xBC\xD7,1.5\n\"q,\"\"x\"\"\",-3\n");
#endif

    CDataCore reference;
    ASSERT_TRUE(readDelimited(reference, dir.write("u8.csv", utf8), u','));
    EXPECT_EQ(cells(reference), (std::vector<std::string>{"0:名|0:值", "0:甲|2:1.5", "0:q,\"x\"|1:-3", "0:|0:"}));
    for (auto [name, bytes] : {std::pair{"bom.csv", "\xEF\xBB\xBF" + utf8}, std::pair{"le.csv", le},
                               std::pair{"be.csv", be}, std::pair{"ansi.csv", ansi}}) {
        if (platform::ansiToUtf16(bytes) != text && std::string(name) == "ansi.csv") {
            GTEST_LOG_(INFO) << "the system code page cannot hold this text; ANSI case not run";
            continue;
        }
        CDataCore m;
        ASSERT_TRUE(readDelimited(m, dir.write(name, bytes), u',')) << name;
        EXPECT_EQ(cells(m), cells(reference)) << name;
    }
}

TEST_F(DelimitedReader, EncodingDetection) {
    struct Case {
        std::string head;
        SourceEncoding kind;
        size_t offset;
    };
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBFx", SourceEncoding::Utf8, 3},
        {"\xFF\xFEx\0", SourceEncoding::Utf16Le, 2},
        {"\xFE\xFF\0x", SourceEncoding::Utf16Be, 2},
        {"plain ascii", SourceEncoding::Ansi, 0},
        {"", SourceEncoding::Ansi, 0},
        {"caf\xC3\xA9", SourceEncoding::Utf8, 0},
        {"caf\xE9!", SourceEncoding::Ansi, 0},
        {"\x80x", SourceEncoding::Ansi, 0},
        {std::string(1023, 'a') + "\xE4\xB8", SourceEncoding::Utf8, 0},  // cut off by the limit
        // UTF-8 beyond the first 1024 bytes is not looked at.
        {std::string(1100, 'a') + "\xE4\xB8\xAD", SourceEncoding::Ansi, 0},
    };
    for (const auto& c : cases) {
        size_t offset = 99;
        EXPECT_EQ(encodingOfPrefix(c.head, offset), c.kind) << c.head.substr(0, 12);
        EXPECT_EQ(offset, c.offset);
    }
    EXPECT_EQ(detectEncoding(dir.file("missing.csv")), std::nullopt);
}

TEST_F(DelimitedReader, EmptyFileAndMissingFile) {
    CDataCore m;
    m.resize(3, 3);
    m.setText(1, 1, u"old");
    EXPECT_FALSE(readDelimited(m, dir.file("missing.csv"), u','));
    EXPECT_EQ(m.getText(1, 1), u"old");  // untouched
    ASSERT_TRUE(readDelimited(m, dir.write("empty.csv", ""), u','));
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.colCount(), 0);
}

TEST_F(DelimitedReader, WiderRecordsWidenTheTable) {
    CDataCore m;
    ASSERT_TRUE(readDelimited(m, dir.write("w.csv", "a\nb,c,d\ne,f"), u','));
    EXPECT_EQ(m.colCount(), 4);
    EXPECT_EQ(cells(m), (std::vector<std::string>{"0:a|0:|0:", "0:b|0:c|0:d", "0:e|0:f|0:"}));
}

TEST_F(DelimitedReader, RecordsLongerThanTheBufferGrowIt) {
    std::string longField(5000, 'x');
    RecordSource source;
    ASSERT_TRUE(source.open(dir.write("long.csv", "a," + longField + ",\"" + longField + "\"\nz\n"), u',', 64));
    std::vector<std::u16string> fields;
    source.nextRecord(fields);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].size(), 5000u);
    EXPECT_EQ(fields[2].size(), 5000u);
    EXPECT_GE(source.recordCapacity(), 10000u);
    source.nextRecord(fields);
    EXPECT_EQ(fields, std::vector<std::u16string>{u"z"});
}

TEST_F(DelimitedReader, CountsAndProgress) {
    RecordSource source;
    ASSERT_TRUE(source.open(dir.write("c.csv", "a\nb\nc"), u','));
    EXPECT_EQ(source.countRecords(), 3);
    ASSERT_TRUE(source.open(dir.write("d.csv", "a\nb\nc\n"), u','));
    EXPECT_EQ(source.countRecords(), 4);  // a final line end counts one empty record

    std::string big;
    for (int i = 0; i < 1000; ++i) big += std::to_string(i) + ",x\n";
    CDataCore m;
    std::vector<int64_t> seen;
    m.setProgressCallback([&](CDataCore&, int64_t p) { seen.push_back(p); });
    ASSERT_TRUE(readDelimited(m, dir.write("p.csv", big), u','));
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(m.rowCount(), 1002);
    EXPECT_EQ(m.getInteger(1000, 1), 999);
}

}  // namespace

namespace {

TEST_F(DelimitedReader, RecordsAcrossInputBufferBoundaries) {
    // More than one input buffer of records, plain ones mixed with quoted ones and CR LF line ends,
    // so records straddle the buffer's end on every path through the reader.
    std::string content;
    int32_t rows = 0;
    while (content.size() < RecordSource::kByteInputUnits + 300000) {
        ++rows;
        std::string r = std::to_string(rows);
        if (rows % 7 == 0)
            content += r + ",\"q," + r + "\",-" + r + ".5\r\n";
        else
            content += r + ",text" + r + "," + r + "." + std::to_string(rows % 10) + "\n";
    }
    CDataCore m;
    ASSERT_TRUE(readDelimited(m, dir.write("big.csv", content), u','));
    ASSERT_EQ(m.rowCount(), rows + 2);
    ASSERT_EQ(m.colCount(), 4);
    for (int32_t r = 1; r <= rows; ++r) {
        ASSERT_EQ(m.getInteger(r, 1), r) << r;
        if (r % 7 == 0) {
            ASSERT_EQ(u8(m.getText(r, 2)), "q," + std::to_string(r)) << r;
            ASSERT_EQ(m.getDouble(r, 3), -(r + 0.5)) << r;
        } else {
            ASSERT_EQ(u8(m.getText(r, 2)), "text" + std::to_string(r)) << r;
        }
    }
}

}  // namespace
