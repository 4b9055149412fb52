#pragma once
// The base of every undoable change to the table.
//
// A builder captures everything the change needs (the values before and after) when the command
// is made, so that execute and undo only write captured values back and cannot fail half-way.
#include "commands/Selection.h"

#include <cstdint>
#include <functional>
#include <string>

class Table;

// Called by commands that change the row or column count, or the sizes and hidden flags held in
// the system row and column; the grid refreshes its layout through it.
using CommandCallback = std::function<void()>;

enum class CommandKind : int32_t {
    Resize = 0,
    Cell = 1,
    Visible = 2,
    Attribute = 3,
    Insert = 4,
    Delete = 5,
    Clear = 6,
    WidthHeight = 7,
    Sort = 8,
    Filter = 9,
    DeleteDuplicate = 10,
};

class Command {
public:
    Command(CommandKind kind, Table& model, const Selection& selection = Selection{})
        : kind(static_cast<int32_t>(kind)), selection(selection), model(&model) {}
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command() = default;

    // True when executing would change nothing; the manager then drops the command.
    virtual bool isEmpty() const { return true; }
    // Applies the change: the first execution and every redo.
    virtual void execute() {}
    virtual void undo() {}
    // A binary description from which the command is built again on the same table (see
    // rebuildCommand): its builder's inputs where those replay it exactly, else its effect.
    virtual std::string serialize() const { return {}; }

    CommandCallback changeCallback;
    int32_t kind;
    Selection selection;  // as it was when the command was built
    Table* model;     // not owned

protected:
    void notifyLayoutChanged() const {
        if (changeCallback) changeCallback();
    }
};

// While the table's edit lock is set, the editing commands are not built.
bool isEditLocked(const Table& model);
