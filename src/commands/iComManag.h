#pragma once
// Runs commands and keeps them for undo and redo, and derives the document's modified state.
//
// A command stands in the undo stack or the redo stack (never both) and, independently, in the
// change log, which records the net difference between the table as last saved and the table now.
// The manager owns every command it accepted and destroys it exactly once: when it has left all
// three sequences.
#include "commands/iCommand.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class iComManag {
public:
    iComManag() = default;
    iComManag(const iComManag&) = delete;
    iComManag& operator=(const iComManag&) = delete;
    ~iComManag();

    // Installed into every command the manager accepts (the grid's layout refresh).
    void setCommandCallback(CommandCallback callback) { mCommandCallback = std::move(callback); }

    // Takes a fully built command; an empty one (or none) is dropped at once.
    void execute(std::unique_ptr<iCommand> command);
    // Both return false when their stack was empty and nothing happened.
    bool undo();
    bool redo();
    // Forgets the change log after a successful save; returns the log's serialized commands.
    std::string markSaved();
    // Forgets everything, after the table was replaced or extended.
    void clearHistory();
    bool isModified() const { return !mChangeLog.empty(); }

    const std::vector<iCommand*>& undoStack() const { return mUndoStack; }
    const std::vector<iCommand*>& redoStack() const { return mRedoStack; }
    const std::vector<iCommand*>& changeLog() const { return mChangeLog; }
    size_t liveCommands() const { return mAccepted.size(); }

private:
    struct Held {
        std::unique_ptr<iCommand> command;
        int places = 0;  // how many of the three sequences hold it
    };

    void push(std::vector<iCommand*>& sequence, iCommand* command);
    iCommand* popNewest(std::vector<iCommand*>& sequence);
    void leave(iCommand* command);
    void emptySequence(std::vector<iCommand*>& sequence);
    void updateChangeLog(iCommand* command);

    std::vector<iCommand*> mUndoStack;
    std::vector<iCommand*> mRedoStack;
    std::vector<iCommand*> mChangeLog;
    std::unordered_map<iCommand*, Held> mAccepted;
    CommandCallback mCommandCallback;
};
