// The Tabvane module's functions, the interpreter's start and end for a cell, and its exception report.
#include "scripts/PythonBinding.h"

#include "platform/SharedLibrary.h"
#include "scripts/ScriptPlaces.h"
#include "scripts/ScriptStop.h"
#include "scripts/ScriptValues.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

using pyembed::Object;

namespace {

// The context of the Python cell that runs, and the library: the module functions find them here.
PythonContext* gContext = nullptr;
const PythonApi* gApi = nullptr;

// The exception a stopped script gets: KeyboardInterrupt, as for Ctrl+C in the interpreter.
Object* stopException() {
    return gApi->PyExc_KeyboardInterrupt ? *gApi->PyExc_KeyboardInterrupt : *gApi->PyExc_RuntimeError;
}

bool stopRequested() { return gContext->stop && gContext->stop->requested(); }

// Runs one host operation for the script. A failure must not unwind through the interpreter: it
// becomes a RuntimeError in the script instead. Once a stop was asked for, the operation does not
// run and the script gets the stop's exception. False when the operation failed or did not run.
template <class Operation>
bool guarded(Operation operation) {
    if (stopRequested()) {
        gApi->PyErr_SetString(stopException(), "stopped");
        return false;
    }
    try {
        operation();
        return true;
    } catch (...) {
        gApi->PyErr_SetString(*gApi->PyExc_RuntimeError, describeCurrentException().c_str());
        return false;
    }
}

ScriptHost& host() { return gContext->host; }
Object* one() { return gApi->Py_BuildValue("i", 1); }

Object* moduleGet(Object*, Object* args) {
    int row = 0, col = 0;
    if (!gApi->PyArg_ParseTuple(args, "ii", &row, &col)) return nullptr;
    double value = 0;
    if (!guarded([&] { value = host().GetCellNumber(row, col); })) return nullptr;
    return gApi->Py_BuildValue("d", value);
}

Object* moduleSet(Object*, Object* args) {
    int row = 0, col = 0;
    double value = 0;
    if (!gApi->PyArg_ParseTuple(args, "iid", &row, &col, &value)) return nullptr;
    if (!guarded([&] { host().SetCellNumber(row, col, value); })) return nullptr;
    return one();
}

Object* moduleGetText(Object*, Object* args) {
    int row = 0, col = 0;
    if (!gApi->PyArg_ParseTuple(args, "ii", &row, &col)) return nullptr;
    std::string text;
    if (!guarded([&] { text = host().GetCellText(row, col); })) return nullptr;
    return gApi->Py_BuildValue("s", text.c_str());
}

Object* moduleSetText(Object*, Object* args) {
    int row = 0, col = 0;
    const char* text = nullptr;
    if (!gApi->PyArg_ParseTuple(args, "iis", &row, &col, &text)) return nullptr;
    if (!guarded([&] { host().SetCellText(row, col, text); })) return nullptr;
    return one();
}

Object* moduleSave(Object*, Object*) {
    int result = 0;
    if (!guarded([&] { result = host().SaveTable(); })) return nullptr;
    return gApi->Py_BuildValue("i", result);
}

Object* moduleSetProgress(Object*, Object* args) {
    int percent = 0;
    if (!gApi->PyArg_ParseTuple(args, "i", &percent)) return nullptr;
    if (!guarded([&] { host().ShowProgress(percent); })) return nullptr;
    return one();
}

Object* moduleSaveAs(Object*, Object* args) {
    const char* path = nullptr;
    if (!gApi->PyArg_ParseTuple(args, "s", &path)) return nullptr;
    int result = 0;
    if (!guarded([&] { result = host().SaveTableAs(path); })) return nullptr;
    return gApi->Py_BuildValue("i", result);
}

Object* moduleGetRowCount(Object*, Object*) {
    int count = 0;
    if (!guarded([&] { count = host().GetRowCount(); })) return nullptr;
    return gApi->Py_BuildValue("i", count);
}

Object* moduleGetColCount(Object*, Object*) {
    int count = 0;
    if (!guarded([&] { count = host().GetColCount(); })) return nullptr;
    return gApi->Py_BuildValue("i", count);
}

Object* moduleResize(Object*, Object* args) {
    int rows = 0, cols = 0;
    if (!gApi->PyArg_ParseTuple(args, "ii", &rows, &cols)) return nullptr;
    if (!guarded([&] { host().ResizeTable(rows, cols); })) return nullptr;
    return one();
}

Object* moduleGetTickCount(Object*, Object*) {
    uint32_t ticks = 0;
    if (!guarded([&] { ticks = scriptTickCount(); })) return nullptr;
    // Passed as a C int: negative after about 24.8 days of uptime.
    return gApi->Py_BuildValue("i", static_cast<int>(ticks));
}

pyembed::MethodDef gMethods[] = {
    {"get", &moduleGet, pyembed::kMethVarargs, "Tabvane command:get."},
    {"set", &moduleSet, pyembed::kMethVarargs, "Tabvane command:set."},
    {"get_", &moduleGetText, pyembed::kMethVarargs, "Tabvane command:get_."},
    {"set_", &moduleSetText, pyembed::kMethVarargs, "Tabvane command:set_."},
    {"save", &moduleSave, pyembed::kMethVarargs, "Tabvane command:save."},
    {"set_progress", &moduleSetProgress, pyembed::kMethVarargs, "Tabvane command:set_progress."},
    {"save_as", &moduleSaveAs, pyembed::kMethVarargs, "Tabvane command:save_as."},
    {"get_row_count", &moduleGetRowCount, pyembed::kMethVarargs, "Tabvane command:get_row_count."},
    {"get_col_count", &moduleGetColCount, pyembed::kMethVarargs, "Tabvane command:get_col_count."},
    {"resize", &moduleResize, pyembed::kMethVarargs, "Tabvane command:resize."},
    {"get_tick_count", &moduleGetTickCount, pyembed::kMethVarargs, "Tabvane command:get_tick_count."},
    {nullptr, nullptr, 0, nullptr},
};

pyembed::ModuleDef gModule = {
    1, nullptr, nullptr, 0, nullptr,  // the object header and base, as PyModuleDef_HEAD_INIT leaves them
    "Tabvane", "Tabvane module doc string", -1, gMethods, nullptr, nullptr, nullptr, nullptr,
};

// An argument as the interpreter takes it: wchar_t is UTF-16 on Windows and UTF-32 elsewhere.
std::wstring toWide(const std::u16string& text) {
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        return std::wstring(text.begin(), text.end());
    } else {
        std::wstring wide;
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            else if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            wide.push_back(static_cast<wchar_t>(c));
        }
        return wide;
    }
}

void setArguments(const PythonApi& api) {
    if (!api.PySys_SetArgv) return;
    std::vector<std::wstring> args;
    for (const std::u16string& arg : platform::commandLineArguments()) args.push_back(toWide(arg));
    std::vector<wchar_t*> argv;
    for (std::wstring& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    api.PySys_SetArgv(static_cast<int>(args.size()), argv.data());
}

// A whole number attribute of an exception value; 0 when it has none (or None).
long numberAttribute(const PythonApi& api, Object* value, const char* name) {
    Object* attribute = api.PyObject_GetAttrString(value, name);
    long number = attribute ? api.PyLong_AsLong(attribute) : 0;
    api.Py_DecRef(attribute);
    api.PyErr_Clear();  // no such attribute, or not a number
    return number > 0 ? number : 0;
}

// The pending exception as one line: "Line <n>:" when it has a traceback, then the representation
// of its value. A syntax error has no traceback: it tells its own line and column.
void reportException(const PythonApi& api, std::string& errorText) {
    Object* type = nullptr;
    Object* value = nullptr;
    Object* traceback = nullptr;
    api.PyErr_Fetch(&type, &value, &traceback);
    api.PyErr_NormalizeException(&type, &value, &traceback);
    Object* representation = value ? api.PyObject_Repr(value) : nullptr;
    Object* encoded = representation ? api.PyUnicode_AsEncodedString(representation, "utf-8", "Error ~") : nullptr;
    if (traceback) {
        Object* line = api.PyObject_GetAttrString(traceback, "tb_lineno");
        errorText += scriptPositionText({line ? api.PyLong_AsLong(line) : 0, 0}) + ":";
        api.Py_DecRef(line);
    } else if (value) {
        if (const long line = numberAttribute(api, value, "lineno"); line > 0)
            errorText += scriptPositionText({line, numberAttribute(api, value, "offset")}) + ":";
    }
    if (encoded) {
        if (const char* bytes = api.PyBytes_AsString(encoded)) errorText += bytes;
    }
    // A representation or encoding that failed leaves its own exception behind.
    api.PyErr_Clear();
    api.Py_DecRef(encoded);
    api.Py_DecRef(representation);
    api.Py_DecRef(traceback);
    api.Py_DecRef(value);
    api.Py_DecRef(type);
}

// How often a stopped script that is still running gets the exception again: it may have caught it.
constexpr auto kInterruptRepeat = std::chrono::milliseconds(200);

// Breaks into the script from another thread once a stop is asked for: a watcher thread takes the
// interpreter's lock and raises KeyboardInterrupt in the script's thread, which the interpreter
// delivers between two steps of the script's code. (A simulated Ctrl+C would reach only the
// process's first thread, and the script runs on another.) Made and finished on the script's
// thread while it holds the interpreter's lock.
class Interrupter {
public:
    Interrupter(const PythonApi& api, ScriptStop& stop)
        : mApi(api), mStop(stop), mScriptThread(api.PyThread_get_thread_ident()) {
        mWatcher = std::thread([this] { watch(); });
        mStop.setInterrupter([this] {
            std::lock_guard lock(mMutex);
            mStopAsked = true;
            mWake.notify_all();
        });
    }
    Interrupter(const Interrupter&) = delete;
    Interrupter& operator=(const Interrupter&) = delete;

    // Once the script returned: nothing may reach the interpreter's shutdown.
    ~Interrupter() {
        mScriptRunning = false;  // the watcher reads it only while it holds the interpreter's lock
        mApi.PyThreadState_SetAsyncExc(mScriptThread, nullptr);  // one that came too late for the script
        mStop.clearInterrupter();
        {
            std::lock_guard lock(mMutex);
            mDone = true;
            mWake.notify_all();
        }
        // The watcher may be waiting for the interpreter's lock.
        void* state = mApi.PyEval_SaveThread();
        mWatcher.join();
        mApi.PyEval_RestoreThread(state);
    }

private:
    void watch() {
        std::unique_lock lock(mMutex);
        mWake.wait(lock, [this] { return mStopAsked || mDone; });
        while (!mDone) {
            lock.unlock();
            const int interpreter = mApi.PyGILState_Ensure();
            if (mScriptRunning) mApi.PyThreadState_SetAsyncExc(mScriptThread, *mApi.PyExc_KeyboardInterrupt);
            mApi.PyGILState_Release(interpreter);
            lock.lock();
            mWake.wait_for(lock, kInterruptRepeat, [this] { return mDone; });
        }
    }

    const PythonApi& mApi;
    ScriptStop& mStop;
    const unsigned long mScriptThread;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopAsked = false;
    bool mDone = false;
    bool mScriptRunning = true;
    std::thread mWatcher;
};

}  // namespace

extern "C" Object* PyInit_Math() { return gApi->PyModule_Create2(&gModule, pyembed::kApiVersion); }

void runPythonScript(PythonContext& context, const std::string& script) {
    gContext = &context;
    std::string reason;
    gApi = loadPythonApi(reason);
    if (!gApi) {
        context.errorText += reason;
        return;
    }
    const PythonApi& api = *gApi;
    api.PyImport_AppendInittab("Tabvane", &PyInit_Math);
    api.Py_Initialize();
    setArguments(api);
    api.PyRun_SimpleStringFlags("# -*- coding: UTF-8 -*-\nimport Tabvane;\n", nullptr);
    Object* main = api.PyImport_AddModule("__main__");
    Object* globals = api.PyModule_GetDict(main);
    std::optional<Interrupter> interrupter;
    if (context.stop && api.canInterrupt()) interrupter.emplace(api, *context.stop);
    Object* result = api.PyRun_StringFlags(script.c_str(), pyembed::kFileInput, globals, globals, nullptr);
    interrupter.reset();
    if (result)
        api.Py_DecRef(result);
    else
        reportException(api, context.errorText);
    api.Py_Finalize();
}
