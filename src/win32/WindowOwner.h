#pragma once
// The object a window procedure hands its messages to: passed to CreateWindowExW as the creation
// parameter and kept in the window's user data from WM_NCCREATE on.
#include <windows.h>

// The window's object; null for the messages before WM_NCCREATE and after the object let go of the
// window (it clears the user data when it goes).
template <typename Owner>
Owner* windowOwner(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
