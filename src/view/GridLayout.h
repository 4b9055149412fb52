#pragma once
// Where everything of the grid lies on screen: panes, freeze, zoom, scrolling, the mapping between
// table cells, content coordinates and window pixels. Pure computation over the model, the
// selection and the settings; the drawing surface and the scroll bars are reached through two small
// interfaces so that all of this runs (and is tested) without a window.
#include "commands/Selection.h"
#include "view/DpiScale.h"
#include "model/CellRange.h"
#include "view/GridSettings.h"
#include "view/Pane.h"

#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

class Table;

// rnd(v): add a half and truncate toward zero, as every scaled pixel value is rounded.
inline int32_t rnd(double v) { return static_cast<int32_t>(v + 0.5); }

// What the layout needs from the drawing surface: the header font and character widths in it.
class GridSurface {
public:
    virtual void selectFont(int32_t height, const std::u16string& face) = 0;
    virtual int32_t charWidth(char16_t c) = 0;
    virtual void resizeBuffer(const ScreenRect& area) = 0;

protected:
    ~GridSurface() = default;
};

// The window's two scroll bars, as the layout drives them.
class GridScrollBars {
public:
    struct State {
        int32_t min = 0, max = 0, page = 0, pos = 0, trackPos = 0;
    };
    virtual void setRange(bool vertical, int32_t max, int32_t page) = 0;
    virtual void setPosition(bool vertical, int32_t pos, bool redraw) = 0;
    virtual State state(bool vertical) = 0;

protected:
    ~GridScrollBars() = default;
};

// Scroll-bar request codes, numbered as the window messages number them.
enum ScrollCode : int {
    ScrollLineUp = 0, ScrollLineDown = 1, ScrollPageUp = 2, ScrollPageDown = 3,
    ScrollThumbPosition = 4, ScrollThumbTrack = 5, ScrollTop = 6, ScrollBottom = 7, ScrollEnd = 8,
};

struct ContentRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A shown row or column on screen: its index, the first pixel after the grid line before it, and
// the grid line after it.
struct ScreenSpan {
    int32_t index, from, to;
    bool operator==(const ScreenSpan&) const = default;
};

class GridLayout {
public:
    GridLayout(Table& model, Selection& selection, GridSettings& settings, GridSurface& surface,
               GridScrollBars& scrollBars);
    virtual ~GridLayout() = default;

    // ---- sizes as the view sees them
    int32_t rowHeight(int32_t row) const;
    int32_t columnWidth(int32_t col) const;
    int32_t rowHeaderWidth() const;
    int32_t headerStripHeight() const { return rnd(mSettings.headerHeight * scale()); }

    // ---- geometry
    ContentRect columnSpan(int32_t c1, int32_t c2) const;  // x1, x2 only
    ContentRect rowSpan(int32_t r1, int32_t r2) const;     // y1, y2 only
    ContentRect cellRect(int32_t row, int32_t col) const;
    ContentRect blockRect(const Selection& selection) const;
    ScreenRect toScreen(const Pane& pane, const ContentRect& rect) const;
    ScreenRect blockScreenRect(const Selection& selection) const;
    // Rows first..last (columns) of a pane at the current zoom, laid out from the screen edge where
    // the pane's cells begin; hidden ones are left out.
    std::vector<ScreenSpan> rowSpans(const Pane& pane, int32_t first, int32_t last, int32_t top) const;
    std::vector<ScreenSpan> columnSpans(const Pane& pane, int32_t first, int32_t last, int32_t left) const;
    VisibleRange visibleRange(const Pane& pane) const;
    const Pane& paneAtPoint(int32_t x, int32_t y) const;
    const Pane& paneOfCell(int32_t row, int32_t col) const;
    // The cell under a window point; row 0 / column 0 for the letter and number strips.
    std::pair<int32_t, int32_t> cellAtPoint(int32_t x, int32_t y, bool forceCell) const;
    int32_t cellsLeft(const Pane& pane) const;
    int32_t cellsTop(const Pane& pane) const;

    // ---- state changes
    void onSize(const ScreenRect& client);
    void setZoom(double zoom);
    // The screen the window is on: its sizes in the table stay as they are, the screen's grow.
    void setDpi(int32_t dpi);
    bool zoomBy(int32_t percent);  // Ctrl+wheel; true when the zoom changed
    bool zoomIn();                 // the menu's zoom steps
    bool zoomOut();
    void scrollBy(int32_t dx, int32_t dy);
    void ensureVisible(int32_t row, int32_t col);
    void refreshLayout();
    void resetView();
    // New, open and paged open: unfreeze, forget every position, zoom 1, then reset.
    void resetForNewDocument();
    void toggleFreeze();
    void updateScrollRanges();
    void updateScrollPositions();
    // A scroll-bar message; true when the view moved.
    bool onScrollBar(bool vertical, int code);
    // A wheel message: delta > 0 when the wheel turned away from the user.
    bool onWheel(int32_t delta, bool ctrl, bool shift);
    // The go-to dialog's OK: clamps into the table, selects the cell and scrolls it into view.
    void goTo(int64_t row, int64_t col);

    // ---- state
    double zoom() const { return mZoom; }
    const DpiScale& dpiScale() const { return mDpi; }
    // Window pixels per stored pixel: the zoom on a screen of this DPI.
    double scale() const { return mZoom * mDpi.factor(); }
    int32_t frozenX() const { return mFrozenX; }
    int32_t frozenY() const { return mFrozenY; }
    const Pane& mainPane() const { return mMainPane; }
    const std::vector<Pane>& panes() const { return mPanes; }
    // The pane the scroll bars describe: the last one while frozen, else the main pane.
    const Pane& lastPane() const { return mPanes.empty() ? mMainPane : mPanes.back(); }
    const Table& model() const { return mModel; }
    const Selection& selection() const { return mSelection; }
    GridSettings& settings() { return mSettings; }

protected:
    // The syntax colours of script cells go back to their defaults with the view.
    virtual void resetStyleTables() {}

    Table& mModel;
    Selection& mSelection;
    GridSettings& mSettings;
    GridSurface& mSurface;
    GridScrollBars& mScrollBars;

private:
    const Pane& rowReferencePane() const;
    void selectHeaderFont();
    void relayoutAtNewScale();
    void scrollPane(Pane& pane, int32_t dx, int32_t dy);
    int32_t rowOverscroll(int32_t startRow, int32_t offset, int32_t viewHeight) const;
    int32_t columnOverscroll(int32_t startCol, int32_t offset, int32_t viewWidth) const;
    void pullBackOverscroll();
    void recomputeContentSize();
    void buildPanes(int32_t freezeRow, int32_t freezeCol);
    void rebuildPanes();
    int32_t rowCount() const;
    int32_t colCount() const;

    int32_t mFrozenX = 0;
    int32_t mFrozenY = 0;
    std::vector<Pane> mPanes;
    Pane mMainPane;
    double mZoom = 1.0;
    DpiScale mDpi;
};

// The go-to fields: a base-10 integer after optional blanks and a sign, up to the first other
// character; nothing when no digit starts the text.
std::optional<int64_t> parseLeadingInteger(std::u16string_view text);
