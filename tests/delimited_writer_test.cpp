// Writing delimited files: quoting, line format, encodings, the ANSI fallback, page saves and row ranges.
#include "TestFiles.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/native/NativeFile.h"
#include "files/delimited/RecordSource.h"
#include "model/Table.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Whether the ANSI code page is UTF-8 itself (a Windows option; TABVANE_ANSI_CODEPAGE=UTF-8 here).
bool ansiIsUtf8() { return platform::ansiToUtf16("\xC3\xA9") == u"\u00e9"; }

std::string utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

class DelimitedWriter : public ::testing::Test {
protected:
    TempDir dir;
};

TEST(QuoteField, Rules) {
    struct Case {
        std::u16string text;
        char16_t separator;
        std::u16string quoted;
    };
    const std::vector<Case> cases = {
        {u"a,b", u',', u"\"a,b\""},
        {u"a,b", u'\t', u"a,b"},
        {u"tab\there", u'\t', u"\"tab\there\""},
        {u"tab\there", u',', u"tab\there"},
        {u"\"q\" here", u',', u"\"\"\"q\"\" here\""},
        {u"mid\"quote", u',', u"\"mid\"\"quote\""},
        {u"end\"", u'\t', u"\"end\"\"\""},
        {u"line\nfeed", u'\t', u"\"line\nfeed\""},
        {u"carriage\rreturn", u',', u"\"carriage\rreturn\""},
        {u" spaces ", u',', u" spaces "},
        {u"", u',', u""},
        {u"plain", u'\t', u"plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteField(c.text, c.separator), c.quoted) << u8(c.text);
}

TEST_F(DelimitedWriter, LineFormat) {
    Table m;
    m.resize(4, 4);
    m.setText(1, 1, u"a,b");
    m.setNumber(1, 2, 2.50);
    m.setInteger(1, 3, -7);
    m.setText(3, 1, u"tab\tin");
    m.setFlag(3, 0, 1);  // hidden rows are written like any other
    const auto csv = dir.file("out.csv");
    ASSERT_TRUE(writeDelimited(m, csv, u','));
    EXPECT_EQ(TempDir::read(csv), "\"a,b\",2.5,-7\n,,\ntab\tin,,\n");
    const auto txt = dir.file("out.txt");
    ASSERT_TRUE(writeDelimited(m, txt, u'\t'));
    EXPECT_EQ(TempDir::read(txt), "a,b\t2.5\t-7\n\t\t\n\"tab\tin\"\t\t\n");
}

TEST_F(DelimitedWriter, SmallTablesGiveEmptyFiles) {
    Table m;
    const auto path = dir.file("empty.csv");
    ASSERT_TRUE(writeDelimited(m, path, u','));
    EXPECT_EQ(TempDir::read(path), "");
    m.resize(1, 5);
    ASSERT_TRUE(writeDelimited(m, path, u','));
    EXPECT_EQ(TempDir::read(path), "");
}

// A new table (300 × 26, as 文件 > 新建 makes it) writes the rows and columns up to its last cell that
// holds something: its empty default rows and columns are no part of the file.
TEST_F(DelimitedWriter, ANewTableWritesOnlyItsUsedRange) {
    struct Case {
        const char* name;
        std::function<void(Table&)> fill;
        std::string csv;
    };
    const Case cases[] = {
        {"four rows of three columns",
         [](Table& m) {
             for (int32_t r = 1; r <= 4; ++r)
                 for (int32_t c = 1; c <= 3; ++c) m.setInteger(r, c, r * 10 + c);
         },
         "11,12,13\n21,22,23\n31,32,33\n41,42,43\n"},
        {"empty rows and columns inside the range stay",
         [](Table& m) {
             m.setText(1, 1, u"a");
             m.setText(3, 3, u"c");
         },
         "a,,\n,,\n,,c\n"},
        {"nothing typed", [](Table&) {}, ""},
        {"an emptied cell counts as empty",
         [](Table& m) {
             m.setText(2, 2, u"x");
             m.setText(5, 9, u"gone");
             m.setText(5, 9, u"");
         },
         ",\n,x\n"},
        {"hidden and sized rows beyond the data are left out",
         [](Table& m) {
             m.setText(1, 1, u"a");
             m.setFlag(7, 0, 1);
             m.setRowHeight(9, 40);
             m.setColumnWidth(12, 90);
         },
         "a\n"},
        // One column: no separator in the lines, so a text the reader could take for one is quoted.
        {"one column in use", [](Table& m) { m.setText(1, 1, u"a;b"); m.setText(2, 1, u"c"); }, "\"a;b\"\nc\n"},
    };
    const auto path = dir.file("new.csv");
    for (const Case& c : cases) {
        Table m;
        m.resize(300, 26);
        c.fill(m);
        ASSERT_TRUE(writeDelimited(m, path, u',')) << c.name;
        EXPECT_EQ(TempDir::read(path), c.csv) << c.name;
        EXPECT_EQ(m.rowCount(), 300) << c.name;  // the table itself keeps its size
        if (c.csv.empty()) continue;
        Table back;
        ASSERT_TRUE(readDelimited(back, path, u',')) << c.name;
        for (int32_t r = 1; r < back.rowCount(); ++r)
            for (int32_t col = 1; col < back.colCount(); ++col)
                EXPECT_EQ(back.getText(r, col), m.getText(r, col)) << c.name << " " << r << "," << col;
    }
}

// After a save, the table follows the new file: rows typed below it later are written as wide as
// the table's data, not as wide as the table.
TEST_F(DelimitedWriter, ASecondSaveOfANewTableKeepsToTheUsedRange) {
    Table m;
    m.resize(300, 26);
    m.setText(1, 1, u"a");
    m.setText(1, 2, u"b");
    const auto path = dir.file("twice.csv");
    ASSERT_TRUE(writeDelimited(m, path, u','));
    m.setText(3, 1, u"c");
    ASSERT_TRUE(writeDelimited(m, path, u','));
    EXPECT_EQ(TempDir::read(path), "a,b\n,\nc,\n");
    m.setText(3, 1, u"");
    ASSERT_TRUE(writeDelimited(m, path, u','));
    EXPECT_EQ(TempDir::read(path), "a,b\n,\n,\n");  // rows that are in the file stay in it
}

// The bytes of a small table in every text format.
TEST_F(DelimitedWriter, WritesTheTablesEncodingAndLineEnds) {
    Table m;
    m.resize(3, 3);
    m.setText(1, 1, u"\u00e9");  // é
    m.setInteger(1, 2, 5);
    m.setText(2, 2, u"a\nb");
    struct Case {
        TextFileFormat format;
        std::string bytes;
    };
    const std::u16string text = u"\u00e9,5\n,\"a\nb\"\n";
    const std::u16string crlf = u"\u00e9,5\r\n,\"a\nb\"\r\n";
    const std::vector<Case> cases = {
        {{TextFileEncoding::Utf8, false}, u8(text)},
        {{TextFileEncoding::Utf8Bom, false}, "\xEF\xBB\xBF" + u8(text)},
        {{TextFileEncoding::Utf8, true}, u8(crlf)},
        {{TextFileEncoding::Utf16Le, false}, "\xFF\xFE" + utf16Bytes(text, false)},
        {{TextFileEncoding::Utf16Be, true}, "\xFE\xFF" + utf16Bytes(crlf, true)},
    };
    for (const auto& c : cases) {
        m.setTextFormat(c.format);
        const auto path = dir.file("enc.csv");
        ASSERT_TRUE(writeDelimited(m, path, u','));
        EXPECT_EQ(TempDir::read(path), c.bytes) << int(c.format.encoding) << c.format.crlfLineEnds;
    }
}

// An ANSI table (also every new one) stays in the code page while every character survives it, and
// becomes UTF-8 with a byte order mark as a whole when one does not, wherever that one is.
TEST_F(DelimitedWriter, AnsiTablesThatLoseCharactersAreWrittenAsUtf8) {
    const std::u16string outside = u"a\u05D0b\U0001F600";  // Hebrew alef and an emoji: in no usual ANSI code page
    if (ansiIsUtf8()) GTEST_SKIP() << "the ANSI code page is UTF-8, which carries every character";
    for (const int32_t row : {1, 2, 200}) {
        Table m;
        m.resize(201, 3);
        for (int32_t r = 1; r < 201; ++r) m.setText(r, 1, u"ascii");
        m.setText(row, 2, outside);
        const auto path = dir.file("d.csv");
        ASSERT_TRUE(writeDelimited(m, path, u','));
        const std::string bytes = TempDir::read(path);
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << row;
        EXPECT_NE(bytes.find("ascii,a\xD7\x90" "b\xF0\x9F\x98\x80\n"), std::string::npos) << row;
        EXPECT_EQ(bytes.find('?'), std::string::npos) << row;
    }
    Table ascii;
    ascii.resize(2, 2);
    ascii.setText(1, 1, u"plain");
    const auto path = dir.file("a.csv");
    ASSERT_TRUE(writeDelimited(ascii, path, u','));
    EXPECT_EQ(TempDir::read(path), "plain\n");
}

TEST_F(DelimitedWriter, AnsiTextThatTheCodePageCarriesStaysInIt) {
    std::u16string text;
    std::string ansi;
    // 表格 é, é ü ß, 表格: the first that the code page carries
    for (const std::u16string candidate : {u"\u8868\u683C \u00e9", u"\u00e9 \u00fc \u00df", u"\u8868\u683C"})
        if (text.empty() && platform::appendUtf16AsAnsiExactly(candidate, ansi)) text = candidate;
    if (text.empty()) GTEST_SKIP() << "the ANSI code page lacks the test's texts";
    Table m;
    m.resize(2, 3);  // two columns: a one-column table quotes a text with a space
    m.setText(1, 1, text);
    m.setText(1, 2, u"x");
    const auto path = dir.file("cp.txt");
    ASSERT_TRUE(writeDelimited(m, path, u'\t'));
    EXPECT_EQ(TempDir::read(path), ansi + "\tx\n");
}

// Code page bytes that happen to form UTF-8 would be read back as other characters: such a table
// is written as UTF-8 with a byte order mark.
TEST_F(DelimitedWriter, AnsiBytesThatReadAsUtf8AreWrittenAsUtf8) {
    std::u16string text;
    for (const std::u16string candidate : {u"\u8305", u"\u00C3\u00A9"})  // 茅 in code page 936, Ã© in 1252
        if (platform::utf16ToAnsi(candidate) == "\xC3\xA9") text = candidate;
    if (text.empty()) GTEST_SKIP() << "no text of the ANSI code page is written as C3 A9";
    Table m;
    m.resize(2, 2);
    m.setText(1, 1, text);
    const auto path = dir.file("u.csv");
    ASSERT_TRUE(writeDelimited(m, path, u','));
    EXPECT_EQ(TempDir::read(path), "\xEF\xBB\xBF" + u8(text) + "\n");
}

// A lossless conversion is one that comes back the same: no default character, no look-alike.
TEST(AnsiExactly, RefusesWhatTheCodePageChanges) {
    std::string out = "kept";
    if (!ansiIsUtf8()) {
        EXPECT_FALSE(platform::appendUtf16AsAnsiExactly(u"x\u05D0", out));
        EXPECT_FALSE(platform::appendUtf16AsAnsiExactly(u"\U0001F600", out));
    }
    EXPECT_FALSE(platform::appendUtf16AsAnsiExactly(u"lone \xD800 half", out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(platform::appendUtf16AsAnsiExactly(u"?", out));
    EXPECT_EQ(out, "kept?");
    // Whatever the code page: a character it takes must come back as itself.
    for (const std::u16string text : {u"\u0101", u"\u00e9", u"\u4E2D", u"\u20AC", u"\uFF21"}) {
        std::string bytes;
        if (platform::appendUtf16AsAnsiExactly(text, bytes)) {
            EXPECT_EQ(platform::ansiToUtf16(bytes), text) << u8(text);
        }
    }
}

TEST_F(DelimitedWriter, CsvToNativeAndBackGivesTheWritersBytes) {
    const std::string source = "h1,\"h,2\",h3\r\n1,2.50,\"say \"\"hi\"\"\"\n-0,007,\"multi\nline\"\n";
    Table m;
    ASSERT_TRUE(readDelimited(m, dir.write("in.csv", source), u','));
    const auto native = dir.file("mid.tvd");
    ASSERT_TRUE(writeNativeFile(m, native));
    Table back;
    ASSERT_TRUE(readNativeFile(back, native));
    const auto out = dir.file("out.csv");
    ASSERT_TRUE(writeDelimited(back, out, u','));
    EXPECT_EQ(TempDir::read(out), "h1,\"h,2\",h3\n1,2.5,\"say \"\"hi\"\"\"\n0,007,\"multi\nline\"\n");
}

TEST_F(DelimitedWriter, PagedSaveReplacesOnlyThePage) {
    // A large file "H / p1 / p2 / p3 / tail"; the page is lines p1..p2 with the header copied in row 1.
    const std::string head = "H1,H2\np0,x\n";
    const std::string page = "p1,x\np2,x\n";
    const std::string tail = "p3,x\nlast,y\n";
    const auto path = dir.write("large.csv", head + page + tail);
    Table m;
    m.resize(4, 3);
    m.setText(1, 1, u"H1");
    m.setText(1, 2, u"H2");
    m.setText(2, 1, u"P1");
    m.setText(3, 1, u"P2");
    m.setInteger(3, 2, 5);
    std::vector<int64_t> seen;
    m.setProgressCallback([&](Table&, int64_t p) { seen.push_back(p); });
    ASSERT_TRUE(writePagedDelimited(m, path, u',', false, static_cast<int64_t>(head.size()),
                                    static_cast<int64_t>(head.size() + page.size())));
    EXPECT_EQ(TempDir::read(path), head + "P1,\nP2,5\n" + tail);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"large.csv"});  // no temporary file left

    EXPECT_FALSE(writePagedDelimited(m, dir.file("nope.csv"), u',', true, 0, 0));
}

TEST_F(DelimitedWriter, RowRangeWithHeader) {
    Table m;
    m.resize(6, 2);
    for (int32_t r = 1; r < 6; ++r) m.setInteger(r, 1, r * 10);
    const auto path = dir.file("part.txt");
    std::vector<int64_t> seen;
    m.setProgressCallback([&](Table&, int64_t p) { seen.push_back(p); });
    ASSERT_TRUE(writeRowRange(m, path, 3, 5, 40, 60, u'\t', true));
    EXPECT_EQ(TempDir::read(path), "10\n30\n40\n");
    EXPECT_EQ(seen.front(), 40);
    EXPECT_EQ(seen.back(), 60);
    ASSERT_TRUE(writeRowRange(m, path, 2, 3, 0, 100, u'\t', false));
    EXPECT_EQ(TempDir::read(path), "20\n");
}

}  // namespace
