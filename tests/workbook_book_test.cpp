// The workbook component: books, sheets, formats and dates, and books written by our .xls and .xlsx
// writers read back by our readers.
#include "TestFiles.h"
#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookNumberFormats.h"
#include "workbook_test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace workbook;
using wbtest::roundTrip;

namespace {

// Drives every TEST_P below through INSTANTIATE_TEST_SUITE_P, so each round trip runs once per
// kind.
const BookKind kKinds[] = {BookKind::Xls, BookKind::Xlsx};

// Test names within a parameterised suite must be unique. Any kind other than Xls is named "xlsx"
// here, so a third kind in kKinds would need its own branch.
std::string kindName(const testing::TestParamInfo<BookKind>& info) {
    return info.param == BookKind::Xls ? "xls" : "xlsx";
}

// ---------------------------------------------------------------- book kind, limits, sheet lookups

TEST(WorkbookBook, KindFollowsTheLastFourCharacters) {
    EXPECT_EQ(bookKindOf(u"a.xlsx"), BookKind::Xlsx);
    EXPECT_EQ(bookKindOf(u"A.XLSX"), BookKind::Xlsx);
    EXPECT_EQ(bookKindOf(u"a.xls"), BookKind::Xls);
    EXPECT_EQ(bookKindOf(u"xlsx"), BookKind::Xlsx);  // four characters are enough
    // The last four characters are ".bak", so the ".xlsx" in the middle does not count. An unknown
    // ending gives Xls, not an error.
    EXPECT_EQ(bookKindOf(u"a.xlsx.bak"), BookKind::Xls);
}

TEST(WorkbookBook, UsedRangeAndLookupsFollowTheStoredCells) {
    Book book(BookKind::Xlsx);
    Sheet& sheet = *book.addSheet(u"s");
    // lastRow() and lastCol() are exclusive ends, one past the last used index, so 0 means that no
    // cell is stored.
    EXPECT_EQ(sheet.lastRow(), 0);
    EXPECT_EQ(sheet.cellType(0, 0), CellType::Empty);
    // Written out of order and over each other: the last write of a place wins.
    EXPECT_TRUE(sheet.writeNum(5, 3, 1.5));
    EXPECT_TRUE(sheet.writeStr(2, 1, u"first"));
    EXPECT_TRUE(sheet.writeStr(2, 1, u"second"));
    EXPECT_TRUE(sheet.writeBool(2, 4, true));
    EXPECT_TRUE(sheet.writeNum(5, 3, 2.5));
    // The stored cells are (5,3), (2,1) and (2,4). The rows used are thus 2 to 5 and the columns 1
    // to 4, which with exclusive ends gives 2, 6, 1 and 5.
    EXPECT_EQ(sheet.firstRow(), 2);
    EXPECT_EQ(sheet.lastRow(), 6);
    EXPECT_EQ(sheet.firstCol(), 1);
    EXPECT_EQ(sheet.lastCol(), 5);
    EXPECT_EQ(sheet.readNum(5, 3), 2.5);
    EXPECT_EQ(sheet.readStr(2, 1), std::u16string_view(u"second"));
    // Reading a number cell as text gives no value; the readers do not convert between types.
    EXPECT_FALSE(sheet.readStr(5, 3));
    EXPECT_TRUE(sheet.readBool(2, 4));
    // (2,2) is a gap between two stored cells of one row, while (3,1) lies in a row without any
    // cells. Both are inside the used range and still Empty.
    EXPECT_EQ(sheet.cellType(2, 2), CellType::Empty);
    EXPECT_EQ(sheet.cellType(3, 1), CellType::Empty);
    // Five writes went to three places, and an overwrite replaces the cell instead of adding one.
    EXPECT_EQ(sheet.cells().size(), 3u);

    // The arguments are first row, last row, first column, last column. This removes both cells of
    // row 2 and leaves (5,3), so the used range has to shrink from its start as well.
    sheet.clear(0, 3, 0, 10);
    EXPECT_EQ(sheet.firstRow(), 5);
    EXPECT_EQ(sheet.firstCol(), 3);
}

TEST(WorkbookBook, WritesOutsideTheKindsLimitsAreRefused) {
    Book xls(BookKind::Xls), xlsx(BookKind::Xlsx);
    Sheet& a = *xls.addSheet(u"a");
    Sheet& b = *xlsx.addSheet(u"b");
    // Indexes count from zero, so the last valid place is one below the limit: 65,536 rows by 256
    // columns for .xls, 1,048,576 by 16,384 for .xlsx.
    EXPECT_TRUE(a.writeNum(65535, 255, 1));
    EXPECT_FALSE(a.writeNum(65536, 0, 1));
    EXPECT_FALSE(a.writeNum(0, 256, 1));
    EXPECT_TRUE(b.writeNum(1048575, 16383, 1));
    EXPECT_FALSE(b.writeNum(1048576, 0, 1));
    EXPECT_FALSE(b.writeStr(0, 16384, u"x"));
    EXPECT_FALSE(b.writeNum(-1, 0, 1));
}

TEST(WorkbookBook, SizesFallBackToTheSheetDefaults) {
    Book book(BookKind::Xls);
    Sheet& sheet = *book.addSheet(u"s");
    EXPECT_EQ(sheet.rowHeight(7), 12.75);
    EXPECT_EQ(sheet.colWidth(3), 8);
    // Rows are set in the order 7, 2, 7, so the lookup must neither rely on ascending calls nor
    // find the older entry for row 7.
    EXPECT_TRUE(sheet.setRow(7, 30));
    EXPECT_TRUE(sheet.setRow(2, 20));
    EXPECT_TRUE(sheet.setRow(7, 31));  // the later height of a row wins
    // Both ends of the column range are included: 1 to 3 get the width, while 0 and 4 keep the
    // default of 8.
    EXPECT_TRUE(sheet.setCol(1, 3, 12.5));
    // A range whose first column lies after its last is refused, and the width set before it
    // stays.
    EXPECT_FALSE(sheet.setCol(3, 1, 5));
    EXPECT_EQ(sheet.rowHeight(7), 31);
    EXPECT_EQ(sheet.rowHeight(2), 20);
    EXPECT_EQ(sheet.rowHeight(3), 12.75);
    EXPECT_EQ(sheet.colWidth(0), 8);
    EXPECT_EQ(sheet.colWidth(2), 12.5);
    EXPECT_EQ(sheet.colWidth(4), 8);
    // The temporary book lives until the end of the full expression, so the sheet pointer is still
    // valid when rowHeight() is called.
    EXPECT_EQ(Book(BookKind::Xlsx).addSheet(u"x")->rowHeight(0), 15);
}

// ---------------------------------------------------------------- number formats and dates

TEST(WorkbookFormats, CustomCodesAreClassedByTheirParts) {
    struct Case {
        std::u16string_view code;
        FormatClass expected;
    };
    // The letter m is a month unless it stands by hours or seconds: "mmmm" is a date, "mm:ss" a
    // time, and "m/d/yy h:mm" uses it both ways. Brackets around h or m mean elapsed time, but a
    // colour or locale in brackets counts for nothing, so the d in [Red] makes no date. Quoted and
    // backslash-escaped letters are literal text, and an unclosed quote runs to the end of the
    // code.
    const Case cases[] = {
        {u"yyyy-mm-dd", FormatClass::Date},
        {u"d-mmm-yy", FormatClass::Date},
        {u"mmmm", FormatClass::Date},
        {u"[$-409]dddd, mmmm d, yyyy", FormatClass::Date},
        {u"yyyy\"年\"m\"月\"d\"日\"", FormatClass::Date},
        {u"hh:mm", FormatClass::Time},
        {u"h:mm:ss AM/PM", FormatClass::Time},
        {u"mm:ss", FormatClass::Time},
        {u"[h]:mm", FormatClass::Time},
        {u"[mm]", FormatClass::Time},
        {u"yyyy-mm-dd hh:mm:ss", FormatClass::DateTime},
        {u"m/d/yy h:mm", FormatClass::DateTime},
        {u"General", FormatClass::Other},
        {u"0.00%", FormatClass::Other},
        {u"0.00E+00", FormatClass::Other},
        {u"#,##0.00 \"days\"", FormatClass::Other},
        {u"[Red]#,##0;[Blue]-#,##0", FormatClass::Other},
        {u"0;\"yyyy\"", FormatClass::Other},
        {u"\\d0", FormatClass::Other},
        {u"@", FormatClass::Other},
        {u"", FormatClass::Other},
        {u"\"unterminated", FormatClass::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyFormatCode(c.code), c.expected) << std::string(c.code.begin(), c.code.end());
}

// A built-in id is returned as it is, even when its code is plainly a date, as with 57. From 164
// on, in these cases, the id says nothing about the meaning, so the code is classified and the
// constant of its class is returned.
TEST(WorkbookFormats, BuiltInIdsStayAndCustomOnesReportTheirClass) {
    EXPECT_EQ(reportedNumFormat(14, u""), 14);
    EXPECT_EQ(reportedNumFormat(9, u"0%"), 9);
    EXPECT_EQ(reportedNumFormat(57, u"yyyy\"年\"m\"月\""), 57);  // built-in range: the id itself
    EXPECT_EQ(reportedNumFormat(164, u"yyyy/mm/dd"), kCustomDateFormat);
    EXPECT_EQ(reportedNumFormat(170, u"hh:mm:ss"), kCustomTimeFormat);
    EXPECT_EQ(reportedNumFormat(176, u"0.000"), kCustomOtherFormat);  // a custom id of 176 that is no date
    EXPECT_EQ(reportedNumFormat(200, u"yyyy-mm-dd hh:mm"), kDateTimeFormat);
}

TEST(WorkbookDates, SerialNumbersUnpackInBothDateSystems) {
    struct Case {
        double serial;
        bool date1904;
        DateParts expected;
    };
    // In the 1900 system serial 1 is 1 January 1900 and serial 60 a 29 February that did not
    // exist, so serials from 61 on run one ahead of the true day count. In the 1904 system serial
    // 0 is 1 January 1904; the same day is 1,462 lower there, as 45352 and 43890 show. The
    // fraction is the time of day: 0.378553240740741 × 86,400 is 32,707 seconds, or 9:05:07.
    const Case cases[] = {
        {1, false, {1900, 1, 1, 0, 0, 0, 0}},
        {0, false, {1900, 1, 0, 0, 0, 0, 0}},
        {59, false, {1900, 2, 28, 0, 0, 0, 0}},
        {60, false, {1900, 2, 29, 0, 0, 0, 0}},  // the day the 1900 system counts that never was
        {61, false, {1900, 3, 1, 0, 0, 0, 0}},
        {45352, false, {2024, 3, 1, 0, 0, 0, 0}},
        {45352.37855324074, false, {2024, 3, 1, 9, 5, 7, 0}},
        {0.378553240740741, false, {1900, 1, 0, 9, 5, 7, 0}},
        {0.99999999999, false, {1900, 1, 1, 0, 0, 0, 0}},  // rounds up into the next day
        {2958465.5, false, {9999, 12, 31, 12, 0, 0, 0}},
        {0, true, {1904, 1, 1, 0, 0, 0, 0}},
        {43890, true, {2024, 3, 1, 0, 0, 0, 0}},
        {0.5000057870370, false, {1900, 1, 0, 12, 0, 0, 500}},
    };
    for (const Case& c : cases) {
        DateParts p;
        ASSERT_TRUE(unpackSerialDate(c.serial, c.date1904, p)) << c.serial;
        const DateParts& e = c.expected;
        // Comparing all seven fields as one vector makes a failure print the whole date.
        EXPECT_EQ(std::vector<int>({p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond}),
                  std::vector<int>({e.year, e.month, e.day, e.hour, e.minute, e.second, e.millisecond}))
            << c.serial;
    }
    DateParts p;
    // The valid range starts at 0 and ends before 2958466, which would be 1 January 10000. NaN
    // needs its own case because every ordered comparison with it is false, so a test for "too
    // small or too large" alone would let it through.
    EXPECT_FALSE(unpackSerialDate(-1, false, p));
    EXPECT_FALSE(unpackSerialDate(2958466, false, p));
    EXPECT_FALSE(unpackSerialDate(std::nan(""), false, p));
}

TEST(WorkbookDates, SerialDateIsTheInverse) {
    EXPECT_EQ(serialDate(2024, 3, 1, 0, 0, 0, false), 45352);
    EXPECT_EQ(serialDate(1900, 2, 28, 0, 0, 0, false), 59);
    // One day after 28 February gives 61, not 60, because the calendar has no date for serial 60.
    EXPECT_EQ(serialDate(1900, 3, 1, 0, 0, 0, false), 61);
    EXPECT_EQ(serialDate(1904, 1, 2, 0, 0, 0, true), 1);
    EXPECT_DOUBLE_EQ(serialDate(2024, 3, 1, 12, 0, 0, false), 45352.5);
}

// ---------------------------------------------------------------- our writers, our readers

class WorkbookRoundTrip : public testing::TestWithParam<BookKind> {};

TEST_P(WorkbookRoundTrip, EveryKindOfCellComesBack) {
    Book book(GetParam());
    Sheet& sheet = *book.addSheet(u"Data");
    const Format* percent = book.addFormat(10);
    const Format* date = book.addCustomFormat(u"yyyy/mm/dd");
    // 536870911 and -536870912 are the ends of the 30-bit integers that an .xls RK number can
    // hold, and 536870912 is the first value beyond them. 12.34 fits RK only as 1234 divided by
    // 100, while 1.0 / 3 needs all its digits when .xlsx writes it as text. 4.9e-324 is the
    // smallest double above zero.
    const double numbers[] = {0,     -0.0,  1,       -1,     536870911, 536870912, -536870912, 0.5, 1.25,
                              12.34, 0.1,   1e-300,  1e300,  123456789.123, -987.65, 4.9e-324, 2.5e15, 1.0 / 3};
    for (size_t i = 0; i < std::size(numbers); ++i) sheet.writeNum(0, static_cast<int32_t>(i), numbers[i]);
    sheet.writeStr(1, 0, u"plain");
    sheet.writeStr(1, 1, u"汉字 and ünïcödé 😀");
    sheet.writeStr(1, 2, u"");
    // XML readers may drop outer spaces unless the element asks for them to be preserved.
    sheet.writeStr(1, 3, u"  spaced  ");
    // An XML parser turns a raw carriage return and line feed into a line feed alone, so the
    // carriage return survives .xlsx only if it is written as a character reference.
    sheet.writeStr(1, 4, u"line\nbreak\r\nand\ttab");
    sheet.writeStr(1, 5, u"<&>\"'");
    sheet.writeStr(1, 6, u"plain");  // a repeated text
    // In .xlsx, control characters are written as _xHHHH_ escapes. Text that already looks like
    // one must be escaped too, or "_x0041_" would come back as "A".
    sheet.writeStr(1, 7, std::u16string(u"ctl\x01\x1f") + u"_x0041_");
    sheet.writeBool(2, 0, true);
    sheet.writeBool(2, 1, false);
    sheet.writeError(2, 2, ErrorDiv0);
    sheet.writeError(2, 3, ErrorNA);
    sheet.writeBlank(2, 4, percent);
    sheet.writeNum(3, 0, 0.125, percent);
    sheet.writeNum(3, 1, 45352, date);

    auto back = roundTrip(book);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->sheetCount(), 1);
    const Sheet& s = *back->getSheet(0);
    EXPECT_EQ(s.name(), u"Data");
    for (size_t i = 0; i < std::size(numbers); ++i) {
        ASSERT_EQ(s.cellType(0, static_cast<int32_t>(i)), CellType::Number);
        const double got = s.readNum(0, static_cast<int32_t>(i));
        // Compares the bits, since == would accept 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(&got, &numbers[i], 8), 0) << numbers[i] << " came back as " << got;
    }
    EXPECT_EQ(s.readStr(1, 0), std::u16string_view(u"plain"));
    EXPECT_EQ(s.readStr(1, 1), std::u16string_view(u"汉字 and ünïcödé 😀"));
    // An empty text is still a text cell: readStr() must return an empty view, not the missing
    // value it gives for other cell types.
    EXPECT_EQ(s.readStr(1, 2), std::u16string_view(u""));
    EXPECT_EQ(s.readStr(1, 3), std::u16string_view(u"  spaced  "));
    EXPECT_EQ(s.readStr(1, 4), std::u16string_view(u"line\nbreak\r\nand\ttab"));
    EXPECT_EQ(s.readStr(1, 5), std::u16string_view(u"<&>\"'"));
    EXPECT_EQ(s.readStr(1, 6), std::u16string_view(u"plain"));
    EXPECT_EQ(s.readStr(1, 7), std::u16string_view(std::u16string(u"ctl\x01\x1f") + u"_x0041_"));
    EXPECT_EQ(s.cellType(2, 0), CellType::Boolean);
    EXPECT_TRUE(s.readBool(2, 0));
    EXPECT_FALSE(s.readBool(2, 1));
    EXPECT_EQ(s.cellType(2, 2), CellType::Error);
    EXPECT_EQ(s.readError(2, 2), ErrorDiv0);
    EXPECT_EQ(s.readError(2, 3), ErrorNA);
    EXPECT_EQ(s.cellType(2, 4), CellType::Blank);
    ASSERT_TRUE(s.cellFormat(3, 0));
    EXPECT_EQ(s.cellFormat(3, 0)->numFormat(), 10);
    ASSERT_TRUE(s.cellFormat(3, 1));
    // The reader reports the class of a custom format instead of the id in the file, so the exact
    // format can only be checked through code().
    EXPECT_EQ(s.cellFormat(3, 1)->numFormat(), kCustomDateFormat);
    EXPECT_EQ(s.cellFormat(3, 1)->code(), u"yyyy/mm/dd");
    EXPECT_EQ(s.cellFormat(2, 4)->numFormat(), 10);
    // A cell written without a format has none, or (.xls, where every cell has one) a general one.
    EXPECT_TRUE(!s.cellFormat(0, 0) || s.cellFormat(0, 0)->numFormat() == 0);
}

TEST_P(WorkbookRoundTrip, SizesDefaultsAndDateSystemComeBack) {
    Book book(GetParam());
    book.setDate1904(true);
    Sheet& sheet = *book.addSheet(u"s");
    sheet.writeNum(3, 2, 1);
    sheet.setRow(0, 30);      // a row with a height and no cells
    sheet.setRow(3, 21.75);
    // 20.5 characters are 5,248 units of 1/256, and the height of 21.75 points above is 435
    // twentieths. Both are whole numbers in the units .xls stores, so the exact comparisons below
    // hold; a value between two units would come back rounded.
    sheet.setCol(1, 2, 20.5);
    sheet.setCol(5, 5, 3);
    auto back = roundTrip(book);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->date1904());
    const Sheet& s = *back->getSheet(0);
    EXPECT_EQ(s.rowHeight(0), 30);
    EXPECT_EQ(s.rowHeight(3), 21.75);
    EXPECT_EQ(s.rowHeight(4), s.defaultRowHeight());
    EXPECT_EQ(s.defaultRowHeight(), GetParam() == BookKind::Xls ? 12.75 : 15);
    EXPECT_EQ(s.colWidth(1), 20.5);
    EXPECT_EQ(s.colWidth(2), 20.5);
    EXPECT_EQ(s.colWidth(5), 3);
    EXPECT_EQ(s.colWidth(3), 8);
    EXPECT_EQ(s.firstRow(), 3);  // the used range counts cells only
}

TEST_P(WorkbookRoundTrip, LargeAndManyTextsSurviveRecordLimits) {
    // Long texts and many of them cross the 8,224-byte record limit of .xls in every possible way:
    // at a string header, inside one-byte and inside two-byte characters.
    Book book(GetParam());
    Sheet& sheet = *book.addSheet(u"s");
    std::vector<std::u16string> texts;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 1 to 40 characters, so record boundaries fall at ever different places
        // in a text. For i = 35 the text is "t", 35 times "j", "ä" and "中文": 39 characters, all
        // stored in two bytes because of the last two.
        std::u16string text = u"t" + std::u16string(static_cast<size_t>(i % 37), u'a' + i % 26);
        if (i % 5 == 0) text += u"ä";                 // one byte per character still
        if (i % 7 == 0) text += u"中文";              // two bytes per character
        texts.push_back(text);
    }
    // 20,000 one-byte characters, and the 18,000 bytes of the next text, each exceed two full
    // records (16,448 bytes), so both must continue more than once.
    texts.push_back(std::u16string(20000, u'x'));
    texts.push_back(std::u16string(9000, u'字'));
    for (size_t i = 0; i < texts.size(); ++i) sheet.writeStr(static_cast<int32_t>(i / 10), static_cast<int32_t>(i % 10), texts[i]);
    auto back = roundTrip(book);
    ASSERT_TRUE(back);
    const Sheet& s = *back->getSheet(0);
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(s.readStr(static_cast<int32_t>(i / 10), static_cast<int32_t>(i % 10)), std::u16string_view(texts[i])) << i;
}

TEST_P(WorkbookRoundTrip, FullSizeSheetCornersAndEmptyBooks) {
    Book book(GetParam());
    Sheet& sheet = *book.addSheet(u"s");
    const SheetLimits limits = limitsOf(GetParam());
    // The last cell is written before the first, so the writer cannot rely on the order of the
    // calls.
    sheet.writeStr(limits.rows - 1, limits.cols - 1, u"corner");
    sheet.writeNum(0, 0, 7);
    auto back = roundTrip(book);
    ASSERT_TRUE(back);
    // For .xls this is 65,536, one more than 16 bits can hold, so an exclusive end kept in 16 bits
    // would wrap to 0.
    EXPECT_EQ(back->getSheet(0)->lastRow(), limits.rows);
    EXPECT_EQ(back->getSheet(0)->lastCol(), limits.cols);
    EXPECT_EQ(back->getSheet(0)->readStr(limits.rows - 1, limits.cols - 1), std::u16string_view(u"corner"));

    Book empty(GetParam());
    empty.addSheet(u"nothing");
    auto none = roundTrip(empty);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getSheet(0)->lastRow(), 0);
    EXPECT_EQ(none->getSheet(0)->lastCol(), 0);

    workbook::StringSink sink;
    EXPECT_FALSE(Book(GetParam()).saveTo(sink));  // a workbook needs a sheet
}

TEST_P(WorkbookRoundTrip, NonFiniteNumbersBecomeNumberErrors) {
    Book book(GetParam());
    Sheet& sheet = *book.addSheet(u"s");
    // Neither file format has a number value for infinity or NaN, so such cells have to come back
    // as errors.
    sheet.writeNum(0, 0, std::numeric_limits<double>::infinity());
    sheet.writeNum(0, 1, std::nan(""));
    auto back = roundTrip(book);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getSheet(0)->cellType(0, 0), CellType::Error);
    EXPECT_EQ(back->getSheet(0)->readError(0, 1), ErrorNum);
}

TEST_P(WorkbookRoundTrip, OnlyTheFirstSheetIsRead) {
    Book book(GetParam());
    book.addSheet(u"one")->writeNum(0, 0, 1);
    book.addSheet(u"two")->writeNum(0, 0, 2);
    auto back = roundTrip(book);
    ASSERT_TRUE(back);
    // Two sheets were written, but the loaded book holds one: later sheets are left out, not added
    // empty.
    ASSERT_EQ(back->sheetCount(), 1);
    EXPECT_EQ(back->getSheet(0)->name(), u"one");
    EXPECT_EQ(back->getSheet(0)->readNum(0, 0), 1);
}

TEST_P(WorkbookRoundTrip, SaveGoesThroughAFileAndLoadReadsIt) {
    TempDir dir;
    const auto path = dir.file(GetParam() == BookKind::Xls ? "b.xls" : "b.xlsx");
    Book book(GetParam());
    book.addSheet(u"s")->writeStr(1, 1, u"on disk");
    ASSERT_TRUE(book.save(path));
    Book back(GetParam());
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.getSheet(0)->readStr(1, 1), std::u16string_view(u"on disk"));
    EXPECT_FALSE(Book(GetParam()).load(dir.file("missing.xlsx")));
    EXPECT_FALSE(Book(GetParam()).load(dir.file("nowhere/b.xlsx")));
    // Saving does not create missing directories.
    EXPECT_FALSE(book.save(dir.file("nowhere/b.xlsx")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorkbookRoundTrip, testing::ValuesIn(kKinds), kindName);

// A plain TEST because it needs both kinds at once. The parameterised tests are registered under
// "Kinds/WorkbookRoundTrip", so sharing the name causes no clash.
TEST(WorkbookRoundTrip, TheWrongKindDoesNotLoad) {
    Book xls(BookKind::Xls), xlsx(BookKind::Xlsx);
    xls.addSheet(u"s")->writeNum(0, 0, 1);
    xlsx.addSheet(u"s")->writeNum(0, 0, 1);
    // The kind is given by the caller and not detected from the bytes. An .xls is a compound file
    // and an .xlsx a zip archive, so each reader already fails at the container.
    EXPECT_FALSE(wbtest::loaded(BookKind::Xlsx, wbtest::saved(xls)));
    EXPECT_FALSE(wbtest::loaded(BookKind::Xls, wbtest::saved(xlsx)));
}

}  // namespace
