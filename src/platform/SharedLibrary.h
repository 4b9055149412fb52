#pragma once
// Libraries loaded at run time, and where the running program lies: the script engines that are not
// linked into the program are found through these.
#include <string>
#include <vector>

namespace platform {

// Loads a shared library by path, or by plain file name through the system's usual search; on Windows
// that search leaves out the current directory, so that a library planted beside a document is never
// picked up. A library in use stays loaded until the process ends (an embedded interpreter cannot be
// unloaded safely). Null on failure; `reason` then receives the system's explanation when it is given.
void* loadLibrary(const std::u16string& nameOrPath, std::string* reason = nullptr);
// Lets go of a library that loaded but turned out unusable, before anything of it was used.
void freeLibrary(void* library);
// The address of a function or variable the library exports, or null.
void* librarySymbol(void* library, const char* name);

// The folder holding the running program's executable file, without a trailing separator.
std::u16string programFolder();

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// The process's command line split into arguments, the program's own name first.
std::vector<std::u16string> commandLineArguments();

}  // namespace platform
