// The radix sort of keyed rows, and the key that orders doubles as numbers.
#include "operations/RadixSort.h"

#include "model/LongWork.h"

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
}  // namespace

int64_t sortSteps(size_t n) { return int64_t(n) * (1 + kKeyBytes); }

void stableSortByKey(std::vector<KeyedRow>& items, LongWork* work) {
    const size_t n = items.size();
    if (n < 512) {
        std::stable_sort(items.begin(), items.end(), [](const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; });
        if (work) work->steps(sortSteps(n));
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
