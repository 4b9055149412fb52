#pragma once
// A drawing canvas as the measuring interface of the editor core and the syntax renderers.
#include "editor/TextMetrics.h"
#include "win32/Canvas.h"

class CanvasMetrics : public TextMetrics {
public:
    explicit CanvasMetrics(Canvas& canvas) : mCanvas(canvas) {}
    int charWidth(char16_t c) override { return mCanvas.charWidth(c); }
    int lineHeight() override { return mCanvas.lineHeight(); }

private:
    Canvas& mCanvas;
};
