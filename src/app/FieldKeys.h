#pragma once
// The keys pressed in a text field of the main window: the grid's in-place cell editor and the
// fields of the find and replace dialogs. The field keeps the keys it edits its text with; the
// main window's command keys run their command there as from the menu (the cell editor's text is
// stored first).
#include "app/CommandTable.h"

enum class TextField {
    CellEditor,  // keeps its own undo and redo (Ctrl+Z, Ctrl+Y) besides the clipboard keys
    FindDialog,  // keeps the clipboard keys; Ctrl+Z and Ctrl+Y undo and redo the table
};

// The command a keystroke in the field runs in the main window, or 0 when the field keeps it.
int fieldKeyCommand(TextField field, const Keystroke& stroke);
