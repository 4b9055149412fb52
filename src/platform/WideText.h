#pragma once
// UTF-16 strings as the wide-character Windows API takes them: there wchar_t is the same 16-bit unit.
// Only the Windows layer and the Win32 half of the platform include this.
#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t holds UTF-16 units only on Windows");

// The zero-terminated text of a string.
inline const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The units of a view for calls that take their count: not zero-terminated.
inline const wchar_t* wideUnits(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

// A zero-terminated text the system gave back, as UTF-16 units.
inline const char16_t* fromWide(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }
