// Platform services on Windows: the system code page, wide-character file names.
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {
namespace {
const wchar_t* wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
}  // namespace

void ansiToUtf16(std::string_view bytes, std::u16string& out) {
    out.clear();
    if (isAscii(bytes)) {
        out.assign(bytes.begin(), bytes.end());
        return;
    }
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    out.resize(n);
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                            reinterpret_cast<wchar_t*>(out.data()), n);
}

std::u16string ansiToUtf16(std::string_view bytes) {
    std::u16string out;
    ansiToUtf16(bytes, out);
    return out;
}

void appendUtf16AsAnsi(std::u16string_view text, std::string& out) {
    if (isAscii(text)) {
        out.append(text.begin(), text.end());
        return;
    }
    const auto* src = reinterpret_cast<const wchar_t*>(text.data());
    int n = WideCharToMultiByte(CP_ACP, 0, src, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    size_t start = out.size();
    out.resize(start + n);
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, src, static_cast<int>(text.size()), out.data() + start, n, nullptr, nullptr);
}

std::string utf16ToAnsi(std::u16string_view text) {
    std::string out;
    appendUtf16AsAnsi(text, out);
    return out;
}

uint64_t tickCount() { return GetTickCount64(); }
void sleepMs(uint32_t ms) { Sleep(ms); }

uint64_t physicalMemoryBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

FILE* openFile(const std::u16string& path, const char* mode) {
    std::wstring wmode(mode, mode + std::strlen(mode));
    return _wfopen(wide(path), wmode.c_str());
}

bool fileExists(const std::u16string& path) { return GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES; }

bool removeFile(const std::u16string& path) { return DeleteFileW(wide(path)) != 0; }

bool replaceFile(const std::u16string& from, const std::u16string& to) {
    return MoveFileExW(wide(from), wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

int64_t seekTell(FILE* f) { return _ftelli64(f); }
bool seekTo(FILE* f, int64_t offset) { return _fseeki64(f, offset, SEEK_SET) == 0; }

int64_t fileSize(FILE* f) {
    LARGE_INTEGER size;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size)) return -1;
    return size.QuadPart;
}

bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
void setBinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }

}  // namespace platform
