// Opening, placing and closing the filter pop-up from the main window, and its dialog's messages.
#include "win32/FilterPopupWindow.h"

#include "win32/DialogText.h"
#include "win32/MainWindow.h"
#include "win32/PrivateMessages.h"
#include "win32/InterfaceLanguage.h"
#include "win32/WindowDpi.h"
#include "operations/ApplyFilter.h"
#include "resource.h"

// ---------------------------------------------------------------- MainWindow's part

void MainWindow::toggleFilter() {
    // The leading :: picks the free function; inside this member the plain name would find the
    // member itself, which takes no arguments.
    run(::toggleFilter(mModel, mSelection));
}

// A column without a filter header row is turned away before anything is closed, so a pop-up that
// is already open stays. Otherwise the old pop-up closes first, and the new one replaces it only
// if its dialog could be made; on failure the local pointer destroys it again.
void MainWindow::openFilterPopup(int column) {
    const std::optional<int32_t> headerRow = filterHeaderRowOf(mModel.filterState(), column);
    if (!headerRow) return;
    closeFilterPopup();
    auto popup = std::make_unique<FilterPopupWindow>(*this, *headerRow, column);
    if (popup->open(mInstance)) mFilterPopup = std::move(popup);
}

void MainWindow::closeFilterPopup() {
    // Only the window and its data go; the closed object stays in mFilterPopup until another
    // pop-up replaces it. That lets a pop-up close itself from inside its own message handler.
    if (mFilterPopup) mFilterPopup->close();
}

// Null both before the first pop-up and after one has closed, since close() clears the handle.
HWND MainWindow::filterPopupWindow() const { return mFilterPopup ? mFilterPopup->window() : nullptr; }

// ---------------------------------------------------------------- the pop-up

FilterPopupWindow::FilterPopupWindow(MainWindow& grid, int32_t headerRow, int32_t column)
    : mGrid(grid), mPopup(std::make_unique<FilterPopup>(grid.model(), headerRow, column)) {}

// Does nothing after an earlier close(), thanks to mClosing.
FilterPopupWindow::~FilterPopupWindow() { close(); }

bool FilterPopupWindow::open(HINSTANCE instance) {
    if (mPopup->stopped()) return false;  // the user stopped the count of a big column's values
    // WM_INITDIALOG runs inside this call, so onInit has finished by the time the handle is
    // returned.
    mDialog = createInterfaceDialog(instance, IDD_FILTER_POPUP, mGrid.window(), dialogProc,
                                 reinterpret_cast<LPARAM>(this));
    if (!mDialog) return false;
    place();
    // Posted, not sent: the message waits until control is back in the message loop, when
    // openFilterPopup has already stored the pop-up.
    PostMessageW(mGrid.window(), kMsgMainWindowNotice, kNoticeShowPopup, reinterpret_cast<LPARAM>(mDialog));
    return true;
}

// Can be reached from OK, Cancel, lost activation, WM_DESTROY, the main window and the destructor,
// so it must bear being called twice. The flag is set before DestroyWindow because that call sends
// further messages to dialogProc, which ignores them once mClosing is true. mClosing is never
// reset: a closed pop-up is not opened again.
void FilterPopupWindow::close() {
    if (mClosing) return;
    mClosing = true;
    mList.reset();
    if (mDialog && IsWindow(mDialog)) DestroyWindow(mDialog);
    mDialog = nullptr;
    mPopup.reset();
    // Repaints the main window without erasing its background first; skipped if that window has no
    // handle.
    if (HWND main = mGrid.window()) InvalidateRect(main, nullptr, FALSE);
}

// Takes the right edge of the header cell, at its top and its bottom, in screen coordinates and
// lets placeFilterPopup choose the position from these, the dialog's size and the screen's
// measures.
void FilterPopupWindow::place() {
    GridView& view = mGrid.view();
    const int32_t row = mPopup->headerRow(), column = mPopup->column();
    const ScreenRect cell = view.toScreen(view.paneOfCell(row, column), view.cellRect(row, column));
    POINT top{cell.right, cell.top}, corner{cell.right, cell.bottom};
    ClientToScreen(mGrid.window(), &top);
    ClientToScreen(mGrid.window(), &corner);
    RECT box{};
    GetWindowRect(mDialog, &box);
    const PopupPlace at = placeFilterPopup(top.y, corner.x, corner.y, box.right - box.left, box.bottom - box.top,
                                           GetSystemMetrics(SM_CYFULLSCREEN), GetSystemMetrics(SM_CYCAPTION));
    // The zero width and height are ignored because of SWP_NOSIZE.
    SetWindowPos(mDialog, nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Runs while the dialog is still being created and needs mDialog, which dialogProc sets just
// before. The list is made after the condition box is filled; a notification that comes earlier
// finds no mList and is dropped by onConditionChanged.
void FilterPopupWindow::onInit() {
    HWND combo = GetDlgItem(mDialog, IDC_FILTER_CONDITION);
    for (const std::u16string& name : filterConditionNames())
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    constexpr int kConditionItemHeight = 15;  // 96-DPI pixels
    const DpiScale scale = windowScale(mDialog);
    // The fixed height has to be scaled by hand: 15 pixels at 96 DPI become 30 at 192.
    SendMessageW(combo, CB_SETITEMHEIGHT, 0, scale.toDevice(kConditionItemHeight));
    // Selecting by message sends no CBN_SELCHANGE, so the first list comes from initialList below
    // and not from onConditionChanged.
    SendMessageW(combo, CB_SETCURSEL, kInitialFilterCondition, 0);

    RECT client{};
    GetClientRect(mDialog, &client);
    const ListPlace at = valueListPlace(client.right, client.bottom, scale);
    mList = std::make_unique<CheckList>();
    if (!mList->create(mDialog, at.x, at.y, at.width, at.height)) return;
    SetWindowLongPtrW(mList->window(), GWLP_ID, IDC_FILTER_VALUE_LIST);
    mList->ownerValue = mPopup->column();
    // Captures this, so the list must not outlive the pop-up; close() drops the list before the
    // values it asks for here.
    mList->itemText = [this](const CheckListItem& item) {
        return mPopup ? mPopup->itemText(mGrid.model(), item) : std::u16string();
    };
    mList->model().onCheck = selectAllRule;
    mList->model().items = mPopup->initialList();
    // Needed after each change of the items, or the sizes and scroll bars would still be those of
    // the old list.
    mList->refresh();
    EnableWindow(GetDlgItem(mDialog, IDOK), FilterPopup::canApply(mList->model().items));
}

// Runs for a new condition and for each edit of the text. The present items are passed in along
// with both, and the answer replaces them; OK is then enabled or disabled to suit the new list.
void FilterPopupWindow::onConditionChanged() {
    if (!mList || !mPopup) return;
    const int condition = int(SendDlgItemMessageW(mDialog, IDC_FILTER_CONDITION, CB_GETCURSEL, 0, 0));
    const std::u16string text = dialogItemText(mDialog, IDC_FILTER_TEXT);
    CheckListModel& list = mList->model();
    list.items = mPopup->listForCondition(mGrid.model(), condition, text, list.items);
    mList->refresh();
    EnableWindow(GetDlgItem(mDialog, IDOK), FilterPopup::canApply(list.items));
}

void FilterPopupWindow::onOk() {
    if (mList && mPopup) {
        std::unique_ptr<ApplyFilter> command = mPopup->apply(mGrid.model(), mGrid.selection(), mList->model().items);
        // The command goes to the grid's command list, which takes ownership. This comes before
        // close(), which lets go of the items and the values.
        if (command) mGrid.commands().execute(std::move(command));
    }
    close();
}

INT_PTR CALLBACK FilterPopupWindow::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* popup = reinterpret_cast<FilterPopupWindow*>(lParam);
        // createInterfaceDialog has not returned yet, so open() has not stored the handle that
        // onInit works with.
        popup->mDialog = dialog;
        popup->onInit();
        return TRUE;
    }
    auto* popup = reinterpret_cast<FilterPopupWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages sent before WM_INITDIALOG find no pointer, and those sent during close() find the
    // flag set; both get the default handling.
    if (!popup || popup->mClosing) return FALSE;
    return popup->onMessage(message, wParam, lParam);
}

INT_PTR FilterPopupWindow::onMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(mDialog, &ps);
            RECT client{};
            GetClientRect(mDialog, &client);
            HBRUSH grey = CreateSolidBrush(0xCCCCCC);
            FrameRect(dc, &client, grey);
            DeleteObject(grey);
            EndPaint(mDialog, &ps);
            mPainted = true;
            return TRUE;
        }
        case WM_ACTIVATE:
            // Losing activation before the first paint does not close the pop-up.
            if (LOWORD(wParam) == WA_INACTIVE && mPainted) close();
            return FALSE;
        case WM_DESTROY:
            // Destroyed with its owner: the window is going already.
            mDialog = nullptr;
            // With mDialog cleared, close() skips DestroyWindow and only releases the list and the
            // values.
            close();
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_FILTER_TEXT:
                    if (HIWORD(wParam) == EN_CHANGE) onConditionChanged();
                    return TRUE;
                case IDC_FILTER_CONDITION:
                    if (HIWORD(wParam) == CBN_SELCHANGE) onConditionChanged();
                    return TRUE;
                // For a single-line edit control the new text brings an EN_CHANGE, which rebuilds
                // the list through the case above.
                case IDC_FILTER_CLEAR: SetDlgItemTextW(mDialog, IDC_FILTER_TEXT, L""); return TRUE;
                case IDOK: onOk(); return TRUE;
                case IDCANCEL: close(); return TRUE;
                default: return FALSE;
            }
        default: return FALSE;
    }
}
