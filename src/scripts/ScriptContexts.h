#pragma once
// What each language binding works with: its own copy of the host table, the error text of the cell
// that runs, and the state the binding keeps between cells. The runner owns one context per language
// for as long as the application lives.
#include "scripts/ScriptHost.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_map>

class CellReader;
class ScriptStop;

struct ExprtkContext {
    ScriptHost host;  // ANSI code page variants
    ScriptStop* stop = nullptr;  // the runner's; none when a binding runs on its own
    // The table as the binding reads it when it binds cell variables (numbers parsed from texts).
    const CellReader* cells = nullptr;
    // Writes the variables the current cell changed back into their cells; installed anew for every cell.
    std::function<void()> WriteBack;
    std::string errorText;
    // Cell variables by name, never emptied: every later expression cell sees every entry.
    std::unordered_map<std::string, double> numberVariables;
    std::unordered_map<std::string, std::string> textVariables;
};

struct TccContext {
    TccContext() = default;
    TccContext(const TccContext&) = delete;
    TccContext& operator=(const TccContext&) = delete;
    ~TccContext() { std::free(lastText); }

    ScriptHost host;  // ANSI code page variants
    ScriptStop* stop = nullptr;
    std::string errorText;
    // The last text copy handed to a C script by get_; freed by the next get_ call.
    char* lastText = nullptr;
};

struct PythonContext {
    ScriptHost host;  // UTF-8 variants
    ScriptStop* stop = nullptr;
    std::string errorText;
};
