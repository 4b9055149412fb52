// The command table: one entry a command, its grid keys, and its accelerators as Tabvane.rc has them.
#include "app/CommandTable.h"
#include "model/Table.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {
TEST(CommandTable, EachCommandHasOneEntry) {
    std::set<int> ids;
    for (const CommandEntry& command : commandTable()) {
        // insert reports false for an id already in the set, which exposes a duplicate entry.
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
        // Compares addresses: the lookup must return the table's own entry, not an equal one
        // elsewhere.
        EXPECT_EQ(findCommand(command.id), &command) << command.id;
    }
    EXPECT_EQ(findCommand(0), nullptr);
    // The cell editor serves its line break; every other command has a handler in the main window.
    EXPECT_EQ(findCommand(IDM_EDITOR_LINE_BREAK)->handler, nullptr);
}

TEST(CommandTable, GridKeysStandForTheirCommands) {
    using K = KeyAction;
    // Pairs a grid key action with the command it stands for; 0 means that the action has no
    // command.
    const std::pair<KeyAction, int> cases[] = {
        {K::SelectAll, IDM_EDIT_SELECT_ALL}, {K::Copy, IDM_EDIT_COPY},
        {K::Cut, IDM_EDIT_CUT},              {K::Paste, IDM_EDIT_PASTE},
        {K::Clear, IDM_EDIT_CLEAR},          {K::Insert, IDM_EDIT_INSERT},
        {K::Undo, IDM_EDIT_UNDO},            {K::Redo, IDM_EDIT_REDO},
        {K::New, IDM_FILE_NEW},              {K::Open, IDM_FILE_OPEN},
        {K::Save, IDM_FILE_SAVE},            {K::SaveAs, IDM_FILE_SAVE_AS},
        {K::Split, IDM_FILE_SPLIT},          {K::Append, IDM_FILE_APPEND},
        {K::Find, IDM_FIND},                 {K::FindNext, IDM_FIND_NEXT},
        {K::FindPrevious, IDM_FIND_PREVIOUS}, {K::Replace, IDM_REPLACE},
        {K::ReplaceNext, IDM_REPLACE_NEXT},  {K::ReplaceAll, IDM_REPLACE_ALL},
        {K::ToggleFilter, IDM_DATA_FILTER},  {K::GoTo, IDM_VIEW_GOTO},
        // The moves are the grid's own; None is no key.
        {K::None, 0}, {K::MoveRight, 0}, {K::MoveLastCell, 0}, {K::PageDown, 0},
    };
    for (const auto& [action, id] : cases) EXPECT_EQ(commandOfGridKey(action), id) << static_cast<int>(action);
}

TEST(CommandTable, PasteAndCellKindsWaitForAnEditableTable) {
    Table model;
    const CommandEntry& paste = *findCommand(IDM_EDIT_PASTE);
    const CommandEntry& copy = *findCommand(IDM_EDIT_COPY);
    EXPECT_TRUE(isCommandAvailable(paste, model));
    // Locking must block what changes the table, such as pasting or setting a cell kind, while
    // copying stays available.
    model.setAttribute(AttrLocked, 1);
    EXPECT_FALSE(isCommandAvailable(paste, model));
    EXPECT_FALSE(isCommandAvailable(*findCommand(IDM_SCRIPT_SET_PYTHON), model));
    EXPECT_TRUE(isCommandAvailable(copy, model));
}

#ifdef TABVANE_RESOURCES_DIR
// Binary mode keeps the carriage returns, which trimmed removes later. A file that cannot be
// opened yields an empty text, so the failure shows up in the checks on the content.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// key, flags, command: one accelerator as the resource holds it.
using Accelerator = std::tuple<int, int, int>;

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    // A line of blanks has no first character to keep, and substr with npos would throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The comma-separated fields of a line, trimmed.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    // Splits at every comma, so a line with a quoted key C, a command and the flags VIRTKEY and
    // CONTROL gives four fields, the key still in its quotes.
    for (std::string field; std::getline(in, field, ',');) fields.push_back(trimmed(field));
    return fields;
}

// The command ids that resource.h defines, by name.
std::map<std::string, int> commandIds() {
    std::map<std::string, int> ids;
    std::istringstream header(fileText(TABVANE_RESOURCES_DIR "/resource.h"));
    for (std::string line; std::getline(header, line);) {
        std::istringstream words(line);
        std::string define, name, value;
        // Words missing from a line leave their strings empty, and the condition below drops such
        // lines.
        words >> define >> name >> value;
        // Accepts plain decimal values alone. A define with another prefix, or with a value that
        // is not all digits, is left out of the map, and stoi never sees text it cannot convert.
        if (define == "#define" && name.rfind("IDM_", 0) == 0 && !value.empty() &&
            value.find_first_not_of("0123456789") == std::string::npos)
            ids[name] = std::stoi(value);
    }
    return ids;
}

// The accelerator table of Tabvane.rc, with the ids and key names resolved.
std::multiset<Accelerator> acceleratorsOfResource() {
    const std::map<std::string, int> ids = commandIds();
    // A key name the resource uses has to be listed here; an unlisted one is reported below as
    // unknown.
    const std::map<std::string, int> keyNames = {
        {"VK_RETURN", AcceleratorKeyCode::Enter}, {"VK_F5", AcceleratorKeyCode::F5}, {"VK_F8", AcceleratorKeyCode::F8}};
    // ASCII maps to 0 because it stands for the absence of the virtual-key flag.
    const std::map<std::string, int> flagNames = {
        {"VIRTKEY", AcceleratorFlag::VirtualKey}, {"ASCII", 0}, {"NOINVERT", AcceleratorFlag::NoInvert},
        {"SHIFT", AcceleratorFlag::Shift}, {"CONTROL", AcceleratorFlag::Control}, {"ALT", AcceleratorFlag::Alt}};

    const std::string rc = fileText(TABVANE_RESOURCES_DIR "/Tabvane.rc");
    const size_t begin = rc.find("ACCELERATORS");
    EXPECT_NE(begin, std::string::npos);
    // EXPECT_NE does not end the function, and ASSERT_NE cannot be used in one that returns a
    // value, so the early return is written out.
    if (begin == std::string::npos) return {};
    // The block ends at the first line that starts with END. Without the line break in the search,
    // those letters inside a name would end it too soon.
    std::istringstream block(rc.substr(begin, rc.find("\nEND", begin) - begin));
    std::multiset<Accelerator> accelerators;
    for (std::string line; std::getline(block, line);) {
        const std::vector<std::string> fields = fieldsOf(line);
        if (fields.size() < 3) continue;  // the table's name, BEGIN
        const std::string& key = fields[0];
        // A quoted key is exactly one character between two quotes, so its code is the middle
        // character.
        const bool quoted = key.size() == 3 && key.front() == '"' && key.back() == '"';
        EXPECT_TRUE(quoted || keyNames.count(key)) << "unknown key " << key;
        // Unknown names become 0 instead of making at() throw; the expectation above has already
        // reported them, and the remaining lines are still read.
        const int code = quoted ? static_cast<unsigned char>(key[1]) : keyNames.count(key) ? keyNames.at(key) : 0;
        EXPECT_TRUE(ids.count(fields[1])) << "unknown command " << fields[1];
        int flags = 0;
        // The fields from the third on are flags and are combined with OR, so their order in the
        // resource does not matter.
        for (size_t i = 2; i < fields.size(); ++i) {
            EXPECT_TRUE(flagNames.count(fields[i])) << "unknown flag " << fields[i];
            if (flagNames.count(fields[i])) flags |= flagNames.at(fields[i]);
        }
        accelerators.insert({code, flags, ids.count(fields[1]) ? ids.at(fields[1]) : 0});
    }
    return accelerators;
}

TEST(CommandTable, AcceleratorsAreThoseOfTheResource) {
    // A multiset keeps repeated accelerators, so one listed twice on one side and once on the
    // other is a difference.
    std::multiset<Accelerator> table;
    for (const CommandEntry& command : commandTable())
        for (const AcceleratorKey& key : command.accelerators)
            if (key.key != 0) table.insert({key.key, key.flags, command.id});
    const std::multiset<Accelerator> resource = acceleratorsOfResource();
    // An empty result means that the resource was not read, and is reported apart from the
    // comparison.
    EXPECT_FALSE(resource.empty());
    // Equality works both ways: an accelerator missing on either side, or one with another key,
    // flag or command, fails the test.
    EXPECT_EQ(table, resource);
}
#endif
}  // namespace
