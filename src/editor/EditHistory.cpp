// Pushing edit records, joining typed and deleted runs of one character class, popping undo and redo.
#include "editor/EditHistory.h"

int characterClass(char16_t unit) {
    if (unit > 128) return 3;
    // The underscore also lies between 33 and 126, so this test has to come before the punctuation
    // one.
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
        unit == u'_')
        return 1;
    if (unit > 32 && unit < 127) return 2;
    return 0;
}

void EditHistory::push(EditRecord record) {
    mRedo.clear();
    mUndo.push_back(std::move(record));
}

bool EditHistory::joinTyped(char16_t typed, size_t caret, const TextSelection& selectionAfter) {
    // After an undo, the redo records build on the text as it stands, so the last record must not
    // grow.
    if (!mRedo.empty() || mUndo.empty()) return false;
    EditRecord& last = mUndo.back();
    if (last.kind != EditKind::Insert || last.inserted.empty() || !last.removed.empty()) return false;
    // A record that inserted "ab" at 5 is continued only at caret 7.
    if (caret != last.position + last.inserted.size()) return false;
    if (characterClass(typed) != characterClass(last.inserted.front())) return false;
    // caretBefore and selectionBefore keep their values, so they still describe the start of the
    // run.
    last.inserted.push_back(typed);
    last.caretAfter = caret + 1;
    last.selectionAfter = selectionAfter;
    return true;
}

bool EditHistory::joinDeleted(EditKind kind, char16_t removed, size_t caret) {
    if (!mRedo.empty() || mUndo.empty()) return false;
    EditRecord& last = mUndo.back();
    if (last.kind != kind || last.removed.empty() || !last.inserted.empty()) return false;
    if (caret != last.caretAfter) return false;
    if (characterClass(removed) != characterClass(last.removed.front())) return false;
    if (kind == EditKind::DeleteBackward) {
        // Backspace moves left, so the character goes in front: with "c" removed at 2, removing
        // "b" at caret 2 gives "bc" at 1.
        last.removed.insert(last.removed.begin(), removed);
        last.position = caret - 1;
        last.caretAfter = caret - 1;
    } else {
        // Delete takes characters from the right of a caret that stays put, so position and
        // caretAfter hold.
        last.removed.push_back(removed);
    }
    last.selectionAfter = {last.caretAfter, last.caretAfter, last.caretAfter};
    return true;
}

const EditRecord* EditHistory::popUndo() {
    if (mUndo.empty()) return nullptr;
    mRedo.push_back(std::move(mUndo.back()));
    mUndo.pop_back();
    // Points into the redo vector, so use it before the history changes again.
    return &mRedo.back();
}

const EditRecord* EditHistory::popRedo() {
    if (mRedo.empty()) return nullptr;
    mUndo.push_back(std::move(mRedo.back()));
    mRedo.pop_back();
    return &mUndo.back();
}

void EditHistory::clear() {
    mUndo.clear();
    mRedo.clear();
}
