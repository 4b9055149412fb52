// Which keys a text field of the main window keeps, and which run the main window's commands.
#include "app/FieldKeys.h"

namespace {
// F1 to F24: no field types with them, so they are the main window's.
constexpr uint16_t kFirstFunctionKey = 0x70, kLastFunctionKey = 0x87;

bool isFunctionKey(uint16_t code) { return code >= kFirstFunctionKey && code <= kLastFunctionKey; }

// The letters that a field acts on itself with Ctrl: select all and the clipboard in every field,
// and in the cell editor its own undo and redo of the text being typed.
bool keepsCtrlLetter(TextField field, uint16_t code) {
    switch (code) {
        case 'A':
        case 'C':
        case 'V':
        case 'X': return true;
        case 'Y':
        case 'Z': return field == TextField::CellEditor;
        default: return false;
    }
}

bool fieldKeeps(TextField field, const Keystroke& stroke) {
    if (stroke.character) return false;  // only an accelerator's character is the main window's
    // Typing, moving, Enter, Tab, Esc, Delete and Backspace, with or without Shift.
    if (!stroke.ctrl && !stroke.alt) return !isFunctionKey(stroke.code);
    if (stroke.ctrl && !stroke.alt && !stroke.shift) return keepsCtrlLetter(field, stroke.code);
    return false;
}
}  // namespace

int fieldKeyCommand(TextField field, const Keystroke& stroke) {
    if (fieldKeeps(field, stroke)) return 0;
    const int id = commandOfKeystroke(stroke);
    // A command without a main-window handler (Alt+Enter) belongs to the field it is pressed in.
    const CommandEntry* command = findCommand(id);
    return command && command->handler ? id : 0;
}
