// Writes seed inputs for the workbook reader fuzzers: small books of every kind of content, made
// with our own writers.
//
//   workbook_fuzz_seeds xlsx|xls DIRECTORY
#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookBytes.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace workbook;

namespace {

// Blank, text, number, boolean and error cells share one sheet; the formats come from the same
// book the cells are written to.
void everything(Book& book) {
    Sheet& sheet = *book.addSheet(u"Data");
    const Format* percent = book.addFormat(9);
    const Format* date = book.addCustomFormat(u"yyyy-mm-dd");
    const Format* time = book.addFormat(21);
    sheet.writeStr(2, 1, u"hello");
    sheet.writeStr(2, 2, u"汉字");
    sheet.writeNum(2, 3, 12345);
    sheet.writeNum(2, 4, 0.1);
    sheet.writeNum(3, 1, 0.125, percent);
    sheet.writeNum(3, 2, 45352, date);
    sheet.writeNum(3, 3, 0.5, time);
    sheet.writeBool(4, 1, true);
    sheet.writeError(4, 2, ErrorDiv0);
    sheet.writeBlank(4, 3, date);
    sheet.setRow(2, 30);
    sheet.setCol(1, 2, 20);
}

void manyStrings(Book& book) {
    Sheet& sheet = *book.addSheet(u"Strings");
    // Four strings a row fill rows 0 to 149. Lengths cycle by 30 and letters by 26, so texts
    // repeat from i = 390 on; i = 31 puts "text f" in row 7, column 3.
    for (int i = 0; i < 600; ++i) sheet.writeStr(i / 4, i % 4, u"text " + std::u16string(static_cast<size_t>(i % 30), u'a' + i % 26));
    // 9000 two-byte units take 18000 bytes, more than one BIFF8 record can hold, so the .xls form
    // has to continue the string across records.
    sheet.writeStr(200, 0, std::u16string(9000, u'字'));
}

void numbers(Book& book) {
    Sheet& sheet = *book.addSheet(u"Numbers");
    book.setDate1904(true);
    // Rows divisible by 4 hold whole numbers, the others quarter fractions, and row 0 runs from 0
    // down to -15.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 6; ++c) sheet.writeNum(r, c, r * 1000.25 - c * 3);
}

// The fuzzers read cells from sheet 0 only, so the second sheet exercises just the loading.
void twoSheets(Book& book) {
    book.addSheet(u"first")->writeNum(0, 0, 1);
    book.addSheet(u"second")->writeStr(0, 0, u"two");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "xlsx" && std::string(argv[1]) != "xls")) {
        std::fprintf(stderr, "usage: workbook_fuzz_seeds xlsx|xls DIRECTORY\n");
        return 2;
    }
    // The check above leaves only "xls" as the other value.
    const BookKind kind = std::string(argv[1]) == "xlsx" ? BookKind::Xlsx : BookKind::Xls;
    const std::vector<std::pair<const char*, std::function<void(Book&)>>> seeds = {
        {"everything", everything}, {"strings", manyStrings}, {"numbers", numbers}, {"two-sheets", twoSheets},
        {"empty", [](Book& book) { book.addSheet(u"empty"); }},
    };
    for (const auto& [name, fill] : seeds) {
        Book book(kind);
        fill(book);
        // Saving to memory first means a failed save creates no file for that seed.
        StringSink sink;
        if (!book.saveTo(sink)) return 1;
        const std::string path = std::string(argv[2]) + "/" + name + "." + argv[1];
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(sink.bytes().data(), 1, sink.bytes().size(), out) != sink.bytes().size()) return 1;
        std::fclose(out);
    }
    return 0;
}
