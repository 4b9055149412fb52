// Running scripts with the shell's save actions and a progress bar that is closed when the run ends.
#include "app/ScriptSession.h"

ScriptSession::ScriptSession(Table& model, CommandHistory& commands, const Selection& selection,
                             ScriptOutput& output, ScriptShellActions actions)
    : mActions(std::move(actions)), mRunner(model, commands, selection, *this, output) {}

void ScriptSession::runAll() {
    mRunner.RunAllScripts();
    closeLeftOverProgress();
}

void ScriptSession::runSelected() {
    mRunner.RunSelectedScripts();
    closeLeftOverProgress();
}

int ScriptSession::saveTable() { return mActions.save ? mActions.save() : 0; }

int ScriptSession::saveTableAs(const std::u16string& path) { return mActions.saveAs ? mActions.saveAs(path) : 0; }

void ScriptSession::showProgress(int percent) {
    if (mActions.showProgress) mActions.showProgress(percent);
}

void ScriptSession::closeLeftOverProgress() {
    if (mActions.progressShown && mActions.progressShown() && mActions.closeProgress) mActions.closeProgress();
}
