// Reading the BOF, globals, shared strings and cell records of an .xls stream into a book.
#include "files/workbook/xls/XlsReader.h"

#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookBytes.h"
#include "files/workbook/xls/XlsBiff.h"
#include "files/workbook/xls/XlsCompoundFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace workbook {

namespace {

// Turns the first sheet of an .xls file into book contents in two passes over one BIFF8 stream.
// The globals pass collects number formats, cell formats, shared strings and the first sheet's
// offset; the sheet pass then starts a second reader at that offset and puts cells, row heights
// and column widths. The order matters, because cells refer to formats and shared strings by index
// and so need both already in place. The only state carried from one sheet record to the next is a
// formula waiting for its text. A failure in either pass returns false and leaves in the book
// whatever was added before it.
bool isCellRecord(uint16_t type) {
    switch (type) {
        case biff::kNumber:
        case biff::kRk:
        case biff::kMulRk:
        case biff::kLabelSst:
        case biff::kLabel:
        case biff::kRString:
        case biff::kBlank:
        case biff::kMulBlank:
        case biff::kBoolErr:
        case biff::kFormula: return true;
        default: return false;
    }
}

// Cells store a number as the 64 bits of its double, so the bits are copied instead of the value
// being converted to an integer. NUMBER records already hold these bits and skip this step.
uint64_t numberBits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

struct Globals {
    uint32_t sharedStrings = 0;
    // Stays empty until the first BOUNDSHEET is seen, which is how readXls tells a book without
    // sheets from one whose sheet has yet to be read.
    std::optional<uint32_t> firstSheetOffset;
    // Kept when the file gives no readable name or an empty one.
    std::u16string firstSheetName = u"sheet1";
};

bool readBof(BiffReader& reader, uint16_t& substream) {
    BiffRecord record;
    // Four bytes are enough for the version and the substream kind, the two fields read here. On
    // failure `substream` may be left unset, so callers test the result before looking at it.
    if (!reader.next(record) || record.type != biff::kBof || record.data.size() < 4) return false;
    if (get16(record.data.data()) != biff::kBiff8Version) return false;
    substream = get16(record.data.data() + 2);
    return true;
}

bool readSharedStrings(const BiffRecord& record, Book& book) {
    BiffCursor cursor(record);
    uint32_t total, unique;
    // The total counts uses of the strings, not the strings themselves; it is read only to step
    // past it.
    if (!cursor.u32(total) || !cursor.u32(unique)) return false;
    std::u16string text;
    // The count says how many strings follow, but only the data says how many there can be.
    for (uint32_t i = 0; i < unique && cursor.remaining() > 0; ++i) {
        if (!cursor.string(text, false, true)) return false;
        book.strings().add(text);
    }
    return true;
}

bool readGlobals(BiffReader& reader, Book& book, Globals& globals) {
    uint16_t substream;
    if (!readBof(reader, substream) || substream != biff::kGlobalsSubstream) return false;
    BiffRecord record;
    std::u16string text;
    while (reader.next(record)) {
        const std::string_view d = record.data;
        switch (record.type) {
            case biff::kEof: return true;
            // An encrypted stream is given up at this record, before later records are taken for
            // plain data.
            case biff::kFilePass: return false;  // encrypted
            case biff::kDateMode:
                if (d.size() >= 2) book.setDate1904(get16(d.data()) == 1);
                break;
            case biff::kFormat: {
                BiffCursor cursor(record);
                uint16_t id;
                if (cursor.u16(id) && cursor.string(text)) book.setFileNumberFormat(id, text);
                break;
            }
            case biff::kXf:
                // The XF names its number format by id; the code is kept once in the book.
                if (d.size() >= 4) book.addFileFormat(get16(d.data() + 2));
                break;
            case biff::kSst:
                // Only the first table counts: a second one would append strings and shift the
                // meaning of indexes.
                if (globals.sharedStrings == 0 && book.strings().size() == 0) {
                    if (!readSharedStrings(record, book)) return false;
                    globals.sharedStrings = book.strings().size();
                }
                break;
            case biff::kBoundSheet:
                // Later sheets are passed over, as only the first one is loaded. The fixed part is
                // 6 bytes, a 4-byte stream offset and 2 bytes of state and kind, and the name
                // starts right after it.
                if (!globals.firstSheetOffset && d.size() >= 6) {
                    globals.firstSheetOffset = get32(d.data());
                    BiffCursor cursor(record, 6);
                    if (cursor.string(text, true) && !text.empty()) globals.firstSheetName = text;
                }
                break;
            default: break;
        }
    }
    return false;  // the stream ended before the globals did
}

class SheetLoader {
public:
    // `sharedStrings` is the number of strings that came from the SST. Texts found in cells are
    // added to the same table later, so the table's current size can't serve as the limit for SST
    // indexes.
    SheetLoader(Book& book, Sheet& sheet, uint32_t sharedStrings) : mBook(book), mSheet(sheet), mSharedStrings(sharedStrings) {}
    bool load(BiffReader& reader);

private:
    void cell(const BiffRecord& record);
    void put(uint16_t row, uint16_t col, uint16_t xf, CellType type, uint64_t value) {
        mSheet.putCell(row, col, type, xf, value);
    }
    void putString(uint16_t row, uint16_t col, uint16_t xf, const std::u16string& text) {
        put(row, col, xf, CellType::String, mBook.strings().add(text));
    }

    Book& mBook;
    Sheet& mSheet;
    uint32_t mSharedStrings;
    // A formula whose text result comes in the STRING record that follows it.
    bool mPendingString = false;
    uint16_t mPendingRow = 0, mPendingCol = 0, mPendingXf = 0;
    std::u16string mText;
};

bool SheetLoader::load(BiffReader& reader) {
    uint16_t substream;
    if (!readBof(reader, substream)) return false;
    BiffRecord record;
    // Starts at 1 because readBof has already taken the sheet's own BOF. With one chart inside,
    // the depth goes 1, 2, 1, 0, and the load succeeds at 0.
    int depth = 1;  // embedded charts bring their own BOF … EOF
    while (reader.next(record)) {
        if (record.type == biff::kBof) {
            ++depth;
            continue;
        }
        if (record.type == biff::kEof) {
            if (--depth == 0) return true;
            continue;
        }
        // Records of an embedded chart are ignored, and so is everything in a first sheet that is
        // not a worksheet; such a sheet loads empty.
        if (depth == 1 && substream == biff::kWorksheetSubstream) cell(record);
    }
    // Reached when the records run out before the closing EOF, which marks a cut-off sheet.
    return false;
}

void SheetLoader::cell(const BiffRecord& record) {
    const std::string_view d = record.data;
    const char* p = d.data();
    const bool located = d.size() >= 6;  // row, column and XF come first in every cell record
    const uint16_t row = located ? get16(p) : 0, col = located ? get16(p + 2) : 0, xf = located ? get16(p + 4) : 0;
    // Records of other types may stand between a formula and its STRING, so only a new cell record
    // ends the wait.
    if (isCellRecord(record.type)) mPendingString = false;  // the formula's STRING record never came
    switch (record.type) {
        case biff::kNumber:
            if (d.size() >= 14) put(row, col, xf, CellType::Number, get64(p + 6));
            break;
        case biff::kRk:
            if (d.size() >= 10) put(row, col, xf, CellType::Number, numberBits(decodeRk(get32(p + 6))));
            break;
        case biff::kMulRk:
            // row, first column, then (XF, RK) pairs, then the last column.
            for (size_t at = 4, c = get16(p + 2); located && at + 6 <= d.size() - 2 && c < kXlsLimits.cols; at += 6, ++c)
                put(row, static_cast<uint16_t>(c), get16(p + at), CellType::Number, numberBits(decodeRk(get32(p + at + 2))));
            break;
        case biff::kLabelSst:
            // An index at or beyond the SST count names no shared string, and the cell is left
            // out.
            if (d.size() >= 10 && get32(p + 6) < mSharedStrings) put(row, col, xf, CellType::String, get32(p + 6));
            break;
        case biff::kLabel:
        case biff::kRString: {
            BiffCursor cursor(record, 6);
            if (located && cursor.string(mText)) putString(row, col, xf, mText);
            break;
        }
        case biff::kBlank:
            if (located) put(row, col, xf, CellType::Blank, 0);
            break;
        case biff::kMulBlank:
            for (size_t at = 4, c = get16(p + 2); located && at + 2 <= d.size() - 2 && c < kXlsLimits.cols; at += 2, ++c)
                put(row, static_cast<uint16_t>(c), get16(p + at), CellType::Blank, 0);
            break;
        case biff::kBoolErr:
            // Byte 6 holds the value and byte 7 tells an error code from a boolean.
            if (d.size() >= 8) put(row, col, xf, p[7] ? CellType::Error : CellType::Boolean, static_cast<uint8_t>(p[6]));
            break;
        case biff::kFormula: {
            if (d.size() < 14) break;
            const char* result = p + 6;
            // The result takes 8 bytes. A top word of 0xFFFF would make a double a NaN, so it is
            // free to mark a result that is not a number; byte 0 then gives the kind and byte 2
            // the value.
            if (get16(result + 6) != 0xFFFF) {
                put(row, col, xf, CellType::Number, get64(result));
                break;
            }
            switch (static_cast<uint8_t>(result[0])) {
                case 0:  // a text, in the STRING record that follows
                    mPendingString = true;
                    mPendingRow = row, mPendingCol = col, mPendingXf = xf;
                    break;
                case 1: put(row, col, xf, CellType::Boolean, static_cast<uint8_t>(result[2]) ? 1 : 0); break;
                case 2: put(row, col, xf, CellType::Error, static_cast<uint8_t>(result[2])); break;
                // An empty text has no STRING record after it, so the cell is stored at once.
                case 3: putString(row, col, xf, std::u16string()); break;
                default: break;
            }
            break;
        }
        case biff::kString: {
            BiffCursor cursor(record);
            if (mPendingString && cursor.string(mText)) putString(mPendingRow, mPendingCol, mPendingXf, mText);
            mPendingString = false;
            break;
        }
        case biff::kRow:
            if (d.size() >= 8) {
                const uint16_t height = get16(p + 6);
                // The top bit marks a row of default height, which needs no entry of its own.
                // Otherwise the height is in twentieths of a point: 300 gives 15 points.
                if (!(height & 0x8000)) mSheet.setRow(row, (height & 0x7FFF) / 20.0);
            }
            break;
        case biff::kColInfo:
            if (d.size() >= 6) {
                // The last column is cut to the sheet's limit first, so a range that starts beyond
                // the limit fails the next test. Widths are in 1/256 of a character: 2560 gives
                // 10.
                const uint16_t last = std::min<uint16_t>(get16(p + 2), kXlsLimits.cols - 1);
                if (row <= last) mSheet.setCol(row, last, get16(p + 4) / 256.0);  // row, col: first, last column
            }
            break;
        case biff::kDefColWidth:
            if (d.size() >= 2) mSheet.setDefaultColWidth(get16(p));
            break;
        case biff::kDefaultRowHeight:
            if (d.size() >= 4) mSheet.setDefaultRowHeight((get16(p + 2) & 0x7FFF) / 20.0);
            break;
        default: break;
    }
}

}  // namespace

bool readXls(Book& book, std::string_view bytes) {
    std::string stream;
    if (!readCompoundStream(bytes, u"Workbook", stream)) return false;
    BiffReader reader(stream, 0);
    Globals globals;
    if (!readGlobals(reader, book, globals)) return false;
    if (!globals.firstSheetOffset) return true;  // a book without sheets
    // Only the start of the sheet is checked here; readBof then finds out whether a BOF really
    // stands there.
    if (*globals.firstSheetOffset >= stream.size()) return false;
    BiffReader sheetReader(stream, *globals.firstSheetOffset);
    SheetLoader loader(book, *book.addSheet(globals.firstSheetName), globals.sharedStrings);
    return loader.load(sheetReader);
}

}  // namespace workbook
