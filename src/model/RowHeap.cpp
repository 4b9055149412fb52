// Rows from the C heap or from shared blocks: making, resizing and freeing them, and failing on request.
#include "model/RowHeap.h"

#include "platform/Platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
long gFailAfter = -1;

// Every allocation of the cell store goes through here, so tests can make any one of them fail.
bool allocationAllowed() {
    if (gFailAfter < 0) return true;
    if (gFailAfter == 0) return false;
    --gFailAfter;
    return true;
}

constexpr size_t kBlockMinRows = 16;
}  // namespace

void RowHeap::failAllocationsAfter(long n) { gFailAfter = n; }

void* RowHeap::allocArray(size_t bytes) {
    if (!allocationAllowed()) return nullptr;
    return std::malloc(bytes ? bytes : 1);
}

void* RowHeap::resizeArray(void* array, size_t bytes) {
    if (!allocationAllowed()) return nullptr;
    return std::realloc(array, bytes ? bytes : 1);
}

RowHeap::~RowHeap() {
    for (Block& b : mBlocks) std::free(b.begin);
}

RowHeap::Block* RowHeap::blockOf(const void* row) {
    if (mBlocks.empty()) return nullptr;
    const char* p = static_cast<const char*>(row);
    auto it = std::upper_bound(mBlocks.begin(), mBlocks.end(), p,
                               [](const char* q, const Block& b) { return q < b.begin; });
    if (it == mBlocks.begin()) return nullptr;
    --it;
    return (p >= it->begin && p < it->end) ? &*it : nullptr;
}

void RowHeap::dropFromBlock(Block* block) {
    if (--block->live != 0) return;
    std::free(block->begin);
    mBlocks.erase(mBlocks.begin() + (block - mBlocks.data()));
}

void* RowHeap::allocRow(size_t bytes) {
    if (!allocationAllowed()) return nullptr;
    void* row = std::calloc(1, bytes ? bytes : 1);
    if (row) ++mLooseRows;
    return row;
}

bool RowHeap::allocBlock(void** out, size_t count, size_t bytes) {
    if (count < kBlockMinRows || bytes == 0 || !allocationAllowed()) return false;
    // calloc of a large block is served by fresh zero pages, so zeroing costs nothing up front.
    auto* mem = static_cast<char*>(std::calloc(count, bytes));
    if (!mem) return false;
    platform::adviseLargePages(mem, count * bytes);
    for (size_t i = 0; i < count; ++i) out[i] = mem + i * bytes;
    auto it = std::upper_bound(mBlocks.begin(), mBlocks.end(), mem,
                               [](const char* q, const Block& b) { return q < b.begin; });
    mBlocks.insert(it, Block{mem, mem + count * bytes, count});
    return true;
}

bool RowHeap::allocRows(void** out, size_t count, size_t bytes, size_t& failedAt) {
    if (allocBlock(out, count, bytes)) return true;
    // Small counts, or no single block to be had: one heap row at a time.
    for (size_t i = 0; i < count; ++i) {
        out[i] = allocRow(bytes);
        if (!out[i]) {
            failedAt = i;
            return false;
        }
    }
    return true;
}

void* RowHeap::resizeRow(void* row, size_t oldBytes, size_t newBytes) {
    if (Block* block = blockOf(row)) {
        if (newBytes <= oldBytes) return row;  // a block row can always shrink where it stands
        void* moved = allocRow(newBytes);
        if (!moved) return nullptr;
        std::memcpy(moved, row, oldBytes);
        dropFromBlock(block);
        return moved;
    }
    if (!allocationAllowed()) return nullptr;
    void* resized = std::realloc(row, newBytes ? newBytes : 1);
    if (resized && newBytes > oldBytes)
        std::memset(static_cast<char*>(resized) + oldBytes, 0, newBytes - oldBytes);
    return resized;
}

bool RowHeap::resizeRows(void** rows, size_t count, size_t oldBytes, size_t newBytes, size_t& failedAt) {
    if (count >= kBlockMinRows && newBytes > oldBytes) {
        // Growing every row: one new block and one copy per row beats a reallocation per row.
        std::vector<void*> fresh(count);
        if (allocBlock(fresh.data(), count, newBytes)) {
            for (size_t i = 0; i < count; ++i) {
                std::memcpy(fresh[i], rows[i], oldBytes);
                freeRow(rows[i]);
                rows[i] = fresh[i];
            }
            return true;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        void* resized = resizeRow(rows[i], oldBytes, newBytes);
        if (!resized) {
            failedAt = i;
            return false;
        }
        rows[i] = resized;
    }
    return true;
}

void RowHeap::freeRow(void* row) {
    if (!row) return;
    if (Block* block = blockOf(row)) {
        dropFromBlock(block);
        return;
    }
    std::free(row);
    --mLooseRows;
}

void RowHeap::freeAll(void** rows, size_t count) {
    for (size_t i = 0; mLooseRows != 0 && i < count; ++i) {
        if (rows[i] && !blockOf(rows[i])) {
            std::free(rows[i]);
            --mLooseRows;
        }
    }
    mLooseRows = 0;
    for (Block& b : mBlocks) std::free(b.begin);
    mBlocks.clear();
}
