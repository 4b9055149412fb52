#pragma once
// Find, count, replace and replace all over the cells of the table.
//
// The dialogs only keep the FindOptions and show the status texts these operations return. A find
// moves the selection to the matching cell; a replace runs as one undoable cell edit through the
// command manager. A regular expression that does not compile, or that spends the step budget of
// the operation (shared by all the cells it looks at), ends the operation at once: the table and
// the selection stay as they were and the status says why.
#include "commands/Selection.h"
#include "operations/FindOptions.h"

#include <cstdint>
#include <string>

class Table;
class CommandHistory;

struct FindOutcome {
    bool ran = false;     // false when the find text is empty or the user stopped a find or count: nothing to show
    bool found = false;   // a match was found (find) or the start cell matched (replace)
    bool failed = false;  // the pattern did not compile or gave up, or the user stopped: nothing was changed
    bool stopped = false;  // the user stopped a replace all
    int64_t count = 0;    // matches counted, or cells replaced
    std::u16string status;
};

struct ReplaceOutcome {
    FindOutcome find;      // the find that follows the replacement (its status is the find dialog's)
    FindOutcome replace;   // the replacement itself (its status is the replace dialog's)
};

// From the top left cell of the selection's block to the next (previous) matching cell, wrapping
// around when the options say so. A found cell becomes the selection, as a single cell.
FindOutcome findNext(const Table& model, Selection& selection, const FindOptions& options);
FindOutcome findPrevious(const Table& model, Selection& selection, const FindOptions& options);
// The number of matching cells in the whole table.
FindOutcome countMatches(const Table& model, const FindOptions& options);
// Replaces in the start cell when it matches (unless the table is locked), then finds the next match.
ReplaceOutcome replaceNext(Table& model, CommandHistory& manager, Selection& selection, const FindOptions& options);
// Replaces in every cell of the table whose text matches, as one command. The progress bar moves
// while the cells are found on a big table; a stop there changes nothing and says so.
FindOutcome replaceAll(Table& model, CommandHistory& manager, const Selection& selection, const FindOptions& options);

class ByteReader;
// The description a replace all keeps of itself, and running it again from that description on the
// table as it was then (false when the bytes are not one or the run failed).
std::string describeReplaceAll(const FindOptions& options);
bool replayReplaceAll(Table& model, CommandHistory& manager, const Selection& selection, ByteReader& in);
