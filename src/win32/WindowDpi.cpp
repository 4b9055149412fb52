// A window's DPI through GetDpiForWindow where the system has it, else the screen's device caps.
#include "win32/WindowDpi.h"

namespace {
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// The lookup runs on the first call only. A null result is kept as well, so a system without the
// function is not searched again.
GetDpiForWindowFunction getDpiForWindow() {
    static const auto function = [] {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        return user32 ? reinterpret_cast<GetDpiForWindowFunction>(
                            reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))
                      : nullptr;
    }();
    return function;
}

// With a null window GetDC returns the DC of the whole screen, so this works without a window too.
int screenDpi(HWND window) {
    HDC dc = GetDC(window);
    if (!dc) return kBaseDpi;
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window, dc);
    return dpi > 0 ? dpi : kBaseDpi;
}
}  // namespace

int windowDpi(HWND window) {
    // GetDpiForWindow returns 0 for an invalid window; that falls through to the screen's value.
    if (window)
        if (GetDpiForWindowFunction function = getDpiForWindow())
            if (const UINT dpi = function(window)) return static_cast<int>(dpi);
    return screenDpi(window);
}

void moveToSuggestedRect(HWND window, LPARAM suggested) {
    const RECT* r = reinterpret_cast<const RECT*>(suggested);
    if (!r) return;
    // Right and bottom are edges, not sizes: left 100 and right 900 give a width of 800.
    SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
