// Script runs (F5, F8): the run goes on on its own thread while the window thread stays in a message
// loop of its own, painting the window, serving the run and taking no input but the Stop button and
// Esc. A run that a stop does not end leads to the question whether to wait on.
#include "win32/MainWindow.h"

#include "app/ScriptSession.h"
#include "app/OutputPlacement.h"
#include "app/UnresponsiveRun.h"
#include "win32/PrivateMessages.h"

#include <functional>
#include <optional>
#include <utility>

namespace {

// How often the run's loop looks at the clock when no message comes.
constexpr DWORD kRunLoopTickMs = 50;
// How often the grid shows what the scripts wrote meanwhile.
constexpr DWORD kRunRepaintMs = 200;

// Where the output window may open: away from the cells the run wrote, as far as the grid shows
// them, and inside the work area of the main window's monitor.
std::function<PlacementBox(const PlacementBox&)> outputPlacement(HWND window, const GridView& view,
                                                                 const std::optional<CellRange>& written) {
    if (!window) return nullptr;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OutputPlacementRequest request;
    request.grid = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        request.screen = {monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right, monitor.rcWork.bottom};
    else
        request.screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (written) {
        Selection block;
        block.currentRow = block.firstRow = written->firstRow;
        block.currentCol = block.firstCol = written->firstCol;
        block.lastRow = written->lastRow;
        block.lastCol = written->lastCol;
        const Pane& pane = view.mainPane();
        const ScreenRect cellsArea{pane.left + view.rowHeaderWidth(), pane.top + view.headerStripHeight(),
                                   pane.right, pane.bottom};
        request.written = shownPart(view.blockScreenRect(block), cellsArea, origin.x, origin.y);
    }
    return [request](const PlacementBox& current) {
        OutputPlacementRequest now = request;
        now.window = current;
        return placeOutputWindow(now);
    };
}

// Keyboard and mouse input for the windows' contents (moving and sizing the frame stay possible).
bool isInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

}  // namespace

void MainWindow::createScriptSession() {
    ScriptShellActions actions;
    actions.save = [this] { return mDocument.save(); };
    actions.saveAs = [this](const std::u16string& path) { return mDocument.saveToPath(path); };
    actions.showProgress = [this](int percent) { mProgress.show(percent); };
    actions.progressShown = [this] { return mProgress.isShown(); };
    actions.closeProgress = [this] { mProgress.close(); };
    // From the run's thread: the window thread serves it from its message queue.
    actions.wake = [this] {
        if (HWND window = mWindow) PostMessageW(window, kMsgMainWindowNotice, kNoticeScriptWork, 0);
    };
    mScripts = std::make_unique<ScriptSession>(mModel, mCommands, mSelection, mOutput, std::move(actions));
}

bool MainWindow::scriptRunning() const { return mScripts && mScripts->running(); }

void MainWindow::runScripts(bool selectedOnly) {
    if (scriptRunning()) return;
    mProgress.hold([this] { mScripts->requestStop(); });
    if (HWND stop = mProgress.stopButton()) SetFocus(stop);
    mScripts->start(selectedOnly);
    std::optional<int> quit;  // a WM_QUIT that came meanwhile, for the main loop afterwards
    uint64_t shownWrites = mScripts->cellWriteCount();
    DWORD shownAt = GetTickCount();
    while (!mScripts->finished()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kRunLoopTickMs, QS_ALLINPUT);
        MSG msg;
        while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                quit = static_cast<int>(msg.wParam);
            else
                dispatchDuringScriptRun(msg);
        }
        mScripts->serve();
        if (GetTickCount() - shownAt >= kRunRepaintMs && mScripts->cellWriteCount() != shownWrites) {
            shownWrites = mScripts->cellWriteCount();
            shownAt = GetTickCount();
            // The bar and its button over the grid paint again after it.
            if (mWindow) RedrawWindow(mWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        }
        if (mScripts->unresponsiveQuestionDue()) askAboutUnresponsiveScript();
    }
    // The run's thread is done: what it wrote, and the grid after it, stay as they are now.
    mOutput.placeOnNextShow(outputPlacement(mWindow, mView, mScripts->runner().writtenBlock()));
    mScripts->finish();
    mOutput.placeOnNextShow(nullptr);
    mProgress.release();
    if (mWindow) SetFocus(mWindow);
    invalidate();
    if (quit) PostQuitMessage(*quit);
    if (std::exchange(mCloseAfterScriptRun, false) && mWindow) PostMessageW(mWindow, WM_CLOSE, 0, 0);
}

// Esc stops the run; the Stop button takes its keys and clicks; other input goes nowhere, so that
// nothing changes the table under the script.
void MainWindow::dispatchDuringScriptRun(const MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        mScripts->requestStop();
        return;
    }
    if (isInput(msg.message) && msg.hwnd != mProgress.stopButton()) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void MainWindow::askAboutUnresponsiveScript() {
    const UnresponsiveRunChoice choice = askAboutUnresponsiveRun(*mPrompts);
    // The run may have ended while the question was up: then there is nothing left to end.
    if (choice == UnresponsiveRunChoice::SaveAndExit && !mScripts->finished()) endForUnstoppableScript();
    mScripts->keepWaiting();
}

void MainWindow::endForUnstoppableScript() {
    {
        auto scriptWrites = mScripts->lockTable();
        mHoldingScriptWrites = true;
        // The run's writes are in no command yet: the table goes into the journal whole, so the
        // next start offers it back.
        mJournal.snapshotNow();
        if (mBeforeForcedExit) mBeforeForcedExit();
    }
    // At once: the script's thread cannot be ended on its own, and nothing else may run on.
    TerminateProcess(GetCurrentProcess(), kUnstoppableScriptExitCode);
    ExitProcess(kUnstoppableScriptExitCode);
}
