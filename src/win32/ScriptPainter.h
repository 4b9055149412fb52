#pragma once
// Draws script cells in the grid with the syntax colours of their language.
#include "win32/GridView.h"

class ScriptPainter : public ScriptCellPainter {
public:
    ScriptPainter();
    ~ScriptPainter();
    void paintScript(Canvas& canvas, CellKind kind, const ScreenRect& textRect, std::u16string_view source) override;
    // Back to the default colours (a new or freshly loaded table).
    void resetStyles() override;

private:
    struct Tables;
    std::unique_ptr<Tables> mTables;
};
