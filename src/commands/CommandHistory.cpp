// The undo, redo and change-log sequences: executing, undoing, redoing, marking saved and clearing.
#include "commands/CommandHistory.h"

CommandHistory::~CommandHistory() {
    mModifiedChange = nullptr;  // whoever watches may be gone already
    clearHistory();
}

void CommandHistory::tellIfModifiedChanged(bool wasModified) {
    if (isModified() != wasModified && mModifiedChange) mModifiedChange();
}

void CommandHistory::push(std::vector<Command*>& sequence, Command* command) {
    sequence.push_back(command);
    ++mAccepted.at(command).places;
}

Command* CommandHistory::popNewest(std::vector<Command*>& sequence) {
    Command* command = sequence.back();
    sequence.pop_back();
    return command;
}

// The command has left one sequence; it goes once no sequence holds it any more.
void CommandHistory::leave(Command* command) {
    auto it = mAccepted.find(command);
    if (it != mAccepted.end() && --it->second.places == 0) mAccepted.erase(it);
}

void CommandHistory::emptySequence(std::vector<Command*>& sequence) {
    std::vector<Command*> leaving;
    leaving.swap(sequence);
    for (Command* command : leaving) leave(command);
}

void CommandHistory::execute(std::unique_ptr<Command> command) {
    if (!command || command->isEmpty()) return;
    const bool wasModified = isModified();
    emptySequence(mRedoStack);
    command->changeCallback = mCommandCallback;
    Command* raw = command.get();
    mAccepted.emplace(raw, Held{std::move(command), 0});
    push(mUndoStack, raw);
    push(mChangeLog, raw);
    raw->execute();
    if (mListener) mListener->executed(*raw);
    tellIfModifiedChanged(wasModified);
}

// Undoing the newest change, or redoing the newest undo, cancels the log's newest entry; any other
// step moves the table further from the saved one.
void CommandHistory::updateChangeLog(Command* command) {
    if (!mChangeLog.empty() && mChangeLog.back() == command) {
        popNewest(mChangeLog);
        leave(command);
    } else {
        push(mChangeLog, command);
    }
}

bool CommandHistory::undo() {
    if (mUndoStack.empty()) return false;
    const bool wasModified = isModified();
    Command* command = popNewest(mUndoStack);
    mRedoStack.push_back(command);  // moves between the stacks: still held by one of them
    command->undo();
    updateChangeLog(command);
    if (mListener) mListener->undone();
    tellIfModifiedChanged(wasModified);
    return true;
}

bool CommandHistory::redo() {
    if (mRedoStack.empty()) return false;
    const bool wasModified = isModified();
    Command* command = popNewest(mRedoStack);
    mUndoStack.push_back(command);
    command->execute();
    updateChangeLog(command);
    if (mListener) mListener->redone();
    tellIfModifiedChanged(wasModified);
    return true;
}

std::string CommandHistory::markSaved() {
    const bool wasModified = isModified();
    std::string serialized;
    for (const Command* command : mChangeLog) serialized += command->serialize();
    emptySequence(mChangeLog);
    mChangedOutside = false;
    tellIfModifiedChanged(wasModified);
    return serialized;
}

void CommandHistory::clearHistory() {
    const bool wasModified = isModified();
    emptySequence(mUndoStack);
    emptySequence(mRedoStack);
    emptySequence(mChangeLog);
    mChangedOutside = false;
    tellIfModifiedChanged(wasModified);
}

void CommandHistory::markChangedOutside() {
    const bool wasModified = isModified();
    mChangedOutside = true;
    tellIfModifiedChanged(wasModified);
}
