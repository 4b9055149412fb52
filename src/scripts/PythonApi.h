#pragma once
// The entry points of the Python 3 library that the Python binding uses, declared here rather than
// taken from the interpreter's headers: the library is loaded at run time (python3X.dll on Windows,
// 3.7 or later; libpython3.X.so elsewhere) and the table is filled by name on every system.
#include <cstdint>
#include <string>
#include <vector>

namespace pyembed {

struct Object;  // PyObject, never looked into
struct CompilerFlags;

using CFunction = Object* (*)(Object* self, Object* args);

// PyMethodDef
struct MethodDef {
    const char* name;
    CFunction function;
    int flags;
    const char* doc;
};

// PyModuleDef with its PyModuleDef_Base (a non-debug build's object header: reference count, type).
struct ModuleDef {
    std::intptr_t refCount;
    void* type;
    Object* (*init)();
    std::intptr_t index;
    Object* copy;
    const char* name;
    const char* doc;
    std::intptr_t size;
    MethodDef* methods;
    void* slots;
    void* traverse;
    void* clear;
    void* free;
};

inline constexpr int kMethVarargs = 1;    // METH_VARARGS
inline constexpr int kFileInput = 257;    // Py_file_input
inline constexpr int kApiVersion = 1013;  // PYTHON_API_VERSION

}  // namespace pyembed

struct PythonApi {
    using Object = pyembed::Object;

    int (*PyImport_AppendInittab)(const char* name, Object* (*init)()) = nullptr;
    void (*Py_Initialize)() = nullptr;
    void (*Py_Finalize)() = nullptr;
    void (*PySys_SetArgv)(int argc, wchar_t** argv) = nullptr;  // may be missing from later releases
    int (*PyRun_SimpleStringFlags)(const char* command, pyembed::CompilerFlags* flags) = nullptr;
    Object* (*PyImport_AddModule)(const char* name) = nullptr;
    Object* (*PyModule_GetDict)(Object* module) = nullptr;
    Object* (*PyRun_StringFlags)(const char* source, int start, Object* globals, Object* locals,
                                 pyembed::CompilerFlags* flags) = nullptr;
    void (*PyErr_Fetch)(Object** type, Object** value, Object** traceback) = nullptr;
    void (*PyErr_NormalizeException)(Object** type, Object** value, Object** traceback) = nullptr;
    void (*PyErr_Clear)() = nullptr;
    void (*PyErr_SetString)(Object* type, const char* message) = nullptr;
    Object** PyExc_RuntimeError = nullptr;
    Object* (*PyObject_Repr)(Object* object) = nullptr;
    Object* (*PyObject_GetAttrString)(Object* object, const char* name) = nullptr;
    Object* (*PyUnicode_AsEncodedString)(Object* text, const char* encoding, const char* errors) = nullptr;
    char* (*PyBytes_AsString)(Object* bytes) = nullptr;
    long (*PyLong_AsLong)(Object* number) = nullptr;
    void (*Py_DecRef)(Object* object) = nullptr;
    Object* (*PyModule_Create2)(pyembed::ModuleDef* definition, int apiVersion) = nullptr;
    int (*PyArg_ParseTuple)(Object* args, const char* format, ...) = nullptr;
    Object* (*Py_BuildValue)(const char* format, ...) = nullptr;

    // Breaking into a running script from another thread. Every release the binding loads has them;
    // should one be missing, scripts still run, and a stop reaches them only at their host calls.
    unsigned long (*PyThread_get_thread_ident)() = nullptr;
    int (*PyThreadState_SetAsyncExc)(unsigned long threadId, Object* exception) = nullptr;
    int (*PyGILState_Ensure)() = nullptr;  // PyGILState_STATE, handed back to PyGILState_Release
    void (*PyGILState_Release)(int state) = nullptr;
    void* (*PyEval_SaveThread)() = nullptr;  // PyThreadState*, never looked into
    void (*PyEval_RestoreThread)(void* threadState) = nullptr;
    Object** PyExc_KeyboardInterrupt = nullptr;

    bool canInterrupt() const {
        return PyThread_get_thread_ident && PyThreadState_SetAsyncExc && PyGILState_Ensure && PyGILState_Release &&
               PyEval_SaveThread && PyEval_RestoreThread && PyExc_KeyboardInterrupt;
    }
};

// The table, loaded on first use and kept for the life of the process. Null when no Python library
// can be loaded; `reason` then holds the line that says so (UTF-8). A failure is remembered: later
// calls give the same line without searching again.
const PythonApi* loadPythonApi(std::string& reason);

// The library file names tried, newest release first, each in the program's folder and then through
// the system's search (which leaves out the current directory).
std::vector<std::u16string> pythonLibraryNames();
// Replaces the names tried, which are then searched at every load until one fails (tests use it to
// make loading fail); an empty list restores the default. Either way a remembered failure is
// forgotten.
void setPythonLibraryNames(std::vector<std::u16string> names);
