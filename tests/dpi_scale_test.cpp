// Lengths between 96-DPI pixels and the window's pixels: rounding, the way back, odd DPIs.
#include "view/DpiScale.h"

#include <gtest/gtest.h>

namespace {

TEST(DpiScale, LengthsToTheScreenAndBack) {
    struct Case {
        int32_t dpi;
        int32_t logical, device;  // logical → device
        int32_t backFrom, back;   // device → logical
    };
    const Case cases[] = {
        {96, 74, 74, 75, 75},
        {96, -3, -3, 0, 0},
        {120, 18, 23, 23, 18},    // 22.5 rounds up
        {120, 74, 93, 92, 74},    // 92.5 rounds up, 92 / 1.25 = 73.6 → 74
        {120, -18, -23, -23, -18},  // halves round away from zero on both sides
        {144, 17, 26, 25, 17},    // 25.5 → 26; 25 / 1.5 = 16.67 → 17
        {144, 18, 27, 30, 20},
        {144, 1, 2, 1, 1},        // 1.5 → 2; a device pixel is still a logical one
        {192, 12, 24, 31, 16},    // 15.5 → 16
        {192, 0, 0, 1, 1},        // 0.5 → 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI: " << c.logical << ", " << c.backFrom);
        const DpiScale scale(c.dpi);
        EXPECT_EQ(scale.dpi(), c.dpi);
        EXPECT_DOUBLE_EQ(scale.factor(), c.dpi / 96.0);
        EXPECT_EQ(scale.toDevice(c.logical), c.device);
        EXPECT_EQ(scale.toLogical(c.backFrom), c.back);
    }
}

TEST(DpiScale, EveryStoredSizeComesBackAsItWas) {
    // A width taken to the screen and read back from it (a drag that ends where it began) is
    // the width the file holds, at every DPI the system offers.
    for (int32_t dpi : {96, 120, 144, 168, 192, 288}) {
        const DpiScale scale(dpi);
        for (int32_t width = -40; width <= 2000; ++width) {
            ASSERT_EQ(scale.toLogical(scale.toDevice(width)), width) << dpi << " DPI, width " << width;
        }
    }
}

TEST(DpiScale, NoDpiIsTheBaseAndLargeValuesDoNotOverflow) {
    EXPECT_EQ(DpiScale(0).dpi(), kBaseDpi);
    EXPECT_EQ(DpiScale(-144).dpi(), kBaseDpi);
    EXPECT_TRUE(DpiScale().isBase());
    EXPECT_FALSE(DpiScale(144).isBase());
    EXPECT_EQ(DpiScale(192).toDevice(INT32_MAX), INT32_MAX);
    EXPECT_EQ(DpiScale(192).toDevice(INT32_MIN), INT32_MIN);
    EXPECT_EQ(DpiScale::rescaled(30, 144, 96), 20);  // a window moved to another screen
    EXPECT_EQ(DpiScale::rescaled(31, 144, 192), 41);
    EXPECT_EQ(DpiScale::rescaled(7, 0, 144), 7);
}

}  // namespace
