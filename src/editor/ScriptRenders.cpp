#include "editor/ScriptRenders.h"

std::unique_ptr<OrletScriptRender> makeScriptRender(ScriptLanguage language, TextMetrics& metrics,
                                                    KeywordTable& keywords, const ScreenRect& rect, int scrollX,
                                                    int scrollY) {
    switch (language) {
    case ScriptLanguage::Exprtk: return std::make_unique<OrletExprtkRender>(metrics, keywords, rect, scrollX, scrollY);
    case ScriptLanguage::C: return std::make_unique<OrletCRender>(metrics, keywords, rect, scrollX, scrollY);
    case ScriptLanguage::Python: break;
    }
    return std::make_unique<OrletPyRender>(metrics, keywords, rect, scrollX, scrollY);
}
