// Writing the content types, relationships, workbook, styles, shared strings and sheets of an .xlsx.
#include "files/workbook/xlsx/XlsxWriter.h"

#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookBytes.h"
#include "files/workbook/WorkbookXmlWriter.h"
#include "files/workbook/zip/ZipWriter.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>

namespace workbook {

namespace {

// A threshold for sending, not a cap: the text can run past it by whatever is appended between two
// checks.
constexpr size_t kFlushBytes = 1 << 20;
// Fast deflate: the sheet part of a large table is hundreds of megabytes of very regular text.
constexpr int kCompressionLevel = 1;

const char* const kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelationshipsNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
// Completed by a short suffix, so "styles+xml" gives the full content type of the styles part.
const char* const kContentTypePrefix = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

void appendNumber(double value, std::string& out) {
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void appendInteger(uint64_t value, std::string& out) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Takes a zero-based index: 0 gives "xl/worksheets/sheet1.xml". The content types, the
// relationships and the sheet's own entry all take the name from here, which keeps them in
// agreement.
std::string sheetPartName(int index) { return "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml"; }

// Sends a part's text to the zip entry a megabyte at a time.
class PartWriter {
public:
    // A failed beginEntry is only remembered in mOk; the caller learns of it from finish(). The
    // spare 4096 bytes let the text overshoot the threshold a little without reallocating.
    PartWriter(ZipWriter& zip, std::string_view name) : mZip(zip), mOk(zip.beginEntry(name)) {
        mText.reserve(kFlushBytes + 4096);
        mText = kXmlDeclaration;
    }
    // Callers hold this reference across flushes. That works because flush() empties the same
    // string and never replaces it.
    std::string& text() { return mText; }
    void flushSometimes() {
        if (mText.size() >= kFlushBytes) flush();
    }
    // Has to be called last on each part: there is no destructor to send the remaining text or end
    // the entry. After a failure endEntry is skipped and the result is false.
    bool finish() {
        flush();
        return mOk && mZip.endEntry();
    }

private:
    // After the first failure nothing more is written, but the text is still dropped, so a long
    // loop that goes on appending doesn't pile up memory.
    void flush() {
        if (mOk && !mZip.write(mText)) mOk = false;
        mText.clear();
    }
    ZipWriter& mZip;
    bool mOk;
    std::string mText;
};

bool writeContentTypes(ZipWriter& zip, const Book& book) {
    PartWriter part(zip, "[Content_Types].xml");
    std::string& x = part.text();
    x += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    x += "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
    x += "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // Part names here start with a slash while the zip entry names do not, hence the one added in
    // front.
    auto override = [&](const std::string& name, const char* type) {
        x += "<Override PartName=\"/" + name + "\" ContentType=\"" + kContentTypePrefix + type + "\"/>";
    };
    override("xl/workbook.xml", "sheet.main+xml");
    for (int i = 0; i < book.sheetCount(); ++i) override(sheetPartName(i), "worksheet+xml");
    override("xl/styles.xml", "styles+xml");
    override("xl/sharedStrings.xml", "sharedStrings+xml");
    x += "</Types>";
    return part.finish();
}

bool writePackageRelationships(ZipWriter& zip) {
    PartWriter part(zip, "_rels/.rels");
    part.text() += std::string("<Relationships xmlns=\"") + kPackageRelationships +
                   "\"><Relationship Id=\"rId1\" Type=\"" + kRelationshipsNamespace +
                   "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    return part.finish();
}

// Sheet i gets the relationship id rId(i + 1), which must match the id writeWorkbookRelationships
// gives the same sheet.
bool writeWorkbookPart(ZipWriter& zip, const Book& book) {
    PartWriter part(zip, "xl/workbook.xml");
    std::string& x = part.text();
    x += std::string("<workbook xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" + kRelationshipsNamespace + "\">";
    // Date cells are plain day counts and are written unchanged, so this flag has to travel with
    // them or every date would shift by about four years.
    x += book.date1904() ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>";
    x += "<bookViews><workbookView/></bookViews><sheets>";
    for (int i = 0; i < book.sheetCount(); ++i) {
        x += "<sheet name=\"";
        appendXmlAttribute(book.getSheet(i)->name(), x);
        x += "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
    }
    x += "</sheets></workbook>";
    return part.finish();
}

bool writeWorkbookRelationships(ZipWriter& zip, const Book& book) {
    PartWriter part(zip, "xl/_rels/workbook.xml.rels");
    std::string& x = part.text();
    x += std::string("<Relationships xmlns=\"") + kPackageRelationships + "\">";
    auto relationship = [&](int id, const char* type, const std::string& target) {
        x += "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + kRelationshipsNamespace + "/" + type +
             "\" Target=\"" + target + "\"/>";
    };
    const int sheets = book.sheetCount();
    // Targets are relative to the xl folder, so the first three characters go:
    // "xl/worksheets/sheet1.xml" becomes "worksheets/sheet1.xml".
    for (int i = 0; i < sheets; ++i) relationship(i + 1, "worksheet", sheetPartName(i).substr(3));
    // These ids follow the sheets' own: with three sheets, rId1 to rId3 are sheets, rId4 the
    // styles and rId5 the shared strings.
    relationship(sheets + 1, "styles", "styles.xml");
    relationship(sheets + 2, "sharedStrings", "sharedStrings.xml");
    x += "</Relationships>";
    return part.finish();
}

// The cell formats become cellXfs 1, 2, …; cellXfs 0 is the plain default.
bool writeStyles(ZipWriter& zip, const Book& book) {
    PartWriter part(zip, "xl/styles.xml");
    std::string& x = part.text();
    x += std::string("<styleSheet xmlns=\"") + kMainNamespace + "\">";
    // Each custom code once, however many cell formats share it.
    const auto& numberFormats = book.numberFormats();
    // The formats are ordered by id, so everything from here to the end is custom. Lower ids get
    // no numFmt entry and are referred to by number alone.
    const auto firstCustom = numberFormats.lower_bound(kFirstCustomFormat);
    const auto custom = std::distance(firstCustom, numberFormats.end());
    if (custom > 0) {
        x += "<numFmts count=\"" + std::to_string(custom) + "\">";
        for (auto it = firstCustom; it != numberFormats.end(); ++it) {
            x += "<numFmt numFmtId=\"" + std::to_string(it->first) + "\" formatCode=\"";
            appendXmlAttribute(it->second.code, x);
            x += "\"/>";
        }
        x += "</numFmts>";
    }
    // Every xf below points at font 0, fill 0 and border 0, so each of these lists needs at least
    // one entry. Excel keeps the first two fills for "none" and "gray125", which is why there are
    // two.
    x += "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    x += "<cellXfs count=\"" + std::to_string(book.formatCount() + 1) + "\">";
    x += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    // Format i lands at cellXfs i + 1, the place appendCell refers to. Changing the order or the
    // offset here means changing it there too.
    for (size_t i = 0; i < book.formatCount(); ++i) {
        x += "<xf numFmtId=\"" + std::to_string(book.format(static_cast<uint16_t>(i))->fileId()) +
             "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    }
    x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
    return part.finish();
}

// Strings go out in table order because a string cell stores only its position in this list.
bool writeSharedStrings(ZipWriter& zip, const Book& book) {
    PartWriter part(zip, "xl/sharedStrings.xml");
    const StringTable& strings = book.strings();
    std::string& x = part.text();
    x += std::string("<sst xmlns=\"") + kMainNamespace + "\" uniqueCount=\"" + std::to_string(strings.size()) + "\">";
    for (uint32_t i = 0; i < strings.size(); ++i) {
        const std::u16string_view text = strings.at(i);
        // Without the attribute a reader may drop blanks at the ends of the text.
        x += needsSpacePreserved(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        appendXmlText(text, x);
        x += "</t></si>";
        part.flushSometimes();
    }
    x += "</sst>";
    return part.finish();
}

// The opening tag stays unclosed until the type is known, since the type adds its own attribute;
// each branch below must close both the tag and the cell.
void appendCell(const Cell& cell, std::string& x) {
    x += "<c r=\"";
    appendCellName(cell.row, cell.col, x);
    x.push_back('"');
    // Format 4 is written as s="5", as cellXfs 0 is the default. A cell with no format omits the
    // attribute and so falls back to that default.
    if (cell.format != kNoFormat) {
        x += " s=\"";
        appendInteger(cell.format + 1u, x);
        x.push_back('"');
    }
    switch (cell.cellType()) {
        case CellType::Number:
            if (std::isfinite(cell.number())) {
                x += "><v>";
                appendNumber(cell.number(), x);
                x += "</v></c>";
            } else {
                x += " t=\"e\"><v>#NUM!</v></c>";  // the file format has no infinities or NaN
            }
            break;
        case CellType::String:
            x += " t=\"s\"><v>";
            appendInteger(cell.value, x);
            x += "</v></c>";
            break;
        case CellType::Boolean: x += cell.value ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>"; break;
        case CellType::Error: {
            // A code with no known text is written as #N/A, so the cell remains an error.
            std::u16string_view text = errorText(static_cast<uint8_t>(cell.value));
            x += " t=\"e\"><v>";
            appendXmlText(text.empty() ? u"#N/A" : text, x);
            x += "</v></c>";
            break;
        }
        // A cell with no value to write still goes out, which keeps its format.
        default: x += "/>"; break;
    }
}

// Takes a zero-based row and leaves the tag open: the caller ends it with "/>" or ">". A null
// height means the row has none of its own.
void appendRowStart(uint32_t row, const double* height, std::string& x) {
    x += "<row r=\"";
    appendInteger(row + 1, x);
    x.push_back('"');
    if (height) {
        x += " ht=\"";
        appendNumber(*height, x);
        x += "\" customHeight=\"1\"";
    }
}

// The cols element is opened at the first run only, because the format does not allow an empty
// one. Runs are zero-based with both ends included: 0 to 2 becomes min="1" max="3".
void appendColumns(const Sheet& sheet, std::string& x) {
    bool open = false;
    sheet.forEachWidthRun([&](int32_t first, int32_t last, double width) {
        if (!open) x += "<cols>";
        open = true;
        x += "<col min=\"" + std::to_string(first + 1) + "\" max=\"" + std::to_string(last + 1) + "\" width=\"";
        appendNumber(width, x);
        x += "\" customWidth=\"1\"/>";
    });
    if (open) x += "</cols>";
}

// The schema fixes the order of the elements: dimension, sheetViews, sheetFormatPr, cols,
// sheetData. The index only picks the part name and the selected tab.
bool writeSheet(ZipWriter& zip, const Sheet& sheet, int index) {
    PartWriter part(zip, sheetPartName(index));
    std::string& x = part.text();
    const std::vector<Cell>& cells = sheet.cells();
    x += std::string("<worksheet xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" + kRelationshipsNamespace + "\">";
    x += "<dimension ref=\"";
    if (cells.empty()) {
        x += "A1";
    } else {
        appendCellName(static_cast<uint32_t>(sheet.firstRow()), static_cast<uint32_t>(sheet.firstCol()), x);
        x.push_back(':');
        // The last row and column are one past the end. With rows 0 to 9 and columns 0 to 2 used,
        // they are 10 and 3, and the range is A1:C10.
        appendCellName(static_cast<uint32_t>(sheet.lastRow() - 1), static_cast<uint32_t>(sheet.lastCol() - 1), x);
    }
    x += "\"/>";
    x += index == 0 ? "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                    : "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
    x += "<sheetFormatPr defaultRowHeight=\"";
    appendNumber(sheet.defaultRowHeight(), x);
    x.push_back('"');
    if (sheet.defaultColWidth() != 8) {
        x += " defaultColWidth=\"";
        appendNumber(sheet.defaultColWidth(), x);
        x.push_back('"');
    }
    x += "/>";
    appendColumns(sheet, x);
    x += "<sheetData>";

    // Rows in order: those with cells and those with only a height of their own.
    sheet.forEachRow([&](const Sheet::RowView& row) {
        appendRowStart(row.row, row.height, x);
        // A row that has only a height holds no cells and closes itself.
        if (row.begin == row.end) {
            x += "/>";
        } else {
            x.push_back('>');
            for (const Cell* c = row.begin; c != row.end; ++c) appendCell(*c, x);
            x += "</row>";
        }
        // Checked once per row, so the buffer holds at most the threshold plus one row.
        part.flushSometimes();
    });
    x += "</sheetData></worksheet>";
    return part.finish();
}

}  // namespace

// Stops at the first failure and returns false, by which time the sink may already hold part of a
// file that the caller must discard. Each part is finished before the next begins, and
// zip.finish() comes only after all of them.
bool writeXlsx(const Book& book, ByteSink& sink) {
    if (book.sheetCount() == 0) return false;  // a workbook needs at least one sheet
    ZipWriter zip(sink, kCompressionLevel);
    if (!writeContentTypes(zip, book) || !writePackageRelationships(zip) || !writeWorkbookPart(zip, book) ||
        !writeWorkbookRelationships(zip, book) || !writeStyles(zip, book))
        return false;
    for (int i = 0; i < book.sheetCount(); ++i)
        if (!writeSheet(zip, *book.getSheet(i), i)) return false;
    return writeSharedStrings(zip, book) && zip.finish();
}

}  // namespace workbook
