// Count and replace all over a delimited file's records against the same operations on the opened
// table (and, for replace, that table's save): the same counts, outcomes and bytes, on one thread
// and two, with buffer boundaries everywhere.
#include "FindFixtures.h"
#include "TestFiles.h"
#include "commands/CommandHistory.h"
#include "files/TableFiles.h"
#include "model/Table.h"
#include "operations/CountInFile.h"
#include "operations/FindReplace.h"
#include "operations/ReplaceInFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The bytes go to disk as they stand, so a case may hold text that is not UTF-8 or a quote left
// open. None holds a zero byte, because a string built from a bare literal would stop there.
struct FileCase {
    const char* name;  // the file's name: its suffix says its kind
    std::string bytes;
};

// Builds a header and then one record per number, with the note chosen by the remainder of six and
// the amount by the remainder of three. As three divides six, each kind of note always meets the
// same amount: record 1 is 1,"two\nlines zq",-0 and takes two lines of the file. With 400 rows the
// notes hold zq 267 times: 67 each for remainders 0, 1 and 3, and 66 for remainder 4.
std::string manyRows(int rows) {
    std::string bytes = "id,note,amount\n";
    for (int r = 0; r < rows; ++r) {
        bytes += std::to_string(r) + ",";
        switch (r % 6) {
            case 0: bytes += "\"quoted, with zq\""; break;
            case 1: bytes += "\"two\nlines zq\""; break;
            case 2: bytes += "plain zaa"; break;
            case 3: bytes += "\"said \"\"zq\"\"\""; break;
            case 4: bytes += "中文 zq"; break;
            default: break;  // an empty cell
        }
        bytes += "," + std::string(r % 3 == 0 ? "19.90" : r % 3 == 1 ? "-0" : "007") + "\n";
    }
    return bytes;
}

// Built on the first call and shared by the count and replace tests. In bom_not_utf8.csv the
// literal is split after \xBF because a hex escape takes in every hex digit that follows, and the
// letter a is one. Keep such splits when adding bytes before a letter from a to f or a digit.
const std::vector<FileCase>& fileCases() {
    static const std::vector<FileCase> cases = {
        {"quoted.csv", "name,note\n\"a,zq\",\"he said \"\"zq\"\"\"\n\"multi\nline zq\",x\n\"zq\",\"ZQ\"\n"},
        {"numbers.csv", "19.90,1e3,-0,007,zq,1.5E-3,-12,0.10\n9,99.9,1e-300,+5,.5,5.,zq9,NaN\n"},
        {"empty.csv", ",,zq,\n,,,\nzq,,,zq\n"},
        {"chinese.csv", "中文zq,数字 19\n你好,zq世界\n"},
        {"crlf.csv", "a,b\r\nzq,1\r\n\"x\r\nzq\",2\r\n"},
        {"bom.csv", "\xEF\xBB\xBFname,zq\nzq,\"z,q\"\n"},
        {"bom_not_utf8.csv", "\xEF\xBB\xBF" "a\xC3zq,\xFFZQ\xE4\nzq\xF0\x9F,x\n"},
        {"unended.csv", "a,zq\nzq,1.0"},
        {"unended_quote.csv", "a,zq\n\"zq\n"},
        {"short_row.csv", "a,b,c\nzq\nzq,zq,zq\n"},
        {"semicolon.csv", "a;b;c\nzq;1,5;\"x;zq\"\n"},
        {"tabs.tsv", "a\tb\nzq\t19.90\n\"z\tq\"\tzq\n"},
        {"all_quoted.csv", "\"a\",\"b\"\n\"zq\",\"1\"\n\"x\",\"zq\"\n"},
        {"one_column.csv", "note\nzq here\nzq;zq\nnone\n"},
        {"one_column_then_wide.csv", "note\nzq\nx,zq\n"},
        {"ansi.csv", "caf\xE9,zq\nzq,\xE9t\xE9\n"},
        {"ascii_only.csv", "a,zq\n1,2\n"},
        {"blank_lines.csv", "a,zq\n\n\nzq\n\n"},
        {"many.csv", manyRows(400)},
        // Long ASCII texts, and ones with a character beyond ASCII early, late or in the middle.
        {"long_texts.csv", "a long text that holds zq after sixteen bytes,b\n"
                           "zq and then a long run of plain letters 中,c\n"
                           "中 first then zq and a long run of plain letters,d\n"
                           "sixteen bytes ok then 中 zq,0123456789abcdefZQ\n"},
    };
    return cases;
}

struct OptionCase {
    const char* name;
    FindOptions options;
};

// The last two arguments of findOptions are whole cell and match case, in that order. The extended
// cases pass a backslash and a letter, not a real line break or tab, so the search itself has to
// turn them into characters. In the groups case $2$&$1 makes qzqz out of zq: the second group, the
// whole match, then the first group.
const std::vector<OptionCase>& optionCases() {
    static const std::vector<OptionCase> cases = {
        {"normal", findOptions("zq", "#", FindMode::Normal, false, false)},
        {"normal, match case", findOptions("ZQ", "Q,Q", FindMode::Normal, false, true)},
        {"normal, quote in the replacement", findOptions("zq", "a\"b", FindMode::Normal, false, false)},
        {"normal, into separators", findOptions("zq", ";|", FindMode::Normal, false, false)},
        {"normal, to nothing", findOptions("zq", "", FindMode::Normal, false, false)},
        {"whole cell, into a number", findOptions("zq", "1e3", FindMode::Normal, true, false)},
        {"whole cell, into the same", findOptions("zq", "zq", FindMode::Normal, true, true)},
        {"in numbers", findOptions("9", "x", FindMode::Normal, false, false)},
        {"number to number", findOptions("0", "", FindMode::Normal, false, false)},
        {"decimal find text", findOptions("1.5", "2.5", FindMode::Normal, false, false)},
        {"minus sign", findOptions("-", "", FindMode::Normal, false, false)},
        {"non-finite", findOptions("nan", "1", FindMode::Normal, false, false)},
        {"chinese", findOptions("中文", "汉字", FindMode::Normal, false, false)},
        {"extended", findOptions("\\n", "\\t", FindMode::Extended, false, false)},
        {"extended, line ends", findOptions("x\\r\\nzq", "y", FindMode::Extended, false, false)},
        {"regex", findOptions("[xyz][aeiou]{1}|zq", "#", FindMode::Regex, false, false)},
        {"regex, groups", findOptions("(z)(q)", "$2$&$1", FindMode::Regex, false, true)},
        {"regex, whole cell", findOptions("z.*", "<$&>", FindMode::Regex, true, false)},
        {"regex, digits", findOptions("\\d+", "n", FindMode::Regex, false, false)},
        {"regex, empty matches", findOptions("q*", "-", FindMode::Regex, false, false)},
    };
    return cases;
}

// The table's way: open, operate, save.
FindOutcome tableCount(const std::u16string& path, const FindOptions& options) {
    Table model;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and so compiles only in
    // functions that return void.
    EXPECT_TRUE(openTableFile(model, path, nullptr, nullptr));
    return countMatches(model, options);
}

// The two paths may be the same, as in the in-place test: the table is opened from the file before
// anything is saved over it.
FindOutcome tableReplace(const std::u16string& in, const std::u16string& out, const FindOptions& options) {
    Table model;
    EXPECT_TRUE(openTableFile(model, in, nullptr, nullptr));
    CommandHistory manager;
    const FindOutcome outcome = replaceAll(model, manager, Selection{}, options);
    // A replace that failed is not saved, so the output path then keeps what it held before, or
    // stays absent.
    if (!outcome.failed) {
        EXPECT_TRUE(saveTableFile(model, out));
    }
    return outcome;
}

// The status text is compared too, so both ways must word their result alike, not just reach the
// same count. Each check is an EXPECT, so one run shows all the differences, under the trace the
// caller has set.
void expectSameOutcome(const FindOutcome& streamed, const FindOutcome& table) {
    EXPECT_EQ(streamed.ran, table.ran);
    EXPECT_EQ(streamed.failed, table.failed);
    EXPECT_EQ(streamed.count, table.count);
    EXPECT_EQ(u8(streamed.status), u8(table.status));
}

// Buffer sizes: as the program has them, and small ones that put their ends inside records.
constexpr size_t kBufferSizes[] = {0, 64, 7};
// For replace, which also saves the table each time: the program's own and the smallest.
constexpr size_t kReplaceBufferSizes[] = {0, 7};

// The table's count is the reference and depends on neither threads nor buffers, so it is taken
// once for each file and option. 20 files and 20 options give 400 table counts, each set against
// six streamed ones.
TEST(FileFindReplace, CountsAsTheTableOnOneThreadAndTwo) {
    TempDir dir;
    for (const FileCase& file : fileCases()) {
        const std::u16string path = dir.write(file.name, file.bytes);
        for (const OptionCase& option : optionCases()) {
            SCOPED_TRACE(std::string(file.name) + ", " + option.name);
            const FindOutcome table = tableCount(path, option.options);
            for (const int threads : {1, 2}) {
                // The first record of numbers.csv is 36 bytes long, so with 7-byte buffers it
                // cannot fit in five of them, and its fields are cut at places that the larger
                // sizes never reach.
                for (const size_t buffer : kBufferSizes) {
                    SCOPED_TRACE("threads " + std::to_string(threads) + ", buffer " + std::to_string(buffer));
                    const std::optional<FindOutcome> streamed =
                        countMatchesInFile(path, option.options, CountInFileOptions{threads, buffer});
                    // Counting has to take on every one of these files, the ANSI one included; an
                    // empty result is a failure here, unlike in the replace test. ASSERT ends the
                    // test before the next line would read an empty optional.
                    ASSERT_TRUE(streamed.has_value());
                    expectSameOutcome(*streamed, table);
                }
            }
        }
    }
}

TEST(FileFindReplace, ReplacesAndWritesTheBytesOfTheTablesSave) {
    TempDir dir;
    for (const FileCase& file : fileCases()) {
        const std::u16string in = dir.write(file.name, file.bytes);
        // Both outputs take the input's suffix, .csv for quoted.csv and .tsv for tabs.tsv, because
        // the suffix stands for the separator and a replace into another kind of file is left to
        // the table. No file case is called table or records, so the outputs never overwrite an
        // input.
        const std::string suffix = std::string(file.name).substr(std::string(file.name).rfind('.'));
        const std::u16string byTable = dir.file(std::string("table") + suffix);
        const std::u16string byRecords = dir.file(std::string("records") + suffix);
        for (const OptionCase& option : optionCases()) {
            SCOPED_TRACE(std::string(file.name) + ", " + option.name);
            // Writes the expected file once per option, before the streamed runs that are compared
            // with it.
            const FindOutcome table = tableReplace(in, byTable, option.options);
            for (const int threads : {1, 2}) {
                for (const size_t buffer : kReplaceBufferSizes) {
                    SCOPED_TRACE("threads " + std::to_string(threads) + ", buffer " + std::to_string(buffer));
                    // The output path is shared by all rounds. Without the removal, a file from
                    // the round before would break the check that nothing was written. Removing a
                    // file that does not exist is no error.
                    std::filesystem::remove(std::filesystem::path(byRecords));
                    const std::optional<FindOutcome> streamed =
                        replaceAllInFile(in, byRecords, option.options, ReplaceInFileOptions{threads, buffer});
                    // An empty result passes for any file and option here, as long as no output
                    // appeared. The in-place test is the one that demands a result.
                    if (!streamed) {
                        // Left to the table's way, with nothing written.
                        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(byRecords)));
                        continue;
                    }
                    expectSameOutcome(*streamed, table);
                    // The expected bytes are never spelled out: quoting, line ends, byte order
                    // mark and the form of numbers are whatever the table's save makes of them. A
                    // change to that save must therefore be matched in the record pass.
                    EXPECT_EQ(TempDir::read(byRecords), TempDir::read(byTable));
                }
            }
        }
    }
}

// Each way overwrites its own input, so both start from separate copies of the same bytes. The
// text zq,1 becomes #,1, which still holds the separator and still needs its quotes.
TEST(FileFindReplace, ReplacesInPlace) {
    TempDir dir;
    const std::string bytes = "a,zq\n\"zq,1\",2\n";
    const std::u16string byTable = dir.write("table.csv", bytes);
    const std::u16string byRecords = dir.write("records.csv", bytes);
    const FindOptions options = findOptions("zq", "#", FindMode::Normal, false, false);
    const FindOutcome table = tableReplace(byTable, byTable, options);
    const std::optional<FindOutcome> streamed = replaceAllInFile(byRecords, byRecords, options);
    ASSERT_TRUE(streamed.has_value());
    expectSameOutcome(*streamed, table);
    EXPECT_EQ(TempDir::read(byRecords), TempDir::read(byTable));
}

// What the record pass leaves to the table's way: nothing is written then.
TEST(FileFindReplace, LeavesDoubtfulCasesToTheTable) {
    TempDir dir;
    const std::u16string csv = dir.write("in.csv", "a,zq\n");
    const std::u16string ansi = dir.write("ansi.csv", "caf\xE9,zq\n");
    const std::u16string ascii = dir.write("ascii.csv", "a,zq\n");
    // The length is given because the text has zero bytes: two for the mark and two for each of
    // five characters make 12. Without it the string would end after the letter a.
    const std::u16string utf16 = dir.write("wide.csv", std::string("\xFF\xFE" "a\0,\0z\0q\0\n\0", 12));
    // Taken for ANSI by its first bytes, with a separator that may be a double-byte character's second byte.
    const std::u16string pipes = dir.write("pipes.csv", "a|b\nzq|1\n");
    const FindOptions plain = findOptions("zq", "#", FindMode::Normal, false, false);
    struct Case {
        const char* name;
        std::u16string in, out;
        FindOptions options;
    };
    // The csv and ascii files hold the same bytes, so the case with 中 differs from the plain ones
    // by its replacement alone: a character the ASCII file gives no encoding for.
    const Case cases[] = {
        {"another separator", csv, dir.file("out.txt"), plain},
        {"a workbook", csv, dir.file("out.xlsx"), plain},
        {"a table file", csv, dir.file("out.tvd"), plain},
        {"no such file", dir.file("missing.csv"), dir.file("out.csv"), plain},
        {"not a pattern", csv, dir.file("out.csv"), findOptions("(", "#", FindMode::Regex, false, false)},
        {"nothing to find", csv, dir.file("out.csv"), findOptions("", "#", FindMode::Normal, false, false)},
        {"ANSI", ansi, dir.file("out.csv"), plain},
        {"ASCII given more", ascii, dir.file("out.csv"), findOptions("zq", "中", FindMode::Normal, false, false)},
        {"UTF-16", utf16, dir.file("out.csv"), plain},
        {"pipes", pipes, dir.file("out.csv"), plain},
        {"into a folder", csv, dir.root().u16string(), plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(replaceAllInFile(c.in, c.out, c.options).has_value());
        // The folder exists before the call, so its presence says nothing about writing. The other
        // outputs must stay absent, and as several cases share out.csv, one that wrote it would
        // fail those after it as well.
        if (c.out != dir.root().u16string()) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(c.out)));
        }
    }
    // Counting declines fewer cases than replacing: plain ANSI is not among these, since the count
    // test requires a result for such a file.
    EXPECT_FALSE(countMatchesInFile(dir.file("missing.csv"), plain).has_value());
    EXPECT_FALSE(countMatchesInFile(utf16, plain).has_value());
    EXPECT_FALSE(countMatchesInFile(pipes, plain).has_value());
    EXPECT_FALSE(countMatchesInFile(csv, findOptions("(", "", FindMode::Regex, false, false)).has_value());
}

// A pattern that backtracks a lot: on long texts it gives up, and the count says so in the same
// cases as the table's (the replace leaves it to the table); on shorter ones it spends more than the
// texts earn without giving up, so that a second half cannot start with a fresh budget.
TEST(FileFindReplace, BacktrackingAsTheTable) {
    struct Case {
        const char* name;
        int runLength;  // the a's before each text's b
        bool givesUp;
    };
    const Case cases[] = {{"gives up", 40, true}, {"costly", 12, false}};
    // No text in the file holds a c, so each attempt fails only after trying the ways to split the
    // run of a's. A run of 12 splits into non-empty pieces in 2048 ways, one of 40 in about 550
    // billion, which is what separates the two cases.
    const FindOptions hard = findOptions("(a*)*c", "#", FindMode::Regex, false, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string bytes = "note\n";
        for (int r = 0; r < 60; ++r) bytes += std::string(size_t(c.runLength), 'a') + "b\n";
        bytes += "aab\n";
        const std::u16string path = dir.write("hard.csv", bytes);
        const FindOutcome table = tableCount(path, hard);
        // Checks the case itself: if the table stopped giving up at 40, or began to at 12, the
        // comparisons below could still agree while testing something else.
        EXPECT_EQ(table.failed, c.givesUp);
        for (const int threads : {1, 2}) {
            const std::optional<FindOutcome> streamed =
                countMatchesInFile(path, hard, CountInFileOptions{threads, 0});
            // Giving up is reported inside the outcome, through failed, and not by an empty
            // optional, which would mean that the file was never taken on.
            ASSERT_TRUE(streamed.has_value());
            expectSameOutcome(*streamed, table);
        }
        // A replace that could give up, or spends more than it earns, is left to the table.
        EXPECT_FALSE(replaceAllInFile(path, dir.file("out.csv"), hard).has_value());
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.csv")));
    }
}

}  // namespace
