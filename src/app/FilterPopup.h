#pragma once
// What the filter pop-up decides, apart from its window: the column it filters, the values it
// collected when it opened, the list it shows after the condition changed, where it goes on the
// screen and the command its OK builds.
#include "app/ListItems.h"
#include "operations/ApplyFilter.h"
#include "operations/FilterValues.h"
#include "operations/ValueSearch.h"
#include "view/CheckListModel.h"
#include "view/DpiScale.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Table;
struct FilterState;

// The header row of the filter over a column, when that column has a filter.
std::optional<int32_t> filterHeaderRowOf(const FilterState& state, int32_t column);

// The texts of the condition list, in the order of FilterCondition.
std::vector<std::u16string> filterConditionNames();
// The condition chosen when the pop-up opens: contains.
constexpr int kInitialFilterCondition = 6;

// The pop-up's top left on the screen: right-aligned under the header cell, or just above the cell
// when it would run off the bottom of the screen; never left of or above the screen.
struct PopupPlace {
    int32_t left = 0, top = 0;
    bool operator==(const PopupPlace&) const = default;
};
PopupPlace placeFilterPopup(int32_t cellTop, int32_t cellRight, int32_t cellBottom, int32_t popupWidth, int32_t popupHeight,
                            int32_t screenHeight, int32_t captionHeight);

// Where the value list goes inside the pop-up's client area (window pixels at the scale's DPI).
struct ListPlace {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
inline ListPlace valueListPlace(int32_t clientWidth, int32_t clientHeight, const DpiScale& scale = {}) {
    return {scale.toDevice(6), scale.toDevice(35), clientWidth - scale.toDevice(11), clientHeight - scale.toDevice(91)};
}

class FilterPopup {
public:
    // Collects the column's values as the filter stands now (the progress bar moving on a big column).
    FilterPopup(const Table& model, int32_t headerRow, int32_t column);

    int32_t headerRow() const { return mHeaderRow; }
    int32_t column() const { return mColumn; }
    const std::vector<ValueItem>& collected() const { return mCollected; }
    // The user stopped collecting the values of a big column: there is nothing to show, and the
    // pop-up is best not opened.
    bool stopped() const { return mCollected.empty(); }

    // The list to show when the pop-up opens.
    std::vector<CheckListItem> initialList() const { return toListItems(mCollected); }
    // The list after the condition (-1: none) or its text changed; shown is the list as it stands.
    // The same list applyCondition gives, found faster while the user types.
    std::vector<CheckListItem> listForCondition(const Table& model, int condition, std::u16string_view text,
                                            const std::vector<CheckListItem>& shown) const;
    // Whether OK may be pressed with this list.
    static bool canApply(const std::vector<CheckListItem>& shown) { return shown.size() > 1; }
    // The text of a list item: the value's text in the column, or the select-all text.
    std::u16string itemText(const Table& model, const CheckListItem& item) const;

    // OK: the command that filters the column by the list's ticks; null while the table is locked.
    std::unique_ptr<ApplyFilter> apply(Table& model, const Selection& selection,
                                         const std::vector<CheckListItem>& shown) const;

private:
    int32_t mHeaderRow;
    int32_t mColumn;
    std::vector<ValueItem> mCollected;
    // What the previous keystroke found, for the next one to start from.
    mutable ValueSearch mSearch;
};
