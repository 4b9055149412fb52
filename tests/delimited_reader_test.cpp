// Reading delimited files: field and line rules, separator sniffing, encodings, buffers, counts, progress.
#include "TestFiles.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/RecordCounting.h"
#include "files/delimited/RecordSource.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

namespace {

class DelimitedReader : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so files written under the same name in two
    // tests do not meet.
    TempDir dir;
};

// Every data cell as "kind:text", row by row, for compact comparisons.
std::vector<std::string> cells(const Table& m) {
    std::vector<std::string> out;
    // Row 0 and column 0 are headers and are left out, so the result has one entry per record.
    for (int32_t r = 1; r < m.rowCount(); ++r) {
        std::string row;
        for (int32_t c = 1; c < m.colCount(); ++c) {
            if (c > 1) row += '|';
            // Kind 0 is text and also an empty cell, 1 is an integer and 2 a number with a
            // fraction: the record 甲,1.5 gives "0:甲|2:1.5". The kind is included because a number
            // wrongly kept as text would otherwise look the same.
            row += std::to_string(unsigned(m.cellAt(r, c).kind())) + ":" + u8(m.getText(r, c));
        }
        out.push_back(row);
    }
    return out;
}

// Gives the fields of the first record alone, as texts before any conversion to numbers. The check
// on open is an EXPECT because an ASSERT cannot be used in a function that returns a value.
std::vector<std::u16string> fieldsOf(const std::string& content, TempDir& dir, char16_t sep = u',') {
    RecordSource source;
    EXPECT_TRUE(source.open(dir.write("rec.csv", content), sep));
    std::vector<std::u16string> fields;
    source.nextRecord(fields);
    return fields;
}

// Buffer sizes (in units of the file) that put a buffer boundary inside every kind of record,
// quoted section, line end and multi-byte sequence; 0 is the default.
constexpr size_t kBufferSizes[] = {0, 1, 2, 3, 5, 7, 16, 61};

// The table read from `content` with the default buffers; the same table must come out of every
// small buffer size, and the counting pass must agree with it.
std::vector<std::string> cellsRead(TempDir& dir, const std::string& content) {
    const std::u16string path = dir.write("t.csv", content);
    std::vector<std::string> expected;
    // The default size 0 has to stay first in the list: its pass fills `expected`, which the other
    // sizes are compared with.
    for (size_t units : kBufferSizes) {
        Table m;
        EXPECT_TRUE(readDelimited(m, path, u',', units)) << "buffer " << units;
        if (units == 0) {
            expected = cells(m);
            RecordSource source;
            EXPECT_TRUE(source.open(path, u','));
            std::vector<std::u16string> first;
            // Reading the first record before counting must not lower the result: the count is
            // still that of all records, the first included.
            source.readFirstRecord(first);
            EXPECT_EQ(countRecords(source, nullptr), static_cast<int64_t>(expected.size())) << content;
        } else {
            EXPECT_EQ(cells(m), expected) << "buffer " << units;
        }
    }
    return expected;
}

// A line end closes a record and does not open another, so "a\n" is one record and "a\n\n" is two,
// the second empty. Inside quotes a line end is content, and a quote left open takes in everything
// up to the end of the file, including the final line end.
TEST_F(DelimitedReader, FinalLineEndEndsTheLastRecord) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a,b\n1,2", {"0:a|0:b", "1:1|1:2"}},
        {"a,b\n1,2\n", {"0:a|0:b", "1:1|1:2"}},
        {"a,b\r\n1,2\r\n", {"0:a|0:b", "1:1|1:2"}},
        {"a,b\r1,2\r", {"0:a|0:b", "1:1|1:2"}},
        {"a\n\n", {"0:a", "0:"}},  // the last line really is empty
        {"a\r\n\r\n", {"0:a", "0:"}},
        {"a\n\n\n", {"0:a", "0:", "0:"}},
        {"\"x\ny\"\n", {"0:x\ny"}},
        {"a,\"open\n", {"0:a|0:open\n"}},
    };
    for (const auto& [content, expected] : cases) EXPECT_EQ(cellsRead(dir, content), expected) << content;

    Table m;
    ASSERT_TRUE(readDelimited(m, dir.write("a.csv", "a,b,c\n1,2,3\n"), u','));
    // Both counts include the header line: two records make 3 rows and three fields make 4
    // columns.
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.colCount(), 4);
}

TEST_F(DelimitedReader, NoRecordIsLostWhenTheSeparatorIsSniffed) {
    // A .csv whose first line holds a tab: read with tabs, the quote in ,"y is inside a field and
    // opens no section, so every line is a record of its own.
    const std::string content = "h1\th2\nx,\"y\nz\",w\nlast\n";
    // Under comma rules the quote would open a section and join the second and third lines, giving
    // three records. The counting pass in cellsRead must arrive at four as well. Lines without a
    // tab fill only the first column.
    EXPECT_EQ(cellsRead(dir, content),
              (std::vector<std::string>{"0:h1|0:h2", "0:x,\"y|0:", "0:z\",w|0:", "0:last|0:"}));
}

TEST_F(DelimitedReader, QuoteInsideAnUnquotedFieldIsOrdinary) {
    // A quote opens a section only at the start of a field. In 5" disk and x" it is kept as a
    // character, while the last record begins with one and so runs over its line end.
    const std::string content = "size,note\n5\" disk,ok\n3\" \"floppy\",x\"\n\"quoted\nline\",y\n";
    EXPECT_EQ(cellsRead(dir, content), (std::vector<std::string>{"0:size|0:note", "0:5\" disk|0:ok",
                                                                 "0:3\" \"floppy\"|0:x\"", "0:quoted\nline|0:y"}));
    // Through the fast path too: many plain records, some with quotes inside fields.
    std::string many;
    std::vector<std::string> expected;
    // Two records in three get a quote inside the field, such as a1"in, and every third is plain,
    // such as a0. If such a quote opened a section, the lines after it would be swallowed and the
    // number of rows would drop.
    for (int i = 0; i < 300; ++i) {
        many += "a" + std::to_string(i) + (i % 3 ? "\"in" : "") + ",b\n";
        expected.push_back("0:a" + std::to_string(i) + (i % 3 ? "\"in" : "") + "|0:b");
    }
    EXPECT_EQ(cellsRead(dir, many), expected);
}

// The tab asked for does not occur in the first line, so the reader looks for another separator
// there and must reach the same table as when told to use commas.
TEST_F(DelimitedReader, TabExpectedButCommaFoundSniffsTheSeparator) {
    Table comma, sniffed;
    ASSERT_TRUE(readDelimited(comma, dir.write("a.csv", "a,b,c\n1,2,3\n"), u','));
    ASSERT_TRUE(readDelimited(sniffed, dir.write("a.txt", "a,b,c\n1,2,3\n"), u'\t'));
    EXPECT_EQ(cells(sniffed), cells(comma));
    // Each content has a single candidate separator; the last has none and stays one field.
    for (auto [content, expected] : {std::pair{"a|b\n", "0:a|0:b"}, std::pair{"a;b\n", "0:a|0:b"},
                                     std::pair{"a:b\n", "0:a|0:b"}, std::pair{"a b\n", "0:a|0:b"},
                                     std::pair{"ab\n", "0:ab"}}) {
        Table m;
        ASSERT_TRUE(readDelimited(m, dir.write("s.dat", content), u'\t'));
        EXPECT_EQ(cells(m)[0], expected) << content;
    }
}

struct FieldCase {
    const char* record;
    std::vector<std::string> fields;
};

TEST_F(DelimitedReader, FieldRules) {
    // Some pairs differ by little: "\n" is a record without fields, but ",\n" has two empty ones,
    // and a separator after the last quoted field adds an empty field. A doubled quote within a
    // section stands for one quote.
    const std::vector<FieldCase> cases = {
        {"\"x, y\",2\n", {"x, y", "2"}},
        {"\"say \"\"hi\"\"\",b\n", {"say \"hi\"", "b"}},
        {"\"two\nlines\",b\n", {"two\nlines", "b"}},
        {"\"cr\rkept\"\n", {"cr\rkept"}},
        {"a,\"b\"\n", {"a", "b"}},
        {"a,\"b\",\n", {"a", "b", ""}},
        {"ab\"cd\",e\n", {"ab\"cd\"", "e"}},
        {"5\" disk,ok\n", {"5\" disk", "ok"}},
        {"a,b\"\n", {"a", "b\""}},
        {"\"q\"tail,e\n", {"qtail", "e"}},  // text after a closing quote is kept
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
        Table m;
        ASSERT_TRUE(readDelimited(m, dir.write("e.csv", content), u','));
        // CR LF must count as one line end. Taken as two, it would put an empty record between the
        // lines and the second entry would not be c and d.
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
    // Both UTF-16 forms start with their byte order mark; the loop then writes the same code units
    // low byte first for one and high byte first for the other.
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
    // The bytes can be stated only for the default code page, so the check is dropped when the
    // environment chooses another.
    if (!std::getenv("TABVANE_ANSI_CODEPAGE")) {
        EXPECT_EQ(ansi, "\xC3\xFB,\xD6\xB5\n\xBC\xD7,1.5\n\"q,\"\"x\"\"\",-3\n");
    }
#endif

    Table reference;
    ASSERT_TRUE(readDelimited(reference, dir.write("u8.csv", utf8), u','));
    // In the last record the doubled quotes become single ones and the comma inside the section is
    // content, giving q,"x"; -3 is an integer and 1.5 a fraction.
    EXPECT_EQ(cells(reference), (std::vector<std::string>{"0:名|0:值", "0:甲|2:1.5", "0:q,\"x\"|1:-3"}));
    for (auto [name, bytes] : {std::pair{"bom.csv", "\xEF\xBB\xBF" + utf8}, std::pair{"le.csv", le},
                               std::pair{"be.csv", be}, std::pair{"ansi.csv", ansi}}) {
        // Converting the bytes back shows whether the code page can hold the characters. If not,
        // the file no longer has this text and the comparison would mean nothing.
        if (platform::ansiToUtf16(bytes) != text && std::string(name) == "ansi.csv") {
            GTEST_LOG_(INFO) << "the system code page cannot hold this text; ANSI case not run";
            continue;
        }
        Table m;
        ASSERT_TRUE(readDelimited(m, dir.write(name, bytes), u',')) << name;
        EXPECT_EQ(cells(m), cells(reference)) << name;
    }
}

TEST_F(DelimitedReader, EncodingDetection) {
    struct Case {
        std::string head;
        SourceEncoding kind;
        // The number of bytes taken by the byte order mark, 0 where there is none.
        size_t offset;
    };
    // Plain ASCII reads the same either way and is reported as Ansi, so Utf8 needs a mark or at
    // least one valid multi-byte sequence. With 1023 letters in front, the 1024-byte limit falls
    // after the first byte of a sequence, which is accepted as cut off rather than broken.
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
        {"\xC0\xAF", SourceEncoding::Ansi, 0},                          // an overlong form
        {"\xED\xA0\x80", SourceEncoding::Ansi, 0},                      // a surrogate
        {"\xF4\x90\x80\x80", SourceEncoding::Ansi, 0},                  // above U+10FFFF
        // The prefix guess does not look beyond the first 1024 bytes.
        {std::string(1100, 'a') + "\xE4\xB8\xAD", SourceEncoding::Ansi, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a call that leaves the offset unset is noticed.
        size_t offset = 99;
        EXPECT_EQ(encodingOfPrefix(c.head, offset), c.kind) << c.head.substr(0, 12);
        EXPECT_EQ(offset, c.offset);
    }
    EXPECT_EQ(detectEncoding(dir.file("missing.csv")), std::nullopt);
}

TEST_F(DelimitedReader, TheWholeFileDecidesBetweenUtf8AndAnsi) {
    // 2000 ASCII bytes are more than the 1024 the prefix guess looks at, so the deciding bytes
    // come after its limit.
    const std::string ascii = std::string(2000, 'a') + ",1\n";
    const std::string asciiRow = "0:" + std::string(2000, 'a') + "|1:1";
    // The expected text depends on the system's code page, so it is worked out with the platform's
    // own conversion instead of being written down.
    auto ansi = [](const std::string& bytes) { return u8(platform::ansiToUtf16(bytes)); };
    struct Case {
        const char* what;
        std::string content;
        SourceEncoding kind;
        std::vector<std::string> rows;
    };
    // One invalid byte makes the whole file Ansi, even after valid UTF-8, and the earlier Chinese
    // text is then read in the code page too. A sequence cut off by the real end of the file is
    // invalid, unlike one cut off by the prefix limit.
    const std::vector<Case> cases = {
        {"CJK after 2000 ASCII bytes", ascii + "中文,值\n", SourceEncoding::Utf8, {asciiRow, "0:中文|0:值"}},
        {"an emoji at the very end", ascii + "x,\xF0\x9F\x98\x80", SourceEncoding::Utf8, {asciiRow, "0:x|0:😀"}},
        {"a high byte that is no UTF-8", "caf\xE9,1\n" + ascii, SourceEncoding::Ansi,
         {"0:" + ansi("caf\xE9") + "|1:1", asciiRow}},
        {"UTF-8, then a byte that is not", ascii + "中文\nx\xE9\n", SourceEncoding::Ansi,
         {asciiRow, "0:" + ansi("中文") + "|0:", "0:" + ansi("x\xE9") + "|0:"}},
        {"a sequence cut off by the end", ascii + "x\xE4\xB8", SourceEncoding::Ansi,
         {asciiRow, "0:" + ansi("x\xE4\xB8") + "|0:"}},
        {"only ASCII", ascii, SourceEncoding::Ansi, {asciiRow}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string path = dir.write("enc.csv", c.content);
        EXPECT_EQ(detectEncoding(path), c.kind);
        RecordSource source;
        ASSERT_TRUE(source.open(path, u','));
        // The count goes through the file before the source is asked for its encoding, which must
        // agree with detectEncoding.
        countRecords(source, nullptr);
        EXPECT_EQ(source.kind(), c.kind);
        // At the small buffer sizes multi-byte sequences straddle input buffer boundaries.
        EXPECT_EQ(cellsRead(dir, c.content), c.rows);
    }
}

TEST_F(DelimitedReader, TheModelRecordsTheEncodingAndLineEnds) {
    auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text) {
            const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return bytes;
    };
    using E = TextFileEncoding;
    // The values are the encoding, whether lines end in CR LF, and whether the last record has a
    // line end; the third is given only where a last record lacks one. A lone CR is not CR LF, and
    // a file that holds nothing but the UTF-8 mark still records it.
    const std::vector<std::pair<std::string, TextFileFormat>> cases = {
        {"a,b\n", {E::Ansi, false}},
        {"a,b\r\nc\n", {E::Ansi, true}},  // the first record's line end counts
        {"a\nb\r\n", {E::Ansi, false}},
        {"a\rb\r", {E::Ansi, false}},
        {"\"x\r\ny\"\r\n", {E::Ansi, true}},
        {"a,b", {E::Ansi, false, false}},  // no line end after the last record
        {"caf\xE9\r\n", {E::Ansi, true}},
        {"", {E::Ansi, false}},
        {"中,文\r\n", {E::Utf8, true}},
        {"\xEF\xBB\xBF" "a\n", {E::Utf8Bom, false}},
        {"\xEF\xBB\xBF", {E::Utf8Bom, false}},
        {utf16(u"中\r\n", false), {E::Utf16Le, true}},
        {utf16(u"中\n", true), {E::Utf16Be, false}},
    };
    for (const auto& [content, format] : cases) {
        Table m;
        // Most cases expect something else, so a format the reader failed to overwrite would show.
        m.setTextFormat({E::Utf16Be, true});  // what an earlier file left
        ASSERT_TRUE(readDelimited(m, dir.write("f.csv", content), u',')) << content;
        const TextFileFormat& read = m.textFormat();
        EXPECT_EQ((TextFileFormat{read.encoding, read.crlfLineEnds, read.finalLineEnd}), format) << content;
    }
}

TEST_F(DelimitedReader, IntegersBeyondSixtyFourBitsStayText) {
    // The first two values are the limits of a signed 64-bit integer and become integers. One step
    // beyond either limit stays text, because a floating-point number could not keep all 19
    // digits; 1.5 still becomes a number.
    const std::u16string line = u"9223372036854775807,-9223372036854775808,9223372036854775808,"
                                u"-9223372036854775809,9999999999999999999,1.5\n";
    const std::vector<std::string> expected = {
        "1:9223372036854775807|1:-9223372036854775808|0:9223372036854775808|0:-9223372036854775809|"
        "0:9999999999999999999|2:1.5"};
    std::string le = "\xFF\xFE";
    for (char16_t c : line) le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    EXPECT_EQ(cellsRead(dir, u8(line)), expected);  // 8-bit fields: parsed where they stand
    EXPECT_EQ(cellsRead(dir, le), expected);        // 16-bit fields: through setValueText
}

// The two cases must not be mixed up: a missing file fails and leaves the old table alone, while
// an empty one succeeds and replaces it with 0 by 0, without even a header row.
TEST_F(DelimitedReader, EmptyFileAndMissingFile) {
    Table m;
    m.resize(3, 3);
    m.setText(1, 1, u"old");
    EXPECT_FALSE(readDelimited(m, dir.file("missing.csv"), u','));
    EXPECT_EQ(m.getText(1, 1), u"old");  // untouched
    ASSERT_TRUE(readDelimited(m, dir.write("empty.csv", ""), u','));
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.colCount(), 0);
}

// The first record has one field and the second three, so the table grows to 3 + 1 columns while
// it is being read and the shorter rows get empty cells. The last record counts although no line
// end follows it.
TEST_F(DelimitedReader, WiderRecordsWidenTheTable) {
    Table m;
    ASSERT_TRUE(readDelimited(m, dir.write("w.csv", "a\nb,c,d\ne,f"), u','));
    EXPECT_EQ(m.colCount(), 4);
    EXPECT_EQ(cells(m), (std::vector<std::string>{"0:a|0:|0:", "0:b|0:c|0:d", "0:e|0:f|0:"}));
}

TEST_F(DelimitedReader, RecordsLongerThanTheBufferGrowIt) {
    std::string longField(5000, 'x');
    RecordSource source;
    // The first record is over 10000 characters and the buffer starts at 64, so it has to grow in
    // the middle of both a plain and a quoted field.
    ASSERT_TRUE(source.open(dir.write("long.csv", "a," + longField + ",\"" + longField + "\"\nz\n"), u',', 64));
    std::vector<std::u16string> fields;
    source.nextRecord(fields);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].size(), 5000u);
    EXPECT_EQ(fields[2].size(), 5000u);
    EXPECT_GE(source.recordCapacity(), 10000u);
    // The record after the long one shows that growing neither lost nor repeated input, and that
    // the old fields are replaced rather than added to.
    source.nextRecord(fields);
    EXPECT_EQ(fields, std::vector<std::u16string>{u"z"});
}

TEST_F(DelimitedReader, CountsAndProgress) {
    RecordSource source;
    ASSERT_TRUE(source.open(dir.write("c.csv", "a\nb\nc"), u','));
    EXPECT_EQ(countRecords(source, nullptr), 3);
    ASSERT_TRUE(source.open(dir.write("d.csv", "a\nb\nc\n"), u','));
    EXPECT_EQ(countRecords(source, nullptr), 3);  // a final line end starts no record

    std::string big;
    for (int i = 0; i < 1000; ++i) big += std::to_string(i) + ",x\n";
    Table m;
    std::vector<int64_t> seen;
    m.setProgressCallback([&](Table&, int64_t p) { seen.push_back(p); });
    ASSERT_TRUE(readDelimited(m, dir.write("p.csv", big), u','));
    // The first report is 0 and the last 100, so a size of three means at least one more came in
    // between.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(m.rowCount(), 1001);
    // Row 1 holds the value 0, so row 1000 holds 999.
    EXPECT_EQ(m.getInteger(1000, 1), 999);
}

}  // namespace

namespace {

TEST_F(DelimitedReader, RecordsAcrossInputBufferBoundaries) {
    // More than one input buffer of records, plain ones mixed with quoted ones and CR LF line ends,
    // so records straddle the buffer's end on every path through the reader.
    std::string content;
    int32_t rows = 0;
    // Goes 300000 bytes past the size of one input buffer, so the reader must refill at least once
    // with records on both sides of the edge.
    while (content.size() < RecordSource::kByteInputUnits + 300000) {
        ++rows;
        std::string r = std::to_string(rows);
        // Every seventh record has a comma within quotes, a negative number and CR LF. Row 7, for
        // example, is 7,"q,7",-7.5.
        if (rows % 7 == 0)
            content += r + ",\"q," + r + "\",-" + r + ".5\r\n";
        else
            content += r + ",text" + r + "," + r + "." + std::to_string(rows % 10) + "\n";
    }
    Table m;
    ASSERT_TRUE(readDelimited(m, dir.write("big.csv", content), u','));
    ASSERT_EQ(m.rowCount(), rows + 1);
    ASSERT_EQ(m.colCount(), 4);
    for (int32_t r = 1; r <= rows; ++r) {
        ASSERT_EQ(m.getInteger(r, 1), r) << r;
        if (r % 7 == 0) {
            ASSERT_EQ(u8(m.getText(r, 2)), "q," + std::to_string(r)) << r;
            // A half is exact in binary, so the values can be compared for equality: row 7 gives
            // -(7 + 0.5) = -7.5.
            ASSERT_EQ(m.getDouble(r, 3), -(r + 0.5)) << r;
        } else {
            ASSERT_EQ(u8(m.getText(r, 2)), "text" + std::to_string(r)) << r;
        }
    }
}

}  // namespace

// Records that lie whole in the input are split where they stand, sixteen bytes at a time; the
// fields must be those of the reader that takes every record across its buffer's edges, whatever
// the separator is: a common one, a line end, or one outside the file's 8 bits.
TEST_F(DelimitedReader, RecordsReadInPlaceSplitAsAcrossBuffers) {
    const char16_t separators[] = {u',', u';', u'\t', u' ', u'\n', u'\u20AC'};
    // The same quote plays different parts: with commas, the one before q starts a field and hides
    // the separators up to the next quote; with semicolons it stands in the middle of a field and
    // is an ordinary character.
    const std::string content =
        "alpha,beta;gamma\tdelta epsilon,zeta;eta\n"
        "1,22;333\t4444 55555,666666;7777777,\"q,;\t \"x,88888888\n"
        ",;\t ,;\t ,;\t ,;\t ,;\t ,;\t ,;\t ,;\t\n"
        "a\"b,c\"d;e\"f\tg\"h i\"j,k\"l;m\"n,o\"p;q\"r\n";
    const std::u16string path = dir.write("in-place.csv", content);
    for (char16_t separator : separators) {
        RecordSource inPlace, across;
        ASSERT_TRUE(inPlace.open(path, separator));
        // Both sizes are 1, so records cannot lie whole in the input and must be put together
        // across its edges. This reader supplies the expected fields.
        ASSERT_TRUE(across.open(path, separator, 1, 1));
        std::vector<std::u16string> expected, fields;
        // One call per line of the content. With the space as separator, the quote before x opens
        // a section that runs on into the fourth line, so there are fewer records than calls, and
        // both readers must still agree after the end.
        for (int record = 0; record < 4; ++record) {
            across.nextRecord(expected);
            inPlace.nextRecord(fields);
            EXPECT_EQ(fields, expected) << "separator " << unsigned(separator) << " record " << record;
        }
    }
}
