// Walking the script cells of the table or the selection and running each with its language's binding.
#include "scripts/ScriptRunner.h"

#include "commands/CommandHistory.h"
#include "commands/Selection.h"
#include "model/Table.h"
#include "scripts/ExprtkBinding.h"
#include "scripts/PythonBinding.h"
#include "scripts/ScriptPlaces.h"
#include "scripts/TccBinding.h"

namespace {

// What the user learns of the writes a script asked for outside the table, which the table could
// not take: a loop may ask millions, so they make one line.
std::string describeOutsideWrites(const OutsideWrites& outside) {
    const std::string first = cellNameText(outside.row, outside.col);
    std::string text = outside.count == 1 ? "Write outside the table ignored: " + first
                                          : std::to_string(outside.count) +
                                                " writes outside the table ignored, the first " + first;
    if (outside.rowCount > 0 && outside.colCount > 0)
        text += " (the last cell is " + cellNameText(outside.rowCount - 1, outside.colCount - 1) + ")";
    else
        text += " (the table has no cells)";
    return text + "\n";
}

}  // namespace

ScriptRunner::ScriptRunner(Table& model, CommandHistory& commands, const Selection& selection, ScriptShell& shell,
                           ScriptOutput& output)
    : mModel(model), mCommands(commands), mSelection(selection), mShell(shell), mOutput(output) {
    mExprtk.host = makeScriptHost(model, commands, selection, shell, ScriptEncoding::Ansi, &mWrites);
    mExprtk.cells = &model;
    mExprtk.stop = &mStop;
    mTcc.host = makeScriptHost(model, commands, selection, shell, ScriptEncoding::Ansi, &mWrites);
    mTcc.stop = &mStop;
    mPython.host = makeScriptHost(model, commands, selection, shell, ScriptEncoding::Utf8, &mWrites);
    mPython.stop = &mStop;
}

void ScriptRunner::beginRun() {
    mOutput.clear();
    mWrites.begin();
}

// Whether stopped or not: the cells written so far become one command, on the window thread.
void ScriptRunner::endRun() {
    mShell.runOnWindowThread([this] {
        mWrites.end();
        mCommands.execute(mWrites.takeCommand(mModel, mSelection));
    });
    if (mOutput.holdsText()) mOutput.show();
}

void ScriptRunner::RunAllScripts() {
    beginRun();
    for (int32_t row = 1; row < mModel.rowCount() && !mStop.requested(); ++row)
        for (int32_t col = 1; col < mModel.colCount() && !mStop.requested(); ++col) runCell(row, col);
    endRun();
}

void ScriptRunner::RunSelectedScripts() {
    beginRun();
    const CellRange range = effectiveRange(mSelection, mModel);
    // 64-bit counters: a block may end at the largest row or column number. Cells outside the table
    // hold no script, and only a script can change the table, so the visit stops at its edges.
    for (int64_t row = range.firstRow; row <= range.lastRow && row < mModel.rowCount() && !mStop.requested(); ++row)
        for (int64_t col = range.firstCol; col <= range.lastCol && col < mModel.colCount() && !mStop.requested(); ++col)
            runCell(static_cast<int32_t>(row), static_cast<int32_t>(col));
    endRun();
}

void ScriptRunner::runCell(int32_t row, int32_t col) {
    const CellRecord& cell = mModel.cellAt(row, col);
    if (cell.bits() == 0) return;
    switch (cell.kind()) {
        case CellKind::ExprtkScript: RunExprtkCell(row, col); break;
        case CellKind::CScript: RunTccCell(row, col); break;
        case CellKind::PythonScript: RunPythonCell(row, col); break;
        default: break;
    }
}

void ScriptRunner::RunExprtkCell(int32_t row, int32_t col) {
    runScriptCell(row, col, ScriptEncoding::Ansi, mExprtk.errorText, "Exprtk",
                  [this](const std::string& script) { runExprtkScript(mExprtk, script); });
}

void ScriptRunner::RunTccCell(int32_t row, int32_t col) {
    runScriptCell(row, col, ScriptEncoding::Ansi, mTcc.errorText, "Tcc",
                  [this](const std::string& script) { runTccScript(mTcc, script); });
}

void ScriptRunner::RunPythonCell(int32_t row, int32_t col) {
    runScriptCell(row, col, ScriptEncoding::Utf8, mPython.errorText, "Python",
                  [this](const std::string& script) { runPythonScript(mPython, script); });
}

void ScriptRunner::runScriptCell(int32_t row, int32_t col, ScriptEncoding encoding, std::string& errorText,
                                 const char* language, const std::function<void(const std::string&)>& binding) {
    const std::string script = toScriptText(mModel.getText(row, col), encoding);
    if (script.empty()) return;
    errorText.clear();
    mWrites.takeOutsideWrites();  // what an earlier cell left is no concern of this one
    try {
        binding(script);
    } catch (...) {
        // A failure thrown through the binding (the table could not grow, say) ends this cell only.
        errorText += describeCurrentException() + "\n";
    }
    if (const OutsideWrites outside = mWrites.takeOutsideWrites(); outside.count > 0) {
        if (!errorText.empty() && errorText.back() != '\n') errorText += '\n';
        errorText += describeOutsideWrites(outside);
    }
    // A script the user stopped did not fail: what its engine said about the stop is no error.
    if (errorText.empty() || mStop.requested()) return;
    std::string block = "========================Run cell " + cellNameText(row, col) + " " + language +
                        " script error:========================\n";
    block += errorText;
    block += '\n';
    mOutput.append(fromScriptText(block, encoding));
}
