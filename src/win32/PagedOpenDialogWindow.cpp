// Dialog 149, the paged open: the user picks a large file and a page of it while a worker counts the
// file's records; Open loads the page. The worker posts its running count to the dialog and is
// stopped and joined whenever the dialog ends or the file changes.
#include "win32/MainWindow.h"
#include "win32/PrivateMessages.h"
#include "app/PagedOpenDialog.h"
#include "files/delimited/RecordCounter.h"
#include "model/NumberText.h"
#include "win32/DialogText.h"
#include "win32/InterfaceLanguage.h"
#include "resource.h"
#include "texts/UiText.h"

namespace {

// What the dialog works on: a copy of the paged-open state and the counting worker.
struct PagedOpenSession {
    MainWindow* grid;
    // The buttons and count messages change this copy only. It reaches the document through
    // openPage after Open, so a cancelled dialog leaves the document's own state as it was.
    PagedOpenState state;
    RecordCounter counter;

    // Forgets what the last count found before starting on state.pagePath, so the caller must set
    // the path first. The callback belongs to the counting thread: it captures only the dialog
    // handle and posts instead of sending, because a sent message would wait for the window
    // thread, which may itself be waiting in join.
    void startCounting(HWND dialog) {
        state.counted = false;
        state.encoding.reset();
        state.marks = {};
        counter.start(state.pagePath, [dialog](int64_t count, bool finished) {
            PostMessageW(dialog, finished ? kMsgPagedCountDone : kMsgPagedCountSoFar, static_cast<WPARAM>(count), 0);
        });
    }
};

void showPage(HWND dialog, const PagedOpenState& state) {
    CheckDlgButton(dialog, IDC_PAGED_KEEP_HEADER, state.keepHeader ? BST_CHECKED : BST_UNCHECKED);
    setDialogItemText(dialog, IDC_PAGED_PATH, state.pagePath);
    setDialogItemText(dialog, IDC_PAGED_TOTAL, formatInteger(state.totalRows));
    setDialogItemText(dialog, IDC_PAGED_START, formatInteger(state.startRow));
    setDialogItemText(dialog, IDC_PAGED_COUNT, formatInteger(state.pageSize));
}

// The buttons; true when the message was handled.
bool onButton(HWND dialog, PagedOpenSession& session, int id) {
    // Both fields are read for every command, before it is known which one came; only Previous and
    // Next use the numbers.
    const int64_t start = pagedFieldNumber(dialogItemText(dialog, IDC_PAGED_START));
    const int64_t size = pagedFieldNumber(dialogItemText(dialog, IDC_PAGED_COUNT));
    switch (id) {
        case IDC_PAGED_BROWSE:
            // A cancelled file choice gives nothing back, and the path, the fields and a running
            // count all stay as they are.
            if (auto chosen = session.grid->prompts().chooseFileToPage(session.grid->document().dialogFolder())) {
                session.grid->document().choseInDialog(*chosen);
                setDialogItemText(dialog, IDC_PAGED_PATH, *chosen);
                session.state.pagePath = *chosen;
                session.startCounting(dialog);
            }
            return true;
        case IDC_PAGED_PREVIOUS:
            setDialogItemText(dialog, IDC_PAGED_START, formatInteger(previousPageStart(start, size)));
            return true;
        case IDC_PAGED_NEXT:
            // The limit is whatever the total field shows at this moment. During a count that is
            // the running figure, so whether a next page exists can change as more records are
            // found.
            if (auto next = nextPageStart(start, size, pagedFieldNumber(dialogItemText(dialog, IDC_PAGED_TOTAL))))
                setDialogItemText(dialog, IDC_PAGED_START, formatInteger(*next));
            else
                session.grid->prompts().showMessage(uiText(kNoNextPage), uiText(kNextPageCaption));
            return true;
        case IDC_PAGED_OPEN: {
            const std::u16string path = dialogItemText(dialog, IDC_PAGED_PATH);
            // The count vouches for the total only if it finished and was made for this very path;
            // an edited path field makes the last argument false even when the earlier file was
            // counted.
            const PagedOpenInput input =
                checkPagedOpen(path, dialogItemText(dialog, IDC_PAGED_START), dialogItemText(dialog, IDC_PAGED_COUNT),
                               dialogItemText(dialog, IDC_PAGED_TOTAL), session.state.counted && path == session.state.pagePath);
            if (!input.refusal.empty()) {
                session.grid->prompts().showMessage(input.refusal, uiText(kPathRequiredCaption));
                return true;
            }
            // The encoding and marks were found in the counted file, so they must not be carried
            // over to another one. This comparison has to come before pagePath is overwritten
            // below.
            if (path != session.state.pagePath) {  // typed rather than browsed: not counted
                session.state.counted = false;
                session.state.encoding.reset();
                session.state.marks = {};
            }
            session.state.pagePath = path;
            session.state.startRow = input.startRow;
            session.state.pageSize = input.pageSize;
            session.state.totalRows = input.totalRows;
            session.state.keepHeader = IsDlgButtonChecked(dialog, IDC_PAGED_KEEP_HEADER) == BST_CHECKED;
            // Ends the dialog with the button's id, the one result on which openPaged goes on to
            // load the page.
            EndDialog(dialog, IDC_PAGED_OPEN);
            return true;
        }
        case IDCANCEL: EndDialog(dialog, 0); return true;
        default: return false;
    }
}
}  // namespace

INT_PTR CALLBACK MainWindow::pagedOpenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* session = reinterpret_cast<PagedOpenSession*>(lParam);
        centreOverParent(dialog);
        showPage(dialog, session->state);
        // A remembered path that was already counted keeps its total, encoding and marks, which
        // saves reading a large file again. With no path there is nothing to count until the user
        // browses.
        if (!session->state.pagePath.empty() && !session->state.counted) session->startCounting(dialog);
        return TRUE;
    }
    auto* session = reinterpret_cast<PagedOpenSession*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Dialogs receive some messages before WM_INITDIALOG, such as WM_SETFONT, when no session is
    // stored yet.
    if (!session) return FALSE;
    switch (message) {
        case kMsgPagedCountSoFar:
            setDialogItemText(dialog, IDC_PAGED_TOTAL, formatInteger(static_cast<int64_t>(wParam)));
            return TRUE;
        case kMsgPagedCountDone:
            session->counter.join();  // the worker has posted its last message and is ending
            // Without a result, counted stays false as startCounting left it, and Open then treats
            // the total as not confirmed by a count.
            if (auto result = session->counter.result()) {
                session->state.counted = true;
                session->state.totalRows = result->records;
                session->state.encoding = result->encoding;
                session->state.marks = result->marks;
            }
            return TRUE;
        case WM_COMMAND: return onButton(dialog, *session, LOWORD(wParam)) ? TRUE : FALSE;
        default: return FALSE;
    }
}

void MainWindow::openPaged() {
    // The session lives on this stack frame while the dialog and the worker use it by pointer.
    // That holds because the dialog is modal: the call below returns only once it has ended.
    PagedOpenSession session{this, mDocument.pagedOpen(), RecordCounter{}};
    const INT_PTR result = interfaceDialogBox(mInstance, IDD_PAGED_OPEN, mWindow, pagedOpenProc,
                                           reinterpret_cast<LPARAM>(&session));
    session.counter.stop();  // whatever ended the dialog, no worker outlives it
    if (result != IDC_PAGED_OPEN) return;
    mDocument.openPage(session.state);
    invalidate();
}

void MainWindow::appendFiles() {
    const std::vector<std::u16string> paths = mPrompts->chooseFilesToAppend(mDocument.dialogFolder());
    // Cancelling gives an empty list; leaving here also keeps front() below valid.
    if (paths.empty()) return;
    mDocument.choseInDialog(paths.front());
    mDocument.appendFiles(paths);
    invalidate();
}
