#pragma once
// A command as bytes (its kind, the selection it was built with and its own description) and
// running it again from those bytes, for the crash-recovery journal.
#include <string>
#include <string_view>

class Command;
class CommandHistory;
class Table;

std::string describeCommand(const Command& command);

// Builds the described command again on the table, which must be as it was when the command first
// ran, and runs it through the history. False when the bytes describe no command, or it does not
// build to a command that changes something (it did when it first ran, so the table is not the
// one the description was made on).
bool replayCommand(Table& model, CommandHistory& history, std::string_view description);
