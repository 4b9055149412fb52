// Finding the rows of a block whose key cells repeat an earlier row's, with the header and case options.
#include "operations/DuplicateRows.h"

#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/FlatIndex.h"
#include "operations/PoolText.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace {

// Numbers the distinct cell texts as they take part in a key, so that each text is read and
// compared once however many cells hold it. Texts sit side by side in one buffer.
class CellTextIds {
public:
    CellTextIds(const Table& model, bool matchCase) : mModel(model), mMatchCase(matchCase) {
        mSpans.push_back({0, 0});  // id 0: the empty text
    }

    uint32_t idOf(int32_t row, int32_t col) {
        const CellRecord& cell = mModel.cellAt(row, col);
        // An External cell reads as empty text, like a cell of an unknown kind.
        const bool readsAsText = cell.carriesText() && cell.kind() != CellKind::External;
        const bool isNumber = cell.isNumber();
        if (!(readsAsText || isNumber) || (readsAsText && cell.key() == 0)) return 0;
        if (readsAsText) {
            // Text cells by where their key stands in the pool: a dense array, no index to grow.
            const size_t slot = mModel.texts().slotIndexOf(cell.key());
            if (slot == mModel.texts().slotCount()) return 0;  // a key without a text reads as empty
            if (mIdBySlot.empty()) mIdBySlot.assign(mModel.texts().slotCount(), kUnseen);
            uint32_t& id = mIdBySlot[slot];
            if (id == kUnseen) id = idOfNewText(row, col, cell.key());
            return id;
        }
        // Numbers by their kind and value.
        FlatIndex& byPayload = cell.kind() == CellKind::Integer ? mByInteger : mByReal;
        bool added;
        uint32_t& id = byPayload.findOrAdd(cell.bits(), 0, added);
        if (added) id = idOfNewText(row, col, 0);
        return id;
    }

    // Asks early for the pool slot that idOf(row, col) will read.
    void prefetch(int32_t row, int32_t col) const {
        const CellRecord& cell = mModel.cellAt(row, col);
        if (cell.holdsText()) mModel.prefetchText(cell.key());
    }

    std::u16string_view text(uint32_t id) const {
        return std::u16string_view(mBuffer).substr(mSpans[id].first, mSpans[id].second);
    }
    size_t size() const { return mSpans.size(); }

private:
    static constexpr uint32_t kUnseen = UINT32_MAX;

    // The id of a cell's text met for the first time (by its key, or a number by its value).
    uint32_t idOfNewText(int32_t row, int32_t col, TextKey key) {
        const size_t begin = mBuffer.size();
        if (key != 0)
            appendPoolText(mModel, key, mBuffer);
        else
            mBuffer += mModel.getText(row, col);
        if (!mMatchCase)
            for (size_t i = begin; i < mBuffer.size(); ++i) mBuffer[i] = asciiLower(mBuffer[i]);
        return idOfText(begin, mBuffer.size() - begin, key);
    }

    // The id of the text just added to the buffer: an earlier equal text's (the copy is dropped), or
    // a new id. cellKey is the pool key the text came from (0 for a number's text).
    //
    // Nearly every text of the pool is stored under its own first key, and no other text can sit
    // there: such a text needs no look-up by content, unless some text reached this class in
    // another way (a number's text, a text stored under a later key, a text folded to lower case).
    // Those are indexed by content hash in mOthers.
    uint32_t idOfText(size_t begin, size_t length, TextKey cellKey) {
        const std::u16string_view added = std::u16string_view(mBuffer).substr(begin, length);
        if (added.empty()) return dropAdded(begin, 0);
        const uint64_t firstKey = textFirstKey(added.data(), added.size());
        if (cellKey != 0 && cellKey == firstKey) {
            if (!mOthers.empty())
                if (const uint32_t id = otherIdOf(firstKey, added)) return dropAdded(begin, id);
            return newId(begin, length);
        }
        // The text cell stored under this text's first key holds either this text or another one.
        if (const uint32_t id = seenIdOfKey(firstKey); id != kUnseen && id != 0 && text(id) == added)
            return dropAdded(begin, id);
        // Equal texts share a hash; probe past the rare different texts with the same one.
        for (uint64_t hash = firstKey;; ++hash) {
            bool isNew;
            const uint32_t id = mOthers.findOrAdd(hash, uint32_t(mSpans.size()), isNew);
            if (isNew) return newId(begin, length);
            if (text(id) == added) return dropAdded(begin, id);
        }
    }

    uint32_t otherIdOf(uint64_t firstKey, std::u16string_view added) const {
        for (uint64_t hash = firstKey;; ++hash) {
            const uint32_t* id = mOthers.find(hash);
            if (!id) return 0;
            if (text(*id) == added) return *id;
        }
    }

    // The id given to the pool text under key, or kUnseen when no cell with it has come up yet.
    uint32_t seenIdOfKey(TextKey key) const {
        if (mIdBySlot.empty()) return kUnseen;
        const size_t slot = mModel.texts().slotIndexOf(key);
        return slot == mModel.texts().slotCount() ? kUnseen : mIdBySlot[slot];
    }

    uint32_t newId(size_t begin, size_t length) {
        mSpans.push_back({begin, length});
        return uint32_t(mSpans.size() - 1);
    }

    uint32_t dropAdded(size_t begin, uint32_t id) {
        mBuffer.resize(begin);
        return id;
    }

    const Table& mModel;
    bool mMatchCase;
    std::u16string mBuffer;
    std::vector<std::pair<size_t, size_t>> mSpans;
    std::vector<uint32_t> mIdBySlot;  // pool slot → id of its text, or kUnseen
    FlatIndex mOthers, mByInteger, mByReal;
};

}  // namespace

DuplicateRows findDuplicateRows(const Table& model, const CellRange& range, bool header, bool matchCase,
                                const std::vector<int32_t>& keyColumns, LongWork* work) {
    DuplicateRows result;
    result.firstRow = range.firstRow + (header ? 1 : 0);
    result.lastRow = std::min(range.lastRow, model.rowCount() - 1);
    const int32_t first = result.firstRow, last = result.lastRow;
    if (work) work->phase(std::max(0, last - first + 1), 0, kDuplicateRowsProgress);
    auto goOn = [work] { return !work || work->step(); };
    CellTextIds ids(model, matchCase);
    if (keyColumns.size() == 1) {
        // One column: the key is that text and a comma, so equal texts make equal keys.
        std::vector<char> seen;
        constexpr int32_t kAhead = 32;  // rows whose look-up is asked for early
        for (int32_t r = first; r <= last; ++r) {
            if (r + kAhead <= last) ids.prefetch(r + kAhead, keyColumns[0]);
            const uint32_t id = ids.idOf(r, keyColumns[0]);
            if (id >= seen.size()) seen.resize(std::max<size_t>(ids.size(), 2 * seen.size()), 0);
            if (seen[id]) result.rows.push_back(r);
            seen[id] = 1;
            if (!goOn()) return result;
        }
    } else {
        std::unordered_set<std::u16string> seen;
        std::u16string key;
        for (int32_t r = first; r <= last; ++r) {
            key.clear();
            for (int32_t col : keyColumns) {
                key += ids.text(ids.idOf(r, col));
                key += u',';
            }
            if (!seen.insert(key).second) result.rows.push_back(r);
            if (!goOn()) return result;
        }
    }
    result.kept = std::max<int64_t>(0, int64_t(last) - first + 1 - int64_t(result.rows.size()));
    return result;
}
