// The column profile dialog: the figures of the current column on the left and its histogram or
// bar chart on the right, drawn through a Canvas. What goes where is decided in view/ProfileChart.
#include "win32/MainWindow.h"
#include "win32/WindowDpi.h"

#include "operations/ColumnProfile.h"
#include "resource.h"
#include "view/ProfileChart.h"
#include "win32/Canvas.h"
#include "win32/InterfaceLanguage.h"

namespace {

// Profiles the selection's current column and shows the result in a modal dialog.
// showColumnProfile computes the figures before the window exists and keeps them in a
// ProfileDialog on its stack; the dialog procedure reaches that record through DWLP_USER.
// WM_INITDIALOG prepares the canvas, and its buffer, scale and font must be set before the first
// WM_PAINT, which redraws the whole canvas and copies it to the screen.
constexpr int32_t kFontHeight = 14;
constexpr const char16_t* kFontFace = u"宋体";
constexpr int32_t kMargin = 12;
constexpr int32_t kFiguresWidth = 260;  // the left column of figure lines
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kBar = RGB(79, 129, 189);
constexpr COLORREF kAxis = RGB(128, 128, 128);

// Lives on showColumnProfile's stack for as long as the dialog runs. The model is held by
// reference, so the table must outlive the dialog.
struct ProfileDialog {
    const Table& model;
    int32_t column;
    ColumnProfile profile;
    Canvas canvas;
    DpiScale scale;  // the dialog's screen; the margins and the font are 96-DPI pixels
};

// The space above the button, where everything is drawn.
ScreenRect drawingArea(HWND dialog) {
    RECT client{}, button{};
    GetClientRect(dialog, &client);
    GetWindowRect(GetDlgItem(dialog, IDOK), &button);
    // GetWindowRect answers in screen coordinates; the RECT is converted to the dialog's own as
    // two points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&button), 2);
    // The edges are the last pixels inside: a client width of 800 and a button top of 560 give
    // right 799 and bottom 559.
    return {0, 0, client.right - 1, button.top - 1};
}

void paintProfile(ProfileDialog& state) {
    Canvas& canvas = state.canvas;
    const ScreenRect area = canvas.area();
    canvas.setSolidBrush(kBackground);
    canvas.fillRect(area.left, area.top, area.right, area.bottom);
    canvas.setTextColour(kText);
    // Measured with the canvas's current font, so it already follows the screen's DPI.
    const int32_t lineHeight = canvas.lineHeight();
    const int32_t margin = state.scale.toDevice(kMargin);
    int32_t y = margin;
    for (const std::u16string& line : profileFigureLines(state.model, state.column, state.profile)) {
        canvas.textRun(margin, y, line);
        y += lineHeight;
    }
    // At 96 DPI the plot starts at x = 12 + 260 = 272; at 192 DPI both parts double and it starts
    // at 544.
    const ScreenRect plot{margin + state.scale.toDevice(kFiguresWidth), margin, area.right - margin,
                          area.bottom - margin};
    // The layout measures its labels through the callback, with the same canvas and font that draw
    // them below.
    const ProfileChart chart = layoutProfileChart(state.model, state.column, state.profile, plot, lineHeight,
                                                  [&](std::u16string_view text) { return canvas.stringWidth(text); });
    canvas.setSolidBrush(kBar);
    for (const ScreenRect& bar : chart.bars) canvas.fillRect(bar.left, bar.top, bar.right, bar.bottom);
    canvas.setPen(kAxis, 1);
    canvas.line(chart.axes.left, chart.axes.top, chart.axes.left, chart.axes.bottom);
    // A bar chart gets the vertical axis alone; the horizontal one is drawn for a histogram.
    if (chart.histogram) canvas.line(chart.axes.left, chart.axes.bottom, chart.axes.right, chart.axes.bottom);
    for (const ChartLabel& label : chart.labels) canvas.textRun(label.x, label.y, label.text);
}

INT_PTR CALLBACK profileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<ProfileDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            state = reinterpret_cast<ProfileDialog*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            state->canvas.setWindow(dialog);
            state->canvas.setBuffer(drawingArea(dialog));
            state->scale = windowScale(dialog);
            state->canvas.setDpi(state->scale.dpi());
            state->canvas.setFont(state->scale.toDevice(kFontHeight), kFontFace);
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(dialog, &ps);
            paintProfile(*state);
            state->canvas.copyTo(dc, state->canvas.area());
            EndPaint(dialog, &ps);
            return TRUE;
        }
        case WM_COMMAND:
            // Esc arrives as IDCANCEL and ends the dialog just like OK; the caller ignores the
            // result.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

}  // namespace

void MainWindow::showColumnProfile() {
    const int32_t column = mSelection.currentCol;
    // Column 0 is refused too: with a colCount of 5, columns 1 to 4 can be profiled.
    if (column < 1 || column >= mModel.colCount()) return;
    // Filled in the order of the fields; canvas and scale stay at their defaults until
    // WM_INITDIALOG.
    ProfileDialog state{mModel, column, profileColumn(mModel, column), {}, {}};
    if (state.profile.stopped) return;  // the user stopped it on the progress bar: nothing to show
    interfaceDialogBox(mInstance, IDD_COLUMN_PROFILE, mWindow, profileProc,
                    reinterpret_cast<LPARAM>(&state));
}
