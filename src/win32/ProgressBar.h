#pragma once
// The progress bar of long operations and scripts: a "msctls_progress32" child in the middle of the
// main window. While it is shown the main window takes no input; short message pumps keep the
// window painted and the bar moving. A script run holds the bar for its whole length, with a Stop
// button under it.
#include <windows.h>

#include <functional>

class ProgressBar {
public:
    // setInputEnabled(false) when the bar appears, (true) when it goes away.
    explicit ProgressBar(std::function<void(bool)> setInputEnabled) : mSetInputEnabled(std::move(setInputEnabled)) {}
    ~ProgressBar() {
        if (mButtonFont) DeleteObject(mButtonFont);
    }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void setOwner(HWND owner) { mOwner = owner; }
    // One progress report: below 100 shows or moves the bar, 100 or more closes it (while held: fills it).
    void show(int percent);
    // Takes the bar away now, whatever it shows (a script that never reported 100). Not while held.
    void close();
    bool isShown() const { return mBar != nullptr; }
    HWND window() const { return mBar; }

    // A script run: the bar shows from now on with a Stop button under it, reports never close it,
    // and onStop is called when the button is clicked. release() ends it all.
    void hold(std::function<void()> onStop);
    void release();
    bool held() const { return static_cast<bool>(mOnStop); }
    // For the table's long work (open, save, sort, replace all, dedupe, filter): the bar shows a Stop
    // button whenever it appears, and the button or Esc calls this.
    void setStopHandler(std::function<void()> onStop) { mOnLongWorkStop = std::move(onStop); }
    HWND stopButton() const { return mStopButton; }
    // The owner's WM_COMMAND: true when it came from the Stop button (which it then served).
    bool onCommand(WPARAM wParam, LPARAM lParam);

private:
    void create();
    void createStopButton();
    void destroy();
    void pumpMessages();
    void requestStop();

    std::function<void(bool)> mSetInputEnabled;
    std::function<void()> mOnStop;
    std::function<void()> mOnLongWorkStop;
    HWND mOwner = nullptr;
    HWND mBar = nullptr;
    HWND mStopButton = nullptr;
    HFONT mButtonFont = nullptr;
    DWORD mLastPump = 0;  // tick count of the last message pump
};
