/*
 * Reads the text of a window or dialog control into a string sized by its reported length, and
 * sets a control's text.
 */
#pragma once
// The texts of windows and dialog controls as UTF-16 strings, whatever their length.
#include "platform/WideText.h"

#include <windows.h>

#include <string>

inline std::u16string windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    // The reported length can exceed what is copied, so the copied count sets the final size and
    // drops the terminator.
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

inline std::u16string dialogItemText(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

inline void setDialogItemText(HWND dialog, int id, const std::u16string& text) { SetDlgItemTextW(dialog, id, wide(text)); }
