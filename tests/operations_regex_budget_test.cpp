// The step budget of a regular expression covers a whole operation: a pattern that backtracks
// catastrophically ends every operation with "too complex" however many cells the table has, and
// an ordinary pattern goes through any number of cells.
#include "CommandFixtures.h"
#include "FindFixtures.h"
#include "ModelSnapshot.h"
#include "commands/CommandHistory.h"
#include "operations/FindReplace.h"
#include "operations/regex/Regex.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A table of `cells` texts in one column, each a run of a's and a number, all different: alone,
// any of them would keep (a|aa)*c busy for hours.
void fillRunsOfA(Table& model, int32_t cells) {
    model.resize(cells + 1, 2);
    const std::u16string run(30, u'a');
    for (int32_t r = 1; r <= cells; ++r) model.setText(r, 1, run + u16(std::to_string(r)));
}

FindOptions regex(const std::string& pattern) { return findOptions(pattern, "x", FindMode::Regex, false, false); }

const char* const kCatastrophic = "(a|aa)*c";
const char* const kTooComplex = "正则表达式过于复杂，查找已停止，未作任何更改：'(a|aa)*c'.";

TEST(RegexBudget, CatastrophicBacktrackingEndsEveryOperationOverManyCells) {
    struct Case {
        int32_t cells;
        bool everyOperation;  // else only those that go over the whole table
    };
    for (const Case& c : {Case{200, true}, Case{100000, false}}) {
        SCOPED_TRACE(c.cells);
        Table model;
        fillRunsOfA(model, c.cells);
        const ModelSnapshot before(model);
        CommandHistory manager;
        Selection selection = singleCell(1, 1);
        using Operation = std::function<FindOutcome()>;
        std::vector<std::pair<const char*, Operation>> operations = {
            {"count", [&] { return countMatches(model, regex(kCatastrophic)); }},
            {"replace all", [&] { return replaceAll(model, manager, selection, regex(kCatastrophic)); }},
        };
        if (c.everyOperation) {
            operations.push_back({"find next", [&] { return findNext(model, selection, regex(kCatastrophic)); }});
            operations.push_back({"find previous", [&] { return findPrevious(model, selection, regex(kCatastrophic)); }});
            operations.push_back(
                {"replace next", [&] { return replaceNext(model, manager, selection, regex(kCatastrophic)).replace; }});
        }
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(name);
            const FindOutcome outcome = operation();
            EXPECT_TRUE(outcome.failed);
            EXPECT_EQ(u8(outcome.status), kTooComplex);
        }
        EXPECT_EQ(selection, singleCell(1, 1));
        EXPECT_EQ(ModelSnapshot(model), before);
        EXPECT_FALSE(manager.isModified());
    }
}

TEST(RegexBudget, OrdinaryPatternsGoThroughEveryCell) {
    Table model;
    fillRunsOfA(model, 30000);
    // a+b is tried from every start of each cell and gives a+ back unit by unit: well over a
    // thousand steps a cell, several times the allowance over the table.
    EXPECT_EQ(countMatches(model, regex("a+b")).count, 0);
    EXPECT_EQ(countMatches(model, regex("a+\\d+$")).count, 30000);
    CommandHistory manager;
    const FindOutcome replaced =
        replaceAll(model, manager, Selection{}, findOptions("a+(\\d+)$", "n$1", FindMode::Regex, false, false));
    EXPECT_FALSE(replaced.failed);
    EXPECT_EQ(replaced.count, 30000);
    EXPECT_EQ(textAt(model, 30000, 1), "n30000");
}

TEST(RegexBudget, OneBudgetIsSharedByEverySearchThatSpendsFromIt) {
    const std::optional<Regex> pattern = Regex::compile(u16(kCatastrophic), false);
    ASSERT_TRUE(pattern);
    RegexBudget budget;
    const std::u16string as(40, u'a');
    EXPECT_EQ(pattern->search(as, budget), RegexResult::TooComplex);
    EXPECT_TRUE(budget.exhausted());
    // From then on every search gives up at once, even one that would be cheap.
    EXPECT_EQ(pattern->search(u"c", budget), RegexResult::TooComplex);
    EXPECT_EQ(pattern->matchWhole(u"c", budget), RegexResult::TooComplex);
    std::u16string out;
    EXPECT_EQ(replaceAllMatches(*pattern, u"c", u"x", out, budget), RegexResult::TooComplex);
    // A budget of its own finds it.
    EXPECT_EQ(pattern->search(u"c"), RegexResult::Found);
}

// Searches of one text, each spending from the same budget without earning, until one gives up:
// how many of them ended.
int64_t searchesWithinTheAllowance(const Regex& pattern, std::u16string_view text) {
    RegexBudget budget;
    RegexMatch match;
    int64_t ended = 0;
    while (pattern.searchFrom(text, 0, match, budget) == RegexResult::NotFound) ++ended;
    return ended;
}

TEST(RegexBudget, StartsThatCannotBeginAMatchCostTheirStepsToo) {
    // Each start is a try: saving where the match begins and testing the first unit are two steps,
    // and one more for each further instruction a try gets to; the text's end is a start too.
    const std::optional<Regex> pattern = Regex::compile(u"[xyz]a", false);
    ASSERT_TRUE(pattern);
    std::u16string alternating;
    for (int i = 0; i < 500; ++i) alternating += u"xb";
    struct Case {
        const char* name;
        std::u16string text;
        uint64_t stepsPerSearch;
    };
    const Case cases[] = {
        {"no start passes the first test", std::u16string(1000, u'b'), 1001 * 2},
        {"every other start fails only at the 'a'", alternating, 500 * 3 + 500 * 2 + 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(searchesWithinTheAllowance(*pattern, c.text), int64_t(RegexBudget::kAllowance / c.stepsPerSearch))
            << c.name;
}

// Straight patterns run a way of their own: it finds what the backtracker finds, with the same
// groups, and spends exactly the steps the backtracker spends, so no outcome and no "too complex"
// moves.
TEST(RegexBudget, StraightPatternsFindAndSpendAsTheBacktrackerDoes) {
    struct Pattern {
        std::u16string_view text;
        bool straight;
    };
    const Pattern patterns[] = {
        {u"[xyz][aeiou]{2}", true}, {u"abc", true},     {u"^ab", true},         {u"b$", true},
        {u"\\bcat\\b", true},       {u"(ab)(c)", true}, {u"a.c", true},         {u"\\d{3}-\\w", true},
        {u"[^a-c]x", true},         {u"\\Bat", true},   {u"a|b", false},         {u"ab*", false},
        {u"(a){2}", false},         {u"(a)\\1", false}, {u"a(?=b)", false},      {u"x{1,2}", false},
    };
    const std::u16string texts[] = {
        u"",
        u"abc",
        u"xaeiou zq yoo",
        u"the cat sat, concat; bat",
        u"ABC abc aBc XAE",
        u"123-x 12-3 999-_",
        u"中文abc中 x中x ab\nab",
        u"qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM0123456789 xix ab",
        std::u16string(400, u'x') + u"xae the cat 123-4 abc 中 ab",
    };
    constexpr size_t kLongText = 300;
    for (const Pattern& p : patterns) {
        for (const bool ignoreCase : {false, true}) {
            SCOPED_TRACE(u8(std::u16string(p.text)) + (ignoreCase ? " ignoring case" : ""));
            const std::optional<Regex> best = Regex::compile(p.text, ignoreCase);
            const std::optional<Regex> backtracking =
                Regex::compile(p.text, ignoreCase, nullptr, RegexRunner::Backtracking);
            ASSERT_TRUE(best && backtracking);
            EXPECT_EQ(best->runsStraight(), p.straight);
            EXPECT_FALSE(backtracking->runsStraight());
            for (const std::u16string& text : texts) {
                SCOPED_TRACE(u8(text));
                for (const size_t from : {size_t(0), size_t(2)}) {
                    if (from > text.size()) continue;
                    RegexMatch one, other;
                    RegexBudget oneBudget, otherBudget;
                    EXPECT_EQ(best->searchFrom(text, from, one, oneBudget),
                              backtracking->searchFrom(text, from, other, otherBudget));
                    EXPECT_EQ(one.slots, other.slots);
                }
                EXPECT_EQ(best->matchWhole(text), backtracking->matchWhole(text));
                std::u16string replacedOne, replacedOther;
                RegexBudget oneBudget, otherBudget;
                EXPECT_EQ(replaceAllMatches(*best, text, u"<$&>", replacedOne, oneBudget),
                          replaceAllMatches(*backtracking, text, u"<$&>", replacedOther, otherBudget));
                EXPECT_EQ(replacedOne, replacedOther);
                // The same number of searches fit in one allowance: the same steps each. (On a long
                // text only: a short one takes millions of searches.)
                if (text.size() >= kLongText) {
                    EXPECT_EQ(searchesWithinTheAllowance(*best, text), searchesWithinTheAllowance(*backtracking, text));
                }
            }
        }
    }
}

}  // namespace
