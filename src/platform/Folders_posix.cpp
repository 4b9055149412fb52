// Folders and file locks on POSIX systems.
#include "platform/Folders.h"

#include "platform/Utf.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace platform {

// Answers folder and lock requests with POSIX calls, turning UTF-16 paths into UTF-8 on the way in
// and names back on the way out. Failures come back as false or an empty result.
char16_t pathSeparator() { return u'/'; }

std::u16string joinPath(const std::u16string& folder, const std::u16string& name) {
    // An empty folder gives the bare name, not a path from the root.
    if (folder.empty() || folder.back() == pathSeparator()) return folder + name;
    return folder + pathSeparator() + name;
}

std::u16string localDataFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return utf8ToUtf16(data);
    if (const char* home = std::getenv("HOME"); home && *home) return utf8ToUtf16(std::string(home) + "/.local/share");
    return {};
}

bool createFolders(const std::u16string& folder) {
    const std::string path = utf16ToUtf8(folder);
    constexpr mode_t kFolderMode = 0700;  // the user's own recovery data is nobody else's business
    // Starting at 1 skips the root slash: "/a/b" makes "/a", then "/a/b".
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // EEXIST also comes back for a plain file, so the final path is checked to be a folder.
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::u16string> listFiles(const std::u16string& folder) {
    std::vector<std::u16string> names;
    const std::string path = utf16ToUtf8(folder);
    DIR* dir = opendir(path.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        struct stat info{};
        const std::string full = path + "/" + entry->d_name;
        // stat follows links, so a link to a plain file is listed, while "." and ".." drop out as
        // folders.
        if (stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(utf8ToUtf16(entry->d_name));
    }
    closedir(dir);
    return names;
}

bool tryLockFile(FILE* file) { return file && flock(fileno(file), LOCK_EX | LOCK_NB) == 0; }

}  // namespace platform
