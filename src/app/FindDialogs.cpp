// Reading the find options from the dialog fields and back, and picking the status text to show.
#include "app/FindDialogs.h"

namespace {
std::u16string limited(const std::u16string& text) { return text.substr(0, kFindTextLimit); }
}  // namespace

void readFindFields(const FindDialogFields& fields, FindOptions& options) {
    options.findText = limited(fields.findText);
    if (fields.replaceText) options.replaceText = limited(*fields.replaceText);
    options.wholeCell = fields.wholeCell;
    options.matchCase = fields.matchCase;
    options.wrap = fields.wrap;
    if (fields.normal)
        options.mode = FindMode::Normal;
    else if (fields.extended)
        options.mode = FindMode::Extended;
    else if (fields.regex)
        options.mode = FindMode::Regex;
}

FindDialogFields fieldsOf(const FindOptions& options, bool withReplaceText) {
    FindDialogFields fields;
    fields.findText = options.findText;
    if (withReplaceText) fields.replaceText = options.replaceText;
    fields.wholeCell = options.wholeCell;
    fields.matchCase = options.matchCase;
    fields.wrap = options.wrap;
    fields.normal = options.mode == FindMode::Normal;
    fields.extended = options.mode == FindMode::Extended;
    fields.regex = options.mode == FindMode::Regex;
    return fields;
}

StatusLine statusLineFor(bool findVisible, bool replaceVisible) {
    if (replaceVisible) return StatusLine::Replace;
    if (findVisible) return StatusLine::Find;
    return StatusLine::None;
}

std::optional<std::u16string> statusAfter(FindAction action, StatusLine line, const FindOutcome& find,
                                          const FindOutcome& replaced) {
    if (line == StatusLine::None) return std::nullopt;
    switch (action) {
        case FindAction::FindNext:
        case FindAction::FindPrevious:
        case FindAction::Count:
            if (find.ran) return find.status;
            return std::nullopt;
        case FindAction::ReplaceNext:
            // The replace dialog tells what was replaced; the find dialog where the find went on.
            if (line == StatusLine::Replace && replaced.ran) return replaced.status;
            if (find.ran) return find.status;
            return std::nullopt;
        case FindAction::ReplaceAll:
            // The count belongs to the replace dialog; a pattern that failed is told wherever it can be.
            if (find.ran && (line == StatusLine::Replace || find.failed)) return find.status;
            return std::nullopt;
        case FindAction::ShowFind:
        case FindAction::ShowReplace: return std::nullopt;
    }
    return std::nullopt;
}
