// Column letters both ways: the formatter, the parser in either case and its limits.
#include "model/ColumnLetters.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr int32_t kLargestColumn = std::numeric_limits<int32_t>::max();

TEST(ColumnLetters, FormatsAndParsesBackEveryCase) {
    struct Case {
        int32_t column;
        const char16_t* letters;
    };
    const Case cases[] = {
        {1, u"A"},     {26, u"Z"},    {27, u"AA"},           {52, u"AZ"},
        {53, u"BA"},   {702, u"ZZ"},  {703, u"AAA"},         {16384, u"XFD"},
        {kLargestColumn, u"FXSHRXW"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(columnLetters(c.column), c.letters) << c.column;
        EXPECT_EQ(columnOfLetters(std::u16string_view(c.letters)), c.column) << c.column;
        const std::u16string letters = c.letters;
        EXPECT_EQ(columnOfLetters(std::string(letters.begin(), letters.end())), c.column) << c.column;
    }
}

TEST(ColumnLetters, NoLettersBelowTheFirstColumn) {
    EXPECT_EQ(columnLetters(0), u"");
    EXPECT_EQ(columnLetters(-1), u"");
}

TEST(ColumnLetters, ParsesLowerAndMixedCase) {
    EXPECT_EQ(columnOfLetters(u"a"), 1);
    EXPECT_EQ(columnOfLetters(u"az"), 52);
    EXPECT_EQ(columnOfLetters(u"xFd"), 16384);
    EXPECT_EQ(columnOfLetters("aaa"), 703);
}

TEST(ColumnLetters, RefusesWhatNamesNoColumn) {
    const char16_t* refused[] = {
        u"",          // empty
        u"12",        // digits
        u"A1",        // a cell name
        u"A B",       // a space
        u"É",         // not an ASCII letter
        u"@",         // just before A
        u"[",         // just after Z
        u"FXSHRXX",   // one beyond the largest column
        u"ZZZZZZZ",   // beyond it in seven letters
        u"AAAAAAAAAAAAAAAAAAAA",  // would wrap around without the guard
    };
    for (size_t i = 0; i < std::size(refused); ++i) EXPECT_EQ(columnOfLetters(refused[i]), std::nullopt) << "case " << i;
    EXPECT_EQ(columnOfLetters("\xC3\x89"), std::nullopt);  // bytes above 0x7F
}

}  // namespace
