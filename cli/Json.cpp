// Appending a text as a JSON string: quotes, backslashes, control characters and lone surrogates escaped.
#include "Json.h"

#include "platform/Utf.h"

#include <cstdio>

// Appends the text in runs: runStart marks the first unit not yet written, and each escape first
// flushes the run before it and then starts a new one behind it. For a"b that writes a, the
// escaped quote, then b. Proper surrogate pairs stay inside a run, so both halves are converted
// together.
void appendJsonString(std::u16string_view text, std::string& out) {
    out.push_back('"');
    size_t runStart = 0;
    auto flushRun = [&](size_t end) { appendUtf16AsUtf8(text.substr(runStart, end - runStart), out); };
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        const char* escape = nullptr;
        char hex[8];
        switch (c) {
            case u'"': escape = "\\\""; break;
            case u'\\': escape = "\\\\"; break;
            case u'\n': escape = "\\n"; break;
            case u'\r': escape = "\\r"; break;
            case u'\t': escape = "\\t"; break;
            default:
                if (c < 0x20) {
                    std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
                    escape = hex;
                } else if (c >= 0xD800 && c <= 0xDFFF) {
                    // A lone surrogate has no UTF-8 form: keep it visible as an escape.
                    bool pairedHigh = c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
                    // Looks back so that the second half of a pair is not escaped: in D83D DE00
                    // neither unit is.
                    bool pairedLow = c >= 0xDC00 && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
                    if (!pairedHigh && !pairedLow) {
                        std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
                        escape = hex;
                    }
                }
        }
        if (!escape) continue;
        flushRun(i);
        out += escape;
        runStart = i + 1;
    }
    // Writes what follows the last escape, or the whole text when there was none.
    flushRun(text.size());
    out.push_back('"');
}
