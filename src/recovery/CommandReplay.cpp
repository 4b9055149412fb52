// Describing commands as bytes and building them again from those bytes.
#include "recovery/CommandReplay.h"

#include "commands/CellEdit.h"
#include "commands/CommandHistory.h"
#include "commands/DeleteCells.h"
#include "commands/InsertCells.h"
#include "commands/SetAttribute.h"
#include "commands/SetSizes.h"
#include "commands/SetTableSize.h"
#include "commands/SetVisibility.h"
#include "model/ByteCoder.h"
#include "operations/ApplyFilter.h"
#include "operations/DeleteDuplicates.h"
#include "operations/FindReplace.h"
#include "operations/SortRows.h"

#include <memory>

// Writes a command as its kind, its selection and its own serialized bytes, and replayCommand
// reads them back in that order. The kind picks a builder in rebuild, which gets the reader placed
// just after the selection. The finished command runs through the history, not straight on the
// table, so that later undo and redo steps find it there. A replace all takes a separate path.
std::string describeCommand(const Command& command) {
    ByteWriter out;
    out.put<int32_t>(command.kind);
    writeSelection(out, command.selection);
    out.bytes() += command.serialize();
    return out.take();
}

namespace {
// Null when the recorded changes cannot be read back; the half-built command is then destroyed
// without having been executed.
std::unique_ptr<CellEdit> rebuildCellEdit(Table& model, const Selection& selection, ByteReader& in) {
    auto command = std::make_unique<CellEdit>(model, selection);
    if (!command->addRecordedChanges(in)) return nullptr;
    return command;
}

// Delete and Clear share a builder, which is why it also gets the kind. A number that matches no
// case, as foreign bytes may hold, falls through to the null at the end.
std::unique_ptr<Command> rebuild(Table& model, CommandKind kind, const Selection& selection, ByteReader& in) {
    switch (kind) {
        case CommandKind::Resize: return rebuildSetTableSize(model, selection, in);
        case CommandKind::Cell: return rebuildCellEdit(model, selection, in);
        case CommandKind::Visible: return rebuildSetVisibility(model, selection, in);
        case CommandKind::Attribute: return rebuildSetAttribute(model, selection, in);
        case CommandKind::Insert: return rebuildInsertCells(model, selection, in);
        case CommandKind::Delete:
        case CommandKind::Clear: return rebuildDeleteCells(model, selection, kind, in);
        case CommandKind::WidthHeight: return rebuildSetSizes(model, selection, in);
        case CommandKind::Sort: return rebuildSortRows(model, selection, in);
        case CommandKind::Filter: return rebuildApplyFilter(model, selection, in);
        case CommandKind::DeleteDuplicate: return rebuildDeleteDuplicates(model, selection, in);
    }
    return nullptr;
}
}  // namespace

bool replayCommand(Table& model, CommandHistory& history, std::string_view description) {
    ByteReader in(description);
    const auto kind = static_cast<CommandKind>(in.get<int32_t>());
    const Selection selection = readSelection(in);
    // One test covers both reads above, before the kind or the selection is acted on.
    if (!in.ok()) return false;
    if (kind == CommandKind::Cell) {
        // A replace all runs again from its options; it goes through the history by itself.
        ByteReader peek = in;
        // The byte is read from the copy, so any other cell edit still reaches its builder with
        // that byte unread in `in`.
        if (static_cast<CellEdit::Description>(peek.get<uint8_t>()) == CellEdit::Description::ReplaceAll) {
            const size_t before = history.undoStack().size();
            // The undo stack must grow by exactly one, say from 4 to 5, because a later Undo
            // record takes back a single step.
            return replayReplaceAll(model, history, selection, peek) && history.undoStack().size() == before + 1;
        }
    }
    std::unique_ptr<Command> command = rebuild(model, kind, selection, in);
    if (!command || command->isEmpty()) return false;
    history.execute(std::move(command));
    return true;
}
