// Gathering a column's profile in one pass over its shown rows, then the figures of its numbers.
#include "operations/ColumnProfile.h"

#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/FlatIndex.h"
#include "operations/RadixSort.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace {

// The stretches of the progress bar: reading the rows, then the figures of the numbers.
constexpr int64_t kReadFrom = 0, kFiguresFrom = 70, kFiguresTo = 99;
// The passes over the numbers after the reading: the median, the deviation and the histogram.
constexpr int64_t kFigurePasses = 3;
constexpr int32_t kAhead = 16;  // every row is a separate block of memory: ask for it early

// The distinct values as they first appear, each found again through its key.
struct ValueGroups {
    FlatIndex index;
    std::vector<ProfileValue> values;
    std::vector<uint64_t> keys;  // by group

    void add(uint64_t key, int32_t row) {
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
void joinEqualTexts(const Table& model, ValueGroups& texts) {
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
    texts.values = std::move(joined);
}

double medianOf(std::vector<double>& values) {
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2) return upper;
    // An even count: the mean of the two middle values; the lower one is the largest below the middle.
    const double lower = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle));
    return lower + (upper - lower) / 2;
}

void numberFigures(std::vector<double>& values, ColumnProfile& profile, LongWork& work) {
    if (values.empty()) return;
    NumberFigures& f = profile.figures;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    f.min = *low;
    f.max = *high;
    double sum = 0;
    for (double v : values) sum += v;
    const double n = double(values.size());
    f.mean = sum / n;
    double squares = 0;
    for (double v : values) squares += (v - f.mean) * (v - f.mean);
    f.deviation = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0.0;
    if (!work.steps(int64_t(values.size()))) return;

    profile.histogram.assign(ColumnProfile::kHistogramBins, 0);
    const double span = f.max - f.min;
    const double bins = double(ColumnProfile::kHistogramBins);
    const bool spread = span > 0 && std::isfinite(span);
    for (double v : values) {
        const size_t bin = spread ? std::min(size_t((v - f.min) / span * bins), ColumnProfile::kHistogramBins - 1) : 0;
        ++profile.histogram[bin];
    }
    if (!work.steps(int64_t(values.size()))) return;

    f.median = medianOf(values);
    work.steps(int64_t(values.size()));
    profile.hasFigures = true;
}

// The most frequent values: by count, largest first, then by first appearance.
std::vector<ProfileValue> topValues(const ValueGroups& numbers, const ValueGroups& texts) {
    std::vector<ProfileValue> all;
    all.reserve(numbers.values.size() + texts.values.size());
    all.insert(all.end(), numbers.values.begin(), numbers.values.end());
    all.insert(all.end(), texts.values.begin(), texts.values.end());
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
    work.phase(std::max(0, last), kReadFrom, kFiguresFrom);

    ValueGroups numbers, texts;
    std::vector<double> values;  // the numbers that are not NaN, for the figures
    for (int32_t r = 1; r <= last; ++r) {
        if (!work.step()) {
            profile.stopped = true;
            return profile;
        }
        if (r + kAhead <= last) __builtin_prefetch(&model.cellAt(r + kAhead, 0));
        if (model.isRowHidden(r)) continue;
        const CellRecord& cell = model.cellAt(r, column);
        if (cell.isNumber()) {
            const double value = cell.kind() == CellKind::Integer ? double(cell.integer()) : cell.real();
            ++profile.numbers;
            numbers.add(numberOrderKey(value), r);
            if (!std::isnan(value)) values.push_back(value);
        } else if (cell.holdsText()) {
            ++profile.texts;
            texts.add(cell.key(), r);
        } else {
            ++profile.empty;
        }
    }
    joinEqualTexts(model, texts);
    profile.distinct = numbers.values.size() + texts.values.size();
    profile.top = topValues(numbers, texts);

    work.phase(kFigurePasses * int64_t(values.size()), kFiguresFrom, kFiguresTo);
    numberFigures(values, profile, work);
    profile.stopped = work.stopped();
    return profile;
}
