#pragma once
// The program's script runs (F5, F8): the runner with the shell's save commands and progress bar
// behind it. A run never leaves the program locked: a progress bar that a script opened and did not
// close is closed when the run ends, which also lets input through again.
#include "scripts/ScriptHost.h"
#include "scripts/ScriptRunner.h"

#include <functional>
#include <string>

class Table;
class ScriptOutput;
class CommandHistory;
struct Selection;

// What the scripts reach of the shell.
struct ScriptShellActions {
    std::function<int()> save;                         // the Save command
    std::function<int(const std::u16string&)> saveAs;  // save under this path
    std::function<void(int)> showProgress;             // one progress report
    std::function<bool()> progressShown;
    std::function<void()> closeProgress;
};

class ScriptSession : private ScriptShell {
public:
    ScriptSession(Table& model, CommandHistory& commands, const Selection& selection, ScriptOutput& output,
                  ScriptShellActions actions);
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    void runAll();
    void runSelected();
    ScriptRunner& runner() { return mRunner; }

private:
    int saveTable() override;
    int saveTableAs(const std::u16string& path) override;
    void showProgress(int percent) override;
    void closeLeftOverProgress();

    ScriptShellActions mActions;
    ScriptRunner mRunner;
};
