// Choosing the interface language and taking menus and dialogs from its resources.
#include "win32/InterfaceLanguage.h"

namespace {
constexpr LANGID kChineseResources = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
constexpr LANGID kEnglishResources = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The chosen language's copy, else the Chinese one that every resource has.
const void* interfaceResource(HINSTANCE instance, LPCWSTR type, int id) {
    // With Chinese chosen, a miss here leads to the same search once more, which gives null again.
    if (const void* data = resourceInLanguage(instance, type, id, resourceLanguageOf(uiLanguage()))) return data;
    return resourceInLanguage(instance, type, id, kChineseResources);
}
}  // namespace

UiLanguage interfaceLanguageFor(LANGID userInterfaceLanguage) {
    // Only the primary language counts, so every regional form of Chinese, Traditional included,
    // gets the Chinese interface.
    return PRIMARYLANGID(userInterfaceLanguage) == LANG_CHINESE ? UiLanguage::Chinese : UiLanguage::English;
}

void chooseInterfaceLanguage() { setUiLanguage(interfaceLanguageFor(GetUserDefaultUILanguage())); }

LANGID resourceLanguageOf(UiLanguage language) {
    return language == UiLanguage::English ? kEnglishResources : kChineseResources;
}

const void* resourceInLanguage(HINSTANCE instance, LPCWSTR type, int id, LANGID language) {
    HRSRC found = FindResourceExW(instance, type, MAKEINTRESOURCEW(id), language);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    // The pointer leads into the loaded module's own data: nobody frees it, and it holds only
    // while that module stays loaded.
    return loaded ? LockResource(loaded) : nullptr;
}

HMENU loadInterfaceMenu(HINSTANCE instance, int id) {
    const void* menu = interfaceResource(instance, RT_MENU, id);
    // Builds a new menu on each call. The caller has to destroy it, unless it becomes a window's
    // menu bar and goes with the window.
    return menu ? LoadMenuIndirectW(menu) : nullptr;
}

INT_PTR interfaceDialogBox(HINSTANCE instance, int id, HWND owner, DLGPROC procedure, LPARAM parameter) {
    const void* dialog = interfaceResource(instance, RT_DIALOG, id);
    // -1 is also what the dialog box function returns when it fails, so callers have one value to
    // test.
    if (!dialog) return -1;
    return DialogBoxIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(dialog), owner, procedure, parameter);
}

HWND createInterfaceDialog(HINSTANCE instance, int id, HWND owner, DLGPROC procedure, LPARAM parameter) {
    const void* dialog = interfaceResource(instance, RT_DIALOG, id);
    if (!dialog) return nullptr;
    return CreateDialogIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(dialog), owner, procedure, parameter);
}
