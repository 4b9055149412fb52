#pragma once
// Runs the script cells of the table (F5) or of the selection (F8) one after the other, hands each
// cell's program text to the binding of its language and reports every error in the output. A run
// may go on on a thread of its own: another thread can stop it, and its cell writes become one
// undoable command when it ends.
#include "scripts/ScriptCellWrites.h"
#include "scripts/ScriptContexts.h"
#include "scripts/ScriptHost.h"
#include "scripts/ScriptOutput.h"
#include "scripts/ScriptStop.h"

#include <cstdint>
#include <functional>
#include <string>

class Table;
class CommandHistory;
struct Selection;

class ScriptRunner {
public:
    // The selection is read when a run over it starts and is the snapshot of the table-size command.
    ScriptRunner(Table& model, CommandHistory& commands, const Selection& selection, ScriptShell& shell,
                 ScriptOutput& output);
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Every script cell from (1, 1) on, row by row; the counts are read again at every step, so a
    // script that resizes the table changes how far the run goes.
    void RunAllScripts();
    // The script cells of the selection's effective block, taken once when the run starts.
    void RunSelectedScripts();

    // Asks the run to end from any thread: the script that runs ends as soon as its engine can end
    // it (see ScriptStop) and no further cell starts. Whoever starts a run clears it first (before
    // the run's thread exists, so that an early stop is not lost).
    ScriptStop& stop() { return mStop; }
    // The window thread's reads of the table while a run may write it, and whether to read again.
    std::unique_lock<std::mutex> lockTable() { return mWrites.lockTable(); }
    uint64_t cellWriteCount() const { return mWrites.writeCount(); }
    // The block around the data cells the last run wrote, once it has ended; none when it wrote none.
    const std::optional<CellRange>& writtenBlock() const { return mWrites.writtenBlock(); }

    void RunExprtkCell(int32_t row, int32_t col);
    void RunTccCell(int32_t row, int32_t col);
    void RunPythonCell(int32_t row, int32_t col);

    ExprtkContext& exprtkContext() { return mExprtk; }
    TccContext& tccContext() { return mTcc; }
    PythonContext& pythonContext() { return mPython; }

private:
    void beginRun();
    void endRun();
    void runCell(int32_t row, int32_t col);
    void runScriptCell(int32_t row, int32_t col, ScriptEncoding encoding, std::string& errorText,
                       const char* language, const std::function<void(const std::string&)>& binding);

    Table& mModel;
    CommandHistory& mCommands;
    const Selection& mSelection;
    ScriptShell& mShell;
    ScriptOutput& mOutput;
    ScriptStop mStop;
    ScriptCellWrites mWrites;
    ExprtkContext mExprtk;
    TccContext mTcc;
    PythonContext mPython;
};
