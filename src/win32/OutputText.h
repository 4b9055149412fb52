#pragma once
// The text display inside the output window, behind a small interface so that the window does not
// depend on which control shows the text.
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

class OutputText {
public:
    virtual ~OutputText() = default;
    // Creates the control as a child of the output window.
    virtual void create(HWND parent) = 0;
    // Empties the text; caret, selection and scroll position go back to the start.
    virtual void clear() = 0;
    // Adds text at the end; lines end with "\n".
    virtual void append(std::u16string_view text) = 0;
    // Covers this rectangle of the parent's client area and takes the keyboard focus.
    virtual void place(const RECT& area) = 0;
    // The parent's answer to WM_CTLCOLOR* for the control, or null when the control colours itself.
    virtual HBRUSH background(HWND control, HDC dc) = 0;
    virtual HWND window() const = 0;
    // The text the control holds now.
    virtual std::u16string shown() const = 0;
};

// The program's own editor control, read-only, with both scroll bars on the output window's grey.
std::unique_ptr<OutputText> makeTextEditorOutputText();
