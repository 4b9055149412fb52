#pragma once
// Memory for the text pool's entries: small blobs are carved one after the other from large
// chunks, so that they cost no heap header each, lie close together, and all go at once when the
// pool is emptied (one free per chunk rather than one per text). A chunk is freed as soon as its
// last blob is released; a blob too large to share a chunk gets one of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class BlobArena {
public:
    BlobArena() = default;
    BlobArena(const BlobArena&) = delete;
    BlobArena& operator=(const BlobArena&) = delete;
    ~BlobArena() { clear(); }
    void swap(BlobArena& other) {
        mChunks.swap(other.mChunks);
        std::swap(mCurrent, other.mCurrent);
        std::swap(mNext, other.mNext);
        std::swap(mLimit, other.mLimit);
        std::swap(mCurrentPlace, other.mCurrentPlace);
    }

    // `bytes` bytes, 8-byte aligned and not zeroed; throws std::bad_alloc.
    uint8_t* allocate(size_t bytes);
    void release(uint8_t* blob);
    // Frees every chunk (the blobs must not be used afterwards).
    void clear();

private:
    struct Chunk {
        uint8_t* begin;
        uint8_t* end;
        size_t live;  // blobs in it not yet released
    };
    Chunk& addChunk(size_t bytes);
    std::vector<Chunk>::iterator chunkOf(const uint8_t* blob);

    std::vector<Chunk> mChunks;  // sorted by address
    uint8_t* mCurrent = nullptr;  // the chunk small blobs come from, by its start
    uint8_t* mNext = nullptr;     // its first free byte
    uint8_t* mLimit = nullptr;    // its end
    size_t mCurrentPlace = 0;     // where it was last seen in mChunks (checked before use)
};
