// The help pages keep up with the program: each page names every item of the menus as its
// interface's resources show it, and both pages show every verb that tabvane-cli's usage lists.
#include <gtest/gtest.h>

#ifdef TABVANE_SOURCE_DIR
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::string kChinesePage = TABVANE_SOURCE_DIR "/resources/help/TabvaneHelp.html";
const std::string kEnglishPage = TABVANE_SOURCE_DIR "/resources/help/TabvaneHelp.en.html";

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A menu text as the user reads it: without its "(&X)" key letter (or a lone "&") and without the
// key column, which starts at the first run of two spaces (Chinese) or at a tab (English).
std::string shownName(std::string text) {
    for (size_t amp; (amp = text.find('&')) != std::string::npos;) {
        const bool inBrackets = amp > 0 && text[amp - 1] == '(' && amp + 2 < text.size() && text[amp + 2] == ')';
        if (inBrackets)
            text.erase(amp - 1, 4);
        else
            text.erase(amp, 1);
    }
    return trimmed(text.substr(0, std::min(text.find("  "), text.find("\\t"))));
}

// The names of the popups and items of one menu resource, in the resource's order.
std::vector<std::string> menuNames(const std::string& rc, const std::string& menu) {
    const size_t begin = rc.find("\n" + menu + " MENU");
    EXPECT_NE(begin, std::string::npos) << menu;
    if (begin == std::string::npos) return {};
    std::istringstream block(rc.substr(begin, rc.find("\nEND", begin + 1) - begin));
    std::vector<std::string> names;
    for (std::string line; std::getline(block, line);) {
        const std::string word = trimmed(line).substr(0, trimmed(line).find(' '));
        const size_t open = line.find('"');
        if ((word != "POPUP" && word != "MENUITEM") || open == std::string::npos) continue;
        const std::string name = shownName(line.substr(open + 1, line.find('"', open + 1) - open - 1));
        if (name != "POP") names.push_back(name);  // the grid pop-up's own title is never shown
    }
    return names;
}

// The verbs of the usage text: the word after each "tabvane-cli " in it.
std::vector<std::string> usageVerbs() {
    const std::string cli = fileText(TABVANE_SOURCE_DIR "/cli/Cli.cpp");
    const size_t begin = cli.find("int usage()");
    EXPECT_NE(begin, std::string::npos);
    if (begin == std::string::npos) return {};
    const std::string usage = cli.substr(begin, cli.find("return 1;", begin) - begin);
    const std::string tool = "tabvane-cli ";
    std::vector<std::string> verbs;
    for (size_t at = usage.find(tool); at != std::string::npos; at = usage.find(tool, at + 1)) {
        const size_t start = at + tool.size();
        verbs.push_back(usage.substr(start, usage.find_first_of(" \\\"", start) - start));
    }
    return verbs;
}

// "tabvane-cli page" must not pass for a page that only shows "tabvane-cli page-save".
bool showsVerb(const std::string& page, const std::string& verb) {
    const std::string call = "tabvane-cli " + verb;
    for (size_t at = page.find(call); at != std::string::npos; at = page.find(call, at + 1)) {
        const char next = at + call.size() < page.size() ? page[at + call.size()] : ' ';
        if (next != '-' && !(next >= 'a' && next <= 'z')) return true;
    }
    return false;
}
}  // namespace

TEST(HelpPage, EachPageNamesEveryMenuItemOfItsInterface) {
    const struct {
        const char* resources;
        const std::string& page;
    } interfaces[] = {
        {TABVANE_SOURCE_DIR "/resources/Tabvane.rc", kChinesePage},
        {TABVANE_SOURCE_DIR "/resources/Tabvane.en.rc", kEnglishPage},
    };
    for (const auto& interface : interfaces) {
        const std::string rc = fileText(interface.resources);
        const std::string page = fileText(interface.page);
        ASSERT_FALSE(page.empty()) << interface.page;
        for (const char* menu : {"IDR_MAINMENU", "IDR_GRIDPOPUP"}) {
            const std::vector<std::string> names = menuNames(rc, menu);
            EXPECT_FALSE(names.empty()) << interface.resources << ": " << menu;
            for (const std::string& name : names)
                EXPECT_NE(page.find(name), std::string::npos) << interface.page << ": " << menu << ": " << name;
        }
    }
}

TEST(HelpPage, MenuNamesLoseTheirKeyLetterAndKeyColumn) {
    const struct {
        const char* resource;
        const char* shown;
    } cases[] = {
        {"新建(&N)          Ctrl+N", "新建"},
        {"关于(&A) ...", "关于 ..."},
        {"删除(&N) ", "删除"},
        {"另存可见行…", "另存可见行…"},
        {"放大             Ctrl+WheelUp", "放大"},
        {"文件(&F)", "文件"},
        {"&Open…\\tCtrl+O", "Open…"},
        {"Sort &Ascending\\tAlt+A", "Sort Ascending"},
    };
    for (const auto& c : cases) EXPECT_EQ(shownName(c.resource), c.shown) << c.resource;
}

TEST(HelpPage, BothPagesShowEveryVerbOfTheTool) {
    const std::vector<std::string> verbs = usageVerbs();
    EXPECT_FALSE(verbs.empty());
    for (const std::string& path : {kChinesePage, kEnglishPage}) {
        const std::string page = fileText(path);
        ASSERT_FALSE(page.empty()) << path;
        for (const std::string& verb : verbs) EXPECT_TRUE(showsVerb(page, verb)) << path << ": tabvane-cli " << verb;
    }
}
#endif
