// The rounding of lengths between DPIs.
#include "view/DpiScale.h"

#include <algorithm>
#include <cstdlib>

// Multiplies in 64 bits and rounds the magnitude before restoring the sign: from 96 to 144, 5
// gives 7.5, hence 8, and -5 gives -8.
int32_t DpiScale::rescaled(int32_t value, int32_t from, int32_t to) {
    if (from <= 0) return value;
    const int64_t product = static_cast<int64_t>(value) * to;
    const int64_t half = from / 2;
    const int64_t magnitude = (std::llabs(product) + half) / from;
    const int64_t result = product < 0 ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}
