// The host functions a C script calls, compiling it with libtcc and calling its entry function.
#include "scripts/TccBinding.h"

#include "scripts/ScriptPlaces.h"
#include "scripts/ScriptStop.h"
#include "scripts/ScriptValues.h"
#include "scripts/TccApi.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

namespace {

// Beyond every line a script can have: a longer number is not a line number.
constexpr int64_t kLargestLine = int64_t(1) << 40;

// The context of the C cell that runs: the host functions receive no context of their own.
TccContext* gContext = nullptr;

// Runs one host operation for the script. A failure must not unwind through the compiled script,
// which has no unwinding information: it is reported in the cell's output and the script goes on.
template <class Operation>
auto guarded(Operation operation) {
    using Result = decltype(operation());
    try {
        return operation();
    } catch (...) {
        gContext->errorText += describeCurrentException() + "\n";
        if constexpr (!std::is_void_v<Result>) return Result{};
    }
}

// Where a stopped script ends: the call of its entry function. Compiled C cannot be interrupted
// safely, but every host call it makes can end it, by jumping back there.
std::jmp_buf gEntryCall;

#ifdef _WIN32
// Without a frame to unwind to, the run-time's longjmp restores the registers directly, as it does
// elsewhere, instead of walking the frames of the compiled script.
#define TABVANE_SET_ENTRY_CALL(buffer) _setjmp((buffer), nullptr)
#else
#define TABVANE_SET_ENTRY_CALL(buffer) setjmp(buffer)
#endif

bool stopRequested() { return gContext->stop && gContext->stop->requested(); }

// Leaves the script at the host call it is making. Between here and the entry call lie only the
// frames of the compiled C code and of the host function, which holds nothing to destroy at this
// point, so the jump skips no destructor.
[[noreturn]] void endScript() { std::longjmp(gEntryCall, 1); }

// A host operation as the script calls it: a stop asked for before or while it runs ends the
// script here.
template <class Operation>
auto hostCall(Operation operation) {
    if (stopRequested()) endScript();
    if constexpr (std::is_void_v<decltype(operation())>) {
        guarded(operation);
        if (stopRequested()) endScript();
    } else {
        const auto result = guarded(operation);
        if (stopRequested()) endScript();
        return result;
    }
}

// A copy the script receives from get_, allocated with the C run-time's malloc like strdup does.
char* copyText(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void hostGet(int row, int col, double* out) {
    if (!out) return;
    *out = hostCall([&] { return gContext->host.GetCellNumber(row, col); });
}

void hostSet(int row, int col, double value) {
    hostCall([&] { gContext->host.SetCellNumber(row, col, value); });
}

void hostGetText(int row, int col, char** text) {
    if (!text || !*text) return;
    hostCall([&] {
        char* copy = copyText(gContext->host.GetCellText(row, col));
        *text = copy;
        std::free(gContext->lastText);
        gContext->lastText = copy;
    });
}

void hostSetText(int row, int col, const char* text) {
    if (!text) return;  // nothing to store
    hostCall([&] { gContext->host.SetCellText(row, col, text); });
}

int hostSave() {
    return hostCall([] { return gContext->host.SaveTable(); });
}

void hostSetProgress(int percent) {
    hostCall([&] { gContext->host.ShowProgress(percent); });
}

int hostSaveAs(const char* path) {
    if (!path) return 0;
    return hostCall([&] { return gContext->host.SaveTableAs(path); });
}

int hostGetRowCount() {
    return hostCall([] { return static_cast<int>(gContext->host.GetRowCount()); });
}

int hostGetColCount() {
    return hostCall([] { return static_cast<int>(gContext->host.GetColCount()); });
}

void hostResize(int rows, int cols) {
    hostCall([&] { gContext->host.ResizeTable(rows, cols); });
}

unsigned long hostGetTickCount() {
    return hostCall([] { return static_cast<unsigned long>(scriptTickCount()); });
}

// The compiler calls the script "<string>" and names a line after it ("<string>:3: error: …"); the
// report names the line as the other languages do ("Line 3: error: …").
std::string messageText(std::string_view message) {
    constexpr std::string_view kScriptName = "<string>:";
    if (!message.starts_with(kScriptName)) return std::string(message);
    size_t end = kScriptName.size();
    int64_t line = 0;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9' && line < kLargestLine)
        line = line * 10 + (message[end++] - '0');
    if (end == kScriptName.size() || end >= message.size() || message[end] != ':') return std::string(message);
    return scriptPositionText({line, 0}) + std::string(message.substr(end));
}

void collectMessage(void* opaque, const char* message) {
    auto* context = static_cast<TccContext*>(opaque);
    context->errorText += messageText(message);
    context->errorText += '\n';
}

struct HostFunction {
    const char* name;
    const void* address;
};

const HostFunction kHostFunctions[] = {
    {"get", reinterpret_cast<const void*>(&hostGet)},
    {"set", reinterpret_cast<const void*>(&hostSet)},
    {"get_", reinterpret_cast<const void*>(&hostGetText)},
    {"set_", reinterpret_cast<const void*>(&hostSetText)},
    {"save", reinterpret_cast<const void*>(&hostSave)},
    {"set_progress", reinterpret_cast<const void*>(&hostSetProgress)},
    {"save_as", reinterpret_cast<const void*>(&hostSaveAs)},
    {"get_row_count", reinterpret_cast<const void*>(&hostGetRowCount)},
    {"get_col_count", reinterpret_cast<const void*>(&hostGetColCount)},
    {"resize", reinterpret_cast<const void*>(&hostResize)},
    {"get_tick_count", reinterpret_cast<const void*>(&hostGetTickCount)},
};

using WinMainEntry = int (*)(void* instance, void* previous, char* commandLine, int show);
using MainEntry = int (*)(int argc, char** argv);

// Calls the script's entry function (WinMain when there is one, else main); false when a stop ended
// the script at one of its host calls.
bool callEntry(void* winMain, void* main) {
    if (TABVANE_SET_ENTRY_CALL(gEntryCall) != 0) return false;
    if (winMain) {
        reinterpret_cast<WinMainEntry>(winMain)(nullptr, nullptr, nullptr, 1);
    } else {
        // No arguments to speak of; a main that declares argc and argv still finds them valid.
        char* noArguments[] = {nullptr};
        reinterpret_cast<MainEntry>(main)(0, noArguments);
    }
    return true;
}

}  // namespace

void runTccScript(TccContext& context, const std::string& script) {
    gContext = &context;
    std::string reason;
    const TccApi* tcc = loadTccApi(reason);
    if (!tcc) {
        context.errorText += reason;
        return;
    }

    TccState* state = tcc->tcc_new();
    if (!state) {
        context.errorText += "tcc_new error.\n";
        return;
    }
    tcc->tcc_add_include_path(state, tccIncludeFolder().c_str());
    tcc->tcc_add_library_path(state, tccLibraryFolder().c_str());
    tcc->tcc_set_output_type(state, kTccOutputMemory);
    tcc->tcc_set_error_func(state, &context, &collectMessage);

    if (tcc->tcc_compile_string(state, script.c_str()) != -1) {
        for (const HostFunction& function : kHostFunctions) tcc->tcc_add_symbol(state, function.name, function.address);
        if (tcc->tcc_relocate(state, kTccRelocateAuto) < 0) {
            context.errorText += "tcc_relocate error.\n";
        } else if (void* winMain = tcc->tcc_get_symbol(state, "WinMain")) {
            callEntry(winMain, nullptr);
        } else if (void* main = tcc->tcc_get_symbol(state, "main")) {
            callEntry(nullptr, main);
        } else {
            context.errorText += "tcc can not find 'main' or 'WinMain' function.\n";
        }
    }
    tcc->tcc_delete(state);
}
