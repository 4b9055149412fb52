#pragma once
// The application object: owns the table, the commands, the grid and the file commands, creates
// the main window and turns its messages and menu commands into calls of the parts that do the work.
#include "app/AltKeyRelease.h"
#include "app/CommandHandlers.h"
#include "app/CellEditor.h"
#include "app/Document.h"
#include "app/FieldKeys.h"
#include "win32/OutputWindow.h"
#include "win32/ProgressBar.h"
#include "win32/WinPrompts.h"
#include "commands/Selection.h"
#include "commands/CommandHistory.h"
#include "recovery/EditJournal.h"
#include "win32/TextEditor.h"
#include "model/Table.h"
#include "view/GridInteraction.h"
#include "win32/GridView.h"
#include "view/SelectionStatistics.h"
#include "view/ComparisonMarks.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScriptPainter;
class ScriptSession;
class FilterPopupWindow;
class FindDialogWindows;

class MainWindow : private CommandHandlers {
public:
    MainWindow();
    ~MainWindow();

    // The entry point's work: register the file type and the window class, create and show the
    // main window, open the file named on the command line, run the message loop.
    int run(HINSTANCE instance, int showCommand, const std::vector<std::u16string>& args);
    // Registers the class and creates the main window (hidden until shown); null on failure.
    HWND createMainWindow(HINSTANCE instance);

    // Message boxes and file dialogs go here; tests put their own answers in.
    void setPrompts(Prompts* prompts) {
        mPrompts = prompts;
        mDocument.setPrompts(*prompts);
    }
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // What the message loop does with a message before it translates and dispatches it
    // (MainWindowKeys.cpp): a command key pressed in the cell editor or in a find dialog runs its
    // command, the accelerator table translates the others, the modeless dialogs take their keys.
    // True when the message is used up.
    bool translateKeys(MSG* msg);
    // A menu or accelerator command, run by its handler in the command table; false for ids that
    // have none.
    bool onCommand(int id);
    static bool handlesCommand(int id);
    // Repaints the grid into the back buffer without a window paint (tests read its pixels).
    void paintBuffer() { mView.paint(nullptr, {}); }

    HWND window() const { return mWindow; }
    Table& model() { return mModel; }
    Selection& selection() { return mSelection; }
    CommandHistory& commands() { return mCommands; }
    GridView& view() { return mView; }
    Document& document() { return mDocument; }
    Prompts& prompts() { return *mPrompts; }
    bool inputEnabled() const { return mInputEnabled; }
    // Whether a script run (F5, F8) is going on; it has the window thread in its own message loop.
    bool scriptRunning() const;
    // Called when the user ends the program because a script would not stop, before the process
    // goes and after the journal took the table as it is. It runs on the window thread with the
    // table locked against the script's writes.
    void setBeforeForcedExit(std::function<void()> hook) { mBeforeForcedExit = std::move(hook); }
    // The page Help > View help shows; the help page beside the program unless set.
    void setHelpPage(std::u16string path) { mHelpPage = std::move(path); }
    // The progress bar of file operations and scripts; below 100 it blocks the window's input.
    void showProgress(int percent) { mProgress.show(percent); }
    ProgressBar& progressBar() { return mProgress; }
    OutputWindow& outputWindow() { return mOutput; }
    TextEditor& cellEditor() { return mCellEditor; }

    // The in-place cell editor (MainWindowCellEditor.cpp): typing (startEmpty) or editing the cell's text
    // over the selection; the commit stores the text through the cell command, Enter and Tab then
    // move the selection.
    void openEditor(bool startEmpty);
    void commitEdit(int key, const std::u16string& text);
    void cancelEdit();
    // Stores the text of an open editor before a command or a close replaces or changes the table.
    void commitOpenEdit();
    // Grows (or shrinks) the open editor to its text.
    void fitEditorToText();
    // Puts the input method's composition window below the selected block.
    void placeComposition();

    // The filter (FilterPopupWindow.cpp): the menu command, and the pop-up under a column's filter
    // button; the open pop-up's window (null when none).
    void toggleFilter() override;
    void openFilterPopup(int column);
    void closeFilterPopup();
    HWND filterPopupWindow() const;
    // Find and replace (FindDialogWindows.cpp): a menu command, key or dialog button of theirs; the
    // find or the replace dialog (null until first shown).
    void onFindCommand(int id);
    HWND findDialog(bool replace) const;
    // Keys of the modeless dialogs (Tab, Enter) go to them.
    bool isModelessDialogMessage(MSG* msg);

private:
    void invalidate();
    // Carries out a change that may touch any cell on screen, then repaints the grid.
    void repaintAfter(const std::function<void()>& change);
    void createCellEditor();
    void scaleCellEditor();
    // The window is on a screen of this DPI: the grid, its editor and its fonts follow.
    void applyScreenDpi(int dpi);
    void storeEdit(int key, const std::u16string& text, bool seriesFill);
    // The text field of the main window that a key message is for, if it is one (MainWindowKeys.cpp).
    std::optional<TextField> textFieldOf(HWND window) const;
    CellEditorPlacement editorPlacement(bool startEmpty, CellKind kind, const std::u16string& text);
    void run(std::unique_ptr<Command> command);
    void greyMenuItemsWithoutHandler(HMENU menu);
    void onClose();
    // The handlers of the command table (MainWindowCommands.cpp, unless said otherwise).
    void newTable() override;
    void openFile() override;
    void saveFile() override;
    void saveFileAs() override;
    void saveVisibleRowsAs() override;
    void saveSelectionAs() override;
    void reopenWithEncoding() override;
    void openPaged() override;        // PagedOpenDialogWindow.cpp
    void appendFiles() override;      // PagedOpenDialogWindow.cpp
    void showSplitDialog() override;  // SplitDialogWindow.cpp
    void exitProgram() override;
    void undo() override;
    void redo() override;
    void cutSelection() override;  // the clipboard: MainWindowInput.cpp
    void copySelection() override;
    // The selected block's text onto the clipboard; false when it was stopped or did not get there.
    bool copyToClipboard();
    void pasteClipboard() override;
    void clearCells() override;
    void deleteCells() override;
    void selectAll() override;
    void insertOneLine() override;
    void insertTwoLines() override;
    void restoreSizes() override;
    void hideLines() override;
    void unhideLines() override;
    void toggleFreeze() override;
    void zoomIn() override;
    void zoomOut() override;
    void showGoTo() override;          // MainWindow.cpp, with the about and table size dialogs
    void deleteDuplicates() override;  // MainWindowDataCommands.cpp, with sort and help
    void showColumnProfile() override;  // ColumnProfileWindow.cpp
    // Comparing with another file (MainWindowCompare.cpp).
    void compareWithFile() override;
    void nextDifference() override;
    void previousDifference() override;
    void clearComparison() override;
    void goToDifference(bool forward);
    // The marks no longer line up with the table once it changed (an edit, undo, a script's write):
    // they go.
    void dropStaleComparison();
    void sortAscending() override;
    void sortDescending() override;
    void sortByKeys() override;
    void toggleAlternateRows() override;
    void addRows() override;
    void addColumns() override;
    void showTableSizeDialog() override;
    void find() override;
    void findNext() override;
    void findPrevious() override;
    void replace() override;
    void replaceNext() override;
    void replaceAll() override;
    void makeExpressionScripts() override;
    void makeCScripts() override;
    void makePythonScripts() override;
    void makePlainText() override;
    void runSelectedScripts() override;
    void runAllScripts() override;
    void openHelp() override;
    void showAbout() override;
    void setSelectionKind(CellKind kind);
    // Script runs (MainWindowScripts.cpp).
    void createScriptSession();
    void runScripts(bool selectedOnly);
    void dispatchDuringScriptRun(const MSG& msg);
    void askAboutUnresponsiveScript();
    [[noreturn]] void endForUnstoppableScript();
    void sortSelection(bool ascending);
    void onContextMenu(HWND window, LPARAM lParam);
    // Mouse and keys of the grid, and the clipboard (MainWindowInput.cpp). Points are client pixels.
    void onButtonDown(POINT point);
    void onMouseMove(POINT point);
    void onButtonUp(POINT screenPoint);
    void onDoubleClick(POINT point);
    void onKeyDown(int key);
    void invertDragLine(bool rows, int32_t position);
    void showCursor();
    // The selection figures in the title (SelectionStatistics): a mouse selection restarts the worker;
    // anything that changes the table stops it first, so that it never reads a table being changed.
    void restartStatistics();
    void stopStatistics();
    void showStatistics(LPARAM posted);
    static INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK tableSizeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK goToProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK pagedOpenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK splitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE mInstance = nullptr;
    HWND mWindow = nullptr;
    HACCEL mAccelerators = nullptr;
    AltKeyRelease mAltRelease;
    RECT mClient{0, 0, 0, 0};
    Selection mSelection;
    Table mModel;
    CommandHistory mCommands;
    // Keeps every change on disk as it is made, so that a crash loses no edit.
    EditJournal mJournal{defaultRecoveryFolder(), mModel};
    GridSettings mSettings;
    GridView mView;
    GridInteraction mInteraction{mView, mSelection};
    StatisticsWorker mStatistics;
    uint64_t mStatisticsRound = 0;  // figures of an older round are stale when they arrive
    POINT mPressPoint{0, 0};        // screen position of the last button press
    std::unique_ptr<ScriptPainter> mScriptPainter;
    WinPrompts mWinPrompts;
    Prompts* mPrompts = &mWinPrompts;
    Document mDocument;
    bool mInputEnabled = true;
    ProgressBar mProgress{[this](bool enabled) { mInputEnabled = enabled; }};
    OutputWindow mOutput;
    std::unique_ptr<ScriptSession> mScripts;
    std::function<void()> mBeforeForcedExit;
    std::u16string mHelpPage;
    bool mCloseAfterScriptRun = false;
    bool mHoldingScriptWrites = false;  // this thread holds the run's table lock
    TextEditor mCellEditor;
    bool mClosingEditor = false;
    std::unique_ptr<FilterPopupWindow> mFilterPopup;
    std::unique_ptr<FindDialogWindows> mFindDialogs;
    ComparisonMarks mComparison;
    // What the table was when it was compared: any change of it makes the marks stale.
    struct TableStamp {
        int32_t rows = 0, cols = 0;
        int64_t textBytes = 0;
        size_t undoDepth = 0, redoDepth = 0;
        const void* lastCommand = nullptr;
        bool operator==(const TableStamp&) const = default;
    };
    TableStamp tableStamp() const;
    TableStamp mComparedStamp;
};

// Centres a dialog over its owner window.
void centreOverParent(HWND dialog);
// Registers the native table file type with the shell, unless it already is.
void registerFileAssociation();
