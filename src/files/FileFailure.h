#pragma once
// Why a file could not be opened or saved, when a reader or writer knows more than that it failed:
// in English for the command-line tool and in Chinese for the program's message boxes.
#include <cstdint>
#include <string>

struct FileFailure {
    std::string english;
    std::u16string chinese;

    bool known() const { return !english.empty(); }
};

// Records a reason where the caller asked for one (a null `out` asks for none).
void setFailure(FileFailure* out, std::string english, std::u16string chinese);

// Numbers as the reasons show them: "65,536"; memory as "383 MB" or "160.0 GB".
std::string groupedNumber(uint64_t value);
std::string memorySize(uint64_t bytes);
