// The sort by several keys (数据 → 排序…): its dialog shows and reads the choice that
// app/SortKeysDialog makes; the sort itself is the one-column sort's command.
#include "win32/MainWindow.h"
#include "win32/InterfaceLanguage.h"

#include "app/SortKeysDialog.h"
#include "operations/SortRows.h"
#include "platform/WideText.h"
#include "resource.h"

#include <array>

namespace {

constexpr std::array<int, SortKeysChoice::kKeys> kColumnLists = {IDC_SORT_KEYS_COLUMN1, IDC_SORT_KEYS_COLUMN2,
                                                                 IDC_SORT_KEYS_COLUMN3};
constexpr std::array<int, SortKeysChoice::kKeys> kDescendingBoxes = {
    IDC_SORT_KEYS_DESCENDING1, IDC_SORT_KEYS_DESCENDING2, IDC_SORT_KEYS_DESCENDING3};

bool isChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The lists, the header box and the descending boxes as the choice stands.
void showChoice(HWND dialog, const SortKeysChoice& choice) {
    CheckDlgButton(dialog, IDC_SORT_KEYS_HEADER, choice.scheme().header() ? BST_CHECKED : BST_UNCHECKED);
    for (size_t key = 0; key < SortKeysChoice::kKeys; ++key) {
        HWND list = GetDlgItem(dialog, kColumnLists[key]);
        SendMessageW(list, CB_RESETCONTENT, 0, 0);
        for (const std::u16string& text : choice.keyTexts(key))
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(text)));
        SendMessageW(list, CB_SETCURSEL, WPARAM(choice.listIndex(key)), 0);
        CheckDlgButton(dialog, kDescendingBoxes[key], choice.descending(key) ? BST_CHECKED : BST_UNCHECKED);
    }
}

// What the user set in the lists and boxes, into the choice.
void readKeys(HWND dialog, SortKeysChoice& choice) {
    for (size_t key = 0; key < SortKeysChoice::kKeys; ++key) {
        const auto index = SendDlgItemMessageW(dialog, kColumnLists[key], CB_GETCURSEL, 0, 0);
        if (index != CB_ERR) choice.chooseListIndex(key, int(index));
        choice.chooseDescending(key, isChecked(dialog, kDescendingBoxes[key]));
    }
}

INT_PTR CALLBACK sortKeysProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const auto* choice = reinterpret_cast<SortKeysChoice*>(lParam);
        if (choice->scheme().asksExpand()) {
            CheckRadioButton(dialog, IDC_SORT_KEYS_EXPAND, IDC_SORT_KEYS_SELECTION_ONLY, IDC_SORT_KEYS_EXPAND);
        } else {
            // Nothing lies beside the rows that move: the question has no answer to give.
            for (int id : {IDC_SORT_KEYS_EXPAND, IDC_SORT_KEYS_SELECTION_ONLY}) EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
        showChoice(dialog, *choice);
        centreOverParent(dialog);
        return TRUE;
    }
    auto* choice = reinterpret_cast<SortKeysChoice*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!choice || message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IDC_SORT_KEYS_EXPAND:
        case IDC_SORT_KEYS_SELECTION_ONLY:
            readKeys(dialog, *choice);
            choice->chooseExpand(isChecked(dialog, IDC_SORT_KEYS_EXPAND));
            showChoice(dialog, *choice);
            return TRUE;
        case IDC_SORT_KEYS_HEADER:
            // The lists name the columns by their headers while the box is ticked.
            readKeys(dialog, *choice);
            choice->scheme().chooseHeader(isChecked(dialog, IDC_SORT_KEYS_HEADER));
            showChoice(dialog, *choice);
            return TRUE;
        case IDOK:
            readKeys(dialog, *choice);
            choice->scheme().chooseHeader(isChecked(dialog, IDC_SORT_KEYS_HEADER));
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
    }
}

}  // namespace

void MainWindow::sortByKeys() {
    const Selection scope = selectionToSort(mSelection);
    SortKeysChoice choice(mModel, scope);
    const INT_PTR ended = interfaceDialogBox(mInstance, IDD_SORT_KEYS, mWindow, sortKeysProc,
                                          reinterpret_cast<LPARAM>(&choice));
    if (ended != IDOK) return;
    run(sortSelectionByKeys(mModel, scope, choice.keys(), choice.scheme().expand(), choice.scheme().sortHeader()));
}
