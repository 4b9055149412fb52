// Lexing the visible lines into coloured runs, and the selection's rectangles over them.
#include "editor/ScriptRender.h"

#include <algorithm>

// Turns lexer tokens into positioned, coloured runs one line at a time, then answers selection
// queries from what that pass left behind. renderTokens pulls tokens through takeToken; the runs
// of the current line wait in mPending until enterLine or the end of the loop calls layoutLine,
// which measures them and files them in mRuns. Style keys are chosen before seeToken runs, so a
// subclass colours a name first and learns from it afterwards. selectionRects reads mText,
// mLineStarts and mLineHeight, so it has to follow a paint.
void ScriptRender::renderFrom(std::u16string_view, const ScriptResume&) {}

void ScriptRender::start(std::u16string_view text) {
    mText = text;
    mRuns.clear();
    mLineStarts.clear();
    mLineNumbers.clear();
    mPending.clear();
    mHasPeeked = false;
    mPrevious[0] = mPrevious[1] = Token{};
    mLineHeight = mMetrics.lineHeight();
    // The rectangle's bottom pixel belongs to it, hence the + 1: rows 0 to 99 scrolled by 45 give
    // 145, the first content row out of view.
    mViewBottom = mScrollY + (mRect.bottom - mRect.top + 1);
    mLine = 0;
    mLineStart = mNextLineStart = 0;
    mLineVisible = false;
}

void ScriptRender::renderTokens(std::u16string_view text, const ScriptSyntax& syntax, const ScriptResume& from) {
    start(text);
    ScriptLexer lexer(text, syntax, from.position, from.line, from.start.lexer);
    mLexer = &lexer;
    bool more = true;
    if (from.line == 1) {
        more = enterLine(1);
    } else {
        // As if the line break above had just been taken: the first token enters the line.
        mLine = from.line - 1;
        mNextLineStart = from.position;
        mPrevious[0].kind = TokenKind::LineBreak;
    }
    while (more) {
        const Token token = takeToken();
        if (token.kind == TokenKind::End) break;
        if (token.line != mLine && !enterLine(token.line)) break;
        if (mLineVisible && token.kind != TokenKind::LineBreak) mPending.push_back({keyOf(token), token});
        seeToken(token);
        if (token.kind == TokenKind::LineBreak) mNextLineStart = token.start + token.text.size();
        mPrevious[1] = mPrevious[0];
        mPrevious[0] = token;
    }
    // The last line has no successor whose enterLine would lay it out; after a stop below the view
    // mPending is already empty and this adds nothing.
    layoutLine();
    mLexer = nullptr;
    mFirstVisibleLine = mScrollY / mLineHeight + 1;
    mLastLine = std::max(mFirstVisibleLine, lexer.line());
}

Token ScriptRender::takeToken() {
    if (!mHasPeeked) return mLexer->next();
    mHasPeeked = false;
    return mPeeked;
}

bool ScriptRender::nextIsCall() {
    if (!mHasPeeked) {
        // The token read ahead is kept for takeToken to hand out, so none is lost, and a second
        // call before that looks at the same one.
        mPeeked = mLexer->next();
        mHasPeeked = true;
    }
    return mPeeked.kind == TokenKind::Operator && mPeeked.text.starts_with(u'(');
}

std::u16string_view ScriptRender::ownOr(const Token& token, std::u16string_view key) const {
    return inTable(token) ? token.text : key;
}

std::u16string_view ScriptRender::nameKey(const Token& name) { return ownOr(name, kStyleVar); }

std::u16string_view ScriptRender::keyOf(const Token& token) {
    switch (token.kind) {
    case TokenKind::SingleQuoted:
    case TokenKind::DoubleQuoted: return kStyleString;
    case TokenKind::Comment: return kStyleComment;
    case TokenKind::Number: return kStyleNumber;
    case TokenKind::Operator: return ownOr(token, kStyleSymbol);
    case TokenKind::Identifier: return nameKey(token);
    case TokenKind::Other: return kStyleDefault;
    case TokenKind::End:
    case TokenKind::LineBreak: break;
    }
    return {};
}

// Lays out the line before and moves on to `line`; false when that line starts at or below the
// bottom of the view, where lexing stops.
bool ScriptRender::enterLine(int line) {
    layoutLine();
    if (lineTop(line) >= mViewBottom) return false;
    mLine = line;
    mLineStart = mNextLineStart;
    mLineVisible = lineTop(line) + mLineHeight > mScrollY;
    if (mLineVisible) {
        mLineStarts.push_back(mLineStart);
        mLineNumbers.push_back(line);
    }
    return true;
}

void ScriptRender::layoutLine() {
    const int y = mRect.top + lineTop(mLine) - mScrollY;
    int x = mRect.left - mScrollX;
    size_t pos = mLineStart;
    for (const PendingRun& run : mPending) {
        // The text between two tokens makes no run of its own but still takes up width, so it is
        // measured from the end of the token before.
        x += textWidth(mMetrics, mText.substr(pos, run.token.start - pos));
        const int xStart = x;
        x += textWidth(mMetrics, run.token.text);
        pos = run.token.start + run.token.text.size();
        if (x <= mRect.left || xStart > mRect.right) continue;  // wholly outside the rectangle
        mRuns[mKeywords.colourOf(run.key)].push_back(StyleRun{run.key, xStart, y, x, run.token.text});
    }
    mPending.clear();
}

std::vector<SelectionRect> ScriptRender::selectionRects(size_t start, size_t end) const {
    std::vector<SelectionRect> rects;
    end = std::min(end, mText.size());
    for (size_t i = 0; i < mLineStarts.size() && start < end; ++i) {
        const size_t lineStart = mLineStarts[i];
        const size_t feed = mText.find(u'\n', lineStart);
        const size_t lineEnd = feed == std::u16string_view::npos ? mText.size() : feed + 1;
        // For "ab\ncd" and a selection from 1 to 4, the first line gives 1 to 3 with its line feed
        // and the second gives 3 to 4.
        const size_t from = std::max(start, lineStart);
        const size_t to = std::min(end, lineEnd);
        if (from >= to) continue;
        const int left = mRect.left - mScrollX + textWidth(mMetrics, mText.substr(lineStart, from - lineStart));
        const int right = left + textWidth(mMetrics, mText.substr(from, to - from));
        if (right <= left) continue;  // only a line feed: nothing to invert
        const int top = mRect.top + lineTop(mLineNumbers[i]) - mScrollY;
        rects.push_back(SelectionRect{left, top, right, top + mLineHeight});
    }
    return rects;
}
