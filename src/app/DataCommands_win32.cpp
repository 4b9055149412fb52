// The application's data commands: running scripts, sort with its scheme dialog, delete duplicates
// with its dialog, and the help page.
#include "app/CGrid.h"

#include "app/DataDialogs.h"
#include "app/HelpPage.h"
#include "app/ScriptSession.h"
#include "operations/CDeleteDuplicate.h"
#include "operations/CSortAction.h"
#include "operations/ChoiceLists.h"
#include "platform/SharedLibrary.h"
#include "resource.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

// Works because wchar_t is 16 bits wide on Windows, like char16_t. The pointer borrows the
// string's buffer, so the string must outlive its use and stay unchanged meanwhile.
const wchar_t* wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// ---------------------------------------------------------------- sort scheme (131)

INT_PTR CALLBACK sortSchemeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        centreOverParent(dialog);
        CheckRadioButton(dialog, IDC_SORT_EXPAND, IDC_SORT_SELECTION_ONLY, IDC_SORT_EXPAND);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The radio button is read while the dialog still exists. The value given to EndDialog
        // becomes the return value of DialogBoxParamW, which sortSelection decodes with
        // sortExpandFrom.
        EndDialog(dialog, sortSchemeResult(LOWORD(wParam) == IDOK, IsDlgButtonChecked(dialog, IDC_SORT_EXPAND)));
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- delete duplicates (148)

// The dialog's state: the key-column items shown in the list, and the choice when it ends with OK.
struct DuplicateDialog {
    // An item's index is also its row in the list view; item 0 is select all and the columns
    // follow.
    std::vector<ValueItem> items;
    DuplicateChoice choice;
    bool updating = false;  // the list's own notifications while the program sets check boxes
};

// The key-column list: a list view with check boxes, one item per entry of `items`.
HWND createKeyColumnList(HWND dialog, const DuplicateDialog& state) {
    RECT client{};
    GetClientRect(dialog, &client);
    // The margins are fixed and the list takes the rest: with a client height of 400 it is 290
    // high and runs from 55 to 345, leaving 55 below for the buttons.
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER |
                                    LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                6, 55, client.right - 11, client.bottom - 110, dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DEDUP_COLUMN_LIST)),
                                GetModuleHandleW(nullptr), nullptr);
    // A control created by hand starts with the system font, so it is given the dialog's.
    SendMessageW(list, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
    // The check-box style has to be on before any check state is set, since the list view keeps
    // check marks as state images that this style creates.
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // Leaves room for the vertical scroll bar, so a long list does not need a horizontal one as
    // well.
    column.cx = client.right - 11 - GetSystemMetrics(SM_CXVSCROLL) - 4;
    ListView_InsertColumn(list, 0, &column);
    for (size_t i = 0; i < state.items.size(); ++i) {
        // A named string keeps the buffer alive until the insert below has copied it.
        std::u16string text = keyColumnText(state.items[i]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(wide(text));
        ListView_InsertItem(list, &item);
        ListView_SetCheckState(list, static_cast<int>(i), state.items[i].checked);
    }
    return list;
}

void showChecks(HWND list, DuplicateDialog& state) {
    // The list view sends its change notifications before ListView_SetCheckState returns, so a
    // flag set around the loop is enough to make duplicatesProc ignore them.
    state.updating = true;
    for (size_t i = 0; i < state.items.size(); ++i)
        ListView_SetCheckState(list, static_cast<int>(i), state.items[i].checked);
    state.updating = false;
}

INT_PTR CALLBACK duplicatesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Stored first, because every later message finds the state through this slot.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* state = reinterpret_cast<DuplicateDialog*>(lParam);
        centreOverParent(dialog);
        CheckRadioButton(dialog, IDC_DEDUP_EXPAND, IDC_DEDUP_SELECTION_ONLY, IDC_DEDUP_EXPAND);
        state->updating = true;
        createKeyColumnList(dialog, *state);
        state->updating = false;
        return TRUE;
    }
    auto* state = reinterpret_cast<DuplicateDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no state is stored yet.
    if (!state) return FALSE;
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_DEDUP_COLUMN_LIST || header->code != LVN_ITEMCHANGED || state->updating)
            return FALSE;
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // An index of -1 means the change applies to all items, and the cast to size_t would turn
        // it into a huge number.
        if (!(change->uChanged & LVIF_STATE) || change->iItem < 0 ||
            static_cast<size_t>(change->iItem) >= state->items.size())
            return FALSE;
        const bool checked = ListView_GetCheckState(header->hwndFrom, change->iItem) != 0;
        // Selection and focus moves are state changes too; only a check mark that differs from the
        // stored one goes on.
        if (state->items[change->iItem].checked == checked) return FALSE;
        state->items[change->iItem].checked = checked;
        // The new tick is recorded first, as the rule works on the items and the index of the one
        // that changed.
        applySelectAllRule(state->items, static_cast<size_t>(change->iItem));
        // Only select all alters other rows, so only then are all the marks written back to the
        // list.
        if (change->iItem == 0) showChecks(header->hwndFrom, *state);
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        // The options come from the controls, but the ticked columns come from the items, which
        // the notifications above have kept in step with the list.
        state->choice = duplicateChoiceFrom(IsDlgButtonChecked(dialog, IDC_DEDUP_EXPAND) == BST_CHECKED,
                                            IsDlgButtonChecked(dialog, IDC_DEDUP_HEADER) == BST_CHECKED,
                                            IsDlgButtonChecked(dialog, IDC_DEDUP_MATCH_CASE) == BST_CHECKED,
                                            state->items);
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {  // Escape or the close box: nothing happens
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// ---------------------------------------------------------------- scripts

void CGrid::createScriptSession() {
    // The callbacks capture this grid, so they must not be called after it is destroyed.
    ScriptShellActions actions;
    actions.save = [this] { return mDocument.save(); };
    actions.saveAs = [this](const std::u16string& path) { return mDocument.saveToPath(path); };
    actions.showProgress = [this](int percent) { mProgress.show(percent); };
    actions.progressShown = [this] { return mProgress.isShown(); };
    actions.closeProgress = [this] { mProgress.close(); };
    mScripts = std::make_unique<ScriptSession>(mModel, mCommands, mSelection, mOutput, std::move(actions));
}

void CGrid::runScripts(bool selectedOnly) {
    if (selectedOnly)
        mScripts->runSelected();
    else
        mScripts->runAll();
    invalidate();
}

// ---------------------------------------------------------------- sort

void CGrid::sortSelection(bool ascending) {
    if (isSingleCell(mSelection)) return;
    bool expand = false;
    if (sortAsksExpand(mSelection)) {
        const INT_PTR ended =
            DialogBoxParamW(mInstance, MAKEINTRESOURCEW(IDD_SORT_SCHEME), mWindow, sortSchemeProc, 0);
        // Both Cancel (0) and a dialog that could not be opened (-1) give no choice, and nothing
        // is sorted.
        const std::optional<bool> chosen = sortExpandFrom(static_cast<int>(ended));
        if (!chosen) return;
        expand = *chosen;
    }
    // The leading :: picks the free function that builds the command; the plain name would find
    // this member function.
    run(::sortSelection(mModel, mSelection, ascending, expand));
}

// ---------------------------------------------------------------- delete duplicates

void CGrid::deleteDuplicates() {
    if (isSingleCell(mSelection)) return;
    // Lives on this stack frame, which is long enough because DialogBoxParamW returns only once
    // the dialog has ended.
    DuplicateDialog state;
    state.items = keyColumnItems(mModel, mSelection);
    const INT_PTR ended = DialogBoxParamW(mInstance, MAKEINTRESOURCEW(IDD_DELETE_DUPLICATES), mWindow,
                                          duplicatesProc, reinterpret_cast<LPARAM>(&state));
    if (ended != 1) return;
    auto command = ::deleteDuplicates(mModel, mSelection, state.choice);
    if (!command) return;  // the table is locked: no change and no message
    // Read before the command is moved into run, which leaves this pointer null.
    const int64_t deleted = command->deleted(), kept = command->kept();
    run(std::move(command));
    mPrompts->showMessage(duplicateResultText(deleted, kept), u"删除重复");
    invalidate();
}

// ---------------------------------------------------------------- help

void CGrid::openHelp() {
    // Held in a variable so that the pointer from wide stays valid during the call.
    const std::u16string page = helpPagePath(platform::programFolder(), u'\\');
    ShellExecuteW(mWindow, L"open", wide(page), nullptr, nullptr, SW_SHOWNORMAL);
}
