// Run-time libraries and the program's own location on POSIX systems.
#include "platform/SharedLibrary.h"
#include "platform/Utf.h"

#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace platform {

// Wraps the POSIX dynamic loader and reads the program's folder and arguments from /proc, turning
// UTF-16 into UTF-8 on the way in and back on the way out. A handle from loadLibrary goes to
// librarySymbol, and to freeLibrary only while nothing of the library is in use.
void* loadLibrary(const std::u16string& nameOrPath, std::string* reason) {
    // Global symbols: the interpreter's extension modules expect to find its functions that way.
    void* library = dlopen(utf16ToUtf8(nameOrPath).c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!library && reason) {
        // dlerror clears the error it returns, so it is called once and its result kept for both
        // the test and the copy.
        const char* message = dlerror();
        *reason = message ? message : "unknown error";
    }
    return library;
}

void* librarySymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void freeLibrary(void* library) {
    if (library) dlclose(library);
}

std::u16string programFolder() {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return u".";
    // readlink writes no terminating zero: only its count tells where the path ends.
    path.resize(static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return u".";
    path.resize(slash);
    return utf8ToUtf16(path);
}

std::vector<std::u16string> commandLineArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::u16string> args;
    size_t start = 0;
    // A zero byte ends each argument: "a\0\0b\0" gives "a", an empty argument and "b", then stops
    // because start equals the size.
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.push_back(utf8ToUtf16(std::string_view(all).substr(start, end - start)));
        start = end + 1;
    }
    return args;
}

}  // namespace platform
