#pragma once
// The three script languages a cell can hold, and how the editor's renderer modes and the cell
// kinds name them: the one place that maps them to each other.
#include "model/CellRecord.h"

#include <optional>

enum class ScriptLanguage : uint8_t { Exprtk, C, Python };

// How the text editor draws its text: plain, or coloured as one of the script languages. The
// values are the editor's traditional mode numbers.
enum class RendererMode : uint8_t { Plain = 0, Expression = 8, C = 9, Python = 13 };

// The language a renderer mode colours; none for plain text (and for any other value).
inline std::optional<ScriptLanguage> languageOfRendererMode(RendererMode mode) {
    switch (mode) {
    case RendererMode::Expression: return ScriptLanguage::Exprtk;
    case RendererMode::C: return ScriptLanguage::C;
    case RendererMode::Python: return ScriptLanguage::Python;
    default: return std::nullopt;
    }
}

// The renderer mode of a language; plain text for none.
inline RendererMode rendererModeOfLanguage(std::optional<ScriptLanguage> language) {
    if (!language) return RendererMode::Plain;
    switch (*language) {
    case ScriptLanguage::Exprtk: return RendererMode::Expression;
    case ScriptLanguage::C: return RendererMode::C;
    case ScriptLanguage::Python: return RendererMode::Python;
    }
    return RendererMode::Plain;
}

// The cell kind that holds a language's scripts.
inline CellKind cellKindOfLanguage(ScriptLanguage language) {
    switch (language) {
    case ScriptLanguage::Exprtk: return CellKind::ExprtkScript;
    case ScriptLanguage::C: return CellKind::CScript;
    case ScriptLanguage::Python: return CellKind::PythonScript;
    }
    return CellKind::Text;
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
