// The encodings and separators Save As offers, their defaults, and the choice a pick makes.
#include "app/TextFormatOffer.h"

#include "files/delimited/TextFormatNames.h"

#include <algorithm>

namespace {
// The order here is the order in the list, and offerTextFormat adds any other separator after
// these.
constexpr char16_t kOfferedSeparators[] = {u',', u'\t', u';', u'|'};

std::u16string ansiLabel(unsigned ansiCodePage) {
    return u"ANSI (" + encodingName(TextFileEncoding::Ansi, ansiCodePage) + u")";
}
}  // namespace

bool asksTextFormat(FileKind kind) { return isDelimitedKind(kind); }

// Both lists are completed before their defaults are looked up, because a default is an index into
// the finished list.
TextFormatOffer offerTextFormat(const TextFileFormat& format, FileKind kind, unsigned ansiCodePage) {
    TextFormatOffer offer;
    using E = TextFileEncoding;
    for (E encoding : {E::Utf8, E::Utf8Bom, E::Ansi, E::Utf16Le}) {
        const std::u16string name = encodingName(encoding, ansiCodePage);
        // Only the ANSI entry gets the longer label, which puts the code page's name in brackets
        // after the word ANSI.
        offer.encodings.push_back({encoding, encoding == E::Ansi ? ansiLabel(ansiCodePage) : name});
    }
    // Big-endian UTF-16 is no choice for a new file, but a file read as it may stay it.
    if (format.encoding == E::Utf16Be) offer.encodings.push_back({E::Utf16Be, encodingName(E::Utf16Be, ansiCodePage)});
    // When no entry matches the format's encoding, the default stays 0, which is UTF-8.
    for (size_t i = 0; i < offer.encodings.size(); ++i)
        if (offer.encodings[i].encoding == format.encoding) offer.defaultEncoding = i;

    // The separator a save as this kind would write, which need not be the one in the format.
    // Adding it when it is not offered means the search below always finds it: a semicolon gives
    // index 2, a colon would be added as a fifth entry with index 4.
    const char16_t kept = separatorForSave(format, kind);
    for (char16_t separator : kOfferedSeparators) offer.separators.push_back({separator, separatorName(separator)});
    if (std::find(std::begin(kOfferedSeparators), std::end(kOfferedSeparators), kept) == std::end(kOfferedSeparators))
        offer.separators.push_back({kept, separatorName(kept)});
    for (size_t i = 0; i < offer.separators.size(); ++i)
        if (offer.separators[i].separator == kept) offer.defaultSeparator = i;
    return offer;
}

std::optional<TextSaveChoice> choiceOf(const TextFormatOffer& offer, const TextFormatPick& pick) {
    // Picking the defaults and picking an index out of range both give nothing, so a caller cannot
    // tell them apart. Changing just one of the two still passes both on: with defaults 0 and 0, a
    // pick of 0 and 1 asks for UTF-8 with tabs.
    if (pick == TextFormatPick{offer.defaultEncoding, offer.defaultSeparator}) return std::nullopt;
    if (pick.encoding >= offer.encodings.size() || pick.separator >= offer.separators.size()) return std::nullopt;
    return TextSaveChoice{offer.encodings[pick.encoding].encoding, offer.separators[pick.separator].separator};
}

TextFormatOffer offerReopenEncoding(const TextFileFormat& format, FileKind kind, unsigned ansiCodePage) {
    TextFormatOffer offer;
    using E = TextFileEncoding;
    // An offer without encodings is how the caller learns that there is nothing to choose. Files
    // read as UTF-8 with a byte order mark or as UTF-16 end here.
    if (!isDelimitedKind(kind) || format.separator == 0 || (format.encoding != E::Utf8 && format.encoding != E::Ansi))
        return offer;
    offer.encodings.push_back({E::Utf8, encodingName(E::Utf8, ansiCodePage)});
    offer.encodings.push_back({E::Ansi, ansiLabel(ansiCodePage)});
    // These indices follow the order of the two push_back calls above and must change with them.
    offer.defaultEncoding = format.encoding == E::Utf8 ? 0 : 1;
    return offer;
}

// Everything but a valid UTF-8 entry reads as ANSI, including an index out of range or an empty
// offer, so an empty offer has to be ruled out before asking.
SourceEncoding reopenEncodingOf(const TextFormatOffer& offer, size_t pick) {
    const bool utf8 = pick < offer.encodings.size() && offer.encodings[pick].encoding == TextFileEncoding::Utf8;
    return utf8 ? SourceEncoding::Utf8 : SourceEncoding::Ansi;
}
