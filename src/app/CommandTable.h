#pragma once
// The program's commands in one table: each menu or accelerator command's id, its accelerator keys,
// its grid key, the handler that carries it out and when it may run. The menus, the accelerators'
// checks and the grid's keys all read it.
//
// Adding a command: its id in resources/resource.h, its menu item (and accelerator) in
// resources/Tabvane.rc, and one entry here with its handler.
#include "app/CommandHandlers.h"
#include "view/GridInteraction.h"

#include <array>
#include <cstdint>
#include <span>

class Table;

// The modifier and kind bits of an accelerator, with the values of the accelerator resource (and
// of ACCEL::fVirt), so that the table compares directly with what the resource holds.
namespace AcceleratorFlag {
constexpr uint8_t VirtualKey = 0x01;  // the key is a virtual-key code, else a character
constexpr uint8_t NoInvert = 0x02;    // the menu bar does not flash (every entry of ours)
constexpr uint8_t Shift = 0x04;
constexpr uint8_t Control = 0x08;
constexpr uint8_t Alt = 0x10;
}  // namespace AcceleratorFlag

// The virtual-key codes of the accelerators that are not letters.
namespace AcceleratorKeyCode {
constexpr uint16_t Enter = 0x0D, F5 = 0x74, F7 = 0x76, F8 = 0x77;
}  // namespace AcceleratorKeyCode

// One key of the accelerator resource; key 0 is no key.
struct AcceleratorKey {
    uint16_t key = 0;
    uint8_t flags = 0;
    friend bool operator==(const AcceleratorKey&, const AcceleratorKey&) = default;
};

// A virtual key (a letter's upper-case code, or an AcceleratorKeyCode) with its modifiers.
constexpr AcceleratorKey virtualKey(uint16_t key, uint8_t modifiers = 0) {
    return {key, static_cast<uint8_t>(AcceleratorFlag::VirtualKey | AcceleratorFlag::NoInvert | modifiers)};
}
// A typed character with its modifiers.
constexpr AcceleratorKey character(char16_t typed, uint8_t modifiers = 0) {
    return {static_cast<uint16_t>(typed), static_cast<uint8_t>(AcceleratorFlag::NoInvert | modifiers)};
}

// A key going down, or a character typed, with the modifiers held at that moment.
struct Keystroke {
    uint16_t code = 0;       // a virtual-key code (a letter's upper-case code), or the typed character
    bool character = false;  // a typed character (WM_CHAR, WM_SYSCHAR), else a key going down
    bool ctrl = false, alt = false, shift = false;
};

enum class CommandAvailability {
    Always,
    EditableTable,  // ignored while the table is locked against edits
};

constexpr int kMostAcceleratorsOfOneCommand = 2;

struct CommandEntry {
    int id = 0;  // IDM_... of resources/resource.h
    std::array<AcceleratorKey, kMostAcceleratorsOfOneCommand> accelerators{};
    KeyAction gridKey = KeyAction::None;  // the grid's own key for it (see keyAction)
    void (CommandHandlers::*handler)() = nullptr;  // null: the cell editor serves it, not the main window
    CommandAvailability availability = CommandAvailability::Always;
};

// Every command, in the order of the menus; the accelerator-only ones last.
std::span<const CommandEntry> commandTable();
// The entry of a command id; null for ids that are not commands.
const CommandEntry* findCommand(int id);
// The command a grid key stands for; 0 for the moves and keys without a command.
int commandOfGridKey(KeyAction action);
// The accelerator command of a keystroke, matched as the system matches the accelerator resource:
// a key entry by its key and exactly its modifiers; a character entry by its character and whether
// Alt is held, and also on a key going down with Alt held whose code is that character. So Alt with
// the character 'A' is Alt+Shift+A, while Alt+A is the key entry's: key entries win, the resource
// lists them first. 0 for none.
int acceleratorCommandOf(const Keystroke& stroke);
// The command a keystroke gives in the main window: its accelerator's, else its grid key's (the
// accelerator table sees a key before the window does); 0 for none.
int commandOfKeystroke(const Keystroke& stroke);
// Whether the command may run on this table now.
bool isCommandAvailable(const CommandEntry& command, const Table& model);
