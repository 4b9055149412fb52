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

// What a keystroke gives, accelerators first: Alt+A is the key entry's (sort ascending, as both
// menus show it), Alt with the character 'A' then needs Shift (replace all).
TEST(CommandTable, KeystrokesGiveTheirCommands) {
    struct Case {
        const char* name;
        Keystroke stroke;
        int command;
    };
    constexpr uint16_t kEnter = AcceleratorKeyCode::Enter, kF3 = 0x72, kF5 = AcceleratorKeyCode::F5, kLeft = 0x25;
    //                                  code, character, ctrl, alt, shift
    const Case cases[] = {
        {"Alt+A", {'A', false, false, true, false}, IDM_DATA_SORT_ASCENDING},
        {"Alt+Shift+A", {'A', false, false, true, true}, IDM_REPLACE_ALL},
        {"Alt+D", {'D', false, false, true, false}, IDM_DATA_SORT_DESCENDING},
        {"Alt+R", {'R', false, false, true, false}, IDM_REPLACE_NEXT},
        {"Alt+Shift+R", {'R', false, false, true, true}, IDM_REPLACE_NEXT},
        {"Ctrl+Alt+R", {'R', false, true, true, false}, IDM_DATA_SET_SIZE},
        {"Alt+O", {'O', false, false, true, false}, IDM_FILE_PAGED_OPEN},
        {"Alt+Enter", {kEnter, false, false, true, false}, IDM_EDITOR_LINE_BREAK},
        {"F5", {kF5, false, false, false, false}, IDM_SCRIPT_RUN_ALL},
        {"Shift+F5", {kF5, false, false, false, true}, 0},
        {"Alt with /", {u'/', true, false, true, false}, IDM_ABOUT},
        {"Alt with a (Alt+A's character)", {u'a', true, false, true, false}, 0},
        {"A typed", {u'A', true, false, false, true}, 0},
        {"A alone", {'A', false, false, false, false}, 0},
        // The grid's keys, after the accelerators.
        {"Ctrl+S", {'S', false, true, false, false}, IDM_FILE_SAVE},
        {"Ctrl+Alt+S", {'S', false, true, true, false}, IDM_FILE_SAVE_AS},
        {"F3", {kF3, false, false, false, false}, IDM_FIND_NEXT},
        {"Shift+F3", {kF3, false, false, false, true}, IDM_FIND_PREVIOUS},
        {"Left (a move)", {kLeft, false, false, false, false}, 0},
        {"Ctrl+S's character", {u'\x13', true, true, false, false}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(commandOfKeystroke(c.stroke), c.command) << c.name;
    EXPECT_EQ(acceleratorCommandOf({'S', false, true, false, false}), 0) << "Ctrl+S is a grid key";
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

// The accelerator table of Tabvane.rc in its order, with the ids and key names resolved.
std::vector<Accelerator> acceleratorsOfResourceInOrder() {
    const std::map<std::string, int> ids = commandIds();
    const std::map<std::string, int> keyNames = {
        {"VK_RETURN", AcceleratorKeyCode::Enter}, {"VK_F5", AcceleratorKeyCode::F5}, {"VK_F7", AcceleratorKeyCode::F7},
        {"VK_F8", AcceleratorKeyCode::F8}};
    const std::map<std::string, int> flagNames = {
        {"VIRTKEY", AcceleratorFlag::VirtualKey}, {"ASCII", 0}, {"NOINVERT", AcceleratorFlag::NoInvert},
        {"SHIFT", AcceleratorFlag::Shift}, {"CONTROL", AcceleratorFlag::Control}, {"ALT", AcceleratorFlag::Alt}};

    const std::string rc = fileText(TABVANE_RESOURCES_DIR "/Tabvane.rc");
    const size_t begin = rc.find("ACCELERATORS");
    EXPECT_NE(begin, std::string::npos);
    if (begin == std::string::npos) return {};
    std::istringstream block(rc.substr(begin, rc.find("\nEND", begin) - begin));
    std::vector<Accelerator> accelerators;
    for (std::string line; std::getline(block, line);) {
        const std::vector<std::string> fields = fieldsOf(line);
        if (fields.size() < 3) continue;  // the table's name, BEGIN
        const std::string& key = fields[0];
        const bool quoted = key.size() == 3 && key.front() == '"' && key.back() == '"';
        EXPECT_TRUE(quoted || keyNames.count(key)) << "unknown key " << key;
        const int code = quoted ? static_cast<unsigned char>(key[1]) : keyNames.count(key) ? keyNames.at(key) : 0;
        EXPECT_TRUE(ids.count(fields[1])) << "unknown command " << fields[1];
        int flags = 0;
        for (size_t i = 2; i < fields.size(); ++i) {
            EXPECT_TRUE(flagNames.count(fields[i])) << "unknown flag " << fields[i];
            if (flagNames.count(fields[i])) flags |= flagNames.at(fields[i]);
        }
        accelerators.push_back({code, flags, ids.count(fields[1]) ? ids.at(fields[1]) : 0});
    }
    return accelerators;
}

std::multiset<Accelerator> acceleratorsOfResource() {
    const std::vector<Accelerator> inOrder = acceleratorsOfResourceInOrder();
    return {inOrder.begin(), inOrder.end()};
}

// The command the system takes from the resource for a keystroke: the first entry that matches, a
// key entry by its key and exact modifiers, a character entry by its character and Alt, and on a
// key going down by the key's code with Alt held.
int systemMatch(const std::vector<Accelerator>& table, const Keystroke& stroke) {
    constexpr int kModifiers = AcceleratorFlag::Shift | AcceleratorFlag::Control | AcceleratorFlag::Alt;
    const int held = (stroke.shift ? AcceleratorFlag::Shift : 0) | (stroke.ctrl ? AcceleratorFlag::Control : 0) |
                     (stroke.alt ? AcceleratorFlag::Alt : 0);
    for (const auto& [key, flags, command] : table) {
        if (key != stroke.code) continue;
        const bool virtualKey = flags & AcceleratorFlag::VirtualKey, alt = flags & AcceleratorFlag::Alt;
        if (stroke.character ? !virtualKey && alt == stroke.alt
                             : virtualKey ? (flags & kModifiers) == held : alt && stroke.alt)
            return command;
    }
    return 0;
}

// The resource's order lets the system give every keystroke the command the table gives it: the
// key entries come before the character entries that would take their keys.
TEST(CommandTable, TheResourceOrderGivesTheTablesCommands) {
    const std::vector<Accelerator> table = acceleratorsOfResourceInOrder();
    ASSERT_FALSE(table.empty());
    std::vector<uint16_t> codes = {AcceleratorKeyCode::Enter, AcceleratorKeyCode::F5, AcceleratorKeyCode::F8, '/', '?'};
    for (uint16_t c = 'A'; c <= 'Z'; ++c) codes.push_back(c);
    for (uint16_t c = 'a'; c <= 'z'; ++c) codes.push_back(c);
    for (const uint16_t code : codes)
        for (int held = 0; held < 16; ++held) {
            const Keystroke stroke{code, (held & 8) != 0, (held & 1) != 0, (held & 2) != 0, (held & 4) != 0};
            EXPECT_EQ(acceleratorCommandOf(stroke), systemMatch(table, stroke))
                << code << " character " << stroke.character << " ctrl " << stroke.ctrl << " alt " << stroke.alt
                << " shift " << stroke.shift;
        }
}

// The English copy of the resources has no accelerator table of its own: the one checked here is
// the table of both languages.
TEST(CommandTable, OneAcceleratorTableServesBothLanguages) {
    size_t tables = 0;
    for (const char* file : {"/Tabvane.rc", "/Tabvane.en.rc"}) {
        const std::string rc = fileText(std::string(TABVANE_RESOURCES_DIR) + file);
        EXPECT_FALSE(rc.empty()) << file;
        for (size_t at = rc.find(" ACCELERATORS"); at != std::string::npos; at = rc.find(" ACCELERATORS", at + 1))
            ++tables;
    }
    EXPECT_EQ(tables, 1u);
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
