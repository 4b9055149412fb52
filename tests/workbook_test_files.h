#pragma once
// Workbooks made by the tests: books saved to memory with our writers, and hand-built .xlsx
// packages and .xls record streams for what our writers never produce.
#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookBytes.h"
#include "files/workbook/xls/XlsBiff.h"
#include "files/workbook/xls/XlsCompoundFile.h"
#include "files/workbook/zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wbtest {

using workbook::Book;
using workbook::BookKind;

inline std::string saved(const Book& book) {
    workbook::StringSink sink;
    EXPECT_TRUE(book.saveTo(sink));
    return std::move(sink.bytes());
}

// The book read back from bytes; null when it does not load.
inline std::unique_ptr<Book> loaded(BookKind kind, std::string_view bytes) {
    auto book = std::make_unique<Book>(kind);
    if (!book->loadBytes(bytes)) return nullptr;
    return book;
}

inline std::unique_ptr<Book> roundTrip(const Book& book) { return loaded(book.kind(), saved(book)); }

// ---- .xlsx packages

using Parts = std::vector<std::pair<std::string, std::string>>;

// level: zlib's compression level; 0 stores the parts as they are.
inline std::string zipOf(const Parts& parts, int level = 6) {
    workbook::StringSink sink;
    workbook::ZipWriter zip(sink, level);
    for (const auto& [name, text] : parts) EXPECT_TRUE(zip.addEntry(name, text));
    EXPECT_TRUE(zip.finish());
    return std::move(sink.bytes());
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A package with one sheet around the given <sheetData> content (and optional other parts).
struct XlsxParts {
    std::string sheetData;
    std::string sheetBefore;    // elements before <sheetData>: <sheetFormatPr>, <cols>
    std::string sharedStrings;  // the <si> items, or empty for no shared-strings part
    std::string styles;         // the whole <styleSheet> content, or empty
    std::string workbookPr;     // e.g. <workbookPr date1904="1"/>
    int zipLevel = 6;           // 0 stores the parts uncompressed, so that they inflate to no more than they hold

    std::string build() const {
        Parts parts;
        parts.emplace_back("[Content_Types].xml",
                           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
        parts.emplace_back("_rels/.rels",
                           std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                       "relationships\"><Relationship Id=\"rId1\" Type=\"") +
                               kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
        parts.emplace_back("xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel + "\">" +
                                                  workbookPr + "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
                                                  "</sheets></workbook>");
        std::string rels = std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                       "relationships\"><Relationship Id=\"rId1\" Type=\"") +
                           kRel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
        if (!styles.empty()) rels += std::string("<Relationship Id=\"rId2\" Type=\"") + kRel + "/styles\" Target=\"styles.xml\"/>";
        if (!sharedStrings.empty())
            rels += std::string("<Relationship Id=\"rId3\" Type=\"") + kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        rels += "</Relationships>";
        parts.emplace_back("xl/_rels/workbook.xml.rels", rels);
        parts.emplace_back("xl/worksheets/sheet1.xml", std::string("<worksheet xmlns=\"") + kMain + "\">" + sheetBefore +
                                                           "<sheetData>" + sheetData + "</sheetData></worksheet>");
        if (!styles.empty()) parts.emplace_back("xl/styles.xml", std::string("<styleSheet xmlns=\"") + kMain + "\">" + styles + "</styleSheet>");
        if (!sharedStrings.empty())
            parts.emplace_back("xl/sharedStrings.xml", std::string("<sst xmlns=\"") + kMain + "\">" + sharedStrings + "</sst>");
        return zipOf(parts, zipLevel);
    }
};

// ---- .xls record streams

inline std::string record(uint16_t type, const std::string& data) {
    std::string out;
    workbook::putRecord(out, type, data);
    return out;
}

inline std::string le16(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values) workbook::put16(out, v);
    return out;
}

inline std::string le32(uint32_t value) {
    std::string out;
    workbook::put32(out, value);
    return out;
}

inline std::string leDouble(double value) {
    std::string out;
    workbook::putDouble(out, value);
    return out;
}

inline std::string xlString(std::u16string_view text, bool shortCount = false) {
    std::string out;
    workbook::putString(out, text, shortCount);
    return out;
}

inline std::string bof(uint16_t substream) {
    return record(workbook::biff::kBof, le16({workbook::biff::kBiff8Version, substream, 0, 0, 0, 0, 6, 0}));
}

// A workbook stream: globals (BOF, the given records, one BOUNDSHEET, EOF), then one sheet (BOF,
// the given records, EOF).
inline std::string xlsStream(const std::string& globalsRecords, const std::string& sheetRecords) {
    std::string stream = bof(workbook::biff::kGlobalsSubstream) + globalsRecords;
    const size_t boundSheet = stream.size() + 4;
    stream += record(workbook::biff::kBoundSheet, le32(0) + std::string("\0\0", 2) + xlString(u"Data", true));
    stream += record(workbook::biff::kEof, "");
    workbook::patch32(stream, boundSheet, static_cast<uint32_t>(stream.size()));
    stream += bof(workbook::biff::kWorksheetSubstream) + sheetRecords + record(workbook::biff::kEof, "");
    return stream;
}

inline std::string compoundFile(const std::string& stream, std::u16string_view name = u"Workbook") {
    workbook::StringSink sink;
    EXPECT_TRUE(workbook::writeCompoundFile(name, stream, sink));
    return std::move(sink.bytes());
}

inline std::string xlsFile(const std::string& globalsRecords, const std::string& sheetRecords) {
    return compoundFile(xlsStream(globalsRecords, sheetRecords));
}

// Cell records.
inline std::string cellPlace(unsigned row, unsigned col, unsigned xf = 15) { return le16({row, col, xf}); }

}  // namespace wbtest
