#pragma once
// A measuring stand-in for the syntax renderer tests: ASCII characters are 10 pixels wide, all
// others 20, and a line is 15 pixels high.
#include "commands/TextMetrics.h"

#include <gtest/gtest.h>

struct FixedMetrics : TextMetrics {
    int charWidth(char16_t unit) override {
        if (unit == u'\t' || unit == u'\n' || unit == u'\r') ADD_FAILURE() << "asked for the width of " << int(unit);
        return unit < 128 ? 10 : 20;
    }
    int lineHeight() override { return 15; }
};
