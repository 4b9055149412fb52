#pragma once
// Folders and file locks: where the program keeps its own data for this user, making folders,
// listing them, and the lock that tells a file in use by a running copy of the program.
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The separator between a folder and a name in a path.
char16_t pathSeparator();
// folder + separator + name.
std::u16string joinPath(const std::u16string& folder, const std::u16string& name);
// The folder for data this program keeps for the user on this computer: %LOCALAPPDATA% on Windows,
// $XDG_DATA_HOME (or ~/.local/share) elsewhere. Empty when the system names none.
std::u16string localDataFolder();
// Makes the folder and every missing folder above it; true when it exists afterwards.
bool createFolders(const std::u16string& folder);
// The names (not paths) of the plain files directly inside a folder; none when it cannot be read.
std::vector<std::u16string> listFiles(const std::u16string& folder);
// Takes the lock that tells other processes the open file is in use, without waiting: false when
// another process holds it. The lock goes with the file's last handle, also when the process dies.
bool tryLockFile(FILE* file);

}  // namespace platform
