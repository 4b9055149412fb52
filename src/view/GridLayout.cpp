// The layout's sizes, panes, rectangles, screen spans, scrolling, freeze and zoom.
#include "view/GridLayout.h"

#include "model/Table.h"

#include <algorithm>
#include <cmath>

namespace {
// Stored sizes beyond this are taken as this, so that sums of many of them stay within 32 bits.
constexpr int64_t kLargestSize = 1 << 20;
// The zoom grows up to 400% and shrinks down to 25%: a step is refused once the zoom, in whole
// percent cut toward zero, has reached the limit.
constexpr int32_t kMaxZoomPercent = 400;
constexpr int32_t kMinZoomPercent = 25;
constexpr double kPercent = 100;
constexpr double kZoomStep = 0.15;  // one zoom-in or zoom-out command
// The row-number strip is this much wider than the widest number on screen.
constexpr int32_t kRowNumberPadding = 8;
// The cast cuts toward zero: a zoom of 1.0 gives 100, while 1.15 times 100 falls just under 115 in
// binary floating point and gives 114.
int32_t wholePercent(double zoom) { return static_cast<int32_t>(zoom * kPercent); }

// A shown row's or column's stored size as drawn: 0 stands for the default size.
int32_t shownSize(int64_t stored, int32_t fallback) {
    // A negative stored size is drawn as nothing, just like a hidden line, and the loops over
    // sizes then pass over it.
    if (stored < 0) return 0;
    if (stored == 0) return fallback;
    return static_cast<int32_t>(std::min(stored, kLargestSize));
}
}  // namespace

// The table must be usable before the layout is built, because resetView reads its sizes here. The
// selection passed in is overwritten with a default one. Window edges arrive later through onSize.
GridLayout::GridLayout(Table& model, Selection& selection, GridSettings& settings, GridSurface& surface,
                       GridScrollBars& scrollBars)
    : mModel(model), mSelection(selection), mSettings(settings), mSurface(surface), mScrollBars(scrollBars) {
    resetView();
}

int32_t GridLayout::rowCount() const { return mModel.rowCount(); }
int32_t GridLayout::colCount() const { return mModel.colCount(); }

// ---------------------------------------------------------------- sizes

int32_t GridLayout::rowHeight(int32_t row) const {
    // Row 0 is the header row, so its height comes from the settings and not from the table. Other
    // indexes outside the table give 0, which lets the walks below ask about a line past the end.
    if (row == 0) return mSettings.headerHeight;
    if (row < 0 || row >= rowCount() || colCount() == 0) return 0;
    return mModel.isRowHidden(row) ? 0 : shownSize(mModel.rowHeight(row), mSettings.defaultRowHeight);
}

int32_t GridLayout::columnWidth(int32_t col) const {
    if (col == 0) return rowHeaderWidth();
    if (col < 0 || col >= colCount() || rowCount() == 0) return 0;
    return mModel.isColumnHidden(col) ? 0 : shownSize(mModel.columnWidth(col), mSettings.defaultColumnWidth);
}

// Picks a pane that shows row numbers and scrolls vertically, following the order in which
// buildPanes stores them. With four panes that is the lower left one. With two it is the second:
// the lower pane when rows are frozen, or the right one when columns are frozen, whose topRow
// moves in step with the left pane's.
const Pane& GridLayout::rowReferencePane() const {
    if (mPanes.size() == 4) return mPanes[2];
    if (mPanes.size() == 2) return mPanes[1];
    return mMainPane;
}

int32_t GridLayout::cellsLeft(const Pane& pane) const {
    return pane.left + (pane.showsRowNumbers() ? rowHeaderWidth() : 0);
}

int32_t GridLayout::cellsTop(const Pane& pane) const {
    return pane.top + (pane.showsColumnLetters() ? headerStripHeight() : 0);
}

// The width changes as the view scrolls from short to long row numbers, so whatever is computed
// from it, such as cellsLeft or the horizontal page size, has to be recomputed after a vertical
// scroll.
int32_t GridLayout::rowHeaderWidth() const {
    // The strip is as wide as the number of the last row on screen needs.
    const Pane& pane = rowReferencePane();
    // Screen position of the top edge of topRow, which lies above the cells when that row is
    // partly scrolled away. This may use cellsTop but not cellsLeft, which calls back into
    // rowHeaderWidth.
    const int32_t top = cellsTop(pane) - rnd((pane.scrollY - pane.topRowY) * scale());
    // Stands when the rows end before the pane's bottom; the loop replaces it with the first row
    // that reaches the bottom.
    int32_t lastVisible = rowCount() - 1;
    int64_t sum = 0;
    for (int32_t r = std::max(pane.topRow, 1); r < rowCount(); ++r) {
        const int32_t h = rowHeight(r);
        if (h == 0) continue;
        sum += h;
        if (top + rnd(static_cast<double>(sum) * scale()) >= pane.bottom) {
            lastVisible = r;
            break;
        }
    }
    int32_t width = mDpi.toDevice(kRowNumberPadding);
    // The digits are measured on the surface, which is why the paths that change size or scale
    // call selectHeaderFont before anything that needs this width. Row 1234 adds four digit widths
    // to the padding.
    for (char c : std::to_string(std::max(lastVisible, 0))) width += mSurface.charWidth(static_cast<char16_t>(c));
    return std::max(width, rnd(mSettings.minRowHeaderWidth * scale()));
}

// ---------------------------------------------------------------- geometry

ContentRect GridLayout::columnSpan(int32_t c1, int32_t c2) const {
    ContentRect r;
    int64_t x = 0;
    if (c1 <= 0) {
        // Column 0 lies to the left of the content's origin, so its left edge is negative and its
        // right edge is 0.
        r.x1 = c1 == 0 ? -columnWidth(0) : 0;
    }
    for (int32_t c = 1; c <= c2; ++c) {
        if (c == c1) r.x1 = static_cast<int32_t>(x);
        x += columnWidth(c);
    }
    if (c1 > c2 && c1 > 0) {  // an empty span starts where c1 would
        for (int32_t c = c2 + 1; c < c1; ++c) x += columnWidth(c);
        r.x1 = static_cast<int32_t>(x);
    }
    r.x2 = c2 <= 0 ? 0 : static_cast<int32_t>(x);
    return r;
}

// Needs topRow and topRowY to agree, since both ends are counted from them. With topRow 10 at 180
// and rows of 20, row 12 starts at 180 + 20 + 20 = 220 and row 8 at 180 - 20 - 20 = 140. The cost
// grows with the distance from the first row on screen.
ContentRect GridLayout::rowSpan(int32_t r1, int32_t r2) const {
    // Measured from the first row on screen, so that nothing is summed from row 1 of a long table.
    const Pane& pane = rowReferencePane();
    auto topOf = [&](int32_t row) {
        int64_t y = pane.topRowY;
        if (row >= pane.topRow) {
            for (int32_t r = pane.topRow; r < row; ++r) y += rowHeight(r);
        } else {
            for (int32_t r = pane.topRow - 1; r >= row; --r) y -= rowHeight(r);
        }
        return static_cast<int32_t>(y);
    };
    ContentRect r;
    r.y1 = topOf(r1);
    r.y2 = topOf(r2) + rowHeight(r2);
    return r;
}

ContentRect GridLayout::cellRect(int32_t row, int32_t col) const {
    ContentRect xs = columnSpan(col, col);
    ContentRect ys = rowSpan(row, row);
    return {xs.x1, ys.y1, xs.x2, ys.y2};
}

// A first row of 0 means whole columns, a first column of 0 means whole rows, and both mean the
// whole content. A negative first row or column falls back to cell (1, 1).
ContentRect GridLayout::blockRect(const Selection& s) const {
    if (s.firstRow == 0 && s.firstCol == 0) return {0, 0, mMainPane.contentWidth, mMainPane.contentHeight};
    if (s.firstRow == 0) {
        ContentRect xs = columnSpan(s.firstCol, s.lastCol);
        return {xs.x1, 0, xs.x2, mMainPane.contentHeight};
    }
    if (s.firstCol == 0) {
        ContentRect ys = rowSpan(s.firstRow, s.lastRow);
        return {0, ys.y1, mMainPane.contentWidth, ys.y2};
    }
    if (s.firstRow < 0 || s.firstCol < 0) return cellRect(1, 1);
    ContentRect xs = columnSpan(s.firstCol, s.lastCol);
    ContentRect ys = rowSpan(s.firstRow, s.lastRow);
    return {xs.x1, ys.y1, xs.x2, ys.y2};
}

// Content units become device pixels: subtract the scroll, scale, then add the corner of the
// cells. With x0 30, scrollX 40 and scale 1.5, content x 100 lands at 30 + 90 = 120. Neighbouring
// cells share a content edge and so get the same rounded pixel. Nothing is clipped, so the result
// may lie outside the pane.
ScreenRect GridLayout::toScreen(const Pane& pane, const ContentRect& rect) const {
    const int32_t x0 = cellsLeft(pane);
    const int32_t y0 = cellsTop(pane);
    return {x0 + rnd((rect.x1 - pane.scrollX) * scale()), y0 + rnd((rect.y1 - pane.scrollY) * scale()),
            x0 + rnd((rect.x2 - pane.scrollX) * scale()), y0 + rnd((rect.y2 - pane.scrollY) * scale())};
}

// The two corners are converted in their own panes. A block that crosses a freeze border therefore
// takes its left and top from the frozen side and its right and bottom from the scrolled side.
ScreenRect GridLayout::blockScreenRect(const Selection& selection) const {
    const CellRange range = effectiveRange(selection, mModel);
    const ScreenRect first =
        toScreen(paneOfCell(range.firstRow, range.firstCol), cellRect(range.firstRow, range.firstCol));
    const ScreenRect last = toScreen(paneOfCell(range.lastRow, range.lastCol), cellRect(range.lastRow, range.lastCol));
    return {first.left, first.top, last.right, last.bottom};
}

VisibleRange GridLayout::visibleRange(const Pane& pane) const {
    VisibleRange v;
    v.topRow = pane.topRow;
    v.leftCol = pane.leftCol;
    const int32_t rowHeader = pane.showsRowNumbers() ? rowHeaderWidth() : 0;
    const int32_t strip = headerStripHeight();
    const int32_t left = pane.left + rowHeader;
    const int32_t top = pane.top + (pane.showsColumnLetters() ? strip : 0);
    // These ends hold when the content stops short of the pane; the loops below replace them with
    // the pane's edge once a line reaches it.
    int32_t right = left + rnd((pane.contentWidth - pane.scrollX) * scale());
    int32_t bottom = top + rnd((pane.contentHeight - pane.scrollY) * scale());
    v.bottomRow = rowCount() - 1;
    v.rightCol = colCount() - 1;

    // The part of topRow already scrolled past, in pixels. The sum below starts at that row's top
    // edge, so this much must come off again.
    const int32_t rowShift = rnd((pane.scrollY - pane.topRowY) * scale());
    int64_t sum = 0;
    for (int32_t r = pane.topRow; r < rowCount(); ++r) {
        const int32_t h = rowHeight(r);
        if (h == 0) continue;
        sum += h;
        // The row that reaches the pane's bottom is the last one, whether it is cut off or ends
        // exactly there. With top 20, rows of 20 and the pane's bottom at 60, row 2 ends at 60 and
        // the walk stops; a strict comparison would add row 3, which shows nothing.
        if (top + rnd(static_cast<double>(sum) * scale()) - rowShift >= pane.bottom) {
            v.bottomRow = r;
            bottom = pane.bottom;
            break;
        }
    }
    const int32_t colShift = rnd((pane.scrollX - pane.leftColX) * scale());
    sum = 0;
    for (int32_t c = pane.leftCol; c < colCount(); ++c) {
        const int32_t w = columnWidth(c);
        if (w == 0) continue;
        sum += w;
        if (left + rnd(static_cast<double>(sum) * scale()) - colShift >= pane.right) {
            v.rightCol = c;
            right = pane.right;
            break;
        }
    }
    if (pane.showsBothHeaders()) v.cornerRect = {pane.left, pane.top, pane.left + rowHeader, pane.top + strip};
    if (pane.showsColumnLetters()) v.columnHeaderRect = {left, pane.top, right, pane.top + strip};
    if (pane.showsRowNumbers()) v.rowHeaderRect = {pane.left, top, pane.left + rowHeader, bottom};
    v.cellsRect = {left, top, right, bottom};
    return v;
}

// A zero mFrozenX means that just rows are frozen, and a zero mFrozenY just columns. The border
// pixel itself belongs to the frozen side: with mFrozenX 200, x = 200 is in the left pane and x =
// 201 in the right one.
const Pane& GridLayout::paneAtPoint(int32_t x, int32_t y) const {
    if (mPanes.empty()) return mMainPane;
    if (mFrozenX == 0) return mPanes[y > mFrozenY ? 1 : 0];
    if (mFrozenY == 0) return mPanes[x > mFrozenX ? 1 : 0];
    return mPanes[(x > mFrozenX ? 1 : 0) + (y > mFrozenY ? 2 : 0)];
}

// The freeze row and column are the first ones that scroll: with freezeRow 3, row 2 is in the
// upper pane and row 3 in the lower. The index arithmetic depends on the order in which buildPanes
// stores the panes.
const Pane& GridLayout::paneOfCell(int32_t row, int32_t col) const {
    if (mPanes.size() < 2) return mMainPane;
    const int32_t fr = mMainPane.freezeRow, fc = mMainPane.freezeCol;
    if (mPanes.size() == 4) return mPanes[(col >= fc ? 1 : 0) + (row >= fr ? 2 : 0)];
    if (fc == 0) return mPanes[row < fr ? 0 : 1];
    return mPanes[col < fc ? 0 : 1];
}

// Returns (row, column), with 0 for a header. With forceCell a point over or before the headers is
// still converted, so that it reaches lines scrolled off the left or top instead of stopping at
// the strip.
std::pair<int32_t, int32_t> GridLayout::cellAtPoint(int32_t x, int32_t y, bool forceCell) const {
    const Pane& pane = paneAtPoint(x, y);
    const int32_t x0 = cellsLeft(pane);
    const int32_t y0 = cellsTop(pane);

    // Walks from the pane's first drawn line back or forward to the one holding `target`.
    auto walk = [&](int32_t target, int32_t firstPos, int32_t first, int32_t count, auto sizeOf) {
        if (target < firstPos) {
            int64_t edge = firstPos;
            int32_t i = first;
            while (i > 0) {
                --i;
                edge -= sizeOf(i);
                if (edge <= target) break;
            }
            return i;
        }
        int32_t i = first;
        int64_t edge = static_cast<int64_t>(firstPos) + sizeOf(first);
        while (edge < target && i < count - 1) {
            ++i;
            edge += sizeOf(i);
        }
        return std::clamp(i, 0, std::max(count - 1, 0));
    };

    int32_t col = 0;
    if (forceCell || !pane.showsRowNumbers() || x > x0) {
        const int32_t contentX = pane.scrollX + static_cast<int32_t>((x - x0) / scale());
        col = walk(contentX, pane.leftColX, pane.leftCol, colCount(), [&](int32_t c) { return columnWidth(c); });
    }
    int32_t row = 0;
    if (forceCell || !pane.showsColumnLetters() || y > pane.top + headerStripHeight()) {
        const int32_t contentY = pane.scrollY + static_cast<int32_t>((y - y0) / scale());
        row = walk(contentY, pane.topRowY, pane.topRow, rowCount(), [&](int32_t r) { return rowHeight(r); });
    }
    // The backward walk returns without its own clamp, so this keeps the answer inside the table
    // even if the pane's first line lies past its end. An empty table gives 0.
    return {std::min(row, std::max(rowCount() - 1, 0)), std::min(col, std::max(colCount() - 1, 0))};
}

namespace {

// Lines first..last of one axis from a screen position; each line's edges are rounded from the
// running sum of sizes, so rounding never adds up along the axis.
template <class SizeOf>
std::vector<ScreenSpan> lineSpans(int32_t first, int32_t last, int32_t base, double zoom, SizeOf sizeOf) {
    std::vector<ScreenSpan> spans;
    int64_t sum = 0;
    for (int32_t line = first; line <= last; ++line) {
        const int32_t size = sizeOf(line);
        // Hidden lines produce no span, so the result may hold fewer entries than there are lines
        // from first to last. Use the line stored in the span, not its position in the vector.
        if (size <= 0) continue;
        // A span starts one pixel after the previous one ends, so spans neither overlap nor leave
        // a gap. From base 0 at zoom 1.5, two lines of 20 give pixels 1 to 30 and 31 to 60.
        const int32_t from = base + rnd(static_cast<double>(sum) * zoom) + 1;
        sum += size;
        spans.push_back({line, from, base + rnd(static_cast<double>(sum) * zoom)});
    }
    return spans;
}

}  // namespace

std::vector<ScreenSpan> GridLayout::rowSpans(const Pane& pane, int32_t first, int32_t last, int32_t top) const {
    // The base moves up by the hidden part of topRow, so a partly scrolled first row starts above
    // `top`. The positions are right only if `first` is the pane's topRow.
    return lineSpans(first, last, top - rnd((pane.scrollY - pane.topRowY) * scale()), scale(),
                     [this](int32_t row) { return rowHeight(row); });
}

std::vector<ScreenSpan> GridLayout::columnSpans(const Pane& pane, int32_t first, int32_t last, int32_t left) const {
    return lineSpans(first, last, left - rnd((pane.scrollX - pane.leftColX) * scale()), scale(),
                     [this](int32_t col) { return columnWidth(col); });
}

// ---------------------------------------------------------------- scrolling

namespace {

// One axis of a pane: the scroll position, how far back it may go, and the first line shown with
// the position of its leading edge.
struct ScrollAxis {
    // The references point into the pane, so scrollAxis changes the pane's own fields.
    int32_t& scroll;
    int32_t minScroll;
    int32_t& first;
    int32_t& firstPos;
};

// Moves the axis by delta, within the content and the margin after it, and keeps the first shown
// line in step. sizeOf gives a line's size; count is the number of lines.
template <class SizeOf>
void scrollAxis(ScrollAxis axis, int32_t delta, int32_t viewSize, int32_t limit, int32_t count, SizeOf sizeOf) {
    if (delta > 0) {
        // Cuts the step so that the view ends at the limit: at scroll 100 with a view of 300 and a
        // limit of 450, a step of 80 becomes 50. If the view already reaches past the limit the
        // step is zero or negative and nothing moves; pulling back is left to pullBackOverscroll.
        if (axis.scroll + viewSize + delta > limit) delta = limit - axis.scroll - viewSize;
        if (delta <= 0) return;
        axis.scroll += delta;
        // Passes lines that end before the new scroll position, hidden ones included, adding their
        // sizes so that firstPos remains the leading edge of `first`. A line that ends exactly at
        // the scroll position is kept as the first.
        while (axis.firstPos + sizeOf(axis.first) < axis.scroll && axis.first < count) {
            axis.firstPos += sizeOf(axis.first);
            axis.first += 1;
        }
    } else if (axis.scroll > axis.minScroll) {
        // minScroll is the freeze border in a scrolling pane, so going back stops there and frozen
        // lines do not appear twice.
        if (axis.scroll + delta < axis.minScroll) delta = axis.minScroll - axis.scroll;
        axis.scroll += delta;
        // Steps back until the first line starts at or before the scroll position: with firstPos
        // 100, lines of 20 and scroll 95, one step gives firstPos 80.
        while (axis.firstPos > axis.scroll && axis.first > 0) {
            axis.first -= 1;
            axis.firstPos -= sizeOf(axis.first);
        }
    }
}

}  // namespace

// The steps are in content units, and an axis whose flag is not set ignores its step. The pane's
// pixel size is divided by the scale so that view and limit are in the same unit.
void GridLayout::scrollPane(Pane& pane, int32_t dx, int32_t dy) {
    if (dx != 0 && (pane.scrollFlags & PaneScroll::Horizontal))
        scrollAxis({pane.scrollX, pane.minScrollX, pane.leftCol, pane.leftColX}, dx,
                   static_cast<int32_t>((pane.right - pane.left + 1) / scale()), mSettings.scrollMargin + pane.contentWidth,
                   colCount(), [this](int32_t col) { return columnWidth(col); });
    if (dy != 0 && (pane.scrollFlags & PaneScroll::Vertical))
        scrollAxis({pane.scrollY, pane.minScrollY, pane.topRow, pane.topRowY}, dy,
                   static_cast<int32_t>((pane.bottom - pane.top + 1) / scale()), mSettings.scrollMargin + pane.contentHeight,
                   rowCount(), [this](int32_t row) { return rowHeight(row); });
}

void GridLayout::scrollBy(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return;
    if (mPanes.empty()) {
        scrollPane(mMainPane, dx, dy);
    } else {
        // The panes get the same step and their flags decide which of them follow. That keeps the
        // frozen columns level with the scrolling cells and the column letters above them.
        for (Pane& pane : mPanes) scrollPane(pane, dx, dy);
    }
    updateScrollPositions();
}

void GridLayout::ensureVisible(int32_t row, int32_t col) {
    const Pane& pane = paneOfCell(row, col);
    const ScreenRect r = toScreen(pane, cellRect(row, col));
    const int32_t x0 = cellsLeft(pane);
    const int32_t y0 = cellsTop(pane);
    int32_t dx = 0, dy = 0;
    // The left edge is tested first, so a cell wider than the pane is aligned by its start when
    // that is hidden. The same holds for the top edge below.
    if (r.left < x0) dx = r.left - x0;
    else if (r.right > pane.right) dx = r.right - pane.right;
    if (r.top < y0) dy = r.top - y0;
    else if (r.bottom > pane.bottom) dy = r.bottom - pane.bottom;
    scrollBy(static_cast<int32_t>(dx / scale()), static_cast<int32_t>(dy / scale()));
    // Scrolling to longer or shorter row numbers can change the width of the number strip, and
    // with it the horizontal page size.
    updateScrollRanges();
}

// Returns 0 or a negative step that brings the view back to the end of the content. `offset` is
// the scrolled part of startRow. With offset 10, a view of 300 and a margin of 20 the rows must
// fill 290; if 250 remain, the answer is -40. The walk ends as soon as the rows suffice, so a long
// table is not summed to its end.
int32_t GridLayout::rowOverscroll(int32_t startRow, int32_t offset, int32_t viewHeight) const {
    const int64_t need = static_cast<int64_t>(offset) + viewHeight - mSettings.scrollMargin;
    int64_t sum = 0;
    for (int32_t r = std::max(startRow, 0); r < rowCount(); ++r) {
        sum += rowHeight(r);
        if (sum >= need) return 0;
    }
    return sum >= need ? 0 : static_cast<int32_t>(sum - need);
}

int32_t GridLayout::columnOverscroll(int32_t startCol, int32_t offset, int32_t viewWidth) const {
    const int64_t need = static_cast<int64_t>(offset) + viewWidth - mSettings.scrollMargin;
    int64_t sum = 0;
    for (int32_t c = std::max(startCol, 0); c < colCount(); ++c) {
        sum += columnWidth(c);
        if (sum >= need) return 0;
    }
    return sum >= need ? 0 : static_cast<int32_t>(sum - need);
}

// After the window grows, the scale shrinks or lines disappear, the old scroll position can lie
// beyond the limit. This corrects the main pane alone, so callers rebuild the frozen panes
// afterwards.
void GridLayout::pullBackOverscroll() {
    Pane& m = mMainPane;
    const int32_t viewHeight = static_cast<int32_t>((m.bottom - m.top + 1) / scale());
    const int32_t viewWidth = static_cast<int32_t>((m.right - m.left + 1) / scale());
    const int32_t dy = rowOverscroll(m.topRow, m.scrollY - m.topRowY, viewHeight);
    const int32_t dx = columnOverscroll(m.leftCol, m.scrollX - m.leftColX, viewWidth);
    scrollPane(m, dx, dy);
}

// ---------------------------------------------------------------- size, zoom, resets

void GridLayout::selectHeaderFont() {
    mSurface.selectFont(rnd(mSettings.headerFontHeight * scale()), mSettings.headerFontFace);
}

// The order matters: the edges and the font come first because the scroll limits and the strip
// width depend on them. The panes are then rebuilt from the corrected main pane, and the scroll
// bars are set from the final panes.
void GridLayout::onSize(const ScreenRect& client) {
    mSurface.resizeBuffer(client);
    mMainPane.left = client.left;
    mMainPane.top = client.top;
    mMainPane.right = client.right;
    mMainPane.bottom = client.bottom;
    selectHeaderFont();
    pullBackOverscroll();
    if (!mPanes.empty()) rebuildPanes();
    updateScrollRanges();
    updateScrollPositions();
}

// Applies the zoom without checking limits; zoomIn, zoomOut and zoomBy check before they call it.
void GridLayout::setZoom(double zoom) {
    mZoom = zoom;
    relayoutAtNewScale();
}

void GridLayout::setDpi(int32_t dpi) {
    mDpi = DpiScale(dpi);
    relayoutAtNewScale();
}

void GridLayout::relayoutAtNewScale() {
    selectHeaderFont();
    pullBackOverscroll();
    if (!mPanes.empty()) rebuildPanes();
    updateScrollRanges();
    updateScrollPositions();
}

bool GridLayout::zoomIn() {
    // The limit is tested before the step, so the last step may go past it: from 395% one more
    // step leads to 410%, and the next is refused.
    if (wholePercent(mZoom) >= kMaxZoomPercent) return false;
    setZoom(mZoom + kZoomStep);
    return true;
}

bool GridLayout::zoomOut() {
    if (wholePercent(mZoom) <= kMinZoomPercent) return false;
    setZoom(mZoom - kZoomStep);
    return true;
}

// Adds percentage points and does not multiply: 15 turns 100% into 115%. Zero changes nothing and
// returns false.
bool GridLayout::zoomBy(int32_t percent) {
    const int32_t current = wholePercent(mZoom);
    if ((percent < 0 && current > kMinZoomPercent) || (percent > 0 && current < kMaxZoomPercent)) {
        setZoom(percent / kPercent + mZoom);
        return true;
    }
    return false;
}

void GridLayout::recomputeContentSize() {
    int64_t width = 0, height = 0;
    for (int32_t c = 1; c < colCount(); ++c) width += columnWidth(c);
    for (int32_t r = 1; r < rowCount(); ++r) height += rowHeight(r);
    // The sums are 64-bit and capped here, because 2048 lines of the largest size already make
    // 2^31, one more than an int32_t holds.
    mMainPane.contentWidth = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    mMainPane.contentHeight = static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
}

void GridLayout::refreshLayout() {
    recomputeContentSize();
    for (Pane& pane : mPanes) {  // the panes carry copies of the content size
        pane.contentWidth = mMainPane.contentWidth;
        pane.contentHeight = mMainPane.contentHeight;
    }
    selectHeaderFont();
    Pane& m = mMainPane;
    if (colCount() <= 1) {
        m.leftCol = 1;
        m.leftColX = m.scrollX = 0;
    } else if (m.leftCol >= colCount()) {
        // The first column on screen is gone, so the last remaining one takes its place. If ten
        // columns of 50 shrink to five while leftCol is 8, leftCol becomes 5 and leftColX 250 - 50
        // = 200. pullBackOverscroll then scrolls back as far as needed to fill the window.
        m.leftCol = colCount() - 1;
        m.leftColX = m.scrollX = m.contentWidth - columnWidth(colCount() - 1);
    }
    if (rowCount() <= 1) {
        m.topRow = 1;
        m.topRowY = m.scrollY = 0;
    } else if (m.topRow >= rowCount()) {
        m.topRow = rowCount() - 1;
        m.topRowY = m.scrollY = m.contentHeight - rowHeight(rowCount() - 1);
    }
    pullBackOverscroll();
    if (!mPanes.empty()) rebuildPanes();
    updateScrollRanges();
    updateScrollPositions();
}

// Leaves the panes, the zoom and the scroll bars alone. The panes must already be empty, because
// paneAtPoint reads a zero mFrozenX or mFrozenY as the kind of freeze.
void GridLayout::resetView() {
    Pane& m = mMainPane;
    m.headerFlags = PaneHeader::Both;
    m.scrollFlags = PaneScroll::Both;
    m.scrollX = m.scrollY = m.leftColX = m.topRowY = 0;
    m.topRow = m.leftCol = 1;
    recomputeContentSize();
    mFrozenX = mFrozenY = 0;
    mSelection = Selection{};
    resetStyleTables();
}

void GridLayout::resetForNewDocument() {
    mPanes.clear();
    const Pane old = mMainPane;
    // A fresh pane also drops the old freeze row and column, which rebuildPanes would otherwise
    // use.
    mMainPane = Pane{};
    mMainPane.left = old.left;  // the window keeps its size
    mMainPane.top = old.top;
    mMainPane.right = old.right;
    mMainPane.bottom = old.bottom;
    mZoom = 1.0;
    selectHeaderFont();
    resetView();
    updateScrollRanges();
    updateScrollPositions();
}

// ---------------------------------------------------------------- freeze

void GridLayout::buildPanes(int32_t freezeRow, int32_t freezeCol) {
    const Pane& m = mMainPane;
    mPanes.clear();
    if (freezeCol == 0) {  // rows above freezeRow stay
        // With the letters strip ending at 20, unscrolled rows of 20 and scale 1, freezeRow 3 puts
        // the border at 20 + 40 = 60, and its content position is 40.
        mFrozenY = toScreen(m, cellRect(freezeRow, 0)).top;
        mFrozenX = 0;
        const int32_t contentTop = rowSpan(freezeRow, freezeRow).y1;
        Pane top = m, bottom = m;
        top.bottom = mFrozenY;
        top.minScrollY = m.topRowY;
        top.headerFlags = PaneHeader::Both;
        top.scrollFlags = PaneScroll::Horizontal;
        bottom.top = mFrozenY;
        bottom.headerFlags = PaneHeader::RowNumbers;
        // Scroll and minimum start equal, so the lower pane opens at freezeRow and cannot go back
        // above it. Their difference is what the scroll bar shows and what rebuildPanes carries
        // over.
        bottom.minScrollY = bottom.scrollY = bottom.topRowY = contentTop;
        bottom.topRow = freezeRow;
        bottom.scrollFlags = PaneScroll::Both;
        mPanes = {top, bottom};
    } else if (freezeRow == 0) {  // columns left of freezeCol stay
        mFrozenX = toScreen(m, cellRect(0, freezeCol)).left;
        mFrozenY = 0;
        const int32_t contentLeft = columnSpan(freezeCol, freezeCol).x1;
        Pane left = m, right = m;
        left.right = mFrozenX;
        left.minScrollX = m.leftColX;
        left.headerFlags = PaneHeader::Both;
        left.scrollFlags = PaneScroll::Vertical;
        right.left = mFrozenX;
        right.headerFlags = PaneHeader::ColumnLetters;
        right.minScrollX = right.scrollX = right.leftColX = contentLeft;
        right.leftCol = freezeCol;
        right.scrollFlags = PaneScroll::Both;
        mPanes = {left, right};
    } else {
        const ScreenRect at = toScreen(m, cellRect(freezeRow, freezeCol));
        mFrozenX = at.left;
        mFrozenY = at.top;
        const ContentRect content = cellRect(freezeRow, freezeCol);
        const int32_t cx = content.x1, cy = content.y1;
        // p0 is the fixed corner, p1 lies to its right, p2 below it, and p3 holds the scrolling
        // cells. p1 shares its horizontal start with p3, and p2 its vertical start, so equal steps
        // keep them aligned.
        Pane p0 = m, p1 = m, p2 = m, p3 = m;
        p0.right = mFrozenX;
        p0.bottom = mFrozenY;
        p0.headerFlags = PaneHeader::Both;
        p0.scrollFlags = PaneScroll::None;
        p0.minScrollX = m.leftColX;
        p0.minScrollY = m.topRowY;
        p1.left = mFrozenX;
        p1.bottom = mFrozenY;
        p1.headerFlags = PaneHeader::ColumnLetters;
        p1.scrollFlags = PaneScroll::Horizontal;
        p1.minScrollX = p1.scrollX = p1.leftColX = cx;
        p1.leftCol = freezeCol;
        p1.minScrollY = m.topRowY;
        p2.top = mFrozenY;
        p2.right = mFrozenX;
        p2.headerFlags = PaneHeader::RowNumbers;
        p2.scrollFlags = PaneScroll::Vertical;
        p2.minScrollX = m.leftColX;
        p2.minScrollY = p2.scrollY = p2.topRowY = cy;
        p2.topRow = freezeRow;
        p3.top = mFrozenY;
        p3.left = mFrozenX;
        p3.headerFlags = PaneHeader::None;
        p3.scrollFlags = PaneScroll::Both;
        p3.minScrollX = p3.scrollX = p3.leftColX = cx;
        p3.minScrollY = p3.scrollY = p3.topRowY = cy;
        p3.topRow = freezeRow;
        p3.leftCol = freezeCol;
        mPanes = {p0, p1, p2, p3};
    }
    // The main pane keeps the freeze position because rebuildPanes needs it after the panes are
    // cleared.
    mMainPane.freezeRow = freezeRow;
    mMainPane.freezeCol = freezeCol;
    for (Pane& pane : mPanes) {
        pane.freezeRow = freezeRow;
        pane.freezeCol = freezeCol;
    }
}

void GridLayout::toggleFreeze() {
    if (!mPanes.empty()) {
        // scrollBy moves just the panes while they exist, so dropping them returns to the main
        // pane's own scroll position.
        mPanes.clear();
        mFrozenX = mFrozenY = 0;
        mMainPane.freezeRow = mMainPane.freezeCol = 0;
        updateScrollRanges();
        updateScrollPositions();
        return;
    }
    const int32_t a = mSelection.firstRow, b = mSelection.firstCol;
    // At least one line has to stay in the frozen part, so a selection in row 1 freezes at row 2.
    // Cell (1, 1) thus freezes row 1 and column 1.
    const int32_t row = std::max(a, 2), col = std::max(b, 2);
    // Brings the last frozen row and column on screen before buildPanes turns their far edges into
    // the border positions.
    ensureVisible(row - 1, col - 1);
    // Whole rows selected freeze rows only and whole columns freeze columns only. A cell block, or
    // the whole table, freezes both.
    if (a != 0 && b == 0)
        buildPanes(row, 0);
    else if (a == 0 && b != 0)
        buildPanes(0, col);
    else
        buildPanes(row, col);
    updateScrollRanges();
    updateScrollPositions();
}

void GridLayout::rebuildPanes() {
    const Pane& last = mPanes.back();
    // Read before the clear, since `last` refers into mPanes. The offsets count from the freeze
    // border: scrollY 240 with minScrollY 40 gives 200, which scrollBy applies again to the new
    // pane.
    const int32_t offsetX = last.scrollX - last.minScrollX;
    const int32_t offsetY = last.scrollY - last.minScrollY;
    const int32_t freezeRow = mMainPane.freezeRow, freezeCol = mMainPane.freezeCol;
    mPanes.clear();
    mFrozenX = mFrozenY = 0;
    // With the panes cleared this scrolls the main pane, from which buildPanes copies. A freezeRow
    // of 0 takes it back to the top, because the header row lies above row 1, and offsetY then
    // restores the vertical position.
    ensureVisible(freezeRow, freezeCol);
    buildPanes(freezeRow, freezeCol);
    scrollBy(offsetX, offsetY);
}

// ---------------------------------------------------------------- scroll bars, wheel, go to

void GridLayout::updateScrollRanges() {
    const Pane& p = lastPane();
    // Range and page are in device pixels and leave out the frozen part: a margin of 20, content
    // of 1000, a minimum of 40 and scale 1.5 give 980 * 1.5 = 1470.
    const int32_t vMax = rnd((mSettings.scrollMargin + p.contentHeight - p.minScrollY) * scale());
    const int32_t vPage = p.bottom - p.top - (p.showsColumnLetters() ? headerStripHeight() : 0) + 1;
    const int32_t hMax = rnd((mSettings.scrollMargin + p.contentWidth - p.minScrollX) * scale());
    const int32_t hPage = p.right - p.left - (p.showsRowNumbers() ? rowHeaderWidth() : 0) + 1;
    mScrollBars.setRange(true, vMax, vPage);
    mScrollBars.setRange(false, hMax, hPage);
}

void GridLayout::updateScrollPositions() {
    const Pane& p = lastPane();
    mScrollBars.setPosition(true, rnd((p.scrollY - p.minScrollY) * scale()), true);
    mScrollBars.setPosition(false, rnd((p.scrollX - p.minScrollX) * scale()), true);
}

bool GridLayout::onScrollBar(bool vertical, int code) {
    const GridScrollBars::State bar = mScrollBars.state(vertical);
    int32_t pos = bar.pos;
    // The line step follows the DPI but not the zoom.
    const int32_t line = mDpi.toDevice(vertical ? mSettings.defaultRowHeight : mSettings.defaultColumnWidth);
    switch (code) {
        case ScrollLineUp: pos -= line; break;
        case ScrollLineDown: pos += line; break;
        case ScrollPageUp: pos -= bar.page; break;
        case ScrollPageDown: pos += bar.page; break;
        case ScrollThumbTrack: pos = bar.trackPos; break;
        case ScrollTop: pos = bar.min; break;
        case ScrollBottom: pos = bar.max; break;
        default: break;
    }
    mScrollBars.setPosition(vertical, pos, false);
    // The position is written and read back so that the bar's own limits apply. An unknown code
    // leaves it unchanged and ends in the false below.
    const int32_t clamped = mScrollBars.state(vertical).pos;
    if (clamped == bar.pos) return false;
    // Bar positions are pixels and scrollBy takes content units: 30 pixels at scale 1.5 are 20
    // units. scrollBy then sets the bar to where the view really came to rest.
    const int32_t delta = static_cast<int32_t>((clamped - bar.pos) / scale());
    if (vertical)
        scrollBy(0, delta);
    else
        scrollBy(delta, 0);
    return true;
}

// The sign of delta decides the direction and its size is not used. With Ctrl the result is false
// when the zoom limit refuses the step; a scroll reports true even at the end of the content.
bool GridLayout::onWheel(int32_t delta, bool ctrl, bool shift) {
    if (ctrl) return zoomBy(delta > 0 ? 15 : -15);
    const int32_t step = delta > 0 ? -mSettings.wheelStep : mSettings.wheelStep;
    if (shift)
        scrollBy(step, 0);
    else
        scrollBy(0, step);
    return true;
}

void GridLayout::goTo(int64_t row, int64_t col) {
    if (rowCount() < 1 || colCount() < 1) return;
    // Clamped while still 64-bit, so a huge number goes to the last row instead of wrapping. With
    // 101 rows, header included, 5000 gives 100 and -3 gives 1. The inner max keeps the upper
    // bound from falling below 1, which std::clamp requires.
    row = std::clamp<int64_t>(row, 1, std::max(rowCount() - 1, 1));
    col = std::clamp<int64_t>(col, 1, std::max(colCount() - 1, 1));
    const auto r = static_cast<int32_t>(row), c = static_cast<int32_t>(col);
    mSelection = Selection{r, c, r, c, r, c};
    ensureVisible(r, c);
}

// Reads a number at the start of the text and ignores what follows: "  -12abc" gives -12 and "+7"
// gives 7. Text without a digit there, such as an empty one or a lone sign, gives nullopt.
std::optional<int64_t> parseLeadingInteger(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= 9 && text[i] <= 13))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return std::nullopt;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Checked before the multiplication, so that value * 10 + 9 still fits. The digits read so
        // far are the result, and negating it cannot overflow because it is never below zero.
        if (value > (INT64_MAX - 9) / 10) break;  // far beyond any table: clamped by the caller anyway
        value = value * 10 + (text[i] - u'0');
    }
    return negative ? -value : value;
}
