// The page, page-save, append and split verbs: their arguments, the work and the JSON line each prints.
#include "FileVerbs.h"

#include "CliSupport.h"
#include "Failures.h"
#include "files/AppendFile.h"
#include "files/FileKind.h"
#include "files/delimited/PagedFile.h"
#include "files/SplitTable.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <map>
#include <optional>
#include <set>

namespace {

// Carries out the verbs that work on pages of a file, join files or split one. Each verb sorts its
// arguments into files, values and flags, checks the number of files, then does the work and
// prints a JSON line. Reading a page and saving it back find the page through the same helpers, so
// equal options give the same place in the file. Appending and splitting can succeed in part: they
// still print their line, then name the failed files and return 1.
struct Arguments {
    std::vector<std::u16string> files;
    // Keyed by the option with its dashes, such as --rows. An option given twice keeps its last
    // value.
    std::map<std::u16string, std::u16string> values;
    std::set<std::u16string> flags;
};

// Files, "--name value" options and "--flag" options; false (with a message) for anything else.
bool parse(const std::vector<std::u16string>& args, const std::set<std::u16string>& valueOptions,
           const std::set<std::u16string>& flagOptions, Arguments& out) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        // Only a double dash at the very start makes an option, so -x counts as a file name.
        if (arg.rfind(u"--", 0) != 0) out.files.push_back(arg);
        else if (flagOptions.count(arg)) out.flags.insert(arg);
        else if (!valueOptions.count(arg)) return fail(arg, "unknown option"), false;
        else if (i + 1 == args.size()) return fail(arg, "needs a value"), false;
        else out.values[arg] = args[++i];
    }
    return true;
}

// A positive decimal number given with an option.
std::optional<int64_t> positive(const Arguments& a, const std::u16string& option) {
    auto found = a.values.find(option);
    if (found == a.values.end()) return fail(option, "is required"), std::nullopt;
    const std::u16string& text = found->second;
    int64_t value = 0;
    // Twelve digits give at most 999999999999, which fits an int64_t with room to spare.
    bool digits = !text.empty() && text.size() <= 12;
    for (char16_t c : text) {
        digits &= c >= u'0' && c <= u'9';
        // Adding stops at the first bad character and never starts for an overlong text, so the
        // value cannot overflow. For "12a" it stays 12 and the text is refused below; "007" gives
        // 7.
        if (digits) value = value * 10 + (c - u'0');
    }
    if (!digits || value == 0) return fail(option, "must be a positive number"), std::nullopt;
    return value;
}

std::string number(int64_t value) { return std::to_string(value); }

struct PageRequest {
    std::u16string path;
    bool keepHeader;
    // Both lie between 1 and 999999999999, because they come from positive().
    int64_t start, rows;
};

// Reads the page the options name; fails with a message when it cannot.
bool readPage(Table& model, const PageRequest& page, PageLocation& where) {
    const FileKind kind = fileKind(page.path);
    if (kind == FileKindNative || kind == FileKindWorkbook) {
        fail(page.path, "pages are read from delimited text files only");
        return false;
    }
    if (loadPage(model, page.path, separatorFor(kind), page.keepHeader, page.start, page.rows, where))
        return true;
    fail(page.path, platform::fileExists(page.path) ? "cannot read the file" : "no such file");
    return false;
}

// The caller must have checked that there is at least one file, as files[0] is read without a
// test.
std::optional<PageRequest> pageRequest(const Arguments& a) {
    const auto start = positive(a, u"--start");
    // The second option is looked at only when the first was good, so a bad request prints one
    // message, not two.
    const auto rows = start ? positive(a, u"--rows") : std::nullopt;
    if (!rows) return std::nullopt;
    return PageRequest{a.files[0], !a.flags.count(u"--no-header"), *start, *rows};
}

int pageVerb(const std::vector<std::u16string>& args) {
    Arguments a;
    // parse has already printed what was wrong, so only the exit code is left to return.
    if (!parse(args, {u"--start", u"--rows", u"--out"}, {u"--no-header"}, a)) return 1;
    if (a.files.size() != 1) return fail(args[0], "needs one file: IN");
    const auto request = pageRequest(a);
    if (!request) return 1;
    Table model;
    PageLocation where;
    if (!readPage(model, *request, where)) return 1;
    const std::string summary = "{\"rows\":" + number(model.rowCount()) + ",\"cols\":" + number(model.colCount()) +
                                ",\"startOffset\":" + number(where.startOffset) +
                                ",\"endOffset\":" + number(where.endOffset) + "}";
    auto out = a.values.find(u"--out");
    if (out == a.values.end()) {
        printLine(summary);
        printRows(model);
        return 0;
    }
    FileFailure failure;
    // The summary is held back until the save has succeeded, so a failed save leaves standard
    // output empty.
    if (!saveOutput(model, out->second, failure)) return fail(out->second, failure.english);
    printLine(summary);
    return 0;
}

// Reads the page from IN only to learn its place and text format, opens the edited rows from PAGE,
// gives them that format and writes them over the old page. Both tables are needed at once, since
// the format comes from one and the rows from the other.
int pageSaveVerb(const std::vector<std::u16string>& args) {
    Arguments a;
    if (!parse(args, {u"--start", u"--rows"}, {u"--no-header"}, a)) return 1;
    if (a.files.size() != 2) return fail(args[0], "needs two files: IN PAGE");
    const auto request = pageRequest(a);
    if (!request) return 1;
    // Where the page lies and how the file is encoded, found as the program finds them on opening it.
    Table original;
    PageLocation where;
    if (!readPage(original, *request, where)) return 1;
    Table page;
    std::string reason;
    if (!openInput(page, a.files[1], reason)) return fail(a.files[1], reason);
    // PAGE may be stored in another encoding than IN, so IN's format has to be set before savePage
    // writes the rows.
    page.setTextFormat(original.textFormat());
    // A page that starts later than row 1 was read with a copy of the header on top, which must
    // not be written into the middle of the file. With --start 101 the first row is left out; with
    // --start 1, or with --no-header, it belongs to the page and is written.
    const bool includeFirstRow = !(request->keepHeader && request->start != 1);
    // Copied before savePage receives the location, so the printed offsets are those found on
    // reading.
    const int64_t startOffset = where.startOffset, endOffset = where.endOffset;
    if (!savePage(page, request->path, includeFirstRow, where))
        return fail(request->path, "cannot write the page: a text the file's encoding cannot carry, or the file "
                                   "cannot be replaced");
    printLine("{\"startOffset\":" + number(startOffset) + ",\"endOffset\":" + number(endOffset) +
              ",\"rows\":" + number(page.rowCount()) + "}");
    return 0;
}

int appendVerb(const std::vector<std::u16string>& args) {
    Arguments a;
    if (!parse(args, {}, {}, a)) return 1;
    if (a.files.size() < 3) return fail(args[0], "needs files: IN OUT ADD...");
    Table model;
    std::string reason;
    if (!openInput(model, a.files[0], reason)) return fail(a.files[0], reason);
    // The first two names are IN and OUT, and the rest are added in the order given.
    const std::vector<std::u16string> added(a.files.begin() + 2, a.files.end());
    const std::vector<std::u16string> failed = appendFiles(model, added, stderr);  // standard output carries the data
    FileFailure failure;
    // The table is saved even when some added files failed, so OUT holds the rows that could be
    // read.
    if (!saveOutput(model, a.files[1], failure)) return fail(a.files[1], failure.english);
    printLine("{\"rows\":" + number(model.rowCount()) + ",\"cols\":" + number(model.colCount()) + "}");
    if (failed.empty()) return 0;
    std::u16string names;
    // Every name gets a semicolon after it, the last one too: "a.csv;b.csv;".
    for (const std::u16string& path : failed) names += path + u";";
    return fail(names, "cannot read the file");
}

int splitVerb(const std::vector<std::u16string>& args) {
    Arguments a;
    if (!parse(args, {u"--parts", u"--rows"}, {u"--no-header"}, a)) return 1;
    if (a.files.size() != 2) return fail(args[0], "needs two files: IN OUT");
    const bool byRows = a.values.count(u"--rows") != 0;
    // The two tests are equal when both options are given or neither is, and both cases are
    // refused.
    if (byRows == (a.values.count(u"--parts") != 0)) return fail(args[0], "needs one of --parts N or --rows N");
    const auto count = positive(a, byRows ? u"--rows" : u"--parts");
    if (!count) return 1;
    Table model;
    std::string reason;
    if (!openInput(model, a.files[0], reason)) return fail(a.files[0], reason);
    // The count means rows in a part when byRows is true, and the number of parts otherwise.
    const SplitResult result = splitTable(model, a.files[1], !a.flags.count(u"--no-header"), byRows, *count);
    if (!result.knownType) return fail(a.files[1], "only .csv and .txt parts can be written");
    printLine("{\"parts\":" + number(result.parts) + "}");
    if (result.failed.empty()) return 0;
    std::u16string names;
    for (const std::u16string& path : result.failed) names += path + u";";
    return fail(names, "cannot write the file");
}

}  // namespace

bool isFileVerb(const std::u16string& verb) {
    return verb == u"page" || verb == u"page-save" || verb == u"append" || verb == u"split";
}

int runFileVerb(const std::vector<std::u16string>& args) {
    const std::u16string& verb = args[0];
    return failOnException(args.size() > 1 ? args[1] : verb, [&] {
        if (verb == u"page") return pageVerb(args);
        if (verb == u"page-save") return pageSaveVerb(args);
        if (verb == u"append") return appendVerb(args);
        // Reached for any verb not named above, so callers must check isFileVerb first.
        return splitVerb(args);
    });
}
