// Dispatching the tool's verbs, and the usage text and the info, dump and convert verbs.
#include "Cli.h"

#include "CliSupport.h"
#include "Failures.h"
#include "FileVerbs.h"
#include "Json.h"
#include "Operations.h"
#include "ProfileVerb.h"
#include "SavePartVerb.h"
#include "RunScripts.h"
#include "files/FileKind.h"
#include "files/TableFiles.h"
#include "files/delimited/TextFormatNames.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

#include "TabvaneVersion.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace {

// Writes to standard error, so a script reading standard output never takes the help for data. The
// returned 1 is the exit code, which lets callers end with "return usage()".
int usage() {
    std::fputs("usage: tabvane-cli info FILE\n"
               "       tabvane-cli dump FILE\n"
               "       tabvane-cli convert IN OUT [--encoding utf-8|utf-8-bom|ansi|utf-16le] [--separator C|tab]\n"
               "       tabvane-cli sort IN OUT --column C[:asc|:desc] [--column C2[:desc] ...] [--descending]\n"
               "       tabvane-cli dedupe IN OUT --columns C1,C2,... [--header] [--match-case]\n"
               "       tabvane-cli replace IN OUT --find TEXT --replace TEXT [--mode normal|extended|regex]\n"
               "                   [--whole-cell] [--match-case]\n"
               "       tabvane-cli count IN --find TEXT [--mode normal|extended|regex] [--whole-cell] [--match-case]\n"
               "       tabvane-cli diff A B [--key C1,C2,...]\n"
               "       tabvane-cli page IN --start N --rows M [--no-header] [--out OUT]\n"
               "       tabvane-cli page-save IN PAGE --start N --rows M [--no-header]\n"
               "       tabvane-cli append IN OUT ADD...\n"
               "       tabvane-cli split IN OUT --parts N | --rows N [--no-header]\n"
               "       tabvane-cli profile FILE --column C\n"
               "       tabvane-cli save-part IN OUT --visible-rows | --selection R1,C1,R2,C2\n"
               "       tabvane-cli run-scripts FILE [--out OUT] [--selection R1,C1,R2,C2]\n"
               "       tabvane-cli --version\n",
               stderr);
    return 1;
}

// A terminal progress bar on standard error, drawn only when standard error is a terminal.
void attachProgressBar(Table& model) {
    // Without this test, output redirected to a file would fill with carriage returns and
    // half-drawn bars.
    if (!platform::stderrIsTerminal()) return;
    // The callback keeps the last percentage drawn between calls, hence "mutable". It starts at
    // -1, a value the clamped percentage cannot take, so the first call draws even at 0.
    model.setProgressCallback([last = int64_t(-1)](Table&, int64_t percent) mutable {
        // Clamped before the comparison and the drawing: a negative value would turn into a huge
        // length in the cast to size_t below.
        if (percent < 0) percent = 0;
        if (percent > 100) percent = 100;
        if (percent == last) return;
        last = percent;
        // One mark for every two percent, padded to 50 places: 37 gives 18 marks and 32 dots.
        std::string bar(static_cast<size_t>(percent / 2), '#');
        bar.resize(50, '.');
        // The carriage return puts each bar over the last one. Only 100 ends the line, so a later
        // operation that starts again from a lower figure gets a line of its own.
        std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), static_cast<int>(percent));
        if (percent == 100) std::fputc('\n', stderr);
        std::fflush(stderr);
    });
}

// The values are all numbers, so nothing needs escaping. The closing brace must stay the last
// character, because infoLine removes it to add more fields.
std::string summaryLine(const Table& model) {
    return "{\"rows\":" + std::to_string(model.rowCount()) + ",\"cols\":" + std::to_string(model.colCount()) +
           ",\"textBytes\":" + std::to_string(model.textBytes()) + "}";
}

// A JSON string, or null for a table that was not read from text.
std::string textFormatValue(const TextFileFormat& format, const std::u16string& text) {
    // A separator of 0 marks a table not read from delimited text. The caller's text is then
    // ignored, whatever it holds, and all three format fields come out as null.
    if (format.separator == 0) return "null";
    std::string value;
    appendJsonString(text, value);
    return value;
}

// The summary with what was read: the encoding, separator and line ends of a delimited file.
std::string infoLine(const Table& model) {
    const TextFileFormat& format = model.textFormat();
    std::string line = summaryLine(model);
    // Takes off the closing brace to continue the same object; the lineEnd line puts it back. For
    // a table not from text, the tail is ,"encoding":null,"separator":null,"lineEnd":null}.
    line.pop_back();
    const std::string encoding = encodingToken(format.encoding);
    // The token is widened unit by unit, which is right only while encoding tokens are plain
    // ASCII.
    line += ",\"encoding\":" + textFormatValue(format, std::u16string(encoding.begin(), encoding.end()));
    line += ",\"separator\":" + textFormatValue(format, std::u16string(1, format.separator));
    line += ",\"lineEnd\":" + textFormatValue(format, std::u16string(lineEndName(format))) + "}";
    return line;
}

int info(const std::u16string& path) {
    Table model;
    std::string reason;
    // The file is read before anything is printed, so a failed read leaves standard output empty
    // and only the exit code and the message on the error side tell of it.
    if (!openInput(model, path, reason)) return fail(path, reason);
    printLine(infoLine(model));
    return 0;
}

int dump(const std::u16string& path) {
    Table model;
    std::string reason;
    if (!openInput(model, path, reason)) return fail(path, reason);
    // The summary comes first, so a reader knows the table's size before the rows arrive.
    printLine(summaryLine(model));
    printRows(model);
    return 0;
}

// convert IN OUT [--encoding E] [--separator S]: a text OUT without options is written as a save
// writes it; with either, in the encoding and separator given, the other one kept from IN.
int convert(const std::vector<std::u16string>& args) {
    // Whatever is not an option or its value is collected here, so options may stand before,
    // between or after the two file names.
    std::vector<std::u16string> files;
    std::optional<TextFileEncoding> encoding;
    std::optional<char16_t> separator;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        const bool isEncoding = arg == u"--encoding", isSeparator = arg == u"--separator";
        if (!isEncoding && !isSeparator) {
            // Tests for a leading "--" only, so a misspelt option is reported by name and not
            // taken for a file. A single dash still counts as a file name.
            if (arg.rfind(u"--", 0) == 0) return fail(arg, "unknown option");
            files.push_back(arg);
            continue;
        }
        // Checked before the index moves on, since an option in last place has no argument after
        // it to read.
        if (i + 1 == args.size()) return fail(arg, "needs a value");
        const std::u16string& value = args[++i];
        // The assignment is meant: it stores the parsed value and the test asks whether there was
        // one. An option given twice keeps its last value.
        if (isEncoding && !(encoding = writableEncodingFromToken(value)))
            return fail(arg, "must be utf-8, utf-8-bom, ansi or utf-16le");
        if (isSeparator && !(separator = separatorFromToken(value)))
            return fail(arg, "must be tab or one punctuation character");
    }
    // Counted after the loop, so a bad option gets its own message before a wrong number of files
    // brings up the usage text.
    if (files.size() != 2) return usage();
    const std::u16string& in = files[0];
    const std::u16string& out = files[1];
    const FileKind outKind = fileKind(out);
    // Refused before IN is opened, so a long read is not spent on a command that cannot succeed.
    // With both options given, the message names --encoding.
    if ((encoding || separator) && (outKind == FileKindNative || outKind == FileKindWorkbook))
        return fail(encoding ? u"--encoding" : u"--separator", "applies to delimited text files only");
    Table model;
    // Attached before the read, so the callback is in place for loading as well as for saving.
    attachProgressBar(model);
    std::string reason;
    if (!openInput(model, in, reason)) return fail(in, reason);
    // An exception from here on is reported against OUT. One thrown while reading IN passes to the
    // wrapper in runCli, which names the argument after the verb.
    return failOnException(out, [&] {
        FileFailure failure;
        // Without options no choice is passed at all, which leaves the format to the save itself.
        // Filling in a choice from IN here would override that.
        if (!encoding && !separator) return saveOutput(model, out, failure) ? 0 : fail(out, failure.english);
        TextSaveChoice choice;
        choice.encoding = encoding.value_or(model.textFormat().encoding);
        // The separator not given is worked out from IN's format and OUT's kind together, while
        // the encoding not given is simply IN's.
        choice.separator = separator.value_or(separatorForSave(model.textFormat(), outKind));
        return saveOutput(model, out, failure, &choice) ? 0 : fail(out, failure.english);
    });
}

// Expects at least one argument, which runCli ensures. Where a verb is tested together with the
// argument count, a wrong count matches nothing further down and ends in the usage text. The other
// verbs get the whole list, verb included, and check it themselves.
int runVerb(const std::vector<std::u16string>& args) {
    const std::u16string& verb = args[0];
    if (verb == u"--version" && args.size() == 1) {
        // The two literals are joined at compile time, so the version macro has to be a string
        // literal.
        printLine("tabvane-cli " TABVANE_VERSION_TEXT);
        return 0;
    }
    if (verb == u"info" && args.size() == 2) return info(args[1]);
    if (verb == u"dump" && args.size() == 2) return dump(args[1]);
    if (verb == u"convert") return convert(args);
    if (isOperationVerb(verb)) return runOperation(args);
    if (isFileVerb(verb)) return runFileVerb(args);
    if (verb == u"run-scripts") return runScripts(args);
    if (verb == u"profile") return runProfile(args);
    if (verb == u"save-part") return runSavePart(args);
    return usage();
}

}  // namespace

int runCli(const std::vector<std::u16string>& args) {
    // Must come first: both the error label and runVerb read args[0].
    if (args.empty()) return usage();
    // Every verb but the table operations (which name their own files) works on the file after it.
    return failOnException(args.size() > 1 ? args[1] : args[0], [&] { return runVerb(args); });
}
