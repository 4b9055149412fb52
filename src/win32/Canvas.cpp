// The canvas's GDI buffer, pens, brushes and clipping, its GDI+ fills, and the cached character widths.
#include "win32/Canvas.h"

#include "platform/WideText.h"
#include "view/DpiScale.h"

#include <gdiplus.h>

#include <algorithm>

namespace {
// Draws one window's content off screen and measures its text. setBuffer builds the memory DC, its
// bitmap and the GDI+ graphics bound to that DC; the drawing calls change only that bitmap, and
// copyTo moves the result to a target DC. A new buffer starts with the default font, so setFont
// has to follow setBuffer before text is measured or drawn. setFont and setDpi refresh the space
// size, from which line height, tab width and text layout follow. The clip stack is applied to GDI
// and GDI+ together.
ULONG_PTR gGdiplusToken = 0;

// A COLORREF holds no opacity, so alpha is passed beside it: 0 is invisible and 255 opaque. The
// cast keeps only the low eight bits, so the value has to stay within that range.
Gdiplus::Color gdiplusColour(COLORREF colour, int alpha) {
    return Gdiplus::Color(static_cast<BYTE>(alpha), GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Rectangles that do not meet give an inverted result, with right below left or bottom below top:
// 0 to 9 against 20 to 30 gives left 20, right 9. copyTo and pushClip test for exactly that.
// Because edges are inclusive, right equal to left is still one pixel wide.
ScreenRect intersect(const ScreenRect& a, const ScreenRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
}  // namespace

// The token doubles as the "running" mark: while it is non-zero a further call does nothing, and
// stopGdiplus clears it so that GDI+ can be started again.
void Canvas::startGdiplus() {
    if (gGdiplusToken) return;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gGdiplusToken, &input, nullptr);
}

void Canvas::stopGdiplus() {
    if (!gGdiplusToken) return;
    Gdiplus::GdiplusShutdown(gGdiplusToken);
    gGdiplusToken = 0;
}

// One slot for each possible UTF-16 code unit, so charWidth can index without a bounds check. Zero
// stands for "not measured yet".
Canvas::Canvas() : mWidthCache(65536, 0) {}

Canvas::~Canvas() { freeBuffer(); }

// Line height is the font's height plus the gap. The size is measured afresh on each call, so the
// gap is added once and does not pile up when the font or DPI changes repeatedly.
void Canvas::measureSpace() {
    GetTextExtentPoint32W(mDc, L" ", 1, &mSpaceSize);
    mSpaceSize.cy += mLineGap;
}

// The edges are inclusive, hence the + 1 in the bitmap's size: 0 to 299 makes 300 pixels. An empty
// rectangle still gets a bitmap of one pixel. The earlier buffer goes first, along with its font,
// pen, brush and clips.
void Canvas::setBuffer(const ScreenRect& rect) {
    freeBuffer();
    HDC windowDc = GetDC(mWindow);
    mArea = rect;
    mDc = CreateCompatibleDC(windowDc);
    // The bitmap is made to match the window's DC, not the new memory DC: a fresh memory DC holds
    // a monochrome bitmap, and a match to it would be monochrome too.
    mBitmap = CreateCompatibleBitmap(windowDc, std::max(rect.right - rect.left + 1, 1), std::max(rect.bottom - rect.top + 1, 1));
    // The objects the DC came with are kept, because freeBuffer must select them back before it
    // can delete the canvas's own.
    mOldBitmap = static_cast<HBITMAP>(SelectObject(mDc, mBitmap));
    mBrush = CreateSolidBrush(RGB(255, 255, 255));
    mOldBrush = static_cast<HBRUSH>(SelectObject(mDc, mBrush));
    mPen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    mOldPen = static_cast<HPEN>(SelectObject(mDc, mPen));
    SetBkMode(mDc, TRANSPARENT);
    measureSpace();
    mGraphics = std::make_unique<Gdiplus::Graphics>(mDc);
    ReleaseDC(mWindow, windowDc);
}

// The order matters: clips are popped while the DC still exists, the GDI+ graphics goes before the
// DC it draws on, and the original objects are selected back because GDI does not delete a bitmap,
// pen or font that a DC still holds. Clearing the handles at the end lets the function run again,
// as setBuffer followed by the destructor makes it do.
void Canvas::freeBuffer() {
    while (!mClipRects.empty()) popClip();
    mGraphics.reset();
    if (mDc) {
        if (mOldBrush) SelectObject(mDc, mOldBrush);
        if (mOldPen) SelectObject(mDc, mOldPen);
        if (mOldFont) SelectObject(mDc, mOldFont);
        if (mOldBitmap) SelectObject(mDc, mOldBitmap);
        DeleteDC(mDc);
    }
    if (mBitmap) DeleteObject(mBitmap);
    if (mPen) DeleteObject(mPen);
    if (mFont) DeleteObject(mFont);
    if (mBrush) DeleteObject(mBrush);
    mDc = nullptr;
    mBitmap = mOldBitmap = nullptr;
    mPen = mOldPen = nullptr;
    mFont = mOldFont = nullptr;
    mBrush = mOldBrush = nullptr;
}

// The rectangle is in the target's coordinates and is cut to the buffered area. The source
// position is taken relative to that area: with an area starting at x = 100, target column 120 is
// read from bitmap column 20.
void Canvas::copyTo(HDC target, const ScreenRect& rect) const {
    if (!mDc || rect.right == rect.left || rect.bottom == rect.top) return;
    ScreenRect r = rect;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r = intersect(r, mArea);
    if (r.right < r.left || r.bottom < r.top) return;
    BitBlt(target, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, mDc, r.left - mArea.left,
           r.top - mArea.top, SRCCOPY);
}

void Canvas::setFont(int32_t height, const std::u16string& face) {
    HFONT font = CreateFontW(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, wide(face));
    // The new font is selected before the old one is deleted, since a selected font must not be
    // deleted. Only the first call stores the previous font, the DC's own; later calls get back
    // the canvas's font, which is deleted here.
    HGDIOBJ previous = SelectObject(mDc, font);
    if (!mOldFont) mOldFont = static_cast<HFONT>(previous);
    if (mFont) DeleteObject(mFont);
    mFont = font;
    measureSpace();
    // The cached widths belong to the previous font; kept, they would misplace text and spoil
    // measurements.
    std::fill(mWidthCache.begin(), mWidthCache.end(), 0);
}

// Works before a buffer exists too: the scaled gap is stored, and setBuffer measures with it
// later.
void Canvas::setDpi(int dpi) {
    const DpiScale scale(dpi);
    mLineGap = scale.toDevice(kLineGap);
    mTopPad = scale.toDevice(kTopPad);
    if (mDc) measureSpace();
}

// Selects first and deletes afterwards, as a pen in use cannot be deleted. The DC's original pen
// stays in mOldPen, untouched, for freeBuffer.
void Canvas::setPen(COLORREF colour, int width) {
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    SelectObject(mDc, pen);
    if (mPen) DeleteObject(mPen);
    mPen = pen;
}

void Canvas::setBrush(HBRUSH brush) {
    SelectObject(mDc, brush);
    if (mBrush) DeleteObject(mBrush);
    mBrush = brush;
}

// The added pixel assumes that a line runs rightwards or downwards: from x = 2 to 6, LineTo gets 7
// and pixels 2 to 6 are painted. Equal end points paint one pixel. Slanted lines are passed on
// unchanged, so their end point stays out.
void Canvas::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(mDc, x1, y1, nullptr);
    // LineTo leaves out its end point; one more pixel draws it.
    if (y1 == y2) x2 += 1;
    else if (x1 == x2) y2 += 1;
    LineTo(mDc, x2, y2);
}

void Canvas::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RECT r{left, top, right, bottom};
    FillRect(mDc, &r, mBrush);
}

void Canvas::fillPolygon(const POINT* points, int count) {
    // Polygon outlines with the selected pen, so a null pen stands in during the call and only the
    // current brush shows.
    HGDIOBJ previousPen = SelectObject(mDc, GetStockObject(NULL_PEN));
    Polygon(mDc, points, count);
    SelectObject(mDc, previousPen);
}

void Canvas::fillAlpha(const ScreenRect& rect, COLORREF colour, int alpha) {
    if (!mGraphics) return;
    const ScreenRect r = intersect(rect, mArea);
    Gdiplus::SolidBrush brush(gdiplusColour(colour, alpha));
    mGdiplusStatus = mGraphics->FillRectangle(&brush, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
}

void Canvas::fillGradient(const ScreenRect& rect, COLORREF top, COLORREF bottom) {
    if (!mGraphics) return;
    const int h = rect.bottom - rect.top + 1;
    const int w = rect.right - rect.left + 1;
    // The gradient runs from y = 0 of the buffer: header strips always sit at a pane's top.
    Gdiplus::LinearGradientBrush brush(Gdiplus::Point(0, 0), Gdiplus::Point(0, h), gdiplusColour(top, 255),
                                       gdiplusColour(bottom, 255));
    // Tiling repeats the blend every h pixels, so a rectangle lower in the buffer continues the
    // pattern instead of starting it at its own top.
    brush.SetWrapMode(Gdiplus::WrapModeTile);
    mGdiplusStatus = mGraphics->FillRectangle(&brush, rect.left, rect.top, w, h);
}

// Inverting the same rectangle a second time restores the pixels, so a mark drawn this way can be
// removed without repainting.
void Canvas::invert(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RECT r{left, top, right, bottom};
    InvertRect(mDc, &r);
}

void Canvas::drawIcon(HICON icon, int32_t x, int32_t y, int32_t size) {
    if (icon) DrawIconEx(mDc, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
}

// GDI and GDI+ keep separate clips, so both are set here. The top region alone is enough, because
// pushClip has already cut it to the ones below; an empty stack lifts the clip.
void Canvas::applyClip() {
    if (mClipRects.empty()) {
        SelectClipRgn(mDc, nullptr);
        if (mGraphics) mGraphics->ResetClip();
        return;
    }
    SelectClipRgn(mDc, mClipRegions.back());
    if (mGraphics) mGraphics->SetClip(mClipRegions.back(), Gdiplus::CombineModeReplace);
}

// A nested clip can only narrow the current one: 0 to 9 followed by 5 to 20 leaves 5 to 9. Regions
// exclude their right and bottom edges, hence the + 1. Each push needs its popClip.
void Canvas::pushClip(const ScreenRect& rect) {
    ScreenRect r = mClipRects.empty() ? rect : intersect(rect, mClipRects.back());
    // Rectangles that do not overlap give an empty region: nothing is drawn until the pop.
    HRGN region = (r.right < r.left || r.bottom < r.top) ? CreateRectRgn(0, 0, 0, 0)
                                                        : CreateRectRgn(r.left, r.top, r.right + 1, r.bottom + 1);
    mClipRegions.push_back(region);
    mClipRects.push_back(r);
    applyClip();
}

void Canvas::popClip() {
    if (mClipRects.empty()) return;
    // Deleting the region at once is fine although it was the active clip: SelectClipRgn works
    // with a copy.
    DeleteObject(mClipRegions.back());
    mClipRegions.pop_back();
    mClipRects.pop_back();
    if (mDc) applyClip();
}

// A tab counts as four spaces wherever it stands, with no tab stops, and a line feed as one space.
// A character whose real width is zero looks unmeasured and is measured again on each call.
// Without a DC the result is 0 and nothing is cached.
int32_t Canvas::charWidth(char16_t c) {
    if (c == u'\t') return 4 * mSpaceSize.cx;
    if (c == u'\n') return mSpaceSize.cx;
    if (c == u'\r') return 0;
    uint16_t& cached = mWidthCache[c];
    if (cached == 0 && mDc) {
        SIZE size{0, 0};
        const wchar_t unit = static_cast<wchar_t>(c);
        GetTextExtentPoint32W(mDc, &unit, 1, &size);
        cached = static_cast<uint16_t>(std::clamp<LONG>(size.cx, 0, 65535));
    }
    return cached;
}

// Counts a line feed as one space, which measureText includes in its widths; runWidth leaves it
// out, so that drawText aligns by the visible characters.
int32_t Canvas::stringWidth(std::u16string_view text) {
    int32_t width = 0;
    for (char16_t c : text) width += charWidth(c);
    return width;
}

int32_t Canvas::runWidth(std::u16string_view text) {
    int32_t width = 0;
    for (char16_t c : text)
        if (c != u'\r' && c != u'\n') width += charWidth(c);
    return width;
}

void Canvas::textRun(int32_t x, int32_t y, std::u16string_view text) {
    size_t start = 0;
    // The loop runs one step past the end so that the last piece is drawn as well. With a space 5
    // wide, "ab" tab "c" draws "ab" at x and "c" at x + width of "ab" + 20.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char16_t c = end ? 0 : text[i];
        if (!end && c != u'\t' && c != u'\r' && c != u'\n') continue;
        if (i > start) {
            std::u16string_view piece = text.substr(start, i - start);
            TextOutW(mDc, x, y, wideUnits(piece), static_cast<int>(piece.size()));
            // Advancing by the cached widths keeps the drawn positions in step with what
            // stringWidth reports.
            x += stringWidth(piece);
        }
        if (!end && c == u'\t') x += 4 * mSpaceSize.cx;
        start = i + 1;
    }
}

// Unlike textRun, this makes a single TextOutW call with tabs turned into four spaces, and
// carriage returns and line feeds are passed on with the text.
void Canvas::textRunSpaced(int32_t x, int32_t y, std::u16string_view text) {
    if (text.find(u'\t') == std::u16string_view::npos) {
        TextOutW(mDc, x, y, wideUnits(text), static_cast<int>(text.size()));
        return;
    }
    std::u16string spaced;
    for (char16_t c : text) {
        if (c == u'\t') spaced += u"    ";
        else spaced.push_back(c);
    }
    TextOutW(mDc, x, y, wideUnits(spaced), static_cast<int>(spaced.size()));
}

void Canvas::drawText(const ScreenRect& rect, std::u16string_view text, int flags) {
    const int32_t lineHeight = mSpaceSize.cy;
    if (text.empty() || rect.bottom - rect.top < lineHeight / 3 || rect.right - rect.left < mSpaceSize.cx / 3) return;
    struct Line {
        std::u16string_view text;
        int32_t width;
    };
    std::vector<Line> lines;
    int32_t remaining = rect.bottom - rect.top;
    size_t start = 0;
    // Stops once the lines fill the rectangle, so the last one may stick out below. The <= lets a
    // trailing line feed add an empty last line, which counts in the vertical placement.
    while (start <= text.size() && remaining > 0) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view piece = text.substr(start, end - start);
        lines.push_back({piece, runWidth(piece)});
        remaining -= lineHeight;
        if (end == text.size()) break;
        start = end + 1;
    }
    int32_t y = rect.top;
    const int32_t total = static_cast<int32_t>(lines.size()) * lineHeight;
    // Vertical alignment applies only when room is left over. In a height of 50 with two lines of
    // 20, middle starts 5 below the top and bottom starts 10 below; text that fills the height
    // starts at the top.
    if (remaining > 0) {
        if (flags & CanvasBottom) y = rect.bottom - total;
        else if (flags & CanvasMiddle) y = (rect.top + rect.bottom - total) / 2;
    }
    for (const Line& line : lines) {
        int32_t x = rect.left;
        if (flags & CanvasRight) x = rect.right - line.width;
        else if (flags & CanvasCentre) x = (rect.left + rect.right - line.width) / 2;
        textRun(x, y + mTopPad, line.text);
        y += lineHeight;
    }
}

// The result is never smaller than the given rectangle, and text enlarges it no further than the
// buffer's size. A trailing line feed counts as one more line: "ab" with a line feed and a line
// height of 20 needs 40.
SIZE Canvas::measureText(const ScreenRect& rect, std::u16string_view text) {
    SIZE result{rect.right - rect.left + 1, rect.bottom - rect.top + 1};
    if (text.empty()) return result;
    const int32_t areaWidth = mArea.right - mArea.left + 1;
    const int32_t areaHeight = mArea.bottom - mArea.top + 1;
    const int32_t lineHeight = mSpaceSize.cy;
    int32_t height = text.back() == u'\n' ? lineHeight : 0;
    int32_t widest = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        end = end == std::u16string_view::npos ? text.size() : end + 1;  // the line with its line feed
        widest = std::max(widest, stringWidth(text.substr(start, end - start)));
        if (height < areaHeight) height += lineHeight;
        start = end;
    }
    result.cx = std::max<LONG>(result.cx, std::min(areaWidth, widest));
    result.cy = std::max<LONG>(result.cy, std::min(areaHeight, height));
    return result;
}
