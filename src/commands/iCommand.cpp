/*
 * Treats a nonzero AttrLocked attribute of the model as an edit lock.
 */
#include "commands/iCommand.h"

#include "model/CDataCore.h"

bool isEditLocked(const CDataCore& model) { return model.attribute(AttrLocked) != 0; }
