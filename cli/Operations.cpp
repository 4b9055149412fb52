// The sort, dedupe, replace and count verbs: their arguments, the operation and the line each reports.
#include "Operations.h"

#include "CliSupport.h"
#include "Failures.h"
#include "commands/CommandHistory.h"
#include "files/FileKind.h"
#include "model/ColumnLetters.h"
#include "model/Table.h"
#include "operations/DeleteDuplicates.h"
#include "operations/TableCompare.h"
#include "operations/SortRows.h"
#include "operations/CountInFile.h"
#include "operations/FindReplace.h"
#include "operations/FindStatus.h"
#include "operations/ReplaceInFile.h"
#include "operations/regex/Regex.h"
#include "platform/AsciiCase.h"
#include "platform/Utf.h"
#include "Json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace {

// The arguments after the verb: the file names, then options with or without a value.
struct Arguments {
    std::vector<std::u16string> files;
    std::map<std::u16string, std::u16string> values;  // an option given twice: its last value
    std::map<std::u16string, std::vector<std::u16string>> allValues;  // every value, in order
    std::set<std::u16string> flags;
};

// Reads the arguments; names one at fault (and says why) when they do not fit the verb.
bool parseArguments(const std::vector<std::u16string>& args, size_t fileCount,
                    const std::set<std::u16string>& valueOptions, const std::set<std::u16string>& flagOptions,
                    Arguments& out, std::u16string& subject, std::string& reason) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        if (arg.rfind(u"--", 0) != 0) {
            out.files.push_back(arg);
            continue;
        }
        subject = arg;
        if (flagOptions.count(arg)) {
            out.flags.insert(arg);
        } else if (!valueOptions.count(arg)) {
            reason = "unknown option";
            return false;
        } else if (i + 1 == args.size()) {
            reason = "needs a value";
            return false;
        } else {
            out.values[arg] = args[++i];
            out.allValues[arg].push_back(args[i]);
        }
    }
    subject = args[0];
    if (out.files.size() != fileCount) {
        reason = fileCount == 1 ? "needs one file: IN" : "needs two files: IN OUT";
        return false;
    }
    return true;
}

// A column as a number from 1 (up to nine digits) or as letters (up to six).
std::optional<int32_t> parseColumn(const std::u16string& text) {
    constexpr size_t kMostDigits = 9, kMostLetters = 6;
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    // An empty text is not counted as digits and takes this way too. Mixed text such as 3A is also
    // left to the letter conversion.
    if (!digits) return text.size() <= kMostLetters ? columnOfLetters(text) : std::nullopt;
    // Nine digits reach at most 999999999, which fits an int32_t; ten could overflow the loop
    // below.
    if (text.size() > kMostDigits) return std::nullopt;
    int32_t number = 0;
    for (char16_t c : text) number = number * 10 + (c - u'0');
    // Catches 0, and longer forms of it such as 000.
    if (number < 1) return std::nullopt;
    return number;
}

}  // namespace

// A column that must lie inside the table.
bool tableColumn(const Table& model, const std::u16string& option, const std::u16string& text, int32_t& column) {
    const std::optional<int32_t> parsed = parseColumn(text);
    if (!parsed) {
        fail(option, "not a column: " + utf16ToUtf8(text));
        return false;
    }
    // colCount includes column 0, so the last usable column is one less: with a colCount of 4,
    // column 3 is accepted and column 4 is refused as beyond the table's 3 columns.
    if (*parsed >= model.colCount()) {
        fail(option, "column " + std::to_string(*parsed) + " is beyond the table's " +
                         std::to_string(std::max(model.colCount() - 1, 0)) + " columns");
        return false;
    }
    // The caller's variable is written only on success, so it must not be read after a false
    // result.
    column = *parsed;
    return true;
}

namespace {

bool openTable(Table& model, const std::u16string& path) {
    std::string reason;
    if (openInput(model, path, reason, nullptr)) return true;  // standard error carries only a failure
    fail(path, reason);
    return false;
}

// Prints the result line only once the file is saved, so a line on standard output means that OUT
// was written. Its own exception handler names the output file, where the one in runOperation
// would name the input.
int saveAndReport(Table& model, const std::u16string& path, const std::string& line) {
    return failOnException(path, [&] {
        FileFailure failure;
        if (!saveOutput(model, path, failure)) return fail(path, failure.english);
        printLine(line);
        return 0;
    });
}

int lockedTable(const std::u16string& path) { return fail(path, "the table is locked against editing"); }

// One --column of the sort: a column, then ":asc" or ":desc" or nothing (ascending, or descending
// for all keys with --descending).
bool sortKey(const Table& model, const std::u16string& text, bool descending, SortKey& key) {
    const size_t colon = text.find(u':');
    const std::u16string direction = colon == std::u16string::npos ? u"" : text.substr(colon + 1);
    if (direction != u"" && direction != u"asc" && direction != u"desc") {
        fail(u"--column", "not a direction (asc or desc): " + utf16ToUtf8(direction));
        return false;
    }
    key.ascending = direction.empty() ? !descending : direction == u"asc";
    return tableColumn(model, u"--column", text.substr(0, colon), key.column);
}

int sortVerb(const Arguments& a) {
    if (!a.values.count(u"--column")) return fail(u"--column", "is required");
    const std::vector<std::u16string>& given = a.allValues.at(u"--column");
    if (given.size() > kMostSortKeys)
        return fail(u"--column", "at most " + std::to_string(kMostSortKeys) + " keys");
    Table model;
    if (!openTable(model, a.files[0])) return 1;
    std::vector<SortKey> keys;
    for (const std::u16string& text : given) {
        SortKey key;
        if (!sortKey(model, text, a.flags.count(u"--descending") != 0, key)) return 1;
        keys.push_back(key);
    }
    // The first key column's data cells, expanded to whole rows: the table is sorted by the keys,
    // and a header row is recognised over every column.
    const int32_t column = keys.front().column;
    const int32_t lastRow = std::max(model.rowCount() - 1, 1);
    const Selection selection{1, column, 1, column, lastRow, column};
    if (isEditLocked(model)) return lockedTable(a.files[0]);
    // A table with a single data row gives a single-cell selection, which has nothing to sort.
    auto command = sortSelectionByKeys(model, selection, keys, true, SortHeader::Detect);
    const size_t sorted = command ? command->order().size() : 0;
    CommandHistory manager;
    if (command) manager.execute(std::move(command));
    return saveAndReport(model, a.files[1], "{\"rowsSorted\":" + std::to_string(sorted) + "}");
}

int dedupeVerb(const Arguments& a) {
    if (!a.values.count(u"--columns")) return fail(u"--columns", "is required");
    Table model;
    if (!openTable(model, a.files[0])) return 1;
    DuplicateChoice choice;
    choice.expand = true;
    choice.header = a.flags.count(u"--header") != 0;
    choice.matchCase = a.flags.count(u"--match-case") != 0;
    const std::u16string& list = a.values.at(u"--columns");
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(u',', start), list.size());
        int32_t column;
        if (!tableColumn(model, u"--columns", list.substr(start, comma - start), column)) return 1;
        choice.keyColumns.push_back(column);
        start = comma + 1;
    }
    // Nothing here is undone: the deleted rows go without a copy kept for undo.
    auto command = deleteDuplicates(model, Selection{0, 0, 0, 0, 0, 0}, choice, DuplicateUndo::None);
    if (!command) return lockedTable(a.files[0]);
    const std::string line =
        "{\"deleted\":" + std::to_string(command->deleted()) + ",\"kept\":" + std::to_string(command->kept()) + "}";
    if (!command->isEmpty()) command->execute();
    return saveAndReport(model, a.files[1], line);
}

// Fills the options shared by replace and count, printing its own message on failure. Both verbs
// call it before opening the table, so a bad option costs no file reading.
bool findOptions(const Arguments& a, FindOptions& options) {
    // The count test comes first because at() throws for a missing key.
    if (!a.values.count(u"--find") || a.values.at(u"--find").empty()) {
        fail(u"--find", "needs a text to look for");
        return false;
    }
    options.findText = a.values.at(u"--find");
    // Set for replace alone, as count does not accept the option; count leaves the field at its
    // default.
    if (a.values.count(u"--replace")) options.replaceText = a.values.at(u"--replace");
    options.wholeCell = a.flags.count(u"--whole-cell") != 0;
    options.matchCase = a.flags.count(u"--match-case") != 0;
    const auto mode = a.values.find(u"--mode");
    if (mode == a.values.end() || mode->second == u"normal") options.mode = FindMode::Normal;
    else if (mode->second == u"extended") options.mode = FindMode::Extended;
    else if (mode->second == u"regex") options.mode = FindMode::Regex;
    else {
        fail(u"--mode", "must be normal, extended or regex");
        return false;
    }
    return true;
}

// The find failed on its regular expression: one that does not compile, or one that gave up.
int patternFailure(const FindOutcome& outcome, const FindOptions& options) {
    // The status is the only sign of which failure it was: one that differs from the bad pattern
    // status for this text is reported as a search that gave up.
    if (outcome.status != badPatternStatus(options.findText))
        return fail(u"--find", "the regular expression backtracks too much to finish");
    // Compiled again for the reason, both ways the searches compile it: ignoring case folds the
    // pattern, which can spoil a range such as [Z-a].
    std::string reason;
    // The second compile runs only if the first succeeded and case is ignored, so the reason of a
    // first failure is kept. Lowering [Z-a] gives [z-a], whose range runs backwards from 122 to
    // 97.
    if (Regex::compile(options.findText, !options.matchCase, &reason) && !options.matchCase)
        Regex::compile(asciiLowerText(options.findText), false, &reason);
    return fail(u"--find", "not a regular expression: " + reason);
}

int replaceVerb(const Arguments& a) {
    if (!a.values.count(u"--replace")) return fail(u"--replace", "is required");
    FindOptions options;
    if (!findOptions(a, options)) return 1;
    // A delimited file is replaced record by record into the target, unless only the table's way
    // can tell the outcome for sure.
    if (const std::optional<FindOutcome> streamed = replaceAllInFile(a.files[0], a.files[1], options)) {
        printLine("{\"replaced\":" + std::to_string(streamed->count) + "}");
        return 0;
    }
    Table model;
    if (!openTable(model, a.files[0])) return 1;
    if (isEditLocked(model)) return lockedTable(a.files[0]);
    CommandHistory manager;
    const FindOutcome outcome = replaceAll(model, manager, Selection{}, options);
    if (outcome.failed) return patternFailure(outcome, options);
    return saveAndReport(model, a.files[1], "{\"replaced\":" + std::to_string(outcome.count) + "}");
}

int countVerb(const Arguments& a) {
    FindOptions options;
    if (!findOptions(a, options)) return 1;
    // A count needs no table: the file's records are gone through once, unless only the table's
    // count can tell the outcome for sure.
    std::optional<FindOutcome> streamed = countMatchesInFile(a.files[0], options);
    Table model;
    if (!streamed && !openTable(model, a.files[0])) return 1;
    const FindOutcome outcome = streamed ? *streamed : countMatches(model, options);
    if (outcome.failed) return patternFailure(outcome, options);
    printLine("{\"matches\":" + std::to_string(outcome.count) + "}");
    return 0;
}

// A cell's value in a difference line: a number as a JSON number, a text as a string, nothing as null.
void appendCellValue(const Table& model, int32_t row, int32_t col, std::string& out) {
    const CellRecord& cell = model.cellAt(row, col);
    if (model.isCellEmpty(row, col)) {
        out += "null";
        return;
    }
    const std::u16string text = model.getText(row, col);
    const bool finite = cell.kind() == CellKind::Integer || (cell.isNumber() && std::isfinite(cell.real()));
    if (finite)
        out += utf16ToUtf8(text);
    else
        appendJsonString(text, out);
}

void printDifferences(const Table& a, const Table& b, const TableComparison& result) {
    std::string line;
    for (const CellDifference& d : result.cells) {
        line = "{\"row\":" + std::to_string(d.rowA);
        if (d.rowB != d.rowA) line += ",\"rowB\":" + std::to_string(d.rowB);
        line += ",\"col\":" + std::to_string(d.col) + ",\"a\":";
        appendCellValue(a, d.rowA, d.col, line);
        line += ",\"b\":";
        appendCellValue(b, d.rowB, d.col, line);
        line += '}';
        printLine(line);
    }
    for (const int32_t r : result.onlyInA) printLine("{\"removed\":" + std::to_string(r) + "}");
    for (const int32_t r : result.onlyInB) printLine("{\"added\":" + std::to_string(r) + "}");
    for (const DuplicateKeyRow& d : result.duplicateKeys)
        printLine(std::string("{\"duplicateKey\":\"") + (d.inB ? "B" : "A") + "\",\"row\":" + std::to_string(d.row) +
                  "}");
    const ComparisonSummary s = result.summary();
    printLine("{\"rowsChanged\":" + std::to_string(s.rowsChanged) + ",\"rowsAdded\":" + std::to_string(s.rowsAdded) +
              ",\"rowsRemoved\":" + std::to_string(s.rowsRemoved) + ",\"cellsChanged\":" +
              std::to_string(s.cellsChanged) + ",\"duplicateKeys\":" + std::to_string(s.duplicateKeyRows) + "}");
}

// Exits as diff(1) does: 0 when the tables are equal, 1 when they differ, kDiffTrouble otherwise.
constexpr int kDiffDiffer = 1, kDiffTrouble = 2;

int diffVerb(const Arguments& a) {
    Table tableA, tableB;
    if (!openTable(tableA, a.files[0]) || !openTable(tableB, a.files[1])) return kDiffTrouble;
    std::vector<int32_t> keys;
    if (a.values.count(u"--key")) {
        const Table& wider = tableA.colCount() >= tableB.colCount() ? tableA : tableB;
        const std::u16string& list = a.values.at(u"--key");
        for (size_t start = 0; start <= list.size();) {
            const size_t comma = std::min(list.find(u',', start), list.size());
            int32_t column;
            if (!tableColumn(wider, u"--key", list.substr(start, comma - start), column)) return kDiffTrouble;
            keys.push_back(column);
            start = comma + 1;
        }
    }
    const TableComparison result = compareTables(tableA, tableB, keys);
    printDifferences(tableA, tableB, result);
    return result.equal() ? 0 : kDiffDiffer;
}

// Used by count alone; leaving --replace out makes count refuse it as an unknown option.
const std::set<std::u16string> kFindValues = {u"--find", u"--mode"};
const std::set<std::u16string> kFindFlags = {u"--whole-cell", u"--match-case"};

}  // namespace

bool isOperationVerb(const std::u16string& verb) {
    return verb == u"sort" || verb == u"dedupe" || verb == u"replace" || verb == u"count" ||
           verb == u"diff";
}

int runOperation(const std::vector<std::u16string>& args) {
    const std::u16string& verb = args[0];
    if (verb == u"diff") {
        Arguments a;
        std::u16string subject;
        std::string reason;
        if (!parseArguments(args, 2, {u"--key"}, {}, a, subject, reason)) {
            fail(subject, reason == "needs two files: IN OUT" ? "needs two files: A B" : reason);
            return kDiffTrouble;
        }
        try {
            return diffVerb(a);
        } catch (...) {
            fail(a.files[0], describeCurrentException());
            return kDiffTrouble;
        }
    }
    Arguments a;
    std::u16string subject;
    std::string reason;
    bool parsed = false;
    if (verb == u"sort")
        parsed = parseArguments(args, 2, {u"--column"}, {u"--descending"}, a, subject, reason);
    else if (verb == u"dedupe")
        parsed = parseArguments(args, 2, {u"--columns"}, {u"--header", u"--match-case"}, a, subject, reason);
    else if (verb == u"replace")
        parsed = parseArguments(args, 2, {u"--find", u"--replace", u"--mode"}, kFindFlags, a, subject, reason);
    else
        parsed = parseArguments(args, 1, kFindValues, kFindFlags, a, subject, reason);
    if (!parsed) return fail(subject, reason);
    // A failure while the table is read or changed names the input; nothing has been written then.
    return failOnException(a.files[0], [&] {
        if (verb == u"sort") return sortVerb(a);
        if (verb == u"dedupe") return dedupeVerb(a);
        if (verb == u"replace") return replaceVerb(a);
        return countVerb(a);
    });
}
