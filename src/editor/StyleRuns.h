#pragma once
// What a syntax renderer hands to the window that draws it: coloured runs of text at pixel
// positions, grouped by colour, and the rectangles that show the selection.
#include "view/Pane.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

// One token to draw: its text at xStart, the canvas's top pad (2 pixels) below y, tabs as four
// spaces, on a transparent background. xEnd is the x just after its last character; y is the top
// of its line.
struct StyleRun {
    std::u16string_view key;   // the style key or the token's own text that gave the colour
    int xStart = 0;
    int y = 0;
    int xEnd = 0;
    std::u16string_view text;  // points into the rendered text
};

// Runs by colour (0x00BBGGRR), in ascending order of the colour value: one text-colour change per
// group when drawn.
using RunsByColour = std::map<uint32_t, std::vector<StyleRun>>;

// A part of a line to invert for the selection; right and bottom are just outside it.
struct SelectionRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const SelectionRect&) const = default;
};
