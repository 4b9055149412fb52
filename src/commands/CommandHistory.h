#pragma once
// Runs commands and keeps them for undo and redo, and derives the document's modified state.
//
// A command stands in the undo stack or the redo stack (never both) and, independently, in the
// change log, which records the net difference between the table as last saved and the table now.
// The manager owns every command it accepted and destroys it exactly once: when it has left all
// three sequences.
#include "commands/Command.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Told of every step of the history once it has been taken (the crash-recovery journal).
class HistoryListener {
public:
    virtual void executed(const Command& command) = 0;
    virtual void undone() = 0;
    virtual void redone() = 0;

protected:
    ~HistoryListener() = default;
};

class CommandHistory {
public:
    CommandHistory() = default;
    CommandHistory(const CommandHistory&) = delete;
    CommandHistory& operator=(const CommandHistory&) = delete;
    ~CommandHistory();

    // Installed into every command the manager accepts (the grid's layout refresh).
    void setCommandCallback(CommandCallback callback) { mCommandCallback = std::move(callback); }

    // Takes a fully built command; an empty one (or none) is dropped at once.
    void execute(std::unique_ptr<Command> command);
    // Both return false when their stack was empty and nothing happened.
    bool undo();
    bool redo();
    // Forgets the change log after a successful save; returns the log's serialized commands.
    std::string markSaved();
    // Forgets everything, after the table was replaced or extended.
    void clearHistory();
    // The table was changed by a step that is no command (an append): it counts as modified until
    // the next save, whatever the history says.
    void markChangedOutside();
    bool isModified() const { return !mChangeLog.empty() || mChangedOutside; }
    // Called after a step that made the table modified or unmodified again (the title's mark).
    void setModifiedChangeCallback(std::function<void()> callback) { mModifiedChange = std::move(callback); }
    // Null for none; not owned.
    void setListener(HistoryListener* listener) { mListener = listener; }

    const std::vector<Command*>& undoStack() const { return mUndoStack; }
    const std::vector<Command*>& redoStack() const { return mRedoStack; }
    const std::vector<Command*>& changeLog() const { return mChangeLog; }
    size_t liveCommands() const { return mAccepted.size(); }

private:
    struct Held {
        std::unique_ptr<Command> command;
        int places = 0;  // how many of the three sequences hold it
    };

    void push(std::vector<Command*>& sequence, Command* command);
    Command* popNewest(std::vector<Command*>& sequence);
    void leave(Command* command);
    void emptySequence(std::vector<Command*>& sequence);
    void updateChangeLog(Command* command);
    void tellIfModifiedChanged(bool wasModified);

    std::vector<Command*> mUndoStack;
    std::vector<Command*> mRedoStack;
    std::vector<Command*> mChangeLog;
    std::unordered_map<Command*, Held> mAccepted;
    CommandCallback mCommandCallback;
    bool mChangedOutside = false;
    HistoryListener* mListener = nullptr;
    std::function<void()> mModifiedChange;
};
