// The radix sort of keyed rows, and the key that orders doubles as numbers.
#include "operations/RadixSort.h"

#include "model/LongWork.h"
#include "model/SecondThread.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
constexpr int kKeyBytes = 8;

// Calls visit(i) for every index of n, in blocks between which the work (when there is one) takes
// its steps; false when it is to stop.
template <class Visit>
bool forEachInBlocks(size_t n, LongWork* work, Visit visit) {
    if (!work) {
        for (size_t i = 0; i < n; ++i) visit(i);
        return true;
    }
    for (size_t begin = 0; begin < n; begin += LongWork::kUnitsPerCheck) {
        const size_t end = std::min(n, begin + size_t(LongWork::kUnitsPerCheck));
        for (size_t i = begin; i < end; ++i) visit(i);
        if (!work->steps(int64_t(end - begin))) return false;
    }
    return true;
}
using ByteCounts = std::array<size_t, 256>;

uint32_t byteOf(uint64_t key, int b) { return uint32_t(key >> (8 * b)) & 0xFF; }

// From this many items on, two threads sort: each counts and moves half of the items.
constexpr size_t kTwoThreadsFromItems = size_t(1) << 16;

// The same sort on two threads, each pass moving the lower half of the items on one and the upper
// half on the other. An item of the upper half goes after every item of the lower half with the
// same byte, so the order is the one thread's exactly. Each thread also counts, for the pass after,
// the bytes of the items it puts in either half of the new order.
void sortOnTwoThreads(std::vector<KeyedRow>& items, LongWork* work) {
    const size_t n = items.size(), half = n / 2;
    std::vector<ByteCounts> lower(kKeyBytes), upper(kKeyBytes);
    auto countBytes = [&](size_t begin, size_t end, std::vector<ByteCounts>& counts) {
        for (ByteCounts& c : counts) c.fill(0);
        for (size_t i = begin; i < end; ++i)
            for (int b = 0; b < kKeyBytes; ++b) ++counts[size_t(b)][byteOf(items[i].key, b)];
    };
    second_thread::runBoth([&] { countBytes(0, half, lower); }, [&] { countBytes(half, n, upper); });
    if (work && !work->steps(int64_t(n))) return;
    // A byte that is the same in every key needs no pass.
    std::vector<int> passes;
    for (int b = 0; b < kKeyBytes; ++b) {
        bool varies = true;
        for (size_t d = 0; d < 256; ++d)
            if (lower[size_t(b)][d] + upper[size_t(b)][d] == n) varies = false;
        if (varies) passes.push_back(b);
    }
    ByteCounts lowerHalf = passes.empty() ? ByteCounts{} : lower[size_t(passes.front())];
    ByteCounts upperHalf = passes.empty() ? ByteCounts{} : upper[size_t(passes.front())];
    std::vector<KeyedRow> buffer(n);
    for (size_t p = 0; p < passes.size(); ++p) {
        const int b = passes[p];
        const bool hasNext = p + 1 < passes.size();
        const int next = hasNext ? passes[p + 1] : 0;
        ByteCounts lowerAt, upperAt;
        size_t offset = 0;
        for (size_t d = 0; d < 256; ++d) {
            lowerAt[d] = offset;
            upperAt[d] = offset + lowerHalf[d];
            offset += lowerHalf[d] + upperHalf[d];
        }
        // nextCounts[h]: the next pass's byte counts of the items this thread put in half h.
        struct Moved {
            std::array<ByteCounts, 2> nextCounts{};
        } byLower, byUpper;
        auto move = [&](size_t begin, size_t end, ByteCounts& at, Moved& moved) {
            for (size_t i = begin; i < end; ++i) {
                const KeyedRow item = items[i];
                const size_t to = at[byteOf(item.key, b)]++;
                buffer[to] = item;
                if (hasNext) ++moved.nextCounts[to >= half][byteOf(item.key, next)];
            }
        };
        second_thread::runBoth([&] { move(0, half, lowerAt, byLower); }, [&] { move(half, n, upperAt, byUpper); });
        items.swap(buffer);
        if (work && !work->steps(int64_t(n))) return;
        for (size_t d = 0; d < 256; ++d) {
            lowerHalf[d] = byLower.nextCounts[0][d] + byUpper.nextCounts[0][d];
            upperHalf[d] = byLower.nextCounts[1][d] + byUpper.nextCounts[1][d];
        }
    }
    if (work) work->steps(int64_t(n) * (kKeyBytes - int64_t(passes.size())));
}
}  // namespace

int64_t sortSteps(size_t n) { return int64_t(n) * (1 + kKeyBytes); }

void stableSortByKey(std::vector<KeyedRow>& items, LongWork* work) {
    const size_t n = items.size();
    if (n < 512) {
        std::stable_sort(items.begin(), items.end(), [](const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; });
        if (work) work->steps(sortSteps(n));
        return;
    }
    if (n >= kTwoThreadsFromItems && second_thread::allowed()) {
        sortOnTwoThreads(items, work);
        return;
    }
    // Least significant byte first; a byte that is the same in every key needs no pass.
    std::vector<std::array<size_t, 256>> counts(kKeyBytes);
    for (auto& c : counts) c.fill(0);
    const bool counted = forEachInBlocks(n, work, [&](size_t i) {
        for (int b = 0; b < kKeyBytes; ++b) ++counts[b][(items[i].key >> (8 * b)) & 0xFF];
    });
    if (!counted) return;
    std::vector<KeyedRow> buffer(n);
    for (int b = 0; b < kKeyBytes; ++b) {
        auto& count = counts[b];
        if (std::any_of(count.begin(), count.end(), [n](size_t c) { return c == n; })) {
            if (work && !work->steps(int64_t(n))) return;
            continue;
        }
        size_t offset = 0;
        for (size_t& c : count) {
            const size_t here = c;
            c = offset;
            offset += here;
        }
        // A stop half-way leaves the buffer half-filled: the items keep their last whole order.
        if (!forEachInBlocks(n, work, [&](size_t i) { buffer[count[(items[i].key >> (8 * b)) & 0xFF]++] = items[i]; }))
            return;
        items.swap(buffer);
    }
}

uint64_t numberOrderKey(double value) {
    if (value != value) return UINT64_MAX;
    if (value == 0) value = 0;  // -0 and 0 are one value
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    constexpr uint64_t sign = uint64_t(1) << 63;
    return (bits & sign) ? ~bits : bits | sign;
}
