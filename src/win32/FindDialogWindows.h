#pragma once
// The find and replace dialogs: two modeless dialogs made on first use and then kept, sharing one
// set of options for the program's whole run. Only one of them is shown at a time.
#include "app/FindDialogs.h"

#include <windows.h>

class MainWindow;

class FindDialogWindows {
public:
    explicit FindDialogWindows(MainWindow& grid) : mGrid(grid) {}
    ~FindDialogWindows();
    FindDialogWindows(const FindDialogWindows&) = delete;
    FindDialogWindows& operator=(const FindDialogWindows&) = delete;

    void run(FindAction action);
    HWND dialog(bool replace) const { return replace ? mReplace : mFind; }
    bool isDialogMessage(MSG* msg);
    const FindOptions& options() const { return mOptions; }

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR onCommand(HWND dialog, WPARAM wParam);
    void show(bool replace);
    void readFields(HWND dialog);
    void showFields(HWND dialog);
    void showStatus(FindAction action, const FindOutcome& find, const FindOutcome& replaced = {});
    void followSelection();

    MainWindow& mGrid;
    FindOptions mOptions;
    HWND mFind = nullptr, mReplace = nullptr;
    bool mShowingFields = false;
};
