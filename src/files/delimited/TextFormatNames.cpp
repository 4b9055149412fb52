// Naming encodings, separators and line ends for the title and the command line.
#include "files/delimited/TextFormatNames.h"

#include "platform/Utf.h"
#include "texts/UiText.h"

namespace {
struct NamedCodePage {
    unsigned number;
    const char16_t* name;
};
// The ANSI code pages of Windows' system locales, by the names people know them by.
constexpr NamedCodePage kCodePages[] = {
    {874, u"Windows-874"},   {932, u"Shift_JIS"},     {936, u"GBK"},           {949, u"EUC-KR"},
    {950, u"Big5"},          {1250, u"Windows-1250"}, {1251, u"Windows-1251"}, {1252, u"Windows-1252"},
    {1253, u"Windows-1253"}, {1254, u"Windows-1254"}, {1255, u"Windows-1255"}, {1256, u"Windows-1256"},
    {1257, u"Windows-1257"}, {1258, u"Windows-1258"}, {54936, u"GB18030"},     {65001, u"UTF-8"},
};

struct NamedSeparator {
    char16_t separator;
    const char16_t* name;
};
// The names are handed to uiText when shown, so each must stay a text that function accepts; the
// code page names above are returned as they stand.
constexpr NamedSeparator kSeparators[] = {
    {u',', u"逗号"}, {u'\t', u"制表符"}, {u';', u"分号"}, {u'|', u"竖线"}, {u':', u"冒号"}, {u' ', u"空格"},
};

struct EncodingToken {
    TextFileEncoding encoding;
    std::u16string_view token;
    // Only writableEncodingFromToken looks at this: utf-16be has a token to be named by, yet is
    // refused as a choice.
    bool writable;  // one the user may choose to write
};
constexpr EncodingToken kEncodingTokens[] = {
    {TextFileEncoding::Utf8, u"utf-8", true},        {TextFileEncoding::Utf8Bom, u"utf-8-bom", true},
    {TextFileEncoding::Ansi, u"ansi", true},         {TextFileEncoding::Utf16Le, u"utf-16le", true},
    {TextFileEncoding::Utf16Be, u"utf-16be", false},
};
constexpr char16_t kQuote = u'"';
}  // namespace

// Three outcomes: 0 gives the general "ANSI", a listed number its name (932 gives Shift_JIS), and
// an unlisted one its number, so 437 gives CP437.
std::u16string codePageName(unsigned codePage) {
    if (codePage == 0) return u"ANSI";
    for (const NamedCodePage& page : kCodePages)
        if (page.number == codePage) return page.name;
    return u"CP" + utf8ToUtf16(std::to_string(codePage));
}

std::u16string encodingName(TextFileEncoding encoding, unsigned ansiCodePage) {
    switch (encoding) {
        case TextFileEncoding::Utf8: return u"UTF-8";
        case TextFileEncoding::Utf8Bom: return u"UTF-8 BOM";
        case TextFileEncoding::Utf16Le: return u"UTF-16 LE";
        case TextFileEncoding::Utf16Be: return u"UTF-16 BE";
        case TextFileEncoding::Ansi: break;
    }
    // Only Ansi gets here, so the code page passed in has no effect on the name of a Unicode
    // encoding.
    return codePageName(ansiCodePage);
}

std::u16string separatorName(char16_t separator) {
    for (const NamedSeparator& named : kSeparators)
        if (named.separator == separator) return uiText(named.name);
    // A separator without a name stands for itself, as # does.
    return std::u16string(1, separator);
}

// The view is of a literal, so it stays valid after `format` is gone.
std::u16string_view lineEndName(const TextFileFormat& format) { return format.crlfLineEnds ? u"CRLF" : u"LF"; }

std::u16string describeTextFormat(const TextFileFormat& format, unsigned ansiCodePage) {
    // A separator of 0 means there is no delimited format to describe, and the result is empty
    // instead of a line with a null character in it.
    if (format.separator == 0) return {};
    return encodingName(format.encoding, ansiCodePage) + u", " + separatorName(format.separator) + u", " +
           std::u16string(lineEndName(format));
}

std::string encodingToken(TextFileEncoding encoding) {
    for (const EncodingToken& named : kEncodingTokens)
        if (named.encoding == encoding) return utf16ToUtf8(named.token);
    return "ansi";
}

// The match is exact, case included: "utf-8" is found, "UTF-8" gives nullopt.
std::optional<TextFileEncoding> writableEncodingFromToken(std::u16string_view token) {
    for (const EncodingToken& named : kEncodingTokens)
        if (named.writable && named.token == token) return named.encoding;
    return std::nullopt;
}

std::optional<char16_t> separatorFromToken(std::u16string_view token) {
    // The word is tested before the length, since it is the only longer token accepted. A tab
    // character itself is refused below, as it lies under the space.
    if (token == u"tab") return u'\t';
    if (token.size() != 1) return std::nullopt;
    const char16_t c = token[0];
    // The writer's separator is one ASCII unit; letters, digits and the characters of numbers would
    // run into the fields written unquoted, and a quote opens a quoted field.
    const bool punctuation = c == u' ' || (c > u' ' && c < 0x7F && !(c >= u'0' && c <= u'9') &&
                                           !((c | 0x20) >= u'a' && (c | 0x20) <= u'z'));
    // Setting bit 0x20 folds capitals onto small letters, so one range test covers both: A (0x41)
    // becomes 0x61 and is refused, while @ (0x40) becomes 0x60, just below the range, and passes.
    if (!punctuation || c == kQuote || c == u'.' || c == u'-' || c == u'+') return std::nullopt;
    return c;
}
