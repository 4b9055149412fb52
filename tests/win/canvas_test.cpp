// The drawing canvas on a real window's device context.
#include "win32/Canvas.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh 400 × 300 popup that is not shown and a canvas whose buffer starts out
// white. Tests draw, then read pixels back through the canvas's device context, so any pixel that
// is not pure white counts as ink.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        Canvas::startGdiplus();
        window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        canvas.setWindow(window);
        // The right and bottom edges belong to the rectangle: 0…399 by 0…299 is 400 × 300 pixels.
        canvas.setBuffer({0, 0, 399, 299});
        canvas.setFont(12, u"宋体");
        clear();
    }
    void TearDown() override {
        canvas.freeBuffer();
        DestroyWindow(window);
    }
    void clear() {
        canvas.setSolidBrush(RGB(255, 255, 255));
        canvas.fillRect(0, 0, 400, 300);
        canvas.setTextColour(RGB(0, 0, 0));
    }
    // The leftmost and rightmost columns holding a non-white pixel in rows top…bottom.
    std::pair<int, int> inkColumns(int top, int bottom) {
        // Both stay -1 when the rows hold no ink.
        int first = -1, last = -1;
        for (int x = 0; x < 400; ++x)
            for (int y = top; y <= bottom; ++y)
                if (GetPixel(canvas.dc(), x, y) != RGB(255, 255, 255)) {
                    if (first < 0) first = x;
                    last = x;
                    // One inked pixel settles the column; this leaves only the inner loop, and the
                    // scan goes on to the next x.
                    break;
                }
        return {first, last};
    }
    bool anyInk(int left, int top, int right, int bottom) {
        for (int x = left; x <= right; ++x)
            for (int y = top; y <= bottom; ++y)
                if (GetPixel(canvas.dc(), x, y) != RGB(255, 255, 255)) return true;
        return false;
    }

    HWND window = nullptr;
    Canvas canvas;
};

TEST_F(CanvasTest, TabsAdvanceFourSpacesFromTheEndOfThePieceBefore) {
    canvas.textRun(10, 10, u"a\tb");
    const int aWidth = canvas.charWidth(u'a');
    // The tab's width is added to the end of "a", not rounded up to a tab stop. With "a" and the
    // space both 6 wide, "b" starts at 10 + 6 + 24 = 40, where a stop every four spaces would give
    // 34.
    const int bStart = 10 + aWidth + 4 * canvas.spaceWidth();
    EXPECT_TRUE(anyInk(bStart, 10, bStart + canvas.charWidth(u'b'), 10 + canvas.lineHeight()));
    EXPECT_FALSE(anyInk(10 + aWidth + 1, 10, bStart - 2, 10 + canvas.lineHeight()));
    EXPECT_EQ(canvas.charWidth(u'\t'), 4 * canvas.spaceWidth());
    EXPECT_EQ(canvas.charWidth(u'\r'), 0);
    EXPECT_EQ(canvas.runWidth(u"ab\r\n"), canvas.stringWidth(u"ab"));
}

TEST_F(CanvasTest, DrawTextNeedsAThirdOfALine) {
    const int lineHeight = canvas.lineHeight();
    ASSERT_GT(lineHeight, 3);
    // For a line height of 16 the third is 5: a bottom 4 below the top draws nothing, one 5 below
    // draws.
    canvas.drawText({10, 10, 200, 10 + lineHeight / 3 - 1}, u"Hello", 0);
    EXPECT_FALSE(anyInk(0, 0, 399, 299));
    canvas.drawText({10, 10, 200, 10 + lineHeight / 3}, u"Hello", 0);
    EXPECT_TRUE(anyInk(0, 0, 399, 299));
}

TEST_F(CanvasTest, DrawTextAlignment) {
    canvas.drawText({10, 10, 200, 40}, u"Hi", CanvasRight);
    const auto right = inkColumns(10, 40);
    EXPECT_LE(right.second, 200);
    EXPECT_GE(right.second, 195);
    // Without this the right-aligned ink would still be there to be measured.
    clear();
    canvas.drawText({10, 10, 200, 40}, u"Hi", 0);
    EXPECT_LE(inkColumns(10, 40).first, 13);
}

TEST_F(CanvasTest, ClipsThatDoNotOverlapDrawNothing) {
    canvas.pushClip({0, 0, 100, 100});
    // A pushed clip narrows the one beneath it, and these two share no pixel.
    canvas.pushClip({200, 200, 300, 290});
    canvas.setSolidBrush(RGB(255, 0, 0));
    canvas.fillRect(0, 0, 400, 300);
    canvas.fillAlpha({0, 0, 399, 299}, RGB(0, 0, 255), 255);
    EXPECT_FALSE(anyInk(0, 0, 399, 299));
    canvas.popClip();
    // The brush is still red, and only the outer clip, 0…100, is left to bound the fill.
    canvas.fillRect(0, 0, 400, 300);
    EXPECT_EQ(GetPixel(canvas.dc(), 50, 50), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc(), 150, 150), RGB(255, 255, 255));
    canvas.popClip();
    canvas.popClip();  // popping an empty stack does nothing
    EXPECT_EQ(canvas.clipDepth(), 0u);
}

TEST_F(CanvasTest, MeasureTextCountsALineAfterAFinalLineFeed) {
    // The one-pixel rectangle does not limit the measured width.
    const SIZE one = canvas.measureText({0, 0, 0, 0}, u"abc");
    const SIZE two = canvas.measureText({0, 0, 0, 0}, u"abc\n");
    EXPECT_EQ(one.cy, canvas.lineHeight());
    EXPECT_EQ(two.cy, 2 * canvas.lineHeight());
    EXPECT_EQ(one.cx, canvas.stringWidth(u"abc"));
    // Empty text measures as the rectangle itself, edges included: 49 - 0 + 1 = 50 by 9 - 0 + 1 =
    // 10.
    const SIZE empty = canvas.measureText({0, 0, 49, 9}, u"");
    EXPECT_EQ(empty.cx, 50);
    EXPECT_EQ(empty.cy, 10);
}

TEST_F(CanvasTest, GradientStartsAtTheTopOfTheBuffer) {
    canvas.fillGradient({0, 0, 99, 19}, RGB(255, 255, 255), RGB(0, 0, 0));
    const COLORREF top = GetPixel(canvas.dc(), 50, 0);
    const COLORREF bottom = GetPixel(canvas.dc(), 50, 19);
    EXPECT_GT(GetRValue(top), 240);
    EXPECT_LT(GetRValue(bottom), 30);
    canvas.line(0, 50, 9, 50);  // the end point is drawn too
    canvas.setPen(RGB(0, 0, 0), 1);
    // GDI's own LineTo leaves out the end point, so black at x = 9 and white at x = 10 pin the
    // exact length.
    canvas.line(0, 60, 9, 60);
    EXPECT_EQ(GetPixel(canvas.dc(), 9, 60), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc(), 10, 60), RGB(255, 255, 255));
}

}  // namespace
