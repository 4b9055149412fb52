// The width of a piece of one line, tabs and line ends included.
#include "commands/TextMetrics.h"

int textWidth(TextMetrics& metrics, std::u16string_view text) {
    int width = 0;
    for (char16_t unit : text) {
        if (unit == u'\n' || unit == u'\r') continue;
        width += unit == u'\t' ? 4 * metrics.charWidth(u' ') : metrics.charWidth(unit);
    }
    return width;
}
