// The keys pressed in the cell editor and in the find dialogs: which the field keeps for its text,
// which run the main window's command (the editor's text is stored first, as from the menu).
#include "app/FieldKeys.h"
#include "resource.h"

#include <gtest/gtest.h>

namespace {
constexpr uint16_t kEnter = 0x0D, kTab = 0x09, kEscape = 0x1B, kLeft = 0x25, kHome = 0x24, kDelete = 0x2E;
constexpr uint16_t kF2 = 0x71, kF3 = 0x72, kF5 = 0x74, kF8 = 0x77;

struct Modifiers {
    bool ctrl = false, alt = false, shift = false;
};
constexpr Modifiers kNone{}, kCtrl{true, false, false}, kAlt{false, true, false}, kShift{false, false, true};
constexpr Modifiers kCtrlAlt{true, true, false}, kAltShift{false, true, true}, kCtrlShift{true, false, true};

Keystroke down(uint16_t code, Modifiers m) { return {code, false, m.ctrl, m.alt, m.shift}; }
Keystroke typed(char16_t character, Modifiers m) { return {static_cast<uint16_t>(character), true, m.ctrl, m.alt, m.shift}; }

struct Case {
    const char* name;
    Keystroke stroke;
    int inEditor;  // the command it runs from the cell editor, 0: the editor keeps it
    int inDialog;  // the same from a find or replace dialog's field
};

TEST(FieldKeys, CommandKeysRunTheirCommandAndTextKeysStayWithTheField) {
    const Case cases[] = {
        // The menus' keys, and the accelerators.
        {"Ctrl+S", down('S', kCtrl), IDM_FILE_SAVE, IDM_FILE_SAVE},
        {"Ctrl+Alt+S", down('S', kCtrlAlt), IDM_FILE_SAVE_AS, IDM_FILE_SAVE_AS},
        {"Ctrl+O", down('O', kCtrl), IDM_FILE_OPEN, IDM_FILE_OPEN},
        {"Ctrl+N", down('N', kCtrl), IDM_FILE_NEW, IDM_FILE_NEW},
        {"Ctrl+F", down('F', kCtrl), IDM_FIND, IDM_FIND},
        {"Ctrl+H", down('H', kCtrl), IDM_REPLACE, IDM_REPLACE},
        {"Ctrl+D", down('D', kCtrl), IDM_EDIT_CLEAR, IDM_EDIT_CLEAR},
        {"Ctrl+G", down('G', kCtrl), IDM_VIEW_GOTO, IDM_VIEW_GOTO},
        {"F3", down(kF3, kNone), IDM_FIND_NEXT, IDM_FIND_NEXT},
        {"Shift+F3", down(kF3, kShift), IDM_FIND_PREVIOUS, IDM_FIND_PREVIOUS},
        {"F5", down(kF5, kNone), IDM_SCRIPT_RUN_ALL, IDM_SCRIPT_RUN_ALL},
        {"F8", down(kF8, kNone), IDM_SCRIPT_RUN_SELECTED, IDM_SCRIPT_RUN_SELECTED},
        {"Alt+A", down('A', kAlt), IDM_DATA_SORT_ASCENDING, IDM_DATA_SORT_ASCENDING},
        {"Alt+Shift+A", down('A', kAltShift), IDM_REPLACE_ALL, IDM_REPLACE_ALL},
        {"Alt+R", down('R', kAlt), IDM_REPLACE_NEXT, IDM_REPLACE_NEXT},
        {"Ctrl+Alt+F", down('F', kCtrlAlt), IDM_DATA_FILTER, IDM_DATA_FILTER},
        {"Alt with ?", typed(u'?', kAltShift), IDM_ABOUT, IDM_ABOUT},
        // The table's undo and redo from the dialogs; the editor undoes its own typing.
        {"Ctrl+Z", down('Z', kCtrl), 0, IDM_EDIT_UNDO},
        {"Ctrl+Y", down('Y', kCtrl), 0, IDM_EDIT_REDO},
        // The clipboard and select all act on the field's text.
        {"Ctrl+C", down('C', kCtrl), 0, 0},
        {"Ctrl+V", down('V', kCtrl), 0, 0},
        {"Ctrl+X", down('X', kCtrl), 0, 0},
        {"Ctrl+A", down('A', kCtrl), 0, 0},
        {"Ctrl+V's character", typed(u'\x16', kCtrl), 0, 0},
        // The editor's line break; the dialogs have no use for it, and no command either.
        {"Alt+Enter", down(kEnter, kAlt), 0, 0},
        // Typing, moving and the keys that commit or leave the field.
        {"S", down('S', kNone), 0, 0},
        {"Shift+S", down('S', kShift), 0, 0},
        {"s typed", typed(u's', kNone), 0, 0},
        {"Enter", down(kEnter, kNone), 0, 0},
        {"Tab", down(kTab, kNone), 0, 0},
        {"Esc", down(kEscape, kNone), 0, 0},
        {"Delete (the grid's clear)", down(kDelete, kNone), 0, 0},
        {"Shift+Left", down(kLeft, kShift), 0, 0},
        {"Ctrl+Home (the grid's first cell)", down(kHome, kCtrl), 0, 0},
        // Keys that are no command stay where they were pressed.
        {"F2", down(kF2, kNone), 0, 0},
        {"Ctrl+B", down('B', kCtrl), 0, 0},
        {"Ctrl+Shift+Z", down('Z', kCtrlShift), 0, 0},
        {"Alt+Q", down('Q', kAlt), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fieldKeyCommand(TextField::CellEditor, c.stroke), c.inEditor) << c.name;
        EXPECT_EQ(fieldKeyCommand(TextField::FindDialog, c.stroke), c.inDialog) << c.name;
    }
}
}  // namespace
