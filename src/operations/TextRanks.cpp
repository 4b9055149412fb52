// Gathering the texts of pool keys and sorting them by code units into ranks and an order.
#include "operations/TextRanks.h"

#include "model/LongWork.h"
#include "operations/PoolText.h"
#include "operations/RadixSort.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The texts side by side in one buffer; text i runs from starts[i] to starts[i + 1].
struct TextSpans {
    std::u16string buffer;
    std::vector<size_t> starts;

    size_t length(uint32_t i) const { return starts[i + 1] - starts[i]; }
    std::u16string_view text(uint32_t i) const { return std::u16string_view(buffer).substr(starts[i], length(i)); }
    // Four code units from position depth on, the first one highest; 0 past the end. No stored text
    // holds a zero unit, so a shorter text sorts before every longer text it begins.
    uint64_t prefix(uint32_t i, size_t depth) const {
        uint64_t key = 0;
        const size_t offset = starts[i], length = starts[i + 1] - offset;
        for (size_t k = 0; k < 4; ++k) {
            key <<= 16;
            if (depth + k < length) key |= buffer[offset + depth + k];
        }
        return key;
    }
};

// Sorts order[first, last), whose texts agree on their first depth units: by four units at a time
// in linear time, then each group that still agrees on them by the next four. Small groups are
// compared whole. Each text that reaches its place is a step of the work, when there is one; false
// when it is to stop.
bool sortTexts(const TextSpans& texts, std::vector<uint32_t>& order, size_t first, size_t last, size_t depth,
               LongWork* work) {
    if (last - first < 2) return !work || work->steps(int64_t(last - first));
    if (last - first <= 32) {
        // A group arrives in the order the texts were given; equal texts keep it.
        std::sort(order.begin() + ptrdiff_t(first), order.begin() + ptrdiff_t(last), [&](uint32_t a, uint32_t b) {
            const int compared = texts.text(a).substr(std::min(depth, texts.length(a)))
                                     .compare(texts.text(b).substr(std::min(depth, texts.length(b))));
            return compared < 0 || (compared == 0 && a < b);
        });
        return !work || work->steps(int64_t(last - first));
    }
    std::vector<KeyedRow> keyed(last - first);
    for (size_t i = first; i < last; ++i) keyed[i - first] = {texts.prefix(order[i], depth), int32_t(order[i])};
    stableSortByKey(keyed);
    for (size_t i = first; i < last; ++i) order[i] = uint32_t(keyed[i - first].row);
    for (size_t i = first; i < last;) {
        size_t end = i + 1;
        while (end < last && keyed[end - first].key == keyed[i - first].key) ++end;
        // A group whose fourth unit is 0 holds texts that all ended: they are equal.
        const bool placed = end - i > 1 && (keyed[i - first].key & 0xFFFF) != 0
                                ? sortTexts(texts, order, i, end, depth + 4, work)
                                : !work || work->steps(int64_t(end - i));
        if (!placed) return false;
        i = end;
    }
    return true;
}

// The texts of keys, read from the pool. Each look-up waits on memory twice (the key's slot, then
// its bytes), so both are asked for some keys ahead: a million texts then cost a few waits at once
// instead of two million one after another.
TextSpans gatherTexts(const Table& model, const std::vector<TextKey>& keys, LongWork* work) {
    constexpr size_t kSlotAhead = 16, kEntryAhead = 8;
    TextSpans texts;
    // Room for texts of 16 units on average: pages that stay unused cost nothing, a copy of the
    // buffer when it grows would.
    texts.buffer.reserve(keys.size() * 16);
    texts.starts.resize(keys.size() + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + kSlotAhead < keys.size()) model.prefetchText(keys[i + kSlotAhead]);
        if (i + kEntryAhead < keys.size()) model.prefetchTextEntry(keys[i + kEntryAhead]);
        texts.starts[i] = texts.buffer.size();
        appendPoolText(model, keys[i], texts.buffer);
        if (work && !work->step()) {
            texts.starts.resize(i + 2);  // the texts read so far
            texts.starts[i + 1] = texts.buffer.size();
            return texts;
        }
    }
    texts.starts[keys.size()] = texts.buffer.size();
    return texts;
}

// The positions of the texts in their order, equal texts in their given order.
std::vector<uint32_t> sortedPositions(const TextSpans& texts, LongWork* work) {
    std::vector<uint32_t> order(texts.starts.size() - 1);
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    if (!work || !work->stopped()) sortTexts(texts, order, 0, order.size(), 0, work);
    return order;
}

}  // namespace

std::vector<uint32_t> rankTexts(const Table& model, const std::vector<TextKey>& keys, LongWork* work) {
    const TextSpans texts = gatherTexts(model, keys, work);
    const std::vector<uint32_t> order = sortedPositions(texts, work);
    std::vector<uint32_t> ranks(keys.size(), 0);
    uint32_t rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::u16string_view text = texts.text(order[i]);
        if (text.empty()) continue;
        if (i == 0 || text != texts.text(order[i - 1])) ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

std::vector<uint32_t> textOrder(const Table& model, const std::vector<TextKey>& keys, LongWork* work) {
    return sortedPositions(gatherTexts(model, keys, work), work);
}
