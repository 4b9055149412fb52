#pragma once
// A drawing canvas as the measuring interface of the editor core, the syntax renderers and the
// fitting of column widths and row heights.
#include "commands/TextMetrics.h"
#include "win32/Canvas.h"

class CanvasMetrics : public TextMetrics {
public:
    explicit CanvasMetrics(Canvas& canvas) : mCanvas(canvas) {}
    int charWidth(char16_t c) override { return mCanvas.charWidth(c); }
    int lineHeight() override { return mCanvas.lineHeight(); }

private:
    Canvas& mCanvas;
};
