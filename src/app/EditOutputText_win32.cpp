#include "app/OutputText.h"

#include <string>

namespace {

constexpr COLORREF kBackground = RGB(230, 231, 232);

// The EDIT control breaks lines at "\r\n".
std::wstring withCarriageReturns(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    for (char16_t c : text) {
        if (c == u'\n') out += L'\r';
        out += static_cast<wchar_t>(c);
    }
    return out;
}

class EditOutputText : public OutputText {
public:
    ~EditOutputText() override {
        if (mBrush) DeleteObject(mBrush);
    }

    void create(HWND parent) override {
        mEdit = CreateWindowExW(0, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                    ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                                0, 0, 10, 10, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        // No length limit: a run can report many errors.
        SendMessageW(mEdit, EM_SETLIMITTEXT, 0, 0);
        SendMessageW(mEdit, WM_SETFONT, SendMessageW(parent, WM_GETFONT, 0, 0), FALSE);  // the dialog's font
        // The text keeps 3, 3, 2, 2 pixels from the edges.
        SendMessageW(mEdit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(3, 2));
        mBrush = CreateSolidBrush(kBackground);
    }

    void clear() override {
        SetWindowTextW(mEdit, L"");
        SendMessageW(mEdit, EM_SETSEL, 0, 0);
        SendMessageW(mEdit, EM_SCROLLCARET, 0, 0);
    }

    void append(std::u16string_view text) override {
        const std::wstring lines = withCarriageReturns(text);
        const LRESULT end = GetWindowTextLengthW(mEdit);
        SendMessageW(mEdit, EM_SETSEL, end, end);
        SendMessageW(mEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(lines.c_str()));
    }

    void place(const RECT& area) override {
        MoveWindow(mEdit, area.left, area.top + 3, area.right - area.left, area.bottom - area.top - 3, TRUE);
        // Only a window the user sees takes the focus: the hidden window must not take the activation
        // from the main window when it is created.
        if (!IsWindowVisible(GetParent(mEdit))) return;
        SetFocus(mEdit);
        // The dialog manager selects an edit control's whole text when it gets the focus by activation.
        SendMessageW(mEdit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    }

    HBRUSH background(HWND control, HDC dc) override {
        if (control != mEdit) return nullptr;
        SetBkColor(dc, kBackground);
        return mBrush;
    }

    HWND window() const override { return mEdit; }

private:
    HWND mEdit = nullptr;
    HBRUSH mBrush = nullptr;
};

}  // namespace

std::unique_ptr<OutputText> makeEditOutputText() { return std::make_unique<EditOutputText>(); }
