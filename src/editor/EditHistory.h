#pragma once
// The undo and redo stacks of the text editor. One record describes one change of the text: what
// was removed and inserted at a position, and the caret and selection before and after it. Typing
// a run of characters of one class, or deleting one, makes a single record, so one undo takes back
// a word rather than a letter.
#include <cstddef>
#include <string>
#include <vector>

// The selection of the editor: [start, end), empty when start == end; anchor is where a Shift
// extension starts from.
struct TextSelection {
    size_t anchor = 0;
    size_t start = 0;
    size_t end = 0;

    bool empty() const { return start == end; }
    bool operator==(const TextSelection&) const = default;
};

enum class EditKind : int { Insert = 0, DeleteBackward = 1, DeleteForward = 2 };

struct EditRecord {
    EditKind kind = EditKind::Insert;
    size_t position = 0;        // where the change starts
    std::u16string removed;
    std::u16string inserted;
    size_t caretBefore = 0;
    size_t caretAfter = 0;
    TextSelection selectionBefore;
    TextSelection selectionAfter;
};

// Classes that decide which typed or deleted characters belong to one record: 1 ASCII letters,
// digits and "_"; 2 other ASCII punctuation; 3 code units above 128; 0 everything else (blanks,
// control characters, 127 and 128).
int characterClass(char16_t unit);

class EditHistory {
public:
    // A new change: empties the redo stack.
    void push(EditRecord record);
    // Adds one typed character to the last record when it continues it: nothing to redo, the last
    // record only inserted, the caret is at its end and the character is of the class the record
    // began with. False when a new record is needed.
    bool joinTyped(char16_t typed, size_t caret, const TextSelection& selectionAfter);
    // Adds one character removed by Backspace (kind DeleteBackward, caret before it moved) or
    // Delete (DeleteForward) to the last record of the same kind, on the same conditions.
    bool joinDeleted(EditKind kind, char16_t removed, size_t caret);

    // The record to take back (or to do again), moved to the other stack; null when there is none.
    const EditRecord* popUndo();
    const EditRecord* popRedo();

    void clear();
    size_t undoCount() const { return mUndo.size(); }
    size_t redoCount() const { return mRedo.size(); }

private:
    std::vector<EditRecord> mUndo;
    std::vector<EditRecord> mRedo;
};
