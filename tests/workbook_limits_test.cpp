// What the table side of a workbook must fit: the table a sparse used range needs on opening, and
// the sheet and cell limits of each kind on saving (refused with the reason, never cut).
#include "TestFiles.h"
#include "files/TableFiles.h"
#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookLimits.h"
#include "files/workbook/xls/XlsBiff.h"
#include "model/Table.h"
#include "workbook_test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace workbook;
using testing::StartsWith;

namespace {

constexpr uint64_t kGigabyte = uint64_t(1) << 30;

// ---------------------------------------------------------------- opening

TEST(WorkbookLimits, TheTableMustFitTheIndicesAndTheMemory) {
    struct Case {
        uint64_t rows, cols, memory;
        bool fits;
    };
    const Case cases[] = {
        {200003, 201, kGigabyte, true},                // A1:GR200002: 40 M positions, 385 MB
        {200003, 201, 256u << 20, false},              // … but not in 256 MB
        {1048577, 16385, uint64_t(64) << 30, false},   // A1:XFD1048576: 160 GB
        {1048577, 16385, uint64_t(161) << 30, true},   // a computer with that much memory may
        {uint64_t(1) << 31, 2, uint64_t(1) << 62, false},  // more rows than a signed 32-bit index
        {2, uint64_t(1) << 31, uint64_t(1) << 62, false},
        {1, 1, 18, true},                              // one record and one row pointer
        {1, 1, 17, false},
    };
    for (const Case& c : cases) {
        FileFailure reason;
        EXPECT_EQ(tableFits(c.rows, c.cols, c.memory, "A1:B2", &reason), c.fits) << c.rows << " x " << c.cols;
        EXPECT_EQ(reason.known(), !c.fits);
        EXPECT_EQ(reason.chinese.empty(), c.fits);
    }
    EXPECT_EQ(tableBytes(200003, 201), 200003u * (201 * 10 + 8));
    EXPECT_EQ(tableBytes(uint64_t(1) << 40, uint64_t(1) << 40), std::numeric_limits<uint64_t>::max());

    FileFailure reason;
    EXPECT_FALSE(tableFits(200003, 201, 256u << 20, "A1:GR200002", &reason));
    EXPECT_EQ(reason.english, "the used range A1:GR200002 needs a table of 40,200,603 cells (385 MB), more than "
                              "this computer's 256 MB of memory");
    EXPECT_EQ(reason.chinese, u"已用区域 A1:GR200002 需要 40,200,603 个单元格的表格（385 MB），超过了本机的 256 MB 内存");
    EXPECT_FALSE(tableFits(uint64_t(1) << 31, 2, kGigabyte, "A1:B2147483648", &reason));
    EXPECT_EQ(reason.english, "the used range A1:B2147483648 needs a table of 2,147,483,648 rows and 2 columns, "
                              "more than the 2,147,483,647 rows or columns a table can have");
}

TEST(WorkbookLimits, ASparseUsedRangeOpensWhenItsTableFits) {
    // Two cells, A1 and GR2002: every position of the range becomes a table cell.
    TempDir dir;
    wbtest::XlsxParts parts;
    parts.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                      "<row r=\"2002\"><c r=\"GR2002\"><v>2</v></c></row>";
    const auto path = dir.write("sparse.xlsx", parts.build());
    Table model;
    FileFailure reason;
    ASSERT_TRUE(openTableFile(model, path, &reason));
    EXPECT_FALSE(reason.known());
    EXPECT_EQ(model.rowCount(), 2003);  // the system row and column counted
    EXPECT_EQ(model.colCount(), 201);
    EXPECT_EQ(model.getNumber(1, 1), 1);
    EXPECT_EQ(model.getNumber(2002, 200), 2);

    // The same range against less memory than its table needs: refused with the range and the size.
    const auto book = wbtest::loaded(BookKind::Xlsx, parts.build());
    ASSERT_TRUE(book);
    EXPECT_TRUE(usedRangeFitsTable(*book->getSheet(0), &reason, 8u << 20));
    EXPECT_FALSE(usedRangeFitsTable(*book->getSheet(0), &reason, 2u << 20));
    EXPECT_EQ(reason.english, "the used range A1:GR2002 needs a table of 402,603 cells (4 MB), more than this "
                              "computer's 2 MB of memory");
}

// ---------------------------------------------------------------- saving

struct ExportCase {
    const char* name;
    BookKind kind;
    int32_t rows, cols;      // data rows and columns of the table
    int32_t dataRow, dataCol;  // the one cell that holds something
    size_t textUnits;        // 0: the cell holds a number; otherwise a text of this many code units
    const char* refusal;     // null when the table fits
};

void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

const ExportCase kExportCases[] = {
    {"xls last row", BookKind::Xls, 65536, 2, 65536, 2, 0, nullptr},
    {"xls row past the last", BookKind::Xls, 65537, 2, 65537, 1, 0,
     "an .xls sheet holds at most 65,536 rows, and the table has data in row 65,537: save it as .xlsx"},
    {"xls empty rows past the last", BookKind::Xls, 70000, 2, 1, 1, 0, nullptr},
    {"xls last column", BookKind::Xls, 2, 256, 2, 256, 0, nullptr},
    {"xls column past the last", BookKind::Xls, 2, 257, 1, 257, 0,
     "an .xls sheet holds at most 256 columns, and the table has data in column 257 (IW): save it as .xlsx"},
    {"xls empty columns past the last", BookKind::Xls, 2, 300, 2, 2, 0, nullptr},
    {"xls longest text", BookKind::Xls, 2, 2, 2, 2, 32767, nullptr},
    {"xls text one too long", BookKind::Xls, 2, 2, 2, 2, 32768,
     "an .xls cell holds at most 32,767 characters, and the text in B2 has 32,768: save it as .xlsx"},
    {"xlsx last row", BookKind::Xlsx, 1048576, 1, 1048576, 1, 0, nullptr},
    {"xlsx row past the last", BookKind::Xlsx, 1048577, 1, 1048577, 1, 0,
     "an .xlsx sheet holds at most 1,048,576 rows, and the table has data in row 1,048,577: save it as .csv or .tvd"},
    {"xlsx column past the last", BookKind::Xlsx, 1, 16385, 1, 16385, 4,
     "an .xlsx sheet holds at most 16,384 columns, and the table has data in column 16,385 (XFE): save it as .csv "
     "or .tvd"},
    {"xlsx text longer than an xls cell", BookKind::Xlsx, 2, 2, 2, 2, 40000, nullptr},
};

class WorkbookExportLimits : public testing::TestWithParam<ExportCase> {};

TEST_P(WorkbookExportLimits, DataBeyondTheKindIsRefusedAndNothingIsWritten) {
    const ExportCase& c = GetParam();
    TempDir dir;
    const std::string name = c.kind == BookKind::Xls ? "out.xls" : "out.xlsx";
    const auto file = dir.write(name, "the previous file");
    Table model;
    model.resize(c.rows + 1, c.cols + 1);
    // Sizes of rows and columns past the limits are no data.
    model.setNumber(c.rows, 0, 30);
    model.setNumber(0, c.cols, 80);
    std::u16string text(c.textUnits, u'x');
    if (c.textUnits >= 2) text.replace(text.size() - 2, 2, u"\U0001F600");  // ends in a surrogate pair
    if (text.empty()) model.setInteger(c.dataRow, c.dataCol, 7);
    else model.setText(c.dataRow, c.dataCol, text);

    FileFailure reason;
    const bool saved = saveTableFile(model, file, &reason);
    if (c.refusal) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(reason.english, c.refusal);
        EXPECT_FALSE(reason.chinese.empty());
        EXPECT_EQ(TempDir::read(file), "the previous file");
        return;
    }
    ASSERT_TRUE(saved) << reason.english;
    Book back(c.kind);
    ASSERT_TRUE(back.load(file));
    const Sheet& sheet = *back.getSheet(0);
    if (text.empty()) EXPECT_EQ(sheet.readNum(c.dataRow - 1, c.dataCol - 1), 7);
    else EXPECT_EQ(sheet.readStr(c.dataRow - 1, c.dataCol - 1), std::u16string_view(text));
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookExportLimits, testing::ValuesIn(kExportCases),
                         [](const testing::TestParamInfo<ExportCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(WorkbookLimits, RefusalsReadTheSameInChinese) {
    Table model;
    model.resize(65538, 2);
    model.setText(65537, 1, u"past the last row");
    FileFailure reason;
    EXPECT_FALSE(tableDataFitsSheet(model, BookKind::Xls, &reason));
    EXPECT_EQ(reason.chinese, u".xls 工作表最多 65,536 行，而表格的第 65,537 行有数据：请保存为 .xlsx");
    EXPECT_FALSE(textFitsCell(BookKind::Xls, std::u16string(32768, u'a'), 3, 28, &reason));
    EXPECT_EQ(reason.chinese, u".xls 单元格最多 32,767 个字符，而 AB3 中的文本有 32,768 个字符：请保存为 .xlsx");
}

TEST(WorkbookLimits, ACutNeverEndsInHalfACharacter) {
    const std::u16string face = u"\U0001F600";  // two code units
    struct Case {
        std::u16string text;
        size_t most;
        std::u16string kept;
    };
    const Case cases[] = {
        {u"ab" + face, 3, u"ab"},          // the cut would fall inside the pair
        {u"ab" + face, 4, u"ab" + face},   // the whole text
        {u"a" + face + u"b", 3, u"a" + face},
        {face, 1, u""},
        {u"abc", 2, u"ab"},
        {u"abc", 0, u""},
    };
    for (const Case& c : cases) EXPECT_EQ(leadingUnits(c.text, c.most), c.kept) << c.most;

    // A book given to the .xls writer directly, with a text of 32,768 units whose last two are a
    // pair, keeps what a cell holds without the half pair; a sheet name is cut the same way.
    Book book(BookKind::Xls);
    const std::u16string tooLong = std::u16string(kXlsMaxCellText - 1, u'a') + face;
    const std::u16string longest = std::u16string(kXlsMaxCellText - 2, u'b') + face;
    Sheet& sheet = *book.addSheet(std::u16string(30, u's') + face);
    sheet.writeStr(0, 0, tooLong);
    sheet.writeStr(1, 0, longest);
    const auto back = wbtest::roundTrip(book);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getSheet(0)->readStr(0, 0), std::u16string_view(tooLong).substr(0, kXlsMaxCellText - 1));
    EXPECT_EQ(back->getSheet(0)->readStr(1, 0), std::u16string_view(longest));
    EXPECT_EQ(back->getSheet(0)->name(), std::u16string(30, u's'));
}

}  // namespace
