#pragma once
// The entry points of libtcc that the C binding uses. The Linux build takes them from the library it
// links; the Windows build loads libtcc.dll from plugin\tcc below the program. Either way the table
// is filled by name, so both run the same binding code.
#include <string>

struct TccState;  // the library's compiler state, never looked into

struct TccApi {
    TccState* (*tcc_new)() = nullptr;
    void (*tcc_delete)(TccState*) = nullptr;
    int (*tcc_add_include_path)(TccState*, const char* path) = nullptr;
    int (*tcc_add_library_path)(TccState*, const char* path) = nullptr;
    int (*tcc_set_output_type)(TccState*, int type) = nullptr;
    void (*tcc_set_error_func)(TccState*, void* opaque, void (*handler)(void* opaque, const char* message)) = nullptr;
    int (*tcc_compile_string)(TccState*, const char* source) = nullptr;
    int (*tcc_add_symbol)(TccState*, const char* name, const void* address) = nullptr;
    int (*tcc_relocate)(TccState*, void* memory) = nullptr;
    void* (*tcc_get_symbol)(TccState*, const char* name) = nullptr;
};

// The interface of libtcc 0.9.27, the release the program is built for: memory output is type 1,
// and relocation into memory the library allocates itself is requested with the pointer value 1.
inline constexpr int kTccOutputMemory = 1;
inline void* const kTccRelocateAuto = reinterpret_cast<void*>(1);

// The table, loaded on first use and kept for the life of the process. Null when the library cannot
// be loaded; `reason` then holds the line that says so.
const TccApi* loadTccApi(std::string& reason);

// The folders the C compiler searches: plugin/tcc/include and plugin/tcc/lib below the program,
// as the compiler takes them (ANSI code page).
std::string tccIncludeFolder();
std::string tccLibraryFolder();
