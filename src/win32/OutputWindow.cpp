// Creating, filling, showing and hiding the output window.
#include "win32/OutputWindow.h"
#include "win32/InterfaceLanguage.h"

#include "resource.h"

#include <utility>

// Keeps the output text in mText and mirrors it into a dialog that may not have been created yet.
// clear and append change mText first and touch the display only when mWindow is set, so text that
// arrives earlier is replayed by create. The dialog carries a pointer to this object in DWLP_USER,
// through which dialogProc reaches the display.
OutputWindow::OutputWindow(std::unique_ptr<OutputText> display) : mDisplay(std::move(display)) {}

OutputWindow::~OutputWindow() {
    if (mWindow && IsWindow(mWindow)) {
        SetWindowLongPtrW(mWindow, DWLP_USER, 0);  // no calls into an object that is going away
        DestroyWindow(mWindow);
    }
}

void OutputWindow::create(HINSTANCE instance, HWND owner) {
    if (mWindow) return;
    mWindow = createInterfaceDialog(instance, IDD_OUTPUT, owner, dialogProc,
                                 reinterpret_cast<LPARAM>(this));
    if (!mWindow) return;
    mDisplay->create(mWindow);
    RECT client{};
    GetClientRect(mWindow, &client);
    mDisplay->place(client);
    mDisplay->append(mText);
}

void OutputWindow::clear() {
    mText.clear();
    if (mWindow) mDisplay->clear();
}

void OutputWindow::append(std::u16string_view text) {
    mText.append(text);
    if (mWindow) mDisplay->append(text);
}

void OutputWindow::show() {
    if (!mWindow) return;
    // The exchange empties mPlaceOnShow as it is read, so the callback places the window for one
    // show only and later shows leave it where the user put it.
    if (auto place = std::exchange(mPlaceOnShow, nullptr)) {
        RECT frame{};
        GetWindowRect(mWindow, &frame);
        const PlacementBox placed = place({frame.left, frame.top, frame.right, frame.bottom});
        SetWindowPos(mWindow, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(mWindow, SW_SHOWNORMAL);
    RECT client{};
    GetClientRect(mWindow, &client);
    mDisplay->place(client);
}

INT_PTR CALLBACK OutputWindow::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return FALSE;
    }
    auto* self = reinterpret_cast<OutputWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self) return FALSE;
    switch (message) {
        case WM_SIZE: {
            RECT client{0, 0, LOWORD(lParam), HIWORD(lParam)};
            // A size message can arrive before create has made the display's control, and then
            // there is nothing to place.
            if (self->mDisplay->window()) self->mDisplay->place(client);
            return FALSE;
        }
        case WM_CLOSE: ShowWindow(dialog, SW_HIDE); return FALSE;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            // The WM_CTLCOLOR messages are among the few whose dialog procedure result is the
            // answer itself: a brush handle, or null for the default colours.
            return reinterpret_cast<INT_PTR>(
                self->mDisplay->background(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
        default: return FALSE;
    }
}
