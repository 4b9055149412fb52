#pragma once
// The grid on screen: the layout plus the back buffer it is painted into, the scroll bars of the
// main window and the filter-button icons.
#include "model/CellRecord.h"
#include "win32/Canvas.h"
#include "view/GridLayout.h"
#include "view/ComparisonMarks.h"
#include "view/GridPaintRules.h"
#include "view/TextSpill.h"

#include <windows.h>

#include <array>
#include <vector>

// The four looks of a filter button, each its own icon.
constexpr int kFilterIconCount = 4;
constexpr int filterIconIndex(bool active, bool pressed) { return (active ? 2 : 0) + (pressed ? 1 : 0); }

// The main window's scroll bars, driven by the layout.
class WindowScrollBars : public GridScrollBars {
public:
    void setWindow(HWND window) { mWindow = window; }
    void setRange(bool vertical, int32_t max, int32_t page) override;
    void setPosition(bool vertical, int32_t pos, bool redraw) override;
    State state(bool vertical) override;

private:
    HWND mWindow = nullptr;
};

// The canvas as the layout's drawing surface.
class CanvasSurface : public GridSurface {
public:
    explicit CanvasSurface(Canvas& canvas) : mCanvas(canvas) {}
    void selectFont(int32_t height, const std::u16string& face) override;
    int32_t charWidth(char16_t c) override { return mCanvas.charWidth(c); }
    void resizeBuffer(const ScreenRect& area) override;

private:
    Canvas& mCanvas;
};

// Script cells are drawn by whoever knows the script languages; the grid only hands them the cell.
class ScriptCellPainter {
public:
    virtual void paintScript(Canvas& canvas, CellKind kind, const ScreenRect& textRect, std::u16string_view source) = 0;
    virtual void resetStyles() = 0;

protected:
    ~ScriptCellPainter() = default;
};

// The parts the layout works through; a base of GridView so that they exist before the layout.
struct GridViewParts {
    Canvas mCanvas;
    CanvasSurface mSurfaceAdapter{mCanvas};
    WindowScrollBars mBars;
};

class GridView : private GridViewParts, public GridLayout {
public:
    GridView(Table& model, Selection& selection, GridSettings& settings);

    void attach(HWND window, HINSTANCE instance);
    // The window is on a screen of this DPI (at first, and after a move to another one): fonts,
    // icons and the layout follow; the table's sizes stay as they are.
    void setScreenDpi(int dpi);
    void setScriptPainter(ScriptCellPainter* painter) { mScriptPainter = painter; }
    // The marks of a comparison the grid paints (null: none); not owned.
    void setComparisonMarks(const ComparisonMarks* marks) { mComparison = marks; }
    Canvas& canvas() { return mCanvas; }

    void paint(HDC dc, const ScreenRect& updateRect);
    void paintPane(const Pane& pane);

protected:
    void resetStyleTables() override {
        if (mScriptPainter) mScriptPainter->resetStyles();
    }

private:
    void paintCorner(const Pane& pane, const VisibleRange& v);
    void paintColumnHeader(const Pane& pane, const VisibleRange& v);
    void paintRowHeader(const Pane& pane, const VisibleRange& v);
    void paintOtherRowsMark(int32_t left, int32_t right, int32_t row, int32_t top, int32_t bottom);
    // The texts that run on into empty cells, one list per row shown (in the order of rowSpans).
    std::vector<std::vector<TextSpill>> textSpills(const Pane& pane, const VisibleRange& v);
    void paintCells(const Pane& pane, const VisibleRange& v, const std::vector<std::vector<TextSpill>>& spills);
    void paintGridLines(const Pane& pane, const VisibleRange& v, const std::vector<std::vector<TextSpill>>& spills);
    void paintSelection(const Pane& pane, const VisibleRange& v);
    COLORREF colour(GridColour slot) const { return mSettings.colors[static_cast<size_t>(slot)]; }
    void selectZoomedHeaderFont();
    void selectCellFont();
    void loadFilterIcons();
    int32_t filterIconSize() const;

    ScriptCellPainter* mScriptPainter = nullptr;
    const ComparisonMarks* mComparison = nullptr;
    // Filter button, pressed button, active filter, active filter pressed (see filterIconIndex).
    std::array<HICON, kFilterIconCount> mFilterIcons{};
    HINSTANCE mInstance = nullptr;
};
