#pragma once
// Memory for table rows and the row-pointer array.
//
// Rows come from the C heap so that one row can grow or shrink in place. When many rows of one
// length are made at once (a new table, a file being loaded, a change of the column count) they are
// carved from one block instead: a block costs no per-row heap header or rounding, which is most of
// the overhead for narrow rows. A row that lives in a block leaves it when it has to grow; the block
// is freed once its last row is gone.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class RowHeap {
public:
    RowHeap() = default;
    RowHeap(const RowHeap&) = delete;
    RowHeap& operator=(const RowHeap&) = delete;
    ~RowHeap();
    void swap(RowHeap& other) {
        mBlocks.swap(other.mBlocks);
        std::swap(mLooseRows, other.mLooseRows);
    }

    // One zeroed row; null on failure.
    void* allocRow(size_t bytes);
    // `count` zeroed rows of `bytes` each into out[0..count). On failure returns false with
    // failedAt = the index of the row that could not be made; rows before it stay allocated.
    bool allocRows(void** out, size_t count, size_t bytes, size_t& failedAt);
    // Changes a row's length, keeping min(old, new) bytes and zeroing the rest; null on failure
    // (the old row is then untouched).
    void* resizeRow(void* row, size_t oldBytes, size_t newBytes);
    // Changes the length of every row; on failure returns false with failedAt = the first row that
    // kept its old length (rows before it have the new length).
    bool resizeRows(void** rows, size_t count, size_t oldBytes, size_t newBytes, size_t& failedAt);
    void freeRow(void* row);
    // Frees every row and block at once (the rows must not be used afterwards). When every row lies
    // in a block, that is one free per block: the rows are not visited.
    void freeAll(void** rows, size_t count);

    // The row-pointer array: plain heap memory, behind the same failure switch as rows.
    static void* allocArray(size_t bytes);
    static void* resizeArray(void* array, size_t bytes);

    // Test switch: the n-th allocation from now on (0 = the next one) fails, and every one after it;
    // a negative n turns failures off.
    static void failAllocationsAfter(long n);

private:
    struct Block {
        char* begin;
        char* end;
        size_t live;
    };
    // `count` zeroed rows carved from one new block; false when too few rows or no memory.
    bool allocBlock(void** out, size_t count, size_t bytes);
    Block* blockOf(const void* row);
    void dropFromBlock(Block* block);

    std::vector<Block> mBlocks;  // sorted by address
    size_t mLooseRows = 0;       // rows of their own on the heap, outside every block
};
