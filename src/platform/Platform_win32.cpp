// Platform services on Windows: the system code page, wide-character file names.
#include "platform/Platform.h"
#include "platform/Utf.h"
#include "platform/WideText.h"

#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {
namespace {
// Code pages whose conversions take no flags and cannot report a default character: their bytes are
// decoded back and compared instead.
bool convertsWithoutFlags(UINT codePage) {
    return codePage == 42 || codePage == 54936 || codePage == 65000 || codePage == 65001 ||
           (codePage >= 50220 && codePage <= 50229) || (codePage >= 57002 && codePage <= 57011);
}

bool decodesBackTo(UINT codePage, std::string_view bytes, std::u16string_view text) {
    const int length = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (n != static_cast<int>(text.size())) return false;
    std::u16string back(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(back.data()), n);
    return back == text;
}

// The path a handle's file has once every link is followed, in the \\?\ form.
std::u16string finalPathOf(HANDLE file) {
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(file, reinterpret_cast<wchar_t*>(path.data()),
                                                  static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n);
    }
}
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

void appendUtf16AsAnsi(std::u16string_view text, std::string& out) {
    if (isAscii(text)) {
        out.append(text.begin(), text.end());
        return;
    }
    const wchar_t* src = wideUnits(text);
    int n = WideCharToMultiByte(CP_ACP, 0, src, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    size_t start = out.size();
    out.resize(start + n);
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, src, static_cast<int>(text.size()), out.data() + start, n, nullptr, nullptr);
}

unsigned ansiCodePage() { return GetACP(); }

bool appendUtf16AsAnsiExactly(std::u16string_view text, std::string& out) {
    if (isAscii(text)) {
        out.append(text.begin(), text.end());
        return true;
    }
    const UINT codePage = GetACP();
    const bool plain = convertsWithoutFlags(codePage);
    const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* reportDefault = plain ? nullptr : &usedDefault;
    const wchar_t* src = wideUnits(text);
    const int length = static_cast<int>(text.size());
    // No code page takes more than four bytes for a UTF-16 unit, except those with shift sequences
    // (among the plain ones), whose size is asked for first.
    const int room = plain ? WideCharToMultiByte(codePage, 0, src, length, nullptr, 0, nullptr, nullptr) : length * 4;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(room > 0 ? room : 0));
    const int n = room > 0 ? WideCharToMultiByte(codePage, flags, src, length, out.data() + start, room, nullptr,
                                                 reportDefault)
                           : 0;
    out.resize(start + static_cast<size_t>(n > 0 ? n : 0));
    if (n <= 0 || usedDefault || (plain && !decodesBackTo(codePage, std::string_view(out).substr(start), text))) {
        out.resize(start);
        return false;
    }
    return true;
}

uint64_t tickCount() { return GetTickCount64(); }
void sleepMs(uint32_t ms) { Sleep(ms); }

// Large pages on Windows need a privilege that ordinary users lack: nothing to ask for.
void adviseLargePages(void*, size_t) {}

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

SaveTarget resolveSaveTarget(const std::u16string& path, std::u16string& resolved) {
    resolved = path;
    const DWORD attributes = GetFileAttributesW(wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return SaveTarget::Missing;
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return SaveTarget::NotAFile;
    }
    // Opening the path follows links and reaches devices ("NUL", "COM1") that show no attributes.
    HANDLE file = CreateFileW(wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)  // nothing behind the name, or a file we may not open: the replace will tell
        return attributes == INVALID_FILE_ATTRIBUTES ? SaveTarget::Missing : SaveTarget::RegularFile;
    SaveTarget kind = SaveTarget::RegularFile;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        kind = SaveTarget::NotAFile;
    } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        std::u16string target = finalPathOf(file);
        if (!target.empty()) resolved = std::move(target);
    }
    CloseHandle(file);
    return kind;
}

FILE* createNewFile(const std::u16string& path, bool& nameTaken) {
    HANDLE handle = CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || fileExists(path);
        return nullptr;
    }
    nameTaken = false;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(handle);
        DeleteFileW(wide(path));
        return nullptr;
    }
    FILE* file = _fdopen(fd, "wb");
    if (!file) {
        _close(fd);
        DeleteFileW(wide(path));
    }
    return file;
}

// A new file takes the access rights its folder hands down, as the file it replaces did.
bool copyPermissions(FILE*, const std::u16string&) { return true; }

int64_t seekTell(FILE* f) { return _ftelli64(f); }
bool seekTo(FILE* f, int64_t offset) { return _fseeki64(f, offset, SEEK_SET) == 0; }

// Windows has no in-system copy of a byte range between two open files: the caller copies.
int64_t copyFileBytes(FILE*, FILE*, int64_t) { return 0; }
bool startWriteBack(FILE*, int64_t, int64_t) { return false; }

bool flushToDisk(FILE* file) {
    if (std::fflush(file) != 0) return false;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

// replaceFile moves with MOVEFILE_WRITE_THROUGH: the folder's new entry is on disk when it returns.
bool flushFolderOf(const std::u16string&) { return true; }

bool isReadOnlyFile(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool canReplaceOpenFiles() { return false; }
void closeInBackground(FILE* file) { std::fclose(file); }

int64_t fileSize(FILE* f) {
    LARGE_INTEGER size;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size)) return -1;
    return size.QuadPart;
}

bool fileStamp(const std::u16string& path, int64_t& size, int64_t& modified) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide(path), GetFileExInfoStandard, &data)) return false;
    size = static_cast<int64_t>((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    modified = static_cast<int64_t>((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                    data.ftLastWriteTime.dwLowDateTime);
    return true;
}

bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
void setBinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }

}  // namespace platform
