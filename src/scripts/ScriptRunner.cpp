// Walking the script cells of the table or the selection and running each with its language's binding.
#include "scripts/ScriptRunner.h"

#include "commands/Selection.h"
#include "model/Table.h"
#include "scripts/ExprtkBinding.h"
#include "scripts/PythonBinding.h"
#include "scripts/TccBinding.h"

ScriptRunner::ScriptRunner(Table& model, CommandHistory& commands, const Selection& selection, ScriptShell& shell,
                           ScriptOutput& output)
    : mModel(model), mSelection(selection), mOutput(output) {
    mExprtk.host = makeScriptHost(model, commands, selection, shell, ScriptEncoding::Ansi);
    mExprtk.cells = &model;
    mTcc.host = makeScriptHost(model, commands, selection, shell, ScriptEncoding::Ansi);
    mPython.host = makeScriptHost(model, commands, selection, shell, ScriptEncoding::Utf8);
}

void ScriptRunner::RunAllScripts() {
    mOutput.clear();
    for (int32_t row = 1; row < mModel.rowCount(); ++row)
        for (int32_t col = 1; col < mModel.colCount(); ++col) runCell(row, col);
    if (mOutput.holdsText()) mOutput.show();
}

void ScriptRunner::RunSelectedScripts() {
    mOutput.clear();
    const CellRange range = effectiveRange(mSelection, mModel);
    // 64-bit counters: a block may end at the largest row or column number. Cells outside the table
    // hold no script, and only a script can change the table, so the visit stops at its edges.
    for (int64_t row = range.firstRow; row <= range.lastRow && row < mModel.rowCount(); ++row)
        for (int64_t col = range.firstCol; col <= range.lastCol && col < mModel.colCount(); ++col)
            runCell(static_cast<int32_t>(row), static_cast<int32_t>(col));
    if (mOutput.holdsText()) mOutput.show();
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
    try {
        binding(script);
    } catch (...) {
        // A failure thrown through the binding (the table could not grow, say) ends this cell only.
        errorText += describeCurrentException() + "\n";
    }
    if (errorText.empty()) return;
    std::string block = "========================Run cell[" + std::to_string(row) + "," + std::to_string(col) + "] " +
                        language + " script error:========================\n";
    block += errorText;
    block += '\n';
    mOutput.append(fromScriptText(block, encoding));
}
