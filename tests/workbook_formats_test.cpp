// Workbooks as other programs write them: hand-built .xlsx parts and .xls records that our own
// writers never produce, read by our readers.
#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookCellText.h"
#include "files/workbook/zip/ZipReader.h"
#include "workbook_test_files.h"

#include <gtest/gtest.h>

using namespace workbook;
using namespace wbtest;

namespace {

// Reduces a cell to one comparable text. A cell that cellText reports as a plain number gives the
// fixed text "=number" and not its value, so a test expecting "2024-3-1" fails visibly when the
// number format was not applied. The text is copied out because cellText may have put it into the
// local buffer, which ends with this call.
std::u16string textAt(const Sheet& sheet, int32_t row, int32_t col) {
    std::u16string buffer;
    const SheetCellText t = cellText(sheet, row, col, buffer);
    if (t.store == CellStore::Number) return u"=" + std::u16string(u"number");
    return std::u16string(t.text);
}

// ---------------------------------------------------------------- .xlsx

TEST(WorkbookXlsxFiles, CellsOfEveryTypeAndForm) {
    XlsxParts parts;
    // The position in this list is the index the t="s" cells below name: 0 is plain, 1 has two
    // runs and a phonetic part, 2 has an escaped carriage return and 3 is empty. Inserting an
    // entry shifts what cells A2 to D2 mean. Index 99 in E2 must stay past the end.
    parts.sharedStrings =
        "<si><t>shared</t></si>"
        "<si><r><rPr><b/></rPr><t>rich </t></r><r><t xml:space=\"preserve\">text </t></r><rPh><t>ignored</t></rPh></si>"
        "<si><t>cr_x000D_lf</t></si>"
        "<si/>";
    // References in the file count from 1 and the Sheet calls below from 0, so row 2 of the XML is
    // checked as row 1 and A2 as (1, 0). The last row has no row number and must follow row 3.
    parts.sheetData =
        "<row r=\"2\" spans=\"1:9\">"
        "<c r=\"A2\" t=\"s\"><v>0</v></c>"
        "<c r=\"B2\" t=\"s\"><v>1</v></c>"
        "<c r=\"C2\" t=\"s\"><v>2</v></c>"
        "<c r=\"D2\" t=\"s\"><v>3</v></c>"
        "<c r=\"E2\" t=\"s\"><v>99</v></c>"                       // no such shared string
        "<c r=\"F2\" t=\"inlineStr\"><is><t>inline</t></is></c>"
        "<c r=\"G2\" t=\"str\"><f>A1&amp;\"x\"</f><v>formula text</v></c>"
        "<c r=\"H2\" t=\"b\"><v>1</v></c>"
        "<c r=\"I2\" t=\"e\"><v>#DIV/0!</v></c>"
        "</row>"
        "<row r=\"3\">"
        "<c r=\"A3\"><v>1.5</v></c>"
        "<c r=\"B3\" t=\"n\"><v> -2E3 </v></c>"
        "<c r=\"C3\"><f>SUM(A3:B3)</f><v>-1998.5</v></c>"
        "<c r=\"D3\"><f>NOW()</f></c>"                              // a formula without a cached value
        "<c r=\"E3\" s=\"0\"/>"                                   // blank
        "<c r=\"F3\" t=\"d\"><v>2024-03-01T09:05:07</v></c>"
        "<c r=\"G3\" t=\"e\"><v>#GETTING_DATA</v></c>"
        "<c r=\"H3\"><v>not a number</v></c>"
        "<c r=\"I3\" t=\"d\"><v>2024-03-01</v></c>"
        "<c r=\"J3\" t=\"d\"><v>2024-13-01</v></c>"
        "</row>"
        "<row><c><v>10</v></c><c><v>11</v></c><c r=\"E4\"><v>12</v></c><c><v>13</v></c></row>";  // no references
    auto book = loaded(BookKind::Xlsx, parts.build());
    ASSERT_TRUE(book);
    const Sheet& s = *book->getSheet(0);
    EXPECT_EQ(s.name(), u"Data");
    EXPECT_EQ(s.readStr(1, 0), std::u16string_view(u"shared"));
    // The texts of both runs are joined, with the trailing space of each kept, and the phonetic
    // text in rPh is left out.
    EXPECT_EQ(s.readStr(1, 1), std::u16string_view(u"rich text "));
    // _x000D_ is the escape for character 0x0D and comes back as one real carriage return.
    EXPECT_EQ(s.readStr(1, 2), std::u16string_view(u"cr\rlf"));
    EXPECT_EQ(s.readStr(1, 3), std::u16string_view(u""));
    // An index past the shared strings drops the cell altogether: Empty, not Blank, and the rest
    // of the sheet still loads.
    EXPECT_EQ(s.cellType(1, 4), CellType::Empty);
    EXPECT_EQ(s.readStr(1, 5), std::u16string_view(u"inline"));
    EXPECT_EQ(s.readStr(1, 6), std::u16string_view(u"formula text"));
    EXPECT_TRUE(s.readBool(1, 7));
    EXPECT_EQ(s.readError(1, 8), ErrorDiv0);
    EXPECT_EQ(s.readNum(2, 0), 1.5);
    // The value is written as " -2E3 ": the spaces around it are skipped and the exponent is read,
    // giving -2 × 1000.
    EXPECT_EQ(s.readNum(2, 1), -2000);
    EXPECT_EQ(s.readNum(2, 2), -1998.5);
    // A formula with no cached value still leaves a cell. The formula is not calculated, so there
    // is nothing to store but a Blank.
    EXPECT_EQ(s.cellType(2, 3), CellType::Blank);
    EXPECT_EQ(s.cellType(2, 4), CellType::Blank);
    // 2024-03-01 is day 45352, and 09:05:07 is 32707 of the day's 86400 seconds, or 0.378553. The
    // fraction has no exact binary form, hence the tolerance.
    EXPECT_NEAR(s.readNum(2, 5), 45352.37855324074, 1e-9);
    // An error text outside the known codes keeps the cell's type, so it is still seen as an
    // error, although it has no name to show.
    EXPECT_EQ(s.cellType(2, 6), CellType::Error);
    EXPECT_EQ(textAt(s, 2, 6), u"");  // an error without a known name
    // A value that does not parse as a number costs only its own cell: it turns Blank and the load
    // goes on.
    EXPECT_EQ(s.cellType(2, 7), CellType::Blank);
    EXPECT_EQ(s.readNum(2, 8), 45352);
    EXPECT_EQ(s.cellType(2, 9), CellType::Blank);  // no such month
    // Without references, position comes from what was read before. The row follows row 3, so its
    // index is 3; its first two cells take columns 0 and 1, E4 jumps to column 4, and the cell
    // after it continues at 5.
    EXPECT_EQ(s.readNum(3, 0), 10);
    EXPECT_EQ(s.readNum(3, 1), 11);
    EXPECT_EQ(s.readNum(3, 4), 12);
    EXPECT_EQ(s.readNum(3, 5), 13);
    // lastRow and lastCol are one past the last used index: the unnumbered row has index 3, giving
    // 4, and J3 has column index 9, giving 10.
    EXPECT_EQ(s.lastRow(), 4);
    EXPECT_EQ(s.lastCol(), 10);
}

TEST(WorkbookXlsxFiles, StylesGiveNumberFormats) {
    XlsxParts parts;
    // A cell's s attribute counts the entries of cellXfs from 0. The xf in cellStyleXfs stands
    // before them as a trap: if it were counted too, s="1" would give format 0 and A1 would no
    // longer be a date.
    parts.styles =
        "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"h&quot;h&quot;mm\"/><numFmt numFmtId=\"166\" formatCode=\"0.0%\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
        "<xf numFmtId=\"166\"/><xf numFmtId=\"9\" applyNumberFormat=\"1\"/><xf/></cellXfs>";
    parts.sheetData =
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45352</v></c><c r=\"B1\" s=\"2\"><v>0.5</v></c>"
        "<c r=\"C1\" s=\"3\"><v>0.5</v></c><c r=\"D1\" s=\"4\"><v>0.25</v></c><c r=\"E1\" s=\"5\"><v>7</v></c>"
        "<c r=\"F1\" s=\"77\"><v>8</v></c></row>";
    auto book = loaded(BookKind::Xlsx, parts.build());
    ASSERT_TRUE(book);
    const Sheet& s = *book->getSheet(0);
    // Ids 164 to 166 mean nothing by themselves, so the class comes from the format code: year,
    // month and day make a date, hours and minutes a time. The percent code falls under the other
    // custom formats, unlike the built-in id 9 below, which is kept as it is.
    EXPECT_EQ(s.cellFormat(0, 0)->numFormat(), kCustomDateFormat);
    EXPECT_EQ(s.cellFormat(0, 1)->numFormat(), kCustomTimeFormat);
    EXPECT_EQ(s.cellFormat(0, 2)->numFormat(), kCustomOtherFormat);
    EXPECT_EQ(s.cellFormat(0, 3)->numFormat(), 9);
    // An xf without numFmtId counts as format 0.
    EXPECT_EQ(s.cellFormat(0, 4)->numFormat(), 0);
    EXPECT_EQ(s.cellFormat(0, 5), nullptr);  // a style index past the list
    // Date and time parts are written without leading zeros, whatever the format code says: day
    // 45352 gives 2024-3-1, and half a day gives 12:0:0 although the code shows only hours and
    // minutes.
    EXPECT_EQ(textAt(s, 0, 0), u"2024-3-1");
    EXPECT_EQ(textAt(s, 0, 1), u"12:0:0");
    EXPECT_EQ(textAt(s, 0, 3), u"25%");
}

TEST(WorkbookXlsxFiles, SizesDefaultsAndTheDateSystem) {
    XlsxParts parts;
    parts.workbookPr = "<workbookPr date1904=\"true\"/>";
    // min and max count columns from 1 and include both ends, so 2 to 4 covers indexes 1 to 3. The
    // last range starts at 0, which is no column. It is dropped whole, as column 0 keeps the
    // default of 10 and does not become 9.
    parts.sheetBefore =
        "<sheetFormatPr baseColWidth=\"10\" defaultRowHeight=\"12.8\"/>"
        "<cols><col min=\"2\" max=\"4\" width=\"20.5\" customWidth=\"1\"/><col min=\"6\" max=\"20000\" width=\"3\"/>"
        "<col min=\"0\" max=\"1\" width=\"9\"/></cols>";
    // The height "x" is not a number, so row index 2 must fall back to the default height of 12.8,
    // the same as row index 1, which has no row element at all.
    parts.sheetData = "<row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"3\" ht=\"x\"/>";
    auto book = loaded(BookKind::Xlsx, parts.build());
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->date1904());
    const Sheet& s = *book->getSheet(0);
    EXPECT_EQ(s.rowHeight(0), 30);
    EXPECT_EQ(s.rowHeight(1), 12.8);
    EXPECT_EQ(s.rowHeight(2), 12.8);
    EXPECT_EQ(s.colWidth(0), 10);  // baseColWidth when there is no defaultColWidth
    EXPECT_EQ(s.colWidth(1), 20.5);
    EXPECT_EQ(s.colWidth(3), 20.5);
    EXPECT_EQ(s.colWidth(4), 10);
    // A sheet of this kind has 16384 columns, so index 16383 is the last. The range up to 20000
    // still counts for the columns that exist.
    EXPECT_EQ(s.colWidth(16383), 3);  // clipped to the last column
}

TEST(WorkbookXlsxFiles, PackagesOfOtherShapes) {
    // Prefixed names, a workbook part somewhere else and absolute targets, upper-case part names.
    const std::string main = kMain, rel = kRel;
    // Each target has to be resolved in its own way: "/book/Main.xml" starts at the root of the
    // package, while "../sheets/one.xml" and "strings.xml" start from the folder of the workbook
    // part. The strings part is stored under BOOK/STRINGS.XML, so it is found only if case is
    // ignored. The hyperlink is external and names no part.
    const Parts parts = {
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"x\" Type=\"" + rel + "/officeDocument\" Target=\"/book/Main.xml\"/>"
                        "</Relationships>"},
        {"book/Main.xml", "<x:workbook xmlns:x=\"" + main + "\" xmlns:r=\"" + rel + "\"><x:sheets>"
                          "<x:sheet name=\"First\" sheetId=\"3\" r:id=\"s1\"/><x:sheet name=\"Second\" sheetId=\"1\" r:id=\"s2\"/>"
                          "</x:sheets></x:workbook>"},
        {"book/_rels/Main.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                     "<Relationship Id=\"s2\" Type=\"" + rel + "/worksheet\" Target=\"/sheets/two.xml\"/>"
                                     "<Relationship Id=\"s1\" Type=\"" + rel + "/worksheet\" Target=\"../sheets/one.xml\"/>"
                                     "<Relationship Id=\"t\" Type=\"" + rel + "/sharedStrings\" Target=\"strings.xml\"/>"
                                     "<Relationship Id=\"h\" Type=\"" + rel + "/hyperlink\" Target=\"http://x\" TargetMode=\"External\"/>"
                                     "</Relationships>"},
        {"BOOK/STRINGS.XML", "<x:sst xmlns:x=\"" + main + "\"><x:si><x:t>one</x:t></x:si></x:sst>"},
        {"sheets/one.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><x:worksheet xmlns:x=\"" + main + "\"><x:sheetData>"
                           "<x:row r=\"1\"><x:c r=\"B1\" t=\"s\"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>"},
        {"sheets/two.xml", "<worksheet xmlns=\"" + main + "\"><sheetData/></worksheet>"},
    };
    auto book = loaded(BookKind::Xlsx, zipOf(parts));
    ASSERT_TRUE(book);
    // Sheets come in the order of the workbook's sheet list. Neither the relationships, which name
    // s2 first, nor the sheetId values, 3 before 1, may change it.
    EXPECT_EQ(book->getSheet(0)->name(), u"First");
    EXPECT_EQ(book->getSheet(0)->readStr(0, 1), std::u16string_view(u"one"));
}

TEST(WorkbookXlsxFiles, MissingPartsThatMatterFail) {
    XlsxParts parts;
    parts.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    // The complete package must load first. Otherwise the failures below could come from something
    // other than the part left out.
    const std::string good = parts.build();
    ASSERT_TRUE(loaded(BookKind::Xlsx, good));
    // Without the sheet or the workbook the file is no workbook.
    for (const char* dropped : {"xl/worksheets/sheet1.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels"}) {
        // Copies all entries but one into a new package. The rebuilt file is a sound zip, so a
        // failed load comes from the missing part and not from a damaged archive.
        Parts fewer;
        ZipReader zip;
        ASSERT_TRUE(zip.open(good));
        for (const ZipEntry& e : zip.entries()) {
            if (e.name == dropped) continue;
            std::string bytes;
            ASSERT_TRUE(readZipEntry(zip, e, bytes, 1 << 20));
            fewer.emplace_back(e.name, bytes);
        }
        EXPECT_FALSE(loaded(BookKind::Xlsx, zipOf(fewer))) << dropped;
    }
    // A sheet part that is not well-formed.
    XlsxParts broken;
    // The cell is still open when the row closes. Its value has been seen by then, but half a
    // sheet must not pass for a loaded one.
    broken.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></row>";
    EXPECT_FALSE(loaded(BookKind::Xlsx, broken.build()));
}

// ---------------------------------------------------------------- .xls

std::string sharedStrings(std::initializer_list<std::u16string_view> texts) {
    // The table starts with two counts, the uses in the book and the distinct strings. Both are
    // set to the number of texts here.
    std::string data = le32(static_cast<uint32_t>(texts.size())) + le32(static_cast<uint32_t>(texts.size()));
    // The strings follow one another with no separator or offset, so a reader finds the next one
    // only by measuring the current one correctly.
    for (std::u16string_view t : texts) data += xlString(t);
    return record(biff::kSst, data);
}

TEST(WorkbookXlsFiles, CellRecordsOfEveryKind) {
    const std::string globals = sharedStrings({u"zero", u"一"});
    std::string sheet;
    // This record claims 10 rows and 10 columns. The expected lastRow of 5 shows that the used
    // range comes from the cells read, not from this claim.
    sheet += record(biff::kDimensions, le32(0) + le32(10) + le16({0, 10, 0}));
    sheet += record(biff::kNumber, cellPlace(0, 0) + leDouble(2.5));
    // The two low bits of an RK value are flags: 1 means divide by 100 and 2 means the upper 30
    // bits are an integer. With both set, 12345 becomes 123.45.
    sheet += record(biff::kRk, cellPlace(0, 1) + le32((12345u << 2) | 3));  // 123.45
    // One record for row 1, columns 2 to 3: a format index and an RK value for each cell, then the
    // last column. 0x3FF00000 has no flags and is the upper half of the double 1.0; the second
    // value is the integer 7.
    sheet += record(biff::kMulRk, le16({1, 2}) + le16({15}) + le32(0x3FF00000) + le16({15}) + le32((7u << 2) | 2) + le16({3}));
    sheet += record(biff::kLabelSst, cellPlace(2, 0) + le32(1));
    sheet += record(biff::kLabelSst, cellPlace(2, 1) + le32(5));  // past the table: ignored
    sheet += record(biff::kLabel, cellPlace(2, 2) + xlString(u"label"));
    // After the characters come the number of formatting runs and one run of two words. They must
    // not end up in the text.
    sheet += record(biff::kRString, cellPlace(2, 3) + xlString(u"rich") + le16({1, 0, 0}));
    // The first byte is the value and the second says what it is: 0 for a boolean, 1 for an error,
    // so 0x2A with 1 is #N/A. The length is given because a plain literal would end at the zero
    // byte.
    sheet += record(biff::kBoolErr, cellPlace(3, 0) + std::string("\1\0", 2));
    sheet += record(biff::kBoolErr, cellPlace(3, 1) + std::string("\x2A\1", 2));
    sheet += record(biff::kBlank, cellPlace(3, 2));
    // Row 3 from column 3, one format index for each cell, then the last column 4: two blanks from
    // one record.
    sheet += record(biff::kMulBlank, le16({3, 3, 15, 15, 4}));
    // Formulas with cached values: a number, a text in the STRING record (after a shared formula
    // record), a boolean, an error, an empty text, and a text whose STRING record never comes.
    const std::string formulaTail = le16({0}) + le32(0) + le16({0});
    sheet += record(biff::kFormula, cellPlace(4, 0) + leDouble(9.75) + formulaTail);
    // When the last two of the eight result bytes are FF FF, the result is no number and the first
    // byte tells its type: 0 text to follow, 1 boolean, 2 error, 3 empty text. Booleans and errors
    // hold their value in the third byte, as 07 for #DIV/0! below.
    sheet += record(biff::kFormula, cellPlace(4, 1) + std::string("\0\0\0\0\0\0\xFF\xFF", 8) + formulaTail);
    // This record stands between the formula and its text. The reader must still remember that
    // cell (4, 1) waits for a text.
    sheet += record(0x04BC, std::string(10, '\0'));  // SHRFMLA
    sheet += record(biff::kString, xlString(u"from formula"));
    sheet += record(biff::kFormula, cellPlace(4, 2) + std::string("\1\0\1\0\0\0\xFF\xFF", 8) + formulaTail);
    sheet += record(biff::kFormula, cellPlace(4, 3) + std::string("\2\0\x07\0\0\0\xFF\xFF", 8) + formulaTail);
    sheet += record(biff::kFormula, cellPlace(4, 4) + std::string("\3\0\0\0\0\0\xFF\xFF", 8) + formulaTail);
    sheet += record(biff::kFormula, cellPlace(4, 5) + std::string("\0\0\0\0\0\0\xFF\xFF", 8) + formulaTail);
    // Another cell ends the wait of (4, 5). The STRING record after it then belongs to no formula,
    // so it may not fill (4, 5) and may not overwrite this number.
    sheet += record(biff::kNumber, cellPlace(4, 6) + leDouble(1));
    sheet += record(biff::kString, xlString(u"too late"));
    // An embedded chart brings its own substream, whose records are not cells of the sheet.
    sheet += bof(0x0020) + record(biff::kNumber, cellPlace(9, 9) + leDouble(99)) + record(biff::kEof, "");
    auto book = loaded(BookKind::Xls, xlsFile(globals, sheet));
    ASSERT_TRUE(book);
    const Sheet& s = *book->getSheet(0);
    EXPECT_EQ(s.name(), u"Data");
    EXPECT_EQ(s.readNum(0, 0), 2.5);
    EXPECT_EQ(s.readNum(0, 1), 123.45);
    EXPECT_EQ(s.readNum(1, 2), 1);
    EXPECT_EQ(s.readNum(1, 3), 7);
    EXPECT_EQ(s.readStr(2, 0), std::u16string_view(u"一"));
    EXPECT_EQ(s.cellType(2, 1), CellType::Empty);
    EXPECT_EQ(s.readStr(2, 2), std::u16string_view(u"label"));
    EXPECT_EQ(s.readStr(2, 3), std::u16string_view(u"rich"));
    EXPECT_TRUE(s.readBool(3, 0));
    EXPECT_EQ(s.readError(3, 1), ErrorNA);
    EXPECT_EQ(s.cellType(3, 2), CellType::Blank);
    EXPECT_EQ(s.cellType(3, 3), CellType::Blank);
    EXPECT_EQ(s.cellType(3, 4), CellType::Blank);
    EXPECT_EQ(s.readNum(4, 0), 9.75);
    EXPECT_EQ(s.readStr(4, 1), std::u16string_view(u"from formula"));
    EXPECT_TRUE(s.readBool(4, 2));
    EXPECT_EQ(s.readError(4, 3), ErrorDiv0);
    EXPECT_EQ(s.readStr(4, 4), std::u16string_view(u""));
    EXPECT_EQ(s.cellType(4, 5), CellType::Empty);
    EXPECT_EQ(s.cellType(9, 9), CellType::Empty);
    // The highest used row index is 4. Had the chart's record at (9, 9) been taken for a cell,
    // this would be 10.
    EXPECT_EQ(s.lastRow(), 5);
}

TEST(WorkbookXlsFiles, FormatsSizesAndTheDateSystem) {
    std::string globals = record(biff::kDateMode, le16({1}));
    globals += record(biff::kFormat, le16({164}) + xlString(u"yyyy\"年\"m\"月\"d\"日\""));
    globals += record(biff::kFormat, le16({165}) + xlString(u"[h]:mm:ss"));
    // Cells name an XF by its position in the file. These 16 fill places 0 to 15, so that the
    // three after them become 16, 17 and 18, the numbers passed to cellPlace below.
    for (int i = 0; i < 16; ++i) globals += record(biff::kXf, le16({0, 0}) + std::string(16, '\0'));
    globals += record(biff::kXf, le16({0, 164}) + std::string(16, '\0'));  // XF 16
    globals += record(biff::kXf, le16({0, 165}) + std::string(16, '\0'));  // XF 17
    // Format 10 is built in, so it needs no FORMAT record, unlike 164 and 165.
    globals += record(biff::kXf, le16({0, 10}) + std::string(16, '\0'));   // XF 18
    std::string sheet;
    sheet += record(biff::kDefColWidth, le16({11}));
    // Row heights are stored in twentieths of a point: 300 is 15 points, and the 600 of the first
    // ROW record is 30.
    sheet += record(biff::kDefaultRowHeight, le16({0, 300}));
    // Widths are stored in 1/256 of a character, so 20 × 256 + 128 is 20.5. Columns 1 and 2 are
    // both included.
    sheet += record(biff::kColInfo, le16({1, 2, 20 * 256 + 128, 15, 0, 0}));
    // A sheet of this kind ends at column 255. The range must be cut there and still give column
    // 255 its width of 512 / 256 = 2.
    sheet += record(biff::kColInfo, le16({250, 256, 512, 15, 0, 0}));  // runs past the last column
    sheet += record(biff::kRow, le16({0, 0, 3, 600, 0, 0}) + le32(0x100 | 0x40));
    // The top bit of the height marks the row as having the default height, so the 600 stored
    // beside it is ignored and 15 is expected.
    sheet += record(biff::kRow, le16({1, 0, 3, 0x8000 | 600, 0, 0}) + le32(0x100));  // default height
    // In the 1904 system days are counted from a date 1462 days later: 43890 + 1462 = 45352, which
    // is 2024-3-1.
    sheet += record(biff::kNumber, cellPlace(0, 0, 16) + leDouble(43890));
    sheet += record(biff::kNumber, cellPlace(0, 1, 17) + leDouble(1.25));
    sheet += record(biff::kNumber, cellPlace(0, 2, 18) + leDouble(0.125));
    sheet += record(biff::kNumber, cellPlace(0, 3, 400) + leDouble(3));  // an XF that does not exist
    auto book = loaded(BookKind::Xls, xlsFile(globals, sheet));
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->date1904());
    const Sheet& s = *book->getSheet(0);
    EXPECT_EQ(s.cellFormat(0, 0)->numFormat(), kCustomDateFormat);
    EXPECT_EQ(s.cellFormat(0, 1)->numFormat(), kCustomTimeFormat);
    EXPECT_EQ(textAt(s, 0, 0), u"2024-3-1");
    // 1.25 is a day and six hours. Even with the elapsed-hours code [h] only the time within the
    // day is shown, so this is 6:0:0 and not 30:0:0.
    EXPECT_EQ(textAt(s, 0, 1), u"6:0:0");
    EXPECT_EQ(textAt(s, 0, 2), u"12.50%");
    // An unknown XF costs the cell its format only. Callers of cellFormat must be ready for null.
    EXPECT_EQ(s.cellFormat(0, 3), nullptr);
    EXPECT_EQ(s.rowHeight(0), 30);
    EXPECT_EQ(s.rowHeight(1), 15);  // the default
    EXPECT_EQ(s.rowHeight(2), 15);
    EXPECT_EQ(s.colWidth(0), 11);
    EXPECT_EQ(s.colWidth(2), 20.5);
    EXPECT_EQ(s.colWidth(255), 2);
}

TEST(WorkbookXlsFiles, SharedStringsAcrossContinueRecords) {
    // A table whose third string starts in the SST record and ends in a CONTINUE record that
    // switches to two bytes per character, followed by a string with formatting runs.
    std::string data = le32(4) + le32(4) + xlString(u"a") + xlString(u"b");
    // The string announces 6 characters with flag 0, one byte each, but only three of them fit
    // before the record ends. The other three must be fetched from the next record.
    data += le16({6}) + std::string("\0xyz", 4);  // "xyz" …
    std::string more = std::string("\1", 1) + le16({0x4E2D, 0x6587, 0x0021});  // … "中文!"
    // Flag 8 announces formatting runs, so the run count stands between the flag and the
    // characters, and 4 bytes of run data follow them. All of it has to be stepped over to reach
    // the end of the string.
    more += le16({2}) + std::string("\x08", 1) + le16({1}) + "ok" + le32(0);
    const std::string globals = record(biff::kSst, data) + record(biff::kContinue, more);
    std::string sheet;
    for (unsigned i = 0; i < 4; ++i) sheet += record(biff::kLabelSst, cellPlace(i, 0) + le32(i));
    auto book = loaded(BookKind::Xls, xlsFile(globals, sheet));
    ASSERT_TRUE(book);
    const Sheet& s = *book->getSheet(0);
    EXPECT_EQ(s.readStr(2, 0), std::u16string_view(u"xyz中文!"));
    EXPECT_EQ(s.readStr(3, 0), std::u16string_view(u"ok"));
}

TEST(WorkbookXlsFiles, WhatIsNotABiff8WorkbookFails) {
    const std::string sheet = record(biff::kNumber, cellPlace(0, 0) + leDouble(1));
    // The same sheet without any damage must load, so that each failure below is due to the one
    // thing changed.
    ASSERT_TRUE(loaded(BookKind::Xls, xlsFile("", sheet)));
    // Encrypted.
    EXPECT_FALSE(loaded(BookKind::Xls, xlsFile(record(biff::kFilePass, le16({0, 0})), sheet)));
    // A BIFF5 file: the stream is called "Book" and its BOF has another version.
    std::string biff5 = xlsStream("", sheet);
    // Every record starts with 4 bytes of type and length, so offset 4 is the version field of the
    // first BOF.
    patch16(biff5, 4, 0x0500);
    // The old version is refused under the stream name "Book" and, in the next check, under the
    // default name too, so the name alone does not decide.
    EXPECT_FALSE(loaded(BookKind::Xls, compoundFile(biff5, u"Book")));
    EXPECT_FALSE(loaded(BookKind::Xls, compoundFile(biff5)));
    // No EOF at the end of the globals or the sheet.
    std::string stream = xlsStream("", sheet);
    // An EOF record is just its 4-byte header. Cutting the last 4 bytes therefore removes the
    // sheet's EOF and leaves every other record whole.
    EXPECT_FALSE(loaded(BookKind::Xls, compoundFile(stream.substr(0, stream.size() - 4))));
    // A sheet position past the stream, or onto something that is no BOF.
    std::string wrong = xlsStream("", sheet);
    // 0x0085 is the BOUNDSHEET record, stored low byte first. The sheet's position in the stream
    // comes right after the 4-byte header, hence the + 4.
    const size_t boundSheet = wrong.find(std::string("\x85\x00", 2));
    patch32(wrong, boundSheet + 4, 0x7FFFFFFF);
    EXPECT_FALSE(loaded(BookKind::Xls, compoundFile(wrong)));
    // This position lies inside the stream, so a range check lets it through. Only looking at the
    // record found there can refuse it.
    patch32(wrong, boundSheet + 4, 20);
    EXPECT_FALSE(loaded(BookKind::Xls, compoundFile(wrong)));
}

TEST(WorkbookXlsFiles, ABookWithoutSheetsLoadsEmpty) {
    const std::string stream = bof(biff::kGlobalsSubstream) + record(biff::kEof, "");
    auto book = loaded(BookKind::Xls, compoundFile(stream));
    ASSERT_TRUE(book);
    // A book can load and still have no sheet, so a successful load alone does not make it right
    // to use getSheet(0).
    EXPECT_EQ(book->sheetCount(), 0);
}

}  // namespace
