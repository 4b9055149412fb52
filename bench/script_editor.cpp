// The script editor's keystroke without a window: the editor core takes a typed character and the
// syntax renderer lays out the view again, as the window's paint has it do, on a 1 MB script of
// each language, at its end and in its middle. Measured with a fixed-width font; the figures beside
// the target of 16 ms a key, with the process's peak memory so far. The window's own figures, under
// Wine, are in bench/win/editor.cpp.
#include "ScriptTexts.h"

#include "editor/ScriptKeywords.h"
#include "editor/TextEditorCore.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int kKeystrokes = 40;
constexpr int kRounds = 3;  // best of three
constexpr double kTargetMilliseconds = 16;
constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 800;

// A font of fixed widths, about what the editor's default font measures.
struct FixedMetrics : TextMetrics {
    int charWidth(char16_t unit) override { return unit < 128 ? 7 : 14; }
    int lineHeight() override { return 15; }
};

// What the window's paint asks of the renderer, without the drawing.
size_t paint(TextEditorCore& core, KeywordTable& keywords, ScriptLanguage language) {
    const auto render = core.renderScript(language, keywords);
    size_t runs = 0;
    for (const auto& [colour, group] : render->runsByColour()) runs += group.size();
    const TextSelection& selection = core.selection();
    return runs + render->selectionRects(selection.start, selection.end).size();
}

// Milliseconds a key: kKeystrokes characters typed at `caret`, each followed by a paint.
double typingMilliseconds(ScriptLanguage language, const std::u16string& script, bool atMiddle) {
    FixedMetrics metrics;
    ScriptKeywordTables tables;
    TextEditorCore core(&metrics);
    core.rendererMode = rendererModeOfLanguage(language);
    core.gutter = true;
    core.setClientSize(kClientWidth, kClientHeight);
    core.setText(script);
    core.setCaret(atMiddle ? bench_scripts::middleLineEnd(script) : script.size());
    size_t seen = paint(core, tables.of(language), language);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kKeystrokes; ++i) {
        core.character(u'x', {});
        seen += paint(core, tables.of(language), language);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (seen == 0) std::printf("(nothing laid out)\n");
    return ms / kKeystrokes;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;  // the kernel reports kB
}

}  // namespace

int main() {
    for (ScriptLanguage language : {ScriptLanguage::C, ScriptLanguage::Python, ScriptLanguage::Exprtk}) {
        const std::u16string script = bench_scripts::largeScript(language);
        const size_t lines = std::count(script.begin(), script.end(), u'\n') + 1;
        for (bool atMiddle : {false, true}) {
            double best = 1e30;
            for (int round = 0; round < kRounds; ++round)
                best = std::min(best, typingMilliseconds(language, script, atMiddle));
            std::printf("editor core, %-10s script (%zu units, %zu lines), key at the %-6s %7.3f ms (target %.0f ms, "
                        "%.3fx): %s; peak memory %.1f MB\n",
                        bench_scripts::languageName(language), script.size(), lines, atMiddle ? "middle" : "end", best,
                        kTargetMilliseconds, best / kTargetMilliseconds, best <= kTargetMilliseconds ? "PASS" : "MISS",
                        peakMegabytes());
        }
    }
    std::fflush(stdout);
    return 0;
}
