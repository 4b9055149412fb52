#pragma once
// Finding the journals a program that died left behind, and replaying their steps.
#include "recovery/JournalFormat.h"

#include <functional>
#include <string>
#include <vector>

class CommandHistory;
class Table;

struct FoundJournal {
    enum class State {
        Recoverable,    // its files are as they were: it can be replayed
        SourceChanged,  // the document's file (or an appended one) changed since: never replayed
        Empty,          // it holds no step and no snapshot: nothing to give back
    };
    std::u16string path;
    ParsedJournal journal;
    State state = State::Recoverable;
    int64_t modified = 0;  // the journal file's own modification time, for ordering
};

// The journals in the folder that no running copy of the program holds, newest first. Files that
// are no journal at all are left alone.
std::vector<FoundJournal> findJournals(const std::u16string& folder);

// Replays the steps of a journal onto the table, which must stand for the journal's base already,
// through the history. Appends go through `append`, which returns false when it failed. Returns
// false at the first step that does not replay (the table then holds the steps before it).
bool replaySteps(Table& model, CommandHistory& history, const std::vector<JournalStep>& steps,
                 const std::function<bool(const std::vector<AppendedFile>&)>& append);

// Deletes a journal with the snapshot its base names.
void deleteJournal(const FoundJournal& found);
// A journal kept because its file changed is renamed so that it is not offered again; the new path.
std::u16string setJournalAside(const FoundJournal& found);
