// The main window's menu and accelerator commands: the command table says which handler runs a
// command and when; the handlers here hand the work to the document, the grid and the commands.
#include "win32/MainWindow.h"

#include "app/CommandTable.h"
#include "commands/CellEdit.h"
#include "commands/DeleteCells.h"
#include "commands/InsertCells.h"
#include "commands/SetAttribute.h"
#include "commands/SetSizes.h"
#include "commands/SetTableSize.h"
#include "commands/SetVisibility.h"
#include "resource.h"

#include <functional>

namespace {
// The grid's size when a command grows an empty table: the new table's rows and columns.
constexpr int32_t kRowsAddedAtOnce = 300;
constexpr int32_t kColumnsAddedAtOnce = 26;
// Lines added by the two insert commands.
constexpr int kOneLine = 1;
constexpr int kTwoLines = 2;
}  // namespace

// A table entry with a null handler counts the same as an unknown id. onCommand makes the same
// test before it returns false, so menu greying and command dispatch agree.
bool MainWindow::handlesCommand(int id) {
    const CommandEntry* command = findCommand(id);
    return command && command->handler;
}

// Walks the menu tree depth first. If GetMenuItemCount fails it returns -1, and the loop does not
// run.
void MainWindow::greyMenuItemsWithoutHandler(HMENU menu) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        // An item that opens a submenu has no command id of its own, so only its contents are
        // checked; the item itself stays enabled even if everything below it is greyed.
        if (HMENU sub = GetSubMenu(menu, i)) {
            greyMenuItemsWithoutHandler(sub);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        // Separators normally report id 0, and GetMenuItemID gives -1 where there is no command
        // id; neither can be looked up. Greying goes by position because i is an index, not an id.
        if (id != 0 && id != static_cast<UINT>(-1) && !handlesCommand(static_cast<int>(id)))
            EnableMenuItem(menu, i, MF_BYPOSITION | MF_GRAYED);
    }
}

// True means the id has a handler, not that it ran: a command that is unavailable for the present
// table is used up silently. The open edit is stored even for ids that turn out to have no
// handler.
bool MainWindow::onCommand(int id) {
    commitOpenEdit();
    stopStatistics();  // commands, undo, open, new and scripts change the table it reads
    const CommandEntry* command = findCommand(id);
    if (!command || !command->handler) return false;
    // Availability is judged after commitOpenEdit, so it sees the table with the typed text in it.
    // The handler is a pointer to a CommandHandlers member; calling it through the base, which is
    // private and so convertible only inside this class, reaches the override here by virtual
    // dispatch.
    if (isCommandAvailable(*command, mModel)) (static_cast<CommandHandlers&>(*this).*command->handler)();
    return true;
}

// ---------------------------------------------------------------- file

// A new or opened table does not line up with what the last one was compared with.
void MainWindow::newTable() {
    mDocument.newTable();
    clearComparison();
}
void MainWindow::openFile() {
    mDocument.openWithDialog();
    clearComparison();
}
void MainWindow::saveFile() { mDocument.save(); }
void MainWindow::saveFileAs() { mDocument.saveAs(); }
void MainWindow::saveVisibleRowsAs() { mDocument.savePartAs(TablePart::VisibleRows, mSelection); }
void MainWindow::saveSelectionAs() { mDocument.savePartAs(TablePart::Selection, mSelection); }
void MainWindow::reopenWithEncoding() { mDocument.reopenWithEncoding(); }
void MainWindow::exitProgram() { DestroyWindow(mWindow); }

// ---------------------------------------------------------------- edit

void MainWindow::repaintAfter(const std::function<void()>& change) {
    // The change runs before this function returns, so callers may capture by reference.
    // Invalidating comes second so that the repaint covers the finished change.
    change();
    invalidate();
}

// Undo and redo step through commands already in the history, so they go to it directly and not
// through run, which takes a new command.
void MainWindow::undo() { repaintAfter([this] { mCommands.undo(); }); }
void MainWindow::redo() { repaintAfter([this] { mCommands.redo(); }); }

void MainWindow::clearCells() { run(clearSelection(mModel, mSelection)); }
void MainWindow::deleteCells() { run(deleteSelection(mModel, mSelection)); }

void MainWindow::selectAll() {
    // Repaints only when the interaction reports true.
    if (mInteraction.selectAll()) invalidate();
}

void MainWindow::insertOneLine() { run(insertAtSelection(mModel, mSelection, kOneLine)); }
void MainWindow::insertTwoLines() { run(insertAtSelection(mModel, mSelection, kTwoLines)); }

// ---------------------------------------------------------------- view

void MainWindow::restoreSizes() {
    // The :: is needed: inside the class the plain name finds this member, which takes no
    // arguments. The free function yields a series of commands, and each is moved out and run
    // separately, in order.
    for (auto& command : ::restoreSizes(mModel, mSelection)) run(std::move(command));
    invalidate();
}

// The flag is the hidden state: true hides the selected lines, false shows them again.
void MainWindow::hideLines() { run(setVisibility(mModel, mSelection, true)); }
void MainWindow::unhideLines() { run(setVisibility(mModel, mSelection, false)); }

void MainWindow::toggleFreeze() { repaintAfter([this] { mView.toggleFreeze(); }); }
void MainWindow::zoomIn() { repaintAfter([this] { mView.zoomIn(); }); }
void MainWindow::zoomOut() { repaintAfter([this] { mView.zoomOut(); }); }

// ---------------------------------------------------------------- data

void MainWindow::sortAscending() { sortSelection(true); }
void MainWindow::sortDescending() { sortSelection(false); }
void MainWindow::toggleAlternateRows() { run(::toggleAlternateRows(mModel, mSelection)); }

// Each dimension is tested on its own: 10 rows by 5 columns become 310 by 5, while an empty table
// becomes 300 by 26, since rows without columns would hold no cells.
void MainWindow::addRows() {
    run(setTableSize(mModel, mSelection, mModel.rowCount() + kRowsAddedAtOnce,
                     mModel.colCount() ? mModel.colCount() : kColumnsAddedAtOnce));
}

// The mirror of addRows: 10 by 5 becomes 10 by 31, and an empty table again becomes 300 by 26.
void MainWindow::addColumns() {
    run(setTableSize(mModel, mSelection, mModel.rowCount() ? mModel.rowCount() : kRowsAddedAtOnce,
                     mModel.colCount() + kColumnsAddedAtOnce));
}

// ---------------------------------------------------------------- find

void MainWindow::find() { onFindCommand(IDM_FIND); }
void MainWindow::findNext() { onFindCommand(IDM_FIND_NEXT); }
void MainWindow::findPrevious() { onFindCommand(IDM_FIND_PREVIOUS); }
void MainWindow::replace() { onFindCommand(IDM_REPLACE); }
void MainWindow::replaceNext() { onFindCommand(IDM_REPLACE_NEXT); }
void MainWindow::replaceAll() { onFindCommand(IDM_REPLACE_ALL); }

// ---------------------------------------------------------------- scripts

void MainWindow::setSelectionKind(CellKind kind) {
    // The edit is built on the current selection and must get its kind before run, which takes
    // ownership of it.
    auto command = std::make_unique<CellEdit>(mModel, mSelection);
    command->setKind(kind);
    run(std::move(command));
}

void MainWindow::makeExpressionScripts() { setSelectionKind(CellKind::ExprtkScript); }
void MainWindow::makeCScripts() { setSelectionKind(CellKind::CScript); }
void MainWindow::makePythonScripts() { setSelectionKind(CellKind::PythonScript); }
void MainWindow::makePlainText() { setSelectionKind(CellKind::Text); }
// The flag restricts the run to the selection; false runs scripts without that limit.
void MainWindow::runSelectedScripts() { runScripts(true); }
void MainWindow::runAllScripts() { runScripts(false); }
