// The filter pop-up's header row, condition names, placement, value list and the command of its OK.
#include "app/FilterPopup.h"

#include "model/Table.h"
#include "operations/ChoiceLists.h"
#include "operations/FilterChoice.h"
#include "operations/FilterCondition.h"
#include "texts/UiText.h"

// The column half of each key is compared in turn and the row half of the first match is returned,
// so if two entries share a column, iteration order decides.
std::optional<int32_t> filterHeaderRowOf(const FilterState& state, int32_t column) {
    for (const auto& [key, rows] : state.columns)
        if (cellKeyCol(key) == column) return cellKeyRow(key);
    return std::nullopt;
}

std::vector<std::u16string> filterConditionNames() {
    std::vector<std::u16string> names;
    for (const char16_t* name : {u"等于", u"不等于", u"大于", u"大于等于", u"小于", u"小于等于",
                                 u"包含", u"不包含", u"以开头", u"开头不是", u"以结尾", u"结尾不是"})
        names.push_back(uiText(name));
    return names;
}

PopupPlace placeFilterPopup(int32_t cellTop, int32_t cellRight, int32_t cellBottom, int32_t popupWidth, int32_t popupHeight,
                            int32_t screenHeight, int32_t captionHeight) {
    PopupPlace place{cellRight - popupWidth, cellBottom + 1};
    // Above, it must not cover the cell whose button opened it.
    if (place.top + popupHeight > screenHeight + captionHeight) place.top = cellTop - 1 - popupHeight;
    // A pop-up taller than the room on either side (a small screen at a high DPI) starts at the
    // screen's top, where its search box and buttons can be reached.
    if (place.top < 0) place.top = 0;
    if (place.left < 0) place.left = 0;
    return place;
}

FilterPopup::FilterPopup(const Table& model, int32_t headerRow, int32_t column)
    : mHeaderRow(headerRow), mColumn(column), mCollected(collectValues(model, headerRow, column)) {
    if (!mCollected.empty()) mSearch.prepare(model, column, mCollected);
}

std::vector<CheckListItem> FilterPopup::listForCondition(const Table& model, int condition, std::u16string_view text,
                                                     const std::vector<CheckListItem>& shown) const {
    if (condition < 0 || condition >= kFilterConditionCount) return shown;
    if (mCollected.empty()) return toListItems(toValueItems(shown));
    if (text.empty()) return toListItems(mCollected);
    const std::vector<uint32_t>& meeting = mSearch.matching(model, mColumn, mCollected, FilterCondition(condition), text);
    // Select all counts what the list holds after the condition: the rows of the values shown, and
    // how many values they are; every value shown is ticked.
    std::vector<CheckListItem> list;
    list.reserve(1 + meeting.size());
    const ValueItem& all = mCollected.front();
    list.push_back(CheckListItem{1, 0, all.row, 0, double(meeting.size())});
    for (uint32_t place : meeting) {
        const ValueItem& value = mCollected[place];
        list.push_back(CheckListItem{1, 0, value.row, value.count, value.ratio});
        list.front().count += value.count;
    }
    return list;
}

std::u16string FilterPopup::itemText(const Table& model, const CheckListItem& item) const {
    return valueItemText(model, mColumn, toValueItem(item));
}

std::unique_ptr<ApplyFilter> FilterPopup::apply(Table& model, const Selection& selection,
                                                  const std::vector<CheckListItem>& shown) const {
    // canApply() is not consulted here, so the caller checks it first.
    return applyFilterChoice(model, selection, mHeaderRow, mColumn, mCollected, toValueItems(shown));
}
