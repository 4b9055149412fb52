// The editor control's text, caret, selection, typing aids, edit history, geometry and input reactions.
#include "editor/TextEditorCore.h"

#include "editor/ScriptRenders.h"
#include "editor/Splice.h"

#include <algorithm>

namespace {
// Keeps an edited text together with its caret, selection, undo history and scroll offsets, and
// turns keys, characters and mouse positions into changes of them. Typing and deleting build an
// EditRecord that record applies and stores, or join the last one; these edits go through
// replaceRange, which patches the line tables instead of rebuilding them. After a change the
// extent is refreshed first and the caret scrolled into view second, because scrollTo limits the
// offsets to the known content size. In password mode mText holds stars and mRealText the
// characters, at equal offsets.
constexpr char16_t kStar = u'*';
constexpr int kWordClass = 1;  // the character class of ASCII letters, digits and "_"

char16_t partnerOf(char16_t unit) {
    switch (unit) {
    case u'{': return u'}';
    case u'[': return u']';
    case u'(': return u')';
    case u'"': return u'"';
    case u'\'': return u'\'';
    default: return 0;
    }
}

bool isQuote(char16_t unit) { return unit == u'"' || unit == u'\''; }

// An opening character gets its partner only where code editors add one: at the end of the text, or
// before a blank or a character that ends an expression; not before a word, which the user may be
// about to wrap.
bool closesBefore(char16_t next) {
    return std::u16string_view(u" \t\n;:.,=)]}>").find(next) != std::u16string_view::npos;
}

bool isBlankOrControl(char16_t unit) { return unit != u'\n' && characterClass(unit) == 0; }
}  // namespace

bool isScriptRendererMode(RendererMode mode) { return languageOfRendererMode(mode).has_value(); }

// ---------------------------------------------------------------- text

std::u16string TextEditorCore::filtered(std::u16string_view text) const {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        if (unit == u'\r' || (unit == u'\n' && !multiLine)) continue;
        out.push_back(unit);
    }
    return out;
}

void TextEditorCore::setText(std::u16string_view text) {
    mHistory.clear();
    mAutoPairs.clear();
    mScrollX = mScrollY = 0;
    std::u16string clean = filtered(text);
    if (mPassword) {
        mText.assign(clean.size(), kStar);
        mRealText = std::move(clean);
    } else {
        mText = std::move(clean);
    }
    mCaret = mText.size();
    mSelection = {};
    // The line tables are rebuilt before the reset, which takes its line count from them.
    updateExtent();
    mScriptLines.reset(mScriptLines.language(), mLineStarts.size());
}

void TextEditorCore::appendText(std::u16string_view text) {
    const std::u16string clean = filtered(text);
    if (mPassword) mRealText += clean;
    replaceRange(mText.size(), 0, mPassword ? std::u16string(clean.size(), kStar) : clean);
    // The caret goes to the end of the whole text, where the appended piece ends, so that a growing
    // output stays in view.
    mCaret = mText.size();
    mSelection = {mCaret, mCaret, mCaret};
    refreshExtent();
    makeCaretVisible();
}

void TextEditorCore::setPassword(bool on) {
    if (on == mPassword) return;
    // Records made in one mode hold text that does not fit the other, so the history cannot
    // outlive the switch. The caret and selection can, since there are as many stars as
    // characters.
    mHistory.clear();
    mAutoPairs.clear();
    if (on) {
        mRealText = mText;
        mText.assign(mRealText.size(), kStar);
    } else {
        mText = std::move(mRealText);
        mRealText.clear();
    }
    mPassword = on;
    updateExtent();
    mScriptLines.reset(mScriptLines.language(), mLineStarts.size());
}

std::u16string TextEditorCore::selectedText() const {
    if (mSelection.empty()) return {};
    // Reads the displayed text, so in password mode this yields stars.
    return mText.substr(mSelection.start, mSelection.end - mSelection.start);
}

// ---------------------------------------------------------------- caret and selection

void TextEditorCore::setCaret(size_t caret) {
    mCaret = std::min(caret, mText.size());
    mSelection = {mCaret, mCaret, mCaret};
    afterCaretChange();
}

void TextEditorCore::select(size_t anchor, size_t caret) {
    anchor = std::min(anchor, mText.size());
    mCaret = std::min(caret, mText.size());
    // The anchor stays where selecting began and the caret may be at either end: anchor 9 and
    // caret 4 give start 4 and end 9.
    mSelection = {anchor, std::min(anchor, mCaret), std::max(anchor, mCaret)};
    afterCaretChange();
}

void TextEditorCore::selectAll() {
    mCaret = mText.size();
    mSelection = {0, 0, mText.size()};
    afterCaretChange();
}

void TextEditorCore::moveCaret(size_t caret, bool extend) {
    if (extend)
        select(mSelection.anchor, caret);
    else
        setCaret(caret);
}

void TextEditorCore::afterCaretChange() {
    forgetPairsAwayFromCaret();
    makeCaretVisible();
}

// A pair counts while the caret stays between its two characters, as in code editors: once the
// caret left it, its closing character is one like any other.
void TextEditorCore::forgetPairsAwayFromCaret() {
    // For a pair at 4 and 5, caret 5 keeps it, while 4 (before the opening character) and 6 (past
    // the closing one) drop it.
    std::erase_if(mAutoPairs, [this](const AutoPair& pair) { return !(pair.open < mCaret && mCaret <= pair.close); });
}

// Looks from the newest pair back. The pointer goes into mAutoPairs, so it has to be used before
// anything moves the caret or edits the text, as both can erase pairs.
const TextEditorCore::AutoPair* TextEditorCore::pairClosingAtCaret() const {
    for (auto pair = mAutoPairs.rbegin(); pair != mAutoPairs.rend(); ++pair)
        if (pair->close == mCaret) return &*pair;
    return nullptr;
}

size_t TextEditorCore::startOfLine(size_t index) const {
    index = std::min(index, mText.size());
    while (index > 0 && mText[index - 1] != u'\n') --index;
    return index;
}

size_t TextEditorCore::endOfLine(size_t index) const {
    const size_t end = mText.find(u'\n', std::min(index, mText.size()));
    return end == std::u16string::npos ? mText.size() : end;
}

// ---------------------------------------------------------------- editing

void TextEditorCore::replaceRange(size_t position, size_t length, std::u16string_view inserted) {
    const size_t firstLine = lineOf(position);
    const size_t lastLine = lineOf(position + length);
    mText.replace(position, length, inserted);
    // Measure again the lines from the first touched one to the end of the line where the new
    // text ends; the lines after them only move.
    std::vector<size_t> starts{mLineStarts[firstLine]};
    std::vector<int> widths;
    const size_t stop = endOfLine(position + inserted.size());
    for (size_t i = starts.front(); i < stop; ++i)
        if (mText[i] == u'\n') {
            widths.push_back(measureLine(starts.back(), i + 1));
            starts.push_back(i + 1);
        }
    // A line's width includes its line feed, as in rebuildLines; otherwise the comparison with
    // mWidestLine would mix two measures.
    widths.push_back(measureLine(starts.back(), stop < mText.size() ? stop + 1 : stop));
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(inserted.size()) - static_cast<std::ptrdiff_t>(length);
    for (size_t line = lastLine + 1; line < mLineStarts.size(); ++line) mLineStarts[line] += shift;
    // All lines are looked at for the widest one only when a line as wide as it got narrower.
    const size_t touchedLines = lastLine - firstLine + 1;
    const auto touchedFrom = mLineWidths.begin() + static_cast<std::ptrdiff_t>(firstLine);
    // Asked before the splice below overwrites the old widths.
    const bool widestTouched =
        std::count(touchedFrom, touchedFrom + static_cast<std::ptrdiff_t>(touchedLines), mWidestLine) > 0;
    splice(mLineStarts, firstLine, touchedLines, starts.begin(), starts.end());
    splice(mLineWidths, firstLine, touchedLines, widths.begin(), widths.end());
    const int widestNew = *std::max_element(widths.begin(), widths.end());
    if (widestNew >= mWidestLine)
        mWidestLine = widestNew;
    else if (widestTouched)
        mWidestLine = *std::max_element(mLineWidths.begin(), mLineWidths.end());
    mScriptLines.replaceLines(firstLine, touchedLines, starts.size());
    // The pairs move with their characters; a pair loses its meaning when either character goes.
    auto follows = [&](size_t& at) {
        // A character right at an insertion point moves: typing one unit at 5 turns a pair at 4
        // and 5 into 4 and 6. A character inside the replaced range passes neither test, and its
        // pair is dropped.
        if (at >= position + length) {
            at = at - length + inserted.size();
            return true;
        }
        return at < position;
    };
    std::erase_if(mAutoPairs, [&](AutoPair& pair) { return !(follows(pair.open) && follows(pair.close)); });
}

void TextEditorCore::rebuildLines() {
    // Even an empty text has one line, starting at 0, so the search for the widest line never
    // meets an empty table; a trailing line feed opens one more, empty line.
    mLineStarts.assign(1, 0);
    mLineWidths.clear();
    for (size_t i = 0; i < mText.size(); ++i)
        if (mText[i] == u'\n') {
            mLineWidths.push_back(measureLine(mLineStarts.back(), i + 1));
            mLineStarts.push_back(i + 1);
        }
    mLineWidths.push_back(measureLine(mLineStarts.back(), mText.size()));
    mWidestLine = *std::max_element(mLineWidths.begin(), mLineWidths.end());
}

int TextEditorCore::measureLine(size_t begin, size_t end) const {
    int width = 0;
    for (size_t i = begin; i < end; ++i) width += unitWidth(mText[i]);
    return width;
}

size_t TextEditorCore::lineOf(size_t index) const {
    const auto after = std::upper_bound(mLineStarts.begin(), mLineStarts.end(), std::min(index, mText.size()));
    return static_cast<size_t>(after - mLineStarts.begin()) - 1;
}

void TextEditorCore::applyChange(size_t position, std::u16string_view removed, std::u16string_view inserted) {
    replaceRange(position, removed.size(), inserted);
    refreshExtent();
}

void TextEditorCore::record(EditRecord change) {
    applyChange(change.position, change.removed, change.inserted);
    mCaret = change.caretAfter;
    mSelection = change.selectionAfter;
    // The record is moved away here, so its caret and selection are read before.
    mHistory.push(std::move(change));
    forgetPairsAwayFromCaret();
    makeCaretVisible();
}

// Serves deletion too, with an empty text. No EditRecord is made, so the real characters do not
// get into the history.
void TextEditorCore::insertPassword(std::u16string_view text) {
    const size_t at = mSelection.empty() ? mCaret : mSelection.start;
    const size_t removed = mSelection.empty() ? 0 : mSelection.end - mSelection.start;
    mRealText.replace(at, removed, text);
    // The stars stand where the characters are, so the display keeps one star per real character.
    replaceRange(at, removed, std::u16string(text.size(), kStar));
    mCaret = at + text.size();
    mSelection = {mCaret, mCaret, mCaret};
    refreshExtent();
    makeCaretVisible();
}

void TextEditorCore::insert(std::u16string_view typed) {
    if (!editable) return;
    const std::u16string text = filtered(typed);
    // An empty text with a selection goes on and deletes the selection.
    if (text.empty() && mSelection.empty()) return;
    if (mPassword) {
        insertPassword(text);
        return;
    }
    // A closing character typed right before the partner the editor added for it steps over it.
    if (text.size() == 1 && mSelection.empty() && mCaret < mText.size() && mText[mCaret] == text[0]) {
        if (const AutoPair* pair = pairClosingAtCaret(); pair && partnerOf(mText[pair->open]) == text[0]) {
            setCaret(mCaret + 1);
            return;
        }
    }
    const size_t at = mSelection.empty() ? mCaret : mSelection.start;
    const size_t after = mSelection.empty() ? mCaret : mSelection.end;  // first character kept after the change
    std::u16string inserted = text;
    size_t caretOffset = text.size();
    bool paired = false;
    if (text.size() == 1) {
        const char16_t unit = text[0];
        if (unit == u'\n') {
            // Keep the indentation of the line; one tab more after an opening brace, and a closing
            // brace right after the caret goes onto a line of its own at the old indentation.
            const size_t lineBegin = startOfLine(at);
            // Only tabs count as indentation, and only those before the caret.
            size_t tabsEnd = lineBegin;
            while (tabsEnd < at && mText[tabsEnd] == u'\t') ++tabsEnd;
            const std::u16string run = mText.substr(lineBegin, tabsEnd - lineBegin);
            inserted = u"\n" + run;
            if (at > 0 && mText[at - 1] == u'{') {
                inserted += u'\t';
                // The caret position is fixed before the closing brace's line is added. With two
                // tabs of indentation the caret goes 4 units in, and the brace's line then brings
                // the insertion to 7.
                caretOffset = inserted.size();
                if (after < mText.size() && mText[after] == u'}') inserted += u"\n" + run;
            } else {
                caretOffset = inserted.size();
            }
        } else if (char16_t partner = partnerOf(unit); partner && pairsHere(unit, at, after)) {
            inserted.push_back(partner);
            caretOffset = 1;
            paired = true;
        }
    }
    const size_t caretAfter = at + caretOffset;
    const TextSelection selectionAfter{caretAfter, caretAfter, caretAfter};
    const bool plainCharacter = text.size() == 1 && inserted.size() == 1 && mSelection.empty();
    // When the history takes the character into its last step, no record is pushed and just the
    // text, caret and selection change here. A pair or an indented line break is longer than one
    // unit and gets a record of its own.
    if (plainCharacter && mHistory.joinTyped(inserted[0], at, selectionAfter)) {
        applyChange(at, {}, inserted);
        mCaret = caretAfter;
        mSelection = selectionAfter;
        forgetPairsAwayFromCaret();
        makeCaretVisible();
        return;
    }
    EditRecord change;
    change.kind = EditKind::Insert;
    change.position = at;
    change.removed = mText.substr(at, after - at);
    change.inserted = std::move(inserted);
    change.caretBefore = mCaret;
    change.caretAfter = caretAfter;
    change.selectionBefore = mSelection;
    change.selectionAfter = selectionAfter;
    record(std::move(change));
    // Entered only after record has run, because replaceRange would otherwise move the new pair
    // along with the text behind the insertion point.
    if (paired) mAutoPairs.push_back({at, at + 1});
}

// Whether a typed opening character at `at` (replacing the text up to `after`) gets its partner.
// A quote right after a word is an apostrophe or a string prefix (don't, r'), not a new string.
bool TextEditorCore::pairsHere(char16_t unit, size_t at, size_t after) const {
    if (after < mText.size() && !closesBefore(mText[after])) return false;
    return !(isQuote(unit) && at > 0 && characterClass(mText[at - 1]) == kWordClass);
}

void TextEditorCore::deleteSelection() {
    if (!editable || mSelection.empty()) return;
    if (mPassword) {
        insertPassword({});
        return;
    }
    EditRecord change;
    change.kind = EditKind::DeleteBackward;
    change.position = mSelection.start;
    change.removed = selectedText();
    change.caretBefore = mCaret;
    change.caretAfter = mSelection.start;
    change.selectionBefore = mSelection;
    change.selectionAfter = {mSelection.start, mSelection.start, mSelection.start};
    record(std::move(change));
}

void TextEditorCore::deleteBackward() {
    if (!editable) return;
    if (!mSelection.empty()) {
        deleteSelection();
    } else if (const AutoPair* pair = pairClosingAtCaret(); pair && pair->open + 1 == mCaret) {
        // Right after an opening character whose partner the editor added: both go, as they came.
        EditRecord change;
        change.kind = EditKind::DeleteBackward;
        change.position = pair->open;
        change.removed = mText.substr(pair->open, 2);
        change.caretBefore = mCaret;
        change.caretAfter = pair->open;
        change.selectionBefore = mSelection;
        change.selectionAfter = {pair->open, pair->open, pair->open};
        // Applying the change erases this pair from mAutoPairs, so everything needed from it is
        // copied into the record first.
        record(std::move(change));
    } else if (mCaret > 0) {
        deleteCharacter(EditKind::DeleteBackward, mCaret - 1);
    }
}

void TextEditorCore::deleteForward() {
    if (!editable) return;
    if (!mSelection.empty())
        deleteSelection();
    else if (mCaret < mText.size())
        deleteCharacter(EditKind::DeleteForward, mCaret);
}

void TextEditorCore::deleteCharacter(EditKind kind, size_t at) {
    if (mPassword) {
        mRealText.erase(at, 1);
        applyChange(at, u"*", {});
        setCaret(at);
        return;
    }
    // A copy, so that the view handed to applyChange does not point into the text being changed.
    const char16_t removed = mText[at];
    if (mHistory.joinDeleted(kind, removed, mCaret)) {
        applyChange(at, std::u16string_view(&removed, 1), {});
        setCaret(at);
        return;
    }
    EditRecord change;
    change.kind = kind;
    change.position = at;
    change.removed = std::u16string(1, removed);
    change.caretBefore = mCaret;
    change.caretAfter = at;
    change.selectionBefore = mSelection;
    change.selectionAfter = {at, at, at};
    record(std::move(change));
}

void TextEditorCore::indentLines(bool unindent) {
    if (!editable || mPassword || mSelection.empty()) return;
    // The first line is taken from its start, the last only up to the selection's end, so a line
    // is left alone when the selection ends right at its start. Selecting 1 to 4 in "ab\ncd"
    // rewrites "ab\nc" as "\tab\n\tc".
    const size_t begin = startOfLine(mSelection.start);
    const size_t end = mSelection.end;
    const std::u16string old = mText.substr(begin, end - begin);
    std::u16string changed;
    changed.reserve(old.size() + 16);
    bool atLineStart = true;
    for (size_t i = 0; i < old.size(); ++i) {
        if (atLineStart) {
            if (!unindent)
                changed.push_back(u'\t');
            else if (old[i] == u'\t') {
                // Clearing the flag limits the removal to one tab a line.
                atLineStart = false;
                continue;
            }
        }
        changed.push_back(old[i]);
        atLineStart = old[i] == u'\n';
    }
    // Unindenting lines without a leading tab leaves no empty step in the history.
    if (changed == old) return;
    EditRecord change;
    change.kind = EditKind::Insert;
    change.position = begin;
    change.removed = old;
    change.inserted = changed;
    change.caretBefore = mCaret;
    change.caretAfter = begin + changed.size();
    change.selectionBefore = mSelection;
    // The whole rewritten range stays selected, so the key can be pressed again for another level.
    change.selectionAfter = {begin, begin, begin + changed.size()};
    record(std::move(change));
}

void TextEditorCore::undo() {
    const EditRecord* change = mHistory.popUndo();
    if (!change) return;
    mAutoPairs.clear();
    // The record runs backwards: what it inserted is taken out and what it removed is put back.
    // applyChange does not touch the history, so the record can still be read for the caret and
    // selection below.
    applyChange(change->position, change->inserted, change->removed);
    mCaret = change->caretBefore;
    mSelection = change->selectionBefore;
    makeCaretVisible();
}

void TextEditorCore::redo() {
    const EditRecord* change = mHistory.popRedo();
    if (!change) return;
    mAutoPairs.clear();
    applyChange(change->position, change->removed, change->inserted);
    mCaret = change->caretAfter;
    mSelection = change->selectionAfter;
    makeCaretVisible();
}

// ---------------------------------------------------------------- input

TextEditorReaction TextEditorCore::keyDown(int key, TextEditorModifiers modifiers) {
    const bool enter = key == KeyEnter || key == KeyLineFeed;
    // This test comes before the modifier branches, so Tab commits even with Ctrl or Shift held.
    // In script modes neither key commits here.
    if (inPlace && hasCommit && !isScriptRendererMode(rendererMode) && ((enter && !modifiers.alt) || key == KeyTab))
        return {TextEditorReaction::Commit, key};
    const TextEditorReaction redraw{TextEditorReaction::Redraw};
    // With Ctrl held nothing reaches the plain keys below: Ctrl+Left, for one, does nothing.
    if (modifiers.ctrl) {
        switch (key) {
        case KeyEnd: select(mText.size(), mText.size()); return redraw;
        case KeyHome: setCaret(0); return redraw;
        case KeyA: selectAll(); return redraw;
        case KeyC: return {TextEditorReaction::Copy};
        case KeyX: return mSelection.empty() ? TextEditorReaction{} : TextEditorReaction{TextEditorReaction::Cut};
        case KeyY: redo(); return redraw;
        case KeyZ: undo(); return redraw;
        default: return {};
        }
    }
    // Shift changes just the keys listed here; others go on to the plain handling, so
    // Shift+Backspace deletes as usual and Shift+PageUp drops the selection.
    if (modifiers.shift) {
        switch (key) {
        case KeyEnd: moveCaret(endOfLine(mCaret), true); return redraw;
        case KeyHome: moveCaret(startOfLine(mCaret), true); return redraw;
        case KeyLeft: moveCaret(mCaret > 0 ? mCaret - 1 : 0, true); return redraw;
        case KeyRight: moveCaret(std::min(mCaret + 1, mText.size()), true); return redraw;
        case KeyUp: moveCaret(verticalHit(-1), true); return redraw;
        case KeyDown: moveCaret(verticalHit(1), true); return redraw;
        default: break;
        }
    }
    switch (key) {
    case KeyBackspace: deleteBackward(); return redraw;
    case KeyDelete: deleteForward(); return redraw;
    case KeyEscape: return escapeEnabled ? TextEditorReaction{TextEditorReaction::Cancel, KeyEscape} : TextEditorReaction{};
    case KeyPageUp: setCaret(verticalHit(-static_cast<int>(pageLines()))); return redraw;
    case KeyPageDown: setCaret(verticalHit(static_cast<int>(pageLines()))); return redraw;
    case KeyEnd: setCaret(endOfLine(mCaret)); return redraw;
    case KeyHome: setCaret(startOfLine(mCaret)); return redraw;
    case KeyLeft:
        // With a selection the arrow only collapses it to that side, without a further step.
        setCaret(!mSelection.empty() ? mSelection.start : mCaret > 0 ? mCaret - 1 : 0);
        return redraw;
    case KeyRight:
        setCaret(!mSelection.empty() ? mSelection.end : std::min(mCaret + 1, mText.size()));
        return redraw;
    case KeyUp: setCaret(verticalHit(-1)); return redraw;
    case KeyDown: setCaret(verticalHit(1)); return redraw;
    default: break;
    }
    if (enter && modifiers.alt && inPlace) {
        if (multiLine) {
            insert(u"\n");
            return redraw;
        }
        if (hasCommit) return {TextEditorReaction::Commit, key};
    }
    return {};
}

TextEditorReaction TextEditorCore::character(char16_t unit, TextEditorModifiers modifiers) {
    if (!editable) return {};
    if (unit == u'\t') {
        // Tab indents only when the selection contains a line feed; within one line it replaces
        // the selection.
        if (!mPassword && selectedText().find(u'\n') != std::u16string::npos)
            indentLines(modifiers.shift);
        else
            insert(u"\t");
        return {TextEditorReaction::Redraw};
    }
    if (unit == u'\r' || unit == u'\n') {
        if (multiLine) {
            // Passes a line feed even for a carriage return, which filtered would drop.
            insert(u"\n");
            return {TextEditorReaction::Redraw};
        }
        return hasCommit ? TextEditorReaction{TextEditorReaction::Commit, KeyEnter} : TextEditorReaction{};
    }
    // Tested before the next line, which would discard this code with the other control
    // characters.
    if (unit == 22 && modifiers.ctrl) return {TextEditorReaction::Paste};
    if (unit < 32) return {};
    insert(std::u16string_view(&unit, 1));
    return {TextEditorReaction::Redraw};
}

void TextEditorCore::buttonDown(int x, int y, bool shift) { moveCaret(hitTest(x, y), shift); }

void TextEditorCore::mouseMove(int x, int y) { select(mSelection.anchor, hitTest(x, y)); }

void TextEditorCore::doubleClick(int x, int y, bool shift) {
    if (shift)
        select(mSelection.anchor, hitTest(x, y));
    else
        selectWordAt(hitTest(x, y));
}

void TextEditorCore::selectWordAt(size_t index) {
    if (mText.empty()) return;
    size_t i = std::min(index, mText.size() - 1);
    int cls = characterClass(mText[i]);
    if (cls == 0 && i > 0) {
        // A double click just behind a word still means that word: in "foo bar", index 3 is the
        // blank, so the search starts from index 2 and selects 0 to 3.
        --i;
        cls = characterClass(mText[i]);
    }
    size_t start = i, end = i;
    if (cls != 0) {
        while (start > 0 && characterClass(mText[start - 1]) == cls) --start;
        while (end < mText.size() && characterClass(mText[end]) == cls) ++end;
    } else if (mText[i] != u'\n') {
        while (start > 0 && isBlankOrControl(mText[start - 1])) --start;
        while (end < mText.size() && isBlankOrControl(mText[end])) ++end;
    }
    select(start, end);
}

TextEditorReaction TextEditorCore::wheel(int delta, bool ctrl, bool shift) {
    if (ctrl) {
        fontHeight = std::max(8, fontHeight + (delta > 0 ? 2 : -2));
        return {TextEditorReaction::NewFont};
    }
    const int towardsUser = delta < 0 ? 1 : -1;
    const bool moved = shift ? scrollTo(mScrollX + towardsUser * horizontalWheelStep, mScrollY)
                             : scrollTo(mScrollX, mScrollY + towardsUser * verticalWheelStep);
    // At the edge scrollTo reports no movement, and the caller learns that the wheel had no
    // effect.
    return moved ? TextEditorReaction{TextEditorReaction::Redraw} : TextEditorReaction{TextEditorReaction::WheelUnused};
}

// ---------------------------------------------------------------- geometry

int TextEditorCore::unitWidth(char16_t unit) const {
    if (!mMetrics || unit == u'\r') return 0;
    // A tab is four blanks wide wherever it stands; there are no tab stops.
    if (unit == u'\t') return 4 * mMetrics->charWidth(u' ');
    if (unit == u'\n') return mMetrics->charWidth(u' ');
    return mMetrics->charWidth(unit);
}

// At least 1, as hitTest, firstVisibleLine and pageLines divide by it.
int TextEditorCore::lineHeight() const { return mMetrics ? std::max(1, mMetrics->lineHeight()) : 1; }

void TextEditorCore::setClientSize(int width, int height) {
    mClientWidth = std::max(0, width);
    mClientHeight = std::max(0, height);
    refreshExtent();
}

TextEditorRect TextEditorCore::textRect() const {
    TextEditorRect r{offsets[0], offsets[1], mClientWidth - offsets[2], mClientHeight - offsets[3]};
    if (gutter) r.left += gutterWidth;
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

size_t TextEditorCore::lineCount() const { return mLineStarts.size(); }

size_t TextEditorCore::lineStart(size_t line) const { return line < mLineStarts.size() ? mLineStarts[line] : mText.size(); }

int TextEditorCore::lineWidth(size_t line) const {
    int width = 0;
    for (size_t i = lineStart(line); i < mText.size() && mText[i] != u'\n'; ++i) width += unitWidth(mText[i]);
    return width;
}

void TextEditorCore::updateExtent() {
    rebuildLines();
    refreshExtent();
}

void TextEditorCore::refreshExtent() {
    mContentWidth = mWidestLine + extentMargin;
    mContentHeight = static_cast<int>(lineCount()) * lineHeight() + extentMargin;
    // Brings the offsets back into range when the content has shrunk or the view has grown.
    scrollTo(mScrollX, mScrollY);
}

bool TextEditorCore::scrollTo(int x, int y) {
    const TextEditorRect r = textRect();
    // The lower limit is applied last: content of 80 in a view of 100 gives -20, which becomes 0.
    x = std::max(0, std::min(x, mContentWidth - r.width()));
    y = std::max(0, std::min(y, mContentHeight - r.height()));
    const bool moved = x != mScrollX || y != mScrollY;
    mScrollX = x;
    mScrollY = y;
    return moved;
}

TextEditorCore::Point TextEditorCore::caretPoint(size_t index) const {
    const TextEditorRect r = textRect();
    index = std::min(index, mText.size());
    const size_t line = lineOf(index);
    const size_t begin = mLineStarts[line];
    int x = r.left - mScrollX;
    for (size_t i = begin; i < index; ++i) x += unitWidth(mText[i]);
    return {x, r.top - mScrollY + static_cast<int>(line) * lineHeight()};
}

size_t TextEditorCore::hitTest(int x, int y) const {
    const TextEditorRect r = textRect();
    const int contentY = y - r.top + mScrollY;
    // Tested before the cast, which could turn a negative row into a huge line number.
    const size_t line = contentY < 0 ? 0 : static_cast<size_t>(contentY / lineHeight());
    if (line >= lineCount()) return mText.size();
    int left = r.left - mScrollX;
    size_t i = lineStart(line);
    for (; i < mText.size() && mText[i] != u'\n'; ++i) {
        const int w = unitWidth(mText[i]);
        // A character 10 wide at 20 gives its own index for x up to 24 and the next one from 25.
        if (2 * (x - left) < w) return i;  // the left half of character i
        left += w;
    }
    return i;
}

void TextEditorCore::makeCaretVisible() {
    const TextEditorRect r = textRect();
    const Point p = caretPoint(mCaret);
    const int space = unitWidth(u' ');
    int x = mScrollX, y = mScrollY;
    // One blank of room is left beside the caret: with right at 200, a caret at 210 and blanks of
    // 5, the view moves by 15 and the caret lands at 195. scrollTo cuts off whatever goes past the
    // content.
    if (p.x >= r.right)
        x += p.x + space - r.right;
    else if (p.x <= r.left && p.x - space != r.left)
        x += p.x - space - r.left;
    if (p.y + lineHeight() > r.bottom)
        y += p.y + lineHeight() - r.bottom;
    else if (p.y < r.top)
        y += p.y - r.top;
    scrollTo(x, y);
}

bool TextEditorCore::caretShown() const {
    const TextEditorRect r = textRect();
    const Point p = caretPoint(mCaret);
    const int bottom = p.y + lineHeight();
    // Looks at the vertical position only; a line cut off at the top or bottom counts as shown
    // when one of its edges is within.
    return (p.y >= r.top && p.y < r.bottom) || (bottom > r.top && bottom <= r.bottom);
}

std::unique_ptr<ScriptRender> TextEditorCore::renderScript(ScriptLanguage language, KeywordTable& keywords) {
    if (!mMetrics) return nullptr;
    // The per-line states belong to one language and start over when it changes.
    if (mScriptLines.language() != language) mScriptLines.reset(language, mLineStarts.size());
    const TextEditorRect area = textRect();
    // ScreenRect includes its right and bottom edges, textRect does not.
    const ScreenRect rect{area.left, area.top, area.right - 1, area.bottom - 1};
    auto render = makeScriptRender(language, *mMetrics, keywords, rect, mScrollX, mScrollY);
    render->renderFrom(mText, mScriptLines.resumeAt(mText, mLineStarts, firstVisibleLine()));
    // The runs point into mText, so they have to be drawn before the next edit.
    return render;
}

// Counts from 0, where the renderer's own lines count from 1: a scroll of 45 with 20-pixel lines
// gives 2, the third line.
size_t TextEditorCore::firstVisibleLine() const { return static_cast<size_t>(mScrollY / lineHeight()); }

// One line less than fits, but at least 1 so that the page keys still move in a low window; a
// height of 200 with 20-pixel lines gives 9.
size_t TextEditorCore::pageLines() const { return static_cast<size_t>(std::max(1, textRect().height() / lineHeight() - 1)); }

size_t TextEditorCore::verticalHit(int lines) const {
    const Point p = caretPoint(mCaret);
    return hitTest(p.x, p.y + lines * lineHeight() + 1);
}
