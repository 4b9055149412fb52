// The radix sort of keyed rows, and the key that orders doubles as numbers.
#include "operations/RadixSort.h"

#include <algorithm>
#include <array>
#include <cstring>

void stableSortByKey(std::vector<KeyedRow>& items) {
    const size_t n = items.size();
    if (n < 512) {
        std::stable_sort(items.begin(), items.end(), [](const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; });
        return;
    }
    // Least significant byte first; a byte that is the same in every key needs no pass.
    std::vector<std::array<size_t, 256>> counts(8);
    for (auto& c : counts) c.fill(0);
    for (const KeyedRow& item : items)
        for (int b = 0; b < 8; ++b) ++counts[b][(item.key >> (8 * b)) & 0xFF];
    std::vector<KeyedRow> buffer(n);
    for (int b = 0; b < 8; ++b) {
        auto& count = counts[b];
        if (std::any_of(count.begin(), count.end(), [n](size_t c) { return c == n; })) continue;
        size_t offset = 0;
        for (size_t& c : count) {
            const size_t here = c;
            c = offset;
            offset += here;
        }
        for (const KeyedRow& item : items) buffer[count[(item.key >> (8 * b)) & 0xFF]++] = item;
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
