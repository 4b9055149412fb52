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
std::u16string ansiToUtf16(std::string_view bytes);
void ansiToUtf16(std::string_view bytes, std::u16string& out);
std::string utf16ToAnsi(std::u16string_view text);
void appendUtf16AsAnsi(std::u16string_view text, std::string& out);

// Milliseconds since some fixed moment; sleep for a number of milliseconds.
uint64_t tickCount();
void sleepMs(uint32_t ms);

// The computer's physical memory in bytes, or 0 when the system does not say.
uint64_t physicalMemoryBytes();

// Files named by UTF-16 paths.
FILE* openFile(const std::u16string& path, const char* mode);
bool fileExists(const std::u16string& path);
bool removeFile(const std::u16string& path);
// Moves `from` over `to` in one step, replacing `to` if it exists.
bool replaceFile(const std::u16string& from, const std::u16string& to);
int64_t seekTell(FILE* f);
bool seekTo(FILE* f, int64_t offset);
// Size of an open file in bytes, or -1; leaves the position unchanged.
int64_t fileSize(FILE* f);

// Console helpers for the command-line tool.
bool stderrIsTerminal();
void setBinaryStdout();

}  // namespace platform
