#include "CliSupport.h"

#include "files/FileKind.h"
#include "model/CDataCore.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <cstdio>
#include <new>

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

int fail(const std::u16string& subject, const std::string& reason) {
    std::string line = "tabvane-cli: " + utf16ToUtf8(subject) + ": " + reason + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return 1;
}

namespace {
std::string openFailureReason(const std::u16string& path) {
    if (!platform::fileExists(path)) return "no such file";
    if (fileKind(path) == FileKindWorkbook) return "cannot read the file, or it is not a valid workbook";
    if (fileKind(path) == FileKindNative) return "cannot read the file, or it is not a valid table file";
    return "cannot read the file";
}
}  // namespace

bool openInput(CDataCore& model, const std::u16string& path, std::string& reason) {
    try {
        if (openTableFile(model, path)) return true;
        reason = openFailureReason(path);
    } catch (const char* message) {
        reason = message;
    } catch (const std::string& message) {
        reason = message;
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    }
    return false;
}
