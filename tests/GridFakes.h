#pragma once
// Stand-ins for the drawing surface and the scroll bars, so the grid layout runs without a window.
#include "model/Table.h"
#include "view/GridLayout.h"

#include <algorithm>

// Every character is 7 pixels wide, whatever the font.
struct FixedWidthSurface : GridSurface {
    int32_t fontHeight = 0;
    ScreenRect buffer;
    void selectFont(int32_t height, const std::u16string&) override { fontHeight = height; }
    int32_t charWidth(char16_t) override { return 7; }
    void resizeBuffer(const ScreenRect& area) override { buffer = area; }
};

// Keeps the values the layout sets and clamps positions the way the system's scroll bars do.
struct RecordingScrollBars : GridScrollBars {
    State bars[2];
    void setRange(bool vertical, int32_t max, int32_t page) override {
        bars[vertical].max = max;
        bars[vertical].page = page;
        clamp(vertical);
    }
    void setPosition(bool vertical, int32_t pos, bool) override {
        bars[vertical].pos = pos;
        clamp(vertical);
    }
    State state(bool vertical) override { return bars[vertical]; }
    void clamp(bool vertical) {
        State& s = bars[vertical];
        const int32_t highest = std::max(s.min, s.max - std::max(s.page, 1) + 1);
        s.pos = std::clamp(s.pos, s.min, highest);
    }
};

// A model, selection and layout with an 800 × 600 client area.
struct LayoutUnderTest {
    Table model;
    Selection selection;
    GridSettings settings;
    FixedWidthSurface surface;
    RecordingScrollBars bars;
    GridLayout layout{model, selection, settings, surface, bars};

    explicit LayoutUnderTest(int32_t rows = 300, int32_t cols = 26) {
        model.resize(rows, cols);
        layout.refreshLayout();
        layout.onSize({0, 0, 800, 600});
    }
};
