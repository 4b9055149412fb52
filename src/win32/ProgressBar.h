#pragma once
// The progress bar of long operations and scripts: a "msctls_progress32" child in the middle of the
// main window. While it is shown the main window takes no input; short message pumps keep the
// window painted and the bar moving.
#include <windows.h>

#include <functional>

class ProgressBar {
public:
    // setInputEnabled(false) when the bar appears, (true) when it goes away.
    explicit ProgressBar(std::function<void(bool)> setInputEnabled) : mSetInputEnabled(std::move(setInputEnabled)) {}
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void setOwner(HWND owner) { mOwner = owner; }
    // One progress report: below 100 shows or moves the bar, 100 or more closes it.
    void show(int percent);
    // Takes the bar away now, whatever it shows (a script that never reported 100).
    void close();
    bool isShown() const { return mBar != nullptr; }
    HWND window() const { return mBar; }

private:
    void pumpMessages();

    std::function<void(bool)> mSetInputEnabled;
    HWND mOwner = nullptr;
    HWND mBar = nullptr;
};
