#pragma once
// The few services that differ between Windows and the other systems we build for.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The "ANSI" code page: the system code page on Windows; elsewhere Windows code page 936 by default,
// or the one named by the environment variable TABVANE_ANSI_CODEPAGE (a number such as 1252, or an
// iconv encoding name). Bytes the code page cannot decode become U+FFFD; characters it cannot
// encode become '?'.
void ansiToUtf16(std::string_view bytes, std::u16string& out);
void appendUtf16AsAnsi(std::u16string_view text, std::string& out);
inline std::u16string ansiToUtf16(std::string_view bytes) {
    std::u16string out;
    ansiToUtf16(bytes, out);
    return out;
}
inline std::string utf16ToAnsi(std::u16string_view text) {
    std::string out;
    appendUtf16AsAnsi(text, out);
    return out;
}
// Appends text in the ANSI code page only when every character survives: no default character,
// no best-fit look-alike, and the bytes decode back to the same text. Otherwise returns false and
// leaves out as it was.
bool appendUtf16AsAnsiExactly(std::u16string_view text, std::string& out);
// The number of that code page (936, 1252, …), or 0 when it is known by a name only (an iconv
// encoding name given in TABVANE_ANSI_CODEPAGE).
unsigned ansiCodePage();

// Milliseconds since some fixed moment; sleep for a number of milliseconds.
uint64_t tickCount();
void sleepMs(uint32_t ms);

// The computer's physical memory in bytes, or 0 when the system does not say.
uint64_t physicalMemoryBytes();
// A hint that a large block about to be filled should be backed by large pages where the system
// offers them on request: far fewer page faults while it is filled. Changes nothing else.
void adviseLargePages(void* memory, size_t bytes);

// Files named by UTF-16 paths.
FILE* openFile(const std::u16string& path, const char* mode);
bool fileExists(const std::u16string& path);
bool removeFile(const std::u16string& path);
// Moves `from` over `to` in one step, replacing `to` if it exists.
bool replaceFile(const std::u16string& from, const std::u16string& to);

// What a save to a path would replace, once symbolic links are followed.
enum class SaveTarget {
    Missing,      // nothing there yet: the save creates the file
    RegularFile,  // an ordinary file, which the save replaces
    NotAFile,     // a folder, device, pipe or the like, which no save may replace
};
// Follows symbolic links from `path` to the file they name and says what is there; `resolved`
// receives the path the save must write: the file a link points to (also a dangling link's target,
// so that the link stays a link), else `path` itself.
SaveTarget resolveSaveTarget(const std::u16string& path, std::u16string& resolved);
// Creates a new file for writing. Fails when anything at all already has the name (a file, a
// folder, a symbolic link, which is never followed); nameTaken tells that case from other failures.
// The file gets the permissions a new file gets (0666 less the umask on POSIX).
FILE* createNewFile(const std::u16string& path, bool& nameTaken);
// Gives an open file the permission bits (and, where the system allows it, the owner) of the file
// at `original`, so that a file that replaces another keeps its access rights. False when the
// permission bits could not be set; an owner the system does not let us give is no failure.
bool copyPermissions(FILE* file, const std::u16string& original);
int64_t seekTell(FILE* f);
bool seekTo(FILE* f, int64_t offset);
// Size of an open file in bytes, or -1; leaves the position unchanged.
int64_t fileSize(FILE* f);
// The size in bytes and the last modification time (in the system's own units, only compared for
// equality) of the file at `path`, links followed; false when there is no such file.
bool fileStamp(const std::u16string& path, int64_t& size, int64_t& modified);
// Copies up to `length` bytes from `from`'s position to `to`'s position inside the system, without
// passing them through this process, where the system offers that; both positions move on by what
// was copied. Returns the bytes copied: 0 when the system has no such copy or it fails, and then
// the caller copies the rest itself (which also reports a real read or write error).
int64_t copyFileBytes(FILE* from, FILE* to, int64_t length);
// Asks the system to start writing [offset, offset + length) of a file open for writing to disk,
// without waiting for it. False where the system takes no such request: the data then goes to disk
// when the system decides, as it would anyway.
bool startWriteBack(FILE* file, int64_t offset, int64_t length);
// Pushes everything written to an open file (the stream's buffer included) out to the disk itself
// and waits for it, so that the file's data survives a crash or a power cut from then on. False
// when the system reports that the data could not be written.
bool flushToDisk(FILE* file);
// Records the latest changes to the folder that holds `path` (a file renamed into it) on the disk
// and waits for it, where the system keeps a folder's entries apart from its files' data. False
// when that failed; where there is nothing to do (Windows: the rename writes through), true.
bool flushFolderOf(const std::u16string& path);
// Whether the file at `path` is marked read-only: the read-only attribute on Windows; elsewhere no
// write permission for us (or a read-only file system), or no write permission for anyone, which
// marks a file read-only even for the superuser, who may write it anyway. False for a missing file.
bool isReadOnlyFile(const std::u16string& path);
// Whether a file may be replaced (moved over by replaceFile) while it is open here: not on Windows.
bool canReplaceOpenFiles();
// Closes a file on a thread of its own. A file that has lost its last name is freed at that close,
// its space and the system's cache of it, which takes a noticeable while for gigabytes.
void closeInBackground(FILE* file);

// Console helpers for the command-line tool.
bool stderrIsTerminal();
void setBinaryStdout();

}  // namespace platform
