// Showing, moving and closing the progress bar, its Stop button during script runs, and pumping
// messages while it is up.
#include "win32/ProgressBar.h"

#include "app/ProgressSteps.h"
#include "platform/WideText.h"
#include "texts/UiText.h"
#include "win32/WindowDpi.h"

#include <commctrl.h>

namespace {
// The button's control id; its clicks are told apart by its window, not by the id.
constexpr int kStopButtonId = 0x7E01;
// The dialogs' face and size (9 points at 96 dots per inch).
constexpr int kButtonFontHeight = -12;
constexpr const wchar_t* kButtonFontFace = L"宋体";
}  // namespace

void ProgressBar::show(int percent) {
    if (!mOwner || !IsWindow(mOwner)) return;
    const ProgressStep step = progressStep(percent, isShown(), held());
    if (step.create) {
        create();
        if (!mBar) return;
        if (mOnLongWorkStop) createStopButton();
        pumpMessages();
        mSetInputEnabled(false);
    }
    if (!mBar) return;  // a message of the pump closed it
    if (step.move) {
        // A run's own message loop keeps the window painted. The bar's first and last positions
        // are always set and the first shown at once; the moves between wait for a pump's turn,
        // which then shows the latest.
        const bool pump = !held() && (step.create || progressPumpDue(GetTickCount(), mLastPump));
        if (pump || held() || step.close) SendMessageW(mBar, PBM_SETPOS, step.position, 0);
        if (pump) pumpMessages();
    }
    if (step.close) close();
}

void ProgressBar::create() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    RECT client{};
    GetClientRect(mOwner, &client);
    const ProgressPlace place = progressPlace(client.right, client.bottom, windowScale(mOwner));
    mBar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, place.x, place.y, place.width,
                           place.height, mOwner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (mBar) SendMessageW(mBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
}

void ProgressBar::createStopButton() {
    RECT client{};
    GetClientRect(mOwner, &client);
    const StopButtonPlace place = stopButtonPlace(client.right, client.bottom, windowScale(mOwner));
    mStopButton = CreateWindowExW(0, L"BUTTON", wide(uiText(kStopButtonText)),
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, place.x, place.y, place.width,
                                  place.height, mOwner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStopButtonId)),
                                  GetModuleHandleW(nullptr), nullptr);
    if (!mStopButton) return;
    if (!mButtonFont)
        mButtonFont = CreateFontW(windowScale(mOwner).toDevice(kButtonFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                  FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                                  kButtonFontFace);
    if (mButtonFont) SendMessageW(mStopButton, WM_SETFONT, reinterpret_cast<WPARAM>(mButtonFont), TRUE);
}

void ProgressBar::close() {
    if (!mBar || held()) return;
    destroy();
}

void ProgressBar::destroy() {
    for (HWND* child : {&mBar, &mStopButton}) {
        HWND window = *child;
        *child = nullptr;
        if (window && IsWindow(window)) SendMessageW(window, WM_CLOSE, 0, 0);  // a child control: WM_CLOSE destroys it
        if (window && IsWindow(window)) DestroyWindow(window);
    }
    if (mOwner && IsWindow(mOwner)) InvalidateRect(mOwner, nullptr, FALSE);
    mSetInputEnabled(true);
}

void ProgressBar::hold(std::function<void()> onStop) {
    if (!mOwner || !IsWindow(mOwner) || held()) return;
    if (!mBar) create();
    mSetInputEnabled(false);
    mOnStop = std::move(onStop);
    createStopButton();
}

void ProgressBar::release() {
    if (!held()) return;
    mOnStop = nullptr;
    if (mBar || mStopButton) {
        destroy();
    } else {
        mSetInputEnabled(true);
    }
}

bool ProgressBar::onCommand(WPARAM wParam, LPARAM lParam) {
    if (!mStopButton || reinterpret_cast<HWND>(lParam) != mStopButton) return false;
    if (HIWORD(wParam) == BN_CLICKED) requestStop();
    return true;
}

void ProgressBar::requestStop() {
    if (mOnStop)
        mOnStop();
    else if (mOnLongWorkStop)
        mOnLongWorkStop();
}

// Lets the window repaint (and other windows take input) for about 2 ms. The main window ignores
// input meanwhile, so no command can start inside the operation that reports progress.
void ProgressBar::pumpMessages() {
    const DWORD start = GetTickCount();
    mLastPump = start;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));  // the message loop must still see it
                return;
            }
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                requestStop();  // Esc is the Stop button's key while the bar is up
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (msg.message == WM_CLOSE) return;
        }
        Sleep(1);
    } while (GetTickCount() - start < 2);
}
