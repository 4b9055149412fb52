#pragma once
// The double-buffered drawing surface of one window: an off-screen bitmap drawn with GDI, and with
// GDI+ for gradients and translucent fills, then copied to the window in its paint handler. It also
// measures text, one cached width per UTF-16 code unit.
#include "view/Pane.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Gdiplus {
class Graphics;
}

// Text placement flags of drawText.
enum CanvasTextFlags : int {
    CanvasCentre = 1,
    CanvasRight = 2,
    CanvasMiddle = 4,
    CanvasBottom = 8,
};

class Canvas {
public:
    Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    // Starts GDI+ for the process; call once before the first canvas draws (the shell does).
    static void startGdiplus();
    static void stopGdiplus();

    void setWindow(HWND window) { mWindow = window; }
    HWND window() const { return mWindow; }
    HDC dc() const { return mDc; }
    HBITMAP bitmap() const { return mBitmap; }
    const ScreenRect& area() const { return mArea; }

    void setBuffer(const ScreenRect& rect);
    void freeBuffer();
    void copyTo(HDC target, const ScreenRect& rect) const;

    void setFont(int32_t height, const std::u16string& face);
    // The screen's DPI: the gap between lines of text and the pad above them grow with it.
    void setDpi(int dpi);
    void setPen(COLORREF colour, int width);
    // Takes ownership of a brush or pen the caller made, deleting the previous one.
    void setBrush(HBRUSH brush);
    void setSolidBrush(COLORREF colour) { setBrush(CreateSolidBrush(colour)); }
    void setTextColour(COLORREF colour) { SetTextColor(mDc, colour); }

    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // A filled rectangle with the current brush and no outline (right and bottom exclusive, as GDI fills).
    void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void fillPolygon(const POINT* points, int count);
    void fillAlpha(const ScreenRect& rect, COLORREF colour, int alpha);
    void fillGradient(const ScreenRect& rect, COLORREF top, COLORREF bottom);
    // Inverts a rectangle (right and bottom exclusive).
    void invert(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void drawIcon(HICON icon, int32_t x, int32_t y, int32_t size);

    void pushClip(const ScreenRect& rect);
    void popClip();
    size_t clipDepth() const { return mClipRects.size(); }

    int32_t charWidth(char16_t c);
    int32_t stringWidth(std::u16string_view text);
    int32_t runWidth(std::u16string_view text);
    int32_t lineHeight() const { return mSpaceSize.cy; }
    int32_t spaceWidth() const { return mSpaceSize.cx; }
    int32_t topPad() const { return mTopPad; }
    void textRun(int32_t x, int32_t y, std::u16string_view text);
    void textRunSpaced(int32_t x, int32_t y, std::u16string_view text);
    void drawText(const ScreenRect& rect, std::u16string_view text, int flags);
    SIZE measureText(const ScreenRect& rect, std::u16string_view text);

    int lastGdiplusStatus() const { return mGdiplusStatus; }

private:
    static constexpr int kLineGap = 3;  // 96-DPI pixels
    static constexpr int kTopPad = 2;

    void measureSpace();
    void applyClip();

    ScreenRect mArea;
    HDC mDc = nullptr;
    HWND mWindow = nullptr;
    HBITMAP mBitmap = nullptr, mOldBitmap = nullptr;
    HPEN mPen = nullptr, mOldPen = nullptr;
    HFONT mFont = nullptr, mOldFont = nullptr;
    HBRUSH mBrush = nullptr, mOldBrush = nullptr;
    int mLineGap = kLineGap;
    int mTopPad = kTopPad;
    SIZE mSpaceSize{0, 0};
    std::vector<HRGN> mClipRegions;
    std::vector<ScreenRect> mClipRects;
    std::unique_ptr<Gdiplus::Graphics> mGraphics;
    int mGdiplusStatus = 0;
    std::vector<uint16_t> mWidthCache;
};
