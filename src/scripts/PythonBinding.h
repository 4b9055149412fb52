#pragma once
// Runs one Python cell in an embedded CPython 3 interpreter, started and finalised for the cell. The
// built-in module "Tabvane" reaches the table through the context's host table; an uncaught exception
// becomes one line of error text.
#include "scripts/PythonApi.h"
#include "scripts/ScriptContexts.h"

#include <string>

#ifdef _WIN32
#define TABVANE_EXPORT __declspec(dllexport)
#else
#define TABVANE_EXPORT __attribute__((visibility("default")))
#endif

// The module's initialisation function, exported from the program under this name.
extern "C" TABVANE_EXPORT pyembed::Object* PyInit_Math();

// Runs the script (UTF-8) in the context; the runner has emptied its error text.
void runPythonScript(PythonContext& context, const std::string& script);
