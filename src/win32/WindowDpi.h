#pragma once
// The DPI of the screen a window is on, for everything the program draws and places itself (the
// dialogs from the resources scale by their font). GetDpiForWindow exists from Windows 10 1607 on
// and is looked up when first needed; without it the screen's LOGPIXELSX stands in, which is the
// one DPI of the system.
#include "view/DpiScale.h"

#include <windows.h>

int windowDpi(HWND window);
inline DpiScale windowScale(HWND window) { return DpiScale(windowDpi(window)); }

// The new DPI a WM_DPICHANGED message carries (the same on both axes).
inline int dpiOfDpiChange(WPARAM wParam) { return HIWORD(wParam); }
// Puts a window that moved to a screen of another DPI where the system suggests (WM_DPICHANGED's
// lParam), at the size it has there.
void moveToSuggestedRect(HWND window, LPARAM suggested);
