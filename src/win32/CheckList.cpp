// The check-box list window: its class, scroll bars, painting of the visible items and its messages.
#include "win32/CheckList.h"

#include "win32/WindowDpi.h"
#include "win32/WindowOwner.h"

#include <windowsx.h>

#include <algorithm>

namespace {
// Shows a scrollable list of items with check marks in a child window. The model holds the items,
// offsets and sizes, while this code turns window messages into model calls and then updates the
// bars and invalidates the window. Painting goes through the canvas buffer, which onSize rebuilds
// together with its font whenever the client area or DPI changes. The content width is learned
// while painting, as each drawn item reports how wide it came out.
constexpr const wchar_t* kClassName = L"CheckList";
// Resource ids in the program's own module, loaded by loadIcons at the current icon size.
constexpr int kCheckedIcon = 143, kUncheckedIcon = 144;

// Step 0 gives the first colour and step = steps the last: from 0 to 200, step 5 of 19 gives 1000
// / 19 = 52. A one-pixel item has steps = 0, which the max turns into 1 to avoid dividing by zero.
COLORREF blend(COLORREF from, COLORREF to, int step, int steps) {
    auto mix = [&](int a, int b) { return a + (b - a) * step / std::max(steps, 1); };
    return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
               mix(GetBValue(from), GetBValue(to)));
}
}  // namespace

CheckList::CheckList() = default;

// The window may already be gone, since destroying a parent destroys its children, hence the
// IsWindow test. The user data is cleared first, so that messages sent during DestroyWindow find
// no pointer there to an object being torn down.
CheckList::~CheckList() {
    if (mWindow && IsWindow(mWindow)) {
        SetWindowLongPtrW(mWindow, GWLP_USERDATA, 0);
        DestroyWindow(mWindow);
    }
    if (mChecked) DestroyIcon(mChecked);
    if (mUnchecked) DestroyIcon(mUnchecked);
}

bool CheckList::create(HWND parent, int x, int y, int width, int height) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK. The two redraw styles repaint
    // the whole window when its size changes.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);  // a second list finds the class registered
    // Runs before the window exists, so setDpi only rescales the settings, font height and canvas
    // and then returns. That is why the icons are loaded separately, at the size just scaled.
    setDpi(windowDpi(parent));
    loadIcons();
    mWindow = CreateWindowExW(0, kClassName, kClassName, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL,
                              x, y, width, height, parent, nullptr, instance, this);
    if (!mWindow) return false;
    // The canvas learns its window only now, so a WM_SIZE sent during creation is ignored; the
    // explicit onSize then builds the first buffer.
    mCanvas.setWindow(mWindow);
    onSize();
    return true;
}

// Values are scaled from the previous DPI to the new one, so mDpi must change only after both
// rescalings. An unchanged DPI returns early. With a window present, icons, buffer, font and bars
// are then rebuilt from the new sizes.
void CheckList::setDpi(int dpi) {
    if (dpi <= 0 || dpi == mDpi) return;
    rescaleSettings(mModel.settings, mDpi, dpi);
    fontHeight = DpiScale::rescaled(fontHeight, mDpi, dpi);
    mDpi = dpi;
    mCanvas.setDpi(dpi);
    if (!mWindow) return;
    loadIcons();
    onSize();
    refresh();
}

void CheckList::loadIcons() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const int size = mModel.settings.iconSize;
    // Both icons go through the same steps: the old handle is destroyed, then replaced. If loading
    // fails the handle becomes null, and drawIcon then draws nothing.
    for (auto [icon, id] : {std::pair{&mChecked, kCheckedIcon}, std::pair{&mUnchecked, kUncheckedIcon}}) {
        if (*icon) DestroyIcon(*icon);
        *icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
    }
}

void CheckList::onSize() {
    RECT client{};
    GetClientRect(mWindow, &client);
    // The client rectangle excludes its right and bottom edges while the canvas area includes
    // them: a width of 300 becomes 0 to 299.
    mCanvas.setBuffer({0, 0, client.right - 1, client.bottom - 1});
    // Must come after setBuffer, which drops the previous font along with the old buffer.
    mCanvas.setFont(fontHeight, fontFace);
    mModel.setClientSize(client.right, client.bottom);
    updateScrollBars();
}

// Range, page and position are set together from the model, so call this after a change to the
// content size, client size or offsets. Windows hides a bar whose page covers its whole range.
void CheckList::updateScrollBars() {
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, mModel.contentHeight(),
                    UINT(mModel.clientHeight()), mModel.offsetY(), 0};
    SetScrollInfo(mWindow, SB_VERT, &info, TRUE);
    info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, mModel.contentWidth(), UINT(mModel.clientWidth()),
            mModel.offsetX(), 0};
    SetScrollInfo(mWindow, SB_HORZ, &info, TRUE);
}

void CheckList::refresh() {
    if (!mWindow) return;
    mModel.refresh();
    updateScrollBars();
    // No erasing is asked for, because paint fills the entire background itself.
    InvalidateRect(mWindow, nullptr, FALSE);
}

// Draws one row into the buffer. `left` already includes the sideways scroll, while the selection
// spans from 0 to `right`, so the highlight stays in place when the text scrolls.
void CheckList::paintItem(const CheckListItem& item, int32_t left, int32_t top, int32_t right) {
    const CheckListSettings& s = mModel.settings;
    if (item.selected) {
        // The gradient is one line per pixel row, the last row reaching the bottom colour exactly.
        // The border comes afterwards, or the gradient would cover it.
        for (int y = 0; y < s.itemHeight; ++y) {
            mCanvas.setPen(blend(selectionTop, selectionBottom, y, s.itemHeight - 1), 1);
            mCanvas.line(0, top + y, right, top + y);
        }
        mCanvas.setPen(selectionBorder, 1);
        mCanvas.line(0, top, right, top);
        mCanvas.line(0, top + s.itemHeight - 1, right, top + s.itemHeight - 1);
        mCanvas.line(0, top, 0, top + s.itemHeight - 1);
        mCanvas.line(right, top, right, top + s.itemHeight - 1);
    }
    int32_t x = left;
    // Centres the icon in the row: a height of 24 and an icon of 16 leave 4 above.
    const int32_t iconTop = top + (s.itemHeight - s.iconSize) / 2;
    if (s.showChecks) {
        mCanvas.drawIcon(item.checked ? mChecked : mUnchecked, x, iconTop, s.iconSize);
        x += s.iconSize + s.iconGap;
    }
    if (s.showIcons) x += s.iconSize + s.iconGap;  // this program gives its items no icons
    // Without an itemText callback the row is still drawn, with an empty text. The string is a
    // local because `shown` may be a view into it and must not outlive it.
    const std::u16string text = itemText ? itemText(item) : std::u16string();
    const std::u16string_view shown = shownText(text, s.multiLine);
    const int32_t textTop = top + (s.itemHeight - mCanvas.lineHeight()) / 2;
    mCanvas.setTextColour(textColour);
    mCanvas.textRun(x, textTop, shown);
    int32_t width = mModel.itemWidthWithoutText() + mCanvas.stringWidth(shown);
    if (s.showSuffix) {
        const std::u16string suffix = suffixText(item);
        mCanvas.setTextColour(suffixColour);
        mCanvas.textRun(x + mCanvas.stringWidth(shown), textTop, suffix);
        width += mCanvas.stringWidth(suffix);
    }
    // Only painted items are measured, so the sideways range can grow as longer ones scroll into
    // view; the bars are touched only when the model reports a change.
    if (mModel.growContentWidth(width)) updateScrollBars();
}

void CheckList::paint() {
    if (!mCanvas.dc()) return;
    const ScreenRect area = mCanvas.area();
    mCanvas.setSolidBrush(background);
    // fillRect leaves out its right and bottom edges while the area includes them, hence the + 1.
    mCanvas.fillRect(area.left, area.top, area.right + 1, area.bottom + 1);
    const CheckListModel::Visible visible = mModel.visibleItems();
    const int32_t left = mModel.settings.leftMargin - mModel.offsetX();
    int32_t top = visible.firstTop;
    // Only the items in view are drawn. The first may begin above the window, with firstTop giving
    // its position, and each next one lies one item height lower.
    for (size_t i = visible.first; i < visible.end; ++i, top += mModel.settings.itemHeight)
        paintItem(mModel.items[i], left, top, area.right);
}

void CheckList::onScroll(bool vertical, int code) {
    const int bar = vertical ? SB_VERT : SB_HORZ;
    CheckListScroll action;
    int32_t track = 0;
    // One switch serves both bars, because the Windows codes for left and right have the same
    // values as those for up and down. Other codes, such as the end of a scroll, change nothing.
    switch (code) {
        case SB_LINEUP: action = CheckListScroll::LineUp; break;
        case SB_LINEDOWN: action = CheckListScroll::LineDown; break;
        case SB_PAGEUP: action = CheckListScroll::PageUp; break;
        case SB_PAGEDOWN: action = CheckListScroll::PageDown; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The message carries only 16 bits of the position; the bar has all 32.
            SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(mWindow, bar, &info);
            track = info.nTrackPos;
            action = CheckListScroll::Track;
            break;
        }
        case SB_TOP: action = CheckListScroll::Top; break;
        case SB_BOTTOM: action = CheckListScroll::Bottom; break;
        default: return;
    }
    // A scroll that moves nothing, as at the end of the list, costs neither a bar update nor a
    // repaint.
    if (!mModel.scroll(vertical, action, track)) return;
    // Only the moved bar changes: one step costs one bar update and one paint.
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, vertical ? mModel.offsetY() : mModel.offsetX(), 0};
    SetScrollInfo(mWindow, bar, &info, TRUE);
    InvalidateRect(mWindow, nullptr, FALSE);
}

LRESULT CALLBACK CheckList::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* list = windowOwner<CheckList>(window, message, lParam);
    // Messages that arrive while no list is attached to the window get the default handling.
    if (!list) return DefWindowProcW(window, message, wParam, lParam);
    // CreateWindowExW has not returned yet, but onMessage passes mWindow to DefWindowProcW, so the
    // handle must be stored with this first message.
    if (message == WM_NCCREATE) list->mWindow = window;
    return list->onMessage(message, wParam, lParam);
}

LRESULT CheckList::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(mWindow, &ps);
            // The whole picture is drawn into the buffer and then copied in one step, so
            // half-drawn rows do not show.
            paint();
            mCanvas.copyTo(dc, mCanvas.area());
            EndPaint(mWindow, &ps);
            return 0;
        }
        // Reports the background as erased; erasing it before each copy would make the list
        // flicker.
        case WM_ERASEBKGND: return 1;
        case WM_DPICHANGED_AFTERPARENT: setDpi(windowDpi(mWindow)); return 0;
        case WM_SIZE:
            if (mCanvas.window()) onSize();
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL: onScroll(message == WM_VSCROLL, LOWORD(wParam)); return 0;
        case WM_MOUSEWHEEL: {
            const bool sideways = GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT;
            if (mModel.wheel(GET_WHEEL_DELTA_WPARAM(wParam), sideways)) {
                // The wheel may have moved either offset, sideways with Shift held, so both bars
                // are brought up to date.
                updateScrollBars();
                InvalidateRect(mWindow, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        // Windows sends the double-click message in place of the second button-down, so a double
        // click reaches the model as one click followed by one doubleClick.
        case WM_LBUTTONDBLCLK:
            SetFocus(mWindow);
            if (message == WM_LBUTTONDOWN)
                mModel.click(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), shift, ctrl);
            else
                mModel.doubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), shift, ctrl);
            InvalidateRect(mWindow, nullptr, FALSE);
            return 0;
        case WM_CHAR:
        // mWindow keeps its value after destruction, which is why the destructor asks IsWindow
        // before using it.
        case WM_DESTROY: return 0;
        default: return DefWindowProcW(mWindow, message, wParam, lParam);
    }
}
