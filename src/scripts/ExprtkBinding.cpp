// Scanning cell names in an expression, binding them to ExprTk variables and writing changes back.
#include "scripts/ExprtkBinding.h"

#include "model/ColumnLetters.h"
#include "model/Table.h"
#include "model/NumberText.h"
#include "platform/AsciiCase.h"
#include "platform/Platform.h"
#include "scripts/ExprtkEngine.h"
#include "scripts/ScriptPlaces.h"
#include "scripts/ScriptStop.h"
#include "scripts/ScriptValues.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits as atoi reads them, a value beyond the int range reading as the largest int.
int32_t readRow(std::string_view digits) {
    int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int32_t>(value);
}

// The letters as a base-26 column number. A long run of letters stays at a value beyond every kept
// column instead of wrapping around into a real one.
int32_t readColumn(std::string_view letters) {
    const std::optional<int32_t> column = columnOfLetters(letters);
    return column && *column < kMaxReferenceColumn ? *column : kMaxReferenceColumn;
}

size_t endOfLine(std::string_view script, size_t from) {
    size_t end = script.find('\n', from);
    return end == std::string_view::npos ? script.size() : end;
}

// Where a string literal that opens at `quote` ends: after the next single quote that no backslash
// escapes, or at the end of the text.
size_t endOfStringLiteral(std::string_view script, size_t quote) {
    size_t i = quote + 1;
    while (i < script.size()) {
        if (script[i] == '\\') {
            i += 2;
        } else if (script[i] == '\'') {
            return i + 1;
        } else {
            ++i;
        }
    }
    return script.size();
}

// The script's functions as the engine calls them, carried out through the context's host table.
// Once a stop was asked for, every call that reaches the table or the shell ends the script.
class HostFunctions : public ExprtkFunctions {
public:
    explicit HostFunctions(ExprtkContext& context) : mContext(context), mHost(context.host) {}

    double get(double row, double col) override {
        endIfStopped();
        return mHost.GetCellNumber(truncateToInt(row), truncateToInt(col));
    }
    double set(double row, double col, double value) override {
        endIfStopped();
        mHost.SetCellNumber(truncateToInt(row), truncateToInt(col), value);
        return 0;
    }
    void getText(double row, double col, std::string& result) override {
        endIfStopped();
        result = mHost.GetCellText(truncateToInt(row), truncateToInt(col));
    }
    double setText(double row, double col, const std::string& text) override {
        endIfStopped();
        mHost.SetCellText(truncateToInt(row), truncateToInt(col), text);
        return 0;
    }
    double save() override {
        endIfStopped();
        mContext.WriteBack();
        return mHost.SaveTable();
    }
    double saveAs(const std::string& path) override {
        endIfStopped();
        mContext.WriteBack();
        return mHost.SaveTableAs(path);
    }
    double setProgress(double percent) override {
        endIfStopped();
        mHost.ShowProgress(truncateToInt(percent));
        return 1;
    }
    double getRowCount() override {
        endIfStopped();
        return mHost.GetRowCount();
    }
    double getColCount() override {
        endIfStopped();
        return mHost.GetColCount();
    }
    double resize(double rows, double cols) override {
        endIfStopped();
        mHost.ResizeTable(truncateToInt(rows), truncateToInt(cols));
        return 0;
    }
    double tickCount() override {
        endIfStopped();
        return scriptTickCount();
    }
    // A stop ends the sleep at once.
    double sleep(double milliseconds) override {
        const int32_t ms = truncateToInt(milliseconds);
        if (ms > 0) {
            if (mContext.stop)
                mContext.stop->sleepFor(static_cast<uint32_t>(ms));
            else
                platform::sleepMs(static_cast<uint32_t>(ms));
        }
        endIfStopped();
        return 0;
    }
    void toString(double value, std::string& result) override {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.18G", value);
        result = buffer;
    }
    double toNumber(const std::string& text) override { return std::strtod(text.c_str(), nullptr); }
    void toUpper(const std::string& text, std::string& result) override {
        result = text;
        for (char& c : result) c = asciiUpper(c);
    }
    void toLower(const std::string& text, std::string& result) override {
        result = asciiLowerText(text);
    }

private:
    void endIfStopped() const {
        if (mContext.stop && mContext.stop->requested()) throw ScriptStopped();
    }

    ExprtkContext& mContext;
    ScriptHost& mHost;
};

// A bound reference: the cell, the map entry that holds its variable and the value it was bound to.
struct BoundCell {
    int32_t row = 0;
    int32_t col = 0;
    double* number = nullptr;     // null for a text variable
    std::string* text = nullptr;  // null for a number variable
    double readNumber = 0;
    std::string readText;
    bool superseded = false;  // the name comes again later in the script
    std::string name;         // in lower case, as the library reports the names a script assigns to

    // Compared bit for bit: a NaN the script left alone is unchanged, while -0 from a 0 is a change,
    // since the cell keeps and shows the sign ("-0").
    bool changed() const {
        if (text) return *text != readText;
        return std::bit_cast<uint64_t>(*number) != std::bit_cast<uint64_t>(readNumber);
    }
};

// Whether a cell's text already shows this number: then assigning the number changes nothing a
// user could see. An empty cell or a text that reads as 0 does not show 0.
bool showsNumber(std::string_view text, double value) {
    int64_t integer = 0;
    double real = 0;
    switch (parseNumber(text, integer, real)) {
        case NumberClass::Integer: real = static_cast<double>(integer); break;
        case NumberClass::Decimal: break;
        case NumberClass::Text: return false;
    }
    return std::bit_cast<uint64_t>(real) == std::bit_cast<uint64_t>(value);
}

// One parser error as the user reads it: where its token stands in the script, then the library's
// diagnostic. Errors of the whole script carry no token and so no position.
std::string errorLine(std::string_view script, const ExprtkError& error) {
    const std::string where = error.position <= script.size()
                                  ? scriptPositionText(positionOfOffset(script, error.position, ScriptEncoding::Ansi))
                                  : "no position";
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "Error(%s): %s\n", where.c_str(), error.diagnostic.c_str());
    return buffer;
}

}  // namespace

std::vector<CellReference> scanCellReferences(std::string_view script) {
    std::vector<CellReference> references;
    size_t i = 0;
    const size_t n = script.size();
    while (i < n) {
        const char c = script[i];
        if (c == '#') {
            i = endOfLine(script, i);
        } else if (c == '\'') {
            i = endOfStringLiteral(script, i);
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            size_t close = script.find("*/", i + 2);
            i = close == std::string_view::npos ? n : close + 2;
        } else if (c == '/' && i + 1 < n && script[i + 1] == '/') {
            i = endOfLine(script, i);
        } else if (isLetter(c)) {
            const size_t nameStart = i;
            while (i < n && isLetter(script[i])) ++i;
            const size_t lettersEnd = i;
            if (i >= n || !isDigit(script[i])) continue;
            while (i < n && isDigit(script[i])) ++i;
            const size_t digitsEnd = i;
            CellReference reference;
            if (i < n && script[i] == '_') {
                reference.text = true;
                ++i;
            }
            reference.name = std::string(script.substr(nameStart, i - nameStart));
            reference.row = readRow(script.substr(lettersEnd, digitsEnd - lettersEnd));
            reference.column = readColumn(script.substr(nameStart, lettersEnd - nameStart));
            if (reference.row < kMaxReferenceRow && reference.column < kMaxReferenceColumn)
                references.push_back(std::move(reference));
        } else {
            ++i;
        }
    }
    return references;
}

void runExprtkScript(ExprtkContext& context, const std::string& script) {
    // Bind: each named cell's value goes into the variable of its name, once per name.
    std::vector<BoundCell> cells;
    std::unordered_map<std::string, size_t> boundAt;  // name → its entry in cells
    for (const CellReference& reference : scanCellReferences(script)) {
        if (reference.row <= 0 || reference.column <= 0) continue;
        const auto [at, added] = boundAt.try_emplace(reference.name, cells.size());
        if (!added) {
            // Named again: the entry moves to the later place, where the last reference to a cell
            // decides what the cell is left holding.
            BoundCell later = cells[at->second];
            cells[at->second].superseded = true;
            cells.push_back(std::move(later));
            at->second = cells.size() - 1;
            continue;
        }
        BoundCell cell;
        cell.row = reference.row;
        cell.col = reference.column;
        cell.name = asciiLowerText(reference.name);
        if (reference.text) {
            cell.text = &context.textVariables[reference.name];
            cell.readText = context.host.GetCellText(reference.row, reference.column);
            *cell.text = cell.readText;
        } else {
            cell.number = &context.numberVariables[reference.name];
            cell.readNumber = context.cells ? context.cells->getDouble(reference.row, reference.column) : 0.0;
            *cell.number = cell.readNumber;
        }
        cells.push_back(std::move(cell));
    }
    std::erase_if(cells, [](const BoundCell& cell) { return cell.superseded; });

    // Only the variables the script changed go back, in script order (the last reference to a cell
    // decides), so that merely reading a cell keeps its text, its kind or its script. A number the
    // script assigns also goes to a cell that does not show it yet ("B1 := 0" on an empty cell),
    // since a value read as 0 is not a 0 in the cell. The map entries never go away.
    ScriptHost& host = context.host;
    auto assigned = std::make_shared<std::vector<std::string>>();  // filled once the script compiles
    context.WriteBack = [&host, cells = std::move(cells), assigned] {
        auto assignedButNotShown = [&](const BoundCell& cell) {
            return cell.number && std::find(assigned->begin(), assigned->end(), cell.name) != assigned->end() &&
                   !showsNumber(host.GetCellText(cell.row, cell.col), *cell.number);
        };
        for (const BoundCell& cell : cells) {
            if (!cell.changed() && !assignedButNotShown(cell)) continue;
            if (cell.text)
                host.SetCellText(cell.row, cell.col, *cell.text);
            else
                host.SetCellNumber(cell.row, cell.col, *cell.number);
        }
    };

    HostFunctions functions(context);
    // A stop breaks into the script's loops, which call no function that could see it.
    ExprtkLoopCutter cutter;
    if (ScriptStop* stop = context.stop) {
        cutter.install = [stop](std::function<void()> cut) { stop->setInterrupter(std::move(cut)); };
        cutter.uninstall = [stop] { stop->clearInterrupter(); };
    }
    bool compiled = true;
    try {
        const std::vector<ExprtkError> errors =
            compileAndEvaluate(script, context.numberVariables, context.textVariables, functions, assigned.get(),
                               context.stop ? &cutter : nullptr);
        compiled = errors.empty();
        for (const ExprtkError& error : errors) context.errorText += errorLine(script, error);
    } catch (...) {
        // The table could not follow the script (it could not grow, say), or a stop ended it: the
        // script ends here, and what it changed until then is written back like the cells it set
        // itself.
        context.errorText += describeCurrentException() + "\n";
    }
    // A script that does not compile has not run (at most its constant calls have, while it was
    // compiled): nothing of it is written.
    if (compiled) context.WriteBack();
}
