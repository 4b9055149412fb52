// Prints the texts of the controls of a top-level window found by its title, one a line in UTF-8:
// how an end-to-end check reads what a message box says.
//
//   window_text.exe TITLE      exit 1 when no window has that title
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? size_t(bytes - 1) : 0, '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
    return out;
}

BOOL CALLBACK printText(HWND control, LPARAM) {
    constexpr int kLongestText = 4096;
    wchar_t text[kLongestText] = L"";
    GetWindowTextW(control, text, kLongestText);
    if (text[0]) std::printf("%s\n", utf8(text).c_str());
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) return 1;
    EnumChildWindows(window, printText, 0);
    return 0;
}
