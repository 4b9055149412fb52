#pragma once
// The check-box list: its items, their ticks and selection, the count suffix behind each text,
// scrolling and hit testing. The window (CheckList) only draws what this says and forwards the mouse,
// so a list of a million values costs nothing beyond the rows on screen.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CheckListItem {
    uint8_t checked = 0;   // 1 when the check box is ticked
    uint8_t selected = 0;  // 1 when the item is selected
    int32_t row = 0;       // the owner's identifier of the item; 0 names the select-all item
    uint64_t count = 0;    // the number in the suffix
    double ratio = 0;      // the fraction (or, above 1, the total) in the suffix
};

struct CheckListSettings {
    int32_t leftMargin = 3;
    int32_t iconGap = 3;
    int32_t itemHeight = 16;
    int32_t iconSize = 16;     // check box and item icon
    int32_t extraWidth = 30;   // added to every item's width and to the content height
    int32_t wheelStepX = 30;
    int32_t wheelStepY = 80;
    bool showChecks = true;
    bool showIcons = false;
    bool multiSelect = true;
    bool doubleClickToggles = false;
    bool multiLine = false;
    bool showSuffix = true;
};

// The settings' pixel sizes (margins, item height, icons, wheel steps) taken from a screen of one
// DPI to another; the list's settings start as 96-DPI ones.
void rescaleSettings(CheckListSettings& settings, int32_t fromDpi, int32_t toDpi);

// What a scroll-bar message asks for.
enum class CheckListScroll { LineUp, LineDown, PageUp, PageDown, Track, Top, Bottom };

class CheckListModel {
public:
    using Callback = std::function<void(CheckListModel&, int index)>;

    CheckListSettings settings;
    std::vector<CheckListItem> items;
    Callback onCheck;   // a check box was clicked (index -1: below the last item)
    Callback onSelect;  // an item was clicked elsewhere

    // The window's client size in pixels.
    void setClientSize(int32_t width, int32_t height);
    int32_t clientWidth() const { return mClientWidth; }
    int32_t clientHeight() const { return mClientHeight; }

    // After the items changed: the content size from the item count, the offsets kept inside it.
    void refresh();
    // Painting found an item this wide; true when the content grew (the scroll bars need updating).
    bool growContentWidth(int32_t itemWidth);
    // An item's width before its text and suffix.
    int32_t itemWidthWithoutText() const;

    int32_t offsetX() const { return mOffsetX; }
    int32_t offsetY() const { return mOffsetY; }
    int32_t contentWidth() const { return mContentWidth; }
    int32_t contentHeight() const { return mContentHeight; }

    // The item under a client y, or -1 below the last one.
    int indexAt(int32_t y) const;
    // Whether a client x lies on the check boxes' column.
    bool onCheckBox(int32_t x) const;

    // A left click at a client point with the modifier keys as they were.
    void click(int32_t x, int32_t y, bool shift, bool ctrl);
    // A double click: a click, then a toggle of the item when double clicks toggle.
    void doubleClick(int32_t x, int32_t y, bool shift, bool ctrl);
    int lastClicked() const { return mLastClicked; }

    // Scroll-bar and wheel messages; true when the view moved.
    bool scroll(bool vertical, CheckListScroll action, int32_t trackPosition = 0);
    bool wheel(int32_t delta, bool shift);

    // The items a paint of the client area draws: [first, end), the first one's top at firstTop.
    struct Visible {
        size_t first = 0, end = 0;
        int32_t firstTop = 0;
    };
    Visible visibleItems() const;

private:
    bool setOffset(bool vertical, int32_t offset);
    void toggle(int index);

    int32_t mClientWidth = 0, mClientHeight = 0;
    int32_t mOffsetX = 0, mOffsetY = 0;
    int32_t mContentWidth = 0, mContentHeight = 0;
    int mLastClicked = -1;
    int mAnchor = -1;
};

// The onCheck rule of both lists that have a select-all item: ticking or unticking item 0 does the
// same to every item, and item 0 stays ticked exactly while every other item is.
void selectAllRule(CheckListModel& list, int index);
// Whether every item after the select-all item (item 0) is ticked.
bool everyItemTicked(const std::vector<CheckListItem>& items);

// "  ( count, percent% )", or "  ( total / count )" when the ratio is a total above 1.
std::u16string suffixText(const CheckListItem& item);

// The part of an item text the list shows: up to the first line feed unless multi-line.
std::u16string_view shownText(std::u16string_view text, bool multiLine);
