#pragma once
// Runs one C cell: the script is compiled in memory by libtcc, linked against the eleven host
// functions and its entry function (WinMain, else main) is called. Compiler messages and the
// binding's own errors go into the context's error text.
#include "scripts/ScriptContexts.h"

#include <string>

// Runs the script (ANSI code page) in the context; the runner has emptied its error text.
void runTccScript(TccContext& context, const std::string& script);
