// Folders and file locks on Windows.
#include "platform/Folders.h"

#include "platform/WideText.h"

#include <iterator>
#include <io.h>
#include <windows.h>

namespace platform {

char16_t pathSeparator() { return u'\\'; }

std::u16string joinPath(const std::u16string& folder, const std::u16string& name) {
    if (folder.empty() || folder.back() == u'\\' || folder.back() == u'/') return folder + name;
    return folder + pathSeparator() + name;
}

std::u16string localDataFolder() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, DWORD(std::size(buffer)));
    if (length == 0 || length >= std::size(buffer)) return {};
    return std::u16string(fromWide(buffer), length);
}

bool createFolders(const std::u16string& folder) {
    // Each folder on the way down, skipping the drive ("C:\") or share ("\\server\share\") part.
    for (size_t at = 0; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != u'\\' && folder[at] != u'/') continue;
        const std::u16string part = folder.substr(0, at);
        if (part.empty() || part.back() == u':' || part.back() == u'\\') continue;
        CreateDirectoryW(wide(part), nullptr);  // an existing one is fine; checked below
    }
    const DWORD attributes = GetFileAttributesW(wide(folder));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::u16string> listFiles(const std::u16string& folder) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found{};
    const std::u16string pattern = joinPath(folder, u"*");
    HANDLE search = FindFirstFileW(wide(pattern), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fromWide(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool tryLockFile(FILE* file) {
    if (!file) return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE) return false;
    // The first byte stands for the whole file: readers of the file are not kept out by it.
    OVERLAPPED where{};
    where.Offset = 0xFFFFFFFE;  // far past any real content, so reading the file is never blocked
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) != 0;
}

}  // namespace platform
