// The text editor with a large script: how long setting a 1 MB text takes, and one keystroke (the
// insert and the repaint of the back buffer) at its end and in its middle, as plain text and with
// the syntax colours of each script language. The system's multi-line EDIT control, given the same
// text and the same keystrokes, is the peer the times are compared with. Target: a keystroke under
// 16 ms. Each figure is the best of three rounds; the process's peak memory so far is printed beside
// the editor's. Run under Wine by `make bench`.
#include "../ScriptTexts.h"

#include "win32/TextEditor.h"
#include "win32/Canvas.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int kKeystrokes = 20;
constexpr int kRounds = 3;
constexpr double kTargetMilliseconds = 16;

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

struct Times {
    double setText = 0;
    double keyAtEnd = 0;
    double keyInMiddle = 0;
};

// The best of kRounds rounds of kKeystrokes keys, milliseconds a key; `place` puts the caret
// before each round, `key` types one character and shows it.
template <typename Place, typename Key>
double bestKeystroke(Place place, Key key) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        place();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kKeystrokes; ++i) key();
        best = std::min(best, millisecondsSince(start) / kKeystrokes);
    }
    return best;
}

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
    auto key = [&] {
        SendMessageW(editor.window(), WM_CHAR, u'x', 1);
        editor.paintBuffer();
    };
    // The caret at the end of the text, or of the middle line, scrolled into view.
    t.keyAtEnd = bestKeystroke(
        [&] {
            editor.core().setCaret(editor.text().size());
            editor.paintBuffer();
        },
        key);
    const size_t middle = bench_scripts::middleLineEnd(editor.text());
    t.keyInMiddle = bestKeystroke(
        [&] {
            editor.core().setCaret(middle);
            editor.paintBuffer();
        },
        key);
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
    auto placeAt = [&](WPARAM at) {
        SendMessageW(edit, EM_SETSEL, at, at);
        SendMessageW(edit, EM_SCROLLCARET, 0, 0);
        UpdateWindow(edit);
    };
    auto key = [&] {
        SendMessageW(edit, WM_CHAR, u'x', 1);
        UpdateWindow(edit);
    };
    t.keyAtEnd = bestKeystroke([&] { placeAt(static_cast<WPARAM>(GetWindowTextLengthW(edit))); }, key);
    // The middle line's end, counted with the carriage returns before it.
    const size_t middle = bench_scripts::middleLineEnd(text);
    const auto middleInEdit = static_cast<WPARAM>(middle + std::count(text.begin(), text.begin() + middle, u'\n'));
    t.keyInMiddle = bestKeystroke([&] { placeAt(middleInEdit); }, key);
    DestroyWindow(edit);
    return t;
}

double peakMegabytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024 * 1024);
}

const char* verdict(double ms) { return ms <= kTargetMilliseconds ? "PASS" : "MISS"; }

void report(const char* name, const Times& editor, const Times& peer) {
    std::printf("  %-32s set text %8.2f ms (%.2fx the EDIT control)\n", name, editor.setText,
                editor.setText / peer.setText);
    std::printf("  %-32s key at the end %6.2f ms (%.2fx; target 16 ms: %.2fx): %s; in the middle %6.2f ms (%.2fx; "
                "target 16 ms: %.2fx): %s; peak memory %.1f MB\n",
                "", editor.keyAtEnd, editor.keyAtEnd / peer.keyAtEnd, editor.keyAtEnd / kTargetMilliseconds,
                verdict(editor.keyAtEnd), editor.keyInMiddle, editor.keyInMiddle / peer.keyInMiddle,
                editor.keyInMiddle / kTargetMilliseconds, verdict(editor.keyInMiddle), peakMegabytes());
}

}  // namespace

int main() {
    Canvas::startGdiplus();
    HWND parent = CreateWindowExW(0, L"STATIC", L"editor bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1300, 840,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    pumpMessages();
    for (ScriptLanguage language : {ScriptLanguage::C, ScriptLanguage::Python, ScriptLanguage::Exprtk}) {
        const std::u16string text = bench_scripts::largeScript(language);
        const size_t lines = std::count(text.begin(), text.end(), u'\n') + 1;
        std::printf("%s script: %zu UTF-16 units in %zu lines\n", bench_scripts::languageName(language), text.size(),
                    lines);
        const Times peer = measureEditControl(parent, text);
        std::printf("  %-32s set text %8.2f ms, key at the end %6.2f ms, in the middle %6.2f ms\n",
                    "EDIT control (peer)", peer.setText, peer.keyAtEnd, peer.keyInMiddle);
        if (language == ScriptLanguage::C)
            report("TextEditor, plain text", measureTextEditor(parent, text, RendererMode::Plain), peer);
        const std::string coloured = std::string("TextEditor, ") + bench_scripts::languageName(language) + " colours";
        report(coloured.c_str(), measureTextEditor(parent, text, rendererModeOfLanguage(language)), peer);
    }
    DestroyWindow(parent);
    std::fflush(stdout);
    return 0;
}
