// Painting a script cell's source in the runs its language's renderer lays out.
#include "win32/ScriptPainter.h"

#include "win32/CanvasMetrics.h"
#include "editor/ScriptKeywords.h"
#include "editor/ScriptRenders.h"
#include "commands/TextMetrics.h"

// The grid's own keyword tables; they gain style keys as they are first used.
struct ScriptPainter::Tables {
    ScriptKeywordTables keywords;
};

ScriptPainter::ScriptPainter() : mTables(std::make_unique<Tables>()) {}
ScriptPainter::~ScriptPainter() = default;

void ScriptPainter::resetStyles() { mTables = std::make_unique<Tables>(); }

void ScriptPainter::paintScript(Canvas& canvas, CellKind kind, const ScreenRect& textRect, std::u16string_view source) {
    const auto language = languageOfCellKind(kind);
    if (!language) return;
    CanvasMetrics metrics(canvas);
    auto render = makeScriptRender(*language, metrics, mTables->keywords.of(*language), textRect, 0, 0);
    render->render(source);
    // One text-colour change per colour, in ascending colour order.
    for (const auto& [colour, runs] : render->runsByColour()) {
        canvas.setTextColour(colour);
        for (const StyleRun& run : runs) canvas.textRunSpaced(run.xStart, run.y + canvas.topPad(), run.text);
    }
}
