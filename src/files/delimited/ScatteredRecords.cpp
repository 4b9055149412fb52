// Reading the records of a batch of rows in one sweep through the file.
#include "files/delimited/ScatteredRecords.h"

#include "model/SourceMap.h"
#include "platform/Platform.h"

#include <algorithm>

namespace {
// The file is swept in blocks of this size; a record longer than a block is read the caller's way.
constexpr int64_t kBlockBytes = 4 << 20;
constexpr int64_t kLongestGathered = 64 << 10;
}  // namespace

bool ScatteredRecords::gatherable(int32_t r) const {
    const uint64_t place = mMap.row(r);
    return RecordPlace::isRecord(place) && RecordPlace::length(place) != RecordPlace::kLongRecord &&
           RecordPlace::length(place) <= kLongestGathered;
}

int64_t ScatteredRecords::recordOffset(int32_t r) const { return RecordPlace::offset(mMap.row(r)); }

int64_t ScatteredRecords::recordLength(int32_t r) const { return RecordPlace::length(mMap.row(r)); }

bool ScatteredRecords::worthReading() const {
    int64_t lowest = INT64_MAX, highest = 0, previous = -1, backwards = 0;
    for (size_t i = 0; i < mSlots.size(); ++i) {
        if (mSlots[i] == kNotRead) continue;
        const int32_t r = mFirst + int32_t(i);
        const int64_t offset = recordOffset(r);
        if (offset < previous) ++backwards;
        previous = offset;
        lowest = std::min(lowest, offset);
        highest = std::max(highest, offset + recordLength(r));
    }
    return backwards > 0 && backwards * mRefillBytes > highest - lowest;
}

bool ScatteredRecords::readRecords(uint64_t bytes) {
    int64_t lowest = INT64_MAX;
    for (size_t i = 0; i < mSlots.size(); ++i)
        if (mSlots[i] != kNotRead) lowest = std::min(lowest, recordOffset(mFirst + int32_t(i)));
    // The rows by the block their record starts in (a counting sort), and how far each block's
    // records reach.
    std::vector<uint32_t> perBlock, reach;
    for (size_t i = 0; i < mSlots.size(); ++i) {
        if (mSlots[i] == kNotRead) continue;
        const int32_t r = mFirst + int32_t(i);
        const auto block = size_t((recordOffset(r) - lowest) / kBlockBytes);
        if (block >= perBlock.size()) {
            perBlock.resize(block + 1, 0);
            reach.resize(block + 1, 0);
        }
        ++perBlock[block];
        reach[block] = std::max(reach[block], uint32_t(recordOffset(r) + recordLength(r) - lowest - int64_t(block) * kBlockBytes));
    }
    std::vector<uint32_t> starts(perBlock.size() + 1, 0);
    for (size_t b = 0; b < perBlock.size(); ++b) starts[b + 1] = starts[b] + perBlock[b];
    std::vector<uint32_t> byBlock(starts.back());
    std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < mSlots.size(); ++i)
        if (mSlots[i] != kNotRead) byBlock[next[size_t((recordOffset(mFirst + int32_t(i)) - lowest) / kBlockBytes)]++] = uint32_t(i);

    mBytes.resize(size_t(bytes));
    std::string block;
    for (size_t b = 0; b < perBlock.size(); ++b) {
        if (perBlock[b] == 0) continue;
        const int64_t from = lowest + int64_t(b) * kBlockBytes;
        block.resize(reach[b]);
        if (!platform::seekTo(mFile, from) || std::fread(block.data(), 1, block.size(), mFile) != block.size())
            return false;
        for (uint32_t k = starts[b]; k < starts[b + 1]; ++k) {
            const uint32_t i = byBlock[k];
            const int32_t r = mFirst + int32_t(i);
            std::copy_n(block.data() + (recordOffset(r) - from), recordLength(r), mBytes.data() + mSlots[i]);
        }
    }
    return true;
}
