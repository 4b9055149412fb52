// The profile verb: its arguments, the profile of the column and its JSON line.
#include "ProfileVerb.h"

#include "CliSupport.h"
#include "Failures.h"
#include "Json.h"
#include "Operations.h"
#include "model/Table.h"
#include "operations/ColumnProfile.h"

#include <charconv>
#include <cmath>

namespace {

// Profiles one column of a table file and prints the result as a single JSON line. The file is
// opened first, because the column can only be checked against a loaded table; the profile is then
// computed and turned into text. Nothing reaches standard output until the whole line is built, so
// a failure on the way leaves only its message on standard error.
constexpr const char16_t* kColumnOption = u"--column";

// The shortest text that reads back as the same double; JSON has no infinities, so they are null.
std::string jsonNumber(double value) {
    // NaN becomes null here too.
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

std::string jsonCount(uint64_t count) { return std::to_string(count); }

std::string profileJson(const Table& model, int32_t column, const ColumnProfile& p) {
    std::string out = "{\"numbers\":" + jsonCount(p.numbers) + ",\"texts\":" + jsonCount(p.texts) +
                      ",\"empty\":" + jsonCount(p.empty) + ",\"distinct\":" + jsonCount(p.distinct);
    // Without figures these keys are left out altogether rather than written as null.
    if (p.hasFigures) {
        const NumberFigures& f = p.figures;
        out += ",\"min\":" + jsonNumber(f.min) + ",\"max\":" + jsonNumber(f.max) + ",\"mean\":" + jsonNumber(f.mean) +
               ",\"median\":" + jsonNumber(f.median) + ",\"stddev\":" + jsonNumber(f.deviation) + ",\"histogram\":[";
        for (size_t i = 0; i < p.histogram.size(); ++i) out += (i ? "," : "") + jsonCount(p.histogram[i]);
        out += "]";
    }
    out += ",\"top\":[";
    for (size_t i = 0; i < p.top.size(); ++i) {
        out += i ? ",{\"value\":" : "{\"value\":";
        // A top entry holds a row, not the text, so the model must be the one that was profiled,
        // unchanged since.
        appendJsonString(model.getText(p.top[i].row, column), out);
        out += ",\"count\":" + jsonCount(p.top[i].count) + "}";
    }
    return out + "]}";
}

}  // namespace

int runProfile(const std::vector<std::u16string>& args) {
    if (args.size() != 4 || args[2] != kColumnOption) return fail(args[0], "needs: FILE --column C");
    const std::u16string& path = args[1];
    return failOnException(path, [&] {
        Table model;
        std::string reason;
        if (!openInput(model, path, reason, nullptr)) return fail(path, reason);
        int32_t column = 0;
        // tableColumn has already printed the failure line, so only the exit code is left to
        // return.
        if (!tableColumn(model, kColumnOption, args[3], column)) return 1;
        printLine(profileJson(model, column, profileColumn(model, column)));
        return 0;
    });
}
