// Printing output lines and failures, opening the input and saving the output for the verbs.
#include "CliSupport.h"

#include "Json.h"
#include "files/FileKind.h"
#include "files/TableFiles.h"
#include "model/OutOfMemory.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <climits>
#include <cstdio>
#include <functional>
#include <new>
#include <string>

// Shared plumbing for the verbs: a result goes to standard output as whole lines, while a failure
// becomes one line on standard error and the exit code 1. Opening and saving both run through
// guarded, which turns running out of memory into an ordinary failure with a reason. When the file
// code gives no reason itself, openInput works one out from the path, and saveOutput falls back to
// a general one.
void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

int fail(const std::u16string& subject, const std::string& reason) {
    std::string line = "tabvane-cli: " + utf16ToUtf8(subject) + ": " + reason + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return 1;
}

namespace {
std::string openFailureReason(const std::u16string& path) {
    if (!platform::fileExists(path)) return "no such file";
    if (fileKind(path) == FileKindWorkbook) return "cannot read the file, or it is not a valid workbook";
    if (fileKind(path) == FileKindNative) return "cannot read the file, or it is not a valid table file";
    return "cannot read the file";
}

// Runs a file operation; what it throws becomes the reason of its failure.
bool guarded(const std::function<bool(FileFailure&)>& operation, FileFailure& reason) {
    // Only memory exhaustion is caught; any other exception passes through to the caller, so a
    // verb still needs its own handler such as failOnException.
    try {
        return operation(reason);
    } catch (const OutOfMemory& failure) {
        reason.english = failure.what();
    } catch (const std::bad_alloc&) {
        reason.english = "out of memory";
    }
    return false;
}
}  // namespace

bool openInput(Table& model, const std::u16string& path, std::string& reason, FILE* timingOutput) {
    FileFailure failure;
    if (guarded([&](FileFailure& f) { return openTableFile(model, path, &f, timingOutput); }, failure)) return true;
    reason = failure.known() ? failure.english : openFailureReason(path);
    return false;
}

bool saveOutput(Table& model, const std::u16string& path, FileFailure& reason, const TextSaveChoice* choice) {
    reason = FileFailure{};
    if (guarded([&](FileFailure& f) {
            // An empty path fails here without reaching the writer and gets the general reason
            // below.
            return !path.empty() && (choice ? saveTableFile(model, path, *choice, &f) : saveTableFile(model, path, &f));
        }, reason))
        return true;
    if (!reason.known()) reason.english = "cannot write the file";
    return false;
}

void printRows(const Table& model) {
    std::string line;
    // Row 0 and column 0 are not data, so both loops start at 1; a table with rowCount 3 prints
    // two lines.
    for (int32_t r = 1; r < model.rowCount(); ++r) {
        line = "[";
        for (int32_t c = 1; c < model.colCount(); ++c) {
            if (c > 1) line += ',';
            line += '[' + std::to_string(static_cast<unsigned>(model.cellAt(r, c).kind())) + ',';
            appendJsonString(model.getText(r, c), line);
            line += ']';
        }
        line += ']';
        printLine(line);
    }
}

std::optional<Selection> parseSelection(const std::u16string& text) {
    std::string ascii = utf16ToUtf8(text);
    int32_t values[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t end = i < 3 ? ascii.find(',', start) : ascii.size();
        // Too few numbers or an empty field ends here: "1,2,3" has no third comma, and "1,2,3,"
        // leaves the last field empty.
        if (end == std::string::npos || end == start) return std::nullopt;
        try {
            size_t used = 0;
            long long value = std::stoll(ascii.substr(start, end - start), &used);
            // The last field runs to the end of the text, so in "1,2,3,4,5" it is "4,5"; stoll
            // uses one of its three characters and the text is rejected.
            if (used != end - start || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
            values[i] = static_cast<int32_t>(value);
        } catch (...) {
            return std::nullopt;
        }
        start = end + 1;
    }
    // The first cell is given twice, then the last: "2,1,5,3" becomes {2,1,2,1,5,3}. The order of
    // the corners is not checked.
    return Selection{values[0], values[1], values[0], values[1], values[2], values[3]};
}
