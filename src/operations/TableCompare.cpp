// Pairing the rows of two tables (by key cells through a hash index, or by number in one walk) and
// comparing the paired rows cell by cell.
#include "operations/TableCompare.h"

#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/FlatIndex.h"

#include <algorithm>
#include <cstring>

namespace {

// The three classes that comparison and hashing both branch on. Sharing classOf keeps the two in
// step: cells that recordsEqual calls equal must get the same cellHash, or KeyIndex would miss a
// pair.
enum class ValueClass { Empty, Number, Text };

ValueClass classOf(const CellRecord& cell) {
    if (cell.isNumber()) return ValueClass::Number;
    // A plain text cell with key 0 counts as empty, the same as a cell that carries no text.
    // Another text-carrying kind with key 0 stays Text, so it differs from an empty cell.
    if (!cell.carriesText() || (cell.kind() == CellKind::Text && cell.key() == 0)) return ValueClass::Empty;
    return ValueClass::Text;
}

double numberOf(const CellRecord& cell) {
    return cell.kind() == CellKind::Integer ? double(cell.integer()) : cell.real();
}

bool recordsEqual(const Table& a, const CellRecord& x, const Table& b, const CellRecord& y) {
    const ValueClass cx = classOf(x), cy = classOf(y);
    if (cx != cy) return false;
    switch (cx) {
        case ValueClass::Empty: return true;
        case ValueClass::Number:
            // Two integers compare as integers, so no rounding to double can make different values
            // look equal. Only a mixed pair or two reals go through double, where integer 1 equals
            // real 1.0.
            if (x.kind() == CellKind::Integer && y.kind() == CellKind::Integer) return x.integer() == y.integer();
            return numberOf(x) == numberOf(y);
        // Keys are looked up in each table's own pool, so the characters are compared and not the
        // keys. The kind counts too: two kinds with the same characters differ.
        case ValueClass::Text: return x.kind() == y.kind() && a.bytesOf(x.key()) == b.bytesOf(y.key());
    }
    return false;
}

// A hash of a cell that equal cells share (numbers by value, texts by kind and characters).
uint64_t cellHash(const Table& model, const CellRecord& cell) {
    constexpr uint64_t kNumberTag = 0x9e3779b97f4a7c15ull;
    switch (classOf(cell)) {
        case ValueClass::Empty: return 0;
        case ValueClass::Number: {
            // An integer is hashed through its double value, so 1 and 1.0 land in the same chain,
            // as recordsEqual requires.
            double value = numberOf(cell);
            if (value == 0) value = 0;  // -0 equals 0
            uint64_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            return fnv1a(&bits, sizeof bits, kNumberTag);
        }
        case ValueClass::Text: {
            const uint8_t kind = uint8_t(cell.kind());
            const std::string_view bytes = model.bytesOf(cell.key());
            return fnv1a(bytes.data(), bytes.size(), fnv1a(&kind, sizeof kind));
        }
    }
    return 0;
}

// One table's rows indexed by their keys: rows with equal hashes chain together.
class KeyIndex {
public:
    static constexpr int32_t kEnd = -1;

    // Both arguments are kept by reference and must outlive the index. The arrays are indexed by
    // row number; slot 0 stays unused because callers add rows from 1.
    KeyIndex(const Table& model, const std::vector<int32_t>& keyColumns) : mModel(model), mKeys(keyColumns) {
        const int32_t rows = std::max(0, model.rowCount());
        mHash.assign(size_t(rows), 0);
        mNext.assign(size_t(rows), kEnd);
        mDuplicate.assign(size_t(rows), 0);
    }

    // Hashes and indexes row r; a row whose key an earlier row has makes both duplicates.
    void add(int32_t r) {
        uint64_t hash = 0;
        // Columns are mixed in the order of mKeys, so the two indexes can only be searched with
        // each other's hashes when both were built with the same key list.
        for (const int32_t col : mKeys) hash = hash * 0x100000001b3ull ^ cellHash(mModel, mModel.cellAt(r, col));
        mHash[size_t(r)] = hash;
        bool added;
        uint32_t& head = mHeads.findOrAdd(hash, uint32_t(r), added);
        // The first row with this hash is already stored as the head, and its mNext is still kEnd,
        // so the chain is complete.
        if (added) return;
        for (int32_t other = int32_t(head); other != kEnd; other = mNext[size_t(other)])
            if (sameKey(mModel, r, other)) {
                // The repeated row is marked but not linked. If rows 2, 5 and 9 share a key, only
                // 2 is in the chain; 5 and 9 each find it, and all three end up marked.
                mDuplicate[size_t(r)] = mDuplicate[size_t(other)] = 1;
                return;  // the first row of the key stands for all of them
            }
        // A different key with the same hash goes in front of the chain: with row 1 as head,
        // adding row 4 gives 4 → 1.
        mNext[size_t(r)] = int32_t(head);
        head = uint32_t(r);
    }

    // The row whose key equals row r's of `other`, or kEnd.
    int32_t find(const Table& other, int32_t r, uint64_t hash) const {
        const uint32_t* head = mHeads.find(hash);
        if (!head) return kEnd;
        // Equal hashes only narrow the search; sameKey decides. The row returned is the first one
        // added with that key, and its duplicate mark speaks for all rows of the key in this
        // table.
        for (int32_t mine = int32_t(*head); mine != kEnd; mine = mNext[size_t(mine)])
            if (sameKey(other, r, mine)) return mine;
        return kEnd;
    }

    // Whether row r of `other` has the key of this table's row `mine`.
    bool sameKey(const Table& other, int32_t r, int32_t mine) const {
        for (const int32_t col : mKeys)
            if (!recordsEqual(other, other.cellAt(r, col), mModel, mModel.cellAt(mine, col))) return false;
        return true;
    }

    uint64_t hashOf(int32_t r) const { return mHash[size_t(r)]; }
    bool isDuplicate(int32_t r) const { return mDuplicate[size_t(r)] != 0; }
    void markDuplicate(int32_t r) { mDuplicate[size_t(r)] = 1; }

private:
    const Table& mModel;
    const std::vector<int32_t>& mKeys;
    std::vector<uint64_t> mHash;
    std::vector<int32_t> mNext;
    std::vector<char> mDuplicate;
    FlatIndex mHeads;  // hash → the last row added with it
};

// Runs one comparison and moves its result out at the end, so an instance serves a single call of
// byRowNumber or byKeys.
class Comparer {
public:
    Comparer(const Table& a, const Table& b, const std::vector<int32_t>& keyColumns, LongWork* work)
        : mA(a), mB(b), mKeys(keyColumns), mWork(work), mCols(std::max(a.colCount(), b.colCount())) {
        // Key columns outside the data columns are not flagged, which keeps the writes below
        // within the array.
        mIsKey.assign(size_t(std::max(mCols, 1)), 0);
        for (const int32_t col : mKeys)
            if (col > 0 && col < mCols) mIsKey[size_t(col)] = 1;
    }

    TableComparison byRowNumber() {
        // A table without rows counts as having only row 0, so paired is at least 1 and paired - 1
        // below never goes negative.
        const int32_t rowsA = std::max(1, mA.rowCount()), rowsB = std::max(1, mB.rowCount());
        const int32_t paired = std::min(rowsA, rowsB);
        phase(std::max(rowsA, rowsB), 0, 100);
        for (int32_t r = 1; r < paired; ++r)
            if (!compareRows(r, r)) return stop();
        // At most one of these two loops runs. With row counts 4 and 6, rows 1 to 3 pair up, and
        // B's rows 4 and 5 are reported as coming below A's row 3.
        for (int32_t r = paired; r < rowsA; ++r) mResult.onlyInA.push_back(r);
        for (int32_t r = paired; r < rowsB; ++r) {
            mResult.onlyInB.push_back(r);
            mResult.onlyInBBelow.push_back(paired - 1);
        }
        return std::move(mResult);
    }

    // Both indexes are filled completely before any row pairs, because a repeat near the end of a
    // table must already keep the key's first row from pairing. Empty key cells equal each other,
    // so two rows with empty keys are duplicates.
    TableComparison byKeys() {
        constexpr int64_t kIndexedB = 20, kIndexedA = 40;
        KeyIndex indexA(mA, mKeys), indexB(mB, mKeys);
        phase(mB.rowCount(), 0, kIndexedB);
        for (int32_t r = 1; r < mB.rowCount(); ++r) {
            indexB.add(r);
            if (!goOn()) return stop();
        }
        phase(mA.rowCount(), kIndexedB, kIndexedA);
        for (int32_t r = 1; r < mA.rowCount(); ++r) {
            indexA.add(r);
            if (!goOn()) return stop();
        }
        phase(mA.rowCount(), kIndexedA, 100);
        // 0 means no partner, which is unambiguous because data rows start at 1. A row gets at
        // most one partner, since two rows of A with the same key are both duplicates and pair
        // with nothing.
        std::vector<int32_t> partnerOfB(size_t(std::max(0, mB.rowCount())), 0);
        for (int32_t r = 1; r < mA.rowCount(); ++r) {
            const int32_t match = indexB.find(mA, r, indexA.hashOf(r));
            if (match == KeyIndex::kEnd) {
                // A key that repeats in A but is absent from B is reported as a duplicate below,
                // not as a removed row.
                if (!indexA.isDuplicate(r)) mResult.onlyInA.push_back(r);
            } else if (indexA.isDuplicate(r) || indexB.isDuplicate(match)) {
                // A key repeated on either side pairs nothing: every row that has it is reported.
                indexA.markDuplicate(r);
                indexB.markDuplicate(match);
            } else {
                partnerOfB[size_t(match)] = r;
                if (!compareRows(r, match)) return stop();
                // compareRows has already counted this row's step; falling through to goOn would
                // count it twice.
                continue;
            }
            if (!goOn()) return stop();
        }
        for (int32_t r = 1; r < mA.rowCount(); ++r)
            if (indexA.isDuplicate(r)) mResult.duplicateKeys.push_back({false, r});
        // B's rows are walked in order to place the added ones. If B's rows 1, 2 and 3 are new,
        // paired with A's row 2, and new, then row 1 comes below 0 and row 3 below 2. Duplicate
        // rows leave lastPartner as it was.
        int32_t lastPartner = 0;
        for (int32_t r = 1; r < mB.rowCount(); ++r) {
            if (indexB.isDuplicate(r)) {
                mResult.duplicateKeys.push_back({true, r});
            } else if (partnerOfB[size_t(r)] != 0) {
                lastPartner = partnerOfB[size_t(r)];
            } else {
                mResult.onlyInB.push_back(r);
                mResult.onlyInBBelow.push_back(lastPartner);
            }
        }
        return std::move(mResult);
    }

private:
    // Compares a pair of rows; false when the work is to stop.
    bool compareRows(int32_t rowA, int32_t rowB) {
        for (int32_t col = 1; col < mCols; ++col) {
            // Pairing by keys has already shown these cells equal. When rows pair by number the
            // key list is empty and no column is skipped.
            if (mIsKey[size_t(col)]) continue;
            if (!recordsEqual(mA, mA.cellAt(rowA, col), mB, mB.cellAt(rowB, col)))
                mResult.cells.push_back({rowA, rowB, col});
        }
        return goOn();
    }

    void phase(int64_t units, int64_t from, int64_t to) {
        if (mWork) mWork->phase(units, from, to);
    }
    // Without a work object nothing can stop the comparison.
    bool goOn() { return !mWork || mWork->step(); }
    TableComparison stop() {
        mResult.stopped = true;
        return std::move(mResult);
    }

    const Table& mA;
    const Table& mB;
    const std::vector<int32_t>& mKeys;
    LongWork* mWork;
    const int32_t mCols;
    std::vector<char> mIsKey;
    TableComparison mResult;
};

}  // namespace

// Changed rows are counted as runs of equal rowA, which relies on cells being grouped by A's row:
// rowA values 2, 2, 5 give two rows. The comparison ensures this by handling each row of A once,
// in order.
ComparisonSummary TableComparison::summary() const {
    ComparisonSummary s;
    s.cellsChanged = int64_t(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        if (i == 0 || cells[i].rowA != cells[i - 1].rowA) ++s.rowsChanged;
    s.rowsAdded = int64_t(onlyInB.size());
    s.rowsRemoved = int64_t(onlyInA.size());
    s.duplicateKeyRows = int64_t(duplicateKeys.size());
    return s;
}

bool cellsEqual(const Table& a, int32_t rowA, const Table& b, int32_t rowB, int32_t col) {
    return recordsEqual(a, a.cellAt(rowA, col), b, b.cellAt(rowB, col));
}

TableComparison compareTables(const Table& a, const Table& b, const std::vector<int32_t>& keyColumns,
                              LongWork* work) {
    Comparer comparer(a, b, keyColumns, work);
    return keyColumns.empty() ? comparer.byRowNumber() : comparer.byKeys();
}
