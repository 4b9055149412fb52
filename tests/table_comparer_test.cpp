// Comparing the open table with a file: the summary told, the marks left, the failures, and that
// neither the table nor the file changes.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "ScriptedPrompts.h"
#include "app/DataDialogs.h"
#include "app/TableComparer.h"
#include "files/TableFiles.h"
#include "view/ComparisonMarks.h"

#include <gtest/gtest.h>

namespace {

// Compares a small three-row table, opened from a CSV in a temporary directory, with other files.
// compareWithFile fills the marks and reports success, and tellComparison afterwards turns those
// marks into a message, so the two must run in that order. The prompts object records what is
// told, which lets the tests check both the wording and the moment.
struct TableComparerTest : ::testing::Test {
    TempDir dir;
    Table model;
    ComparisonMarks marks;
    ScriptedPrompts prompts;

    void SetUp() override { ASSERT_TRUE(openTableFile(model, dir.write("a.csv", "id,v\n1,x\n2,y\n3,z\n"), nullptr, nullptr)); }
};

TEST_F(TableComparerTest, TellsTheSummaryAndMarksTheGridWithoutChangingEither) {
    const std::string other = "id,v\n1,x\n2,Y\n4,w\n";
    const std::u16string path = dir.write("b.csv", other);
    const ModelSnapshot before(model);
    // Column 1 is the key. Key 1 matches, key 2 differs in one cell (y against Y, so case counts),
    // key 3 exists only in the table and key 4 only in the file.
    ASSERT_TRUE(compareWithFile(model, path, {1}, marks, prompts));
    EXPECT_TRUE(prompts.messages.empty());  // told once the window shows the marks
    tellComparison(marks, prompts);
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"改动的行：1，增加的行：1，删除的行：1，改动的单元格：1。"}));
    EXPECT_EQ(marks.cellFill(3, 2), kChangedCellColour);
    // The header is row 1, so key 3 sits in row 4.
    EXPECT_EQ(marks.rowFill(4), kOnlyHereRowColour);
    EXPECT_EQ(ModelSnapshot(model), before);
    EXPECT_EQ(TempDir::read(path), other);
}

TEST_F(TableComparerTest, ItsOwnFileIsEqualAndAMissingFileIsTold) {
    ASSERT_TRUE(compareWithFile(model, dir.file("a.csv"), {}, marks, prompts));
    tellComparison(marks, prompts);
    EXPECT_EQ(prompts.messages.back(), u"两个表格相同。");
    EXPECT_TRUE(marks.active());
    EXPECT_FALSE(compareWithFile(model, dir.file("missing.csv"), {}, marks, prompts));
    EXPECT_EQ(prompts.messages.back(), u"打开文件失败：" + dir.file("missing.csv"));
    EXPECT_TRUE(marks.active());  // the earlier marks stay
}

TEST_F(TableComparerTest, TheKeyListStartsWithNothingTickedAndNamesTheHeaders) {
    CheckListModel list;
    setUpCompareKeyList(list, model);
    ASSERT_EQ(list.items.size(), 3u);  // select all, A, B
    for (const CheckListItem& item : list.items) EXPECT_EQ(item.checked, 0);
    // Item 0 is the select-all entry, so item 1 stands for column 1.
    EXPECT_TRUE(compareKeyColumnsFrom(list.items).empty());
    EXPECT_EQ(compareKeyItemText(list.items[2], model), keyColumnItemText(list.items[2], model, 1));
    list.items[1].checked = 1;
    EXPECT_EQ(compareKeyColumnsFrom(list.items), (std::vector<int32_t>{1}));
}

TEST(TableComparerText, RepeatedKeysAreToldBesideTheCounts) {
    // Zero counts are still written out.
    EXPECT_EQ(comparisonSummaryText({0, 0, 0, 0, 3}),
              u"改动的行：0，增加的行：0，删除的行：0，改动的单元格：0。\n键重复、未能配对的行：3。");
}

}  // namespace
