// The Tabvane module's functions, the interpreter's start and end for a cell, and its exception report.
#include "scripts/PythonBinding.h"

#include "platform/SharedLibrary.h"
#include "scripts/ScriptValues.h"

#include <type_traits>

using pyembed::Object;

namespace {

// The context of the Python cell that runs, and the library: the module functions find them here.
PythonContext* gContext = nullptr;
const PythonApi* gApi = nullptr;

// Runs one host operation for the script. A failure must not unwind through the interpreter: it
// becomes a RuntimeError in the script instead. False when the operation failed.
template <class Operation>
bool guarded(Operation operation) {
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
    // Passed as a C int: negative after about 24.8 days of uptime.
    return gApi->Py_BuildValue("i", static_cast<int>(scriptTickCount()));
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

// The pending exception as one line: "Line <n>:" when it has a traceback, then the representation
// of its value.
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
        errorText += "Line " + std::to_string(line ? api.PyLong_AsLong(line) : 0) + ":";
        api.Py_DecRef(line);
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
    Object* result = api.PyRun_StringFlags(script.c_str(), pyembed::kFileInput, globals, globals, nullptr);
    if (result)
        api.Py_DecRef(result);
    else
        reportException(api, context.errorText);
    api.Py_Finalize();
}
