#pragma once
// The decisions of the sort-by-several-keys dialog (数据 → 排序…), kept apart from its window: the
// same expand and header question as the one-column sort, then up to three keys, each a column of
// the rows that move with its direction.
#include "app/DataDialogs.h"
#include "operations/SortPlan.h"

#include <array>
#include <string>
#include <vector>

class Table;

// What a key's list shows for "no key" (every key but the first may be left out).
inline constexpr char16_t kNoSortKeyText[] = u"（无）";

class SortKeysChoice {
public:
    static constexpr size_t kKeys = 3;

    // scope: what the sort works on (see selectionToSort). The first key starts as the scope's first
    // column, ascending; the others start as no key.
    SortKeysChoice(const Table& model, const Selection& scope);

    SortSchemeChoice& scheme() { return mScheme; }
    const SortSchemeChoice& scheme() const { return mScheme; }
    // After the expand answer changed: a key whose column no longer moves falls back (the first to
    // the scope's first column, the others to no key).
    void chooseExpand(bool expand);

    // The columns a key may name: every column when whole rows move, else the scope's columns.
    const std::vector<int32_t>& columns() const { return mColumns; }
    // The texts of a key's list: "（无）" first for every key but the first, then the columns by
    // their letters, with the header's text beside them while the header box is ticked.
    std::vector<std::u16string> keyTexts(size_t key) const;
    // The position in that list of the key's column, and the key named by a position in it.
    int listIndex(size_t key) const;
    void chooseListIndex(size_t key, int index);

    bool descending(size_t key) const { return !mKeys[key].ascending; }
    void chooseDescending(size_t key, bool descending) { mKeys[key].ascending = !descending; }

    // The keys as the sort takes them: in order, without the keys left out or naming a column an
    // earlier key already names.
    std::vector<SortKey> keys() const;

private:
    bool wholeRows() const;
    void offerColumns();
    int firstListEntry(size_t key) const { return key == 0 ? 0 : 1; }

    const Table& mModel;
    Selection mScope;
    SortSchemeChoice mScheme;
    int32_t mHeaderRow;
    std::vector<int32_t> mColumns;
    std::array<SortKey, kKeys> mKeys{};  // column 0: no key
};
