#include "commands/iComManag.h"

iComManag::~iComManag() { clearHistory(); }

void iComManag::push(std::vector<iCommand*>& sequence, iCommand* command) {
    sequence.push_back(command);
    ++mAccepted.at(command).places;
}

iCommand* iComManag::popNewest(std::vector<iCommand*>& sequence) {
    iCommand* command = sequence.back();
    sequence.pop_back();
    return command;
}

// The command has left one sequence; it goes once no sequence holds it any more.
void iComManag::leave(iCommand* command) {
    auto it = mAccepted.find(command);
    if (it != mAccepted.end() && --it->second.places == 0) mAccepted.erase(it);
}

void iComManag::emptySequence(std::vector<iCommand*>& sequence) {
    std::vector<iCommand*> leaving;
    leaving.swap(sequence);
    for (iCommand* command : leaving) leave(command);
}

void iComManag::execute(std::unique_ptr<iCommand> command) {
    if (!command || command->isEmpty()) return;
    emptySequence(mRedoStack);
    command->changeCallback = mCommandCallback;
    iCommand* raw = command.get();
    mAccepted.emplace(raw, Held{std::move(command), 0});
    push(mUndoStack, raw);
    push(mChangeLog, raw);
    raw->undone = 0;
    raw->execute();
}

// Undoing the newest change, or redoing the newest undo, cancels the log's newest entry; any other
// step moves the table further from the saved one.
void iComManag::updateChangeLog(iCommand* command) {
    if (!mChangeLog.empty() && mChangeLog.back() == command) {
        popNewest(mChangeLog);
        leave(command);
    } else {
        push(mChangeLog, command);
    }
}

bool iComManag::undo() {
    if (mUndoStack.empty()) return false;
    iCommand* command = popNewest(mUndoStack);
    mRedoStack.push_back(command);  // moves between the stacks: still held by one of them
    command->undone = 1;
    command->undo();
    updateChangeLog(command);
    return true;
}

bool iComManag::redo() {
    if (mRedoStack.empty()) return false;
    iCommand* command = popNewest(mRedoStack);
    mUndoStack.push_back(command);
    command->undone = 0;
    command->execute();
    updateChangeLog(command);
    return true;
}

std::string iComManag::markSaved() {
    std::string serialized;
    for (const iCommand* command : mChangeLog) serialized += command->serialize();
    emptySequence(mChangeLog);
    return serialized;
}

void iComManag::clearHistory() {
    emptySequence(mUndoStack);
    emptySequence(mRedoStack);
    emptySequence(mChangeLog);
}
