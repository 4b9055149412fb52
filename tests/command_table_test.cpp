// The command table: one entry a command, its grid keys, and its accelerators as Tabvane.rc has them.
#include "app/CommandTable.h"
#include "model/Table.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {
TEST(CommandTable, EachCommandHasOneEntry) {
    std::set<int> ids;
    for (const CommandEntry& command : commandTable()) {
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
        EXPECT_EQ(findCommand(command.id), &command) << command.id;
    }
    EXPECT_EQ(findCommand(0), nullptr);
    // The cell editor serves its line break; every other command has a handler in the main window.
    EXPECT_EQ(findCommand(IDM_EDITOR_LINE_BREAK)->handler, nullptr);
}

TEST(CommandTable, GridKeysStandForTheirCommands) {
    using K = KeyAction;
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
    model.setAttribute(AttrLocked, 1);
    EXPECT_FALSE(isCommandAvailable(paste, model));
    EXPECT_FALSE(isCommandAvailable(*findCommand(IDM_SCRIPT_SET_PYTHON), model));
    EXPECT_TRUE(isCommandAvailable(copy, model));
}

#ifdef TABVANE_RESOURCES_DIR
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// key, flags, command: one accelerator as the resource holds it.
using Accelerator = std::tuple<int, int, int>;

// The accelerator table of Tabvane.rc, with the ids and key names resolved.
std::multiset<Accelerator> acceleratorsOfResource() {
    std::map<std::string, int> ids;
    const std::string header = fileText(TABVANE_RESOURCES_DIR "/resource.h");
    const std::regex define(R"(#define\s+(IDM_\w+)\s+(\d+))");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), define); it != std::sregex_iterator(); ++it)
        ids[(*it)[1]] = std::stoi((*it)[2]);
    const std::map<std::string, int> keyNames = {
        {"VK_RETURN", AcceleratorKeyCode::Enter}, {"VK_F5", AcceleratorKeyCode::F5}, {"VK_F8", AcceleratorKeyCode::F8}};
    const std::map<std::string, int> flagNames = {
        {"VIRTKEY", AcceleratorFlag::VirtualKey}, {"ASCII", 0}, {"NOINVERT", AcceleratorFlag::NoInvert},
        {"SHIFT", AcceleratorFlag::Shift}, {"CONTROL", AcceleratorFlag::Control}, {"ALT", AcceleratorFlag::Alt}};

    const std::string rc = fileText(TABVANE_RESOURCES_DIR "/Tabvane.rc");
    const size_t begin = rc.find("ACCELERATORS");
    const size_t end = rc.find("\nEND", begin);
    EXPECT_NE(begin, std::string::npos);
    std::istringstream block(rc.substr(begin, end - begin));
    std::multiset<Accelerator> accelerators;
    const std::regex entry(R"re(^\s*("(.)"|\w+)\s*,\s*(\w+)\s*,(.*)$)re");
    const std::regex flagWord(R"(\w+)");
    for (std::string line; std::getline(block, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, entry)) continue;
        int key = 0;
        if (match[2].matched) {
            key = static_cast<unsigned char>(match[2].str()[0]);
        } else {
            EXPECT_TRUE(keyNames.count(match[1])) << "unknown key " << match[1];
            key = keyNames.count(match[1]) ? keyNames.at(match[1]) : 0;
        }
        EXPECT_TRUE(ids.count(match[3])) << "unknown command " << match[3];
        int flags = 0;
        const std::string rest = match[4];
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), flagWord); it != std::sregex_iterator(); ++it) {
            EXPECT_TRUE(flagNames.count(it->str())) << "unknown flag " << it->str();
            if (flagNames.count(it->str())) flags |= flagNames.at(it->str());
        }
        accelerators.insert({key, flags, ids.count(match[3]) ? ids.at(match[3]) : 0});
    }
    return accelerators;
}

TEST(CommandTable, AcceleratorsAreThoseOfTheResource) {
    std::multiset<Accelerator> table;
    for (const CommandEntry& command : commandTable())
        for (const AcceleratorKey& key : command.accelerators)
            if (key.key != 0) table.insert({key.key, key.flags, command.id});
    const std::multiset<Accelerator> resource = acceleratorsOfResource();
    EXPECT_FALSE(resource.empty());
    EXPECT_EQ(table, resource);
}
#endif
}  // namespace
