// Building the sort's row order and permuting the rows forward on execute and back on undo.
#include "operations/SortRows.h"

#include "model/ByteCoder.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/SortPlan.h"

SortRows::SortRows(Table& model, const Selection& selection)
    : Command(CommandKind::Sort, model, selection) {}

bool SortRows::build(bool ascending, bool expand) {
    mAscending = ascending;
    mExpand = expand;
    LongWork work(*model);
    SortPlan plan = planSort(*model, selection, ascending, expand, &work);
    if (work.stopped()) return false;
    mRange = plan.range;
    mOrder = std::move(plan.order);
    return true;
}

void SortRows::execute() { model->reorderRows(mRange, mOrder, true); }

void SortRows::undo() { model->reorderRows(mRange, mOrder, false); }

bool sortAsksExpand(const Selection& s) { return s.firstCol == s.lastCol && s.firstCol != 0; }

std::unique_ptr<SortRows> sortSelection(Table& model, const Selection& selection, bool ascending, bool expand) {
    if (isSingleCell(selection) || isEditLocked(model)) return nullptr;
    auto command = std::make_unique<SortRows>(model, selection);
    if (!command->build(ascending, expand)) return nullptr;
    return command;
}

std::string SortRows::serialize() const {
    ByteWriter out;
    out.putBool(mAscending);
    out.putBool(mExpand);
    return out.take();
}

std::unique_ptr<SortRows> rebuildSortRows(Table& model, const Selection& selection, ByteReader& in) {
    const bool ascending = in.getBool();
    const bool expand = in.getBool();
    if (!in.finished()) return nullptr;
    return sortSelection(model, selection, ascending, expand);
}
