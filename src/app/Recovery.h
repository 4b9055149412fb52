#pragma once
// At start, the edits a program that died left unsaved: each journal is offered, newest first, and
// the one the user takes is replayed into the document.
#include <string>

class CommandHistory;
class Document;
class Prompts;
class Table;

// Returns true when a journal was restored: the table then holds its edits, marked changed.
// Journals whose files changed are set aside (kept, never offered again) and reported.
bool offerRecovery(const std::u16string& folder, Document& document, Table& model, CommandHistory& history,
                   Prompts& prompts);
