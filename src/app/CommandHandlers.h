/*
 * An abstract interface through which the command table reaches the code that does the work. Each
 * table entry stores one of these functions as a member pointer, so a caller finds the entry by
 * command id and calls the pointer on the object that implements the interface. The functions take
 * no arguments and return nothing, so an implementation must get the selection and the table from
 * its own state. Whether a command may run now is a separate question, answered by
 * isCommandAvailable from the entry.
 */
#pragma once
// What the main window carries out for its menu and accelerator commands, one function a command.

class CommandHandlers {
public:
    // Virtual, so that deleting an implementation through a pointer to this interface destroys the
    // whole object.
    virtual ~CommandHandlers() = default;

    // File
    virtual void newTable() = 0;
    virtual void openFile() = 0;
    virtual void saveFile() = 0;
    virtual void saveFileAs() = 0;
    virtual void saveVisibleRowsAs() = 0;
    virtual void saveSelectionAs() = 0;
    virtual void openPaged() = 0;
    virtual void appendFiles() = 0;
    virtual void showSplitDialog() = 0;
    virtual void exitProgram() = 0;
    virtual void reopenWithEncoding() = 0;
    // Edit
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void cutSelection() = 0;
    virtual void copySelection() = 0;
    // Its table entry asks for an editable table, unlike those of cut, clear and delete.
    virtual void pasteClipboard() = 0;
    virtual void clearCells() = 0;
    virtual void deleteCells() = 0;
    virtual void selectAll() = 0;
    virtual void insertOneLine() = 0;
    virtual void insertTwoLines() = 0;
    // View
    virtual void restoreSizes() = 0;
    virtual void hideLines() = 0;
    virtual void unhideLines() = 0;
    virtual void toggleFreeze() = 0;
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    virtual void showGoTo() = 0;
    // Data
    virtual void toggleFilter() = 0;
    virtual void deleteDuplicates() = 0;
    virtual void showColumnProfile() = 0;
    virtual void compareWithFile() = 0;
    virtual void nextDifference() = 0;
    virtual void previousDifference() = 0;
    virtual void clearComparison() = 0;
    virtual void sortAscending() = 0;
    virtual void sortDescending() = 0;
    virtual void sortByKeys() = 0;
    virtual void toggleAlternateRows() = 0;
    virtual void addRows() = 0;
    virtual void addColumns() = 0;
    virtual void showTableSizeDialog() = 0;
    // Find
    virtual void find() = 0;
    virtual void findNext() = 0;
    virtual void findPrevious() = 0;
    virtual void replace() = 0;
    virtual void replaceNext() = 0;
    virtual void replaceAll() = 0;
    // Script
    virtual void makeExpressionScripts() = 0;
    virtual void makeCScripts() = 0;
    virtual void makePythonScripts() = 0;
    virtual void makePlainText() = 0;
    virtual void runSelectedScripts() = 0;
    virtual void runAllScripts() = 0;
    // Help
    virtual void openHelp() = 0;
    virtual void showAbout() = 0;
};
