// Alt pressed alone, or as the modifier of another key.
#include "app/AltKeyRelease.h"

namespace {
// The virtual-key codes of Alt: either side, and left and right.
constexpr int kAlt = 0x12, kLeftAlt = 0xA4, kRightAlt = 0xA5;
}  // namespace

bool isAltKey(int code) { return code == kAlt || code == kLeftAlt || code == kRightAlt; }

void AltKeyRelease::keyDown(int code, bool repeat) {
    if (!isAltKey(code))
        mAltAlone = false;
    else if (!repeat)
        mAltAlone = true;
}

bool AltKeyRelease::passAltUp() {
    const bool pass = mAltAlone;
    mAltAlone = false;
    return pass;
}
