#pragma once
// What lexing each line of a script starts from, kept across edits so that a paint lexes only the
// lines it shows instead of the whole text above them.
//
// Every line's start (the string or comment left open above it, in C also an open enum body) is
// stored, and in C the names each line declares. An edit only marks its lines; the next paint
// lexes again from the first edited line down to the view's first line, and stops early where the
// start it computes agrees with the stored one again below every edited line: from there on the
// stored starts still follow from the text. So typing in the view lexes nothing above it, and
// opening a comment lexes at most the lines down to the view.
#include "editor/CDeclarations.h"
#include "editor/ScriptLanguage.h"
#include "editor/ScriptResume.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class ScriptLineStates {
public:
    // Starts again for a text of `lineCount` lines in `language`; none keeps nothing.
    void reset(std::optional<ScriptLanguage> language, size_t lineCount);
    std::optional<ScriptLanguage> language() const { return mLanguage; }

    // The lines [first, first + removed) of the text became `inserted` lines (both at least one).
    void replaceLines(size_t first, size_t removed, size_t inserted);

    // How to lex from the start of `line` (from 0): the starts of the lines down to it are brought up
    // to date with the text, whose lines begin at `lineStarts`. The result points into this object
    // and into the text; it holds until the next call or edit.
    ScriptResume resumeAt(std::u16string_view text, std::span<const size_t> lineStarts, size_t line);

private:
    struct Line {
        ScriptLineStart start;
        uint32_t declarations = 0;  // C: how many of mDeclarations belong to this line
    };
    // A name a C line declares, placed from the line's first character.
    struct Declaration {
        uint32_t offset = 0;
        uint32_t length = 0;
        CDeclared kind = CDeclared::Function;
    };

    void lexDownTo(std::u16string_view text, std::span<const size_t> lineStarts, size_t line);
    void collectDeclaredAbove(std::u16string_view text, std::span<const size_t> lineStarts, size_t line);
    size_t firstDeclarationOf(size_t line) const;

    std::optional<ScriptLanguage> mLanguage;
    std::vector<Line> mLines;
    std::vector<Declaration> mDeclarations;  // of every line, in line order
    size_t mKnown = 1;      // the lines [0, mKnown) have the right start
    size_t mChainFrom = 0;  // for every line i from here on, lexing it from its stored start gives the
                            // stored start of line i + 1 and its stored declarations

    // C: the names declared by the lines [0, mAboveEnd) of the text at mAboveText.
    CDeclaredNames mAbove;
    size_t mAboveEnd = 0;
    const char16_t* mAboveText = nullptr;
    bool mAboveStale = true;
};
