// Appending CSV, native and workbook files to a table, and splitting a table into parts.
#include "TableRows.h"
#include "TestFiles.h"
#include "files/AppendFile.h"
#include "files/delimited/DelimitedReader.h"
#include "files/native/NativeFile.h"
#include "files/SplitTable.h"
#include "files/TableFiles.h"
#include "model/Table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class AppendSplit : public ::testing::Test {
protected:
    TempDir dir;
};

void fill(Table& m, const std::vector<std::vector<std::u16string>>& rows) {
    m.clear();
    if (rows.empty()) return;
    m.resize(static_cast<int32_t>(rows.size() + 1), static_cast<int32_t>(rows[0].size() + 1));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            m.setValueText(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1), rows[r][c]);
}

TEST_F(AppendSplit, AppendedCsvSkipsARepeatedHeader) {
    const std::u16string same = dir.write("same.csv", "name,qty\nb,2\nc,3\n");
    const std::u16string other = dir.write("other.csv", "name,count\nd,4\n");
    const std::u16string wide = dir.write("wide.txt", "e\t5\textra\n");
    struct Case {
        std::vector<std::vector<std::u16string>> table;
        std::u16string file;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {{{u"name", u"qty"}, {u"a", u"1"}}, same, {"name|qty", "a|1", "b|2", "c|3"}},
        {{{u"name", u"qty"}, {u"a", u"1"}}, other, {"name|qty", "a|1", "name|count", "d|4"}},
        {{{u"name", u"qty"}, {u"a", u"1"}}, wide, {"name|qty|", "a|1|", "e|5|extra"}},
        {{}, same, {"name|qty", "b|2", "c|3"}},                      // an empty table keeps the first line
        {{{u"", u""}, {u"a", u"1"}}, same, {"|", "a|1", "name|qty", "b|2", "c|3"}},  // a blank row 1 is no header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.file));
        Table m;
        fill(m, c.table);
        ASSERT_TRUE(appendFile(m, c.file, 0, 99));
        EXPECT_EQ(rowsOf(m), c.rows);
    }
}

// Texts of an appended native file whose keys collide with the table's own show the file's texts.
TEST_F(AppendSplit, AppendedNativeFileKeepsItsTexts) {
    Table source;
    fill(source, {{u"h1", u"h2"}, {u"file text", u"汉字"}, {u"x", u"7"}});
    const std::u16string path = dir.file("add.tvd");
    ASSERT_TRUE(writeNativeFile(source, path));

    struct Case {
        std::vector<std::vector<std::u16string>> table;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {{{u"h1", u"h2"}, {u"a", u"1"}}, {"h1|h2", "a|1", "file text|汉字", "x|7"}},
        {{{u"other", u"h2"}, {u"a", u"1"}}, {"other|h2", "a|1", "h1|h2", "file text|汉字", "x|7"}},
        {{{u"h1", u"h2", u"h3"}}, {"h1|h2|h3", "h1|h2|", "file text|汉字|", "x|7|"}},
        {{}, {"h1|h2", "file text|汉字", "x|7"}},
    };
    for (const Case& c : cases) {
        Table m;
        fill(m, c.table);
        // Plant a different text under the key the file uses for "file text".
        const std::u16string theirs = u"file text";
        std::string bytes(reinterpret_cast<const char*>(u"table's own"), 22);
        bytes += std::string(2, '\0');
        const TextKey planted = m.internBytes(firstKeyOf(theirs), bytes);
        ASSERT_EQ(planted, firstKeyOf(theirs));
        ASSERT_TRUE(appendFile(m, path, 0, 99));
        EXPECT_EQ(rowsOf(m), c.rows);
        EXPECT_EQ(m.textOf(planted), u"table's own");
    }
}

TEST_F(AppendSplit, AppendingSeveralReportsOnlyTheFailures) {
    const std::u16string a = dir.write("a.csv", "k,v\n1,2\n");
    const std::u16string b = dir.write("b.csv", "k,v\n3,4\n");
    const std::u16string missing = dir.file("missing.csv");
    const std::u16string damaged = dir.write("damaged.tvd", std::string(500, '\x7F'));
    Table m;
    const auto failed = appendFiles(m, {a, missing, b, damaged});
    EXPECT_EQ(failed, (std::vector<std::u16string>{missing, damaged}));
    EXPECT_EQ(rowsOf(m), (std::vector<std::string>{"k|v", "1|2", "3|4"}));
    EXPECT_EQ(appendFailureMessage(failed, 4), u"打开文件失败：" + missing + u";" + damaged + u";");
    EXPECT_EQ(appendFailureMessage({missing}, 1), u"打开文件失败：" + missing);
}

// A workbook appends the rows of its first sheet, its first row left out only where it repeats the
// table's header, numbers read back as numbers; a file that is no workbook fails.
TEST_F(AppendSplit, AppendedWorkbookAddsItsRows) {
    Table source;
    fill(source, {{u"h1", u"h2"}, {u"b", u"x"}, {u"c", u"3.5"}});
    const std::u16string book = dir.file("add.xlsx");
    ASSERT_TRUE(saveTableFile(source, book));
    const std::u16string notABook = dir.write("text.xlsx", "a,b\n1,2\n");
    struct Case {
        std::vector<std::vector<std::u16string>> table;
        std::u16string file;
        bool appends;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {{{u"name", u"qty"}, {u"a", u"1"}}, book, true, {"name|qty", "a|1", "h1|h2", "b|x", "c|3.5"}},
        {{{u"h1", u"h2"}}, book, true, {"h1|h2", "b|x", "c|3.5"}},  // the first row repeats the header
        {{}, book, true, {"h1|h2", "b|x", "c|3.5"}},
        {{{u"name", u"qty"}}, notABook, false, {"name|qty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.file));
        Table m;
        fill(m, c.table);
        EXPECT_EQ(appendFile(m, c.file, 0, 99), c.appends);
        EXPECT_EQ(rowsOf(m), c.rows);
    }
}

// A damaged native file fails to open and to append alike, and the append leaves the table as it was.
TEST_F(AppendSplit, ADamagedNativeFileFailsToAppendAsItFailsToOpen) {
    Table source;
    fill(source, {{u"h1", u"h2"}, {u"file text", u"汉字"}});
    const std::u16string good = dir.file("good.tvd");
    ASSERT_TRUE(writeNativeFile(source, good));
    const std::string bytes = TempDir::read(good);
    const size_t poolStart = sizeof(TableHeader) + 3 * 3 * sizeof(CellRecord);
    ASSERT_GT(bytes.size(), poolStart + 20);
    std::string tooLong = bytes;
    const uint64_t huge = 1ull << 50;
    std::memcpy(tooLong.data() + poolStart + 8, &huge, sizeof huge);

    struct Case {
        const char* name;
        std::string content;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"a pool entry cut short", bytes.substr(0, poolStart + 20), false},
        {"a pool key cut short", bytes.substr(0, poolStart + 5), false},
        {"a pool entry longer than the file", tooLong, false},
        {"a header cut short", bytes.substr(0, 300), false},
        {"no pool at all", bytes.substr(0, poolStart), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = dir.write("damaged.tvd", c.content);
        Table opened;
        EXPECT_EQ(readNativeFile(opened, path), c.opens);
        Table m;
        fill(m, {{u"name", u"qty"}, {u"a", u"1"}});
        EXPECT_EQ(appendFile(m, path, 0, 99), c.opens);
        if (!c.opens) {
            EXPECT_EQ(rowsOf(m), (std::vector<std::string>{"name|qty", "a|1"}));
        }
    }
}

// Part files and their contents for a table of a header and rows "1" … "n".
TEST_F(AppendSplit, SplitIntoPartsAndByRows) {
    struct Case {
        int dataRows;
        bool keepHeader, byRows;
        int64_t number;
        std::vector<std::string> parts;  // each part file's text
    };
    const std::vector<Case> cases = {
        // 12 rows, row 1 a header: 3 parts of 4 rows.
        {10, true, false, 3, {"h\n1\n2\n3\n4\n", "h\n5\n6\n7\n8\n", "h\n9\n10\n"}},
        {10, false, false, 3, {"h\n1\n2\n3\n", "4\n5\n6\n7\n", "8\n9\n10\n"}},  // row 1 is data
        {5, true, true, 2, {"h\n1\n2\n", "h\n3\n4\n", "h\n5\n"}},
        {5, false, true, 2, {"h\n1\n", "2\n3\n", "4\n5\n"}},
        {3, true, true, 100, {"h\n1\n2\n3\n"}},  // more rows per part than the table has: one part
        {2, true, false, 5, {"h\n1\n", "h\n2\n"}},  // more parts than rows: a row each
        {0, true, false, 3, {}},                // a header alone: nothing to split
        {0, false, true, 3, {"h\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dataRows << " rows, header " << c.keepHeader << ", by rows "
                                        << c.byRows << ", " << c.number);
        TempDir out;
        Table m;
        m.resize(c.dataRows + 2, 2);
        m.setText(1, 1, u"h");
        for (int i = 1; i <= c.dataRows; ++i) m.setInteger(i + 1, 1, i);
        const SplitResult result = splitTable(m, out.file("part.csv"), c.keepHeader, c.byRows, c.number);
        EXPECT_TRUE(result.knownType);
        EXPECT_TRUE(result.failed.empty());
        EXPECT_EQ(result.parts, static_cast<int32_t>(c.parts.size()));
        std::vector<std::string> names;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            names.push_back("part" + std::to_string(i) + ".csv");
            EXPECT_EQ(TempDir::read(out.file(names.back())), c.parts[i]) << names.back();
        }
        EXPECT_EQ(out.names(), names);
    }
}

TEST_F(AppendSplit, SplitRefusesOtherTypesAndReportsFailedParts) {
    Table m;
    fill(m, {{u"h"}, {u"1"}, {u"2"}});
    struct Case {
        std::string name;
        std::u16string message;
    };
    for (const Case& c : {Case{"out.xls", u"无法识别的文件保存类型(仅能保存CSV或TXT)：.xls"},
                          Case{"out.tvd", u"无法识别的文件保存类型(仅能保存CSV或TXT)：.tvd"},
                          Case{"noextension", u"无法识别的文件保存类型(仅能保存CSV或TXT)："}}) {
        const SplitResult result = splitTable(m, dir.file(c.name), true, false, 2);
        EXPECT_FALSE(result.knownType);
        EXPECT_EQ(splitFailureMessage(dir.file(c.name), result), c.message);
    }
    EXPECT_TRUE(dir.names().empty());
    EXPECT_EQ(splitPartPath(u"/a.b/c", 3), u"/a.b/c3");
    EXPECT_EQ(splitPartPath(u"C:\\d\\t.part.txt", 0), u"C:\\d\\t.part0.txt");

    // A part whose name is taken by a folder fails; the others are written.
    std::filesystem::create_directory(dir.path("p1.txt"));
    const SplitResult result = splitTable(m, dir.file("p.txt"), true, true, 1);
    EXPECT_EQ(result.failed, (std::vector<std::u16string>{dir.file("p1.txt")}));
    EXPECT_EQ(splitFailureMessage(dir.file("p.txt"), result), u"保存文件失败：" + dir.file("p1.txt") + u";");
    EXPECT_EQ(TempDir::read(dir.file("p0.txt")), "h\n1\n");
}

}  // namespace
