/*
 * Sorts the rows of a selection and can take the sort back. build must come first: it keeps the
 * planned range and row order. execute and undo pass both to reorderRows, differing only in the
 * flag for the direction.
 */
#include "operations/CSortAction.h"

#include "model/CDataCore.h"
#include "operations/SortPlan.h"

CSortAction::CSortAction(CDataCore& model, const Selection& selection)
    : iCommand(CommandKind::Sort, model, selection) {}

void CSortAction::build(bool ascending, bool expand) {
    SortPlan plan = planSort(*model, selection, ascending, expand);
    mRange = plan.range;
    mOrder = std::move(plan.order);
}

void CSortAction::execute() { model->reorderRows(mRange, mOrder, true); }

void CSortAction::undo() { model->reorderRows(mRange, mOrder, false); }

// True for a selection within one column, except column 0.
bool sortAsksExpand(const Selection& s) { return s.firstCol == s.lastCol && s.firstCol != 0; }

std::unique_ptr<CSortAction> sortSelection(CDataCore& model, const Selection& selection, bool ascending, bool expand) {
    if (isSingleCell(selection) || isEditLocked(model)) return nullptr;
    auto command = std::make_unique<CSortAction>(model, selection);
    command->build(ascending, expand);
    return command;
}
