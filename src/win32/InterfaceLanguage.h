#pragma once
// The language of the program's menus, dialogs and messages, chosen once at start from the user's
// Windows interface language: Chinese is the program's own, every other language gets the English
// copy of the resources and the English texts. The resources are taken in the chosen language
// explicitly: the system's own lookup follows the thread's locale (under Wine the Unix locale),
// which need not be the interface language.
#include <windows.h>

#include "texts/UiText.h"

UiLanguage interfaceLanguageFor(LANGID userInterfaceLanguage);
// Chooses from GetUserDefaultUILanguage() and hands the choice to the portable texts.
void chooseInterfaceLanguage();
// The language of the resource copy that serves an interface language.
LANGID resourceLanguageOf(UiLanguage language);

// A menu or dialog of the chosen language; the Chinese copy when that language has none.
HMENU loadInterfaceMenu(HINSTANCE instance, int id);
INT_PTR interfaceDialogBox(HINSTANCE instance, int id, HWND owner, DLGPROC procedure, LPARAM parameter);
HWND createInterfaceDialog(HINSTANCE instance, int id, HWND owner, DLGPROC procedure, LPARAM parameter);
// The resource's data in one language exactly, or null: what the resource tests read.
const void* resourceInLanguage(HINSTANCE instance, LPCWSTR type, int id, LANGID language);
