// The main window: its class, creation and message loop, the routing of its messages, and the
// small dialogs of its menus (about, table size, go to).
#include "win32/MainWindow.h"

#include "win32/FilterPopupWindow.h"
#include "win32/FindDialogWindows.h"
#include "win32/PrivateMessages.h"
#include "win32/ScriptPainter.h"
#include "app/Recovery.h"
#include "app/ScriptSession.h"
#include "app/TableSizeInput.h"
#include "commands/SetTableSize.h"
#include "commands/SetVisibility.h"
#include "commands/SetSizes.h"
#include "model/NumberText.h"
#include "platform/WideText.h"
#include "win32/DialogText.h"
#include "win32/WindowDpi.h"
#include "win32/WindowOwner.h"
#include "win32/InterfaceLanguage.h"
#include "resource.h"
#include "texts/UiText.h"

#include <windowsx.h>

#include <algorithm>
#include <mutex>

namespace {

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // CreateWindowExW is given the MainWindow as its creation parameter, and windowOwner sees the
    // message so that it can find the object. Messages that come while no owner is known get the
    // default handling.
    if (auto* grid = windowOwner<MainWindow>(window, message, lParam))
        return grid->windowProc(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr const wchar_t* kDefaultClassName = L"TABVANE";
}  // namespace

void centreOverParent(HWND dialog) {
    HWND parent = GetParent(dialog);
    RECT owner{}, box{};
    // A dialog without a parent is centred in the work area, the screen without the taskbar.
    if (parent)
        GetWindowRect(parent, &owner);
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &owner, 0);
    GetWindowRect(dialog, &box);
    const int width = box.right - box.left, height = box.bottom - box.top;
    // With a parent from 100 to 900 and a dialog 300 wide, x = 100 + (800 - 300) / 2 = 350. A
    // dialog wider than its parent sticks out evenly on both sides.
    const int x = owner.left + (owner.right - owner.left - width) / 2;
    const int y = owner.top + (owner.bottom - owner.top - height) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

MainWindow::MainWindow()
    : mView(mModel, mSelection, mSettings), mScriptPainter(std::make_unique<ScriptPainter>()),
      mDocument(
          mModel, mCommands, mView, mWinPrompts,
          [this](const std::u16string&) {
              // The title is not set here but by windowProc, which asks the document for
              // pendingTitle() when the notice arrives. Before the window exists nothing is
              // posted; createMainWindow makes up for it with updateTitle().
              if (mWindow) PostMessageW(mWindow, kMsgMainWindowNotice, kNoticeTitleChanged, 0);
          },
          [this] { invalidate(); }) {
    // Commands change the table behind the view's back, so the layout is worked out again through
    // this callback.
    mCommands.setCommandCallback([this] { mView.refreshLayout(); });
    mCommands.setListener(&mJournal);
    mProgress.setStopHandler([this] { mModel.requestStop(); });
    mDocument.setJournal(&mJournal);
    mDocument.startJournal();
    mView.setScriptPainter(mScriptPainter.get());
    mModel.setProgressCallback([this](Table&, int64_t percent) {
        // The clamp keeps the 64-bit value in the range of int before the cast: 250 becomes 100,
        // and anything below 0 becomes -1.
        mProgress.show(static_cast<int>(std::clamp<int64_t>(percent, -1, 100)));
    });
    createScriptSession();
}

MainWindow::~MainWindow() {
    // Stopped before anything it could still be working with is taken down.
    mStatistics.stop();
    // Only an orderly end comes here, after the user said what becomes of the edits: a crash or a
    // killed process never does, and leaves the journal for the next start.
    mCommands.setListener(nullptr);
    // The journal was taken off the command list first, so no later command can write to it once
    // it is discarded.
    mJournal.discard();
    if (mAccelerators) DestroyAcceleratorTable(mAccelerators);
    // WM_DESTROY sets mWindow to null, so after a normal close there is nothing left to destroy
    // here.
    if (mWindow && IsWindow(mWindow)) {
        // The window must not call back into an object that is going away.
        SetWindowLongPtrW(mWindow, GWLP_USERDATA, 0);
        DestroyWindow(mWindow);
    }
}

void MainWindow::invalidate() {
    // Before the repaint is asked for, because the view paints the comparison's marks through a
    // pointer it does not own.
    dropStaleComparison();
    // FALSE leaves out erasing the background; painting copies a complete picture over it.
    if (mWindow) InvalidateRect(mWindow, nullptr, FALSE);
}

void MainWindow::run(std::unique_ptr<Command> command) {
    // Counting has to end before the command changes the cells. A null command changes nothing,
    // but the statistics still stop and the window is repainted.
    stopStatistics();
    if (command) mCommands.execute(std::move(command));
    invalidate();
}

HWND MainWindow::createMainWindow(HINSTANCE instance) {
    mInstance = instance;
    wchar_t title[101] = L"Tabvane", className[101] = L"TABVANE";
    // The buffers hold 101 characters and the call is told 100, so the text with its ending zero
    // fits.
    LoadStringW(instance, IDS_APP_TITLE, title, 100);
    LoadStringW(instance, IDS_WINDOW_CLASS, className, 100);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = mainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_TABVANE));
    wc.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(IDI_SMALL));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // An empty class name could not be registered, so the built-in one takes its place.
    wc.lpszClassName = className[0] ? className : kDefaultClassName;
    RegisterClassExW(&wc);  // a second window in the same process finds the class registered
    // The menu bar of the interface's language, not the class's (see InterfaceLanguage.h).
    HMENU menuBar = loadInterfaceMenu(instance, IDR_MAINMENU);
    HWND window = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menuBar,
                                  instance, this);
    if (!window) {
        // A menu belongs to a window only once that window exists; after a failed creation it has
        // to be destroyed here.
        if (menuBar) DestroyMenu(menuBar);
        return nullptr;
    }
    // Set before the parts below are created, since some of them go back to mWindow, as the title
    // callback does.
    mWindow = window;
    if (!mAccelerators) mAccelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_MAINACCEL));
    mWinPrompts.setOwner(window);
    mProgress.setOwner(window);
    mOutput.create(instance, window);
    mView.attach(window, instance);
    // Has to come before applyScreenDpi, which scales the cell editor only if its window exists.
    createCellEditor();
    // After attach, which gives the canvas its window and the icons their instance, and before
    // onSize, so that the first layout is already made at the right scale.
    applyScreenDpi(windowDpi(window));
    if (HMENU menu = GetMenu(window)) greyMenuItemsWithoutHandler(menu);
    RECT client{};
    GetClientRect(window, &client);
    mClient = {0, 0, client.right, client.bottom};
    mView.onSize({0, 0, client.right, client.bottom});
    // The title can be shown only now: the document's callback posts to mWindow and does nothing
    // while that is null.
    mDocument.updateTitle();
    return window;
}

int MainWindow::run(HINSTANCE instance, int showCommand, const std::vector<std::u16string>& args) {
    registerFileAssociation();
    if (!createMainWindow(instance)) return 0;
    ShowWindow(mWindow, showCommand);
    UpdateWindow(mWindow);
    // Edits a previous run left unsaved come first; the file named on the command line opens when
    // none of them is taken. A folder named there is passed over.
    const bool restored = offerRecovery(defaultRecoveryFolder(), mDocument, mModel, mCommands, *mPrompts);
    // The first argument is the program itself, so a file name is there from two arguments on.
    if (!restored && args.size() >= 2) {
        const DWORD attributes = GetFileAttributesW(wide(args[1]));
        // A path whose attributes cannot be read, such as a file that does not exist, is still
        // passed on; only a folder that is really there is left out.
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            mDocument.openAtStart(args[1]);
    }
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error. The > 0 ends the loop on both; a plain
    // truth test would go on with -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Shortcuts are tried first; a key used up there must not be translated into a character
        // as well, which would open the cell editor.
        if (translateKeys(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// ---------------------------------------------------------------- the window

void MainWindow::applyScreenDpi(int dpi) {
    mView.setScreenDpi(dpi);
    // At the first call and at each later change of DPI the editor follows the view, whose scale
    // must be set before.
    if (mCellEditor.window()) scaleCellEditor();
}

void MainWindow::onClose() {
    // A save that fails or is cancelled keeps the window open: the edits exist nowhere else.
    commitOpenEdit();
    // The open edit was stored just before, so it counts among the changes the user is asked
    // about. Answering no leaves the window as it is.
    if (mDocument.confirmDiscard()) DestroyWindow(mWindow);
}

void MainWindow::onContextMenu(HWND window, LPARAM lParam) {
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HMENU menu = loadInterfaceMenu(mInstance, IDR_GRIDPOPUP);
    if (!menu) return;
    HMENU popup = GetSubMenu(menu, 0);
    greyMenuItemsWithoutHandler(popup);
    // Returns only when the menu is closed again; the choice comes to the window as a WM_COMMAND
    // of its own. So the menu can be destroyed right after.
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, window, nullptr);
    // Destroying the loaded menu takes its submenu, the popup, with it.
    DestroyMenu(menu);
}

LRESULT MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            // A script that runs meanwhile writes cells only while it holds the lock (which this
            // thread may hold already, while the program ends for a script that would not stop).
            std::unique_lock<std::mutex> scriptWrites;
            // The lock object stays empty when no script runs or this thread holds the lock
            // already: a std::mutex must not be locked twice by one thread. A lock taken here
            // lasts until the case is left, so it covers the whole painting.
            if (scriptRunning() && !mHoldingScriptWrites) scriptWrites = mScripts->lockTable();
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            mView.paint(dc, {ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom});
            EndPaint(window, &ps);
            return 0;
        }
        // Nothing is erased, because WM_PAINT covers the area from the buffer; erasing first would
        // make the window flicker.
        case WM_ERASEBKGND:
        case WM_SETFOCUS:
        case WM_IME_COMPOSITION: return 0;
        case WM_SIZE: {
            std::unique_lock<std::mutex> scriptWrites;
            // The layout reads the table, so resizing keeps a running script out just as painting
            // does.
            if (scriptRunning() && !mHoldingScriptWrites) scriptWrites = mScripts->lockTable();
            const int width = LOWORD(lParam), height = HIWORD(lParam);
            mClient = {0, 0, width, height};
            mView.onSize({0, 0, width, height});
            return 0;
        }
        case WM_DPICHANGED: {
            // Moved to a screen of another DPI (or its DPI changed): an open edit is stored as a
            // focus loss stores it, then everything is laid out again at the new scale, in the
            // frame the system suggests.
            if (!scriptRunning()) commitOpenEdit();
            {
                std::unique_lock<std::mutex> scriptWrites;
                if (scriptRunning() && !mHoldingScriptWrites) scriptWrites = mScripts->lockTable();
                applyScreenDpi(dpiOfDpiChange(wParam));
            }
            // Outside the block above on purpose: moving the window can send WM_SIZE at once, and
            // that case takes the same lock, which must be free by then.
            moveToSuggestedRect(window, lParam);
            invalidate();
            return 0;
        }
        case WM_CLOSE:
            // Closing while a script runs is a request to stop it; the window closes once it has.
            if (scriptRunning()) {
                mCloseAfterScriptRun = true;
                mScripts->requestStop();
            } else {
                onClose();
            }
            return 0;
        case WM_DESTROY:
            // With input disabled the program is still deep in a long operation below this call,
            // and a posted quit would have to wait for that to return.
            if (mInputEnabled)
                PostQuitMessage(0);
            else
                ExitProcess(0);  // a progress bar is showing: nothing may run on
            // Tells the destructor and invalidate() that the window is gone.
            mWindow = nullptr;
            return 0;
        case WM_SETCURSOR: {
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(window, &point);
            // The client area's right and bottom are exclusive, as in Win32 rectangles. Anywhere
            // else the plain arrow is set.
            const bool inside = point.x >= mClient.left && point.x < mClient.right && point.y >= mClient.top &&
                                point.y < mClient.bottom;
            SetCursor(LoadCursorW(nullptr, inside ? MAKEINTRESOURCEW(mSettings.cursorId) : IDC_ARROW));
            return 0;
        }
        case WM_CONTEXTMENU: {
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            HWND source = reinterpret_cast<HWND>(wParam);
            ScreenToClient(source, &point);
            RECT client{};
            GetClientRect(source, &client);
            // The click may come from a child window, so it is tested against the window named in
            // wParam. Outside the client area, as on the title bar, the default handling brings up
            // the system's menu.
            if (PtInRect(&client, point)) {
                onContextMenu(source, lParam);
                return 0;
            }
            break;
        }
        // Of the codes up to 32 only backspace (8) opens the editor, so Enter (13), Escape (27)
        // and the space (32) do not. GetKeyState is negative while a key is held, so Ctrl and Alt
        // must both be up.
        case WM_CHAR:
            // Typing over a cell opens an empty editor there and hands it the character.
            if (mInputEnabled && (wParam > 32 || wParam == 8) && GetKeyState(VK_CONTROL) >= 0 &&
                GetKeyState(VK_MENU) >= 0) {
                openEditor(true);
                // Posted, not sent, so the character reaches the editor through the message loop
                // after openEditor has finished.
                PostMessageW(mCellEditor.window(), WM_CHAR, wParam, lParam);
            }
            return 0;
        case WM_IME_STARTCOMPOSITION:
            // Sets the place of the input method's window and then leaves the switch, since the
            // default handling has to start the composition.
            if (mInputEnabled) placeComposition();
            break;
        case WM_IME_ENDCOMPOSITION:
            if (mInputEnabled) {
                openEditor(true);
                // The composition began in the grid, so its end is passed on to the editor just
                // opened, the place where the text belongs.
                PostMessageW(mCellEditor.window(), message, wParam, lParam);
            }
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (mInputEnabled && message == WM_KEYDOWN && wParam == VK_F2) {
                openEditor(false);
                return 0;
            }
            // The grid's keys. Alt alone gives WM_SYSKEYDOWN, whose keys the accelerator table's
            // character entries serve; the system's own Alt handling (Alt+F4 among it) never runs.
            if (mInputEnabled && message == WM_KEYDOWN) onKeyDown(static_cast<int>(wParam));
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // Only the scroll code is handed over, not the position in the high word, which is
            // limited to 16 bits. The window is repainted just when the view reports a change.
            if (mInputEnabled && mView.onScrollBar(message == WM_VSCROLL, LOWORD(wParam))) invalidate();
            return 0;
        case WM_MOUSEWHEEL:
            if (mInputEnabled) {
                const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
                const WORD keys = GET_KEYSTATE_WPARAM(wParam);
                if (mView.onWheel(delta, keys & MK_CONTROL, keys & MK_SHIFT)) invalidate();
            }
            return 0;
        case WM_LBUTTONDOWN:
            if (mInputEnabled) {
                // With the mouse captured, a drag that leaves the window still sends its moves and
                // the release here. The coordinates can then be negative, which GET_X_LPARAM keeps
                // and LOWORD would not.
                SetCapture(window);
                onButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            }
            return 0;
        case WM_MOUSEMOVE:
            if (mInputEnabled) onMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            if (mInputEnabled) {
                ReleaseCapture();
                POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // onButtonUp takes screen coordinates, unlike onButtonDown and onMouseMove, which
                // take those of the client area.
                ClientToScreen(window, &point);
                onButtonUp(point);
            }
            return 0;
        case WM_KILLFOCUS:
            // Losing the focus ends a drag as if the button were released at the pointer;
            // GetCursorPos already gives screen coordinates, so nothing is converted.
            if (mInputEnabled) {
                POINT point;
                GetCursorPos(&point);
                onButtonUp(point);
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            if (mInputEnabled) onDoubleClick({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_COMMAND:
            // Asked before the test of mInputEnabled, so that the progress bar's stop button works
            // while the rest of the window takes no input.
            if (mProgress.onCommand(wParam, lParam)) return 0;
            if (!mInputEnabled) return 0;
            if (onCommand(LOWORD(wParam))) return 0;
            break;
        case kMsgMainWindowNotice:
            if (wParam == kNoticeShowPopup && lParam) {
                ShowWindow(reinterpret_cast<HWND>(lParam), SW_SHOWNORMAL);
            } else if (wParam == kNoticeTitleChanged) {
                // The constructor's title notice carries 0 here; any other value is a statistics
                // result to show before the title is set.
                if (lParam) showStatistics(lParam);
                SetWindowTextW(window, wide(mDocument.pendingTitle()));
            } else if (wParam == kNoticeScriptWork) {
                // The notice was posted, so the script may have ended before it arrives; then
                // there is nothing to serve.
                if (scriptRunning()) mScripts->serve();
            }
            return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---------------------------------------------------------------- dialogs

INT_PTR CALLBACK MainWindow::aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        centreOverParent(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void MainWindow::showAbout() { interfaceDialogBox(mInstance, IDD_ABOUTBOX, mWindow, aboutProc, 0); }

INT_PTR CALLBACK MainWindow::tableSizeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Kept with the dialog so that later messages find the window's object: only WM_INITDIALOG
        // carries the parameter. The pointer is used only after OK is pressed, when it has been
        // set.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* grid = reinterpret_cast<MainWindow*>(lParam);
        centreOverParent(dialog);
        setDialogItemText(dialog, IDC_TABLE_ROWS, formatInteger(grid->mModel.rowCount()));
        setDialogItemText(dialog, IDC_TABLE_COLUMNS, formatInteger(grid->mModel.colCount()));
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* grid = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (LOWORD(wParam) != IDOK) return FALSE;
    const TableSizeInput input = checkTableSize(dialogItemText(dialog, IDC_TABLE_ROWS),
                                                dialogItemText(dialog, IDC_TABLE_COLUMNS));
    // A refused size leaves the dialog open with what was typed, and the focus goes back to the
    // rows.
    if (!input.refusal.empty()) {
        MessageBoxW(dialog, wide(input.refusal), L"Tabvane", MB_OK);
        SetFocus(GetDlgItem(dialog, IDC_TABLE_ROWS));
        return TRUE;
    }
    // The input was read before this, and EndDialog only marks the dialog as ended, so the command
    // runs while the procedure is still active.
    EndDialog(dialog, IDOK);
    grid->run(setTableSize(grid->mModel, grid->mSelection, static_cast<int32_t>(input.rows),
                           static_cast<int32_t>(input.cols)));
    return TRUE;
}

void MainWindow::showTableSizeDialog() {
    interfaceDialogBox(mInstance, IDD_TABLE_SIZE, mWindow, tableSizeProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK MainWindow::goToProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        centreOverParent(dialog);
        SetDlgItemTextW(dialog, IDC_GOTO_ROW, L"1");
        SetDlgItemTextW(dialog, IDC_GOTO_COLUMN, L"1");
        HWND row = GetDlgItem(dialog, IDC_GOTO_ROW);
        SetFocus(row);
        // Selects the whole text, so typing a row number replaces the 1 at once.
        SendMessageW(row, EM_SETSEL, 0, -1);
        return FALSE;  // the focus is set
    }
    if (message != WM_COMMAND) return FALSE;
    auto* grid = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (LOWORD(wParam) != IDOK) return FALSE;
    const auto row = parseLeadingInteger(dialogItemText(dialog, IDC_GOTO_ROW));
    const auto col = parseLeadingInteger(dialogItemText(dialog, IDC_GOTO_COLUMN));
    if (!row || !col) {
        // Not a number: say so and let the user correct it.
        MessageBoxW(dialog, wide(uiText(u"请输入数字")), L"Tabvane", MB_OK);
        // Goes to the first field that is wrong: the column if the row was read, else the row,
        // also when both are wrong.
        SetFocus(GetDlgItem(dialog, row ? IDC_GOTO_COLUMN : IDC_GOTO_ROW));
        return TRUE;
    }
    EndDialog(dialog, IDOK);
    // Changes only the view and runs no command, so the repaint has to be asked for separately.
    grid->mView.goTo(*row, *col);
    grid->invalidate();
    return TRUE;
}

void MainWindow::showGoTo() {
    interfaceDialogBox(mInstance, IDD_GOTO, mWindow, goToProc, reinterpret_cast<LPARAM>(this));
}
