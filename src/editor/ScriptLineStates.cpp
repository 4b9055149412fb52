// Line starts kept across edits: marking edited lines, lexing down to the view until the starts
// agree again, and the names that C lines above the view declared.
#include "editor/ScriptLineStates.h"

#include "editor/Splice.h"

#include <algorithm>

namespace {

const ScriptSyntax& syntaxOf(ScriptLanguage language) {
    switch (language) {
    case ScriptLanguage::Exprtk: return exprtkSyntax();
    case ScriptLanguage::C: return cSyntax();
    case ScriptLanguage::Python: break;
    }
    return pySyntax();
}

}  // namespace

void ScriptLineStates::reset(std::optional<ScriptLanguage> language, size_t lineCount) {
    mLanguage = language;
    mLines.assign(language ? std::max<size_t>(lineCount, 1) : 0, Line{});
    mDeclarations.clear();
    mKnown = 1;  // the first line starts with nothing open
    mChainFrom = mLines.size();
    mAbove.clear();
    mAboveEnd = 0;
    mAboveText = nullptr;
    mAboveStale = true;
}

void ScriptLineStates::replaceLines(size_t first, size_t removed, size_t inserted) {
    if (!mLanguage) return;
    if (first + removed > mLines.size() || removed == 0 || inserted == 0) {
        reset(mLanguage, 1);  // out of step with the text: the next paint finds out and starts again
        return;
    }
    size_t removedDeclarations = 0;
    for (size_t i = first; i < first + removed; ++i) removedDeclarations += mLines[i].declarations;
    if (removedDeclarations > 0) {
        const auto from = mDeclarations.begin() + static_cast<std::ptrdiff_t>(firstDeclarationOf(first));
        mDeclarations.erase(from, from + static_cast<std::ptrdiff_t>(removedDeclarations));
    }

    // The first line still starts as it did (that depends only on the lines above); the new lines
    // are lexed again before anything below them is trusted.
    const std::vector<Line> fresh(inserted, Line{mLines[first].start, 0});
    splice(mLines, first, removed, fresh.begin(), fresh.end());

    mKnown = std::min(mKnown, first + 1);
    if (mChainFrom >= first + removed) mChainFrom = mChainFrom - removed + inserted;
    mChainFrom = std::max(mChainFrom, first + inserted);
    if (first < mAboveEnd) mAboveStale = true;
}

size_t ScriptLineStates::firstDeclarationOf(size_t line) const {
    if (mDeclarations.empty()) return 0;
    size_t index = 0;
    for (size_t i = 0; i < line; ++i) index += mLines[i].declarations;
    return index;
}

ScriptResume ScriptLineStates::resumeAt(std::u16string_view text, std::span<const size_t> lineStarts, size_t line) {
    if (!mLanguage) return {};
    // A text that changed without telling is lexed again from its top.
    if (mLines.size() != lineStarts.size()) reset(mLanguage, lineStarts.size());
    line = std::min(line, mLines.size() - 1);
    lexDownTo(text, lineStarts, line);
    ScriptResume resume{lineStarts[line], static_cast<int>(line + 1), mLines[line].start, nullptr};
    if (*mLanguage == ScriptLanguage::C) {
        collectDeclaredAbove(text, lineStarts, line);
        resume.declaredAbove = &mAbove;
    }
    return resume;
}

// Lexes from the first line with an unknown start on, line by line, until the start of `line` is
// known or the computed starts agree with the stored ones where those still follow from the text.
void ScriptLineStates::lexDownTo(std::u16string_view text, std::span<const size_t> lineStarts, size_t line) {
    if (line < mKnown) return;
    // Until the text was lexed to its end once, no stored start below can be trusted to agree: the
    // first time goes to the end (as every paint did before the starts were kept), so that later
    // edits stop a line or two below themselves.
    if (mChainFrom >= mLines.size()) line = mLines.size() - 1;
    const bool c = *mLanguage == ScriptLanguage::C;
    const size_t first = mKnown - 1;
    if (first < mAboveEnd) mAboveStale = true;
    ScriptLexer lexer(text, syntaxOf(*mLanguage), lineStarts[first], static_cast<int>(first + 1),
                      mLines[first].start.lexer);
    CDeclarationTracker tracker;
    tracker.inEnumBody = mLines[first].start.inEnumBody;
    std::vector<Declaration> fresh;  // of the lines [first, i)
    size_t replaced = 0;             // how many of mDeclarations those lines had
    size_t i = first;
    bool agreed = false;
    while (true) {
        // One line: its tokens up to its line break; only the tokens of this line come before them.
        const size_t lineStart = lineStarts[i];
        const size_t before = fresh.size();
        Token previous[2];
        previous[0].kind = TokenKind::LineBreak;
        while (true) {
            const Token token = lexer.next();
            if (token.kind == TokenKind::End) break;
            if (c)
                tracker.see(token, previous[0], previous[1], [&](CDeclared kind, std::u16string_view name) {
                    const size_t offset = static_cast<size_t>(name.data() - text.data()) - lineStart;
                    fresh.push_back({static_cast<uint32_t>(offset), static_cast<uint32_t>(name.size()), kind});
                });
            if (token.kind == TokenKind::LineBreak) break;
            previous[1] = previous[0];
            previous[0] = token;
        }
        replaced += mLines[i].declarations;
        mLines[i].declarations = static_cast<uint32_t>(fresh.size() - before);
        if (++i == mLines.size()) break;
        const ScriptLineStart next{lexer.carry(), tracker.inEnumBody};
        agreed = i >= mChainFrom && next == mLines[i].start;
        mLines[i].start = next;
        // The last line is lexed too, so that reaching it leaves every line known.
        if (agreed || (i >= line && i + 1 < mLines.size())) break;
    }
    splice(mDeclarations, firstDeclarationOf(first), replaced, fresh.begin(), fresh.end());
    if (agreed || i == mLines.size()) {
        mKnown = mLines.size();
        mChainFrom = 0;
    } else {
        // The start of line i is right now, but line i was not lexed from it: the stored start of
        // the line after it may no longer follow.
        mKnown = i + 1;
        mChainFrom = std::max(mChainFrom, i + 1);
    }
}

// The names declared above `line`: added to those collected for the lines above the last view when
// the view moved down over an unchanged text, collected again otherwise.
void ScriptLineStates::collectDeclaredAbove(std::u16string_view text, std::span<const size_t> lineStarts,
                                            size_t line) {
    size_t from = mAboveEnd;
    if (mAboveStale || mAboveText != text.data() || line < mAboveEnd) {
        mAbove.clear();
        from = 0;
    }
    if (from < line && !mDeclarations.empty()) {
        size_t index = firstDeclarationOf(from);
        for (size_t i = from; i < line; ++i)
            for (uint32_t n = 0; n < mLines[i].declarations; ++n, ++index) {
                const Declaration& d = mDeclarations[index];
                mAbove.of(d.kind).insert(text.substr(lineStarts[i] + d.offset, d.length));
            }
    }
    mAboveEnd = line;
    mAboveText = text.data();
    mAboveStale = false;
}
