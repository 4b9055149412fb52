#include "operations/DuplicateRows.h"

#include "model/CDataCore.h"
#include "operations/AsciiCase.h"
#include "operations/FlatIndex.h"
#include "operations/PoolText.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace {

// Numbers the distinct cell texts as they take part in a key, so that each text is read and
// compared once however many cells hold it. Texts sit side by side in one buffer.
class CellTextIds {
public:
    CellTextIds(const CDataCore& model, bool matchCase) : mModel(model), mMatchCase(matchCase) {
        mSpans.push_back({0, 0});  // id 0: the empty text
    }

    uint32_t idOf(int32_t row, int32_t col) {
        const CellRecord& cell = mModel.cellAt(row, col);
        const uint8_t kind = cell.kind;
        const bool readsAsText = kind == uint8_t(CellKind::Text) || (kind >= 4 && kind <= 6);
        const bool isNumber = kind == uint8_t(CellKind::Integer) || kind == uint8_t(CellKind::Real);
        if (!(readsAsText || isNumber) || (readsAsText && cell.key() == 0)) return 0;
        // Text cells by their key, numbers by their kind and value.
        FlatIndex& byPayload = readsAsText ? mByKey : (kind == uint8_t(CellKind::Integer) ? mByInteger : mByReal);
        bool added;
        uint32_t& id = byPayload.findOrAdd(cell.bits(), 0, added);
        if (!added) return id;
        const size_t begin = mBuffer.size();
        if (readsAsText)
            appendPoolText(mModel, cell.key(), mBuffer);
        else
            mBuffer += mModel.getText(row, col);
        if (!mMatchCase)
            for (size_t i = begin; i < mBuffer.size(); ++i) mBuffer[i] = asciiLower(mBuffer[i]);
        id = idOfText(begin, mBuffer.size() - begin);
        return id;
    }

    std::u16string_view text(uint32_t id) const {
        return std::u16string_view(mBuffer).substr(mSpans[id].first, mSpans[id].second);
    }
    size_t size() const { return mSpans.size(); }

private:
    // The id of the text just added to the buffer: an earlier equal text's (the copy is dropped), or
    // the new id.
    uint32_t idOfText(size_t begin, size_t length) {
        const uint32_t newId = uint32_t(mSpans.size());
        const std::u16string_view added = std::u16string_view(mBuffer).substr(begin, length);
        if (added.empty()) {
            mBuffer.resize(begin);
            return 0;
        }
        // Equal texts share a hash; probe past the rare different texts with the same one.
        for (uint64_t hash = textFirstKey(added.data(), added.size());; ++hash) {
            bool isNew;
            const uint32_t id = mByHash.findOrAdd(hash, newId, isNew);
            if (isNew) {
                mSpans.push_back({begin, length});
                return id;
            }
            if (text(id) == added) {
                mBuffer.resize(begin);
                return id;
            }
        }
    }

    const CDataCore& mModel;
    bool mMatchCase;
    std::u16string mBuffer;
    std::vector<std::pair<size_t, size_t>> mSpans;
    FlatIndex mByHash, mByKey, mByInteger, mByReal;
};

}  // namespace

DuplicateRows findDuplicateRows(const CDataCore& model, const CellRange& range, bool header, bool matchCase,
                                const std::vector<int32_t>& keyColumns) {
    DuplicateRows result;
    result.firstRow = range.firstRow + (header ? 1 : 0);
    result.lastRow = std::min(range.lastRow, model.rowCount() - 1);
    const int32_t first = result.firstRow, last = result.lastRow;
    CellTextIds ids(model, matchCase);
    if (keyColumns.size() == 1) {
        // One column: the key is that text and a comma, so equal texts make equal keys.
        std::vector<char> seen;
        for (int32_t r = first; r <= last; ++r) {
            const uint32_t id = ids.idOf(r, keyColumns[0]);
            if (id >= seen.size()) seen.resize(std::max<size_t>(ids.size(), 2 * seen.size()), 0);
            if (seen[id]) result.rows.push_back(r);
            seen[id] = 1;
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
        }
    }
    result.kept = std::max<int64_t>(0, int64_t(last) - first + 1 - int64_t(result.rows.size()));
    return result;
}
