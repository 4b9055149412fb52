// Naming a delimited file's encoding, separator and line ends, and reading the command line's names.
#include "files/delimited/TextFormatNames.h"

#include <gtest/gtest.h>

namespace {
using E = TextFileEncoding;

// The code page matters only for E::Ansi: the Unicode rows pass 936 too, and none shows GBK. Among
// the ANSI rows 437 is shown by number as CP437, and 0 leaves plain ANSI. A separator without a
// word of its own, such as #, is shown as itself.
TEST(TextFormatNames, DescribesWhatWasRead) {
    struct Case {
        TextFileFormat format;
        unsigned codePage;
        std::u16string_view shown;
    };
    auto format = [](E encoding, char16_t separator, bool crlf) {
        TextFileFormat f;
        f.encoding = encoding;
        f.separator = separator;
        f.crlfLineEnds = crlf;
        return f;
    };
    const Case cases[] = {
        {format(E::Utf8, u',', true), 936, u"UTF-8, 逗号, CRLF"},
        {format(E::Utf8Bom, u'\t', false), 936, u"UTF-8 BOM, 制表符, LF"},
        {format(E::Utf16Le, u';', false), 936, u"UTF-16 LE, 分号, LF"},
        {format(E::Utf16Be, u'|', true), 936, u"UTF-16 BE, 竖线, CRLF"},
        {format(E::Ansi, u':', false), 936, u"GBK, 冒号, LF"},
        {format(E::Ansi, u' ', false), 1252, u"Windows-1252, 空格, LF"},
        {format(E::Ansi, u'#', false), 950, u"Big5, #, LF"},
        {format(E::Ansi, u',', false), 437, u"CP437, 逗号, LF"},
        {format(E::Ansi, u',', false), 0, u"ANSI, 逗号, LF"},
        // A table that came from no text file has nothing to show.
        {format(E::Ansi, 0, false), 936, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(describeTextFormat(c.format, c.codePage), c.shown);
    }
}

TEST(TextFormatNames, CommandLineNames) {
    // Tokens are byte strings widened unit by unit, which is right only while the names are ASCII.
    for (E encoding : {E::Utf8, E::Utf8Bom, E::Ansi, E::Utf16Le}) {
        const std::string token = encodingToken(encoding);
        EXPECT_EQ(writableEncodingFromToken(std::u16string(token.begin(), token.end())), encoding) << token;
    }
    EXPECT_EQ(encodingToken(E::Utf16Be), "utf-16be");
    // Big-endian UTF-16 is read, never chosen for writing.
    EXPECT_EQ(writableEncodingFromToken(u"utf-16be"), std::nullopt);
    // A name in capitals and without a hyphen is refused, so spelling is not evened out first.
    EXPECT_EQ(writableEncodingFromToken(u"UTF8"), std::nullopt);

    struct Case {
        std::u16string_view token;
        std::optional<char16_t> separator;
    };
    // The tab is given by a word, the others as the character itself. Quotes and line ends already
    // have a meaning in delimited files, and letters, digits, the point and the minus occur in
    // values; all are refused. Being one unit is not enough: 、 is refused too.
    const Case separators[] = {
        {u"tab", u'\t'}, {u",", u','}, {u";", u';'}, {u"|", u'|'}, {u" ", u' '}, {u"#", u'#'},
        {u"\"", std::nullopt}, {u"\n", std::nullopt}, {u"\r", std::nullopt}, {u"", std::nullopt},
        {u";;", std::nullopt}, {u"、", std::nullopt}, {u"x", std::nullopt}, {u"7", std::nullopt},
        {u".", std::nullopt}, {u"-", std::nullopt},
    };
    for (const Case& c : separators) EXPECT_EQ(separatorFromToken(c.token), c.separator);
}
}  // namespace
