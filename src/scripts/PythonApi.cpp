// Loading the Python library by its possible names and filling the entry point table from it.
#include "scripts/PythonApi.h"

#include "platform/SharedLibrary.h"
#include "platform/Utf.h"
#include "scripts/EntryPoints.h"

#include <optional>

namespace {

// 3.7 is the oldest release whose library has everything the binding uses, with the same
// declarations and structure layouts.
constexpr int kNewestMinor = 14;
constexpr int kOldestMinor = 7;

// An empty list means that no override is set and the default names apply.
std::vector<std::u16string>& namesOverride() {
    static std::vector<std::u16string> names;
    return names;
}

// The line given when the names last failed to load: every Python cell of a table would otherwise
// search for each name twice again, only to fail the same way. Forgotten when the names change.
std::optional<std::string>& rememberedFailure() {
    // Holds the whole message, line end included, ready to be handed out again as the reason.
    static std::optional<std::string> failure;
    return failure;
}

// Minor 12 gives python312.dll on Windows and libpython3.12.so.1.0 elsewhere, while minor 7 gives
// libpython3.7m.so.1.0 there.
std::u16string libraryName(int minor) {
    const std::u16string number = utf8ToUtf16(std::to_string(minor));
#ifdef _WIN32
    return u"python3" + number + u".dll";
#else
    // Up to 3.7 the file name carries the build's ABI flags, "m" for a release build.
    return u"libpython3." + number + (minor < 8 ? u"m" : u"") + u".so.1.0";
#endif
}

// Uses &= rather than && so that every lookup runs and every slot is assigned, even after one has
// failed. The result is false when a required name is absent, and missing then holds the first
// such name in the order below.
bool fill(PythonApi& api, const SymbolLookup& lookup, std::string& missing) {
    bool ok = true;
    ok &= resolveEntryPoint(api.PyImport_AppendInittab, "PyImport_AppendInittab", lookup, missing);
    ok &= resolveEntryPoint(api.Py_Initialize, "Py_Initialize", lookup, missing);
    ok &= resolveEntryPoint(api.Py_Finalize, "Py_Finalize", lookup, missing);
    ok &= resolveEntryPoint(api.PyRun_SimpleStringFlags, "PyRun_SimpleStringFlags", lookup, missing);
    ok &= resolveEntryPoint(api.PyImport_AddModule, "PyImport_AddModule", lookup, missing);
    ok &= resolveEntryPoint(api.PyModule_GetDict, "PyModule_GetDict", lookup, missing);
    ok &= resolveEntryPoint(api.PyRun_StringFlags, "PyRun_StringFlags", lookup, missing);
    ok &= resolveEntryPoint(api.PyErr_Fetch, "PyErr_Fetch", lookup, missing);
    ok &= resolveEntryPoint(api.PyErr_NormalizeException, "PyErr_NormalizeException", lookup, missing);
    ok &= resolveEntryPoint(api.PyErr_Clear, "PyErr_Clear", lookup, missing);
    ok &= resolveEntryPoint(api.PyErr_SetString, "PyErr_SetString", lookup, missing);
    ok &= resolveEntryPoint(api.PyExc_RuntimeError, "PyExc_RuntimeError", lookup, missing);
    ok &= resolveEntryPoint(api.PyObject_Repr, "PyObject_Repr", lookup, missing);
    ok &= resolveEntryPoint(api.PyObject_GetAttrString, "PyObject_GetAttrString", lookup, missing);
    ok &= resolveEntryPoint(api.PyUnicode_AsEncodedString, "PyUnicode_AsEncodedString", lookup, missing);
    ok &= resolveEntryPoint(api.PyBytes_AsString, "PyBytes_AsString", lookup, missing);
    ok &= resolveEntryPoint(api.PyLong_AsLong, "PyLong_AsLong", lookup, missing);
    ok &= resolveEntryPoint(api.Py_DecRef, "Py_DecRef", lookup, missing);
    ok &= resolveEntryPoint(api.PyModule_Create2, "PyModule_Create2", lookup, missing);
    ok &= resolveEntryPoint(api.PyArg_ParseTuple, "PyArg_ParseTuple", lookup, missing);
    ok &= resolveEntryPoint(api.Py_BuildValue, "Py_BuildValue", lookup, missing);
    // The names below may be absent: their failures go into this throwaway string and leave the
    // result alone. A slot not found stays null, so it has to be tested before use.
    std::string optional;
    resolveEntryPoint(api.PySys_SetArgv, "PySys_SetArgv", lookup, optional);
    resolveEntryPoint(api.PyThread_get_thread_ident, "PyThread_get_thread_ident", lookup, optional);
    resolveEntryPoint(api.PyThreadState_SetAsyncExc, "PyThreadState_SetAsyncExc", lookup, optional);
    resolveEntryPoint(api.PyGILState_Ensure, "PyGILState_Ensure", lookup, optional);
    resolveEntryPoint(api.PyGILState_Release, "PyGILState_Release", lookup, optional);
    resolveEntryPoint(api.PyEval_SaveThread, "PyEval_SaveThread", lookup, optional);
    resolveEntryPoint(api.PyEval_RestoreThread, "PyEval_RestoreThread", lookup, optional);
    resolveEntryPoint(api.PyExc_KeyboardInterrupt, "PyExc_KeyboardInterrupt", lookup, optional);
    return ok;
}

}  // namespace

// The default list runs from the newest minor down to the oldest, 3.14 first and 3.7 last, and
// that order decides which installed version is picked.
std::vector<std::u16string> pythonLibraryNames() {
    if (!namesOverride().empty()) return namesOverride();
    std::vector<std::u16string> names;
    for (int minor = kNewestMinor; minor >= kOldestMinor; --minor) names.push_back(libraryName(minor));
    return names;
}

// Dropping the remembered failure lets the next load search again with the new names. Passing an
// empty list brings the default names back, and with them a table that was loaded earlier.
void setPythonLibraryNames(std::vector<std::u16string> names) {
    namesOverride() = std::move(names);
    rememberedFailure().reset();
}

// Returns a pointer to one static table, or null with the reason filled in. Without an override,
// the first success is reused by every later call. While an override is set the search runs again
// on each call, unless a failure is remembered, and a success overwrites the same table, so
// pointers given out earlier then see the new entries.
const PythonApi* loadPythonApi(std::string& reason) {
    static PythonApi api;
    static bool loaded = false;
    if (loaded && namesOverride().empty()) return &api;
    if (rememberedFailure()) {
        reason = *rememberedFailure();
        return nullptr;
    }

    const std::vector<std::u16string> names = pythonLibraryNames();
    const std::u16string folder = platform::programFolder() + platform::kPathSeparator;
    void* handle = nullptr;
    std::u16string found;
    for (const std::u16string& name : names) {
        // Both places are tried for one version before the next older one: a 3.12 found by the
        // system's own search wins over a 3.9 in the program's folder, but for the same version
        // the program's folder comes first.
        for (const std::u16string& candidate : {folder + name, name}) {
            handle = platform::loadLibrary(candidate);
            if (handle) {
                found = candidate;
                break;
            }
        }
        // The first library that loads ends the search. Its entry points are checked only
        // afterwards, so one that lacks a required name fails the whole load instead of passing on
        // to the next candidate.
        if (handle) break;
    }
    if (!handle) {
        // Only the ends of the list are named, as in "python314.dll to python37.dll"; a single
        // name stands alone.
        std::string tried = names.empty() ? std::string() : utf16ToUtf8(names.front());
        if (names.size() > 1) tried += " to " + utf16ToUtf8(names.back());
        reason = "cannot load Python 3." + std::to_string(kOldestMinor) + " or later (tried " + tried + ")\n";
        rememberedFailure() = reason;
        return nullptr;
    }

    std::string missing;
    // Filled apart from the static table, so that a library with missing names leaves the entries
    // of an earlier load untouched.
    PythonApi filled;
    if (!fill(filled, [handle](const char* name) { return platform::librarySymbol(handle, name); }, missing)) {
        // Nothing of it is in use, so it can go rather than stay mapped for the rest of the run.
        platform::freeLibrary(handle);
        reason = "cannot load Python from " + utf16ToUtf8(found) + ": it has no " + missing + "\n";
        rememberedFailure() = reason;
        return nullptr;
    }
    // The handle is not freed on this path, because the addresses in the table are valid only
    // while the library stays loaded.
    api = filled;
    loaded = true;
    return &api;
}
