#pragma once
// The host operations through which every script binding reads and writes the table and reaches the
// shell (save, progress bar, table size).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class Table;
class CommandHistory;
class ScriptCellWrites;
struct Selection;

// What the scripts reach of the application beyond the table. The main window implements it with its
// file commands and progress bar; the command-line tool and the tests bring their own.
class ScriptShell {
public:
    // The Save command: writes the table to its current file (asking for a name when it has none).
    // Nonzero on success, 0 on failure or when the user cancels.
    virtual int saveTable() = 0;
    // Save as, once a path is known: writes the table by the path's file type; nonzero on success.
    virtual int saveTableAs(const std::u16string& path) = 0;
    // The progress bar: shown below 100, closed at 100 and above. May be called on the thread that
    // runs the scripts.
    virtual void showProgress(int percent) = 0;
    // Runs work on the thread that owns the shell's windows and the command history, and returns
    // once it is done (rethrowing what it threw). The host's save, save as and resize, and the cell
    // command at the end of a run, go through here. Runs it right away by default: the shell of a
    // run on its caller's own thread.
    virtual void runOnWindowThread(const std::function<void()>& work) { work(); }

protected:
    ~ScriptShell() = default;
};

// How a binding's narrow strings are encoded: the expression and C bindings use the ANSI code page,
// the Python binding UTF-8.
enum class ScriptEncoding { Ansi, Utf8 };

std::string toScriptText(std::u16string_view text, ScriptEncoding encoding);
std::u16string fromScriptText(std::string_view text, ScriptEncoding encoding);

// The ten host operations, in their fixed order. Texts and paths are narrow strings in the encoding
// of the context that holds the table.
struct ScriptHost {
    std::function<double(int32_t row, int32_t col)> GetCellNumber;
    std::function<void(int32_t row, int32_t col, double value)> SetCellNumber;
    std::function<std::string(int32_t row, int32_t col)> GetCellText;
    std::function<void(int32_t row, int32_t col, std::string_view text)> SetCellText;
    std::function<int()> SaveTable;
    std::function<void(int percent)> ShowProgress;
    std::function<int(std::string_view path)> SaveTableAs;
    std::function<int32_t()> GetRowCount;
    std::function<int32_t()> GetColCount;
    std::function<void(int32_t rows, int32_t cols)> ResizeTable;
};

// Binds the operations to a table, its command manager, the current selection (the snapshot of the
// table-size command) and the shell. With writes, the cell writes go through it (under its lock,
// kept for one undo step), and the writes kept so far become their own command before a save or a
// resize, so that the command history stays in the order the changes were made.
ScriptHost makeScriptHost(Table& model, CommandHistory& commands, const Selection& selection, ScriptShell& shell,
                          ScriptEncoding encoding, ScriptCellWrites* writes = nullptr);

// The text for the error output of a failure that was thrown while a script ran or a command-line
// verb worked (the cell store's allocation failures above all). Call it only inside a catch block.
std::string describeCurrentException();
