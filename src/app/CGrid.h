#pragma once
// The application object: owns the table, the commands, the grid and the file commands, creates
// the main window and turns its messages and menu commands into calls of the parts that do the work.
#include "app/Document.h"
#include "app/WinPrompts.h"
#include "commands/Selection.h"
#include "commands/iComManag.h"
#include "model/CDataCore.h"
#include "view/GridView.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class ScriptPainter;
class FilterPopupWindow;
class FindDialogWindows;

class CGrid {
public:
    CGrid();
    ~CGrid();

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
    // A menu or accelerator command; false for ids that have no handler (yet).
    bool onCommand(int id);
    static bool handlesCommand(int id);
    // Repaints the grid into the back buffer without a window paint (tests read its pixels).
    void paintBuffer() { mView.paint(nullptr, {}); }

    HWND window() const { return mWindow; }
    CDataCore& model() { return mModel; }
    Selection& selection() { return mSelection; }
    iComManag& commands() { return mCommands; }
    GridView& view() { return mView; }
    Document& document() { return mDocument; }
    bool inputEnabled() const { return mInputEnabled; }

    // The filter (FilterPopup_win32.cpp): the menu command, and the pop-up under a column's filter
    // button; the open pop-up's window (null when none).
    void toggleFilter();
    void openFilterPopup(int column);
    void closeFilterPopup();
    HWND filterPopupWindow() const;
    // Find and replace (FindDialogs_win32.cpp): a menu command, key or dialog button of theirs; the
    // find or the replace dialog (null until first shown).
    void onFindCommand(int id);
    HWND findDialog(bool replace) const;
    // Keys of the modeless dialogs (Tab, Enter) go to them.
    bool isModelessDialogMessage(MSG* msg);

private:
    void invalidate();
    void run(std::unique_ptr<iCommand> command);
    void greyMenuItemsWithoutHandler(HMENU menu);
    void onClose();
    void showAbout();
    void showTableSizeDialog();
    void showGoTo();
    void onContextMenu(HWND window, LPARAM lParam);
    static INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK tableSizeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK goToProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE mInstance = nullptr;
    HWND mWindow = nullptr;
    RECT mClient{0, 0, 0, 0};
    Selection mSelection;
    CDataCore mModel;
    iComManag mCommands;
    GridSettings mSettings;
    GridView mView;
    std::unique_ptr<ScriptPainter> mScriptPainter;
    WinPrompts mWinPrompts;
    Prompts* mPrompts = &mWinPrompts;
    Document mDocument;
    bool mInputEnabled = true;
    std::unique_ptr<FilterPopupWindow> mFilterPopup;
    std::unique_ptr<FindDialogWindows> mFindDialogs;
};

// Centres a dialog over its owner window.
void centreOverParent(HWND dialog);
// Registers the native table file type with the shell, unless it already is.
void registerFileAssociation();
