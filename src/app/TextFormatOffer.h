#pragma once
// What Save As offers for a delimited file: the encodings and separators to choose from, with the
// ones that keep the file as it was read chosen first, and what the user's pick means.
#include "files/FileKind.h"
#include "files/TableFiles.h"
#include "files/delimited/EncodingDetection.h"
#include "model/TextFileFormat.h"

#include <optional>
#include <string>
#include <vector>

struct TextFormatOffer {
    struct Encoding {
        TextFileEncoding encoding;
        std::u16string label;
    };
    struct Separator {
        char16_t separator;
        std::u16string label;
    };
    std::vector<Encoding> encodings;
    std::vector<Separator> separators;
    size_t defaultEncoding = 0;
    size_t defaultSeparator = 0;
};

// The indices of the encoding and separator the user picked.
struct TextFormatPick {
    size_t encoding = 0;
    size_t separator = 0;
    bool operator==(const TextFormatPick&) const = default;
};

// Only delimited text files are asked for an encoding and a separator.
bool asksTextFormat(FileKind kind);
// UTF-8, UTF-8 BOM, ANSI (named by its code page), UTF-16 LE, and UTF-16 BE for a file read as it;
// comma, tab, semicolon and bar, and the separator the file was read with when it is none of those.
// The defaults are what a plain save of the table as a file of `kind` writes.
TextFormatOffer offerTextFormat(const TextFileFormat& format, FileKind kind, unsigned ansiCodePage);
// What the pick asks of the save: nothing when it is the defaults (the save then writes as a plain
// save does), else the encoding and separator to write with.
std::optional<TextSaveChoice> choiceOf(const TextFormatOffer& offer, const TextFormatPick& pick);

// Reopening with another encoding offers UTF-8 and ANSI for a delimited file read without a byte
// order mark, which are what the detection can mistake one for the other; nothing for other files.
// The encoding it was read with is the default.
TextFormatOffer offerReopenEncoding(const TextFileFormat& format, FileKind kind, unsigned ansiCodePage);
// The encoding to read the file with for the picked entry of that offer.
SourceEncoding reopenEncodingOf(const TextFormatOffer& offer, size_t pick);
