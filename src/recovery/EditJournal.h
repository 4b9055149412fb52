#pragma once
// The crash-recovery journal of the open document: it listens to the command history and keeps, in
// a file of its own, what the table started from and every step taken since, so that the table can
// be rebuilt after the program died. The file is made at the first change and deleted once the
// edits are saved or let go.
//
// Commands are kept as their descriptions (see describeCommand); undo and redo as markers. A step
// the journal cannot describe from what it holds (undoing a command from before the last save)
// writes the table whole, in the program's own format, and starts again from that.
#include "commands/CommandHistory.h"
#include "recovery/JournalFormat.h"
#include "recovery/JournalWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class Table;

// The journal files' name ending, and their snapshots'.
inline constexpr std::u16string_view kJournalSuffix = u".tvj";
inline constexpr std::u16string_view kSnapshotSuffix = u".tvj.tvd";

// The recovery folder under the user's local data folder; empty when the system names none.
std::u16string defaultRecoveryFolder();

class EditJournal : public HistoryListener {
public:
    EditJournal(std::u16string folder, Table& model);
    EditJournal(const EditJournal&) = delete;
    EditJournal& operator=(const EditJournal&) = delete;
    // Closes the file and keeps it: an orderly end lets the edits go with discard() first.
    ~EditJournal();

    // The table now stands for `base` (a document was opened or made, or the edits were saved): the
    // journal so far is deleted and the next change starts a new one. A snapshot the base names is
    // the journal's from then on, deleted with it.
    void start(JournalBase base);
    // The edits are let go: the journal is deleted.
    void discard();
    // Files were appended below the table, and the history cleared.
    void appended(std::vector<AppendedFile> files);

    void executed(const Command& command) override;
    void undone() override;
    void redone() override;

    // Waits until every step so far is on the disk; false when the journal could not be kept.
    bool flush();
    // Writes the table as it is now and starts the journal again from it, then waits for the disk:
    // for changes no command holds yet (a script run that is about to be ended by force).
    void snapshotNow();
    // The file being written; empty before the first change.
    const std::u16string& path() const { return mWriter.path(); }
    const JournalBase& base() const { return mBase; }

private:
    bool ensureOpen();
    void write(JournalRecord type, std::string_view payload);
    void stepped(JournalRecord kind, int64_t& from, int64_t& to);
    bool restartFromSnapshot();
    std::u16string newName() const;
    void deleteFiles();

    std::u16string mFolder;
    Table& mModel;
    JournalBase mBase;
    JournalWriter mWriter;
    std::u16string mSnapshot;  // the snapshot the current base names, deleted with the journal
    // How many commands the history could undo and redo that the journal also holds.
    int64_t mUndoDepth = 0;
    int64_t mRedoDepth = 0;
    bool mBroken = false;  // the file could not be made or written: nothing more until the next start
};
