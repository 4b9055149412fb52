// Run-time libraries and the program's own location on Windows.
#include "platform/SharedLibrary.h"
#include "platform/Utf.h"
#include "platform/WideText.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

namespace {

// The usual search looks in the current directory, which is wherever the user opened a table from:
// a python3X.dll or a library it needs, left in a downloaded folder, would run as part of the
// program. An empty DLL directory takes the current directory out of the search, for plain names
// and for the libraries a library loaded by path needs, and keeps the program's folder, the system
// folders and PATH (where a Python installation puts its DLL). The LOAD_LIBRARY_SEARCH_* flags would
// leave out PATH as well. Done once, for the whole process, before its first load.
bool currentDirectoryLeftOut() {
    static const bool leftOut = SetDllDirectoryW(L"") != 0;
    return leftOut;
}

}  // namespace

void* loadLibrary(const std::u16string& nameOrPath, std::string* reason) {
    const wchar_t* name = wide(nameOrPath);
    // A library named by its path finds the libraries it needs in its own folder first.
    const bool isPath = nameOrPath.find_first_of(u"\\/") != std::u16string::npos;
    if (!currentDirectoryLeftOut() && !isPath) {
        // Searching for a plain name anyway would reopen the hole.
        if (reason) *reason = "the current directory cannot be left out of the library search";
        return nullptr;
    }
    HMODULE library = LoadLibraryExW(name, nullptr, isPath ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
    if (!library && reason) *reason = "error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* librarySymbol(void* library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void freeLibrary(void* library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

std::u16string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return u".";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return u".";
    path.resize(slash);
    return std::u16string(path.begin(), path.end());
}

std::vector<std::u16string> commandLineArguments() {
    std::vector<std::u16string> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return args;
    for (int i = 0; i < count; ++i) args.emplace_back(fromWide(argv[i]));
    LocalFree(argv);
    return args;
}

}  // namespace platform
