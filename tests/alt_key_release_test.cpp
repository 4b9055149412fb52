// Releasing Alt activates the menu bar only after Alt pressed alone.
#include "app/AltKeyRelease.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr int kAlt = 0x12, kLeftAlt = 0xA4, kEnter = 0x0D, kLetterA = 'A', kShift = 0x10;

struct Press {
    int code;
    bool repeat = false;
};

struct Case {
    const char* name;
    std::vector<Press> downs;  // the keys going down before Alt comes up
    // What the first passAltUp must return; the second one must be false whatever stands here.
    bool passed;
};

TEST(AltKeyRelease, OnlyAnAltPressedAloneReachesTheMenuBar) {
    // The order and the repeat flag decide. Alt, A, then a fresh Alt passes, because the new press
    // starts over; Alt, A, then an auto-repeated Alt does not, because it is still the press that
    // A was combined with.
    const Case cases[] = {
        {"Alt alone", {{kAlt}}, true},
        {"Alt held long (auto-repeat)", {{kAlt}, {kAlt, true}, {kAlt, true}}, true},
        {"left Alt alone", {{kLeftAlt}}, true},
        {"Alt+Enter", {{kAlt}, {kEnter}}, false},
        {"Alt+Shift+A", {{kAlt}, {kShift}, {kLetterA}}, false},
        {"Alt held on after Alt+A", {{kAlt}, {kLetterA}, {kAlt, true}}, false},
        {"Alt+A, then Alt alone", {{kAlt}, {kLetterA}, {kAlt}}, true},
        {"Alt pressed before the window had the keys", {}, false},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no key state carries over from the case before.
        AltKeyRelease release;
        for (const Press& press : c.downs) release.keyDown(press.code, press.repeat);
        EXPECT_EQ(release.passAltUp(), c.passed) << c.name;
        // The first call used up the press, so asking again without a new key down must fail.
        EXPECT_FALSE(release.passAltUp()) << c.name << ": one release per press";
    }
    EXPECT_TRUE(isAltKey(kAlt));
    EXPECT_TRUE(isAltKey(kLeftAlt));
    EXPECT_FALSE(isAltKey(kEnter));
}
}  // namespace
