#pragma once
// The output window: a modeless tool window (dialog 147) that shows the error reports of a script
// run. Closing it only hides it; the next run that reports an error shows it again.
#include "app/OutputPlacement.h"
#include "win32/OutputText.h"
#include "scripts/ScriptOutput.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class OutputWindow : public ScriptOutput {
public:
    explicit OutputWindow(std::unique_ptr<OutputText> display = makeTextEditorOutputText());
    ~OutputWindow();
    OutputWindow(const OutputWindow&) = delete;
    OutputWindow& operator=(const OutputWindow&) = delete;

    // Creates the window hidden, owned by the main window.
    void create(HINSTANCE instance, HWND owner);

    void clear() override;
    void append(std::u16string_view text) override;
    bool holdsText() const override { return !mText.empty(); }
    void show() override;
    // The next show first moves the window to where this says, given where it stands (screen
    // pixels); null leaves it where it is.
    void placeOnNextShow(std::function<PlacementBox(const PlacementBox& window)> place) {
        mPlaceOnShow = std::move(place);
    }

    const std::u16string& text() const { return mText; }
    HWND window() const { return mWindow; }
    OutputText& display() { return *mDisplay; }

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<OutputText> mDisplay;
    std::u16string mText;
    HWND mWindow = nullptr;
    std::function<PlacementBox(const PlacementBox&)> mPlaceOnShow;
};
