#pragma once
// How text is measured: by the syntax renderers and the editor core, and for fitting column widths
// and row heights to the cells' text. A drawing canvas implements this; the portable code never
// touches a device context.
#include <string_view>

class TextMetrics {
public:
    virtual ~TextMetrics() = default;

    // Pixel width of one code unit in the current font. Only asked for units that are drawn: tabs,
    // line feeds and carriage returns are handled by textWidth below.
    virtual int charWidth(char16_t unit) = 0;
    // Pixel height of one text line (the font height plus the gap between lines); always positive.
    virtual int lineHeight() = 0;
};

// Width of a piece of one line as it is drawn: a tab is four spaces wide, line feed and carriage
// return take no room.
int textWidth(TextMetrics& metrics, std::u16string_view text);
