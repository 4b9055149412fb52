// The output window's text shown by the program's own editor control: read-only, with both scroll
// bars, on the output window's grey, text 3, 3, 2, 2 pixels (at 96 DPI) in from the edges.
#include "win32/OutputText.h"
#include "win32/TextEditor.h"

namespace {

constexpr COLORREF kBackground = RGB(230, 231, 232);

class TextEditorOutputText : public OutputText {
public:
    void create(HWND parent) override {
        mEditor.create(parent, {0, 0, 9, 9}, true);
        mEditor.setReadOnly(true);
        mEditor.setBackground(kBackground);
        const DpiScale scale(mEditor.dpi());
        mEditor.setOffsets(scale.toDevice(3), scale.toDevice(3), scale.toDevice(2), scale.toDevice(2));
    }

    void clear() override { mEditor.setText(u""); }

    void append(std::u16string_view text) override { mEditor.appendText(text); }

    void place(const RECT& area) override {
        // Only a window the user sees takes the focus: the hidden output window must not take the
        // activation from the main window when it is created.
        if (!IsWindowVisible(GetParent(mEditor.window()))) {
            MoveWindow(mEditor.window(), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
            return;
        }
        mEditor.place({area.left, area.top, area.right - 1, area.bottom - 1});
    }

    HBRUSH background(HWND, HDC) override { return nullptr; }  // the editor paints itself

    HWND window() const override { return mEditor.window(); }
    std::u16string shown() const override { return mEditor.text(); }

private:
    TextEditor mEditor;
};

}  // namespace

std::unique_ptr<OutputText> makeTextEditorOutputText() { return std::make_unique<TextEditorOutputText>(); }
