// Reading the records of a batch of rows in one sweep through the file.
#include "files/delimited/ScatteredRecords.h"

#include "model/SecondThread.h"
#include "model/SourceMap.h"
#include "platform/Platform.h"

#include <algorithm>

namespace {
// The file is swept in blocks of this size; a record longer than a block is read the caller's way.
constexpr int64_t kBlockBytes = 4 << 20;
constexpr int64_t kLongestGathered = 64 << 10;
// A batch whose records lie in at least this many blocks is swept by two threads.
constexpr size_t kTwoThreadsFromBlocks = 2;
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

    if (bytes > mBytesRoom) {
        // Room for the largest batch at once: the later batches then write into pages the first
        // has made ready. Pages no batch reaches cost nothing.
        mBytes.reset();
        mBytesRoom = std::max<size_t>(size_t(bytes), size_t(kBatchBytes + kLongestGathered));
        mBytes.reset(new char[mBytesRoom]);
    }
    const Sweep sweep{byBlock, starts, reach, lowest};
    const size_t blocks = perBlock.size();
    if (blocks < kTwoThreadsFromBlocks || !secondFile()) return sweepBlocks(sweep, 0, blocks, mFile);
    // The blocks from the one where half of the records are done on go to a second thread; each
    // writes only its own rows' slots.
    size_t half = 0;
    while (half < blocks && starts[half] < starts.back() / 2) ++half;
    bool firstDone = false, secondDone = false;
    second_thread::runBoth([&] { firstDone = sweepBlocks(sweep, 0, half, mFile); },
                           [&] { secondDone = sweepBlocks(sweep, half, blocks, mSecondFile); });
    return firstDone && secondDone;
}

bool ScatteredRecords::sweepBlocks(const Sweep& sweep, size_t firstBlock, size_t endBlock, FILE* file) {
    std::string block;
    for (size_t b = firstBlock; b < endBlock; ++b) {
        if (sweep.starts[b] == sweep.starts[b + 1]) continue;
        const int64_t from = sweep.lowest + int64_t(b) * kBlockBytes;
        block.resize(sweep.reach[b]);
        if (!platform::seekTo(file, from) || std::fread(block.data(), 1, block.size(), file) != block.size())
            return false;
        for (uint32_t k = sweep.starts[b]; k < sweep.starts[b + 1]; ++k) {
            const uint32_t i = sweep.byBlock[k];
            const int32_t r = mFirst + int32_t(i);
            std::copy_n(block.data() + (recordOffset(r) - from), recordLength(r), mBytes.get() + mSlots[i]);
        }
    }
    return true;
}

FILE* ScatteredRecords::secondFile() {
    if (!mSecondTried && second_thread::allowed()) mSecondFile = platform::openFile(mPath, "rb");
    mSecondTried = true;
    return mSecondFile;
}

void ScatteredRecords::close() {
    if (mSecondFile) std::fclose(mSecondFile);
    mSecondFile = nullptr;
    mSecondTried = true;  // and none is opened again
}
