// The text editor with a large script: how long setting a 1 MB text of 20,000 lines takes, and one
// keystroke at its end (the insert and the repaint of the back buffer), as plain text and as a C
// script with syntax colours. The system's multi-line EDIT control, given the same text and the
// same keystroke, is the peer the times are compared with. Target: a keystroke under 16 ms.
// Run under Wine by `make bench`.
#include "win32/TextEditor.h"
#include "win32/Canvas.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// 20,000 lines of about 52 characters: a little over 1 MB of UTF-16.
std::u16string scriptText() {
    std::u16string text;
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(i);
        const std::string line = "int value" + n + " = get(" + n + ", 2) * 3; /* row " + n + " */\n";
        text.append(line.begin(), line.end());
    }
    return text;
}

constexpr int kKeystrokes = 20;

struct Times {
    double setText = 0;
    double keystroke = 0;
};

Times measureTextEditor(HWND parent, const std::u16string& text, RendererMode rendererMode) {
    TextEditor editor;
    editor.create(parent, {0, 0, 1279, 799}, true);
    editor.setRendererMode(rendererMode);
    editor.setGutter(true);
    SetFocus(editor.window());
    Times t;
    auto start = std::chrono::steady_clock::now();
    editor.setText(text);
    editor.paintBuffer();
    t.setText = millisecondsSince(start);
    editor.core().setCaret(editor.text().size());  // the end of the text, scrolled into view
    editor.paintBuffer();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kKeystrokes; ++i) {
        SendMessageW(editor.window(), WM_CHAR, u'x', 1);
        editor.paintBuffer();
    }
    t.keystroke = millisecondsSince(start) / kKeystrokes;
    return t;
}

Times measureEditControl(HWND parent, const std::u16string& text) {
    std::u16string crlf;  // the EDIT control wants carriage returns
    for (char16_t c : text) {
        if (c == u'\n') crlf.push_back(u'\r');
        crlf.push_back(c);
    }
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 0, 0,
                                1280, 800, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    Times t;
    auto start = std::chrono::steady_clock::now();
    SetWindowTextW(edit, reinterpret_cast<const wchar_t*>(crlf.c_str()));
    UpdateWindow(edit);
    t.setText = millisecondsSince(start);
    SetFocus(edit);
    const auto end = static_cast<WPARAM>(crlf.size());
    SendMessageW(edit, EM_SETSEL, end, end);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    UpdateWindow(edit);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kKeystrokes; ++i) {
        SendMessageW(edit, WM_CHAR, u'x', 1);
        UpdateWindow(edit);
    }
    t.keystroke = millisecondsSince(start) / kKeystrokes;
    DestroyWindow(edit);
    return t;
}

void report(const char* name, const Times& editor, const Times& peer) {
    std::printf("%-26s set text %8.2f ms (%.2fx the EDIT control), keystroke %6.2f ms (%.2fx; target < 16 ms): %s\n",
                name, editor.setText, editor.setText / peer.setText, editor.keystroke, editor.keystroke / peer.keystroke,
                editor.keystroke < 16 ? "PASS" : "MISS");
}

}  // namespace

int main() {
    Canvas::startGdiplus();
    HWND parent = CreateWindowExW(0, L"STATIC", L"editor bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1300, 840,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    pumpMessages();
    const std::u16string text = scriptText();
    std::printf("text: %zu UTF-16 units in 20,000 lines\n", text.size());
    const Times peer = measureEditControl(parent, text);
    std::printf("%-26s set text %8.2f ms, keystroke %6.2f ms\n", "EDIT control (peer)", peer.setText, peer.keystroke);
    report("TextEditor, plain text", measureTextEditor(parent, text, RendererMode::Plain), peer);
    report("TextEditor, C script colours", measureTextEditor(parent, text, RendererMode::C), peer);
    DestroyWindow(parent);
    std::fflush(stdout);
    return 0;
}
