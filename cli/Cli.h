#pragma once
// tabvane-cli: batch work and scripted checks on table files.
#include <string>
#include <vector>

// Runs the tool with its arguments (without the program name); returns the exit code.
int runCli(const std::vector<std::u16string>& args);
