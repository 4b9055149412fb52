#include "commands/Command.h"

#include "model/Table.h"

bool isEditLocked(const Table& model) { return model.attribute(AttrLocked) != 0; }
