#pragma once
// The three script languages a cell can hold, and how the editor's renderer modes and the cell
// kinds name them.
#include "model/CellRecord.h"

#include <optional>

enum class ScriptLanguage : uint8_t { Exprtk, C, Python };

// Editor renderer modes: 8 expression language, 9 C, 13 Python; every other mode is plain text.
inline std::optional<ScriptLanguage> languageOfRendererMode(int mode) {
    switch (mode) {
    case 8: return ScriptLanguage::Exprtk;
    case 9: return ScriptLanguage::C;
    case 13: return ScriptLanguage::Python;
    default: return std::nullopt;
    }
}

// The script kinds name a language; every other kind (also an unknown kind byte) is not a script.
inline std::optional<ScriptLanguage> languageOfCellKind(CellKind kind) {
    switch (kind) {
    case CellKind::ExprtkScript: return ScriptLanguage::Exprtk;
    case CellKind::CScript: return ScriptLanguage::C;
    case CellKind::PythonScript: return ScriptLanguage::Python;
    default: return std::nullopt;
    }
}
