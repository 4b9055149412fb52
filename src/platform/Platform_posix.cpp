// Platform services on POSIX systems: code page conversions through iconv, paths as UTF-8.
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <iconv.h>
#include <system_error>
#include <thread>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Provides the platform services through POSIX calls and iconv. UTF-16 paths become UTF-8 just
// before they reach the system. Text in the ANSI code page passes through a pair of iconv
// converters kept per thread, with plain ASCII taking a shortcut around them. The lossy
// conversions put a replacement where a character fails and go on, while the exact one undoes its
// output and reports failure. The file functions work on both a stream and its descriptor, so they
// flush or reposition the stream where the two must agree.
std::string ansiCharset() {
    const char* configured = std::getenv("TABVANE_ANSI_CODEPAGE");
    std::string name = configured && *configured ? configured : "936";
    bool numeric = name.find_first_not_of("0123456789") == std::string::npos;
    // "1252" becomes "CP1252"; a name with any other character, such as "GB18030", goes to iconv
    // as it is.
    return numeric ? "CP" + name : name;
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One converter pair per thread, opened on first use.
struct Converters {
    iconv_t toUtf16 = kNoConverter;
    iconv_t fromUtf16 = kNoConverter;
    Converters() {
        std::string charset = ansiCharset();
        toUtf16 = iconv_open("UTF-16LE", charset.c_str());
        fromUtf16 = iconv_open(charset.c_str(), "UTF-16LE");
        // Each direction falls back by itself when iconv does not know the configured name. If
        // this fails too, the handle stays kNoConverter and the callers use Latin-1.
        if (toUtf16 == kNoConverter) toUtf16 = iconv_open("UTF-16LE", "CP936");
        if (fromUtf16 == kNoConverter) fromUtf16 = iconv_open("CP936", "UTF-16LE");
    }
    ~Converters() {
        if (toUtf16 != kNoConverter) iconv_close(toUtf16);
        if (fromUtf16 != kNoConverter) iconv_close(fromUtf16);
    }
};

Converters& converters() {
    // An iconv handle carries conversion state, so threads cannot share one. The charset is read
    // once per thread, at its first conversion that needs a converter.
    thread_local Converters c;
    return c;
}

std::string utf8Path(const std::u16string& path) { return utf16ToUtf8(path); }

constexpr size_t kIconvFailed = static_cast<size_t>(-1);
// Symbolic links followed from a save target before giving up (a loop, or a chain too long).
constexpr int kMostLinkHops = 40;

// Converts all of text, and ends any shift state, into out from `start` on; false when iconv meets a
// character it lacks or makes a conversion it calls irreversible. A conversion that ends well
// leaves the converter in its initial state; one that fails resets it.
bool convertWhole(iconv_t cd, std::u16string_view text, std::string& out, size_t start) {
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * 2;
    size_t written = start;
    out.resize(start + text.size() * 4 + 16);
    // Two phases: first the text, then a call without input that writes the closing shift
    // sequence. After E2BIG the same phase goes on where it stopped, since iconv has moved in and
    // inLeft past what it converted.
    for (bool flushing = false;;) {
        char* dst = out.data() + written;
        size_t outLeft = out.size() - written;
        const size_t before = outLeft;
        const size_t r =
            flushing ? iconv(cd, nullptr, nullptr, &dst, &outLeft) : iconv(cd, &in, &inLeft, &dst, &outLeft);
        // Counted before the result is looked at, because iconv may have written part of the
        // output before it failed.
        written += before - outLeft;
        if (r == kIconvFailed && errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if (r != 0) {  // a failure, or conversions that cannot be undone
            // Leaves out enlarged and partly filled; the caller must cut it back to start.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            return false;
        }
        if (flushing) break;
        flushing = true;
    }
    out.resize(written);
    return true;
}
}  // namespace

void ansiToUtf16(std::string_view bytes, std::u16string& out) {
    out.clear();
    if (isAscii(bytes)) {
        out.assign(bytes.begin(), bytes.end());
        return;
    }
    iconv_t cd = converters().toUtf16;
    if (cd == kNoConverter) {  // no converter at all: read the bytes as Latin-1
        out.assign(reinterpret_cast<const unsigned char*>(bytes.data()),
                   reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size());
        return;
    }
    // Drops any shift state left by an earlier conversion on this thread.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(bytes.size() + 1);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t written = 0;
    while (inLeft > 0) {
        char* dst = reinterpret_cast<char*>(out.data() + written);
        size_t outLeft = (out.size() - written) * 2;
        size_t before = outLeft;
        size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        // iconv counts bytes, written counts 16-bit units.
        written += (before - outLeft) / 2;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A byte the code page cannot decode, or a sequence cut off at the end.
        if (written >= out.size()) out.resize(out.size() * 2);
        // Only one byte is given up before decoding resumes. A lone lead byte at the end of the
        // input thus becomes one U+FFFD and ends the loop with inLeft at 0.
        out[written++] = u'\uFFFD';
        ++in;
        --inLeft;
    }
    out.resize(written);
}

void appendUtf16AsAnsi(std::u16string_view text, std::string& out) {
    if (isAscii(text)) {
        out.append(text.begin(), text.end());
        return;
    }
    iconv_t cd = converters().fromUtf16;
    if (cd == kNoConverter) {
        for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
        return;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * 2;
    size_t start = out.size();
    // A first guess at the space; the E2BIG branch doubles the buffer when it falls short.
    out.resize(start + text.size() * 4 + 8);
    size_t written = start;
    while (inLeft > 0) {
        char* dst = out.data() + written;
        size_t outLeft = out.size() - written;
        size_t before = outLeft;
        size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        written += before - outLeft;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A character the code page lacks: its default character, then go on after it.
        if (written >= out.size()) out.resize(out.size() * 2);
        out[written++] = '?';
        char16_t unit;
        std::memcpy(&unit, in, 2);
        // A surrogate pair is skipped whole, so U+1F600, stored as D83D DE00, gives one '?' and
        // not two in a code page that lacks it.
        size_t skip = (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) ? 4 : 2;
        in += skip;
        inLeft -= std::min(skip, inLeft);
    }
    out.resize(written);
}

unsigned ansiCodePage() {
    const std::string charset = ansiCharset();
    // Only "CP" followed by nothing but digits has a number: "CP1252" gives 1252, "UTF-8" gives 0.
    if (charset.rfind("CP", 0) != 0 || charset.size() == 2) return 0;
    if (charset.find_first_not_of("0123456789", 2) != std::string::npos) return 0;
    return static_cast<unsigned>(std::strtoul(charset.c_str() + 2, nullptr, 10));
}

bool appendUtf16AsAnsiExactly(std::u16string_view text, std::string& out) {
    if (isAscii(text)) {
        out.append(text.begin(), text.end());
        return true;
    }
    iconv_t cd = converters().fromUtf16;
    if (cd == kNoConverter) {  // the bytes are read back as Latin-1
        if (!std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; })) return false;
        out.append(text.begin(), text.end());
        return true;
    }
    const size_t start = out.size();
    thread_local std::u16string back;
    if (convertWhole(cd, text, out, start)) {
        // Decoding only the newly added bytes and comparing them catches substitutions that iconv
        // did not count as irreversible.
        ansiToUtf16(std::string_view(out).substr(start), back);
        if (back == text) return true;
    }
    // Reached both after a failed conversion and after a failed comparison; what out held before
    // the call is kept.
    out.resize(start);
    return false;
}

uint64_t tickCount() {
    // The monotonic clock does not jump when the system time is set, so differences between two
    // calls are meaningful.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

void sleepMs(uint32_t ms) {
    // The split keeps the nanoseconds below one second, as nanosleep demands: 1500 ms is 1 s and
    // 500000000 ns.
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

uint64_t physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void adviseLargePages(void* memory, size_t bytes) {
#ifdef MADV_HUGEPAGE
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return;
    const auto page = static_cast<uintptr_t>(pageSize);
    // madvise needs a page-aligned start, so begin is rounded up and end down, leaving out pages
    // shared with other data. With 4096-byte pages, 0x3000 bytes at 0x1100 give 0x2000 to 0x4000.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(memory) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) & ~(page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)bytes;
#endif
}

FILE* openFile(const std::u16string& path, const char* mode) { return std::fopen(utf8Path(path).c_str(), mode); }

bool fileExists(const std::u16string& path) {
    struct stat st{};
    // stat follows links: a dangling link counts as missing, and a folder counts as existing.
    return ::stat(utf8Path(path).c_str(), &st) == 0;
}

bool removeFile(const std::u16string& path) { return std::remove(utf8Path(path).c_str()) == 0; }

bool replaceFile(const std::u16string& from, const std::u16string& to) {
    // rename replaces the target in one step but works only within one file system, so the new
    // file has to be written on the same one as its target.
    return std::rename(utf8Path(from).c_str(), utf8Path(to).c_str()) == 0;
}

SaveTarget resolveSaveTarget(const std::u16string& path, std::u16string& resolved) {
    std::string current = utf8Path(path);
    resolved = path;
    for (int hop = 0; hop < kMostLinkHops; ++hop) {
        struct stat st{};
        // lstat looks at the link itself, which lets the loop follow one link at a time and learn
        // the name a dangling link points to.
        if (::lstat(current.c_str(), &st) != 0) {
            // Only a missing name may be created. Other errors, such as a folder that may not be
            // searched, refuse the save.
            if (errno != ENOENT) return SaveTarget::NotAFile;
            resolved = utf8ToUtf16(current);
            return SaveTarget::Missing;
        }
        if (!S_ISLNK(st.st_mode)) {
            resolved = utf8ToUtf16(current);
            return S_ISREG(st.st_mode) ? SaveTarget::RegularFile : SaveTarget::NotAFile;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link);
        // readlink cuts a long target without an error, so a completely filled buffer is taken as
        // too long.
        if (n <= 0 || static_cast<size_t>(n) >= sizeof link) return SaveTarget::NotAFile;
        std::string next(link, static_cast<size_t>(n));
        if (utf16ToUtf8(utf8ToUtf16(next)) != next) return SaveTarget::NotAFile;  // no UTF-16 name for it
        if (next[0] != '/') {  // relative to the folder that holds the link
            const size_t slash = current.rfind('/');
            // A link /home/u/a.csv to ../b.csv becomes /home/u/../b.csv. Without a slash in
            // current, the target is already relative to the working folder.
            if (slash != std::string::npos) next.insert(0, current, 0, slash + 1);
        }
        current = std::move(next);
    }
    return SaveTarget::NotAFile;  // a loop of links
}

FILE* createNewFile(const std::u16string& path, bool& nameTaken) {
    const std::string name = utf8Path(path);
    // O_EXCL makes the check for the name and the creation one step, so no other process can slip
    // a file in between.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    nameTaken = fd < 0 && errno == EEXIST;
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "wb");
    // The file was created by this call, so it is removed again rather than left behind empty.
    if (!file) {
        ::close(fd);
        ::unlink(name.c_str());
    }
    return file;
}

bool copyPermissions(FILE* file, const std::u16string& original) {
    struct stat from{};
    struct stat mine{};
    const int fd = fileno(file);
    if (::stat(utf8Path(original).c_str(), &from) != 0 || ::fstat(fd, &mine) != 0) return false;
    if (mine.st_uid != from.st_uid || mine.st_gid != from.st_gid) {
        // Only the superuser may give a file away (and a group member hand it to the group): when
        // that is refused the file simply stays the saver's own, which is no failure.
        if (::fchown(fd, from.st_uid, from.st_gid) != 0) errno = 0;
    }
    // Only the read, write and execute bits are copied, not set-user-ID, set-group-ID or sticky.
    // Unlike the mode given to open, fchmod is not reduced by the umask.
    return ::fchmod(fd, from.st_mode & 0777) == 0;
}

int64_t seekTell(FILE* f) { return ftello(f); }
bool seekTo(FILE* f, int64_t offset) { return fseeko(f, offset, SEEK_SET) == 0; }

int64_t copyFileBytes(FILE* from, FILE* to, int64_t length) {
#ifdef __linux__
    // Flushing first puts the stream's buffered bytes ahead of the copied ones and brings the
    // descriptor's position up to date for lseek below.
    if (length <= 0 || std::fflush(to) != 0) return 0;
    const int in = fileno(from);
    const int out = fileno(to);
    off_t inOffset = ftello(from);  // counts what the stream has read ahead but not handed out
    const off_t outOffset = ::lseek(out, 0, SEEK_CUR);
    if (inOffset < 0 || outOffset < 0) return 0;
    int64_t copied = 0;
    while (copied < length) {
        // The input is read at inOffset, which the call advances, without moving its descriptor;
        // the output's descriptor position moves itself. One call may copy less than asked, hence
        // the loop.
        const ssize_t got = ::copy_file_range(in, &inOffset, out, nullptr,
                                              static_cast<size_t>(std::min<int64_t>(length - copied, 1 << 30)), 0);
        if (got <= 0) break;  // the end of the input, or a copy the system will not do here
        copied += got;
    }
    // The streams are told where their files now stand.
    if (fseeko(from, inOffset, SEEK_SET) != 0 || fseeko(to, outOffset + copied, SEEK_SET) != 0) return 0;
    return copied;
#else
    (void)from;
    (void)to;
    (void)length;
    return 0;
#endif
}

bool startWriteBack(FILE* file, int64_t offset, int64_t length) {
#ifdef __linux__
    // Covers only data already handed to the system, not the stream's buffer. A length of 0 means
    // up to the end of the file.
    return ::sync_file_range(fileno(file), offset, length, SYNC_FILE_RANGE_WRITE) == 0;
#else
    (void)file;
    (void)offset;
    (void)length;
    return false;
#endif
}

// The order matters: fsync reaches only what has already left the stream's buffer.
bool flushToDisk(FILE* file) { return std::fflush(file) == 0 && ::fsync(fileno(file)) == 0; }

bool flushFolderOf(const std::u16string& path) {
    std::string folder = utf8Path(path);
    const size_t slash = folder.rfind('/');
    // "a.csv" gives ".", "/a.csv" gives "/" and "/d/a.csv" gives "/d".
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

bool isReadOnlyFile(const std::u16string& path) {
    const std::string name = utf8Path(path);
    struct stat st{};
    if (::stat(name.c_str(), &st) != 0) return false;
    constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    if ((st.st_mode & kAnyWrite) == 0) return true;
    // AT_EACCESS tests the effective user, the one that opening the file would use. Errors other
    // than these two do not count as read-only.
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS);
}

bool canReplaceOpenFiles() { return true; }

void closeInBackground(FILE* file) {
    try {
        // The thread takes over the stream, so the caller must not touch it again. The result of
        // fclose is dropped, so a caller that needs to know of write errors must flush beforehand.
        std::thread([file] { std::fclose(file); }).detach();
    } catch (const std::system_error&) {
        std::fclose(file);  // no thread to be had: close it here
    }
}

int64_t fileSize(FILE* f) {
    struct stat st{};
    // Bytes still in the stream's buffer are not counted.
    if (fstat(fileno(f), &st) != 0) return -1;
    return st.st_size;
}

// On failure size and modified stay untouched. identifyFile compares this size, taken by path,
// with fileSize of the file it opened, and gives up when they differ.
bool fileStamp(const std::u16string& path, int64_t& size, int64_t& modified) {
    struct stat st{};
    if (::stat(utf8Path(path).c_str(), &st) != 0) return false;
    size = static_cast<int64_t>(st.st_size);
    modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool stderrIsTerminal() { return isatty(2) != 0; }
// POSIX streams make no difference between text and binary, so there is nothing to switch.
void setBinaryStdout() {}

}  // namespace platform
