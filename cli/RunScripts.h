#pragma once
// tabvane-cli run-scripts FILE [--out OUT] [--selection R1,C1,R2,C2]
#include <string>
#include <vector>

// Runs the script cells of FILE as the program's F5 does (or F8 over the given block), prints the
// output text on standard error and writes the table to OUT when given. `args` start with the verb.
// Exit code 0 even when scripts reported errors; 1 when a file cannot be opened or written.
int runScripts(const std::vector<std::u16string>& args);
