// Finding libtcc (linked, or loaded from the plug-in folder) and the include and library folders.
#include "scripts/TccApi.h"

#include "platform/Platform.h"
#include "platform/SharedLibrary.h"
#include "platform/Utf.h"
#include "scripts/EntryPoints.h"

#include <cstring>
#include <optional>
#include <utility>

#if TABVANE_LINKED_LIBTCC
#include <libtcc.h>
#endif

namespace {

// Builds the table of libtcc functions once per process and names the folders below the program
// that belong to the compiler. A lookup by name, over either the linked symbols or a library
// loaded at run time, feeds one shared filling step. The outcome, good or bad, stays in function
// statics, so later calls answer from there without loading again.
std::u16string pluginFolder(const char16_t* leaf) {
    const char16_t sep = platform::kPathSeparator;
    // With the separator '/' and the leaf "lib" this gives the program folder followed by
    // /plugin/tcc/lib; a null leaf gives the tcc folder itself, without a trailing separator.
    return platform::programFolder() + sep + u"plugin" + sep + u"tcc" + (leaf ? std::u16string(1, sep) + leaf : u"");
}

#if TABVANE_LINKED_LIBTCC
// The library linked into the program, looked up by the same names the DLL exports.
void* linkedSymbol(const char* name) {
    static const std::pair<const char*, void*> symbols[] = {
        {"tcc_new", reinterpret_cast<void*>(&tcc_new)},
        {"tcc_delete", reinterpret_cast<void*>(&tcc_delete)},
        {"tcc_add_include_path", reinterpret_cast<void*>(&tcc_add_include_path)},
        {"tcc_add_library_path", reinterpret_cast<void*>(&tcc_add_library_path)},
        {"tcc_set_output_type", reinterpret_cast<void*>(&tcc_set_output_type)},
        {"tcc_set_error_func", reinterpret_cast<void*>(&tcc_set_error_func)},
        {"tcc_compile_string", reinterpret_cast<void*>(&tcc_compile_string)},
        {"tcc_add_symbol", reinterpret_cast<void*>(&tcc_add_symbol)},
        {"tcc_relocate", reinterpret_cast<void*>(&tcc_relocate)},
        {"tcc_get_symbol", reinterpret_cast<void*>(&tcc_get_symbol)},
    };
    // Names are compared by content, not by pointer. A name that fill() asks for must also stand
    // in the list above, or its lookup gives null.
    for (const auto& [symbolName, address] : symbols)
        if (std::strcmp(symbolName, name) == 0) return address;
    return nullptr;
}
#endif

// The &= does not short-circuit: every name is looked up even after one has failed, and a single
// failure makes the result false.
bool fill(TccApi& api, const SymbolLookup& lookup, std::string& missing) {
    bool ok = true;
    ok &= resolveEntryPoint(api.tcc_new, "tcc_new", lookup, missing);
    ok &= resolveEntryPoint(api.tcc_delete, "tcc_delete", lookup, missing);
    ok &= resolveEntryPoint(api.tcc_add_include_path, "tcc_add_include_path", lookup, missing);
    ok &= resolveEntryPoint(api.tcc_add_library_path, "tcc_add_library_path", lookup, missing);
    ok &= resolveEntryPoint(api.tcc_set_output_type, "tcc_set_output_type", lookup, missing);
    ok &= resolveEntryPoint(api.tcc_set_error_func, "tcc_set_error_func", lookup, missing);
    ok &= resolveEntryPoint(api.tcc_compile_string, "tcc_compile_string", lookup, missing);
    ok &= resolveEntryPoint(api.tcc_add_symbol, "tcc_add_symbol", lookup, missing);
    ok &= resolveEntryPoint(api.tcc_relocate, "tcc_relocate", lookup, missing);
    ok &= resolveEntryPoint(api.tcc_get_symbol, "tcc_get_symbol", lookup, missing);
    return ok;
}

}  // namespace

std::string tccIncludeFolder() { return platform::utf16ToAnsi(pluginFolder(u"include")); }
std::string tccLibraryFolder() { return platform::utf16ToAnsi(pluginFolder(u"lib")); }

const TccApi* loadTccApi(std::string& reason) {
    static TccApi api;
    static bool loaded = false;
    // The line of a failed load, given again to every later C cell rather than trying the library again.
    static std::optional<std::string> failure;
    // On success the caller's reason is left untouched.
    if (loaded) return &api;
    if (failure) {
        reason = *failure;
        return nullptr;
    }

#if TABVANE_LINKED_LIBTCC
    const SymbolLookup lookup = linkedSymbol;
    const std::string library = "libtcc";
#else
#ifdef _WIN32
    const std::u16string path = pluginFolder(u"libtcc.dll");
#else
    const std::u16string path = pluginFolder(u"libtcc.so");
#endif
    const std::string library = platform::utf16ToAnsi(path);  // the C context reports in ANSI
    std::string why;
    void* handle = platform::loadLibrary(path, &why);
    if (!handle) {
        reason = "cannot load the C compiler library " + library + " (" + why + ")\n";
        failure = reason;
        return nullptr;
    }
    // The handle is captured by value and kept nowhere else. After a successful load nothing here
    // frees the library, so the function pointers in the table stay valid.
    const SymbolLookup lookup = [handle](const char* name) { return platform::librarySymbol(handle, name); };
#endif

    std::string missing;
    // Filled as a local first: the static table is assigned only when every entry was found, so a
    // failed attempt leaves no partial table behind.
    TccApi filled;
    if (!fill(filled, lookup, missing)) {
#if !TABVANE_LINKED_LIBTCC
        // Nothing of it is in use, so it can go rather than stay mapped for the rest of the run.
        platform::freeLibrary(handle);
#endif
        reason = "cannot load the C compiler library " + library + ": it has no " + missing + "\n";
        // Stored before returning, so the next call takes the early exit above and never reaches
        // the library that was just released.
        failure = reason;
        return nullptr;
    }
    api = filled;
    loaded = true;
    return &api;
}
