#pragma once
// The base of the syntax renderers: built for one paint over a measuring canvas, a keyword table,
// the text rectangle (window pixels, all four edges inside) and the scroll offsets; render(text)
// lays out the visible lines as coloured runs for the window to draw, and selectionRects gives what
// to invert for the selection.
//
// Lines are laid out from the top of the text, or from a line further down that the caller knows how
// to start (renderFrom); lexing stops at the first line below the view, and only runs that reach
// into the text rectangle are kept.
#include "editor/KeywordTable.h"
#include "editor/ScriptLexer.h"
#include "editor/ScriptResume.h"
#include "editor/StyleRuns.h"
#include "commands/TextMetrics.h"

#include <cstddef>
#include <string_view>
#include <vector>

class ScriptRender {
public:
    ScriptRender(TextMetrics& metrics, KeywordTable& keywords, const ScreenRect& rect, int scrollX, int scrollY)
        : mMetrics(metrics), mKeywords(keywords), mRect(rect), mScrollX(scrollX), mScrollY(scrollY) {}
    ScriptRender(const ScriptRender&) = delete;
    ScriptRender& operator=(const ScriptRender&) = delete;
    virtual ~ScriptRender() = default;

    // Lays out the text. The base renderer draws nothing. The text must outlive the results, which
    // point into it.
    void render(std::u16string_view text) { renderFrom(text, ScriptResume{}); }
    // The same, lexing from a line start at or above the view: the lines above it are not looked at,
    // `from` stands for them.
    virtual void renderFrom(std::u16string_view text, const ScriptResume& from);

    const RunsByColour& runsByColour() const { return mRuns; }
    // The parts of the laid-out lines that the selection [start, end) covers, one rectangle a line.
    std::vector<SelectionRect> selectionRects(size_t start, size_t end) const;

    // The line at the top of the view (lines count from 1), and the larger of it and the number of
    // lines the lexer reached.
    int firstVisibleLine() const { return mFirstVisibleLine; }
    int lastLine() const { return mLastLine; }
    // Start offsets and numbers of the laid-out lines.
    const std::vector<size_t>& lineStarts() const { return mLineStarts; }
    const std::vector<int>& lineNumbers() const { return mLineNumbers; }

protected:
    // The paint every language shares: lexes the text with the syntax from `from`, gives each token
    // on a visible line its style key and lays out the runs line by line.
    void renderTokens(std::u16string_view text, const ScriptSyntax& syntax, const ScriptResume& from);

    // The style key of a name on a visible line; by default its own text when the table has it,
    // else "C_Var".
    virtual std::u16string_view nameKey(const Token& name);
    // Sees every token up to where lexing stops, visible or not, after its key was found.
    virtual void seeToken(const Token&) {}

    // True when the next token is an operator run beginning with "("; that token is handled next.
    bool nextIsCall();
    // The token before the current one (back = 1) or the one before that (back = 2); kind End at
    // the start of the text.
    const Token& previous(int back) const { return mPrevious[back - 1]; }
    // The token's own text when the keyword table has it, else the style key.
    std::u16string_view ownOr(const Token& token, std::u16string_view key) const;
    bool inTable(const Token& token) const { return mKeywords.contains(token.text); }

private:
    struct PendingRun {
        std::u16string_view key;
        Token token;
    };

    void start(std::u16string_view text);
    Token takeToken();
    std::u16string_view keyOf(const Token& token);
    bool enterLine(int line);
    void layoutLine();
    int lineTop(int line) const { return (line - 1) * mLineHeight; }

    TextMetrics& mMetrics;
    KeywordTable& mKeywords;
    ScreenRect mRect;
    int mScrollX;
    int mScrollY;

    // Results.
    std::u16string_view mText;
    int mFirstVisibleLine = 1;
    int mLastLine = 1;
    std::vector<size_t> mLineStarts;
    std::vector<int> mLineNumbers;
    RunsByColour mRuns;

    // Paint state.
    ScriptLexer* mLexer = nullptr;
    Token mPeeked;
    bool mHasPeeked = false;
    Token mPrevious[2];
    int mLineHeight = 1;
    int mViewBottom = 0;       // first content y below the view
    int mLine = 0;             // the line being laid out
    size_t mLineStart = 0;
    size_t mNextLineStart = 0; // just after the last line feed seen
    bool mLineVisible = false;
    std::vector<PendingRun> mPending;  // runs of the current line
};
