// Platform services on POSIX systems: code page conversions through iconv, paths as UTF-8.
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string ansiCharset() {
    const char* configured = std::getenv("TABVANE_ANSI_CODEPAGE");
    std::string name = configured && *configured ? configured : "936";
    bool numeric = name.find_first_not_of("0123456789") == std::string::npos;
    return numeric ? "CP" + name : name;
}

// One converter pair per thread, opened on first use.
struct Converters {
    iconv_t toUtf16 = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf16 = reinterpret_cast<iconv_t>(-1);
    Converters() {
        std::string charset = ansiCharset();
        toUtf16 = iconv_open("UTF-16LE", charset.c_str());
        fromUtf16 = iconv_open(charset.c_str(), "UTF-16LE");
        if (toUtf16 == reinterpret_cast<iconv_t>(-1)) toUtf16 = iconv_open("UTF-16LE", "CP936");
        if (fromUtf16 == reinterpret_cast<iconv_t>(-1)) fromUtf16 = iconv_open("CP936", "UTF-16LE");
    }
    ~Converters() {
        if (toUtf16 != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf16);
        if (fromUtf16 != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUtf16);
    }
};

Converters& converters() {
    thread_local Converters c;
    return c;
}

std::string utf8Path(const std::u16string& path) { return utf16ToUtf8(path); }
}  // namespace

void ansiToUtf16(std::string_view bytes, std::u16string& out) {
    out.clear();
    if (isAscii(bytes)) {
        out.assign(bytes.begin(), bytes.end());
        return;
    }
    iconv_t cd = converters().toUtf16;
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // no converter at all: read the bytes as Latin-1
        out.assign(reinterpret_cast<const unsigned char*>(bytes.data()),
                   reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size());
        return;
    }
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
        written += (before - outLeft) / 2;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A byte the code page cannot decode, or a sequence cut off at the end.
        if (written >= out.size()) out.resize(out.size() * 2);
        out[written++] = u'\uFFFD';
        ++in;
        --inLeft;
    }
    out.resize(written);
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
    iconv_t cd = converters().fromUtf16;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
        return;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * 2;
    size_t start = out.size();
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
        size_t skip = (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) ? 4 : 2;
        in += skip;
        inLeft -= std::min(skip, inLeft);
    }
    out.resize(written);
}

std::string utf16ToAnsi(std::u16string_view text) {
    std::string out;
    appendUtf16AsAnsi(text, out);
    return out;
}

uint64_t tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

void sleepMs(uint32_t ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

uint64_t physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

FILE* openFile(const std::u16string& path, const char* mode) { return std::fopen(utf8Path(path).c_str(), mode); }

bool fileExists(const std::u16string& path) {
    struct stat st{};
    return ::stat(utf8Path(path).c_str(), &st) == 0;
}

bool removeFile(const std::u16string& path) { return std::remove(utf8Path(path).c_str()) == 0; }

bool replaceFile(const std::u16string& from, const std::u16string& to) {
    return std::rename(utf8Path(from).c_str(), utf8Path(to).c_str()) == 0;
}

int64_t seekTell(FILE* f) { return ftello(f); }
bool seekTo(FILE* f, int64_t offset) { return fseeko(f, offset, SEEK_SET) == 0; }

int64_t fileSize(FILE* f) {
    struct stat st{};
    if (fstat(fileno(f), &st) != 0) return -1;
    return st.st_size;
}

bool stderrIsTerminal() { return isatty(2) != 0; }
void setBinaryStdout() {}

}  // namespace platform
