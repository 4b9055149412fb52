#pragma once
// The records of rows whose order is far from the file's (after a sort, say), read ahead in batches:
// each batch takes one sweep through the file in large blocks instead of one read per record, which
// would cost a seek and a buffer's worth of reading for every row.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SourceMap;

class ScatteredRecords {
public:
    // `refillBytes`: what the save reads for a record that lies outside what it has read last, the
    // cost a batch of scattered records is weighed against.
    // A second handle on the file at `path` (the file that `file` reads) lets a second thread sweep
    // half of each batch.
    ScatteredRecords(const SourceMap& map, FILE* file, std::u16string path, int64_t refillBytes)
        : mMap(map), mFile(file), mPath(std::move(path)), mRefillBytes(refillBytes) {}
    ScatteredRecords(const ScatteredRecords&) = delete;
    ScatteredRecords& operator=(const ScatteredRecords&) = delete;
    ~ScatteredRecords() { close(); }
    // Lets go of the second handle (before the file may be replaced, where open files cannot be).
    void close();

    // Row r's record, when it is one of the scattered rows read ahead. Rows are asked for in
    // ascending order up to `end`; `copiesWhole(r)` tells which rows are their records as they stand
    // in the file. False for any other row: the caller reads it its own way.
    template <class CopiesWhole>
    bool record(int32_t r, int32_t end, CopiesWhole copiesWhole, std::string_view& bytes) {
        if (r < mFirst || r >= mEnd) readBatch(r, end, copiesWhole);
        const uint64_t slot = mSlots[size_t(r - mFirst)];
        if (slot == kNotRead) return false;
        bytes = std::string_view(mBytes.get() + slot, size_t(recordLength(r)));
        return true;
    }

private:
    static constexpr uint64_t kNotRead = ~uint64_t(0);

    template <class CopiesWhole>
    void readBatch(int32_t first, int32_t end, CopiesWhole copiesWhole) {
        mFirst = first;
        mEnd = first;
        mSlots.clear();
        uint64_t bytes = 0;
        while (mEnd < end && bytes < kBatchBytes && mSlots.size() < kBatchRows) {
            const bool readAhead = copiesWhole(mEnd) && gatherable(mEnd);
            mSlots.push_back(readAhead ? bytes : kNotRead);
            if (readAhead) bytes += uint64_t(recordLength(mEnd));
            ++mEnd;
        }
        if (!worthReading() || !readRecords(bytes)) std::fill(mSlots.begin(), mSlots.end(), kNotRead);
    }

    bool gatherable(int32_t r) const;
    int64_t recordOffset(int32_t r) const;
    int64_t recordLength(int32_t r) const;
    // Whether one sweep costs less than the reads of the records one after another: they go back
    // in the file often enough.
    bool worthReading() const;
    // Reads the batch's records into mBytes at their slots; false when the file would not give them.
    bool readRecords(uint64_t bytes);
    // The records of the rows `byBlock` names between `first` and `last` (their blocks' shares of it,
    // from `starts`), read through `file` block by block from `lowest` on.
    struct Sweep {
        const std::vector<uint32_t>& byBlock;
        const std::vector<uint32_t>& starts;
        const std::vector<uint32_t>& reach;
        int64_t lowest;
    };
    bool sweepBlocks(const Sweep& sweep, size_t firstBlock, size_t endBlock, FILE* file);
    // The second handle, opened the first time it is wanted; null when there is none (one core, or
    // the file would not open).
    FILE* secondFile();

    // A batch holds at most this much (what it costs in memory) and this many rows.
    static constexpr uint64_t kBatchBytes = uint64_t(64) << 20;
    static constexpr size_t kBatchRows = size_t(1) << 20;

    const SourceMap& mMap;
    FILE* mFile;
    std::u16string mPath;
    FILE* mSecondFile = nullptr;
    bool mSecondTried = false;  // the second handle was asked for (it may have failed)
    int64_t mRefillBytes;
    int32_t mFirst = 0, mEnd = 0;  // the batch's rows
    std::vector<uint64_t> mSlots;  // where each row's record stands in mBytes, or kNotRead
    // The batch's records side by side. Never zeroed, nor copied when a batch needs more room:
    // every byte a record takes is written before it is read, and each batch starts afresh.
    std::unique_ptr<char[]> mBytes;
    size_t mBytesRoom = 0;
};
