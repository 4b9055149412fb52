// The keys of the sort-by-several-keys dialog: the columns offered, their texts and the keys chosen.
#include "app/SortKeysDialog.h"

#include "model/ColumnLetters.h"
#include "model/Table.h"
#include "operations/ChoiceLists.h"
#include "operations/SortRows.h"
#include "view/CheckListModel.h"
#include "texts/UiText.h"

#include <algorithm>

namespace {

// The one-column sort asks about the data beside only when the scope lies in one column.
SortQuestion keysQuestion(const Table& model, const Selection& scope) {
    // The flag is only ever narrowed: a question that sortQuestion did not ask for is not added
    // here.
    SortQuestion question = sortQuestion(model, scope);
    question.asksExpand = question.asksExpand && sortAsksExpand(scope);
    return question;
}

}  // namespace

// The scheme must exist before the columns are offered, since wholeRows() reads its expand answer.
// The closing chooseExpand passes that same answer back, which replaces a first key that is not
// among the offered columns.
SortKeysChoice::SortKeysChoice(const Table& model, const Selection& scope)
    : mModel(model), mScope(scope), mScheme(keysQuestion(model, scope)),
      mHeaderRow(keyColumnHeaderRow(model, scope)) {
    offerColumns();
    for (SortKey& key : mKeys) key = SortKey{0, true};
    // Column 0 means "no key", so a scope that starts at column 0 has its first key start at 1.
    mKeys[0].column = std::max(scope.firstCol, 1);
    chooseExpand(mScheme.expand());
}

bool SortKeysChoice::wholeRows() const {
    return mScope.isWholeTable() || mScope.isWholeRows() || mScheme.expand();
}

void SortKeysChoice::offerColumns() {
    mColumns.clear();
    // Whole rows offer the columns up to the last one holding anything, as the key-column list of
    // the delete-duplicates dialog does.
    const auto lastUsed = int32_t(keyColumnItems(mModel, mScope).size()) - 1;
    // The scope's own columns stay on offer even when they are empty, but not past the table's
    // edge. With column 4 the last used, a scope ending at 6 and 10 columns in the table, this
    // gives 6.
    const int32_t lastCol = std::max(lastUsed, std::min(mScope.lastCol, mModel.colCount() - 1));
    // Without whole rows the list may come out empty: a scope of column 0 alone gives first 1 and
    // last 0.
    const int32_t first = wholeRows() ? 1 : std::max(mScope.firstCol, 1);
    const int32_t last = wholeRows() ? lastCol : std::min(mScope.lastCol, lastCol);
    for (int32_t c = first; c <= last; ++c) mColumns.push_back(c);
}

// The order matters: offerColumns() reads the new expand answer, and the keys are then checked
// against the new list. If columns 3 to 5 remain and the keys were 2, 4 and 7, they become 3, 4
// and 0.
void SortKeysChoice::chooseExpand(bool expand) {
    mScheme.chooseExpand(expand);
    offerColumns();
    for (size_t key = 0; key < kKeys; ++key) {
        const bool offered = std::find(mColumns.begin(), mColumns.end(), mKeys[key].column) != mColumns.end();
        if (offered) continue;
        mKeys[key].column = key == 0 && !mColumns.empty() ? mColumns.front() : 0;
    }
}

std::vector<std::u16string> SortKeysChoice::keyTexts(size_t key) const {
    std::vector<std::u16string> texts;
    if (key != 0) texts.emplace_back(uiText(kNoSortKeyText));
    // Row 0 stands for "no header text", so an unticked header box leaves the bare letters.
    const int32_t headerRow = mScheme.header() ? mHeaderRow : 0;
    for (int32_t column : mColumns) {
        std::u16string text = columnLetters(column);
        if (headerRow > 0) {
            // Kept in a named string because the header below is a view, which must not outlive
            // the text it may point into.
            const std::u16string cell = mModel.getText(headerRow, column);
            const std::u16string_view header = shownText(cell, false);
            if (!header.empty()) text += uiText(u"（") + std::u16string(header) + uiText(u"）");
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// Keys after the first have the "no key" entry in front, which shifts their columns by one. With
// columns 3, 4 and 5, column 4 is at 1 for the first key and at 2 for the others. A column not in
// the list gives 0.
int SortKeysChoice::listIndex(size_t key) const {
    const auto at = std::find(mColumns.begin(), mColumns.end(), mKeys[key].column);
    if (at == mColumns.end()) return 0;
    return firstListEntry(key) + int(at - mColumns.begin());
}

void SortKeysChoice::chooseListIndex(size_t key, int index) {
    // The reverse of listIndex. Entry 0 of a later key gives -1 here, and so does an index of -1
    // for the first key; both are out of range and store column 0, no key.
    const int column = index - firstListEntry(key);
    mKeys[key].column = column >= 0 && column < int(mColumns.size()) ? mColumns[size_t(column)] : 0;
}

std::vector<SortKey> SortKeysChoice::keys() const {
    std::vector<SortKey> keys;
    for (const SortKey& key : mKeys) {
        if (key.column == 0) continue;
        // The earlier key wins along with its direction: B ascending, B descending, C ascending
        // gives B ascending, C ascending.
        const bool named = std::any_of(keys.begin(), keys.end(), [&](const SortKey& k) { return k.column == key.column; });
        if (!named) keys.push_back(key);
    }
    return keys;
}
