// Registering the program as the opener of .tvd files, unless the registry already says so.
#include "win32/MainWindow.h"

#include <cwchar>

namespace {
constexpr const wchar_t* kProgId = L"Tabvane.tvn.1.5";

void setDefaultValue(const wchar_t* keyName, const wchar_t* value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, keyName, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;  // failures are ignored: the program works without the association
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Whether this .tvd key names the program's type.
bool namesOurType(HKEY root, const wchar_t* keyName) {
    wchar_t current[260] = L"";
    DWORD size = sizeof current - sizeof(wchar_t);  // at most 520 bytes, room for the terminator
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    const bool read =
        RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(current), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read && type == REG_SZ && _wcsicmp(current, kProgId) == 0;
}
}  // namespace

void registerFileAssociation() {
    // The installer registers the type for the user alone (HKCU\Software\Classes); Windows shows that
    // through HKEY_CLASSES_ROOT, Wine does not, so both are asked before anything is written.
    if (namesOurType(HKEY_CLASSES_ROOT, L".tvd") || namesOurType(HKEY_CURRENT_USER, L"Software\\Classes\\.tvd"))
        return;
    wchar_t program[257] = L"";
    GetModuleFileNameW(nullptr, program, 256);
    wchar_t text[600];
    setDefaultValue(L".tvd", kProgId);
    setDefaultValue(kProgId, L"Tabvane表格文件");
    std::swprintf(text, 600, L"%ls\\DefaultIcon", kProgId);
    wchar_t icon[300];
    std::swprintf(icon, 300, L"%ls,0", program);
    setDefaultValue(text, icon);
    std::swprintf(text, 600, L"%ls\\Shell", kProgId);
    setDefaultValue(text, L"Open");
    std::swprintf(text, 600, L"%ls\\Shell\\Open\\Command", kProgId);
    wchar_t command[300];
    // Quoted: a program folder with a space in its name is one argument.
    std::swprintf(command, 300, L"\"%ls\" \"%%1\"", program);
    setDefaultValue(text, command);
}
