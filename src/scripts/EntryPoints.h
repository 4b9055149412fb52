#pragma once
// Filling a table of a library's entry points by name, the same way whether the library was linked
// into the program or loaded at run time.
#include <functional>
#include <string>

using SymbolLookup = std::function<void*(const char* name)>;

// Looks the name up and stores the address in the slot; a missing name is remembered in `missing`
// (the first one only) and the slot is left null.
template <class Function>
bool resolveEntryPoint(Function& slot, const char* name, const SymbolLookup& lookup, std::string& missing) {
    void* address = lookup(name);
    slot = reinterpret_cast<Function>(address);
    if (!address && missing.empty()) missing = name;
    return address != nullptr;
}
