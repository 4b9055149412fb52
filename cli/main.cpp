// The command-line tool's entry point: hands the arguments to runCli as UTF-16 texts.
#include "Cli.h"

#include "platform/Platform.h"
#include "platform/Utf.h"

#include <cstdio>

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    platform::setBinaryStdout();
    return runCli(args);
}
#else
int main(int argc, char** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.push_back(utf8ToUtf16(argv[i]));
    return runCli(args);
}
#endif
