#pragma once
// Lengths at a screen's DPI. Everything the table, the files and the settings keep is in pixels of
// a 96-DPI screen; only what is drawn, and where the mouse points, is in the window's pixels. The
// conversions round as the system's MulDiv does (to the nearest, halves away from zero), so that a
// length taken to the screen and back is the length it was.
#include <cstdint>

inline constexpr int32_t kBaseDpi = 96;

class DpiScale {
public:
    constexpr DpiScale() = default;
    // A DPI the system cannot have (0 when it could not tell) counts as the base.
    constexpr explicit DpiScale(int32_t dpi) : mDpi(dpi > 0 ? dpi : kBaseDpi) {}

    constexpr int32_t dpi() const { return mDpi; }
    constexpr double factor() const { return static_cast<double>(mDpi) / kBaseDpi; }
    constexpr bool isBase() const { return mDpi == kBaseDpi; }

    // A 96-DPI length in window pixels.
    int32_t toDevice(int32_t logical) const { return rescaled(logical, kBaseDpi, mDpi); }
    // A length in window pixels as a 96-DPI length.
    int32_t toLogical(int32_t device) const { return rescaled(device, mDpi, kBaseDpi); }

    // value × to / from, rounded to the nearest with halves away from zero.
    static int32_t rescaled(int32_t value, int32_t from, int32_t to);

    constexpr bool operator==(const DpiScale&) const = default;

private:
    int32_t mDpi = kBaseDpi;
};
