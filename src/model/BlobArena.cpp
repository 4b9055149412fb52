// Carving blobs from chunks, finding a blob's chunk, and freeing a chunk when its last blob goes.
#include "model/BlobArena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {
// Serves small blobs by advancing mNext through the current chunk and gives large ones their own
// chunk. Because mChunks is sorted by address, release() can find a blob's chunk from the pointer
// alone, and the chunk's live count tells when it can go.
constexpr size_t kChunkBytes = 1u << 20;
constexpr size_t kOwnChunkBytes = kChunkBytes / 16;  // blobs this large get a chunk of their own
}  // namespace

BlobArena::Chunk& BlobArena::addChunk(size_t bytes) {
    auto* begin = static_cast<uint8_t*>(std::malloc(bytes));
    if (!begin) throw std::bad_alloc();
    auto at = std::upper_bound(mChunks.begin(), mChunks.end(), begin,
                               [](const uint8_t* p, const Chunk& c) { return p < c.begin; });
    try {
        return *mChunks.insert(at, Chunk{begin, begin + bytes, 0});
    } catch (...) {
        std::free(begin);
        throw;
    }
}

std::vector<BlobArena::Chunk>::iterator BlobArena::chunkOf(const uint8_t* blob) {
    auto it = std::upper_bound(mChunks.begin(), mChunks.end(), blob,
                               [](const uint8_t* p, const Chunk& c) { return p < c.begin; });
    // The chunk's end is not compared, so the pointer must come from this arena.
    return it == mChunks.begin() ? mChunks.end() : it - 1;
}

uint8_t* BlobArena::allocate(size_t bytes) {
    bytes = (bytes + 7) & ~size_t(7);
    if (bytes >= kOwnChunkBytes) {
        Chunk& own = addChunk(bytes);
        own.live = 1;
        return own.begin;
    }
    if (!mCurrent || static_cast<size_t>(mLimit - mNext) < bytes) {
        Chunk& fresh = addChunk(kChunkBytes);
        mCurrent = mNext = fresh.begin;
        mLimit = fresh.end;
    }
    uint8_t* blob = mNext;
    mNext += bytes;
    // The current chunk's place is kept between blobs: a search of the chunks for each of millions
    // of small texts shows in a load. Chunks come and go, so the place is checked before use.
    if (mCurrentPlace >= mChunks.size() || mChunks[mCurrentPlace].begin != mCurrent)
        mCurrentPlace = static_cast<size_t>(chunkOf(mCurrent) - mChunks.begin());
    ++mChunks[mCurrentPlace].live;
    return blob;
}

void BlobArena::release(uint8_t* blob) {
    auto chunk = chunkOf(blob);
    if (chunk == mChunks.end() || --chunk->live != 0) return;
    if (chunk->begin == mCurrent) {
        mNext = mCurrent;  // empty again: small blobs start over at its beginning
        return;
    }
    std::free(chunk->begin);
    mChunks.erase(chunk);
}

void BlobArena::clear() {
    for (const Chunk& c : mChunks) std::free(c.begin);
    mChunks.clear();
    mCurrent = mNext = mLimit = nullptr;
}
