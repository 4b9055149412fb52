// Gathering a column's profile in one pass over its shown rows, then the figures of its numbers.
#include "operations/ColumnProfile.h"

#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/FlatIndex.h"
#include "operations/RadixSort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// The stretches of the progress bar: reading the rows, sorting the numbers, then their figures.
constexpr int64_t kReadFrom = 0, kSortFrom = 40, kFiguresFrom = 80, kFiguresTo = 99;
// The passes over the sorted numbers: their groups, the sums and the histogram.
constexpr int64_t kFigurePasses = 3;
constexpr int32_t kAhead = 16;  // every row is a separate block of memory: ask for it early
constexpr uint64_t kNanKey = UINT64_MAX;  // numberOrderKey of every NaN, above every other number

// The texts as they first appear, each found again through its key: text keys are hashes already,
// and a column holds far fewer distinct texts than cells.
struct TextGroups {
    FlatIndex index;
    std::vector<ProfileValue> values;
    std::vector<TextKey> keys;  // by group

    void add(TextKey key, int32_t row) {
        bool added = false;
        const uint32_t at = index.findOrAdd(key, uint32_t(values.size()), added);
        if (added) {
            values.push_back({row, 0});
            keys.push_back(key);
        }
        ++values[at].count;
    }
};

// The same text may sit in the pool under more than one key: join such groups into the one that
// appeared first (groups are in order of appearance, so that is the one met first here).
std::vector<ProfileValue> joinEqualTexts(const Table& model, const TextGroups& texts) {
    std::unordered_map<std::string_view, uint32_t> byBytes;
    byBytes.reserve(texts.values.size());
    std::vector<ProfileValue> joined;
    joined.reserve(texts.values.size());
    for (size_t i = 0; i < texts.values.size(); ++i) {
        const auto [found, added] = byBytes.emplace(model.bytesOf(texts.keys[i]), uint32_t(joined.size()));
        if (added)
            joined.push_back(texts.values[i]);
        else
            joined[found->second].count += texts.values[i].count;
    }
    return joined;
}

// The number numberOrderKey made the key of (-0 comes back as 0).
double numberOfKey(uint64_t key) {
    constexpr uint64_t sign = uint64_t(1) << 63;
    const uint64_t bits = (key & sign) ? key & ~sign : ~key;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One group per run of equal keys in the sorted numbers; a stable sort leaves each run's first
// row first, so that is where the value first appears.
std::vector<ProfileValue> numberGroups(const std::vector<KeyedRow>& sorted) {
    std::vector<ProfileValue> groups;
    for (size_t i = 0; i < sorted.size();) {
        size_t end = i + 1;
        while (end < sorted.size() && sorted[end].key == sorted[i].key) ++end;
        groups.push_back({sorted[i].row, uint64_t(end - i)});
        i = end;
    }
    return groups;
}

// The figures and the histogram of the sorted numbers, NaN (sorted last) left out.
void numberFigures(const std::vector<KeyedRow>& sorted, ColumnProfile& profile, LongWork& work) {
    const size_t n = size_t(std::lower_bound(sorted.begin(), sorted.end(), kNanKey,
                                             [](const KeyedRow& cell, uint64_t key) { return cell.key < key; }) -
                            sorted.begin());
    if (n == 0) return;
    NumberFigures& f = profile.figures;
    f.min = numberOfKey(sorted.front().key);
    f.max = numberOfKey(sorted[n - 1].key);
    const double upper = numberOfKey(sorted[n / 2].key);
    f.median = n % 2 ? upper : upper + (numberOfKey(sorted[n / 2 - 1].key) - upper) / 2;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += numberOfKey(sorted[i].key);
    f.mean = sum / double(n);
    double squares = 0;
    for (size_t i = 0; i < n; ++i) {
        const double off = numberOfKey(sorted[i].key) - f.mean;
        squares += off * off;
    }
    f.deviation = n > 1 ? std::sqrt(squares / double(n - 1)) : 0.0;
    if (!work.steps(int64_t(n))) return;

    profile.histogram.assign(ColumnProfile::kHistogramBins, 0);
    const double span = f.max - f.min;
    const double bins = double(ColumnProfile::kHistogramBins);
    const bool spread = span > 0 && std::isfinite(span);
    for (size_t i = 0; i < n; ++i) {
        const double v = numberOfKey(sorted[i].key);
        const size_t bin = spread ? std::min(size_t((v - f.min) / span * bins), ColumnProfile::kHistogramBins - 1) : 0;
        ++profile.histogram[bin];
    }
    if (!work.steps(int64_t(n))) return;
    profile.hasFigures = true;
}

// The most frequent values: by count, largest first, then by first appearance.
std::vector<ProfileValue> topValues(std::vector<ProfileValue> all) {
    const size_t kept = std::min(all.size(), ColumnProfile::kTopValues);
    std::partial_sort(all.begin(), all.begin() + std::ptrdiff_t(kept), all.end(),
                      [](const ProfileValue& a, const ProfileValue& b) {
                          return a.count != b.count ? a.count > b.count : a.row < b.row;
                      });
    all.resize(kept);
    return all;
}

}  // namespace

ColumnProfile profileColumn(const Table& model, int32_t column) {
    ColumnProfile profile;
    if (column < 1 || column >= model.colCount()) return profile;
    const int32_t last = model.rowCount() - 1;
    LongWork work(model);
    work.phase(std::max(0, last), kReadFrom, kSortFrom);

    // Numbers are sorted by value rather than hashed: the sort gives their groups, the minimum,
    // the maximum and the median at once, and a million distinct numbers hash slower than they sort.
    std::vector<KeyedRow> numbers;
    TextGroups texts;
    for (int32_t r = 1; r <= last; ++r) {
        if (!work.step()) {
            profile.stopped = true;
            return profile;
        }
        if (r + kAhead <= last) __builtin_prefetch(&model.cellAt(r + kAhead, 0));
        if (model.isRowHidden(r)) continue;
        const CellRecord& cell = model.cellAt(r, column);
        if (cell.isNumber()) {
            numbers.push_back({numberOrderKey(cell.kind() == CellKind::Integer ? double(cell.integer()) : cell.real()), r});
        } else if (cell.holdsText()) {
            texts.add(cell.key(), r);
        } else {
            ++profile.empty;
        }
    }
    profile.numbers = numbers.size();
    for (const ProfileValue& v : texts.values) profile.texts += v.count;

    work.phase(sortSteps(numbers.size()), kSortFrom, kFiguresFrom);
    stableSortByKey(numbers, &work);
    work.phase(kFigurePasses * int64_t(numbers.size()), kFiguresFrom, kFiguresTo);
    if (work.stopped()) {
        profile.stopped = true;
        return profile;
    }
    std::vector<ProfileValue> values = numberGroups(numbers);
    work.steps(int64_t(numbers.size()));
    const std::vector<ProfileValue> textValues = joinEqualTexts(model, texts);
    values.insert(values.end(), textValues.begin(), textValues.end());
    profile.distinct = values.size();
    profile.top = topValues(std::move(values));
    numberFigures(numbers, profile, work);
    profile.stopped = work.stopped();
    return profile;
}
