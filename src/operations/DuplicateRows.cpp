// Finding the rows of a block whose key cells repeat an earlier row's, with the header and case options.
#include "operations/DuplicateRows.h"

#include "model/LongWork.h"
#include "model/SecondThread.h"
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

    // What idOf looks up in the pool for a cell that reads as a text with a key: where the key
    // stands; kNoTextSlot for any other cell. Only reads the table: another thread may ask it
    // ahead of idOf.
    static size_t textSlotOf(const Table& model, const CellRecord& cell) {
        // An External cell reads as empty text, like a cell of an unknown kind.
        const bool readsAsText = cell.carriesText() && cell.kind() != CellKind::External;
        return readsAsText && cell.key() != 0 ? model.texts().slotIndexOf(cell.key()) : kNoTextSlot;
    }
    static constexpr size_t kNoTextSlot = SIZE_MAX;

    uint32_t idOf(int32_t row, int32_t col) {
        const CellRecord& cell = mModel.cellAt(row, col);
        return idOf(row, col, cell, textSlotOf(mModel, cell));
    }

    // The same with the cell's textSlotOf already found.
    uint32_t idOf(int32_t row, int32_t col, size_t textSlot) { return idOf(row, col, mModel.cellAt(row, col), textSlot); }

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

    uint32_t idOf(int32_t row, int32_t col, const CellRecord& cell, size_t textSlot) {
        if (textSlot != kNoTextSlot) {
            // Text cells by where their key stands in the pool: a dense array, no index to grow.
            if (textSlot == mModel.texts().slotCount()) return 0;  // a key without a text reads as empty
            if (mIdBySlot.empty()) mIdBySlot.assign(mModel.texts().slotCount(), kUnseen);
            uint32_t& id = mIdBySlot[textSlot];
            if (id == kUnseen) id = idOfNewText(row, col, cell.key());
            return id;
        }
        // Texts without a key read as empty, and so do cells that are neither texts nor numbers.
        const bool readsAsText = cell.carriesText() && cell.kind() != CellKind::External;
        if (readsAsText || !cell.isNumber()) return 0;
        // Numbers by their kind and value.
        FlatIndex& byPayload = cell.kind() == CellKind::Integer ? mByInteger : mByReal;
        bool added;
        uint32_t& id = byPayload.findOrAdd(cell.bits(), 0, added);
        if (added) id = idOfNewText(row, col, 0);
        return id;
    }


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

// Fewer rows than this are gone through by one thread: a second would cost more than it saves.
constexpr int64_t kTwoThreadsFromRows = 1 << 16;
// The share of the rows the first thread goes through while the second looks up the rest: looking
// up is the smaller part of the work.
constexpr int64_t kEarlierRowsPercent = 40;
// A slot looked up ahead that stands for a cell with no text to look up.
constexpr uint32_t kSlotAheadOfNoText = UINT32_MAX;

// CellTextIds::textSlotOf for column col of rows first…last, kSlotAheadOfNoText for kNoTextSlot.
std::vector<uint32_t> textSlotsOf(const Table& model, int32_t col, int32_t first, int32_t last) {
    std::vector<uint32_t> slots(size_t(last - first + 1));
    constexpr int32_t kAhead = 32;  // rows whose look-up is asked for early
    for (int32_t r = first; r <= last; ++r) {
        if (r + kAhead <= last)
            if (const CellRecord& cell = model.cellAt(r + kAhead, col); cell.holdsText()) model.prefetchText(cell.key());
        const size_t slot = CellTextIds::textSlotOf(model, model.cellAt(r, col));
        slots[size_t(r - first)] = slot == CellTextIds::kNoTextSlot ? kSlotAheadOfNoText : uint32_t(slot);
    }
    return slots;
}

}  // namespace

DuplicateRows findDuplicateRows(const Table& model, const CellRange& range, bool header, bool matchCase,
                                const std::vector<int32_t>& keyColumns, LongWork* work) {
    DuplicateRows result;
    result.firstRow = range.firstRow + (header ? 1 : 0);
    result.lastRow = std::min(range.lastRow, model.rowCount() - 1);
    const int32_t first = result.firstRow, last = result.lastRow;
    if (work) work->phase(std::max(0, last - first + 1), 0, kDuplicateRowsProgress);
    auto goOn = [work] { return !work || work->step(); };
    // Room for every row to be a duplicate: pages left unused cost nothing, while growing would
    // hold the old and the new array at once, and copy the rows.
    result.rows.reserve(size_t(std::max(0, last - first + 1)));
    CellTextIds ids(model, matchCase);
    if (keyColumns.size() == 1) {
        // One column: the key is that text and a comma, so equal texts make equal keys.
        const int32_t col = keyColumns[0];
        std::vector<char> seen;
        // Notes row r's key; false when the work is to stop.
        auto note = [&](int32_t r, uint32_t id) {
            if (id >= seen.size()) seen.resize(std::max<size_t>(ids.size(), 2 * seen.size()), 0);
            if (seen[id]) result.rows.push_back(r);
            seen[id] = 1;
            return goOn();
        };
        constexpr int32_t kAhead = 32;  // rows whose look-up is asked for early
        auto scan = [&](int32_t from, int32_t to) {
            for (int32_t r = from; r <= to; ++r) {
                if (r + kAhead <= to) ids.prefetch(r + kAhead, col);
                if (!note(r, ids.idOf(r, col))) return false;
            }
            return true;
        };
        const int64_t rows = int64_t(last) - first + 1;
        const bool twoThreads = rows >= kTwoThreadsFromRows && second_thread::allowed() &&
                                model.texts().slotCount() < kSlotAheadOfNoText;
        if (!twoThreads) {
            if (!scan(first, last)) return result;
        } else {
            // A second thread looks up where the later rows' texts stand in the pool while this one
            // goes through the earlier rows. The rows are still noted here in their order, so the
            // first row of each key is the one that stays.
            const auto middle = int32_t(first + rows * kEarlierRowsPercent / 100);
            std::vector<uint32_t> slotsAhead;
            bool stopped = false;
            second_thread::runBoth([&] { stopped = !scan(first, middle - 1); },
                                   [&] { slotsAhead = textSlotsOf(model, col, middle, last); });
            if (stopped) return result;
            for (int32_t r = middle; r <= last; ++r) {
                const uint32_t ahead = slotsAhead[size_t(r - middle)];
                const size_t slot = ahead == kSlotAheadOfNoText ? CellTextIds::kNoTextSlot : size_t(ahead);
                if (!note(r, ids.idOf(r, col, slot))) return result;
            }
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
