#pragma once
// The texts of dialog controls as UTF-16 strings.
#include <windows.h>

#include <string>

inline std::u16string dialogItemText(HWND dialog, int id) {
    wchar_t buffer[1024] = L"";
    GetDlgItemTextW(dialog, id, buffer, 1024);
    return reinterpret_cast<const char16_t*>(buffer);
}

inline void setDialogItemText(HWND dialog, int id, const std::u16string& text) {
    SetDlgItemTextW(dialog, id, reinterpret_cast<const wchar_t*>(text.c_str()));
}
