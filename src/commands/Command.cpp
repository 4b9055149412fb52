// Whether the table is locked against edits, the check every command builder makes.
#include "commands/Command.h"

#include "model/Table.h"

bool isEditLocked(const Table& model) { return model.attribute(AttrLocked) != 0; }
