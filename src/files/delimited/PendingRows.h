#pragma once
// Rows of a table being loaded that wait a little for their texts' keys. A record is split and its
// numbers set at once, while the slots that its texts will be looked up in are asked for; a few
// records later the texts are looked up, in the order they came, and each row is written whole.
// The waits on memory of several records' look-ups then overlap instead of following one another.
//
// The texts' bytes are copied: the source reuses its buffers for the next records.
#include "model/CellRecord.h"
#include "model/ShortBytes.h"
#include "model/Table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PendingRows {
public:
    // Rows that wait at most: enough look-ups in flight to cover the memory's delay, few enough
    // that their slots are still in the cache when they are looked up.
    static constexpr size_t kMaxRows = 16;

    struct Text {
        size_t cell;        // into cells()
        size_t bytesAt;     // into the copied bytes
        size_t length;
        uint64_t hash;      // what the caller hashed the bytes to (0 when it did not)
        TextKey firstKey;   // what the caller interns the text under (0 when it is looked up by hash)
    };

    // Cells of the row being added, all empty: `count` of them from column 1 on.
    CellRecord* beginRow(int32_t row, size_t count) {
        mRows.push_back(Row{row, mCellsUsed, count, 0});
        if (mCellsUsed + count > mCells.size()) mCells.resize(std::max(mCells.size() * 2, mCellsUsed + count));
        CellRecord* cells = mCells.data() + mCellsUsed;
        std::fill_n(cells, count, CellRecord{});
        mCellsUsed += count;
        return cells;
    }
    // A text of the row being added, in field `field` (from 0).
    void addText(size_t field, std::string_view bytes, uint64_t hash, TextKey firstKey) {
        mTexts.push_back(Text{mRows.back().firstCell + field, mBytesUsed, bytes.size(), hash, firstKey});
        if (mBytesUsed + bytes.size() > mBytes.size()) mBytes.resize(std::max(mBytes.size() * 2, mBytesUsed + bytes.size()));
        copyShortBytes(mBytes.data() + mBytesUsed, bytes.data(), bytes.size());
        mBytesUsed += bytes.size();
    }
    void endRow() { mRows.back().textsEnd = mTexts.size(); }
    bool full() const { return mRows.size() >= kMaxRows; }

    const std::vector<Text>& texts() const { return mTexts; }
    std::string_view bytesOf(const Text& text) const { return {mBytes.data() + text.bytesAt, text.length}; }

    // Writes every waiting row into the table, each as soon as its texts have their cell bits from
    // bitsOf(index of the text, text), in the order the texts came; then nothing waits.
    template <class BitsOf>
    void flush(Table& model, BitsOf bitsOf) {
        size_t t = 0;
        for (const Row& row : mRows) {
            for (; t < row.textsEnd; ++t) mCells[mTexts[t].cell].setBits(bitsOf(t, mTexts[t]));
            model.storeFreshCells(row.row, 1, mCells.data() + row.firstCell, row.cellCount);
        }
        mRows.clear();
        mTexts.clear();
        mCellsUsed = 0;
        mBytesUsed = 0;
    }

private:
    struct Row {
        int32_t row;
        size_t firstCell;
        size_t cellCount;
        size_t textsEnd;  // the texts before this index belong to this row or earlier ones
    };

    std::vector<Row> mRows;
    std::vector<Text> mTexts;
    // The first mCellsUsed are the waiting rows' cells; like mBytes, it only grows, so that a row
    // costs no reallocation check beyond one compare.
    std::vector<CellRecord> mCells;
    size_t mCellsUsed = 0;
    std::string mBytes;  // the first mBytesUsed are the waiting texts'; it only grows
    size_t mBytesUsed = 0;
};
