#pragma once
// The filter pop-up's window: the modeless dialog with the condition, its text, the value list and
// OK and Cancel. It closes on OK, Cancel or when it loses activation after it has been painted.
#include "app/FilterPopup.h"
#include "win32/CheckList.h"

#include <windows.h>

#include <memory>

class MainWindow;

class FilterPopupWindow {
public:
    FilterPopupWindow(MainWindow& grid, int32_t headerRow, int32_t column);
    ~FilterPopupWindow();
    FilterPopupWindow(const FilterPopupWindow&) = delete;
    FilterPopupWindow& operator=(const FilterPopupWindow&) = delete;

    // Creates the dialog under the header cell; the main window shows it (a posted message).
    bool open(HINSTANCE instance);
    // Destroys the window and lets go of the values and the list.
    void close();
    HWND window() const { return mDialog; }

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onInit();
    void onConditionChanged();
    void onOk();
    void place();

    MainWindow& mGrid;
    std::unique_ptr<FilterPopup> mPopup;
    std::unique_ptr<CheckList> mList;
    HWND mDialog = nullptr;
    bool mPainted = false;
    bool mClosing = false;
};
