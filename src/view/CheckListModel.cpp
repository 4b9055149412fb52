// The check-box list's size, hit tests, clicks, ticks, scrolling and visible rows, and its item texts.
#include "view/CheckListModel.h"

#include "view/DpiScale.h"

#include <algorithm>
#include <cstdio>

// Keeps ticks, selection and scroll state of a list whose rows share one height, so the row under
// a point and the rows to draw come from a division instead of a walk over the items. A click
// becomes an index, changes ticks or selection, and is then reported through onCheck or onSelect.
// Scroll-bar and wheel input ends in setOffset, which clamps to the content less the client area.
// After items or settings change, refresh has to run, or sizes and offsets describe the old list.
// The free functions at the end serve the list's owner.
void CheckListModel::setClientSize(int32_t width, int32_t height) {
    mClientWidth = std::max(width, 0);
    mClientHeight = std::max(height, 0);
    refresh();
}

int32_t CheckListModel::itemWidthWithoutText() const {
    int32_t width = settings.extraWidth + settings.leftMargin;
    if (settings.showChecks) width += settings.iconSize + settings.iconGap;
    if (settings.showIcons) width += settings.iconSize + settings.iconGap;
    return width;
}

void CheckListModel::refresh() {
    // Computed in 64 bits and then capped: 200 million items of 16 pixels need 3.2 billion pixels,
    // more than an int32_t holds.
    const int64_t height = int64_t(settings.extraWidth) + int64_t(items.size()) * settings.itemHeight;
    mContentHeight = int32_t(std::min<int64_t>(height, INT32_MAX));
    // The width starts again from the part without text; growContentWidth raises it as painting
    // measures wider items.
    mContentWidth = itemWidthWithoutText();
    mOffsetX = std::clamp(mOffsetX, 0, std::max(mContentWidth - mClientWidth, 0));
    mOffsetY = std::clamp(mOffsetY, 0, std::max(mContentHeight - mClientHeight, 0));
}

bool CheckListModel::growContentWidth(int32_t itemWidth) {
    if (itemWidth <= mContentWidth) return false;
    mContentWidth = itemWidth;
    return true;
}

int CheckListModel::indexAt(int32_t y) const {
    const int64_t position = int64_t(mOffsetY) + y;
    // Tested before the division, which truncates towards zero: -5 / 16 is 0 and would pass for
    // the first item. With an offset of 40, y = 10 gives 50 / 16, item 3.
    if (position < 0) return -1;
    const int64_t index = position / settings.itemHeight;
    return index < int64_t(items.size()) ? int(index) : -1;
}

bool CheckListModel::onCheckBox(int32_t x) const {
    const int32_t position = mOffsetX + x;
    return settings.showChecks && position >= settings.leftMargin &&
           position <= settings.leftMargin + settings.iconSize;
}

void CheckListModel::toggle(int index) {
    CheckListItem& item = items[size_t(index)];
    // A value other than 1 counts as unticked, so it becomes 1.
    const uint8_t ticked = item.checked == 1 ? 0 : 1;
    item.checked = ticked;
    // Ticking one of several selected items ticks them all.
    if (settings.multiSelect && item.selected)
        for (CheckListItem& other : items)
            if (other.selected) other.checked = ticked;
}

void CheckListModel::click(int32_t x, int32_t y, bool shift, bool ctrl) {
    const int index = indexAt(y);
    // Stored before the callbacks run, so lastClicked() already names this click inside them.
    mLastClicked = index;
    if (onCheckBox(x)) {
        if (index >= 0) toggle(index);
        // Called for a click below the last item too, with -1 and nothing toggled; selectAllRule
        // ignores that index.
        if (onCheck) onCheck(*this, index);
        return;
    }
    if (settings.multiSelect && shift && mAnchor >= 0 && index >= 0) {
        for (CheckListItem& item : items) item.selected = 0;
        // The anchor stays put during Shift clicks, so successive ranges turn on the same item:
        // with anchor 5, a click on 8 selects 5 to 8 and a following one on 2 selects 2 to 5.
        const int from = std::min(mAnchor, index), to = std::max(mAnchor, index);
        for (int i = from; i <= to && size_t(i) < items.size(); ++i) items[size_t(i)].selected = 1;
    } else {
        // A click below the last item sets the anchor to -1, which makes a following Shift click
        // act as a plain one.
        mAnchor = index;
        if (!(settings.multiSelect && ctrl))
            for (CheckListItem& item : items) item.selected = 0;
        if (index >= 0) items[size_t(index)].selected = 1;
    }
    if (onSelect) onSelect(*this, index);
}

void CheckListModel::doubleClick(int32_t x, int32_t y, bool shift, bool ctrl) {
    click(x, y, shift, ctrl);
    // Looked up after click(), whose callbacks receive the model by reference and may have changed
    // the items or the offset.
    const int index = indexAt(y);
    // On the check box click() has toggled the item already; a second toggle here would undo it.
    if (!settings.doubleClickToggles || onCheckBox(x) || index < 0) return;
    toggle(index);
    if (onCheck) onCheck(*this, index);
}

bool CheckListModel::setOffset(bool vertical, int32_t offset) {
    const int32_t content = vertical ? mContentHeight : mContentWidth;
    const int32_t client = vertical ? mClientHeight : mClientWidth;
    int32_t& current = vertical ? mOffsetY : mOffsetX;
    // The inner max keeps the upper limit at 0 when the content is smaller than the client area;
    // std::clamp needs limits in order.
    const int32_t clamped = std::clamp(offset, 0, std::max(content - client, 0));
    if (clamped == current) return false;
    current = clamped;
    return true;
}

bool CheckListModel::scroll(bool vertical, CheckListScroll action, int32_t trackPosition) {
    const int32_t current = vertical ? mOffsetY : mOffsetX;
    const int32_t page = vertical ? mClientHeight : mClientWidth;
    const int32_t line = settings.itemHeight;
    switch (action) {
        case CheckListScroll::LineUp: return setOffset(vertical, current - line);
        case CheckListScroll::LineDown: return setOffset(vertical, current + line);
        case CheckListScroll::PageUp: return setOffset(vertical, current - page);
        case CheckListScroll::PageDown: return setOffset(vertical, current + page);
        case CheckListScroll::Track: return setOffset(vertical, trackPosition);
        case CheckListScroll::Top: return setOffset(vertical, 0);
        // The clamp in setOffset turns this into the largest valid offset.
        case CheckListScroll::Bottom: return setOffset(vertical, INT32_MAX);
    }
    return false;
}

bool CheckListModel::wheel(int32_t delta, bool shift) {
    // A wheel turned towards the user (delta < 0) moves the content up, as scrolling down does.
    const int32_t direction = delta < 0 ? 1 : delta > 0 ? -1 : 0;
    if (shift) return setOffset(false, mOffsetX + direction * settings.wheelStepX);
    return setOffset(true, mOffsetY + direction * settings.wheelStepY);
}

CheckListModel::Visible CheckListModel::visibleItems() const {
    Visible visible;
    const int32_t height = settings.itemHeight;
    visible.first = std::min(size_t(mOffsetY / height), items.size());
    // Zero or negative when the first row is partly scrolled out: offset 40 with 16-pixel rows
    // gives first = 2 and firstTop = -8.
    visible.firstTop = int32_t(visible.first) * height - mOffsetY;
    // The extra row covers a partly shown last one: with a client height of 100 and firstTop -8,
    // 108 / 16 + 1 is 7 rows, reaching down to 104.
    const size_t rowsOnScreen = size_t((mClientHeight - visible.firstTop) / height + 1);
    visible.end = std::min(items.size(), visible.first + rowsOnScreen);
    return visible;
}

void selectAllRule(CheckListModel& list, int index) {
    if (index < 0 || list.items.empty()) return;
    if (index == 0) {
        // Item 0 must already hold its new tick, as it does when onCheck runs after toggle().
        const uint8_t ticked = list.items[0].checked;
        for (CheckListItem& item : list.items) item.checked = ticked;
        return;
    }
    list.items[0].checked = everyItemTicked(list.items) ? 1 : 0;
}

bool everyItemTicked(const std::vector<CheckListItem>& items) {
    // Starts after the select-all item, so a list with nothing else counts as fully ticked.
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i].checked != 1) return false;
    return true;
}

std::u16string suffixText(const CheckListItem& item) {
    char text[255];
    // A ratio of exactly 1 is still a fraction and shows as 100.00%; a count of 25 with ratio
    // 0.125 gives "( 25, 12.50% )".
    if (item.ratio > 1)
        std::snprintf(text, sizeof text, "  ( %llu / %llu )", static_cast<unsigned long long>(item.ratio),
                      static_cast<unsigned long long>(item.count));
    else
        std::snprintf(text, sizeof text, "  ( %llu, %.2f%% )", static_cast<unsigned long long>(item.count),
                      item.ratio * 100);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string_view shownText(std::u16string_view text, bool multiLine) {
    if (multiLine) return text;
    // Without a line feed find returns npos, and substr then takes the whole text.
    return text.substr(0, text.find(u'\n'));
}

void rescaleSettings(CheckListSettings& settings, int32_t fromDpi, int32_t toDpi) {
    for (int32_t* pixels : {&settings.leftMargin, &settings.iconGap, &settings.itemHeight, &settings.iconSize,
                            &settings.extraWidth, &settings.wheelStepX, &settings.wheelStepY})
        *pixels = DpiScale::rescaled(*pixels, fromDpi, toDpi);
}
