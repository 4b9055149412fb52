// Building the syntax renderer of a script language.
#include "editor/ScriptRenders.h"

// Builds the renderer class for a language, with Python also serving values outside the
// enumeration; the renderer keeps references to the metrics and keyword table, so both must
// outlive it, but copies the rectangle.
std::unique_ptr<ScriptRender> makeScriptRender(ScriptLanguage language, TextMetrics& metrics,
                                                    KeywordTable& keywords, const ScreenRect& rect, int scrollX,
                                                    int scrollY) {
    switch (language) {
    case ScriptLanguage::Exprtk: return std::make_unique<ExprtkRender>(metrics, keywords, rect, scrollX, scrollY);
    case ScriptLanguage::C: return std::make_unique<CRender>(metrics, keywords, rect, scrollX, scrollY);
    case ScriptLanguage::Python: break;
    }
    return std::make_unique<PythonRender>(metrics, keywords, rect, scrollX, scrollY);
}
