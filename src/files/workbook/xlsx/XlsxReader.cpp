// Parsing the relationships, workbook, styles, shared strings and first sheet parts of an .xlsx file.
#include "files/workbook/xlsx/XlsxReader.h"

#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookXmlReader.h"
#include "files/workbook/WorkbookXmlWriter.h"
#include "files/workbook/zip/ZipReader.h"
#include "platform/Utf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace workbook {

namespace {

using Event = XmlReader::Event;

// Relationship types are long URIs whose beginning differs between the transitional and strict
// forms of the format, so only their ends are compared.
const char* const kOfficeDocumentType = "/officeDocument";

// What one part may add to the book in memory: a floor, and then so much per compressed byte of the
// part. Real sheets and string tables stay far below it (even a sheet of one repeated value or of
// empty formatted cells compresses to about two bytes a cell, that is 8 bytes of cells per byte);
// a part built to inflate into millions of cells from a few bytes does not.
constexpr uint64_t kGrowthFloor = 16u << 20;
// A part of 1 MiB compressed may add 16 + 64 = 80 MiB to the book.
constexpr uint64_t kGrowthPerCompressedByte = 64;

// The longest text one shared string or cell may gather, in UTF-8 bytes: as long as the longest
// single run of text the XML reader takes, so that a text cut into pieces by comments or CDATA
// sections gets no further than one in a piece.
constexpr size_t kMaxText = 16u << 20;

// Number-format ids above this one do not fit the book's 16-bit ids.
constexpr uint32_t kHighestFormatId = 0xFFFE;

bool endsWith(std::string_view text, std::string_view suffix) {
    // The length is tested first, because the subtraction would wrap around for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
    // The result is a view into the caller's text and lives no longer than that does.
    return text;
}

// Takes a number only when it fills the whole text apart from the blanks around it: "12" passes,
// while "12px", an empty text and a value too large for the type give none. std::from_chars
// ignores the locale, so the decimal separator is a point on every system.
template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
    text = trim(text);
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view text) {
    // std::from_chars doesn't take a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return parseNumber<double>(text);
}

// A row height, column width or default size: a finite number not below zero, or none. Anything
// else is no size at all and must not reach the table.
std::optional<double> parseSize(std::string_view text) {
    const std::optional<double> value = parseDouble(text);
    // std::from_chars also reads "inf" and "nan", which is why a successful parse alone is not
    // enough.
    if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
    return value;
}

// XML booleans are lower case, so "TRUE" counts as false.
bool isTrue(std::string_view text) { return text == "1" || text == "true"; }

// The serial number of an ISO 8601 date written as text: "2024-03-01", "2024-03-01T09:05:07.5".
std::optional<double> parseIsoDate(std::string_view text, bool date1904) {
    int parts[5] = {0, 0, 0, 0, 0};  // year, month, day, hour, minute
    const char separators[5] = {'-', '-', 'T', ':', ':'};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    int count = 0;
    // Each round reads one number and the separator after it. "2024-03-01" ends after the day with
    // `count` 3; a time with seconds runs through all five rounds and leaves `p` at the seconds.
    for (; count < 5 && p < end; ++count) {
        auto [next, error] = std::from_chars(p, end, parts[count]);
        if (error != std::errc()) return std::nullopt;
        p = next;
        // The number just read still counts, hence the extra step before leaving the loop.
        if (p == end || *p != separators[count]) {
            ++count;
            break;
        }
        ++p;
    }
    double second = 0;
    if (count == 5 && p < end) {
        auto [next, error] = std::from_chars(p, end, second);
        if (error != std::errc()) return std::nullopt;
        p = next;
    }
    const bool sane = parts[0] >= 1 && parts[0] <= 9999 && parts[1] >= 1 && parts[1] <= 12 && parts[2] >= 1 &&
                      parts[2] <= 31 && parts[3] >= 0 && parts[3] <= 24 && parts[4] >= 0 && parts[4] <= 59 &&
                      second >= 0 && second < 61;
    // Fewer than three numbers make no date, so a time alone is refused. After the last number
    // only a "Z" may follow; an offset such as "+02:00" gives none.
    if (count < 3 || !sane || (p != end && *p != 'Z')) return std::nullopt;
    return serialDate(parts[0], parts[1], parts[2], parts[3], parts[4], second, date1904);
}

// A cell reference such as "AB12" as a 0-based row and column.
bool parseCellName(std::string_view name, int32_t& row, int32_t& col) {
    size_t i = 0;
    // Letters are digits from 1 to 26 in base 26. For "AB12", A gives 1 and B gives 1 × 26 + 2 =
    // 28, so the column is 27 and the row 11.
    int64_t c = 0;
    while (i < name.size() && i < 3 && name[i] >= 'A' && name[i] <= 'Z') c = c * 26 + (name[i++] - 'A' + 1);
    int64_t r = 0;
    // At most three letters and eight digits are taken, so both results fit in 32 bits. Anything
    // left over, such as a "$" or a fourth letter, makes the name invalid.
    const size_t digitsStart = i;
    while (i < name.size() && i - digitsStart < 8 && name[i] >= '0' && name[i] <= '9') r = r * 10 + (name[i++] - '0');
    if (c == 0 || r == 0 || i != name.size()) return false;
    // Written only on success, so the caller's defaults survive a bad name. The sheet's limits are
    // not checked here.
    row = static_cast<int32_t>(r - 1);
    col = static_cast<int32_t>(c - 1);
    return true;
}

// "xl/worksheets/sheet1.xml" from the source part "xl/workbook.xml" and the target
// "worksheets/sheet1.xml" (or "/xl/worksheets/sheet1.xml", or one with "..").
std::string resolvePart(std::string_view source, std::string_view target) {
    std::string path;
    // A target with a leading slash counts from the package root, any other from the folder of the
    // source part.
    if (!target.empty() && target.front() == '/') {
        target.remove_prefix(1);
    } else {
        const size_t slash = source.rfind('/');
        if (slash != std::string_view::npos) path.assign(source.substr(0, slash + 1));
    }
    while (!target.empty()) {
        const size_t slash = target.find('/');
        std::string_view piece = target.substr(0, slash);
        target = slash == std::string_view::npos ? std::string_view{} : target.substr(slash + 1);
        // Before each piece the path is empty or ends in a slash. Going up drops that slash and
        // then the last folder: "xl/worksheets/" becomes "xl/". At the root the path just stays
        // empty.
        if (piece == "..") {
            if (!path.empty()) path.pop_back();
            const size_t up = path.rfind('/');
            path.resize(up == std::string::npos ? 0 : up + 1);
        } else if (piece != "." && !piece.empty()) {
            path.append(piece);
            if (slash != std::string_view::npos) path.push_back('/');
        }
    }
    return path;
}

// The relationships part of a part: "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string relationshipsOf(std::string_view part) {
    // An empty part name stands for the package itself and gives "_rels/.rels", which is how
    // load() finds the workbook.
    const size_t slash = part.rfind('/');
    const std::string_view dir = slash == std::string_view::npos ? std::string_view{} : part.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(dir) + "_rels/" + std::string(file) + ".rels";
}

struct Relationship {
    std::string type;
    std::string target;  // resolved part name
};

// Loads one file into the book by following its relationships: package to workbook, workbook to
// styles, shared strings and first sheet. Every part goes through parsePart, which streams it from
// the archive as XML events to a handler that keeps its state in local flags. What outlasts a part
// is the book itself and the number of shared strings, which the sheet needs to check its indexes.
class XlsxLoader {
public:
    XlsxLoader(Book& book, std::string_view bytes) : mBook(book), mBytes(bytes) {}
    bool load();

private:
    // Parses one part with `handle` called for every event; false when the part is missing (and
    // required), damaged or not well-formed, or when `handle` returns false.
    template <class Handler>
    bool parsePart(const std::string& name, Handler&& handle);
    bool readRelationships(const std::string& part, std::map<std::string, Relationship>& out);
    bool readWorkbook(const std::string& part, std::string& firstSheetId, std::u16string& firstSheetName);
    bool readStyles(const std::string& part);
    bool readSharedStrings(const std::string& part);
    bool readSheet(const std::string& part, Sheet& sheet);

    // False once the book has grown by more than the part being read may make it grow.
    bool withinBudget(size_t bytesNow) const { return bytesNow - mGrowthStart <= mGrowthLimit; }
    // Checked as a text gathers, piece by piece: false once it is longer than any one text may be,
    // or once the book would outgrow its budget by taking it (as UTF-16, at most two bytes for
    // each byte of UTF-8).
    bool textFits(size_t textBytes, size_t bookBytesNow) const {
        return textBytes <= kMaxText && withinBudget(bookBytesNow + textBytes * sizeof(char16_t));
    }

    Book& mBook;
    // A view of the caller's bytes, which have to stay in place until load() has returned.
    std::string_view mBytes;
    ZipReader mZip;
    uint32_t mSharedStrings = 0;  // the first strings of the book's table are the shared ones
    uint64_t mGrowthLimit = 0;    // for the part being read
    // Book bytes at the start of the part. A method that checks the budget sets this before
    // calling parsePart, and it must measure the same tables as its later checks; otherwise the
    // unsigned difference in withinBudget means nothing.
    size_t mGrowthStart = 0;
};

template <class Handler>
bool XlsxLoader::parsePart(const std::string& name, Handler&& handle) {
    const ZipEntry* entry = mZip.find(name);
    if (!entry) return false;
    // The allowance is set anew for each part, so a large sheet can't use what a small string
    // table left over.
    mGrowthLimit = kGrowthFloor + kGrowthPerCompressedByte * entry->compressedSize;
    ZipEntryStream stream(mZip, *entry);
    // The parser pulls its input through this reference while it runs, so the stream is declared
    // first and outlives it.
    XmlReader xml([&stream](char* buffer, size_t max) { return stream.read(buffer, max); });
    for (;;) {
        const Event event = xml.next();
        if (event == Event::Error) return false;
        if (event == Event::End) break;
        // A false from the handler ends the part at once, before more of it is unpacked.
        if (!handle(xml, event)) return false;
    }
    // The end of the XML alone is not enough: the archive entry must also have been read
    // completely.
    return stream.complete();
}

bool XlsxLoader::readRelationships(const std::string& part, std::map<std::string, Relationship>& out) {
    const std::string name = relationshipsOf(part);
    // Tested here because parsePart treats a missing part as a failure, while having no
    // relationships is normal.
    if (!mZip.find(name)) return true;  // a part without relationships
    return parsePart(name, [&](XmlReader& xml, Event event) {
        // A true from the handler means "go on", so elements of no interest are passed over this
        // way.
        if (event != Event::StartElement || xml.name() != "Relationship") return true;
        auto id = xml.attribute("Id");
        auto type = xml.attribute("Type");
        auto target = xml.attribute("Target");
        auto mode = xml.attribute("TargetMode");
        // External targets lie outside the archive and have no part to resolve. If an id appears
        // twice, the later entry replaces the earlier one.
        if (id && type && target && !(mode && *mode == "External"))
            out[std::string(*id)] = Relationship{std::string(*type), resolvePart(part, *target)};
        return true;
    });
}

bool XlsxLoader::readWorkbook(const std::string& part, std::string& firstSheetId, std::u16string& firstSheetName) {
    return parsePart(part, [&](XmlReader& xml, Event event) {
        if (event != Event::StartElement) return true;
        if (xml.name() == "workbookPr") {
            auto date1904 = xml.attribute("date1904");
            // Without the attribute the book is set to the 1900 date system.
            mBook.setDate1904(date1904 && isTrue(*date1904));
        } else if (xml.name() == "sheet" && firstSheetId.empty()) {
            auto id = xml.attribute("id");
            auto name = xml.attribute("name");
            if (id) firstSheetId = std::string(*id);
            if (name) firstSheetName = utf8ToUtf16(*name);
        }
        return true;
    });
}

// Collects number-format codes by id and one cell format for each <xf> in <cellXfs>. The order of
// those formats matters, because the "s" attribute of a cell is a position in that list.
bool XlsxLoader::readStyles(const std::string& part) {
    bool inCellXfs = false;
    mGrowthStart = mBook.numberFormatBytes();
    return parsePart(part, [&](XmlReader& xml, Event event) {
        if (event == Event::EndElement && xml.name() == "cellXfs") inCellXfs = false;
        if (event != Event::StartElement) return true;
        const std::string_view name = xml.name();
        if (name == "numFmt") {
            auto id = xml.attribute("numFmtId");
            auto code = xml.attribute("formatCode");
            auto value = id ? parseNumber<uint32_t>(*id) : std::nullopt;
            // A code with an id too high for the book is dropped, since cutting the id to 16 bits
            // would give it to another format.
            if (value && code && *value <= kHighestFormatId) {
                mBook.setFileNumberFormat(static_cast<uint16_t>(*value), utf8ToUtf16(*code));
                if (!withinBudget(mBook.numberFormatBytes())) return false;
            }
        } else if (name == "cellXfs") {
            // An empty list has no content, so the flag stays off. The flag is needed because <xf>
            // also appears in the list of style formats, which cells don't count.
            inCellXfs = !xml.isEmptyElement();
        } else if (name == "xf" && inCellXfs) {
            auto id = xml.attribute("numFmtId");
            // A missing or unreadable id becomes 0, but the format is still added; leaving it out
            // would shift every format after it.
            uint32_t value = id ? parseNumber<uint32_t>(*id).value_or(0) : 0;
            // The cell format names its number format by id; the code is kept once in the book.
            mBook.addFileFormat(static_cast<uint16_t>(std::min(value, kHighestFormatId)));
        }
        return true;
    });
}

// Adds one string to the book for each <si>, joining all its <t> texts, so that a text in several
// formatted runs becomes one plain string.
bool XlsxLoader::readSharedStrings(const std::string& part) {
    std::string text;  // UTF-8 of the current item
    bool inItem = false, inText = false;
    int phonetic = 0;  // inside <rPh>: reading aids, not part of the text
    std::u16string wide;
    mGrowthStart = mBook.strings().bytes();
    const bool ok = parsePart(part, [&](XmlReader& xml, Event event) {
        const std::string_view name = xml.name();
        switch (event) {
            case Event::StartElement:
                if (name == "si") {
                    inItem = true;
                    text.clear();
                } else if (name == "rPh") {
                    ++phonetic;
                } else if (name == "t") {
                    // Only texts inside an item and outside its reading aids are gathered.
                    inText = inItem && phonetic == 0;
                }
                break;
            case Event::Text:
                if (!inText) break;
                text.append(xml.text());
                // Checked after each piece, so an overlong text is stopped while it grows and not
                // only once it is complete.
                if (!textFits(text.size(), mBook.strings().bytes())) return false;
                break;
            case Event::EndElement:
                if (name == "t") {
                    inText = false;
                } else if (name == "rPh") {
                    --phonetic;
                } else if (name == "si" && inItem) {
                    inItem = false;
                    utf8ToUtf16(text, wide);
                    // Done on the finished text, because an escape may be spread over two pieces.
                    decodeEscapedCharacters(wide);
                    mBook.strings().add(wide);
                    if (!withinBudget(mBook.strings().bytes())) return false;
                }
                break;
            default: break;
        }
        return true;
    });
    // Fixed before the sheet is read: texts stored in cells are added to the same table
    // afterwards, and a shared index must not reach them.
    mSharedStrings = mBook.strings().size();
    return ok;
}

// What a <c> element holds while it is being read.
struct PendingCell {
    int32_t row = 0, col = 0;
    // Position in <cellXfs>, which is also the position among the book's formats.
    uint16_t format = kNoFormat;
    std::string type;
    std::string value;       // text of <v>
    std::string inlineText;  // text of <is>
    // Tells an empty <v> from a missing one: a boolean cell with an empty value is false, one
    // without a value is blank.
    bool hasValue = false;
};

// Walks the sheet's XML with a set of flags for where it is. A <c> start tag fills `cell`, text
// events add to it, and its end tag commits it to the sheet. Column widths and default sizes are
// applied as their elements come by.
bool XlsxLoader::readSheet(const std::string& part, Sheet& sheet) {
    const SheetLimits limits = limitsOf(BookKind::Xlsx);
    bool inSheetData = false, inCell = false, inValue = false, inInline = false, inInlineText = false;
    int phonetic = 0;
    // Position of the last row and cell, -1 before the first. Both "r" attributes are optional,
    // and a missing one means the next place after these.
    int32_t row = -1, col = -1;
    PendingCell cell;
    std::u16string wide;
    mGrowthStart = sheet.storedBytes() + mBook.strings().bytes();

    // Stores the finished cell according to its type. Shared strings, the shared-string count and
    // the date system have to be loaded by then, which is why load() reads the sheet last.
    auto commit = [&]() {
        const std::string_view t = cell.type;
        const std::string_view v = cell.value;
        if (t == "s") {
            auto index = parseNumber<uint32_t>(v);
            // A shared string without a usable index puts no cell at all.
            if (cell.hasValue && index && *index < mSharedStrings)
                sheet.putCell(cell.row, cell.col, CellType::String, cell.format, *index);
        } else if (t == "str" || t == "inlineStr") {
            // A formula's text stands in <v>, an inline string in <is>; both are added to the
            // book's table behind the shared ones.
            utf8ToUtf16(t == "str" ? cell.value : cell.inlineText, wide);
            decodeEscapedCharacters(wide);
            sheet.putCell(cell.row, cell.col, CellType::String, cell.format, mBook.strings().add(wide));
        } else if (t == "b") {
            sheet.putCell(cell.row, cell.col, cell.hasValue ? CellType::Boolean : CellType::Blank, cell.format,
                          isTrue(trim(v)) ? 1 : 0);
        } else if (t == "e") {
            sheet.putCell(cell.row, cell.col, CellType::Error, cell.format, errorCodeOf(trim(v)));
        } else if (t == "d") {
            // The date becomes a serial number in the book's own date system. An unreadable date
            // leaves a blank cell, so its format is kept.
            const std::optional<double> serial = parseIsoDate(trim(v), mBook.date1904());
            uint64_t bits = 0;
            if (serial) std::memcpy(&bits, &*serial, 8);
            sheet.putCell(cell.row, cell.col, serial ? CellType::Number : CellType::Blank, cell.format, bits);
        } else {
            // Also takes any type not named above. A value that is missing or no number leaves a
            // blank cell with its format.
            auto number = cell.hasValue ? parseDouble(v) : std::nullopt;
            uint64_t bits = 0;
            if (number) std::memcpy(&bits, &*number, 8);
            sheet.putCell(cell.row, cell.col, number ? CellType::Number : CellType::Blank, cell.format, bits);
        }
    };

    return parsePart(part, [&](XmlReader& xml, Event event) {
        const std::string_view name = xml.name();
        switch (event) {
            case Event::StartElement:
                // Tested first, so <v>, <is> and <t> mean something only inside a cell.
                if (inCell) {
                    if (name == "v") {
                        inValue = true;
                        cell.hasValue = true;
                    } else if (name == "is") {
                        inInline = true;
                    } else if (name == "rPh") {
                        ++phonetic;
                    } else if (name == "t" && inInline && phonetic == 0) {
                        inInlineText = true;
                    }
                } else if (inSheetData && name == "c") {
                    auto ref = xml.attribute("r");
                    // Defaults for a cell without a reference: the column after the last one, in
                    // the current row.
                    int32_t r = row < 0 ? 0 : row, c = col + 1;
                    // The cell is skipped, but the sheet goes on. `inCell` stays false, so its
                    // contents are ignored too.
                    if (ref && !parseCellName(*ref, r, c)) return true;  // a reference we cannot read
                    // After "C5" a cell without a reference is put in column D. Only the column is
                    // remembered; the row comes from the <row> element.
                    col = c;
                    cell.row = r;
                    cell.col = c;
                    auto style = xml.attribute("s");
                    auto index = style ? parseNumber<uint32_t>(*style) : std::nullopt;
                    // A missing, unreadable or too large index means no format; the test comes
                    // before the cast, so no index is cut short.
                    cell.format = index && *index < kNoFormat ? static_cast<uint16_t>(*index) : kNoFormat;
                    auto type = xml.attribute("t");
                    cell.type.assign(type ? *type : std::string_view("n"));
                    cell.value.clear();
                    cell.inlineText.clear();
                    cell.hasValue = false;
                    // A cell written as an empty element has no content to wait for, so it is put
                    // at once as a blank that keeps its format.
                    inCell = !xml.isEmptyElement();
                    if (!inCell && r < limits.rows && c < limits.cols)
                        sheet.putCell(r, c, CellType::Blank, cell.format, 0);
                } else if (inSheetData && name == "row") {
                    auto r = xml.attribute("r");
                    auto number = r ? parseNumber<int64_t>(*r) : std::nullopt;
                    // The file counts rows from 1. A missing or impossible number means the row
                    // after the last one: after row 7, stored as 6, comes 7.
                    row = number && *number >= 1 && *number <= limits.rows ? static_cast<int32_t>(*number - 1) : row + 1;
                    // Columns start over in each row, so the first cell without a reference lands
                    // in column 0.
                    col = -1;
                    if (auto height = xml.attribute("ht")) {
                        if (auto points = parseSize(*height)) sheet.setRow(row, *points);
                    }
                } else if (name == "sheetData") {
                    inSheetData = true;
                } else if (name == "sheetFormatPr") {
                    auto rowHeight = xml.attribute("defaultRowHeight");
                    auto colWidth = xml.attribute("defaultColWidth");
                    auto baseWidth = xml.attribute("baseColWidth");
                    if (auto points = rowHeight ? parseSize(*rowHeight) : std::nullopt) sheet.setDefaultRowHeight(*points);
                    // An exact default width wins; the base width is used only when that is
                    // missing or no valid size.
                    if (auto chars = colWidth ? parseSize(*colWidth) : std::nullopt) sheet.setDefaultColWidth(*chars);
                    else if (auto base = baseWidth ? parseSize(*baseWidth) : std::nullopt) sheet.setDefaultColWidth(*base);
                } else if (name == "col") {
                    auto first = xml.attribute("min");
                    auto last = xml.attribute("max");
                    auto width = xml.attribute("width");
                    auto from = first ? parseNumber<int64_t>(*first) : std::nullopt;
                    auto to = last ? parseNumber<int64_t>(*last) : std::nullopt;
                    auto chars = width ? parseSize(*width) : std::nullopt;
                    // Columns are counted from 1 with the last one included: min 2 and max 4 set
                    // columns 1 to 3. A range that starts outside the sheet is ignored, and one
                    // that runs past its edge is cut there.
                    if (from && to && chars && *from >= 1 && *from <= limits.cols) {
                        const int64_t end = std::min<int64_t>(*to, limits.cols);
                        if (end >= *from) sheet.setCol(static_cast<int32_t>(*from - 1), static_cast<int32_t>(end - 1), *chars);
                    }
                }
                break;
            case Event::Text:
                if (inValue) cell.value.append(xml.text());
                else if (inInlineText) cell.inlineText.append(xml.text());
                else break;
                // Both texts are counted together, because the cell holds them at the same time.
                if (!textFits(cell.value.size() + cell.inlineText.size(), sheet.storedBytes() + mBook.strings().bytes()))
                    return false;
                break;
            case Event::EndElement:
                if (name == "c") {
                    // Cells beyond the sheet's limits are read to their end but not stored.
                    // `inCell` is false for cells skipped or already stored at their start tag.
                    if (inCell && cell.row < limits.rows && cell.col < limits.cols) commit();
                    // All flags are cleared together, so nothing left open inside this cell
                    // affects the next.
                    inCell = inValue = inInline = inInlineText = false;
                    phonetic = 0;
                    if (!withinBudget(sheet.storedBytes() + mBook.strings().bytes())) return false;
                } else if (name == "row") {
                    // Rows can add to the sheet through their heights without having any cells, so
                    // they are checked as well.
                    if (!withinBudget(sheet.storedBytes() + mBook.strings().bytes())) return false;
                } else if (name == "v") {
                    inValue = false;
                } else if (name == "t") {
                    inInlineText = false;
                } else if (name == "rPh") {
                    --phonetic;
                } else if (name == "is") {
                    inInline = false;
                } else if (name == "sheetData") {
                    inSheetData = false;
                }
                break;
            default: break;
        }
        return true;
    });
}

// Follows the links from the package to the first sheet. The order is fixed by what each step
// needs: the workbook gives the sheet's relationship id and the date system, and styles and
// strings must be in the book before cells refer to them. On failure the book keeps what was
// loaded so far.
bool XlsxLoader::load() {
    if (!mZip.open(mBytes)) return false;

    // The usual place of the workbook, used when the package names none.
    std::string workbookPart = "xl/workbook.xml";
    std::map<std::string, Relationship> packageRelationships;
    if (!readRelationships("", packageRelationships)) return false;
    for (const auto& [id, relationship] : packageRelationships)
        if (endsWith(relationship.type, kOfficeDocumentType)) workbookPart = relationship.target;

    std::string firstSheetId;
    std::u16string firstSheetName = u"sheet1";
    if (!readWorkbook(workbookPart, firstSheetId, firstSheetName)) return false;

    std::map<std::string, Relationship> relationships;
    if (!readRelationships(workbookPart, relationships)) return false;
    std::string stylesPart, stringsPart, sheetPart;
    for (const auto& [id, relationship] : relationships) {
        if (endsWith(relationship.type, "/styles")) stylesPart = relationship.target;
        else if (endsWith(relationship.type, "/sharedStrings")) stringsPart = relationship.target;
    }
    auto sheet = relationships.find(firstSheetId);
    // Without a sheet that can be found there is nothing to load, so the file is refused.
    if (sheet == relationships.end()) return false;
    sheetPart = sheet->second.target;

    // Styles and shared strings may be missing, as a plain sheet needs neither. Once a part is
    // there, though, damage in it fails the whole load.
    if (!stylesPart.empty() && mZip.find(stylesPart) && !readStyles(stylesPart)) return false;
    if (!stringsPart.empty() && mZip.find(stringsPart) && !readSharedStrings(stringsPart)) return false;
    return readSheet(sheetPart, *mBook.addSheet(firstSheetName));
}

}  // namespace

bool readXlsx(Book& book, std::string_view bytes) { return XlsxLoader(book, bytes).load(); }

}  // namespace workbook
