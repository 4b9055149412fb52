#pragma once
// The large-file verbs of tabvane-cli: a page of a file, saving an edited page back in place,
// appending files to a table and splitting a table into parts.
//
//   page IN --start N --rows M [--no-header] [--out OUT]
//        → {"rows":R,"cols":C,"startOffset":S,"endOffset":E}, then the page's rows as dump prints
//          them, or the page written to OUT
//   page-save IN PAGE --start N --rows M [--no-header]
//        → the table in PAGE (as `page --out` wrote it, edited) replaces that page of IN in place,
//          in IN's own encoding; {"startOffset":S,"endOffset":E,"rows":R}
//   append IN OUT ADD... → IN with the rows of every ADD below it, written to OUT; {"rows":R,"cols":C}
//   split IN OUT --parts N | --rows N [--no-header] → OUT0, OUT1, … ; {"parts":P}
#include <string>
#include <vector>

bool isFileVerb(const std::u16string& verb);
// `args` start with the verb; returns the exit code.
int runFileVerb(const std::vector<std::u16string>& args);
