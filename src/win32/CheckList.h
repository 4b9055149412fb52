#pragma once
// The check-box list window: draws the rows of its CheckListModel that are on screen into its own
// canvas and forwards the mouse and the scroll bars to the model. One window for the whole list;
// the items are plain records, their texts asked for only while they are painted.
#include "win32/Canvas.h"
#include "view/CheckListModel.h"
#include "view/DpiScale.h"

#include <windows.h>

#include <functional>
#include <string>

class CheckList {
public:
    CheckList();
    ~CheckList();
    CheckList(const CheckList&) = delete;
    CheckList& operator=(const CheckList&) = delete;

    // Creates the visible child window "CheckList" with a border and both scroll bars.
    bool create(HWND parent, int x, int y, int width, int height);
    HWND window() const { return mWindow; }

    CheckListModel& model() { return mModel; }
    // The text of an item; asked for only while the item is painted.
    std::function<std::u16string(const CheckListItem&)> itemText;
    // Free for the owner (the filter pop-up keeps its column here).
    int ownerValue = 0;

    // The list is on a screen of this DPI: its font, icons, rows and margins follow. It starts at
    // its parent's.
    void setDpi(int dpi);

    // After the items changed: the model's sizes, the scroll bars and a repaint.
    void refresh();
    // Draws the visible rows into the canvas (the window's paint copies it to the screen).
    void paint();
    Canvas& canvas() { return mCanvas; }

    // Colours (0x00BBGGRR) and the font of the list.
    COLORREF textColour = 0x3E4127, suffixColour = 0xA0A0A0, background = 0xFFFFFF;
    COLORREF selectionTop = 0xFDF3E9, selectionBottom = 0xFCDDC5, selectionBorder = 0xCEA27D;
    int32_t fontHeight = 12;
    std::u16string fontFace = u"宋体";

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onSize();
    void updateScrollBars();
    void paintItem(const CheckListItem& item, int32_t left, int32_t top, int32_t right);
    void onScroll(bool vertical, int code);
    void loadIcons();

    CheckListModel mModel;
    Canvas mCanvas;
    HWND mWindow = nullptr;
    HICON mChecked = nullptr, mUnchecked = nullptr;
    int mDpi = kBaseDpi;  // the DPI the settings' and the font's pixels are for
};
