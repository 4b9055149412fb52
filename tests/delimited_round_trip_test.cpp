// Writing a table as delimited text and reading it back gives the same table, for every kind of
// text, both separators and every encoding; and a file this program wrote is written again byte
// for byte.
#include "TestFiles.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/native/NativeFile.h"
#include "files/delimited/RecordSource.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Texts that a delimited file must carry unchanged; none of them reads as a number.
const std::vector<std::u16string> kTexts = {
    u"plain",        u"\"",          u"\"\"",        u"say \"hi\"",   u"\"start",      u"end\"",
    u"5\" disk",     u"a,b",         u",",           u",lead",        u"a\tb",         u"\t",
    u"tab\t",        u"cr\rinside",  u"\r",          u"lf\ninside",   u"\n",           u"crlf\r\ninside",
    u"end\r\n",      u"\n\nlines",   u"汉字",        u"表格,\"中文\"", u"😀",           u"a😀\tb",
    u" lead",        u"trail ",      u"  ",          u" , ",          u"x\"\ny,z\tw\r", u"007",
    u"-",            u"1.2.3",       u"é ü ß",       u"\u00A0nbsp",
};

enum class Cell { Empty, Text, Integer, Real };

// Makes model a table of rows × columns (system row and column included) filled from a seeded
// generator.
void generateTable(Table& model, uint32_t seed, int32_t rows, int32_t cols,
                   const std::vector<std::u16string>& texts) {
    std::mt19937 random(seed);
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    model.resize(rows, cols);
    for (int32_t r = 1; r < rows; ++r)
        for (int32_t c = 1; c < cols; ++c) {
            switch (static_cast<Cell>(below(4))) {
                case Cell::Empty: break;
                case Cell::Text: model.setText(r, c, texts[below(static_cast<uint32_t>(texts.size()))]); break;
                case Cell::Integer: model.setInteger(r, c, static_cast<int64_t>(random()) - (1ll << 31)); break;
                case Cell::Real:  // sixteenths that are never whole, so that they read back as decimals
                    model.setNumber(r, c, (static_cast<double>(below(200000)) - 100000.0) / 8 + 0.0625);
                    break;
            }
        }
}

// The same cells: the same text, and numbers as numbers of the same kind.
void expectSameTable(const Table& expected, const Table& actual) {
    ASSERT_EQ(actual.rowCount(), expected.rowCount());
    ASSERT_EQ(actual.colCount(), expected.colCount());
    for (int32_t r = 1; r < expected.rowCount(); ++r)
        for (int32_t c = 1; c < expected.colCount(); ++c) {
            EXPECT_EQ(u8(actual.getText(r, c)), u8(expected.getText(r, c))) << "row " << r << " column " << c;
            EXPECT_EQ(actual.cellAt(r, c).kind(), expected.cellAt(r, c).kind()) << "row " << r << " column " << c;
        }
}

struct Format {
    const char* name;
    TextFileFormat format;
};

const std::vector<Format> kFormats = {
    {"ansi", {TextFileEncoding::Ansi, false}},       {"ansi crlf", {TextFileEncoding::Ansi, true}},
    {"utf-8", {TextFileEncoding::Utf8, false}},      {"utf-8 crlf", {TextFileEncoding::Utf8, true}},
    {"utf-8 bom", {TextFileEncoding::Utf8Bom, false}}, {"utf-16le", {TextFileEncoding::Utf16Le, false}},
    {"utf-16le crlf", {TextFileEncoding::Utf16Le, true}}, {"utf-16be", {TextFileEncoding::Utf16Be, false}},
    {"utf-16be crlf", {TextFileEncoding::Utf16Be, true}},
};

struct Separator {
    const char* file;
    char16_t separator;
};

const std::vector<Separator> kSeparators = {{"t.csv", u','}, {"t.txt", u'\t'}};

// The format a reader finds in a file this program wrote: its byte order mark, else UTF-8 when its
// bytes are UTF-8 beyond ASCII, else ANSI.
TextFileFormat formatOfWrittenFile(const std::string& bytes, bool crlf) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return {TextFileEncoding::Utf8Bom, crlf};
    if (bytes.rfind("\xFF\xFE", 0) == 0) return {TextFileEncoding::Utf16Le, crlf};
    if (bytes.rfind("\xFE\xFF", 0) == 0) return {TextFileEncoding::Utf16Be, crlf};
    const bool utf8 = !isAscii(bytes) && u16(bytes).find(u'\uFFFD') == std::u16string::npos;
    return {utf8 ? TextFileEncoding::Utf8 : TextFileEncoding::Ansi, crlf};
}

class ReadBack : public ::testing::Test {
protected:

    // Writes the table in the format, reads it back and compares; then writes what was read and
    // compares the bytes.
    void roundTrip(Table& table, const Format& format, const Separator& separator) {
        SCOPED_TRACE(std::string(format.name) + " " + separator.file);
        table.setTextFormat(format.format);
        const auto path = dir.file(separator.file);
        ASSERT_TRUE(writeDelimited(table, path, separator.separator));
        const std::string written = TempDir::read(path);
        Table back;
        ASSERT_TRUE(readDelimited(back, path, separator.separator));
        expectSameTable(table, back);

        // The reader records the format it found; it is set here as the reader finds it, so that
        // this part checks the writer alone.
        back.setTextFormat(formatOfWrittenFile(written, format.format.crlfLineEnds));
        const auto again = dir.file(std::string("again-") + separator.file);
        ASSERT_TRUE(writeDelimited(back, again, separator.separator));
        EXPECT_EQ(TempDir::read(again), written);
    }

    TempDir dir;
};

TEST_F(ReadBack, GeneratedTablesInEveryFormat) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        Table table;
        generateTable(table, seed, 20, 5, kTexts);
        for (const Format& format : kFormats)
            for (const Separator& separator : kSeparators) roundTrip(table, format, separator);
    }
}

// Only text the ANSI code page carries: the file stays in the code page and still reads back.
TEST_F(ReadBack, CodePageTextStaysAnsi) {
    std::vector<std::u16string> texts;
    for (const std::u16string& text : kTexts) {
        std::string bytes;
        if (platform::appendUtf16AsAnsiExactly(text, bytes)) texts.push_back(text);
    }
    Table table;
    generateTable(table, 7, 20, 4, texts);
    for (const Separator& separator : kSeparators) roundTrip(table, kFormats[0], separator);
}

// A one-column table's lines have no separator, so the reader guesses one from the first line: a
// text there that holds a comma, tab, bar, semicolon, colon or space must not split the column.
TEST_F(ReadBack, OneColumnTableStaysOneColumn) {
    for (const std::u16string first : {u"a,b", u"a\tb", u"a|b", u"a;b", u"a:b", u"a b", u"plain"}) {
        Table table;
        table.resize(5, 2);
        table.setText(1, 1, first);
        table.setText(2, 1, u"x y,z");
        table.setText(3, 1, u"p|q;r:s\tt");
        table.setInteger(4, 1, 7);
        for (const Separator& separator : kSeparators) roundTrip(table, kFormats[0], separator);
    }
}

// A number is saved with every digit that makes its value: the shown form has eight decimals, and
// saving that would change a value with more on every save. A number nobody changed keeps its
// spelling, trailing zeros included, and a decimal with more digits than a double holds is text.
TEST_F(ReadBack, RealsKeepEveryDigit) {
    struct Case {
        const char* read;
        const char* saved;
    };
    const Case cases[] = {
        {"0.123456789012", "0.123456789012"},
        {"3.14159265358979", "3.14159265358979"},
        {"-0.000000001", "-0.000000001"},
        {"0.1", "0.1"},
        {"1.50", "1.50"},
        {"12345678901234.5678", "12345678901234.5678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        const auto path = dir.write("n.csv", std::string("x\n") + c.read + "\n");
        Table table;
        ASSERT_TRUE(readDelimited(table, path, u','));
        const double value = table.getDouble(2, 1);
        ASSERT_TRUE(writeDelimited(table, path, u','));
        EXPECT_EQ(TempDir::read(path), std::string("x\n") + c.saved + "\n");
        Table back;
        ASSERT_TRUE(readDelimited(back, path, u','));
        EXPECT_EQ(back.getDouble(2, 1), value);
    }
    // A computed value is saved as it is, not as it is shown.
    Table table;
    table.resize(2, 2);
    table.setNumber(1, 1, 0.1 + 0.2);
    const auto path = dir.file("sum.csv");
    ASSERT_TRUE(writeDelimited(table, path, u','));
    EXPECT_EQ(TempDir::read(path), "0.30000000000000004\n");
}

TEST_F(ReadBack, FinalLineEndEndsTheLastRecord) {
    Table table;
    table.resize(3, 3);
    table.setText(1, 1, u"a");
    table.setInteger(2, 2, 2);
    const auto path = dir.file("t.csv");
    ASSERT_TRUE(writeDelimited(table, path, u','));
    Table back;
    ASSERT_TRUE(readDelimited(back, path, u','));
    expectSameTable(table, back);
}

// Opening a file and saving it changes no byte, whether or not its last line has a line end.
TEST_F(ReadBack, LastLineEndIsKeptAsTheFileHadIt) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"lf, none at the end", "a,b\n1,2"},
        {"lf at the end", "a,b\n1,2\n"},
        {"crlf, none at the end", "a,b\r\n1,2"},
        {"crlf at the end", "a,b\r\n1,2\r\n"},
        {"an empty last line", "x\ny\n\n"},
        {"one column, none at the end", "x\ny"},
        {"a single line, none at the end", "a,b"},
        {"quoted last field", "a,b\n1,\"2\n3\""},
        {"utf-8 with a byte order mark, none at the end", "\xEF\xBB\xBF" "a,\xC3\xA9\n1,2"},
        {"utf-16le, none at the end", std::string("\xFF\xFE" "a\0,\0b\0\n\0" "1\0,\0" "2\0", 16)},
        {"utf-16le, crlf at the end", std::string("\xFF\xFE" "a\0,\0b\0\r\0\n\0" "1\0,\0" "2\0\r\0\n\0", 22)},
        {"utf-16be, none at the end", std::string("\xFE\xFF" "\0a\0,\0b\0\n" "\0" "1\0,\0" "2", 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.write("t.csv", c.bytes);
        Table table;
        ASSERT_TRUE(readDelimited(table, path, u','));
        ASSERT_TRUE(writeDelimited(table, path, u','));
        EXPECT_EQ(TempDir::read(path), c.bytes);
    }
}

// The file's ending belongs to the end of the file, whichever row ends it after an edit: rows added
// below the last take it over, the row before them gets a line end. An empty last line keeps the
// line end that makes it a record. A table that went through a native file has no text ending of its
// own and is written with line ends throughout.
TEST_F(ReadBack, EditsAtTheEndKeepTheFileEnding) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(Table&)> edit;
        std::string expected;
    };
    const auto addRow = [](Table& m) {
        m.resize(m.rowCount() + 1, m.colCount());
        m.setText(m.rowCount() - 1, 1, u"new");
    };
    const Case cases[] = {
        {"a row added, none at the end", "a,b\n1,2", addRow, "a,b\n1,2\nnew,"},
        {"a row added, lf at the end", "a,b\n1,2\n", addRow, "a,b\n1,2\nnew,\n"},
        {"a row added, crlf, none at the end", "a\r\nb", addRow, "a\r\nb\r\nnew"},
        {"the last row deleted", "a\nb\nc", [](Table& m) { m.resize(3, 2); }, "a\nb"},
        {"the last line of one column emptied", "x\ny", [](Table& m) { m.setText(2, 1, u""); }, "x\n\n"},
        {"through a native file", "a,b\n1,2",
         [this](Table& m) {
             const auto native = dir.file("t.tvd");
             ASSERT_TRUE(writeNativeFile(m, native));
             ASSERT_TRUE(readNativeFile(m, native));
         },
         "a,b\n1,2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.write("t.csv", c.bytes);
        Table table;
        ASSERT_TRUE(readDelimited(table, path, u','));
        c.edit(table);
        ASSERT_TRUE(writeDelimited(table, path, u','));
        EXPECT_EQ(TempDir::read(path), c.expected);
        Table back;
        ASSERT_TRUE(readDelimited(back, path, u','));
        EXPECT_EQ(back.rowCount(), table.rowCount());
    }
}

}  // namespace
