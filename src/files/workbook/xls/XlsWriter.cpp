// Writing fonts, XF records, shared strings, sheet substreams and row cells as BIFF8 records.
#include "files/workbook/xls/XlsWriter.h"

#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookBytes.h"
#include "files/workbook/xls/XlsBiff.h"
#include "files/workbook/xls/XlsCompoundFile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace workbook {

namespace {

// Records of the globals and sheet substreams that carry only fixed settings.
constexpr uint16_t kCalcCount = 0x000C, kCalcMode = 0x000D, kPrecision = 0x000E, kRefMode = 0x000F,
                   kDelta = 0x0010, kIteration = 0x0011, kProtect = 0x0012, kPassword = 0x0013,
                   kWindowProtect = 0x0019, kPrintHeaders = 0x002A, kPrintGridlines = 0x002B, kBackup = 0x0040,
                   kWriteAccess = 0x005C, kSaveRecalc = 0x005F, kGuts = 0x0080, kWsBool = 0x0081, kGridSet = 0x0082,
                   kCountry = 0x008C, kHideObj = 0x008D, kFnGroupCount = 0x009C, kMms = 0x00C1,
                   kBookBool = 0x00DA, kInterfaceHdr = 0x00E1, kInterfaceEnd = 0x00E2, kTabId = 0x013D,
                   kUsesElfs = 0x0160, kDsf = 0x0161, kProt4Rev = 0x01AF, kRefreshAll = 0x01B7,
                   kProt4RevPass = 0x01BC;

constexpr uint16_t kDefaultCellXf = 15;  // the 16th XF: the default format of cells
// XF 0 to 14 are styles and 15 is the default cell format, so format i of the book becomes XF 16 +
// i. The loops in globals() must write exactly 16 records before the book's own, or every
// formatted cell points at the wrong XF.
constexpr uint16_t kFirstOwnXf = 16;
constexpr size_t kMaxXfs = 4000;          // what Excel reads from a BIFF8 file
constexpr size_t kRowsPerBlock = 32;
constexpr size_t kStringsPerBucket = 8;   // EXTSST: one index entry per this many strings (at least)
// Limits how far EXTSST can grow: 2 bytes of bucket size and at most 128 entries of 8 bytes make
// 1026 bytes, which fit in one record.
constexpr size_t kMaxBuckets = 128;
constexpr uint16_t kUtf16CodePage = 1200;

std::string data16(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values) put16(out, v);
    return out;
}

// Writes one 20-byte XF record. Styles and cell formats share the layout and differ in the parent
// word and in `usedAttributes`, which says which groups of attributes the XF sets itself.
void putXf(std::string& out, uint16_t numberFormat, bool style, uint8_t usedAttributes) {
    std::string d;
    put16(d, 0);  // font
    put16(d, numberFormat);
    put16(d, style ? 0xFFF5 : 0x0001);  // locked; a style XF has no parent, a cell XF has style 0
    put8(d, 0x20);  // aligned to the bottom
    put8(d, 0);     // rotation
    put8(d, 0);     // indent, shrink, reading order
    put8(d, usedAttributes);
    put32(d, 0);    // borders
    put32(d, 0);
    put16(d, 0x20C0);  // default pattern colours
    putRecord(out, biff::kXf, d);
}

void putFont(std::string& out) {
    std::string d = data16({200, 0, 0x7FFF, 400, 0});  // 10 points, automatic colour, normal weight
    put8(d, 0);  // underline
    put8(d, 0);  // family
    put8(d, 0);  // character set
    put8(d, 0);
    putString(d, u"Arial", true);
    putRecord(out, biff::kFont, d);
}

// The shared-string table: every text of the book in its order, split over CONTINUE records so
// that no string header is torn apart, and a character array only between characters (the rest then
// starts with a fresh flags byte). EXTSST indexes every bucket's first string.
void putSharedStrings(std::string& out, const StringTable& strings, uint32_t total) {
    std::string current;
    put32(current, total);
    put32(current, strings.size());
    bool first = true;
    size_t recordStart = out.size();  // where the record being built will start
    // Closes the record under construction: the first is written as SST, the later ones as
    // CONTINUE. `recordStart` moves on with it, because the index positions below are computed
    // before the record they point into has been written.
    auto flush = [&]() {
        put16(out, first ? biff::kSst : biff::kContinue);
        put16(out, static_cast<unsigned>(current.size()));
        out += current;
        current.clear();
        first = false;
        recordStart = out.size();
    };
    // The bucket size is the string count divided by 128, rounded up, but at least 8. For 1000
    // strings it stays 8 (125 buckets); for 2000 it becomes 16, again 125 buckets.
    const size_t bucket = std::max(kStringsPerBucket, (strings.size() + kMaxBuckets - 1) / kMaxBuckets);
    std::string index;
    put16(index, static_cast<unsigned>(bucket));

    for (uint32_t i = 0; i < strings.size(); ++i) {
        // The export refuses longer texts; a book given here directly keeps what a cell holds.
        const std::u16string_view text = leadingUnits(strings.at(i), kXlsMaxCellText);
        // The width is chosen once per string, so every continued piece repeats the same flags
        // byte.
        const bool narrow = fitsInOneByte(text);
        const size_t width = narrow ? 1 : 2;
        // The 2-byte length, the flags byte and the first character must fit together, or the
        // string starts in a new record. An empty text needs only its 3 header bytes.
        if (current.size() + 3 + (text.empty() ? 0 : width) > biff::kMaxRecordData) flush();
        // This has to follow the flush above, or the entry would point into the record just
        // closed. An entry holds the string's position in the stream and its offset within the
        // record, both counting the 4-byte record header. The stream position is right only
        // because `out` begins at the start of the workbook stream.
        if (i % bucket == 0) {
            put32(index, static_cast<uint32_t>(recordStart + 4 + current.size()));
            put16(index, static_cast<unsigned>(4 + current.size()));
            put16(index, 0);
        }
        put16(current, static_cast<unsigned>(text.size()));
        put8(current, narrow ? 0 : 1);
        for (size_t k = 0; k < text.size();) {
            // Room is counted in whole characters: 3 bytes left hold one two-byte character, and
            // the odd byte stays unused so that the character isn't split.
            size_t room = (biff::kMaxRecordData - current.size()) / width;
            if (room == 0) {
                flush();
                put8(current, narrow ? 0 : 1);
                room = (biff::kMaxRecordData - current.size()) / width;
            }
            // With 100 bytes left, a two-byte text of 250 characters puts 50 here and carries 200
            // over to the next record.
            const size_t take = std::min(room, text.size() - k);
            for (size_t j = 0; j < take; ++j) {
                if (narrow) put8(current, text[k + j]);
                else put16(current, text[k + j]);
            }
            k += take;
        }
    }
    // Writes the last record. For a book without strings this is the only one, an SST with just
    // the two counts.
    flush();
    putRecord(out, biff::kExtSst, index);
}

// Builds the globals substream, which must be placed at the very start of the workbook stream: the
// string index and the positions pushed to `sheetOffsetFields` are offsets into this string. One
// position is pushed for each sheet, in sheet order, for writeXls to fill in.
std::string globals(const Book& book, std::vector<size_t>& sheetOffsetFields) {
    std::string out;
    putRecord(out, biff::kBof, data16({biff::kBiff8Version, biff::kGlobalsSubstream, 0x0DBB, 0x07CC, 0, 0, 6, 0}));
    putRecord(out, kInterfaceHdr, data16({kUtf16CodePage}));
    putRecord(out, kMms, data16({0}));
    putRecord(out, kInterfaceEnd, {});
    std::string access;
    putString(access, u"Tabvane");
    // The record has a fixed length of 112 bytes, so the rest is filled with spaces.
    access.resize(112, ' ');
    putRecord(out, kWriteAccess, access);
    putRecord(out, biff::kCodePage, data16({kUtf16CodePage}));
    putRecord(out, kDsf, data16({0}));
    std::string tabs;
    // Sheets are numbered from 1 here: three sheets give 1, 2, 3.
    for (int i = 0; i < book.sheetCount(); ++i) put16(tabs, static_cast<unsigned>(i + 1));
    putRecord(out, kTabId, tabs);
    putRecord(out, kFnGroupCount, data16({14}));
    putRecord(out, kWindowProtect, data16({0}));
    putRecord(out, kProtect, data16({0}));
    putRecord(out, kPassword, data16({0}));
    putRecord(out, kProt4Rev, data16({0}));
    putRecord(out, kProt4RevPass, data16({0}));
    putRecord(out, biff::kWindow1, data16({0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258}));
    putRecord(out, kBackup, data16({0}));
    putRecord(out, kHideObj, data16({0}));
    putRecord(out, biff::kDateMode, data16({book.date1904() ? 1u : 0u}));
    putRecord(out, kPrecision, data16({1}));
    putRecord(out, kRefreshAll, data16({0}));
    putRecord(out, kBookBool, data16({0}));
    for (int i = 0; i < 5; ++i) putFont(out);  // font 4 does not exist: five records are fonts 0–3 and 5

    // Each custom code once, however many cell formats share it.
    const auto& numberFormats = book.numberFormats();
    // Codes with lower ids are built into the format and are named by id alone, so the walk starts
    // at the first custom id.
    for (auto it = numberFormats.lower_bound(kFirstCustomFormat); it != numberFormats.end(); ++it) {
        std::string d;
        put16(d, it->first);
        putString(d, leadingUnits(it->second.code, 255));
        putRecord(out, biff::kFormat, d);
    }
    // The order of these three steps fixes the XF numbers that xfOf relies on: 15 styles, the
    // default cell format, then the book's formats in their own order.
    for (int i = 0; i < 15; ++i) putXf(out, 0, true, i == 0 ? 0x00 : 0xF4);
    putXf(out, 0, false, 0x00);
    for (size_t i = 0; i < book.formatCount(); ++i)
        putXf(out, book.format(static_cast<uint16_t>(i))->fileId(), false, 0x04);  // own number format
    std::string style;
    put16(style, 0x8000);  // built-in style of XF 0: Normal
    put8(style, 0);
    put8(style, 0xFF);
    putRecord(out, biff::kStyle, style);
    putRecord(out, kUsesElfs, data16({0}));

    for (int i = 0; i < book.sheetCount(); ++i) {
        std::string d;
        // Taken before the record is appended: `out.size()` is where its 4-byte header will go,
        // and the position field comes first in the data.
        sheetOffsetFields.push_back(out.size() + 4);
        put32(d, 0);  // the sheet's BOF position, filled in once known
        put8(d, 0);   // visible
        put8(d, 0);   // worksheet
        putString(d, leadingUnits(book.getSheet(i)->name(), 31), true);
        putRecord(out, biff::kBoundSheet, d);
    }
    putRecord(out, kCountry, data16({1, 1}));

    // Counts every cell that shows a string, so a text used in three cells adds 3. This is the
    // total of the SST, beside the number of distinct entries.
    uint32_t stringCells = 0;
    for (int i = 0; i < book.sheetCount(); ++i)
        for (const Cell& c : book.getSheet(i)->cells())
            if (c.cellType() == CellType::String) ++stringCells;
    putSharedStrings(out, book.strings(), stringCells);
    putRecord(out, biff::kEof, {});
    return out;
}

// A cell without a format gets XF 15, and one with format 2 gets 18. The limit checked in writeXls
// keeps the sum well within 16 bits for formats the book has.
uint16_t xfOf(const Cell& cell) {
    return cell.format == kNoFormat ? kDefaultCellXf : static_cast<uint16_t>(kFirstOwnXf + cell.format);
}

// Row, column and XF open every single-cell record; the caller appends the value.
std::string cellPlace(const Cell& cell) { return data16({cell.row, cell.col, xfOf(cell)}); }

// The cells of one row, numbers in runs of RK values where they fit.
void putRowCells(std::string& out, const Cell* begin, const Cell* end) {
    // The cells must come in column order, because runs are found by comparing each column with
    // the one before it.
    for (const Cell* c = begin; c != end;) {
        uint32_t rk;
        if (c->cellType() == CellType::Number && encodeRk(c->number(), rk)) {
            // A run of RK numbers in adjacent columns becomes one MULRK.
            const Cell* last = c;
            // Only tells whether the next number fits an RK; the values are encoded again when the
            // run is written.
            uint32_t nextRk;
            while (last + 1 != end && last[1].col == last->col + 1 && last[1].cellType() == CellType::Number &&
                   encodeRk(last[1].number(), nextRk) && last - c < 1000)
                ++last;
            if (last == c) {
                std::string d = cellPlace(*c);
                put32(d, rk);
                putRecord(out, biff::kRk, d);
            } else {
                // Row and first column, a pair of XF and RK for each cell, then the last column.
                // The reader finds the number of pairs from the record's length.
                std::string d = data16({c->row, c->col});
                for (const Cell* k = c; k <= last; ++k) {
                    encodeRk(k->number(), rk);
                    put16(d, xfOf(*k));
                    put32(d, rk);
                }
                put16(d, last->col);
                putRecord(out, biff::kMulRk, d);
            }
            // The whole run has been written, so the walk goes on behind it.
            c = last + 1;
            continue;
        }
        // Reached by everything but RK numbers, including numbers an RK can't hold exactly.
        std::string d = cellPlace(*c);
        switch (c->cellType()) {
            case CellType::Number:
                if (std::isfinite(c->number())) {
                    putDouble(d, c->number());
                    putRecord(out, biff::kNumber, d);
                } else {  // the file format has no infinities or NaN
                    // Such a value becomes a number error: the code comes first, and the 1 after
                    // it marks an error instead of a boolean.
                    put8(d, ErrorNum);
                    put8(d, 1);
                    putRecord(out, biff::kBoolErr, d);
                }
                break;
            case CellType::String:
                // The index needs no translation, as putSharedStrings writes the book's table in
                // its own order.
                put32(d, static_cast<uint32_t>(c->value));
                putRecord(out, biff::kLabelSst, d);
                break;
            case CellType::Boolean:
            case CellType::Error:
                put8(d, static_cast<unsigned>(c->value));
                put8(d, c->cellType() == CellType::Error ? 1 : 0);
                putRecord(out, biff::kBoolErr, d);
                break;
            // A cell without a value is still written, since it may carry a format.
            default: putRecord(out, biff::kBlank, d); break;
        }
        ++c;
    }
}

// Twentieths of a point, rounded: 12.75 points give 255. The cap at 0x7FFF keeps the top bit
// clear, which the reader takes as the mark of a default height.
unsigned twips(double points) { return static_cast<unsigned>(std::clamp(std::lround(points * 20), 0L, 0x7FFFL)); }

// Builds one sheet's substream from BOF to EOF. It holds no stream positions, so it can be built
// on its own and appended anywhere.
std::string sheetStream(const Sheet& sheet, bool selected) {
    std::string out;
    putRecord(out, biff::kBof, data16({biff::kBiff8Version, biff::kWorksheetSubstream, 0x0DBB, 0x07CC, 0, 0, 6, 0}));
    putRecord(out, kCalcMode, data16({1}));
    putRecord(out, kCalcCount, data16({100}));
    putRecord(out, kRefMode, data16({1}));
    putRecord(out, kIteration, data16({0}));
    std::string delta;
    putDouble(delta, 0.001);
    putRecord(out, kDelta, delta);
    putRecord(out, kSaveRecalc, data16({1}));
    putRecord(out, kPrintHeaders, data16({0}));
    putRecord(out, kPrintGridlines, data16({0}));
    putRecord(out, kGridSet, data16({1}));
    putRecord(out, kGuts, data16({0, 0, 0, 0}));
    const unsigned defaultHeight = twips(sheet.defaultRowHeight());
    putRecord(out, biff::kDefaultRowHeight, data16({0, defaultHeight}));
    putRecord(out, kWsBool, data16({0x04C1}));
    // The default width is stored in whole characters, so 8.43 becomes 8. The COLINFO records
    // below keep fractions, in 1/256 of a character.
    putRecord(out, biff::kDefColWidth, data16({static_cast<unsigned>(std::clamp(std::lround(sheet.defaultColWidth()), 0L, 255L))}));

    sheet.forEachWidthRun([&](int32_t first, int32_t last, double characters) {
        const unsigned width = static_cast<unsigned>(std::clamp(std::lround(characters * 256), 0L, 0xFFFFL));
        putRecord(out, biff::kColInfo,
                  data16({static_cast<unsigned>(first), static_cast<unsigned>(last), width, kDefaultCellXf, 0x0002, 0}));
    });

    std::string dimensions;
    put32(dimensions, static_cast<uint32_t>(sheet.firstRow()));
    put32(dimensions, static_cast<uint32_t>(sheet.lastRow()));
    put16(dimensions, static_cast<unsigned>(sheet.firstCol()));
    put16(dimensions, static_cast<unsigned>(sheet.lastCol()));
    put16(dimensions, 0);
    putRecord(out, biff::kDimensions, dimensions);

    // Rows in blocks of 32: the block's ROW records, then its cells.
    std::vector<Sheet::RowView> rows;
    // The rows are gathered first because each block is walked twice, once for its ROW records and
    // once for its cells.
    sheet.forEachRow([&](const Sheet::RowView& row) { rows.push_back(row); });
    for (size_t block = 0; block < rows.size(); block += kRowsPerBlock) {
        const size_t blockEnd = std::min(rows.size(), block + kRowsPerBlock);
        for (size_t r = block; r < blockEnd; ++r) {
            const Sheet::RowView& row = rows[r];
            // A row may be there only for its height. It then has no cells to read columns from
            // and gets the empty range 0 to 0.
            const bool hasCells = row.end != row.begin;
            const unsigned first = hasCells ? row.begin->col : 0;
            // One past the last column: cells in columns 2 to 5 give 2 and 6.
            const unsigned end = hasCells ? row.end[-1].col + 1u : 0;
            std::string d = data16({row.row, first, end, row.height ? twips(*row.height) : defaultHeight, 0, 0});
            put32(d, (row.height ? 0x40u : 0u) | 0x100u | (uint32_t(kDefaultCellXf) << 16));  // custom height; xf 15
            putRecord(out, biff::kRow, d);
        }
        for (size_t r = block; r < blockEnd; ++r) putRowCells(out, rows[r].begin, rows[r].end);
    }
    // The two option words differ in the bits 0x0600, which mark the sheet that is selected and
    // shown; writeXls sets them for the first sheet only.
    putRecord(out, biff::kWindow2, data16({selected ? 0x06B6u : 0x00B6u, 0, 0, 0x40, 0, 0, 0, 0, 0}));
    putRecord(out, biff::kEof, {});
    return out;
}

}  // namespace

bool writeXls(const Book& book, ByteSink& sink) {
    // A workbook needs at least one sheet. With 16 XFs already taken, the limit of 4000 leaves
    // room for 3984 formats of the book.
    if (book.sheetCount() == 0 || kFirstOwnXf + book.formatCount() > kMaxXfs) return false;
    std::vector<size_t> offsetFields;
    std::string stream = globals(book, offsetFields);
    for (int i = 0; i < book.sheetCount(); ++i) {
        // Sheet positions are stored in 32 bits, so a sheet that would start beyond them can't be
        // addressed.
        if (stream.size() > 0xFFFFFFFFu) return false;
        // The next sheet's BOF goes to the current end of the stream, so its position has to be
        // taken before the sheet is appended.
        patch32(stream, offsetFields[i], static_cast<uint32_t>(stream.size()));
        stream += sheetStream(*book.getSheet(i), i == 0);
    }
    return writeCompoundFile(u"Workbook", stream, sink);
}

}  // namespace workbook
