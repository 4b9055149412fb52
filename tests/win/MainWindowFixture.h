#pragma once
// The real main window for tests: created in this process, driven with window messages, its back
// buffer read pixel by pixel. Message boxes and file dialogs are answered by the test.
#include "../ScriptedPrompts.h"
#include "win32/MainWindow.h"
#include "model/Table.h"
#include "resource.h"
#include "win32/Canvas.h"
#include "win32/DialogText.h"
#include "platform/WideText.h"
#include <gtest/gtest.h>
#include <cstdlib>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>


struct GdiplusForTheTests {
    GdiplusForTheTests() { Canvas::startGdiplus(); }
};
inline GdiplusForTheTests gGdiplus;

inline void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Modifier keys held while messages are handled: the thread's key state says which are down.
class HeldKeys {
public:
    HeldKeys(bool ctrl, bool alt, bool shift = false) {
        BYTE state[256] = {};
        if (ctrl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
        if (alt) state[VK_MENU] = state[VK_LMENU] = 0x80;
        if (shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys() {
        BYTE state[256] = {};
        SetKeyboardState(state);
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;
};

// A key message as the system makes it for a key pressed with these modifiers (held with HeldKeys):
// Alt without Ctrl gives the WM_SYS… messages and sets the context bit; a release sets the
// previous-state and transition bits.
inline MSG keyMessage(HWND window, WORD key, bool down, bool ctrl, bool alt) {
    constexpr LPARAM kContext = LPARAM{1} << 29, kWasDown = LPARAM{1} << 30, kReleased = LPARAM{1} << 31;
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    LPARAM lParam = 1 | (static_cast<LPARAM>(scan) << 16) | (alt ? kContext : 0);
    if (!down) lParam |= kWasDown | kReleased;
    const bool system = alt && !ctrl;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    return MSG{window, message, key, lParam, 0, {0, 0}};
}

// A message handled as the program's message loop handles it, then whatever it posted.
inline void deliver(MainWindow& grid, MSG msg) {
    if (!grid.translateKeys(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    pumpMessages();
}

// Runs `step` every 50 ms on this thread, with the dialog of this caption once it is up, until the
// step returns true; after 60 s the dialog is cancelled so that a test never waits forever.
class DialogDriver {
public:
    DialogDriver(const wchar_t* caption, std::function<bool(HWND)> step) : mCaption(caption), mStep(std::move(step)) {
        sCurrent = this;
        mTimer = SetTimer(nullptr, 0, 50, tick);
    }
    ~DialogDriver() {
        KillTimer(nullptr, mTimer);
        sCurrent = nullptr;
    }
    bool finished() const { return mFinished; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogDriver* self = sCurrent;
        if (!self || self->mFinished || self->mBusy) return;
        HWND dialog = FindWindowW(L"#32770", self->mCaption);
        if (!dialog) return;
        self->mBusy = true;  // a step that opens a message loop of its own must not run again inside it
        if (++self->mTicks > 1200) {
            EndDialog(dialog, 0);
            self->mFinished = true;
        } else if (self->mStep(dialog)) {
            self->mFinished = true;
        }
        self->mBusy = false;
    }

    static inline DialogDriver* sCurrent = nullptr;
    const wchar_t* mCaption;
    std::function<bool(HWND)> mStep;
    UINT_PTR mTimer = 0;
    int mTicks = 0;
    bool mFinished = false, mBusy = false;
};

// A main window with a client area of exactly 800 × 600 and a new 300 × 26 table.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid = std::make_unique<MainWindow>();
        grid->setPrompts(&prompts);
        window = grid->createMainWindow(GetModuleHandleW(nullptr));
        ASSERT_NE(window, nullptr);
        RECT frame{0, 0, 800, 600};
        AdjustWindowRectEx(&frame, GetWindowLongW(window, GWL_STYLE), TRUE, 0);
        // The table always needs both scroll bars, which take their room from the client area.
        frame.right += GetSystemMetrics(SM_CXVSCROLL);
        frame.bottom += GetSystemMetrics(SM_CYHSCROLL);
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
        ShowWindow(window, SW_SHOWNORMAL);
        pumpMessages();
        RECT client{};
        GetClientRect(window, &client);
        width = client.right;
        height = client.bottom;
        command(IDM_FILE_NEW);
        GetClientRect(window, &client);
        width = client.right;
        height = client.bottom;
    }
    void TearDown() override {
        // With a progress bar up, destroying the window ends the process: a test that failed with the
        // bar shown must not take the rest of the run with it.
        grid->progressBar().close();
        if (IsWindow(window)) DestroyWindow(window);
        pumpMessages();
        grid.reset();
    }
    void command(int id) {
        SendMessageW(window, WM_COMMAND, id, 0);
        pumpMessages();
    }
    // The colour of a back-buffer pixel after a full repaint.
    COLORREF pixel(int x, int y) {
        grid->paintBuffer();
        return GetPixel(grid->view().canvas().dc(), x, y);
    }
    std::u16string title() {
        pumpMessages();
        return windowText(window);
    }
    GridView& view() { return grid->view(); }

    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> grid;
    HWND window = nullptr;
    int width = 0, height = 0;
};

inline bool coloursClose(COLORREF a, COLORREF b, int tolerance = 3) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

inline ::testing::AssertionResult colourNear(COLORREF actual, COLORREF expected, int tolerance = 3) {
    if (coloursClose(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "pixel 0x%06lX, expected 0x%06lX", static_cast<unsigned long>(actual),
                  static_cast<unsigned long>(expected));
    return ::testing::AssertionFailure() << text;
}


// Writes a bitmap as a .bmp file into TABVANE_SCREENSHOT_DIR when that is set, so that a person can
// look at what was drawn.
inline void saveBitmap(HDC dc, HBITMAP bitmap, int w, int h, const char* name) {
    const char* folder = std::getenv("TABVANE_SCREENSHOT_DIR");
    if (!folder) return;
    BITMAPINFOHEADER header{sizeof header, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    GetDIBits(dc, bitmap, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // GDI leaves the alpha byte 0: opaque
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof header + pixels.size()), 0, 0,
                          sizeof(BITMAPFILEHEADER) + sizeof header};
    const std::string path = std::string(folder) + "/" + name + ".bmp";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&file, sizeof file, 1, f);
        std::fwrite(&header, sizeof header, 1, f);
        std::fwrite(pixels.data(), 1, pixels.size(), f);
        std::fclose(f);
    }
}

// What a window shows on the screen, frame and title included, as saveBitmap writes it: for the
// dialogs and tool windows a person looks at.
inline void saveWindowShot(HWND window, const char* name) {
    if (!std::getenv("TABVANE_SCREENSHOT_DIR") || !window) return;
    // The window and its controls paint themselves first.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    pumpMessages();
    RECT box{};
    GetWindowRect(window, &box);
    const int w = box.right - box.left, h = box.bottom - box.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, box.left, box.top, SRCCOPY);
    SelectObject(memory, old);  // a bitmap is read while no device context holds it
    saveBitmap(memory, bitmap, w, h, name);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// What a canvas holds, as saveBitmap writes it.
inline void saveCanvas(Canvas& canvas, const char* name) {
    const ScreenRect area = canvas.area();
    saveBitmap(canvas.dc(), canvas.bitmap(), area.right - area.left + 1, area.bottom - area.top + 1, name);
}

// A script cell of the given kind, as the Script menu leaves it.
inline void putScript(Table& model, int32_t row, int32_t col, CellKind kind, const std::u16string& source) {
    SavedTexts saved;
    saved[firstKeyOf(source)] =
        std::string(reinterpret_cast<const char*>(source.data()), source.size() * 2) + std::string(2, '\0');
    CellRecord record;
    record.setKind(kind);
    record.setBits(firstKeyOf(source));
    model.setCellRecord(row, col, record, saved);
}

// A file of this name in the temporary folder, with these bytes.
inline std::u16string writeTempFile(const char16_t* name, const std::string& bytes) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::u16string path = fromWide(folder);
    path += name;
    if (FILE* f = _wfopen(wide(path), L"wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// The bytes of a file; empty when it cannot be read.
inline std::string fileBytes(const std::u16string& path) {
    std::string bytes;
    if (FILE* f = _wfopen(wide(path), L"rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// The grid's back buffer after a full repaint: what the grid draws in each state.
inline void saveBackBuffer(MainWindow& grid, const char* name) {
    if (!std::getenv("TABVANE_SCREENSHOT_DIR")) return;
    grid.paintBuffer();
    saveCanvas(grid.view().canvas(), name);
}

// A small table with numbers, texts and one script cell of each language.
inline void fillSample(Table& m) {
    const char16_t* names[] = {u"苹果", u"香蕉", u"橙子", u"葡萄", u"西瓜"};
    m.setText(1, 1, u"名称");
    m.setText(1, 2, u"数量");
    m.setText(1, 3, u"单价");
    for (int32_t r = 2; r <= 40; ++r) {
        m.setText(r, 1, names[r % 5]);
        m.setInteger(r, 2, r * 3 - 40);
        m.setNumber(r, 3, r * 1.25);
    }
    auto script = [&](int32_t row, int32_t col, CellKind kind, const std::u16string& source) {
        putScript(m, row, col, kind, source);
    };
    script(3, 5, CellKind::ExprtkScript, u"for (var i := 1; i < 5; i += 1) { B12 := sum(i); } # done");
    script(4, 5, CellKind::CScript, u"int area(int w) { return w * 2; }");
    script(5, 5, CellKind::PythonScript, u"def run(): return get(1, 1)");
    m.setInteger(0, 5, 420);  // a wide column for the scripts
}
