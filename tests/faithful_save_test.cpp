// Opening and saving a delimited file changes no byte but the user's edits: separators, quoting,
// row shapes, number spellings and encodings come back as they were read.
#include "TestFiles.h"
#include "commands/CommandHistory.h"
#include "commands/DeleteCells.h"
#include "commands/InsertCells.h"
#include "commands/SetTableSize.h"
#include "files/TableFiles.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/delimited/PagedFile.h"
#include "model/NumberText.h"
#include "model/SecondThread.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <numeric>
#include <random>
#include <cstdlib>

namespace {

// One input file for the round-trip test; the name appears only in failure messages, to tell which
// case broke.
struct RoundTrip {
    const char* name;
    // Held as std::string with its own length, because the UTF-16 cases contain zero bytes that
    // would end a plain C string early.
    std::string bytes;
};

// Files as other programs write them; each must come back byte for byte.
std::vector<RoundTrip> roundTrips() {
    std::vector<RoundTrip> cases = {
        {"semicolons quoted", "\"id\";\"price\";\"note\"\n\"1\";\"2,5\";\"a\"\n"},
        {"pipes", "a|b|c\n1|2|3\n"},
        {"all quoted", "\"a\",\"b\"\n\"1\",\"x y\"\n"},
        {"quoted without need", "a,\"b\",c\n\"1\",2,\"three\"\n"},
        {"short rows", "a,b,c,d\n1,2\n1\n1,2,3,4\n"},
        {"blank lines", "a,b\n\n1,2\n\n"},
        {"trailing empty fields", "1,2,\n,,\n3,,\n"},
        {"numbers spelled", "n\n0.100\n.5\n5.\n-0\n-0.0\n1.0\n19.90\n2.50\n-7.000\n007\n+1\n1e5\n"},
        {"long digits", "123456789.123456789,0.014285714285714285,9223372036854775808\n"},
        {"text after quote", "\"ab\"cd,x\n\"q\"\"\"r,y\n"},
        {"mixed line ends", "a,b\r\n1,2\n3,4\r5,6\r\n"},
        {"crlf no final", "a,b\r\n1,2"},
        {"lf no final", "a,b\n1,2"},
        {"quoted line ends", "a,\"x\ny\"\n\"p\r\nq\",2\n"},
        {"quote open to the end", "a,b\n1,\"q\nr\n"},
        {"quote open to the end, utf16", std::string("\xFF\xFE" "a\0,\0\"\0q\0\n\0", 12)},
        {"spaces kept", " a , b \n 1 ,2 \n"},
        {"nothing but a line end", "\n"},
        {"utf8 with mark", "\xEF\xBB\xBF" "名,值\n甲,1.50\n"},
        {"utf8", "名,值\n甲,2.50\n"},
        {"ansi double-byte", "\xC3\xFB,\xD6\xB5\n\xBC\xD7,1.50\n"},
        {"utf16le odd size", std::string("\xFF\xFE" "a\0,\0b\0\n\0" "1\0,\0" "2\0\n\0\x07", 19)},
        {"utf16be", std::string("\xFE\xFF\0a\0,\0b\0\n\0" "1\0.\0" "5\0" "0\0\n", 20)},
    };
    return cases;
}

// Opens the file, saves it over itself and returns what is there then.
std::string openAndSave(const TempDir& dir, const std::string& name, const std::string& bytes) {
    const std::u16string path = dir.write(name, bytes);
    Table model;
    // EXPECT rather than ASSERT: a fatal assertion contains a bare return, which does not compile
    // in a function that returns a string.
    EXPECT_TRUE(openTableFile(model, path, nullptr, nullptr));
    EXPECT_TRUE(saveTableFile(model, path));
    return TempDir::read(path);
}

// Makes bytes readable in failure messages: printable ASCII stays, anything else becomes \x and
// two hex digits. A line feed, 0x0A, gives the digits at 0 and 10 of the table, so \x0A. Both
// sides of a comparison go through it, so line ends and marks show up in the difference.
std::string printable(const std::string& bytes) {
    std::string out;
    // The unsigned type matters: a byte such as 0xEF would be negative as a signed char, and c >>
    // 4 would then index before the digit table.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) out.push_back(static_cast<char>(c));
        else out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
    }
    return out;
}

TEST(FaithfulSave, UneditedFilesComeBackByteForByte) {
    TempDir dir;
    for (const RoundTrip& file : roundTrips()) {
        EXPECT_EQ(printable(openAndSave(dir, "file.csv", file.bytes)), printable(file.bytes)) << file.name;
        // Another name of the same kind gets the same bytes.
        const std::u16string path = dir.write("source.csv", file.bytes);
        // A fresh table for the second save, which goes to a new path while the file it was read
        // from stays in place.
        Table model;
        ASSERT_TRUE(openTableFile(model, path, nullptr, nullptr));
        ASSERT_TRUE(saveTableFile(model, dir.file("copy.csv")));
        EXPECT_EQ(printable(TempDir::read(dir.file("copy.csv"))), printable(file.bytes)) << file.name << " (save as)";
    }
}

TEST(FaithfulSave, QuotedSemicolonFileKeepsItsColumns) {
    TempDir dir;
    Table model;
    ASSERT_TRUE(openTableFile(model, dir.write("q.csv", "\"id\";\"price\";\"note\"\n\"1\";\"2,5\";\"a\"\n"), nullptr, nullptr));
    // Index 0 of rows and columns is not file data, so three fields give a column count of 4.
    // Splitting at the comma inside "2,5" would give another count.
    ASSERT_EQ(model.colCount(), 4);
    EXPECT_EQ(u8(model.getText(2, 2)), "2,5");
    // Quotes in the file do not turn a number into text: the quoted 1 is still an integer cell.
    EXPECT_EQ(model.cellAt(2, 1).kind(), CellKind::Integer);
}

TEST(FaithfulSave, ReaderKeepsTextAfterClosingQuoteAndSniffsOutsideQuotes) {
    struct Case {
        std::string bytes;
        std::vector<std::string> fields;
    };
    // In the second case the doubled quote stands for one quote mark, the next quote closes the
    // field, and what follows is taken literally, its quote mark included: a"b and then c"d give
    // a"bc"d.
    const std::vector<Case> cases = {
        {"\"ab\"cd,x\n", {"abcd", "x"}},
        {"\"a\"\"b\"c\"d,x\n", {"a\"bc\"d", "x"}},
        {"\"a,b\";c\n", {"a,b", "c"}},   // the comma is inside quotes: the separator is ';'
        {"\"x\"|\"y;z\"\n", {"x", "y;z"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Table model;
        ASSERT_TRUE(openTableFile(model, dir.write("s.csv", c.bytes), nullptr, nullptr));
        ASSERT_EQ(model.colCount(), static_cast<int32_t>(c.fields.size()) + 1) << c.bytes;
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(u8(model.getText(1, static_cast<int32_t>(i) + 1)), c.fields[i]) << c.bytes;
    }
}

TEST(FaithfulSave, DecimalsAreNumbersOnlyWhenTheDoubleKeepsTheirDigits) {
    struct Case {
        const char* text;
        NumberClass kind;
    };
    // What counts is whether the significant digits survive, not how many are written. Near
    // 123456789 neighbouring doubles are about 1.5e-8 apart, so nine decimals are lost and the
    // field must stay text; near 1.2e19 they are 2048 apart, so the .5 is lost. Trailing zeros, as
    // in 1.5000…, and leading ones, as in 0.000…1, carry no digits that a double could lose.
    const std::vector<Case> cases = {
        {"123456789.123456789", NumberClass::Text},
        {"0.1234567890123456789", NumberClass::Text},
        {"0.014285714285714285", NumberClass::Decimal},  // 1/70 as a save writes it
        {"19.90", NumberClass::Decimal},
        {"0.30000000000000004", NumberClass::Decimal},
        {"1.50000000000000000000", NumberClass::Decimal},
        {"0.000000000000000000000000001", NumberClass::Decimal},
        {"12345678901234567890.5", NumberClass::Text},
    };
    for (const Case& c : cases) {
        int64_t integer = 0;
        double real = 0;
        // The narrow parser and the wide classifier are separate entry points and must give the
        // same class for the same text. The parsed values themselves are not checked here.
        EXPECT_EQ(parseNumber(std::string_view(c.text), integer, real), c.kind) << c.text;
        EXPECT_EQ(classifyNumber(u16(c.text)), c.kind) << c.text;
    }
}

// A number starts with a digit, '-' or '.': a text that starts with any other byte is text, however
// much of it looks like a number after that byte.
TEST(FaithfulSave, TextsStartingWithAByteNoNumberStartsWithAreText) {
    const char* const texts[] = {"+1", " 1", "x1", "e5", "/1", ":1", "\xe4\xb8\xad" "1", "\x7f", "\t2.5"};
    for (const char* text : texts) {
        int64_t integer = 0;
        double real = 0;
        EXPECT_EQ(parseNumber(std::string_view(text), integer, real), NumberClass::Text) << text;
        EXPECT_EQ(classifyNumber(std::string_view(text)), NumberClass::Text) << text;
    }
}

// The class of a short text by its shape alone: an optional '-', digits and at most one '.', where
// an unsigned leading '0' is followed by '.' or nothing ("-" alone is text).
namespace {
NumberClass numberShapeOf(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view body = text.substr(negative ? 1 : 0);
    const size_t point = body.find('.');
    const std::string_view whole = body.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : body.substr(point + 1);
    const auto allDigits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!allDigits(whole) || !allDigits(fraction)) return NumberClass::Text;
    if (!negative && whole.size() > 1 && whole[0] == '0') return NumberClass::Text;
    if (point != std::string_view::npos) return NumberClass::Decimal;
    return whole.empty() ? NumberClass::Text : NumberClass::Integer;
}
}  // namespace

// Short texts of digits, points, signs and a letter: the shape rule decides the class, and a number
// reads as the C library reads it, in the 8-bit and the 16-bit scan alike.
TEST(FaithfulSave, GeneratedShortTextsFollowTheNumberShapeRule) {
    constexpr std::string_view kUnits = "0123456789.-x";
    constexpr size_t kLongest = 12;  // within the digits every integer and double keeps
    constexpr int kTexts = 20000;
    std::mt19937 random(0x6e756d);
    for (int n = 0; n < kTexts; ++n) {
        std::string text(random() % (kLongest + 1), '0');
        for (char& c : text) {
            const uint32_t pick = random() % 20;  // mostly digits
            c = pick < 10 ? kUnits[pick] : pick < 17 ? kUnits[random() % 10] : kUnits[10 + pick - 17];
        }
        const NumberClass expected = numberShapeOf(text);
        int64_t integer = 0;
        double real = 0;
        ASSERT_EQ(parseNumber(std::string_view(text), integer, real), expected) << text;
        ASSERT_EQ(classifyNumber(u16(text)), expected) << text;
        ASSERT_EQ(classifyNumber(std::string_view(text)), expected) << text;
        if (expected == NumberClass::Integer) {
            EXPECT_EQ(integer, std::strtoll(text.c_str(), nullptr, 10)) << text;
        } else if (expected == NumberClass::Decimal) {
            // A point with no digit ("." or "-.") converts nothing, and C libraries differ on the
            // sign of the zero they give back for it.
            if (text.find_first_of("0123456789") == std::string::npos) {
                EXPECT_EQ(real, 0.0) << text;
            } else {
                EXPECT_EQ(std::bit_cast<uint64_t>(real), std::bit_cast<uint64_t>(std::strtod(text.c_str(), nullptr)))
                    << text;
            }
        }
    }
}

TEST(FaithfulSave, EveryRealASaveWritesReadsBackAsThatNumber) {
    // Values whose shortest exact spelling is long or needs an exponent: 0.1 + 0.2, for one, is
    // 0.30000000000000004 and not 0.3.
    const std::vector<double> values = {1.0 / 70, 0.1 + 0.2, 1e-300, 1234567.891, -2.5e-7, 1.0 / 3};
    TempDir dir;
    Table model;
    // One row and one column more than the data needs, as index 0 holds none: six values go to
    // rows 1 to 6 of column 1.
    model.resize(static_cast<int32_t>(values.size()) + 1, 2);
    for (size_t i = 0; i < values.size(); ++i) model.setNumber(static_cast<int32_t>(i) + 1, 1, values[i]);
    ASSERT_TRUE(saveTableFile(model, dir.file("reals.csv")));
    Table back;
    ASSERT_TRUE(openTableFile(back, dir.file("reals.csv"), nullptr, nullptr));
    for (size_t i = 0; i < values.size(); ++i) {
        const CellRecord& cell = back.cellAt(static_cast<int32_t>(i) + 1, 1);
        // The kind is settled first, since only a Real cell has a real() worth comparing.
        ASSERT_EQ(cell.kind(), CellKind::Real) << values[i];
        // Compared bit by bit, so an error in the last place fails; EXPECT_DOUBLE_EQ would let a
        // few units in the last place pass.
        EXPECT_EQ(std::bit_cast<uint64_t>(cell.real()), std::bit_cast<uint64_t>(values[i]));
    }
}

// Opens `bytes`, lets `edit` change the table, saves over the file and returns the file then.
template <class Edit>
std::string editAndSave(const std::string& bytes, Edit edit, const char* name = "e.csv") {
    // A directory of its own for each call, so no case finds a file left by another.
    TempDir dir;
    const std::u16string path = dir.write(name, bytes);
    Table model;
    EXPECT_TRUE(openTableFile(model, path, nullptr, nullptr));
    // The edit must come between opening and saving: the save has to tell the changed cells from
    // those still as they were read.
    edit(model);
    EXPECT_TRUE(saveTableFile(model, path));
    return TempDir::read(path);
}

TEST(FaithfulSave, EditsChangeOnlyTheirOwnFields) {
    struct Case {
        const char* name;
        std::string before;
        // std::function lets lambdas, each of a different type, sit in one table of cases.
        std::function<void(Table&)> edit;
        std::string after;
    };
    // Rows and columns count from 1, so setText(2, 3, …) changes the third field of the second
    // record. Two cases are easy to misread. Setting 0.1 where the file says 0.100 leaves the
    // value as it was, so the old spelling stays. In the last case the record without a final line
    // end moves up: line ends belong to the place and not to the record, so "2" then "1" becomes
    // "1" then "2", still with no line end after the last.
    const std::vector<Case> cases = {
        {"quoted semicolons", "\"id\";\"price\";\"note\"\n\"1\";\"2,5\";\"a\"\n",
         [](Table& m) { m.setText(2, 3, u"b;c"); }, "\"id\";\"price\";\"note\"\n\"1\";\"2,5\";\"b;c\"\n"},
        {"number spelling kept beside an edit", "a,b,c\n19.90,.5,x\n", [](Table& m) { m.setText(2, 3, u"y"); },
         "a,b,c\n19.90,.5,y\n"},
        {"short row stays short", "a,b,c,d\n1,2\n", [](Table& m) { m.setInteger(2, 1, 7); }, "a,b,c,d\n7,2\n"},
        {"edit beyond a short row", "a,b,c,d\n1,2\n", [](Table& m) { m.setInteger(2, 4, 9); }, "a,b,c,d\n1,2,,9\n"},
        {"all quoted: new fields quoted", "\"a\",\"b\"\n\"1\",\"2\"\n",
         [](Table& m) {
             // Four rows and three columns mean three records of two fields, so one record is new.
             // Only its first field is filled; the empty second one is written as "" because the
             // rest of the file is quoted throughout.
             m.resize(4, 3);
             m.setInteger(3, 1, 5);
         },
         "\"a\",\"b\"\n\"1\",\"2\"\n\"5\",\"\"\n"},
        {"blank line stays blank", "a\n\nb\n", [](Table& m) { m.setText(3, 1, u"c"); }, "a\n\nc\n"},
        {"trailing empties stay", "1,2,\n3,,\n", [](Table& m) { m.setInteger(1, 1, 4); }, "4,2,\n3,,\n"},
        {"edit undone by hand", "a,b\n0.100,x\n", [](Table& m) { m.setNumber(2, 1, 0.1); }, "a,b\n0.100,x\n"},
        {"row deleted", "a\n1\n2\n3\n", [](Table& m) { m.deleteRows(2, 2); }, "a\n2\n3\n"},
        {"row inserted", "a,b\n1,2\n", [](Table& m) { m.insertRow(2, 1); m.setInteger(2, 1, 0); }, "a,b\n0,\n1,2\n"},
        {"column deleted", "a;b;c\n1.0;2.0;3.0\n", [](Table& m) { m.deleteCols(2, 2); }, "a;c\n1.0;3.0\n"},
        {"column inserted", "a;b\n1.0;2.0\n", [](Table& m) { m.insertCol(2, 1); }, "a;;b\n1.0;;2.0\n"},
        {"last record moved up", "a\n2\n1", [](Table& m) { m.reorderRows({2, 0, 3, 0}, {3, 2}, true); }, "a\n1\n2"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(editAndSave(c.before, c.edit)), printable(c.after)) << c.name;
}

// Rows and columns added to a table read from a file stay out of it until something is typed in
// them; what the file had stays, short rows, trailing empty fields and blank lines included.
TEST(FaithfulSave, AddedEmptyRowsAndColumnsAreNotWritten) {
    struct Case {
        const char* name;
        std::string before;
        std::function<void(Table&)> edit;
        std::string after;
    };
    auto grow = [](Table& m) { m.resize(m.rowCount() + 300, m.colCount() + 26); };
    const std::vector<Case> cases = {
        {"300 rows and 26 columns added", "a,b\n1,2\n", grow, "a,b\n1,2\n"},
        {"blank lines and short rows at the end", "a,b,c\n1\n\n\n", grow, "a,b,c\n1\n\n\n"},
        {"trailing empty fields", "1,2,\n,,\n", grow, "1,2,\n,,\n"},
        {"a cell typed below and to the right",
         "a,b\n1,2\n",
         [&](Table& m) {
             grow(m);
             m.setText(5, 4, u"x");
         },
         "a,b\n1,2\n,,,\n,,,\n,,,x\n"},
        {"a row typed below without a final line end", "a,b\n1,2",
         [&](Table& m) {
             grow(m);
             m.setText(3, 1, u"z");
         },
         "a,b\n1,2\nz,"},
        {"rows emptied by hand stay in the file", "a\nb\nc\n", [](Table& m) { m.setText(3, 1, u""); }, "a\nb\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(editAndSave(c.before, c.edit)), printable(c.after)) << c.name;
}

TEST(FaithfulSave, ChangedSourceIsWrittenByTheRules) {
    TempDir dir;
    const std::u16string path = dir.write("c.csv", "a;b\n1.50;x\n");
    Table model;
    ASSERT_TRUE(openTableFile(model, path, nullptr, nullptr));
    dir.write("c.csv", "other;bytes\n1;2\n");  // another program changed the file meanwhile
    ASSERT_TRUE(saveTableFile(model, path));
    // The spelling 1.50 stood only in the bytes that were replaced, so the number is written from
    // its value as 1.5. None of the other program's bytes may get into the result.
    EXPECT_EQ(TempDir::read(path), "a;b\n1.5;x\n");  // the table's own values, its separator kept
}

// Row or column `index` whole, as a click on its header selects it.
Selection wholeLine(bool row, int32_t index) {
    // The fields not set below keep the defaults of Selection.
    Selection selection;
    if (row) {
        selection.currentRow = selection.firstRow = selection.lastRow = index;
        // Zero as both first and last column stands for the whole row; the other branch does the
        // same with the rows for a whole column.
        selection.firstCol = selection.lastCol = 0;
    } else {
        selection.currentCol = selection.firstCol = selection.lastCol = index;
        selection.firstRow = selection.lastRow = 0;
    }
    return selection;
}

TEST(FaithfulSave, UndoingStructureGivesBackTheFile) {
    // One of each shape that is easily lost: a number with a trailing zero, needless quotes, empty
    // trailing fields, a blank line, a negative zero, a quoted separator and a last record without
    // a line end.
    const std::string original = "h1,h2,h3\n0.10,a,\"q\"\n2,,\n\n-0,\"x,y\",z\n5.";
    TempDir dir;
    const std::u16string path = dir.write("u.csv", original);
    // A fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        Table model;
        ASSERT_TRUE(openTableFile(model, path, nullptr, nullptr));
        CommandHistory history;
        for (int step = 0; step < 6; ++step) {
            const int32_t rows = model.rowCount(), cols = model.colCount();
            // With index 0 counted, fewer than 3 means at most one record or one field is left;
            // stopping here keeps deletions from emptying the table.
            if (rows < 3 || cols < 3) break;
            Selection selection;
            std::unique_ptr<Command> command;
            switch (random() % 4) {
                case 0: {
                    // Picks a row from 1 to rows - 1: with 7 rows the remainder is 0 to 5 and the
                    // result 1 to 6, never the index 0.
                    const int32_t r = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(rows - 1));
                    selection = wholeLine(true, r);
                    command = deleteSelection(model, selection);
                    break;
                }
                case 1: {
                    const int32_t c = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(cols - 1));
                    selection = wholeLine(false, c);
                    command = deleteSelection(model, selection);
                    break;
                }
                case 2: {
                    const int32_t r = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(rows - 1));
                    selection = wholeLine(true, r);
                    command = insertAtSelection(model, selection, 2);
                    break;
                }
                default:
                    // Makes the table one row and one column smaller, which cuts off the last
                    // record and the last field: 7 by 4 becomes 6 by 3.
                    command = setTableSize(model, selection, std::max(2, rows - 1), std::max(2, cols - 1));
                    break;
            }
            // A step may yield no command, and then it is skipped. The history takes ownership,
            // since it needs the command again for the undo.
            if (command) history.execute(std::move(command));
        }
        // Undoes until nothing is left, however many of the six steps took place.
        while (history.undo()) {
        }
        ASSERT_TRUE(saveTableFile(model, path));
        // Fatal on purpose: the save went over the file that the next round opens, so going on
        // after a mismatch would test a damaged original.
        ASSERT_EQ(printable(TempDir::read(path)), printable(original)) << "round " << round;
    }
}

// Random files in random styles, random cell edits: a re-read gives the table's values, and every
// row without an edit is its record's bytes.
TEST(FaithfulSave, RandomEditsTouchOnlyEditedRows) {
    // Fields as they stand in the file, with their quotes. When an edit below uses one, its quote
    // marks become part of the cell's text, so the writer has to escape them for the values to
    // read back.
    const std::vector<std::string> fields = {"1", "0.50", "-0", "abc", "\"q,t\"", "\"a\"\"b\"", "", "5.", "汉字", " s "};
    std::mt19937 random(11);
    TempDir dir;
    for (int round = 0; round < 30; ++round) {
        const char separator = ",;|\t"[random() % 4];
        const std::string lineEnd = random() % 2 ? "\r\n" : "\n";
        // UTF-8 with its mark, which carries every edit whatever the ANSI code page, and a header of
        // three plain fields, from which the reader tells the separator.
        const std::string mark = "\xEF\xBB\xBF";
        // The records without mark or line end; lines[0] is the header and corresponds to table
        // row 1.
        std::vector<std::string> lines = {std::string("h1") + separator + "h2" + separator + "h3"};
        std::string file = mark + lines[0] + lineEnd;
        const int rows = 2 + static_cast<int>(random() % 8);
        for (int r = 0; r < rows; ++r) {
            std::string line;
            // From 0 to 4 fields: none gives a blank line, fewer than three a short row, and four
            // a row wider than the header.
            const int width = static_cast<int>(random() % 5);
            for (int f = 0; f < width; ++f) {
                if (f) line.push_back(separator);
                line += fields[random() % fields.size()];
            }
            lines.push_back(line);
            file += line + lineEnd;
        }
        const std::u16string path = dir.write("r.csv", file);
        Table model;
        ASSERT_TRUE(openTableFile(model, path, nullptr, nullptr));
        // Indexed by table row, so entry 0 is not used.
        std::vector<bool> edited(static_cast<size_t>(model.rowCount()), false);
        // The header stays: the reader finds the separator there.
        for (int e = 0; e < 3 && model.colCount() > 1; ++e) {
            // Picks a row from 2 to the last: with a row count of 10 the remainder is 0 to 7 and
            // the row 2 to 9.
            const int32_t r = 2 + static_cast<int32_t>(random() % static_cast<uint32_t>(model.rowCount() - 2));
            const int32_t c = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(model.colCount() - 1));
            // No entry of the list ends in "!", so the new text differs from whatever the file
            // held there, and it cannot be read as a number.
            model.setText(r, c, u16(fields[random() % fields.size()]) + u"!");
            edited[static_cast<size_t>(r)] = true;
        }
        // A random sort of the rows under the header moves the records with them.
        std::vector<int32_t> order = {1};
        for (int32_t r = 2; r < model.rowCount(); ++r) order.push_back(r);
        // Starting one past the beginning leaves row 1, the header, in place.
        std::shuffle(order.begin() + 1, order.end(), random);
        std::vector<std::string> expectedLines(order.size());
        std::vector<bool> expectedEdited(order.size());
        ASSERT_TRUE(model.reorderRows({1, 0, model.rowCount() - 1, 0}, order, true));
        for (size_t i = 0; i < order.size(); ++i) {
            // order[i] is the old row that now stands in row i + 1. Lines count from 0 and table
            // rows from 1, hence the - 1 here and not below: if order[1] is 4, the text is
            // lines[3] and the flag edited[4].
            expectedLines[i] = lines[static_cast<size_t>(order[i] - 1)];
            expectedEdited[i] = edited[static_cast<size_t>(order[i])];
        }
        ASSERT_TRUE(saveTableFile(model, path));
        const std::string saved = TempDir::read(path);
        // Row by row: unedited rows are their lines.
        ASSERT_EQ(saved.compare(0, mark.size(), mark), 0);
        size_t at = mark.size();
        for (size_t i = 0; i < expectedLines.size(); ++i) {
            // An edited row is not compared byte by byte, as its quoting is the writer's choice;
            // its values are checked after the re-read.
            if (!expectedEdited[i]) {
                // The line end is part of the comparison, so a row with something added at its end
                // does not pass as unchanged.
                ASSERT_EQ(saved.compare(at, expectedLines[i].size() + lineEnd.size(), expectedLines[i] + lineEnd), 0)
                    << "round " << round << " row " << i + 1 << "\n" << printable(saved);
            }
            const size_t next = saved.find(lineEnd, at);
            // A quoted field may hold a line end: the row ends at the line end after its last field.
            at = next == std::string::npos ? saved.size() : next + lineEnd.size();
            if (expectedLines[i].find('"') != std::string::npos) break;  // the rest is checked by values
        }
        Table back;
        ASSERT_TRUE(openTableFile(back, path, nullptr, nullptr));
        for (int32_t r = 1; r < model.rowCount(); ++r)
            for (int32_t c = 1; c < model.colCount(); ++c)
                ASSERT_EQ(u8(back.getText(r, c)), u8(model.getText(r, c)))
                    << "round " << round << "\nread:  " << printable(file) << "\nsaved: " << printable(saved);
    }
}

// A file of several megabytes in a shuffled order: its records are read back in sweeps through the
// file, records across the sweep's block edges and the last record (which lacks a line end) included.
TEST(FaithfulSave, ShuffledRowsOfALargeFileAreTheirRecords) {
    constexpr int kRows = 120'000;  // about 5.5 MB: more than one block of the sweep
    std::mt19937 random(7);
    std::vector<std::string> lines;
    std::string file;
    for (int i = 0; i < kRows; ++i) {
        std::string line = std::to_string(i) + "," + std::string(1 + random() % 60, char('a' + i % 26)) + ",0.50";
        file += line + (i + 1 < kRows ? "\n" : "");
        lines.push_back(std::move(line));
    }
    TempDir dir;
    const std::u16string path = dir.write("big.csv", file);
    Table model;
    ASSERT_TRUE(openTableFile(model, path, nullptr, nullptr));
    ASSERT_EQ(model.rowCount(), kRows + 1);
    std::vector<int32_t> order(kRows);
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), random);
    ASSERT_TRUE(model.reorderRows({1, 0, kRows, 0}, order, true));
    std::string expected;
    for (int i = 0; i < kRows; ++i) expected += lines[size_t(order[size_t(i)] - 1)] + (i + 1 < kRows ? "\n" : "");
    // Swept by two threads, and by one: the same bytes.
    const std::u16string saved = dir.file("saved.csv");
    ASSERT_TRUE(saveTableFile(model, saved));
    EXPECT_TRUE(TempDir::read(saved) == expected);
    Table again;
    ASSERT_TRUE(openTableFile(again, path, nullptr, nullptr));
    ASSERT_TRUE(again.reorderRows({1, 0, kRows, 0}, order, true));
    const second_thread::HoldBack oneThread;
    const std::u16string savedByOne = dir.file("saved-by-one.csv");
    ASSERT_TRUE(saveTableFile(again, savedByOne));
    EXPECT_TRUE(TempDir::read(savedByOne) == expected);
}

TEST(FaithfulSave, OddSizedUtf16KeepsItsLastByteAfterAnEdit) {
    // Two mark bytes, "a" and a line feed of two bytes each, and a single 0x07 that is half a code
    // unit. It belongs to no cell, yet must survive the save.
    const std::string file("\xFF\xFE" "a\0\n\0\x07", 7);
    const std::string saved = editAndSave(file, [](Table& m) { m.setText(1, 1, u"b"); });
    EXPECT_EQ(printable(saved), printable(std::string("\xFF\xFE" "b\0\n\0\x07", 7)));
}

TEST(FaithfulSave, PageSaveChangesOnlyTheEditedField) {
    TempDir dir;
    const std::u16string path = dir.write("big.csv", "h;n\n1;0.10\n2;19.90\n3;.5\n4;-0\n");
    Table model;
    PageLocation where;
    // The page is asked for with a comma although the file uses semicolons; the check of the
    // second field below holds only if the page was split at the semicolon.
    ASSERT_TRUE(loadPage(model, path, u',', true, 2, 2, where));
    // The cell gives the number's value, 0.1, while the saves below must still write the file's
    // own 0.10.
    ASSERT_EQ(model.getText(2, 2), u"0.1");
    model.setInteger(2, 1, 7);
    ASSERT_TRUE(savePage(model, path, false, where));
    EXPECT_EQ(TempDir::read(path), "h;n\n7;0.10\n2;19.90\n3;.5\n4;-0\n");
    // The location from the one load serves both saves, so it must still describe the page after
    // the first has rewritten the file.
    model.setInteger(3, 1, 8);  // a second save of the same page
    ASSERT_TRUE(savePage(model, path, false, where));
    EXPECT_EQ(TempDir::read(path), "h;n\n7;0.10\n8;19.90\n3;.5\n4;-0\n");
}

// The code page of the tests' ANSI files when it is double-byte code page 936, else nothing to test.
bool ansiIs936() { return platform::utf16ToAnsi(u"\u74C5") == "\xAD\x7C"; }

TEST(FaithfulSave, DoubleByteCharacterEndingInTheSeparatorByteStaysOneField) {
    // The bytes of this test form the intended character only in that code page, so on other
    // systems it is skipped and not failed.
    if (!ansiIs936()) GTEST_SKIP() << "the ANSI code page is not 936";
    TempDir dir;
    Table model;
    ASSERT_TRUE(openTableFile(model, dir.write("p.csv", "id|name\n1|\xAD\x7C" "x\n"), nullptr, nullptr));
    // Two fields and index 0. The character's second byte, 0x7C, is also "|", so a split by single
    // bytes would cut the name in two.
    ASSERT_EQ(model.colCount(), 3);
    EXPECT_EQ(model.getText(2, 2), u"\u74C5x");
    // Written anew, such a field is quoted by its bytes.
    Table fresh;
    fresh.resize(2, 3);
    fresh.setText(1, 1, u"\u74C5");
    fresh.setText(1, 2, u"a");
    const std::u16string out = dir.file("w.txt");
    ASSERT_TRUE(writeDelimited(fresh, out, u'|'));
    // Only the first field is quoted, as its bytes contain the separator; the plain "a" is not.
    EXPECT_EQ(TempDir::read(out), "\"\xAD\x7C\"|a\n");
}

TEST(FaithfulSave, ALoneLeadByteBeforeALineEndLeavesTheRecordThere) {
    if (!ansiIs936()) GTEST_SKIP() << "the ANSI code page is not 936";
    // A cut character: its lead byte pairs with no line end, whatever the buffer holds at once.
    const std::string bytes = "id|name\n1|a\xE7\n2|x\n";
    TempDir dir;
    const std::u16string path = dir.write("cut.txt", bytes);
    for (const size_t units : {size_t(1), size_t(4), size_t(1024)}) {
        Table model;
        ASSERT_TRUE(readDelimited(model, path, u'|', units));
        EXPECT_EQ(model.rowCount(), 4) << units;
        EXPECT_EQ(model.getText(3, 2), u"x") << units;
    }
    EXPECT_EQ(printable(openAndSave(dir, "cut.csv", bytes)), printable(bytes));
}

TEST(FaithfulSave, PageThatWouldMakeTheFileReadAsUtf8IsRefused) {
    if (!ansiIs936()) GTEST_SKIP() << "the ANSI code page is not 936";
    TempDir dir;
    // Pure ASCII reads the same as ANSI and as UTF-8, so the single edited character decides how
    // the file would be taken.
    const std::string original = "a\nb\nc\nd\n";
    const std::u16string path = dir.write("big.txt", original);
    Table model;
    PageLocation where;
    ASSERT_TRUE(loadPage(model, path, u'\t', false, 2, 2, where, SourceEncoding::Ansi));
    // Read as UTF-8 these two bytes are U+0123, so the next opening could show another character
    // than the one typed.
    model.setText(1, 1, u"\u6A21");  // C4 A3 in code page 936, also well-formed UTF-8
    EXPECT_FALSE(savePage(model, path, true, where));
    // A refused save must leave the file as it was, not partly written.
    EXPECT_EQ(TempDir::read(path), original);
}

}  // namespace
