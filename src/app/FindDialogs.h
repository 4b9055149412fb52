#pragma once
// What the find and replace dialogs decide, apart from their windows: the options read back from
// their controls and the status text each operation leaves in the visible dialog.
#include "operations/FindOptions.h"
#include "operations/FindReplace.h"

#include <optional>
#include <string>

// The operations of the two dialogs, their menu items and keys.
enum class FindAction { ShowFind, ShowReplace, FindNext, FindPrevious, Count, ReplaceNext, ReplaceAll };

// The state of a dialog's controls. The replace text exists only in the replace dialog.
struct FindDialogFields {
    std::u16string findText;
    std::optional<std::u16string> replaceText;
    bool wholeCell = false, matchCase = false, wrap = true;
    bool normal = true, extended = false, regex = false;  // the mode radio buttons
};

// The longest find or replace text the dialogs keep.
constexpr size_t kFindTextLimit = 1023;

// Reads a dialog's controls into the shared options (texts cut to the limit; a mode only when one
// of its radio buttons is set).
void readFindFields(const FindDialogFields& fields, FindOptions& options);
// The controls a dialog shows for the shared options.
FindDialogFields fieldsOf(const FindOptions& options, bool withReplaceText);

// The dialog whose status line shows results: the replace dialog when it is visible, else the find
// dialog when it is visible, else none.
enum class StatusLine { None, Find, Replace };
StatusLine statusLineFor(bool findVisible, bool replaceVisible);

// The status an operation leaves in the visible dialog, or nothing to show. find is the outcome of
// the operation (for replace next: the find that followed), replaced that of the replacement.
std::optional<std::u16string> statusAfter(FindAction action, StatusLine line, const FindOutcome& find,
                                          const FindOutcome& replaced = {});
