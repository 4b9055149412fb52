// The paged-open dialog's page moves and Open checks, and the split dialog's path and OK checks.
#include "app/PagedOpenDialog.h"
#include "app/SplitDialog.h"

#include <gtest/gtest.h>

namespace {

// Checks the calculations and input checks behind two dialogs by calling their functions directly,
// without opening a window. Page moves take line numbers and return the start of another page. The
// Open and OK checks take the field texts as typed and return either a refusal message or the
// numbers to use; an empty refusal means that the input is accepted.
TEST(PagedOpenDialog, PreviousAndNextPage) {
    struct Case {
        int64_t start, size, total;
        int64_t previous;
        std::optional<int64_t> next;
    };
    const std::vector<Case> cases = {
        {1, 3, 10, 1, 4},
        {4, 3, 10, 1, 7},
        {7, 3, 10, 4, 10},            // line 10 is not on the page at 7: there is a next page
        {10, 3, 10, 7, std::nullopt},  // the page shows the last line
        {8, 3, 10, 5, std::nullopt},
        {3, 3, 10, 1, 6},              // never before line 1
        {1, 500000, 0, 1, std::nullopt},  // nothing counted yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(previousPageStart(c.start, c.size), c.previous);
        EXPECT_EQ(nextPageStart(c.start, c.size, c.total), c.next);
    }
}

TEST(PagedOpenDialog, OpenChecks) {
    struct Case {
        std::u16string path, start, size, total;
        bool counted;
        std::u16string refusal;
        int64_t startRow, pageSize;
    };
    // Bad numbers are replaced, not refused. A start below 1, or beyond a finished count, becomes
    // 1; a size of zero or one that is not a number becomes 5000000.
    const std::vector<Case> cases = {
        {u"", u"1", u"10", u"100", true, u"文件路径不能为空！", 1, 0},
        {u"a.csv", u"4", u"3", u"10", true, u"", 4, 3},
        {u"a.csv", u"0", u"3", u"10", true, u"", 1, 3},
        {u"a.csv", u"11", u"3", u"10", true, u"", 1, 3},      // beyond the counted lines
        {u"a.csv", u"900", u"3", u"50", false, u"", 900, 3},  // still counting: the start stands
        {u"a.csv", u"5", u"0", u"10", true, u"", 5, 5000000},
        {u"a.csv", u"5", u"x", u"10", true, u"", 5, 5000000},
    };
    for (const Case& c : cases) {
        const PagedOpenInput input = checkPagedOpen(c.path, c.start, c.size, c.total, c.counted);
        EXPECT_EQ(input.refusal, c.refusal);
        // After a refusal the numbers are not compared, so those in the refused row have no
        // effect.
        if (!c.refusal.empty()) continue;
        EXPECT_EQ(input.startRow, c.startRow);
        EXPECT_EQ(input.pageSize, c.pageSize);
    }
}

// The endings .csv and .txt are kept in either case, and another ending is replaced by .csv. Only
// a dot in the file name counts: the one in the folder "d.v2" is left alone and ".csv" is added
// after "t".
TEST(SplitDialog, ProposedPath) {
    EXPECT_EQ(proposedSplitPath(u"C:\\d\\t.csv"), u"C:\\d\\t.csv");
    EXPECT_EQ(proposedSplitPath(u"C:\\d\\t.TXT"), u"C:\\d\\t.TXT");
    EXPECT_EQ(proposedSplitPath(u"C:\\d\\t.tvd"), u"C:\\d\\t.csv");
    EXPECT_EQ(proposedSplitPath(u"C:\\d.v2\\t"), u"C:\\d.v2\\t.csv");
    EXPECT_EQ(proposedSplitPath(u""), u".csv");
}

TEST(SplitDialog, OkChecks) {
    struct Case {
        bool byRows;
        std::u16string rows, parts, path;
        std::u16string refusal;
        SplitField field;
        int64_t number;
    };
    // The number in the chosen field is checked before the path, and field names the input that
    // was refused. "2x" is not read as 2. The number stays 0 on a refusal, even where the rows are
    // valid and only the path is empty.
    const std::vector<Case> cases = {
        {true, u"", u"3", u"a.csv", u"分割行数不能为空！", SplitField::Rows, 0},
        {false, u"100", u"", u"a.csv", u"分割份数不能为空！", SplitField::Parts, 0},
        {true, u"0", u"3", u"a.csv", u"分割行数必须大于0！", SplitField::Rows, 0},
        {false, u"100", u"-2", u"a.csv", u"分割份数必须大于0！", SplitField::Parts, 0},
        {false, u"100", u"2x", u"a.csv", u"分割份数必须大于0！", SplitField::Parts, 0},
        {true, u"100", u"3", u"", u"请选择保存文件路径！", SplitField::Path, 0},
        {true, u"100", u"", u"a.csv", u"", SplitField::None, 100},  // only the chosen field counts
        {false, u"", u"3", u"a.csv", u"", SplitField::None, 3},
    };
    for (const Case& c : cases) {
        const SplitInput input = checkSplitInput(c.byRows, c.rows, c.parts, c.path);
        EXPECT_EQ(input.refusal, c.refusal);
        EXPECT_EQ(input.field, c.field);
        EXPECT_EQ(input.number, c.number);
    }
}

}  // namespace
