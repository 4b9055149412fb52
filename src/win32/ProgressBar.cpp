// Showing, moving and closing the progress bar, and pumping messages while it is up.
#include "win32/ProgressBar.h"

#include "app/ProgressSteps.h"

#include <commctrl.h>

void ProgressBar::show(int percent) {
    if (!mOwner || !IsWindow(mOwner)) return;
    const ProgressStep step = progressStep(percent, isShown());
    if (step.create) {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        RECT client{};
        GetClientRect(mOwner, &client);
        const ProgressPlace place = progressPlace(client.right, client.bottom);
        mBar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, place.x, place.y, place.width,
                               place.height, mOwner, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!mBar) return;
        SendMessageW(mBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        pumpMessages();
        mSetInputEnabled(false);
    }
    if (!mBar) return;  // a message of the pump closed it
    if (step.move) {
        SendMessageW(mBar, PBM_SETPOS, step.position, 0);
        pumpMessages();
    }
    if (step.close) close();
}

void ProgressBar::close() {
    if (!mBar) return;
    HWND bar = mBar;
    mBar = nullptr;
    if (IsWindow(bar)) SendMessageW(bar, WM_CLOSE, 0, 0);  // a child control: WM_CLOSE destroys it
    if (IsWindow(bar)) DestroyWindow(bar);
    mSetInputEnabled(true);
}

// Lets the window repaint (and other windows take input) for about 2 ms. The main window ignores
// input meanwhile, so no command can start inside the operation that reports progress.
void ProgressBar::pumpMessages() {
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));  // the message loop must still see it
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (msg.message == WM_CLOSE) return;
        }
        Sleep(1);
    } while (GetTickCount() - start < 2);
}
