// The window's scroll bars and canvas under the layout, and painting the grid's panes, headers and cells.
#include "win32/GridView.h"

#include "model/Table.h"
#include "view/GridInteraction.h"
#include "resource.h"

#include <algorithm>

namespace {
using Slot = GridColour;
// Header colours by header state (normal, wholly selected, touched; see columnHeaderState).
constexpr GridColour kHeaderLines[] = {Slot::HeaderLine, Slot::HeaderLineWholeSelected, Slot::HeaderLineTouched};
// Indexed by the state k from columnHeaderState, like kColumnHeaderBottoms and kHeaderLines.
// paintColumnHeader paints the normal gradient over the whole strip first and reads this table
// only for k != 0; entry 0 keeps the positions aligned with the states.
constexpr GridColour kColumnHeaderTops[] = {Slot::ColumnHeaderTop, Slot::ColumnHeaderWholeSelectedTop,
                                            Slot::ColumnHeaderTouchedTop};
constexpr GridColour kColumnHeaderBottoms[] = {Slot::ColumnHeaderBottom, Slot::ColumnHeaderWholeSelectedBottom,
                                               Slot::ColumnHeaderTouchedBottom};
// Indexed by rowHeaderState, and read only when that state is not 0: the normal fill is laid over
// the whole strip before the rows are walked.
constexpr GridColour kRowHeaders[] = {Slot::RowHeader, Slot::RowHeaderWholeSelected, Slot::RowHeaderTouched};
// The icons of the filter button's looks, in filterIconIndex order.
constexpr int kFilterIconIds[kFilterIconCount] = {IDI_FILTER, IDI_FILTER_PRESSED, IDI_FILTER_ACTIVE,
                                                  IDI_FILTER_ACTIVE_PRESSED};
// The button's icon sits one pixel more than its size in from the cell's right and bottom edges.
constexpr int32_t kFilterIconInset = 1;
// Below this zoom the cells are too small to read: only the headers are drawn.
constexpr double kSmallestReadableZoom = 0.4;
// Rows that only the other table of a comparison has are marked by a bar this thick.
constexpr int32_t kOtherRowsMarkThickness = 3;

// The width of a text's widest line.
int32_t widestLine(Canvas& canvas, std::u16string_view text) {
    int32_t widest = 0;
    size_t start = 0;
    // The test is <= so that an empty text, or the empty line after a final newline, still gets
    // its pass. For "ab\ncd" (size 5) the passes measure "ab" from 0 and "cd" from 3; then start
    // is 6 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        widest = std::max(widest, canvas.runWidth(text.substr(start, end - start)));
        start = end + 1;
    }
    return widest;
}

// The screen edge after column `col` among the columns shown; past them, the cells' edge.
int32_t rightEdgeOf(const std::vector<ScreenSpan>& columns, int32_t col, int32_t cellsRight) {
    // A plain search by column index: the spans hold only the columns shown, so a text whose last
    // column lies beyond them finds no match and is cut at cellsRight.
    for (const ScreenSpan& span : columns)
        if (span.index == col) return span.to;
    return cellsRight;
}
}  // namespace

// ---------------------------------------------------------------- scroll bars and surface

void WindowScrollBars::setRange(bool vertical, int32_t max, int32_t page) {
    // The mask leaves the position to setPosition. nPage is unsigned, so a negative page is raised
    // to 0 here; the cast would otherwise turn it into a huge page.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, max, static_cast<UINT>(std::max(page, 0)), 0, 0};
    SetScrollInfo(mWindow, vertical ? SB_VERT : SB_HORZ, &info, TRUE);
}

void WindowScrollBars::setPosition(bool vertical, int32_t pos, bool redraw) {
    // Only the position is in the mask, so the zeros given for range and page are ignored and the
    // values from setRange stay.
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(mWindow, vertical ? SB_VERT : SB_HORZ, &info, redraw);
}

GridScrollBars::State WindowScrollBars::state(bool vertical) {
    // SIF_ALL also fetches nTrackPos, the place of the thumb while the user drags it, as a full
    // 32-bit value; the scroll messages themselves carry only 16 bits of it.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(mWindow, vertical ? SB_VERT : SB_HORZ, &info);
    return {info.nMin, info.nMax, static_cast<int32_t>(info.nPage), info.nPos, info.nTrackPos};
}

void CanvasSurface::selectFont(int32_t height, const std::u16string& face) {
    // Without a device context there is nothing to select a font into, so the call does nothing.
    if (mCanvas.dc()) mCanvas.setFont(height, face);
}

void CanvasSurface::resizeBuffer(const ScreenRect& area) { mCanvas.setBuffer(area); }

// ---------------------------------------------------------------- the view

GridView::GridView(Table& model, Selection& selection, GridSettings& settings)
    : GridLayout(model, selection, settings, mSurfaceAdapter, mBars) {}

// The instance must be stored before loadFilterIcons, which loads the icons from it. MainWindow
// calls this once the window exists and before it sets the screen's DPI.
void GridView::attach(HWND window, HINSTANCE instance) {
    mCanvas.setWindow(window);
    mBars.setWindow(window);
    mInstance = instance;
    loadFilterIcons();
}

void GridView::setScreenDpi(int dpi) {
    mCanvas.setDpi(dpi);
    setDpi(dpi);
    // Last, because the icon size is taken from dpiScale(); the icons are loaded anew at each
    // change of DPI instead of being stretched.
    loadFilterIcons();
}

int32_t GridView::filterIconSize() const { return dpiScale().toDevice(TABVANE_FILTER_ICON_SIZE); }

void GridView::loadFilterIcons() {
    const int32_t size = filterIconSize();
    for (int i = 0; i < kFilterIconCount; ++i) {
        // This runs again on each DPI change, so the handle of the previous size is released
        // before its slot is overwritten. On the first run the slots are null.
        if (mFilterIcons[i]) DestroyIcon(mFilterIcons[i]);
        // The load flags are 0, not LR_SHARED, so each handle belongs to this view and DestroyIcon
        // is the right way to release it.
        mFilterIcons[i] = static_cast<HICON>(
            LoadImageW(mInstance, MAKEINTRESOURCEW(kFilterIconIds[i]), IMAGE_ICON, size, size, 0));
    }
}

// The canvas holds one current font. Each painting step therefore selects its own before it draws
// or measures, and must not count on what the step before it left selected.
void GridView::selectZoomedHeaderFont() { mCanvas.setFont(rnd(mSettings.headerFontHeight * scale()), mSettings.headerFontFace); }

void GridView::selectCellFont() { mCanvas.setFont(rnd(mSettings.cellFontHeight * scale()), mSettings.headerFontFace); }

// Draws all panes into the canvas's buffer, whatever the size of updateRect, and copies just that
// rectangle to the screen at the end. With a null dc only the buffer is brought up to date.
void GridView::paint(HDC dc, const ScreenRect& updateRect) {
    if (!mCanvas.dc()) return;
    if (panes().empty()) {
        // Without frozen rows or columns there are no separate panes, and the main pane covers
        // everything.
        paintPane(mainPane());
    } else {
        // The loop runs over a copy of the list, so it does not depend on the layout's own vector
        // staying unchanged while the panes are painted.
        for (const Pane& pane : std::vector<Pane>(panes())) paintPane(pane);
    }
    // The freeze lines come after all the panes, since each pane starts by filling its whole
    // background and would wipe them out. A coordinate of 0 means that nothing is frozen in that
    // direction.
    if (frozenX() != 0) {
        mCanvas.setPen(colour(Slot::FreezeLine), 1);
        mCanvas.line(frozenX(), 0, frozenX(), mainPane().bottom + 1);
    }
    if (frozenY() != 0) {
        mCanvas.setPen(colour(Slot::FreezeLine), 1);
        // Normally the line runs level from x = 0 to one past the main pane's right edge, to 800
        // for a right edge of 799. If that edge is 0, the end point becomes (0, frozenY() + 1), a
        // stub one pixel down.
        mCanvas.line(0, frozenY(), mainPane().right == 0 ? 0 : mainPane().right + 1, mainPane().right == 0 ? frozenY() + 1 : frozenY());
    }
    if (dc) mCanvas.copyTo(dc, updateRect);
}

// The order matters: background, headers, cells, grid lines, selection. Each step draws over the
// earlier ones, and the selection inverts pixels, so what lies under it must be finished.
void GridView::paintPane(const Pane& pane) {
    mCanvas.setSolidBrush(colour(Slot::Background));
    // A pane's right and bottom are its last pixels, while fillRect stops before its end
    // coordinates, hence the + 1 here and in the fills below.
    mCanvas.fillRect(pane.left, pane.top, pane.right + 1, pane.bottom + 1);
    const VisibleRange v = visibleRange(pane);
    paintCorner(pane, v);
    paintColumnHeader(pane, v);
    paintRowHeader(pane, v);
    // Worked out once for two users: paintCells widens the text rectangles by it and
    // paintGridLines leaves out the lines those texts cross. Both must see the same lists, or
    // lines would cut through texts.
    const std::vector<std::vector<TextSpill>> spills = textSpills(pane, v);
    paintCells(pane, v, spills);
    paintGridLines(pane, v, spills);
    paintSelection(pane, v);
}

void GridView::paintCorner(const Pane& pane, const VisibleRange& v) {
    if (!pane.showsBothHeaders()) return;
    // A first row of 0 stands for whole columns and a first column of 0 for whole rows, so both
    // together mean that the whole table is selected.
    const bool all = mSelection.firstRow == 0 && mSelection.firstCol == 0;
    const GridColour fill = all ? Slot::CornerAllFill : Slot::CornerFill;
    const GridColour triangle = all ? Slot::CornerAllTriangle : Slot::CornerTriangle;
    const GridColour bevel1 = all ? Slot::CornerAllTopLeftBevel : Slot::CornerTopLeftBevel;
    const GridColour bevel2 = all ? Slot::CornerAllBottomRightBevel : Slot::CornerBottomRightBevel;
    const GridColour lines = all ? Slot::HeaderLineWholeSelected : Slot::HeaderLine;
    const ScreenRect outer = v.cornerRect;
    mCanvas.pushClip(outer);
    ScreenRect r = outer;
    // The fill and the bevels stay one pixel short of the outer rectangle; its last column and row
    // are kept for the header lines drawn at the end.
    r.right -= 1;
    r.bottom -= 1;
    mCanvas.setSolidBrush(colour(fill));
    mCanvas.fillRect(r.left, r.top, r.right + 1, r.bottom + 1);
    const int32_t h = r.bottom - r.top;
    // The triangle has its right angle at the bottom right. For h = 40, d is 10 and the corners
    // are (right - 10, 10), (right - 10, 30) and (right - 30, 30). The y values count from 0, so
    // the corner has to begin at the top of the canvas.
    const int32_t d = rnd(h * 0.25);
    const POINT points[3] = {{r.right - d, d}, {r.right - d, 3 * d}, {r.right - 3 * d, 3 * d}};
    mCanvas.setSolidBrush(colour(triangle));
    mCanvas.fillPolygon(points, 3);
    // Each bevel is e + 1 pixels thick: h = 40 gives e = 1 and two pixels, h = 20 gives e = 0 and
    // one pixel.
    const int32_t e = rnd(h / 20.0) - 1;
    mCanvas.setSolidBrush(colour(bevel1));
    mCanvas.fillRect(r.left, r.top, r.right + 1, r.top + e + 1);
    mCanvas.fillRect(r.left, r.top, r.left + e + 1, r.bottom + 1);
    // Drawn after the top and left bands, so where the bands meet at the top right and bottom left
    // this colour wins.
    mCanvas.setSolidBrush(colour(bevel2));
    mCanvas.fillRect(r.left, r.bottom - e, r.right + 1, r.bottom + 1);
    mCanvas.fillRect(r.right - e, r.top, r.right + 1, r.bottom + 1);
    mCanvas.setPen(colour(lines), 1);
    mCanvas.line(outer.left, outer.bottom, outer.right, outer.bottom);
    mCanvas.line(outer.right, outer.top, outer.right, outer.bottom);
    mCanvas.popClip();
}

void GridView::paintColumnHeader(const Pane& pane, const VisibleRange& v) {
    const ScreenRect R = v.columnHeaderRect;
    if (!pane.showsColumnLetters() || R.isEmpty()) return;
    // The clip starts one pixel in, so the column R.left is not drawn on by this header.
    const ScreenRect clip{R.left + 1, R.top, R.right, R.bottom};
    mCanvas.pushClip(clip);
    mCanvas.setTextColour(colour(Slot::HeaderText));
    selectZoomedHeaderFont();
    // The whole strip gets the normal look first; the loop then repaints just the columns whose
    // state is not 0.
    mCanvas.fillGradient({R.left + 1, R.top, R.right, R.bottom - 1}, colour(Slot::ColumnHeaderTop),
                         colour(Slot::ColumnHeaderBottom));
    mCanvas.setPen(colour(Slot::HeaderLine), 1);
    mCanvas.line(R.left, R.bottom, R.right, R.bottom);

    const std::vector<ScreenSpan> spans = columnSpans(pane, v.leftCol, v.rightCol, R.left);
    for (const ScreenSpan& span : spans) {
        const int k = columnHeaderState(mSelection, span.index);
        if (k != 0) {
            mCanvas.fillGradient({span.from, R.top, span.to, R.bottom - 1}, colour(kColumnHeaderTops[k]),
                                 colour(kColumnHeaderBottoms[k]));
            mCanvas.setPen(colour(kHeaderLines[k]), 1);
            mCanvas.line(span.from, R.bottom, span.to, R.bottom);
        } else {
            // The pen has to be set back here, because a selected column before this one may have
            // left its own colour in it; the separator below uses whichever pen this branch chose.
            mCanvas.setPen(colour(Slot::HeaderLine), 1);
        }
        mCanvas.line(span.to, R.top, span.to, R.bottom);
    }
    mCanvas.popClip();
    // The letters get a pass of their own after all fills and lines, so the gradient of a
    // following column cannot cover part of a letter drawn before it.
    mCanvas.pushClip(clip);
    for (const ScreenSpan& span : spans)
        mCanvas.drawText({span.from, R.top, span.to, R.bottom}, columnLetters(span.index), CanvasCentre | CanvasMiddle);
    mCanvas.popClip();
}

void GridView::paintRowHeader(const Pane& pane, const VisibleRange& v) {
    const ScreenRect R = v.rowHeaderRect;
    if (!pane.showsRowNumbers() || R.isEmpty()) return;
    mCanvas.setTextColour(colour(Slot::HeaderText));
    selectZoomedHeaderFont();
    mCanvas.pushClip({R.left, R.top + 1, R.right, R.bottom});
    mCanvas.setSolidBrush(colour(Slot::RowHeader));
    // Fills the strip in the normal colour, so the loop needs a fill only for rows that are marked
    // or selected.
    mCanvas.fillRect(R.left, R.top + 1, R.right + 1, R.bottom + 1);
    mCanvas.setPen(colour(Slot::HeaderLine), 1);
    mCanvas.line(R.right, R.top, R.right, R.bottom);
    for (const ScreenSpan& row : rowSpans(pane, v.topRow, v.bottomRow, R.top)) {
        const int32_t r = row.index, y1 = row.from, y2 = row.to;
        const int k = rowHeaderState(mSelection, r);
        const std::optional<uint32_t> marked = mComparison ? mComparison->rowFill(r) : std::nullopt;
        // The selection outranks the comparison: the mark's colour shows only on a row whose
        // header is in the normal state.
        if (k == 0 && marked) {
            mCanvas.setSolidBrush(*marked);
            mCanvas.fillRect(R.left, y1, R.right + 1, y2 + 1);
        }
        if (k != 0) {
            mCanvas.setSolidBrush(colour(kRowHeaders[k]));
            mCanvas.fillRect(R.left, y1, R.right + 1, y2 + 1);
            mCanvas.setPen(colour(kHeaderLines[k]), 1);
            mCanvas.line(R.left, y2, R.right, y2);
            // The part of the right-hand line beside a selected row is drawn again in that state's
            // colour, over the full-height line drawn before the loop.
            mCanvas.line(R.right, y1, R.right, y2);
        } else {
            mCanvas.setPen(colour(Slot::HeaderLine), 1);
            mCanvas.line(R.left, y2, R.right, y2);
        }
        const std::string number = std::to_string(r);
        // The number holds only ASCII characters, so widening it char by char gives correct
        // UTF-16.
        mCanvas.drawText({R.left, y1, R.right, y2}, std::u16string(number.begin(), number.end()), CanvasCentre | CanvasMiddle);
        // After the fill, the line and the number, so that the bar stays on top of them.
        if (mComparison) paintOtherRowsMark(R.left, R.right, r, y1, y2);
    }
    mCanvas.popClip();
}

// The caller checks that a comparison is set; mComparison is used here without a test.
void GridView::paintOtherRowsMark(int32_t left, int32_t right, int32_t row, int32_t top, int32_t bottom) {
    const int32_t thickness = dpiScale().toDevice(kOtherRowsMarkThickness);
    // Rows only the other table has come below this row, or above the first one.
    const bool below = mComparison->otherRowsBelow(row);
    // The rows before the first one are asked for as those below row 0. Row 1 draws their bar at
    // its top edge, and can carry a second bar at its bottom.
    const bool aboveFirst = row == 1 && mComparison->otherRowsBelow(0);
    if (!below && !aboveFirst) return;
    mCanvas.setSolidBrush(kOnlyThereLineColour);
    // Ends on the row's last pixel: with bottom = 50 and thickness 3, pixels 48 to 50 are filled.
    if (below) mCanvas.fillRect(left, bottom - thickness + 1, right + 1, bottom + 1);
    if (aboveFirst) mCanvas.fillRect(left, top, right + 1, top + thickness);
}

std::vector<std::vector<TextSpill>> GridView::textSpills(const Pane& pane, const VisibleRange& v) {
    std::vector<std::vector<TextSpill>> spills;
    // An empty result is allowed only because paintCells and paintGridLines return at the same
    // zoom limit before they index it by row. The three tests have to stay the same.
    if (zoom() < kSmallestReadableZoom) return spills;
    const double z = scale();
    // widestLine measures with the canvas's current font, and the headers painted just before left
    // theirs selected.
    selectCellFont();
    const int32_t pad = rnd(2 * z);
    const LineSize width = [this](int32_t col) { return columnWidth(col); };
    for (const ScreenSpan& row : rowSpans(pane, v.topRow, v.bottomRow, v.cellsRect.top)) {
        // The room in unscaled pixels: the widest line, the padding before it and the grid line.
        const LineSize room = [&](int32_t col) {
            const int32_t pixels = widestLine(mCanvas, shownCellText(mModel.getText(row.index, col)));
            // Column widths are unscaled, so the pixels are divided by the scale, and the + 1
            // makes up for the fraction the cast drops. At z = 1.5, 60 pixels and a pad of 3 give
            // 64 / 1.5 = 42.67, cut to 42, plus 1 is 43.
            return static_cast<int32_t>((pixels + pad + 1) / z) + 1;
        };
        // One list is added for every row, even when no text of the row runs on: the painting
        // methods find a row's list by its position.
        spills.push_back(rowSpills(mModel, row.index, v.leftCol, v.rightCol, width, room));
    }
    return spills;
}

void GridView::paintCells(const Pane& pane, const VisibleRange& v, const std::vector<std::vector<TextSpill>>& spills) {
    if (zoom() < kSmallestReadableZoom) return;  // too small to read: only the headers are drawn
    const double z = scale();
    const ScreenRect C = v.cellsRect;
    mCanvas.setTextColour(colour(Slot::CellText));
    selectCellFont();
    mCanvas.setPen(colour(Slot::GridLine), 1);
    mCanvas.pushClip({C.left + 1, C.top + 1, C.right, C.bottom});
    // Moves left by the part of the first column that is scrolled away: with scrollX 130, leftColX
    // 100 and z = 1.5 that is 45 pixels. Used for the row stripes, and the clip cuts off what lies
    // before the cells.
    const int32_t xBase = C.left - rnd((pane.scrollX - pane.leftColX) * z);
    const int32_t pad = rnd(2 * z);
    const bool alternate = mModel.attribute(AttrAltRowColours) != 0;
    const FilterState& filters = mModel.filterState();
    const std::vector<ScreenSpan> columns = columnSpans(pane, v.leftCol, v.rightCol, C.left);
    const std::vector<ScreenSpan> rows = rowSpans(pane, v.topRow, v.bottomRow, C.top);
    // The index i also selects the row's entry in spills, which works because textSpills walked
    // rowSpans with the same arguments.
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t r = rows[i].index, rowTop = rows[i].from, rowBottom = rows[i].to;
        if (alternate) {
            mCanvas.setSolidBrush(colour(r % 2 ? Slot::OddRow : Slot::EvenRow));
            mCanvas.fillRect(xBase, rowTop, C.right + 1, rowBottom + 1);
        }
        const std::vector<TextSpill>& rowSpill = spills[i];
        // The text a cell left of the view runs into it with starts where that cell is.
        if (!rowSpill.empty() && rowSpill.front().col < v.leftCol) {
            // A text runs on only over empty cells, so one text at most can reach in from the
            // left, and looking at the front entry is enough.
            const TextSpill& s = rowSpill.front();
            // That cell's column is not among the spans shown, so its place is computed from the
            // layout. The left edge may lie far outside the view; the clip keeps just the visible
            // end of the text.
            const int32_t left = toScreen(pane, cellRect(r, s.col)).left + 1 + pad;
            const ScreenRect T{left, rowTop + 1, rightEdgeOf(columns, s.lastCol, C.right), rowBottom};
            mCanvas.pushClip(T);
            mCanvas.drawText(T, shownCellText(mModel.getText(r, s.col)), 0);
            mCanvas.popClip();
        }
        for (const ScreenSpan& column : columns) {
            const int32_t c = column.index;
            const ScreenRect T{column.from + pad, rowTop + 1, column.to, rowBottom};
            auto spill = std::find_if(rowSpill.begin(), rowSpill.end(), [c](const TextSpill& s) { return s.col == c; });
            ScreenRect textRect = T;
            // The rectangle grows to the edge of the last column the text covers; T keeps the
            // cell's own width, which script cells and the filter button go by.
            if (spill != rowSpill.end()) textRect.right = rightEdgeOf(columns, spill->lastCol, C.right);
            if (mComparison)
                if (const std::optional<uint32_t> fill = mComparison->cellFill(r, c)) {
                    // The comparison's colour goes in before the text and fills the cell's own
                    // column, even when the text runs on further.
                    mCanvas.setSolidBrush(*fill);
                    mCanvas.fillRect(column.from, rowTop, column.to, rowBottom);
                }
            mCanvas.pushClip(textRect);
            const CellRecord& cell = mModel.cellAt(r, c);
            if (cell.isScript()) {
                // Script cells show their source as stored, without passing through shownCellText,
                // and are held to their own rectangle T.
                const std::u16string source = mModel.getText(r, c);
                if (mScriptPainter)
                    mScriptPainter->paintScript(mCanvas, cell.kind(), T, source);
                else
                    mCanvas.drawText(T, source, 0);
                // Sets the colour back for the cells that follow, since the script painter draws
                // on the same canvas and may have changed it.
                mCanvas.setTextColour(colour(Slot::CellText));
            } else {
                const std::u16string text = shownCellText(mModel.getText(r, c));
                if (!text.empty()) mCanvas.drawText(textRect, text, cell.isNumber() ? CanvasRight : 0);
            }
            auto filter = filters.columns.find(cellKey(r, c));
            if (filter != filters.columns.end()) {
                // A cell with an entry in the filter state has a button; the entry's contents only
                // decide whether it gets the active look.
                const bool active = !filter->second.empty();
                const bool pressed =
                    mSettings.mouseMode == MouseMode::FilterButton && mSettings.hitValue == r && mSettings.hitIndex == c;
                // With an icon size of 16 the inset is 17, so the icon's left and top lie 17
                // pixels in from T.right and rowBottom.
                const int32_t icon = filterIconSize(), inset = icon + kFilterIconInset;
                mCanvas.drawIcon(mFilterIcons[filterIconIndex(active, pressed)], T.right - inset,
                                 rowBottom - inset, icon);
            }
            mCanvas.popClip();
        }
    }
    mCanvas.popClip();
}

// Runs after the cells, so a line drawn across a text that runs on would show on top of it. The
// vertical lines are therefore drawn in pieces, with a gap at each such row.
void GridView::paintGridLines(const Pane& p, const VisibleRange& v, const std::vector<std::vector<TextSpill>>& spills) {
    if (zoom() < kSmallestReadableZoom) return;
    const ScreenRect C = v.cellsRect;
    mCanvas.setPen(colour(Slot::GridLine), 1);
    mCanvas.pushClip({C.left + 1, C.top + 1, C.right, C.bottom});
    const std::vector<ScreenSpan> rows = rowSpans(p, v.topRow, v.bottomRow, C.top);
    for (const ScreenSpan& row : rows) mCanvas.line(C.left, row.to, C.right, row.to);
    for (const ScreenSpan& column : columnSpans(p, v.leftCol, v.rightCol, C.left)) {
        // A text running on over this column's right edge hides the line beside it in that row.
        int32_t y = C.top;
        for (size_t i = 0; i < rows.size(); ++i) {
            // A text from column 2 with last column 4 hides the lines right of columns 2 and 3;
            // the one right of column 4 is the text's own edge and stays.
            const bool covered = std::any_of(spills[i].begin(), spills[i].end(), [&](const TextSpill& s) {
                return s.col <= column.index && column.index < s.lastCol;
            });
            if (!covered) continue;
            // y is where the next piece starts. With rows at 20-40, 40-60 and 60-80 and the middle
            // one covered, a piece from 20 to 39 is drawn and y becomes 60. Were the third row
            // covered too, 59 < 60 would skip the empty piece.
            if (rows[i].from - 1 >= y) mCanvas.line(column.to, y, column.to, rows[i].from - 1);
            y = rows[i].to;
        }
        // Draws what is left below the last gap, or the whole line if no row was covered.
        mCanvas.line(column.to, y, column.to, C.bottom + 1);
    }
    mCanvas.popClip();
}

void GridView::paintSelection(const Pane& pane, const VisibleRange& v) {
    const Selection& s = mSelection;
    // A selection of whole rows or columns has 0 as a first index and is drawn without the test
    // against the visible cells.
    const bool wholeLines = s.firstRow == 0 || s.firstCol == 0;
    const bool intersects = s.firstRow <= v.bottomRow && s.firstCol <= v.rightCol && s.lastRow >= v.topRow &&
                            s.lastCol >= v.leftCol;
    if (!wholeLines && !intersects) return;
    const ScreenRect S = toScreen(pane, blockRect(s));
    // Keeps the fill and the frame out of the headers and the neighbouring panes, as the
    // selection's rectangle may reach far beyond the cells shown.
    mCanvas.pushClip(v.cellsRect);
    mCanvas.fillAlpha(S, mSettings.selectionFill, mSettings.selectionAlpha);
    const int32_t L = S.left, T = S.top, R = S.right, B = S.bottom;
    // The frame is inverted in five pieces that must not overlap, because inverting a pixel twice
    // brings back its old colour. That is why the side strips start at T + 2, just where the top
    // strip ends.
    mCanvas.invert(L - 1, T - 1, R + 2, T + 2);
    mCanvas.invert(L - 1, B - 1, R - 3, B + 2);
    mCanvas.invert(L - 1, T + 2, L + 2, B - 1);
    mCanvas.invert(R - 1, T + 2, R + 2, B - 3);
    // The 5 by 5 handle at the bottom right. For R = 180 and B = 70 it covers x 178 to 182 and y
    // 68 to 72; the bottom and right strips stop early, which leaves a gap of one pixel around it.
    mCanvas.invert(R - 2, B - 2, R + 3, B + 3);
    mCanvas.popClip();
}
