// Workbooks and the table: import, export, the text of a sheet cell, the Workbook record source and
// the file commands' choice of reader and writer.
#include "ModelSnapshot.h"
#include "TestFiles.h"
#include "files/TableFiles.h"
#include "files/delimited/RecordSource.h"
#include "files/SafeFile.h"
#include "files/workbook/WorkbookAccess.h"
#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookCellText.h"
#include "files/workbook/WorkbookRowSource.h"
#include "model/Table.h"
#include "workbook_test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>

using namespace workbook;

namespace {

// Both file kinds, used to instantiate the fixture's tests and by the failing-writer test, which
// loops over them itself.
const BookKind kKinds[] = {BookKind::Xls, BookKind::Xlsx};

// Gives the suffix of each test's name. GoogleTest requires these to be unique and made of
// letters, digits or underscores, so no dot may be added.
std::string kindName(const testing::TestParamInfo<BookKind>& info) {
    return info.param == BookKind::Xls ? "xls" : "xlsx";
}

// Fixture that runs every TEST_P once for .xls and once for .xlsx. Tests build a Book in memory or
// fill a Table, pass it through a real file in `dir`, and look at what arrives on the other side.
// GoogleTest makes a new fixture for each test, so files do not carry over.
class WorkbookImport : public testing::TestWithParam<BookKind> {
protected:
    std::u16string path(const std::string& stem) const {
        return dir.file(stem + (GetParam() == BookKind::Xls ? ".xls" : ".xlsx"));
    }
    // Saves the book to a file of its kind and imports it into `model`.
    bool import(const Book& book, Table& model, const std::string& stem = "in") {
        const auto file = path(stem);
        // The name must be built just as path() builds it, or the access below would look for a
        // different file. The last argument of WorkbookAccess is true for import and false for
        // export.
        dir.write(stem + (GetParam() == BookKind::Xls ? ".xls" : ".xlsx"), wbtest::saved(book));
        WorkbookAccess access(model, file, true);
        return importWorkbook(access);
    }
    // Exports `model` to a file of this kind and loads the book back; null when either fails.
    std::unique_ptr<Book> exportAndLoad(Table& model, const std::string& stem) {
        {
            // The inner block ends the access before the file is loaded again, so the check reads
            // a file that the exporter has finished with.
            WorkbookAccess access(model, path(stem), false);
            if (!exportWorkbook(access)) return nullptr;
        }
        auto book = std::make_unique<Book>(GetParam());
        if (!book->load(path(stem))) return nullptr;
        return book;
    }
    TempDir dir;
};

// ---------------------------------------------------------------- import

TEST_P(WorkbookImport, SheetPositionsAreKeptAndSizesConverted) {
    // A used range starting at B3: rows 1–2 and column 1 of the table stay empty.
    Book book(GetParam());
    Sheet& sheet = *book.addSheet(u"s");
    // Sheet indexes start at 0. Table cells start at 1, because row 0 and column 0 of the table
    // hold the sizes, so (2, 1) here is (3, 2) in the model.
    sheet.writeStr(2, 1, u"first");
    sheet.writeNum(4, 3, 2.5);
    sheet.setRow(2, 20);
    sheet.setCol(3, 3, 12);
    Table model;
    ASSERT_TRUE(import(book, model));
    EXPECT_EQ(model.rowCount(), 6);  // lastRow (5) + 1
    EXPECT_EQ(model.colCount(), 5);  // lastCol (4) + 1
    EXPECT_EQ(model.getText(3, 2), u"first");
    // Kind is checked apart from the value, because a number from a sheet has to arrive as Real.
    EXPECT_EQ(model.cellAt(5, 4).kind(), CellKind::Real);
    EXPECT_EQ(model.getNumber(5, 4), 2.5);
    for (int32_t c = 1; c < 5; ++c) {
        EXPECT_TRUE(model.cellAt(1, c).isAllZero());
        EXPECT_TRUE(model.cellAt(2, c).isAllZero());
    }
    for (int32_t r = 1; r < 6; ++r) EXPECT_TRUE(model.cellAt(r, 1).isAllZero()) << r;
    // Heights of the used rows and widths of the used columns, × 1.5 and × 8, as Real records.
    const double defaultHeight = GetParam() == BookKind::Xls ? 12.75 : 15;
    EXPECT_EQ(model.cellAt(3, 0).kind(), CellKind::Real);
    EXPECT_EQ(model.getDouble(3, 0), 30);
    // Rows 4 and 5 have no height of their own but lie in the used range, so they get the default:
    // 12.75 × 1.5 = 19.125 for .xls, 15 × 1.5 = 22.5 for .xlsx.
    EXPECT_EQ(model.getDouble(4, 0), defaultHeight * 1.5);
    EXPECT_EQ(model.getDouble(5, 0), defaultHeight * 1.5);
    EXPECT_TRUE(model.cellAt(1, 0).isAllZero());  // above the used range
    // Column index 3 was set to 12 characters, and 12 × 8 = 96. Table column 2 was not set and
    // takes the default of 8 characters, 64 pixels.
    EXPECT_EQ(model.getDouble(0, 4), 96);
    EXPECT_EQ(model.getDouble(0, 2), 64);
    EXPECT_TRUE(model.cellAt(0, 1).isAllZero());
}

TEST_P(WorkbookImport, CellsMapByTypeAndNumberFormat) {
    Book book(GetParam());
    Sheet& sheet = *book.addSheet(u"s");
    // One row of the mapping table: how to write the sheet cell, and the kind and text the table
    // cell must have afterwards. `what` only names the case in a failure message.
    struct Case {
        const char* what;
        std::function<void(Sheet&, int32_t)> write;
        CellKind kind;
        std::u16string text;
    };
    const Format* percent = book.addFormat(9);
    const Format* percent2 = book.addFormat(10);
    const Format* date = book.addFormat(14);
    const Format* time = book.addFormat(21);
    const Format* dateTime = book.addFormat(22);
    const Format* mmss = book.addFormat(45);
    const Format* customDate = book.addCustomFormat(u"yyyy/mm/dd");
    const Format* customTime = book.addCustomFormat(u"hh\"h\"mm");
    const Format* customBoth = book.addCustomFormat(u"dd.mm.yyyy hh:mm");
    const Format* twoPlaces = book.addFormat(2);
    const Format* custom = book.addCustomFormat(u"0.000");
    // Day 45352 is 2024-03-01, and the fraction is 09:05:07, that is 32707 / 86400 of a day. Their
    // sum serves the cases with date and time.
    const double march1 = 45352, nine057 = 0.378553240740741;
    // Percent, date and time formats turn a number into Text, as does a boolean or an error, while
    // other formats leave it Real. Format 9 cuts off decimals and does not round: 0.129 is 12.9
    // and gives 12%. Strings go through number detection, so "123" becomes Integer, but "007"
    // stays Text because its zeros would be lost. The lambdas capture the formats by reference and
    // must run within this test.
    const Case cases[] = {
        {"whole percent", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, 0.125, percent); }, CellKind::Text, u"12%"},
        {"whole percent truncates", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, 0.129, percent); }, CellKind::Text, u"12%"},
        {"negative percent", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, -0.5, percent); }, CellKind::Text, u"-50%"},
        {"two-decimal percent", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, 0.125, percent2); }, CellKind::Text, u"12.50%"},
        {"date", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, march1, date); }, CellKind::Text, u"2024-3-1"},
        {"time", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, nine057, time); }, CellKind::Text, u"9:5:7"},
        {"minutes and seconds", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, nine057, mmss); }, CellKind::Text, u"9:5:7"},
        {"date and time", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, march1 + nine057, dateTime); }, CellKind::Text, u"2024-3-1 9:5:7"},
        {"custom date", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, march1, customDate); }, CellKind::Text, u"2024-3-1"},
        {"custom time", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, nine057, customTime); }, CellKind::Text, u"9:5:7"},
        {"custom date and time", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, march1 + nine057, customBoth); }, CellKind::Text, u"2024-3-1 9:5:7"},
        {"negative date is a number", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, -3, date); }, CellKind::Real, u"-3"},
        {"other built-in format", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, 1.5, twoPlaces); }, CellKind::Real, u"1.5"},
        {"other custom format", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, 2.25, custom); }, CellKind::Real, u"2.25"},
        {"plain whole number", [&](Sheet& s, int32_t r) { s.writeNum(r, 0, 42); }, CellKind::Real, u"42"},
        {"numeric string", [&](Sheet& s, int32_t r) { s.writeStr(r, 0, u"123"); }, CellKind::Integer, u"123"},
        {"decimal string", [&](Sheet& s, int32_t r) { s.writeStr(r, 0, u"0.50"); }, CellKind::Real, u"0.5"},
        {"text string", [&](Sheet& s, int32_t r) { s.writeStr(r, 0, u"007"); }, CellKind::Text, u"007"},
        {"formatted string", [&](Sheet& s, int32_t r) { s.writeStr(r, 0, u"5", date); }, CellKind::Integer, u"5"},
        {"true", [&](Sheet& s, int32_t r) { s.writeBool(r, 0, true); }, CellKind::Text, u"true"},
        {"false", [&](Sheet& s, int32_t r) { s.writeBool(r, 0, false); }, CellKind::Text, u"false"},
        {"#NULL!", [&](Sheet& s, int32_t r) { s.writeError(r, 0, ErrorNull); }, CellKind::Text, u"#NULL!"},
        {"#DIV/0!", [&](Sheet& s, int32_t r) { s.writeError(r, 0, ErrorDiv0); }, CellKind::Text, u"#DIV/0!"},
        {"#VALUE!", [&](Sheet& s, int32_t r) { s.writeError(r, 0, ErrorValue); }, CellKind::Text, u"#VALUE!"},
        {"#REF!", [&](Sheet& s, int32_t r) { s.writeError(r, 0, ErrorRef); }, CellKind::Text, u"#REF!"},
        {"#NAME?", [&](Sheet& s, int32_t r) { s.writeError(r, 0, ErrorName); }, CellKind::Text, u"#NAME?"},
        {"#NUM!", [&](Sheet& s, int32_t r) { s.writeError(r, 0, ErrorNum); }, CellKind::Text, u"#NUM!"},
        {"#N/A", [&](Sheet& s, int32_t r) { s.writeError(r, 0, ErrorNA); }, CellKind::Text, u"#N/A"},
        {"blank", [&](Sheet& s, int32_t r) { s.writeBlank(r, 0, date); }, CellKind::Text, u""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].write(sheet, static_cast<int32_t>(i));
        sheet.writeStr(static_cast<int32_t>(i), 1, u"x");  // keeps every row in the used range
    }
    Table model;
    ASSERT_TRUE(import(book, model));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Case i was written to sheet row i, which is table row i + 1.
        const int32_t row = static_cast<int32_t>(i + 1);
        EXPECT_EQ(model.cellAt(row, 1).kind(), cases[i].kind) << cases[i].what;
        EXPECT_EQ(model.getText(row, 1), cases[i].text) << cases[i].what;
    }
    // The blank case has to stay last, since its table row is taken from the number of cases. An
    // empty getText would not tell an empty text from an untouched cell, hence the look at the raw
    // record.
    EXPECT_TRUE(model.cellAt(static_cast<int32_t>(std::size(cases)), 1).isAllZero());  // blank: nothing at all
}

TEST_P(WorkbookImport, DatesFollowTheBooksDateSystem) {
    Book book(GetParam());
    book.setDate1904(true);
    const Format* date = book.addFormat(14);
    // Day 43890 is counted from 1904 and equals 45352 in the usual system. Read without the book's
    // flag, it would come out about four years too early.
    book.addSheet(u"s")->writeNum(0, 0, 43890, date);
    Table model;
    ASSERT_TRUE(import(book, model));
    EXPECT_EQ(model.getText(1, 1), u"2024-3-1");
}

TEST_P(WorkbookImport, AnEmptySheetGivesAOneByOneTable) {
    Book book(GetParam());
    book.addSheet(u"s");
    Table model;
    // The table starts larger than the result, so the test also shows that an import shrinks it.
    model.resize(5, 5);
    ASSERT_TRUE(import(book, model));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.colCount(), 1);
}

TEST_P(WorkbookImport, AFileThatDoesNotLoadLeavesTheTableAlone) {
    Table model;
    model.resize(3, 3);
    model.setText(1, 1, u"kept");
    // The snapshot is taken once the table is filled, and compared after all four failed imports,
    // so a change made by any one of them is noticed.
    const ModelSnapshot before(model);
    std::vector<int64_t> progress;
    model.setProgressCallback([&](Table&, int64_t p) { progress.push_back(p); });
    // Three ways to be no workbook: nothing at all, a few bytes of text, and 600 zero bytes, which
    // is longer than the 512-byte header of a compound file and so gets past a mere length check.
    for (const std::string& content : {std::string(), std::string("not a workbook"), std::string(600, '\0')}) {
        dir.write("bad" + std::string(GetParam() == BookKind::Xls ? ".xls" : ".xlsx"), content);
        WorkbookAccess access(model, path("bad"), true);
        // A failed load shows as a null book as soon as the access is made. importWorkbook must
        // accept such an access and return false.
        EXPECT_EQ(access.book(), nullptr);
        EXPECT_FALSE(importWorkbook(access));
    }
    WorkbookAccess missing(model, path("missing"), true);
    EXPECT_FALSE(importWorkbook(missing));
    EXPECT_EQ(ModelSnapshot(model), before);
    EXPECT_EQ(progress.back(), 100);  // the progress display always ends
}

TEST_P(WorkbookImport, ProgressRunsFromZeroToOneHundred) {
    Book book(GetParam());
    Sheet& sheet = *book.addSheet(u"s");
    for (int32_t r = 0; r < 700; ++r) sheet.writeNum(r, 0, r);
    Table model;
    std::vector<int64_t> progress;
    model.setProgressCallback([&](Table&, int64_t p) { progress.push_back(p); });
    ASSERT_TRUE(import(book, model));
    // Needed before the next check, which takes the first four reports and would run past the end
    // of a shorter list.
    ASSERT_GE(progress.size(), 5u);
    // The first four reports are fixed steps, independent of the number of rows. What the rows add
    // comes after 20.
    EXPECT_EQ(std::vector<int64_t>(progress.begin(), progress.begin() + 4), (std::vector<int64_t>{0, 10, 15, 20}));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // 100 means finished, so it may be reported once only, even though the values may otherwise
    // repeat.
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 100), 1);
    EXPECT_GT(progress.size(), 60u);  // about one report per seventieth of the rows
}

// ---------------------------------------------------------------- export

TEST_P(WorkbookImport, ExportWritesNumbersTextsAndSizes) {
    Table model;
    model.resize(4, 5);
    model.setInteger(1, 1, 12);
    model.setNumber(1, 2, 2.5);
    model.setText(1, 3, u"12");  // a text stays a string
    model.setText(2, 1, u"汉字");
    model.setInteger(0, 2, 100);     // width 100 → 12.5 characters
    model.setNumber(2, 0, 31.5);     // height 31.5 → 21 points
    model.setFlag(3, 0, 1);          // hidden rows are not kept
    SavedTexts saved;
    const std::u16string source = u"1+1";
    // A saved text is the raw bytes of its UTF-16 characters plus a two-byte zero at the end:
    // "1+1" is 3 × 2 = 6 bytes, 8 in all.
    saved[firstKeyOf(source)] = std::string(reinterpret_cast<const char*>(source.data()), 6) + std::string(2, '\0');
    CellRecord script;
    script.setKind(CellKind::ExprtkScript);
    // The script cell holds only the key, and the source is found in `saved` under it. The key
    // must come from the same text as the entry above.
    script.setBits(firstKeyOf(source));
    model.setCellRecord(2, 2, script, saved);
    // This cell has no key and no saved text, so its text is empty and the export must skip it.
    CellRecord external;
    external.setKind(CellKind::External);
    model.setCellRecord(2, 3, external, saved);
    CellRecord odd;
    odd.setKind(CellKind{9});
    model.setCellRecord(2, 4, odd, saved);

    // The stem must match the one passed to exportAndLoad, because the second half of the test
    // imports that same file again.
    const auto file = path("out");
    const std::unique_ptr<Book> back = exportAndLoad(model, "out");
    ASSERT_TRUE(back);
    const Sheet& s = *back->getSheet(0);
    EXPECT_EQ(s.name(), u"sheet1");
    EXPECT_EQ(s.readNum(0, 0), 12);
    EXPECT_EQ(s.readNum(0, 1), 2.5);
    EXPECT_EQ(s.readStr(0, 2), std::u16string_view(u"12"));
    EXPECT_EQ(s.readStr(1, 0), std::u16string_view(u"汉字"));
    EXPECT_EQ(s.readStr(1, 1), std::u16string_view(u"1+1"));  // a script cell gives its source
    EXPECT_EQ(s.cellType(1, 2), CellType::Empty);              // nothing for an empty text
    EXPECT_EQ(s.cellType(1, 3), CellType::Empty);              // nor for an unknown kind
    // Export divides by the factors import multiplies with: 100 / 8 = 12.5 characters, and 31.5 /
    // 1.5 = 21 points. Both survive the round trip exactly.
    EXPECT_EQ(s.colWidth(1), 12.5);
    EXPECT_EQ(s.rowHeight(1), 21);
    EXPECT_EQ(s.rowHeight(0), s.defaultRowHeight());  // sizes of 0 are not written
    EXPECT_EQ(s.colWidth(0), s.defaultColWidth());

    // Import again: the same cells, integers now Real, sizes back in pixels.
    Table again;
    WorkbookAccess access(again, file, true);
    ASSERT_TRUE(importWorkbook(access));
    EXPECT_EQ(again.getText(1, 1), u"12");
    // A sheet has a single number type, so the Integer written at (1, 1) cannot be told from a
    // Real afterwards. Its text "12" is unchanged.
    EXPECT_EQ(again.cellAt(1, 1).kind(), CellKind::Real);
    EXPECT_EQ(again.cellAt(1, 3).kind(), CellKind::Integer);  // the string "12" is number-detected
    EXPECT_EQ(again.getDouble(0, 2), 100);
    EXPECT_EQ(again.getDouble(2, 0), 31.5);
}

TEST_P(WorkbookImport, IntegersADoubleWouldRoundAreWrittenAsTheirDigits) {
    // One integer, its exact decimal digits, and whether it must be stored as a string. The cases
    // sit on both sides of ±2^53, up to which a double holds every whole number: 2^53 + 1 would
    // round back to 2^53.
    struct IntegerCase {
        int64_t value;
        const char16_t* digits;
        bool asText;  // beyond ±2^53: a cell's double would lose digits
    };
    const IntegerCase cases[] = {
        {0, u"0", false},
        {-42, u"-42", false},
        {9007199254740992, u"9007199254740992", false},     // 2^53
        {-9007199254740992, u"-9007199254740992", false},   // -2^53
        {9007199254740993, u"9007199254740993", true},      // 2^53 + 1
        {-9007199254740993, u"-9007199254740993", true},    // -2^53 - 1
        {INT64_MAX, u"9223372036854775807", true},
        {INT64_MIN, u"-9223372036854775808", true},
    };
    Table model;
    // One row more than there are cases, because row 0 holds sizes; case i goes to row i + 1.
    model.resize(int32_t(std::size(cases)) + 1, 2);
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) model.setInteger(i + 1, 1, cases[i].value);
    const std::unique_ptr<Book> back = exportAndLoad(model, "integers");
    ASSERT_TRUE(back);
    const Sheet& s = *back->getSheet(0);
    Table again;
    WorkbookAccess access(again, path("integers"), true);
    ASSERT_TRUE(importWorkbook(access));
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) {
        const IntegerCase& c = cases[i];
        SCOPED_TRACE(u8(c.digits));
        if (c.asText) {
            EXPECT_EQ(s.readStr(i, 0), std::u16string_view(c.digits));
        } else {
            // The type is checked as well as the value, so that small integers stay numbers that a
            // spreadsheet can calculate with.
            EXPECT_EQ(s.cellType(i, 0), CellType::Number);
            EXPECT_EQ(s.readNum(i, 0), static_cast<double>(c.value));
        }
        // Read back, every digit is there.
        EXPECT_EQ(again.getText(i + 1, 1), c.digits);
    }
}

TEST_P(WorkbookImport, ExportReplacesAnExistingBookWhole) {
    // The old file has two sheets; the export writes a fresh book with the table only.
    Book old(GetParam());
    old.addSheet(u"old one")->writeStr(5, 5, u"old");
    old.addSheet(u"old two")->writeStr(0, 0, u"older");
    const auto file = path("existing");
    ASSERT_TRUE(old.save(file));
    Table model;
    model.resize(2, 2);
    model.setText(1, 1, u"new");
    WorkbookAccess access(model, file, false);
    ASSERT_TRUE(exportWorkbook(access));
    Book back(GetParam());
    ASSERT_TRUE(back.load(file));
    EXPECT_EQ(back.getSheet(0)->name(), u"sheet1");
    // The first old sheet reached row index 5, so its lastRow was 6. A value of 1 shows that no
    // old cell was merged into the new sheet.
    EXPECT_EQ(back.getSheet(0)->lastRow(), 1);
    EXPECT_EQ(back.getSheet(0)->readStr(0, 0), std::u16string_view(u"new"));
    EXPECT_EQ(dir.names().size(), 1u);  // the book alone: no temporary file left
}

TEST_P(WorkbookImport, AFailedExportLeavesTheOldFile) {
    const auto file = path("keep");
    const std::string stem = "keep" + std::string(GetParam() == BookKind::Xls ? ".xls" : ".xlsx");
    dir.write(stem, "the previous file");
    // The temporary file cannot be made: a folder stands at every name the save draws.
    setTemporaryNameSource([] { return uint64_t{7}; });
    // With the name source fixed at 7, every attempt draws this same path. A folder already stands
    // there, so no retry can help and the save has to give up.
    std::filesystem::create_directory(std::filesystem::path(temporaryPathFor(file, 7)));
    Table model;
    model.resize(2, 2);
    model.setText(1, 1, u"new");
    std::vector<int64_t> progress;
    model.setProgressCallback([&](Table&, int64_t p) { progress.push_back(p); });
    WorkbookAccess access(model, file, false);
    EXPECT_FALSE(exportWorkbook(access));
    // The name source is shared beyond this test, so it is put back at once, before the checks.
    // Left in place, later saves would all draw the same name.
    setTemporaryNameSource(nullptr);
    // The old content must be there byte for byte, which shows that the target is not touched
    // before the new file is complete.
    EXPECT_EQ(TempDir::read(file), "the previous file");
    EXPECT_EQ(progress.back(), 100);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorkbookImport, testing::ValuesIn(kKinds), kindName);

TEST(WorkbookExport, AFailingWriterReportsFailure) {
    // Every point at which the output can fail makes the save fail.
    class FailingSink : public ByteSink {
    public:
        using ByteSink::write;
        explicit FailingSink(size_t budget) : mBudget(budget) {}
        // Takes a piece whole or refuses it whole. The length is compared before it is subtracted,
        // so the unsigned budget cannot wrap round to a huge value.
        bool write(const char*, size_t length) override {
            if (length > mBudget) return false;
            mBudget -= length;
            return true;
        }

    private:
        size_t mBudget;
    };
    for (BookKind kind : kKinds) {
        Book book(kind);
        Sheet& sheet = *book.addSheet(u"s");
        // 2000 rows with 50 different texts, to make the output large enough for the failures to
        // fall at different stages of writing.
        for (int32_t r = 0; r < 2000; ++r) sheet.writeStr(r, 0, u"row " + std::u16string(r % 50, u'x'));
        const size_t size = wbtest::saved(book).size();
        // The budgets come from the measured size of a successful save: nothing fits, the start
        // fits, half fits, and all but the last byte fits. The last one catches a save that
        // ignores the result of its final write.
        for (size_t budget : {size_t(0), size_t(100), size / 2, size - 1}) {
            FailingSink sink(budget);
            EXPECT_FALSE(book.saveTo(sink)) << budget;
        }
    }
}

// ---------------------------------------------------------------- the workbook row source

TEST_P(WorkbookImport, RowSourceReadsSheetRows) {
    // The used range starts at column C and row 2; rows start at 0 all the same.
    Book book(GetParam());
    Sheet& sheet = *book.addSheet(u"s");
    sheet.writeStr(1, 2, u"name");
    sheet.writeStr(1, 3, u"qty");
    sheet.writeStr(2, 2, u"widget");
    sheet.writeNum(2, 3, 3);
    sheet.writeNum(3, 4, -1.5);
    dir.write(GetParam() == BookKind::Xls ? "src.xls" : "src.xlsx", wbtest::saved(book));

    WorkbookRowSource source;
    ASSERT_TRUE(source.open(path("src")));
    // All rows from the top of the sheet are counted, including the empty row 0 before the used
    // range: indexes 0 to 3 make 4.
    EXPECT_EQ(source.countRows(), 4);
    std::vector<std::vector<std::u16string>> rows;
    std::vector<std::u16string> fields;
    while (source.hasMoreRows()) {
        // nextRow moves to the next row and returns its number of fields, so it must come before
        // the fieldText calls for that row.
        fields.resize(source.nextRow());
        for (size_t i = 0; i < fields.size(); ++i) source.fieldText(i, fields[i]);
        rows.push_back(fields);
        // Stops the test if hasMoreRows does not turn false, which would otherwise loop without
        // end.
        ASSERT_LE(rows.size(), 4u);
    }
    // Rows begin at the top of the sheet but fields begin at the first used column, C, so every
    // row has three fields, C to E. Plain numbers are written with six decimals, so 3 becomes
    // 3.000000, unlike in an import.
    const std::vector<std::vector<std::u16string>> expected = {
        {u"", u"", u""},
        {u"name", u"qty", u""},
        {u"widget", u"3.000000", u""},
        {u"", u"", u"-1.500000"},
    };
    EXPECT_EQ(rows, expected);
    // Going past the end is allowed: it gives 0 fields and leaves the source with an empty current
    // row.
    EXPECT_EQ(source.nextRow(), 0u);
    EXPECT_EQ(source.fieldCount(), 0u);

    WorkbookRowSource again;
    ASSERT_TRUE(again.open(path("src")));
    EXPECT_TRUE(again.hasMoreRows());
    // Reading the first row uses it up, so the nextRow below lands on row index 1, the one with
    // the names.
    again.readFirstRow(fields);
    EXPECT_EQ(fields, expected[0]);
    ASSERT_EQ(again.nextRow(), 3u);
    std::u16string text;
    again.fieldText(0, text);
    EXPECT_EQ(text, u"name");
    Table model;
    model.resize(2, 4);
    // Stores the current row into table row 1. Its three fields go to columns 1 to 3, which is why
    // the table is made 4 columns wide.
    again.storeRow(model, 1, text);
    EXPECT_EQ(model.getText(1, 1), u"name");
    EXPECT_EQ(model.getText(1, 2), u"qty");
}

TEST_P(WorkbookImport, RowSourceOfAnEmptyOrBadWorkbook) {
    Book book(GetParam());
    book.addSheet(u"s");
    dir.write(GetParam() == BookKind::Xls ? "empty.xls" : "empty.xlsx", wbtest::saved(book));
    WorkbookRowSource source;
    ASSERT_TRUE(source.open(path("empty")));
    // An empty sheet gives no rows here, while importing the same sheet gives a table of one cell.
    EXPECT_EQ(source.countRows(), 0);
    EXPECT_FALSE(source.hasMoreRows());
    dir.write(GetParam() == BookKind::Xls ? "bad.xls" : "bad.xlsx", "a,b\n1,2\n");
    WorkbookRowSource bad;
    EXPECT_FALSE(bad.open(path("bad")));
    RecordSource text;
    // Opening the same file as text shows that it exists and can be read, so the workbook source
    // refused its content and not its path.
    EXPECT_TRUE(text.open(path("bad"), u','));  // the same file as text
    EXPECT_EQ(text.kind(), SourceEncoding::Ansi);
}

// ---------------------------------------------------------------- the file commands' choice

TEST(WorkbookFiles, OpenAndSaveChooseTheWorkbookByExtension) {
    TempDir dir;
    Table model;
    model.resize(3, 3);
    model.setText(1, 1, u"a");
    model.setInteger(2, 2, 5);
    // Mixed case in the extension checks that the choice of format ignores case, both when saving
    // and when opening.
    for (const char* name : {"t.xls", "t.XLSX", "t.Xls"}) {
        const auto file = dir.file(name);
        ASSERT_TRUE(saveTableFile(model, file)) << name;
        Table back;
        ASSERT_TRUE(openTableFile(back, file)) << name;
        EXPECT_EQ(back.getText(1, 1), u"a");
        EXPECT_EQ(back.getNumber(2, 2), 5);
    }
    // The content decides nothing: an .xlsx written as .xls does not open.
    std::filesystem::copy_file(dir.path("t.XLSX"), dir.path("x.xls"));
    Table other;
    // The extension picks the .xls reader, which finds a zip package and fails. No other reader is
    // tried after that.
    EXPECT_FALSE(openTableFile(other, dir.file("x.xls")));
}

// ---------------------------------------------------------------- cellText directly

TEST(WorkbookCellText, TextsAndTheirSetters) {
    Book book(BookKind::Xlsx);
    Sheet& sheet = *book.addSheet(u"s");
    sheet.writeNum(0, 0, 0.125, book.addFormat(10));
    sheet.writeNum(0, 1, 3);
    sheet.writeError(0, 2, 0x33);  // a code without a name
    // One buffer serves all the calls. A text may point into it, so each result is checked before
    // the next call to cellText.
    std::u16string buffer;
    SheetCellText t = cellText(sheet, 0, 0, buffer);
    EXPECT_EQ(t.store, CellStore::ValueText);
    EXPECT_EQ(t.text, u"12.50%");
    t = cellText(sheet, 0, 1, buffer);
    // A number without a special format comes back as a value in `number`, and the caller decides
    // how to write it.
    EXPECT_EQ(t.store, CellStore::Number);
    EXPECT_EQ(t.number, 3);
    t = cellText(sheet, 0, 2, buffer);
    // An error code without a name still counts as a text, though an empty one. The last check
    // shows the difference from a cell that does not exist, which gives Nothing.
    EXPECT_EQ(t.store, CellStore::Text);
    EXPECT_EQ(t.text, u"");
    EXPECT_EQ(cellText(sheet, 5, 5, buffer).store, CellStore::Nothing);
}

}  // namespace
