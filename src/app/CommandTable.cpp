// The table of the program's commands and the look-ups the menus, accelerators and keys use.
#include "app/CommandTable.h"

#include "commands/Command.h"
#include "resource.h"

#include <algorithm>

namespace {
using H = CommandHandlers;
using K = KeyAction;
// Only the modifiers are named here, since virtualKey and character add the remaining bits.
// virtualKey('S', kCtrlAlt) gets the flags 0x01 | 0x02 | 0x08 | 0x10 = 0x1B.
constexpr uint8_t kAlt = AcceleratorFlag::Alt;
constexpr uint8_t kCtrlAlt = AcceleratorFlag::Control | AcceleratorFlag::Alt;
constexpr uint8_t kShift = AcceleratorFlag::Shift;
// Entries that do not name this are available at any time, locked table or not.
constexpr CommandAvailability kEditableTable = CommandAvailability::EditableTable;

// Alt with 'A' is claimed twice: as a key (sort ascending, what both menus show beside it) and as
// the character (replace all). On the key going down the system takes the key entry, which the
// resource lists first; the character entry matches only when the key alone does not, so with Shift.
const CommandEntry kCommands[] = {
    // File
    {.id = IDM_FILE_NEW, .gridKey = K::New, .handler = &H::newTable},
    {.id = IDM_FILE_OPEN, .gridKey = K::Open, .handler = &H::openFile},
    {.id = IDM_FILE_PAGED_OPEN, .accelerators = {virtualKey('O', kAlt)}, .handler = &H::openPaged},
    {.id = IDM_FILE_SAVE, .gridKey = K::Save, .handler = &H::saveFile},
    {.id = IDM_FILE_SAVE_AS, .accelerators = {virtualKey('S', kCtrlAlt)}, .gridKey = K::SaveAs,
     .handler = &H::saveFileAs},
    {.id = IDM_FILE_SAVE_VISIBLE_ROWS, .handler = &H::saveVisibleRowsAs},
    {.id = IDM_FILE_SAVE_SELECTION, .handler = &H::saveSelectionAs},
    {.id = IDM_FILE_APPEND, .gridKey = K::Append, .handler = &H::appendFiles},
    {.id = IDM_FILE_SPLIT, .gridKey = K::Split, .handler = &H::showSplitDialog},
    {.id = IDM_FILE_REOPEN_ENCODING, .handler = &H::reopenWithEncoding},
    {.id = IDM_EXIT, .handler = &H::exitProgram},
    // Edit
    {.id = IDM_EDIT_UNDO, .gridKey = K::Undo, .handler = &H::undo},
    {.id = IDM_EDIT_REDO, .gridKey = K::Redo, .handler = &H::redo},
    {.id = IDM_EDIT_CUT, .gridKey = K::Cut, .handler = &H::cutSelection},
    {.id = IDM_EDIT_COPY, .gridKey = K::Copy, .handler = &H::copySelection},
    {.id = IDM_EDIT_PASTE, .gridKey = K::Paste, .handler = &H::pasteClipboard, .availability = kEditableTable},
    {.id = IDM_EDIT_CLEAR, .gridKey = K::Clear, .handler = &H::clearCells},
    {.id = IDM_EDIT_DELETE, .handler = &H::deleteCells},
    {.id = IDM_EDIT_SELECT_ALL, .gridKey = K::SelectAll, .handler = &H::selectAll},
    {.id = IDM_EDIT_INSERT, .gridKey = K::Insert, .handler = &H::insertOneLine},
    {.id = IDM_EDIT_INSERT_TWO, .handler = &H::insertTwoLines},
    // View
    {.id = IDM_VIEW_RESTORE_SIZES, .handler = &H::restoreSizes},
    {.id = IDM_VIEW_HIDE, .handler = &H::hideLines},
    {.id = IDM_VIEW_UNHIDE, .handler = &H::unhideLines},
    {.id = IDM_VIEW_FREEZE, .accelerators = {virtualKey('P', kCtrlAlt)}, .handler = &H::toggleFreeze},
    {.id = IDM_VIEW_ZOOM_IN, .handler = &H::zoomIn},
    {.id = IDM_VIEW_ZOOM_OUT, .handler = &H::zoomOut},
    {.id = IDM_VIEW_GOTO, .gridKey = K::GoTo, .handler = &H::showGoTo},
    // Data
    {.id = IDM_DATA_FILTER, .accelerators = {virtualKey('F', kCtrlAlt)}, .gridKey = K::ToggleFilter,
     .handler = &H::toggleFilter},
    {.id = IDM_DATA_DELETE_DUPLICATES, .handler = &H::deleteDuplicates},
    {.id = IDM_DATA_COLUMN_PROFILE, .handler = &H::showColumnProfile},
    {.id = IDM_DATA_SORT_ASCENDING, .accelerators = {virtualKey('A', kAlt)}, .handler = &H::sortAscending},
    {.id = IDM_DATA_SORT_DESCENDING, .accelerators = {virtualKey('D', kAlt)}, .handler = &H::sortDescending},
    {.id = IDM_DATA_SORT_BY_KEYS, .handler = &H::sortByKeys},
    {.id = IDM_DATA_ALTERNATE_ROWS, .handler = &H::toggleAlternateRows},
    {.id = IDM_DATA_ADD_300_ROWS, .handler = &H::addRows},
    {.id = IDM_DATA_ADD_26_COLUMNS, .handler = &H::addColumns},
    {.id = IDM_DATA_SET_SIZE, .accelerators = {virtualKey('R', kCtrlAlt)}, .handler = &H::showTableSizeDialog},
    {.id = IDM_DATA_COMPARE, .handler = &H::compareWithFile},
    {.id = IDM_DATA_NEXT_DIFFERENCE, .accelerators = {virtualKey(AcceleratorKeyCode::F7)},
     .handler = &H::nextDifference},
    {.id = IDM_DATA_PREVIOUS_DIFFERENCE, .accelerators = {virtualKey(AcceleratorKeyCode::F7, kShift)},
     .handler = &H::previousDifference},
    {.id = IDM_DATA_CLEAR_COMPARISON, .handler = &H::clearComparison},
    // Find
    {.id = IDM_FIND, .gridKey = K::Find, .handler = &H::find},
    {.id = IDM_FIND_NEXT, .gridKey = K::FindNext, .handler = &H::findNext},
    {.id = IDM_FIND_PREVIOUS, .gridKey = K::FindPrevious, .handler = &H::findPrevious},
    {.id = IDM_REPLACE, .gridKey = K::Replace, .handler = &H::replace},
    {.id = IDM_REPLACE_NEXT, .accelerators = {character(u'R', kAlt)}, .gridKey = K::ReplaceNext,
     .handler = &H::replaceNext},
    {.id = IDM_REPLACE_ALL, .accelerators = {character(u'A', kAlt)}, .gridKey = K::ReplaceAll,
     .handler = &H::replaceAll},
    // Script
    {.id = IDM_SCRIPT_SET_EXPRTK, .handler = &H::makeExpressionScripts, .availability = kEditableTable},
    {.id = IDM_SCRIPT_SET_TCC, .handler = &H::makeCScripts, .availability = kEditableTable},
    {.id = IDM_SCRIPT_SET_PYTHON, .handler = &H::makePythonScripts, .availability = kEditableTable},
    {.id = IDM_SCRIPT_SET_TEXT, .handler = &H::makePlainText, .availability = kEditableTable},
    {.id = IDM_SCRIPT_RUN_SELECTED, .accelerators = {virtualKey(AcceleratorKeyCode::F8)},
     .handler = &H::runSelectedScripts},
    {.id = IDM_SCRIPT_RUN_ALL, .accelerators = {virtualKey(AcceleratorKeyCode::F5)}, .handler = &H::runAllScripts},
    // Help
    {.id = IDM_HELP_VIEW, .gridKey = K::Help, .handler = &H::openHelp},
    {.id = IDM_ABOUT, .accelerators = {character(u'/', kAlt), character(u'?', kAlt)}, .handler = &H::showAbout},
    // Accelerator only: a line break inside the cell editor, which handles it itself.
    {.id = IDM_EDITOR_LINE_BREAK, .accelerators = {virtualKey(AcceleratorKeyCode::Enter, kAlt)}},
};
}  // namespace

// The span refers to an array of static storage, so callers own nothing and may keep it, or an
// entry's address, as long as the program runs.
std::span<const CommandEntry> commandTable() { return kCommands; }

// A found entry can still have a null handler, as the cell editor's line break does, so callers
// must test the handler before calling through it.
const CommandEntry* findCommand(int id) {
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [id](const CommandEntry& command) { return command.id == id; });
    return found == std::end(kCommands) ? nullptr : &*found;
}

int commandOfGridKey(KeyAction action) {
    // Entries without a grid key hold None as well. Without this test, None would find the first
    // of them, the paged open command.
    if (action == KeyAction::None) return 0;
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [action](const CommandEntry& command) { return command.gridKey == action; });
    // Cursor moves end here with 0, because no entry names them.
    return found == std::end(kCommands) ? 0 : found->id;
}

namespace {
bool hasFlag(const AcceleratorKey& key, uint8_t flag) { return (key.flags & flag) != 0; }

// All three modifiers must agree exactly, in both directions. That keeps F7 and Shift+F7 apart,
// and Ctrl+Alt+F with Shift also held matches no key entry.
bool matchesKeyDown(const AcceleratorKey& key, const Keystroke& stroke) {
    return hasFlag(key, AcceleratorFlag::VirtualKey) && key.key == stroke.code &&
           hasFlag(key, AcceleratorFlag::Control) == stroke.ctrl && hasFlag(key, AcceleratorFlag::Alt) == stroke.alt &&
           hasFlag(key, AcceleratorFlag::Shift) == stroke.shift;
}

// A character entry: on its character with Alt held or not as it says, and on the key going down
// whose code is that character when the entry asks for Alt and Alt is held, whatever else is.
bool matchesAsCharacter(const AcceleratorKey& key, const Keystroke& stroke) {
    // Key 0 marks an unused slot of an entry's accelerator array. Such a slot has no flags either,
    // so without the test a typed character with code 0 and no Alt would match the first command
    // that has a free slot.
    if (key.key == 0 || hasFlag(key, AcceleratorFlag::VirtualKey) || key.key != stroke.code) return false;
    // Ctrl and Shift are not compared for a typed character: Shift has already shaped the
    // character itself, as with '?'.
    if (stroke.character) return hasFlag(key, AcceleratorFlag::Alt) == stroke.alt;
    // This works for letters because a letter's virtual-key code equals its upper-case character.
    // Alt+R going down has the code 'R' and so gives replace next, with or without Shift.
    return hasFlag(key, AcceleratorFlag::Alt) && stroke.alt;
}

// Searches the whole table with one kind of match and takes the first hit in table order. The kind
// is a parameter so that acceleratorCommandOf can finish one kind before it starts the other.
int firstCommandWith(const Keystroke& stroke, bool (*matches)(const AcceleratorKey&, const Keystroke&)) {
    for (const CommandEntry& command : kCommands)
        for (const AcceleratorKey& key : command.accelerators)
            if (matches(key, stroke)) return command.id;
    return 0;
}
}  // namespace

int acceleratorCommandOf(const Keystroke& stroke) {
    // Typed characters skip the key entries, because their codes overlap with virtual-key codes: a
    // typed 't' is 0x74, the code of F5, and would run all scripts.
    if (!stroke.character)
        if (const int id = firstCommandWith(stroke, matchesKeyDown)) return id;
    // Reached on a key going down only when no key entry fits. Ctrl+Alt+R is taken above as the
    // table size command, while Alt+Shift+R comes through to here and gives replace next.
    return firstCommandWith(stroke, matchesAsCharacter);
}

int commandOfKeystroke(const Keystroke& stroke) {
    if (const int id = acceleratorCommandOf(stroke)) return id;
    // keyAction expects a virtual-key code, so a typed character that is no accelerator must stop
    // here rather than be read as some other key.
    if (stroke.character) return 0;
    // A grid key counts only when no accelerator has claimed the keystroke.
    return commandOfGridKey(keyAction(stroke.code, stroke.ctrl, stroke.alt, stroke.shift));
}

bool isCommandAvailable(const CommandEntry& command, const Table& model) {
    // The lock is looked up at each call and only for entries that depend on it, so an answer
    // holds only until the table's lock changes.
    return command.availability != CommandAvailability::EditableTable || !isEditLocked(model);
}
