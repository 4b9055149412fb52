#pragma once
// Small conversions the script bindings share.
#include "platform/Platform.h"

#include <climits>
#include <cmath>
#include <cstdint>

// A script's number as an int argument: truncated toward zero. Values no int can hold (and NaN)
// become INT_MIN, as the processor's own conversion gives them, instead of undefined behaviour.
inline int32_t truncateToInt(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT_MIN;
    return static_cast<int32_t>(value);
}

// The millisecond tick count as Windows' GetTickCount reports it: 32 bits, wrapping after 49.7 days.
inline uint32_t scriptTickCount() { return static_cast<uint32_t>(platform::tickCount()); }
