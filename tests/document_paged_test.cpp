// The document's paged open and save in place, and its append and split with their messages.
#include "DocumentApp.h"
#include "files/TableFiles.h"

#include <gtest/gtest.h>

namespace {

std::string tenLines() {
    std::string text = "id;name\n";  // a .dat file: tab-separated by its name, ';' by sniffing
    for (int i = 2; i <= 10; ++i) text += std::to_string(i) + ";n" + std::to_string(i) + "\n";
    return text;
}

// Open a page, edit it and save it twice in place: the title carries the page, the file changes only
// in the edited cell, and its separator stays the one the file uses.
TEST(DocumentPaged, OpenEditSaveInPlace) {
    App app;
    const std::u16string path = app.dir.write("big.dat", tenLines());
    ASSERT_TRUE(app.document.openPage(pageOf(path, 4, 3)));
    EXPECT_EQ(app.titles.back(), path + u"[4/3] [" + ansiName() + u", 分号, LF] - Tabvane");
    EXPECT_EQ(app.model.getText(2, 2), u"n4");
    EXPECT_FALSE(app.commands.isModified());
    for (const char16_t* text : {u"a longer name", u"x"}) {
        app.edit(text, 2, 2);
        ASSERT_EQ(app.document.save(), 1);
        std::string expected = tenLines();
        expected.replace(expected.find("n4"), 2, u8(text));
        EXPECT_EQ(TempDir::read(path), expected);
    }
    EXPECT_TRUE(app.prompts.messages.empty());

    // The last page is short: the title counts the lines shown.
    ASSERT_TRUE(app.document.openPage(pageOf(path, 9, 500)));
    EXPECT_EQ(app.titles.back(), path + u"[9/2] [" + ansiName() + u", 分号, LF] - Tabvane");
}

// A page saved under another name becomes that file's whole table: later saves write it whole
// rather than splice the page into it at the larger file's offsets.
TEST(DocumentPaged, SaveAsLeavesThePage) {
    App app;
    const std::u16string path = app.dir.write("big.csv", tenLines());
    ASSERT_TRUE(app.document.openPage(pageOf(path, 4, 3)));
    const std::u16string other = app.dir.file("page.csv");
    app.prompts.files.push_back(other);
    ASSERT_EQ(app.document.saveAs(), 1);
    EXPECT_EQ(app.titles.back(), other + u" [" + ansiName() + u", 分号, LF] - Tabvane");
    app.edit(u"x", 2, 2);
    ASSERT_EQ(app.document.save(), 1);
    Table back;
    ASSERT_TRUE(openTableFile(back, other, nullptr, nullptr));
    EXPECT_EQ(back.rowCount(), app.model.rowCount());
    EXPECT_EQ(back.getText(2, 2), u"x");
    EXPECT_EQ(TempDir::read(path), tenLines());
}

// A modified table is offered for saving before a page replaces it or an append changes it; Cancel
// keeps everything as it was.
TEST(DocumentPaged, ModifiedTableAsksFirst) {
    App app;
    const std::u16string path = app.dir.write("t.csv", "a,b\n1,2\n");
    app.model.resize(3, 3);
    app.edit(u"mine");
    app.prompts.answers = {Prompts::Answer::Cancel, Prompts::Answer::Cancel};
    EXPECT_FALSE(app.document.openPage(pageOf(path, 1, 10)));
    app.document.appendFiles({path});
    EXPECT_EQ(app.prompts.messages.size(), 2u);
    EXPECT_EQ(app.model.getText(1, 1), u"mine");
    EXPECT_EQ(app.model.rowCount(), 3);
    EXPECT_TRUE(app.commands.isModified());
}

TEST(DocumentPaged, AppendReportsOnlyFailedFilesAndClearsHistory) {
    App app;
    const std::u16string a = app.dir.write("a.csv", "k,v\n1,2\n");
    const std::u16string b = app.dir.write("b.csv", "k,v\n3,4\n");
    const std::u16string missing = app.dir.file("missing.csv");
    ASSERT_TRUE(app.document.openPath(a));
    app.edit(u"7", 2, 2);
    app.prompts.answers = {Prompts::Answer::No};
    app.document.appendFiles({missing, b});
    EXPECT_EQ(app.model.rowCount(), 4);
    EXPECT_EQ(app.model.getText(3, 1), u"3");
    EXPECT_EQ(app.commands.liveCommands(), 0u);
    EXPECT_TRUE(app.commands.isModified());  // the appended rows are in no file yet
    ASSERT_EQ(app.prompts.messages.size(), 2u);
    EXPECT_EQ(app.prompts.messages[1], u"打开文件失败：" + missing + u";");
}

TEST(DocumentPaged, SplitMessages) {
    App app;
    app.model.resize(5, 2);
    app.model.setText(1, 1, u"h");
    app.document.splitTable(app.dir.file("out.xls"), true, false, 3);
    app.document.splitTable(app.dir.file("out.csv"), true, false, 3);
    EXPECT_EQ(app.prompts.messages, (std::vector<std::u16string>{u"无法识别的文件保存类型(仅能保存CSV或TXT)：.xls"}));
    EXPECT_EQ(app.dir.names(), (std::vector<std::string>{"out0.csv", "out1.csv", "out2.csv"}));
}

}  // namespace
