// Damaged, cut-off and hostile workbooks fail to open; nothing crashes, hangs or grows with what a
// file only claims.
#include "TestFiles.h"
#include "files/TableFiles.h"
#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookCellText.h"
#include "files/workbook/WorkbookRowSource.h"
#include "files/workbook/zip/ZipReader.h"
#include "model/Table.h"
#include "workbook_test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

using namespace workbook;
using namespace wbtest;

namespace {

const BookKind kKinds[] = {BookKind::Xls, BookKind::Xlsx};

std::string kindName(const testing::TestParamInfo<BookKind>& info) {
    return info.param == BookKind::Xls ? "xls" : "xlsx";
}

// A small book with a bit of everything.
std::string sampleFile(BookKind kind) {
    Book book(kind);
    Sheet& sheet = *book.addSheet(u"s");
    const Format* date = book.addCustomFormat(u"yyyy-mm-dd");
    for (int32_t r = 0; r < 12; ++r) {
        sheet.writeNum(r, 0, r * 1.5);
        sheet.writeStr(r, 1, u"text " + std::u16string(static_cast<size_t>(r), u'x'));
        sheet.writeNum(r, 2, 45000 + r, date);
    }
    sheet.writeBool(12, 0, true);
    sheet.writeError(12, 1, ErrorRef);
    sheet.setRow(3, 20);
    sheet.setCol(1, 1, 30);
    return saved(book);
}

// How often a piece of text occurs in another.
size_t occurrences(std::string_view text, std::string_view piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// How many records of a type the workbook stream of an .xls file holds.
size_t recordCount(std::string_view file, uint16_t type) {
    std::string stream;
    EXPECT_TRUE(readCompoundStream(file, u"Workbook", stream));
    BiffReader reader(stream, 0);
    BiffRecord record;
    size_t count = 0;
    while (reader.next(record)) count += record.type == type;
    return count;
}

// Everything a reader produced, as text, so that two loads can be compared.
std::u16string contents(const Book& book) {
    std::u16string out;
    const Sheet* sheet = book.getSheet(0);
    if (!sheet) return u"no sheet";
    std::u16string buffer;
    for (const Cell& cell : sheet->cells()) {
        const SheetCellText t = cellText(*sheet, static_cast<int32_t>(cell.row), cell.col, buffer);
        out += std::u16string(t.text) + u"|";
    }
    return out;
}

class WorkbookDamaged : public testing::TestWithParam<BookKind> {};

TEST_P(WorkbookDamaged, ACutOffFileFailsOrLosesNothing) {
    const std::string file = sampleFile(GetParam());
    auto whole = loaded(GetParam(), file);
    ASSERT_TRUE(whole);
    const std::u16string expected = contents(*whole);
    for (size_t cut = 0; cut < file.size(); ++cut) {
        auto book = loaded(GetParam(), std::string_view(file.data(), cut));
        if (book) {
            EXPECT_EQ(contents(*book), expected) << cut;  // only padding was cut
        }
    }
}

TEST_P(WorkbookDamaged, FlippedBytesNeverCrash) {
    const std::string file = sampleFile(GetParam());
    for (size_t at = 0; at < file.size(); ++at) {
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string damaged = file;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            auto book = loaded(GetParam(), damaged);
            if (book) contents(*book);  // whatever it holds can be read
        }
    }
}

TEST_P(WorkbookDamaged, OpeningADamagedFileKeepsTheTable) {
    TempDir dir;
    const std::string name = GetParam() == BookKind::Xls ? "d.xls" : "d.xlsx";
    std::string file = sampleFile(GetParam());
    file.resize(file.size() / 2);
    Table model;
    model.resize(2, 2);
    model.setText(1, 1, u"previous");
    EXPECT_FALSE(openTableFile(model, dir.write(name, file)));
    EXPECT_EQ(model.getText(1, 1), u"previous");
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorkbookDamaged, testing::ValuesIn(kKinds), kindName);

// ---------------------------------------------------------------- .xlsx

TEST(WorkbookDamagedXlsx, ASheetPartThatInflatesPastItsSizeFails) {
    XlsxParts parts;
    parts.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + std::string(3000000, ' ');
    std::string file = parts.build();
    ASSERT_TRUE(loaded(BookKind::Xlsx, file));
    // The sheet declares far fewer bytes than it holds.
    ZipReader zip;
    ASSERT_TRUE(zip.open(file));
    const ZipEntry* sheet = zip.find("xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet);
    const uint64_t realSize = sheet->size;
    for (size_t p = 0; p + 28 <= file.size(); ++p) {
        if (get32(file.data() + p) == 0x02014b50 && get32(file.data() + p + 24) == realSize) patch32(file, p + 24, 100);
    }
    EXPECT_FALSE(loaded(BookKind::Xlsx, file));
}

TEST(WorkbookDamagedXlsx, CountsThatTheFileCannotHoldAreNotTrusted) {
    XlsxParts parts;
    parts.sharedStrings = "<si><t>only</t></si>";
    parts.sheetData = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>4294967295</v></c>"
                      "<c r=\"C1\" t=\"s\"><v>-1</v></c><c r=\"XFE1\"><v>1</v></c><c r=\"A1048577\"><v>1</v></c>"
                      "<c r=\"ZZZZ1\"><v>1</v></c><c r=\"A0\"><v>1</v></c><c r=\"A99999999999\"><v>1</v></c></row>"
                      "<row r=\"4000000000\"><c><v>2</v></c></row>";
    std::string file = parts.build();
    auto book = loaded(BookKind::Xlsx, file);
    ASSERT_TRUE(book);
    const Sheet& s = *book->getSheet(0);
    EXPECT_EQ(s.readStr(0, 0), std::u16string_view(u"only"));
    EXPECT_EQ(s.cells().size(), 2u);  // A1, and the row without a usable number goes on from row 1
    EXPECT_EQ(s.lastCol(), 1);
}

TEST(WorkbookDamagedXlsx, DeepNestingAndHugeTokensDoNotHurt) {
    XlsxParts deep;
    deep.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    std::string nested;
    for (int i = 0; i < 100000; ++i) nested += "<x>";
    for (int i = 0; i < 100000; ++i) nested += "</x>";
    deep.sheetBefore = nested;
    EXPECT_TRUE(loaded(BookKind::Xlsx, deep.build()));

    XlsxParts huge;
    huge.sheetData = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(20u << 20, 'a') +
                     "</t></is></c></row>";  // a single text above the parser's token limit
    EXPECT_FALSE(loaded(BookKind::Xlsx, huge.build()));
}

TEST(WorkbookDamagedXlsx, RepeatedCellsDoNotPileUp) {
    // The same cell a million times over compresses to almost nothing; only one cell is kept.
    std::string row = "<row r=\"1\">";
    for (int i = 0; i < 1000000; ++i) row += "<c r=\"A1\"><v>1</v></c>";
    row += "</row>";
    XlsxParts parts;
    parts.sheetData = row;
    auto book = loaded(BookKind::Xlsx, parts.build());
    ASSERT_TRUE(book);
    EXPECT_EQ(book->getSheet(0)->cells().size(), 1u);
    EXPECT_LT(book->getSheet(0)->cells().capacity(), 1000u);
}

TEST(WorkbookDamagedXlsx, PartsThatInflateIntoFarMoreThanTheyHoldFail) {
    // Rows of empty cells: each costs four bytes of text and compresses to almost nothing.
    std::string rows;
    const std::string row = "<row>" + [] {
        std::string cells;
        for (int i = 0; i < 16384; ++i) cells += "<c/>";
        return cells;
    }() + "</row>";
    for (int i = 0; i < 100; ++i) rows += row;
    XlsxParts cells;
    cells.sheetData = rows;
    EXPECT_FALSE(loaded(BookKind::Xlsx, cells.build()));

    // Millions of empty shared strings.
    std::string items;
    for (int i = 0; i < 3000000; ++i) items += "<si/>";
    XlsxParts strings;
    strings.sharedStrings = items;
    strings.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    EXPECT_FALSE(loaded(BookKind::Xlsx, strings.build()));

    // The same amounts as real content, which does not compress that far, load.
    XlsxParts real;
    for (int r = 1; r <= 200; ++r) {
        real.sheetData += "<row r=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < 26; ++c)
            real.sheetData += "<c r=\"" + std::string(1, char('A' + c)) + std::to_string(r) + "\"><v>" +
                              std::to_string(r * 31 + c * 7) + "</v></c>";
        real.sheetData += "</row>";
    }
    EXPECT_TRUE(loaded(BookKind::Xlsx, real.build()));
}

TEST(WorkbookDamagedXlsx, CellFormatsNamingOneLongCodeShareIt) {
    // Thousands of cell formats naming one long number format: one copy of its code, classed once,
    // and written once when the book is saved.
    const std::string code = "yyyy-mm-dd" + std::string(64 * 1024, '0');
    XlsxParts parts;
    parts.styles = "<numFmts><numFmt numFmtId=\"164\" formatCode=\"" + code + "\"/></numFmts><cellXfs>";
    for (int i = 0; i < 2000; ++i) parts.styles += "<xf numFmtId=\"164\"/>";
    parts.styles += "</cellXfs>";
    parts.sheetData = "<row r=\"1\"><c r=\"A1\" s=\"1999\"><v>45352</v></c></row>";
    const auto started = std::chrono::steady_clock::now();
    auto book = loaded(BookKind::Xlsx, parts.build());
    ASSERT_TRUE(book);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ASSERT_EQ(book->formatCount(), 2000u);
    EXPECT_EQ(book->format(0)->code().data(), book->format(1999)->code().data());
    EXPECT_EQ(book->numberFormatBytes(), code.size() * sizeof(char16_t));
    EXPECT_EQ(book->getSheet(0)->cellFormat(0, 0)->numFormat(), kCustomDateFormat);

    ZipReader zip;
    const std::string file = saved(*book);
    ASSERT_TRUE(zip.open(file));
    std::string styles;
    ASSERT_TRUE(zip.find("xl/styles.xml") && readZipEntry(zip, *zip.find("xl/styles.xml"), styles, 16u << 20));
    EXPECT_EQ(occurrences(styles, "<numFmt "), 1u);
}

TEST(WorkbookDamagedXlsx, NumberFormatCodesThatInflateFarPastTheirPartFail) {
    // Many different ids, each with a long code that compresses to almost nothing.
    XlsxParts parts;
    parts.styles = "<numFmts>";
    for (int id = 164; id < 188; ++id)
        parts.styles += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + std::string(512 * 1024, 'y') + "\"/>";
    parts.styles += "</numFmts><cellXfs><xf numFmtId=\"164\"/></cellXfs>";
    parts.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    EXPECT_FALSE(loaded(BookKind::Xlsx, parts.build()));
    // The same codes stored as they are take no more than the file holds: they load.
    parts.zipLevel = 0;
    EXPECT_TRUE(loaded(BookKind::Xlsx, parts.build()));
}

TEST(WorkbookDamagedXlsx, ATextInPiecesIsHeldToTheLimitOfOneText) {
    // Comments and CDATA sections cut one text into pieces that the parser takes one at a time;
    // the pieces together are held to the limit of a single text. The parts are stored
    // uncompressed, so that only that limit (and not the growth budget) stands in the way.
    const std::string piece(1u << 20, 'a');
    auto pieces = [&](int count, std::string_view between) {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i > 0 ? std::string(between) : std::string()) + piece;
        return text;
    };
    struct Case {
        const char* where;
        std::string sharedStrings;
        std::string cell;  // content of <c r="A1" …>
    };
    for (int count : {3, 17}) {
        const Case cases[] = {
            {"shared string", "<si><t>" + pieces(count, "<!-- -->") + "</t></si>", "<c r=\"A1\" t=\"s\"><v>0</v></c>"},
            {"value", "", "<c r=\"A1\" t=\"str\"><v><![CDATA[" + pieces(count, "]]><![CDATA[") + "]]></v></c>"},
            {"inline text", "", "<c r=\"A1\" t=\"inlineStr\"><is><t>" + pieces(count, "<!---->") + "</t></is></c>"},
        };
        for (const Case& c : cases) {
            XlsxParts parts;
            parts.zipLevel = 0;
            parts.sharedStrings = c.sharedStrings;
            parts.sheetData = "<row r=\"1\">" + c.cell + "</row>";
            auto book = loaded(BookKind::Xlsx, parts.build());
            if (count * piece.size() <= (16u << 20)) {
                ASSERT_TRUE(book) << c.where;
                const auto text = book->getSheet(0)->readStr(0, 0);
                ASSERT_TRUE(text) << c.where;
                EXPECT_EQ(text->size(), count * piece.size()) << c.where;
            } else {
                EXPECT_FALSE(book) << c.where;
            }
        }
    }
}

TEST(WorkbookDamagedXlsx, SizesThatAreNoSizesAreIgnored) {
    struct Case {
        const char* size;
        bool isSize;
    };
    const Case cases[] = {
        {"12.5", true}, {"0", true},     {"-1", false},  {"-0.5", false}, {"inf", false},
        {"-inf", false}, {"INF", false}, {"nan", false}, {"NaN", false},  {"1e400", false},
    };
    for (const Case& c : cases) {
        const std::string size = c.size;
        XlsxParts parts;
        parts.sheetBefore = "<sheetFormatPr defaultRowHeight=\"" + size + "\" defaultColWidth=\"" + size +
                            "\"/><cols><col min=\"1\" max=\"2\" width=\"" + size + "\"/></cols>";
        parts.sheetData = "<row r=\"1\" ht=\"" + size + "\"><c r=\"A1\"><v>1</v></c></row>";
        auto book = loaded(BookKind::Xlsx, parts.build());
        ASSERT_TRUE(book) << size;
        const Sheet& s = *book->getSheet(0);
        const double expected = c.isSize ? std::stod(size) : -1;
        EXPECT_EQ(s.defaultRowHeight(), c.isSize ? expected : 15) << size;
        EXPECT_EQ(s.defaultColWidth(), c.isSize ? expected : 8) << size;
        EXPECT_EQ(s.rowHeight(0), c.isSize ? expected : 15) << size;
        EXPECT_EQ(s.colWidth(1), c.isSize ? expected : 8) << size;
        EXPECT_EQ(s.rowHeights().size(), c.isSize ? 1u : 0u) << size;
    }

    // A default width that is no size leaves the base width to stand in.
    XlsxParts base;
    base.sheetBefore = "<sheetFormatPr defaultColWidth=\"nan\" baseColWidth=\"10\"/>";
    base.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    auto book = loaded(BookKind::Xlsx, base.build());
    ASSERT_TRUE(book);
    EXPECT_EQ(book->getSheet(0)->defaultColWidth(), 10);

    // The sheet itself refuses them too.
    Sheet& sheet = *book->getSheet(0);
    for (double bad : {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(sheet.setRow(2, bad)) << bad;
        EXPECT_FALSE(sheet.setCol(2, 3, bad)) << bad;
    }
    EXPECT_EQ(sheet.rowHeight(2), 15);
    EXPECT_EQ(sheet.colWidth(2), 10);
}

TEST(WorkbookDamagedXlsx, AUsedRangeNoComputerCanHoldIsRefusedWithItsSize) {
    // Two cells at the far corners would make a table of 17 billion positions (160 GB): refused at
    // once, before anything is allocated, and the reason says how much the range needs.
    TempDir dir;
    XlsxParts parts;
    parts.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                      "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>";
    const auto path = dir.write("corners.xlsx", parts.build());
    ASSERT_TRUE(loaded(BookKind::Xlsx, parts.build()));  // the book itself is fine
    Table model;
    model.resize(2, 2);
    model.setText(1, 1, u"kept");
    FileFailure reason;
    EXPECT_FALSE(openTableFile(model, path, &reason));
    EXPECT_EQ(model.getText(1, 1), u"kept");
    EXPECT_THAT(reason.english, testing::StartsWith("the used range A1:XFD1048576 needs a table of "
                                                    "17,180,934,145 cells (160.0 GB), more than this computer's "));
    EXPECT_THAT(u8(reason.chinese), testing::StartsWith("已用区域 A1:XFD1048576 需要 17,180,934,145 个单元格的表格（160.0 GB）"));
    WorkbookRowSource source;
    EXPECT_FALSE(source.open(path));
}

// ---------------------------------------------------------------- .xls

TEST(WorkbookDamagedXls, CountsThatTheFileCannotHoldAreNotTrusted) {
    // Four billion shared strings claimed, two present; a MULRK and a MULBLANK running past the
    // last column; a DIMENSIONS record claiming the whole sheet.
    std::string sst = le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + xlString(u"a") + xlString(u"b");
    const std::string globals = record(biff::kSst, sst);
    std::string sheet = record(biff::kDimensions, le32(0) + le32(0xFFFFFFFF) + le16({0, 0xFFFF, 0}));
    sheet += record(biff::kLabelSst, cellPlace(0, 0) + le32(1));
    std::string mulrk = le16({1, 250});
    for (int i = 0; i < 1000; ++i) mulrk += le16({15}) + le32((1u << 2) | 2);
    sheet += record(biff::kMulRk, mulrk + le16({1249}));
    std::string mulblank = le16({2, 65530});
    for (int i = 0; i < 100; ++i) mulblank += le16({15});
    sheet += record(biff::kMulBlank, mulblank + le16({65629}));
    const auto started = std::chrono::steady_clock::now();
    auto book = loaded(BookKind::Xls, xlsFile(globals, sheet));
    ASSERT_TRUE(book);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    const Sheet& s = *book->getSheet(0);
    EXPECT_EQ(s.readStr(0, 0), std::u16string_view(u"b"));
    EXPECT_EQ(s.lastCol(), 256);
    EXPECT_EQ(s.cells().size(), 1u + 6u);  // columns 250–255 of the MULRK, none of the MULBLANK
}

TEST(WorkbookDamagedXls, CellFormatsNamingOneLongCodeShareIt) {
    // Thousands of XF records naming one long number format: one copy of its code, classed once,
    // and one FORMAT record for it when the book is saved.
    const std::u16string code = u"yyyy-mm-dd" + std::u16string(8000, u'0');
    std::string globals = record(biff::kFormat, le16({164}) + xlString(code));
    for (int i = 0; i < 3000; ++i) globals += record(biff::kXf, le16({0, 164}) + std::string(16, '\0'));
    const std::string sheet = record(biff::kNumber, cellPlace(0, 0, 2999) + leDouble(45352));
    const auto started = std::chrono::steady_clock::now();
    auto book = loaded(BookKind::Xls, xlsFile(globals, sheet));
    ASSERT_TRUE(book);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ASSERT_EQ(book->formatCount(), 3000u);
    EXPECT_EQ(book->format(0)->code().data(), book->format(2999)->code().data());
    EXPECT_EQ(book->numberFormatBytes(), code.size() * sizeof(char16_t));
    EXPECT_EQ(book->getSheet(0)->cellFormat(0, 0)->numFormat(), kCustomDateFormat);
    EXPECT_EQ(recordCount(saved(*book), biff::kFormat), 1u);
}

TEST(WorkbookDamagedXls, SizesStayFiniteAndNotBelowZero) {
    // Heights and widths are unsigned counts of twips and character fractions: whatever the bits,
    // the sizes they give are finite and not below zero.
    for (unsigned bits : {0x0000u, 0x7FFFu, 0x8000u, 0xFFFFu}) {
        std::string sheet;
        sheet += record(biff::kDefColWidth, le16({bits}));
        sheet += record(biff::kDefaultRowHeight, le16({0, bits}));
        sheet += record(biff::kColInfo, le16({0, 1, bits, 15, 0, 0}));
        sheet += record(biff::kRow, le16({0, 0, 3, bits, 0, 0}) + le32(0x100 | 0x40));
        sheet += record(biff::kNumber, cellPlace(0, 0) + leDouble(1));
        auto book = loaded(BookKind::Xls, xlsFile("", sheet));
        ASSERT_TRUE(book) << bits;
        const Sheet& s = *book->getSheet(0);
        for (double size : {s.defaultRowHeight(), s.defaultColWidth(), s.rowHeight(0), s.colWidth(0)}) {
            EXPECT_TRUE(std::isfinite(size)) << bits;
            EXPECT_GE(size, 0) << bits;
        }
    }
}

TEST(WorkbookDamagedXls, RecordsRunningPastTheirDataFail) {
    const std::string globals = record(biff::kSst, le32(1) + le32(1) + le16({5000}) + std::string("\0abc", 4));
    EXPECT_FALSE(loaded(BookKind::Xls, xlsFile(globals, "")));
    // A record whose length runs past the end of the stream.
    std::string stream = xlsStream("", record(biff::kNumber, cellPlace(0, 0) + leDouble(1)));
    stream += std::string("\x03\x02\xFF\xFF", 4);
    EXPECT_TRUE(loaded(BookKind::Xls, compoundFile(stream)));  // after the sheet: never read
    std::string inside = xlsStream("", record(biff::kNumber, cellPlace(0, 0) + leDouble(1)));
    patch16(inside, inside.size() - 4 - 14 - 2, 0xFFFF);  // the NUMBER record's length
    EXPECT_FALSE(loaded(BookKind::Xls, compoundFile(inside)));
}

TEST(WorkbookDamagedXls, ALoopingSectorChainFails) {
    const std::string file = sampleFile(BookKind::Xls);
    std::string looping = file;
    const uint32_t firstFat = get32(file.data() + 76);
    patch32(looping, 512 * (firstFat + 1) + 4 * 3, 1);  // stream sector 3 leads back to sector 1
    EXPECT_FALSE(loaded(BookKind::Xls, looping));
}

}  // namespace
