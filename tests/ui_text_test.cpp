// The interface texts: the Chinese interface shows every text as written, the English one takes
// each from the table of English texts, and every Chinese text of the sources has its entry there.
#include "app/HelpPage.h"
#include "app/TableComparer.h"
#include "app/TableSizeInput.h"
#include "files/AppendFile.h"
#include "files/SplitTable.h"
#include "files/delimited/TextFormatNames.h"
#include "operations/ChoiceLists.h"
#include "operations/DeleteDuplicates.h"
#include "operations/FilterValues.h"
#include "operations/FindStatus.h"
#include "texts/UiText.h"
#include "operations/TableCompare.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The English interface for one test; Chinese, the program's own, again afterwards.
struct EnglishInterface {
    // The language is state shared by the whole process. Because the destructor sets it back, a
    // test that leaves early through an ASSERT does not hand English on to the next one. It sets
    // Chinese rather than the former language, so two of these must not be nested.
    EnglishInterface() { setUiLanguage(UiLanguage::English); }
    ~EnglishInterface() { setUiLanguage(UiLanguage::Chinese); }
};

// Ideographs and the full-width and CJK punctuation that only Chinese texts use.
bool isChineseUnit(char16_t c) {
    // Looks at one UTF-16 unit at a time: 中 (0x4E2D) falls in the second range, 。 (0x3002) in the
    // first and the full-width colon (0xFF1A) in the third. Surrogates (0xD800 to 0xDFFF) lie
    // outside all three, so an ideograph beyond U+FFFF does not count.
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// A single such unit is enough, so a mostly Latin text with one full-width bracket counts as
// Chinese. An empty text does not.
bool holdsChinese(std::u16string_view text) {
    for (char16_t c : text)
        if (isChineseUnit(c)) return true;
    return false;
}

TEST(UiText, TheChineseInterfaceShowsEveryTextAsWritten) {
    // Everything below presumes Chinese, so the test stops here if an earlier one left another
    // language set.
    ASSERT_EQ(uiLanguage(), UiLanguage::Chinese);
    for (const TextTranslation& text : englishTexts()) EXPECT_EQ(uiText(text.chinese), text.chinese);
    EXPECT_EQ(uiText(u"没有这个条目"), u"没有这个条目");
    EXPECT_EQ(uiText(u""), u"");
}

TEST(UiText, EachEnglishEntryStandsForOneChineseText) {
    EnglishInterface english;
    std::set<std::u16string_view> seen;
    for (const TextTranslation& text : englishTexts()) {
        const std::string name(text.chinese.begin(), text.chinese.end());  // units, enough to tell them apart
        EXPECT_TRUE(seen.insert(text.chinese).second) << "twice: " << name;
        EXPECT_TRUE(holdsChinese(text.chinese)) << name;
        EXPECT_FALSE(text.english.empty()) << name;
        // Also catches a full-width colon or bracket left behind in a translation.
        EXPECT_FALSE(holdsChinese(text.english)) << name;
        EXPECT_EQ(uiText(text.chinese), text.english);
    }
    // A text the table lacks is shown as written rather than not at all.
    EXPECT_EQ(uiText(u"没有这个条目"), u"没有这个条目");
}

// Texts with names and numbers in them, in both interfaces.
TEST(UiText, TextsWithPartsReadInTheInterfacesLanguage) {
    // The text is a function and not a ready string because its words are chosen when it is
    // called; the same case can then be run once in each interface.
    struct Case {
        const char* name;
        std::function<std::u16string()> text;
        std::u16string chinese, english;
    };
    // In the order of the expected text: 2 rows changed, 1 added, 0 removed, 2 cells changed, 3
    // rows left unpaired.
    const ComparisonSummary changed{2, 1, 0, 2, 3};
    // The 2 is the column number and reads as B in the expected text; the case with 0 in its place
    // reads as Select All.
    ValueItem column{true, 2, 0, 0};
    TextFileFormat semicolonCrlf;
    semicolonCrlf.encoding = TextFileEncoding::Utf8;
    semicolonCrlf.crlfLineEnds = true;
    semicolonCrlf.separator = u';';
    const Case cases[] = {
        {"delete duplicates", [] { return duplicateResultText(3, 1234); },
         u"已删除：3个重复项，保留：1234个唯一值。", u"Deleted: 3 duplicates, kept: 1234 unique values."},
        {"comparison", [&] { return comparisonSummaryText(changed); },
         u"改动的行：2，增加的行：1，删除的行：0，改动的单元格：2。\n键重复、未能配对的行：3。",
         u"Rows changed: 2, rows added: 1, rows removed: 0, cells changed: 2.\nRows whose key repeats, left unpaired: 3."},
        {"equal tables", [] { return comparisonSummaryText(ComparisonSummary{}); }, u"两个表格相同。",
         u"The two tables are the same."},
        {"count", [] { return countStatus(12); }, u"计数：12 处匹配.", u"Count: 12 matches."},
        {"not found", [] { return notFoundStatus(u"pear"); }, u"查找结果：全文查找不到文本 'pear'.",
         u"Find: cannot find the text 'pear'."},
        {"replace all", [] { return replaceAllStatus(5); }, u"全部替换结果：全文替换文本5处.",
         u"Replace All: replaced 5 occurrences."},
        {"bad pattern", [] { return badPatternStatus(u"(a"); }, u"正则表达式有误，未作任何更改：'(a'.",
         u"The regular expression is wrong; nothing was changed: '(a'."},
        {"help page", [] { return helpPageFailureText(u"C:\\T\\TabvaneHelp.html"); },
         u"打开帮助页面失败：C:\\T\\TabvaneHelp.html\n请在浏览器中打开这个文件。",
         u"Cannot open the help page: C:\\T\\TabvaneHelp.html\nOpen this file in a web browser."},
        {"table size", [] { return checkTableSize(u"1", u"5").refusal; },
         u"系统行占一行，所以表格行数必须大于等于2行！", u"The system row takes one row, so the table needs at least 2 rows."},
        {"append", [] { return appendFailureMessage({u"a.csv", u"b.txt"}, 2); }, u"打开文件失败：a.csv;b.txt;",
         u"Cannot open the file: a.csv;b.txt;"},
        {"split type", [] { return splitFailureMessage(u"C:\\parts.xls", SplitResult{false, 0, {}}); },
         u"无法识别的文件保存类型(仅能保存CSV或TXT)：.xls", u"Unknown file type to save (only CSV or TXT): .xls"},
        {"text format", [&] { return describeTextFormat(semicolonCrlf, 936); },
         u"UTF-8, 分号, CRLF", u"UTF-8, semicolon, CRLF"},
        {"key column", [&] { return keyColumnText(column, u"qty"); }, u"B（qty）", u"B (qty)"},
        {"select all", [] { return keyColumnText(ValueItem{true, 0, 0, 0}); }, u"全选", u"(Select All)"},
        {"help page chosen", [] { return interfaceHelpPagePath(u"C:\\T", u'\\', [](const std::u16string&) { return true; }); },
         u"C:\\T\\TabvaneHelp.html", u"C:\\T\\TabvaneHelp.en.html"},
        {"English help page missing",
         [] { return interfaceHelpPagePath(u"C:\\T", u'\\', [](const std::u16string&) { return false; }); },
         u"C:\\T\\TabvaneHelp.html", u"C:\\T\\TabvaneHelp.html"},
    };
    // The Chinese pass has to come before the guard below, which switches the language until the
    // test ends.
    for (const Case& c : cases) EXPECT_EQ(c.text(), c.chinese) << c.name;
    EnglishInterface english;
    for (const Case& c : cases) EXPECT_EQ(c.text(), c.english) << c.name;
}

#ifdef TABVANE_SOURCE_DIR
// Chinese texts of the sources that are no interface texts: font names, the file type's name that
// the registry keeps for every user, and the reasons of a file failure, whose English the failure
// carries beside them (FileFailure).
const std::set<std::u16string> kNotInterfaceTexts = {u"宋体", u"Tabvane表格文件"};
// Paths are relative to the source root with forward slashes, as the directory walk builds them. A
// file that is moved must be renamed here too, or its Chinese reasons are reported as lacking
// English.
const std::set<std::string> kFilesWithTheirOwnEnglish = {"files/SafeFile.cpp", "files/PageEdges.cpp",
                                                         "files/TableFiles.cpp", "files/workbook/WorkbookLimits.cpp"};

// The place is file:line of the first piece when several adjacent literals are joined into one
// text.
struct Literal {
    std::string place;
    std::u16string text;
};

// Decodes UTF-8 by hand and expects valid input. For 中, bytes E4 B8 AD: the lead gives length 3
// and the value 4, the next byte makes 0x138, the last 0x4E2D.
std::u16string utf16Of(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The shift leaves the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        char32_t code = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
        // Code points above 0xFFFF need a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
        // gives D83D and DE00.
        if (code >= 0x10000) {
            out.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
        i += length;
    }
    return out;
}

// A literal's text with the escapes the sources use in interface texts resolved.
std::u16string unescaped(const std::string& body) {
    // Escapes are resolved on the bytes, before decoding. That cannot split a character, since
    // every byte of a multi-byte UTF-8 sequence is 0x80 or more and never equals a backslash.
    std::string text;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            text.push_back(body[i]);
            continue;
        }
        // Stepping over the escaped character here keeps an escaped backslash from starting
        // another escape. Apart from n and t the character stands for itself, as a quote or a
        // backslash does.
        const char next = body[++i];
        text.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
    }
    return utf16Of(text);
}

// The string literals of a C++ source outside comments and character literals. Literals written
// one after the other are one text, as the compiler joins them.
std::vector<Literal> literalsOf(const std::string& source, const std::string& file) {
    std::vector<Literal> literals;
    int line = 1;
    // True while the next literal continues the last one in the list.
    bool joinNext = false;
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
        } else if (source.compare(i, 2, "//") == 0) {
            // Stops one short of the line end, so that the loop's own step lands on it and the
            // line is counted. In a last line without a line end, find gives npos and the same
            // step ends the loop.
            i = source.find('\n', i) - 1;
        } else if (source.compare(i, 2, "/*") == 0) {
            // The jump passes over the line ends inside the comment, so they are counted here.
            const size_t end = source.find("*/", i);
            for (size_t k = i; k < end; ++k) line += source[k] == '\n';
            i = end + 1;
        } else if (c == '\'' || c == '"') {
            // Character literals are walked over as well, or the quote in '"' would open a string.
            // A backslash takes two steps, so an escaped quote does not close the literal.
            size_t end = i + 1;
            while (source[end] != c) end += source[end] == '\\' ? 2 : 1;
            if (c == '"') {
                const std::u16string text = unescaped(source.substr(i + 1, end - i - 1));
                // The list cannot be empty here: the flag is set only after a literal has been
                // stored.
                if (joinNext)
                    literals.back().text += text;
                else
                    literals.push_back({file + ":" + std::to_string(line), text});
                // Joined when only blanks and a prefix (u, L) stand before the next one.
                size_t next = source.find_first_not_of(" \t\r\n", end + 1);
                // Steps over the prefix to see the quote behind it, so u"a" followed by u"b"
                // becomes the one text ab.
                if (next != std::string::npos && (source[next] == 'u' || source[next] == 'L') && source[next + 1] == '"')
                    ++next;
                joinNext = next != std::string::npos && source[next] == '"';
            }
            // A literal may run over a line end after a backslash; those lines count for the
            // places that follow.
            for (size_t k = i; k < end; ++k) line += source[k] == '\n';
            i = end;
            continue;
        } else if (!std::isspace(static_cast<unsigned char>(c)) && !(joinNext && (c == 'u' || c == 'L'))) {
            joinNext = false;
        }
    }
    return literals;
}

std::vector<Literal> chineseLiteralsOfTheSources() {
    std::vector<Literal> found;
    const std::filesystem::path root(TABVANE_SOURCE_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string file = entry.path().lexically_relative(root).generic_string();
        // The texts directory must stay out: if it holds the table itself, its own literals would
        // mark every entry as used, and stale entries would never show.
        if (file.rfind("texts/", 0) == 0 || kFilesWithTheirOwnEnglish.count(file)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream source;
        source << in.rdbuf();
        // Exceptions are compared with the whole joined text, so one is not excused as part of a
        // longer literal.
        for (Literal& literal : literalsOf(source.str(), file))
            if (holdsChinese(literal.text) && !kNotInterfaceTexts.count(literal.text)) found.push_back(std::move(literal));
    }
    return found;
}

// Used for failure messages only. It writes each unit by itself in one to three bytes, which fits
// code points below U+10000: 0x4E2D becomes E4 B8 AD.
std::string utf8Of(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Every Chinese text written in the sources has its English, and every English entry still has its
// Chinese text somewhere in them.
TEST(UiText, EveryChineseTextOfTheSourcesHasItsEnglish) {
    // Keys are views into the table of English texts; the value tells whether some source literal
    // has matched the entry.
    std::map<std::u16string_view, bool> used;
    for (const TextTranslation& text : englishTexts()) used[text.chinese] = false;
    const std::vector<Literal> literals = chineseLiteralsOfTheSources();
    // With no literal found, the loop below would check nothing.
    ASSERT_FALSE(literals.empty());
    for (const Literal& literal : literals) {
        // The whole literal has to match, punctuation and line breaks included. A message put
        // together from several separate literals therefore needs an entry for each one that holds
        // Chinese.
        const auto entry = used.find(literal.text);
        EXPECT_NE(entry, used.end()) << literal.place << ": no English for \"" << utf8Of(literal.text) << "\"";
        if (entry != used.end()) entry->second = true;
    }
    // The other direction: an entry whose Chinese text was reworded or removed in the sources is
    // still false here and is reported.
    for (const auto& [chinese, seen] : used) EXPECT_TRUE(seen) << "no source has \"" << utf8Of(chinese) << "\"";
}
#endif

}  // namespace
