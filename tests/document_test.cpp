// The document's file commands: titles, new, open, save and save as, with prompts and failure reasons.
#include "DocumentApp.h"
#include "app/DialogFolder.h"
#include "app/Document.h"
#include "commands/CommandHistory.h"
#include "files/TableFiles.h"
#include "files/native/NativeFile.h"
#include "files/delimited/RecordSource.h"
#include "model/Table.h"
#include "workbook_test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Document, Titles) {
    PagedOpenState none;
    EXPECT_EQ(makeTitle(u"", none, 300, u"", false), u"New - Tabvane");
    EXPECT_EQ(makeTitle(u"C:\\t.csv", none, 300, u"求和=3", false), u"C:\\t.csv - Tabvane ( 求和=3 )");
    // Unsaved changes put a "*" before the name.
    EXPECT_EQ(makeTitle(u"", none, 300, u"", true), u"*New - Tabvane");
    EXPECT_EQ(makeTitle(u"C:\\t.csv", none, 300, u"求和=3", true), u"*C:\\t.csv - Tabvane ( 求和=3 )");
    PagedOpenState page;
    page.pagePath = u"C:\\big.csv";
    page.startRow = 1001;
    page.pageSize = 500;
    EXPECT_EQ(makeTitle(u"C:\\big.csv", page, 501, u"", false), u"C:\\big.csv[1001/500] - Tabvane");
    EXPECT_EQ(makeTitle(u"C:\\big.csv", page, 501, u"", true), u"*C:\\big.csv[1001/500] - Tabvane");
    // A last page shorter than the page size shows the lines actually there (less a kept header).
    page.pageSize = 5000;
    EXPECT_EQ(makeTitle(u"C:\\big.csv", page, 301, u"", false), u"C:\\big.csv[1001/299] - Tabvane");
    // A delimited file's format stands after the name and the page, before the program's name.
    EXPECT_EQ(makeTitle(u"C:\\big.csv", page, 301, u"求和=3", true, u"GBK, 逗号, CRLF"),
              u"*C:\\big.csv[1001/299] [GBK, 逗号, CRLF] - Tabvane ( 求和=3 )");
    EXPECT_EQ(makeTitle(u"C:\\t.txt", none, 300, u"", false, u"UTF-8, 制表符, LF"),
              u"C:\\t.txt [UTF-8, 制表符, LF] - Tabvane");
}

// What was read shows in the title; a table saved as a native file shows no text format.
TEST(Document, TheTitleNamesTheFilesFormat) {
    App app;
    const auto csv = app.dir.write("u.csv", "\xEF\xBB\xBF名,值\r\n甲,1\r\n");
    ASSERT_TRUE(app.document.openPath(csv));
    EXPECT_EQ(app.titles.back(), csv + u" [UTF-8 BOM, 逗号, CRLF] - Tabvane");
    const auto tvd = app.dir.file("u.tvd");
    app.prompts.files.push_back(tvd);
    ASSERT_EQ(app.document.saveAs(), 1);
    EXPECT_EQ(app.titles.back(), tvd + u" - Tabvane");
}

TEST(Document, TheTitleMarksUnsavedChanges) {
    App app;
    const auto csv = app.dir.write("m.csv", "x,y\n");
    ASSERT_TRUE(app.document.openPath(csv));
    const std::u16string saved = csv + u" [" + ansiName() + u", 逗号, LF] - Tabvane", modified = u"*" + saved;
    EXPECT_EQ(app.titles.back(), saved);
    app.edit(u"a");
    EXPECT_EQ(app.titles.back(), modified);
    // A second edit changes nothing in the title: it is already marked.
    const size_t titles = app.titles.size();
    app.edit(u"b");
    EXPECT_EQ(app.titles.size(), titles);
    // Back to the saved table by undo, away from it by redo.
    app.commands.undo();
    EXPECT_EQ(app.titles.back(), modified);
    app.commands.undo();
    EXPECT_EQ(app.titles.back(), saved);
    app.commands.redo();
    EXPECT_EQ(app.titles.back(), modified);
    // The selection's figures stay while only the mark changes.
    app.document.updateTitle(u"求和=1");
    app.commands.undo();
    EXPECT_EQ(app.titles.back(), saved + u" ( 求和=1 )");
    // A save takes the mark away; undo then moves away from the saved table again.
    app.edit(u"c");
    ASSERT_EQ(app.document.save(), 1);
    EXPECT_EQ(app.titles.back(), saved);
    app.commands.undo();
    EXPECT_EQ(app.titles.back(), modified);
}

TEST(Document, ProposedSaveAsNames) {
    EXPECT_EQ(proposedSaveAsName(u""), u"New.tvd");
    EXPECT_EQ(proposedSaveAsName(u"C:\\data\\t.csv"), u"C:\\data\\t");
    EXPECT_EQ(proposedSaveAsName(u"C:\\data.v2\\t"), u"C:\\data.v2\\t");
}

TEST(Document, NewTable) {
    App app;
    app.model.resize(5, 5);
    app.edit(u"x");
    app.selection = {3, 3, 3, 3, 3, 3};
    app.prompts.answers.push_back(Prompts::Answer::No);
    app.document.newTable();
    EXPECT_EQ(app.model.rowCount(), 300);
    EXPECT_EQ(app.model.colCount(), 26);
    EXPECT_FALSE(app.commands.isModified());
    EXPECT_EQ(app.selection, Selection{});
    EXPECT_EQ(app.titles.back(), u"New - Tabvane");
    EXPECT_GT(app.repaints, 0);
}

TEST(Document, OpenSuccessAndFailure) {
    App app;
    const auto csv = app.dir.write("a.csv", "x,y\n1,2\n");
    ASSERT_TRUE(app.document.openPath(csv));
    EXPECT_EQ(app.document.currentPath(), csv);
    EXPECT_EQ(app.model.getInteger(2, 2), 2);
    EXPECT_EQ(app.titles.back(), csv + u" [" + ansiName() + u", 逗号, LF] - Tabvane");

    app.edit(u"changed");
    const auto missing = app.dir.file("missing.csv");
    app.prompts.answers = {Prompts::Answer::No, Prompts::Answer::No};
    EXPECT_FALSE(app.document.openPath(missing));
    EXPECT_EQ(app.prompts.messages.back(), u"打开文件失败：" + missing);
    // The table, its history and the path that a later save writes all stay.
    EXPECT_EQ(app.document.currentPath(), csv);
    EXPECT_TRUE(app.commands.isModified());
    EXPECT_EQ(app.model.getText(1, 1), u"changed");

    // A damaged native file, read into a table of its own, leaves the table and its history too.
    const auto bad = app.dir.write("bad.tvd", "not a table");
    EXPECT_FALSE(app.document.openPath(bad));
    EXPECT_EQ(app.prompts.messages.back(), u"打开文件失败：" + bad);
    EXPECT_EQ(app.model.getText(1, 1), u"changed");
    EXPECT_TRUE(app.commands.isModified());
    EXPECT_EQ(app.commands.undoStack().size(), 1u);
    EXPECT_EQ(app.document.currentPath(), csv);

    // The dialog: cancel does nothing, a choice opens (the edit may go, both times).
    app.prompts.answers = {Prompts::Answer::No, Prompts::Answer::No};
    app.document.openWithDialog();
    EXPECT_EQ(app.model.getText(1, 1), u"changed");
    app.prompts.files.push_back(csv);
    app.document.openWithDialog();
    EXPECT_EQ(app.model.rowCount(), 3);
    EXPECT_EQ(app.model.getText(1, 1), u"x");
}

// New and open ask to save a modified table first; only what the answer allows goes.
TEST(Document, ReplacingAModifiedTableAsksToSaveFirst) {
    enum class Save { NotAsked, Succeeds, Fails, DialogCancelled };
    struct Case {
        const char* name;
        bool modified;
        Prompts::Answer answer;
        Save save;
        bool replaced;  // the new or opened table took the old one's place
    };
    using A = Prompts::Answer;
    const Case cases[] = {
        {"unmodified", false, A::Cancel, Save::NotAsked, true},
        {"yes, saved", true, A::Yes, Save::Succeeds, true},
        {"yes, save fails", true, A::Yes, Save::Fails, false},
        {"yes, save dialog cancelled", true, A::Yes, Save::DialogCancelled, false},
        {"no", true, A::No, Save::NotAsked, true},
        {"cancel", true, A::Cancel, Save::NotAsked, false},
    };
    enum class Action { New, OpenWithDialog, OpenPath };
    for (const Action action : {Action::New, Action::OpenWithDialog, Action::OpenPath}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", action " + std::to_string(static_cast<int>(action)));
            App app;
            const auto other = app.dir.write("other.csv", "x,y\n1,2\n");
            const auto savedTo = app.dir.file("saved.tvd");
            app.document.newTable();  // untitled: saving asks for a name
            if (c.modified) app.edit(u"kept");
            app.prompts.answers.push_back(c.answer);
            if (c.save == Save::Succeeds) app.prompts.files.push_back(savedTo);
            if (c.save == Save::Fails) app.prompts.files.push_back(app.dir.file("no-such-folder/x.tvd"));
            if (c.save == Save::DialogCancelled) app.prompts.files.push_back(std::nullopt);
            if (action == Action::OpenWithDialog) app.prompts.files.push_back(other);

            switch (action) {
                case Action::New: app.document.newTable(); break;
                case Action::OpenWithDialog: app.document.openWithDialog(); break;
                case Action::OpenPath: EXPECT_EQ(app.document.openPath(other), c.replaced); break;
            }

            const bool asked = !app.prompts.messages.empty();
            EXPECT_EQ(asked, c.modified);
            if (asked) {
                EXPECT_EQ(app.prompts.messages.front(), u"文件已经改变，是否要保存?");
            }
            EXPECT_EQ(app.prompts.messages.size(), size_t(asked) + (c.save == Save::Fails ? 1 : 0));
            if (c.save == Save::Succeeds) {
                Table back;
                ASSERT_TRUE(readNativeFile(back, savedTo));
                EXPECT_EQ(back.getText(1, 1), u"kept");
            } else {
                EXPECT_FALSE(std::filesystem::exists(app.dir.path("saved.tvd")));
            }
            if (c.replaced) {
                EXPECT_FALSE(app.commands.isModified());
                EXPECT_EQ(app.model.getText(1, 1), action == Action::New ? u"" : u"x");
            } else {
                // Nothing was discarded: the edit and its history stay, and a later save does not
                // write them over the other file.
                EXPECT_TRUE(app.commands.isModified());
                EXPECT_EQ(app.model.getText(1, 1), u"kept");
                EXPECT_NE(app.document.currentPath(), other);
            }
            // A table that stays never gets as far as the open dialog.
            EXPECT_EQ(app.prompts.files.size(), !c.replaced && action == Action::OpenWithDialog ? 1u : 0u);
        }
    }
}

TEST(Document, SaveUntitledAsksForANameAndMarksSaved) {
    App app;
    app.document.newTable();
    app.edit(u"v");
    EXPECT_EQ(app.document.save(), 0);  // cancelled
    EXPECT_EQ(app.prompts.proposedNames.back(), u"New.tvd");
    EXPECT_TRUE(app.commands.isModified());

    const auto path = app.dir.file("t.tvd");
    app.prompts.files.push_back(path);
    EXPECT_EQ(app.document.save(), 1);
    EXPECT_FALSE(app.commands.isModified());
    EXPECT_EQ(app.document.currentPath(), path);
    Table back;
    ASSERT_TRUE(readNativeFile(back, path));
    EXPECT_EQ(back.getText(1, 1), u"v");
    // One more edit makes it modified again; saving again needs no dialog.
    app.edit(u"w");
    EXPECT_TRUE(app.commands.isModified());
    EXPECT_EQ(app.document.save(), 1);
    EXPECT_EQ(app.prompts.proposedNames.size(), 2u);
}

TEST(Document, SaveAsAndFailures) {
    App app;
    app.document.newTable();
    const auto csv = app.dir.file("t.csv");
    app.prompts.files.push_back(csv);
    app.edit(u"a,b");
    EXPECT_EQ(app.document.saveAs(), 1);
    EXPECT_EQ(TempDir::read(csv), "\"a,b\"\n");  // the used range alone, not the new table's empty cells
    app.prompts.files.push_back(std::nullopt);
    EXPECT_EQ(app.document.saveAs(), 0);
    EXPECT_EQ(app.prompts.proposedNames.back(), app.dir.file("t"));

    app.edit(u"z");
    const auto unwritable = app.dir.file("no-such-folder/x.csv");
    EXPECT_EQ(app.document.saveToPath(unwritable), 0);
    EXPECT_EQ(app.prompts.messages.back(), u"保存文件失败：" + unwritable);
    EXPECT_TRUE(app.commands.isModified());  // the close prompt will still ask
}

TEST(Document, AReasonTheFileGivesIsShownUnderTheMessage) {
    App app;
    app.model.resize(3, 258);
    app.model.setText(1, 257, u"past the last column of an .xls sheet");
    const auto xls = app.dir.write("wide.xls", "the previous file");
    EXPECT_EQ(app.document.saveToPath(xls), 0);
    EXPECT_EQ(app.prompts.messages.back(),
              u"保存文件失败：" + xls + u"\n.xls 工作表最多 256 列，而表格的第 257 列（IW）有数据：请保存为 .xlsx");
    EXPECT_EQ(TempDir::read(xls), "the previous file");

    // A workbook whose used range needs a table no computer holds.
    wbtest::XlsxParts parts;
    parts.sheetData = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                      "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>";
    const auto corners = app.dir.write("corners.xlsx", parts.build());
    EXPECT_FALSE(app.document.openPath(corners));
    EXPECT_THAT(u8(app.prompts.messages.back()),
                testing::StartsWith(u8(u"打开文件失败：" + corners) + "\n已用区域 A1:XFD1048576 需要 "));
    EXPECT_EQ(app.model.getText(1, 257), u"past the last column of an .xls sheet");
}

// The file named on the command line: whatever becomes of it, the window ends up with a table to
// type into.
TEST(Document, StartWithTheFileOnTheCommandLine) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no such file
        const char16_t* message;  // null: nothing is said; the path follows the text
        int32_t rows, cols;
        bool opened;  // the file became the document's
    };
    const Case cases[] = {
        {"a table", "x,y\n1,2\n", nullptr, 3, 3, true},
        {"missing", nullptr, u"文件不存在：", 300, 26, false},
        {"unreadable", "not a table", u"打开文件失败：", 300, 26, false},
        {"empty", "", nullptr, 300, 26, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        const std::string name = c.bytes && std::string(c.bytes) == "not a table" ? "t.tvd" : "t.csv";
        const auto path = c.bytes ? app.dir.write(name, c.bytes) : app.dir.file(name);
        app.document.openAtStart(path);
        if (c.message) {
            ASSERT_EQ(app.prompts.messages.size(), 1u);
            EXPECT_EQ(app.prompts.messages.front(), c.message + path);
        } else {
            EXPECT_TRUE(app.prompts.messages.empty());
        }
        EXPECT_EQ(app.model.rowCount(), c.rows);
        EXPECT_EQ(app.model.colCount(), c.cols);
        EXPECT_EQ(app.document.currentPath(), c.opened ? path : u"");
        EXPECT_EQ(app.titles.back(), (c.opened ? path + u" [" + ansiName() + u", 逗号, LF]" : u"New") + u" - Tabvane");
        EXPECT_FALSE(app.commands.isModified());
    }
}

// A file with no cell in it opens with room to type in, named after the file; saved unedited it
// stays what it was, and what is typed into it is saved.
TEST(Document, AnEmptyFileOpensAsANewTableAndSavesBackAsItWas) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t rows, cols;
        std::u16string format;  // as the title names it
    };
    const Case cases[] = {
        {"no byte", "", 300, 26, ansiName() + u", 逗号, LF"},
        {"a UTF-8 mark alone", "\xEF\xBB\xBF", 300, 26, u"UTF-8 BOM, 逗号, LF"},
        {"empty lines", "\n\r\n\n", 4, 26, ansiName() + u", 逗号, LF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        const auto path = app.dir.write("empty.csv", c.bytes);
        ASSERT_TRUE(app.document.openPath(path));
        EXPECT_EQ(app.model.rowCount(), c.rows);
        EXPECT_EQ(app.model.colCount(), c.cols);
        EXPECT_EQ(app.titles.back(), path + u" [" + std::u16string(c.format) + u"] - Tabvane");
        EXPECT_FALSE(app.commands.isModified());
        EXPECT_EQ(app.document.save(), 1);
        EXPECT_EQ(TempDir::read(path), c.bytes);
        // Typed and taken back again: still nothing to write.
        app.edit(u"x", 2, 2);
        app.commands.undo();
        EXPECT_EQ(app.document.save(), 1);
        EXPECT_EQ(TempDir::read(path), c.bytes);

        app.edit(u"typed", 2, 3);
        EXPECT_EQ(app.document.save(), 1);
        Table back;
        ASSERT_TRUE(openTableFile(back, path));
        EXPECT_EQ(back.getText(2, 3), u"typed");
        EXPECT_TRUE(app.prompts.messages.empty());
    }
}

TEST(DialogFolder, TheFolderOfAPath) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"C:\\data\\t.csv", u"C:\\data"},
        {u"C:\\t.csv", u"C:\\"},
        {u"C:/data/sub/t.csv", u"C:/data/sub"},
        {u"\\\\server\\share\\t.csv", u"\\\\server\\share"},
        {u"/home/u/t.csv", u"/home/u"},
        {u"/t.csv", u"/"},
        {u"t.csv", u""},
        {u"", u""},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(folderOf(path), folder) << u8(path);
}

// Every file dialog starts in the open file's folder, or else in the folder last used.
TEST(DialogFolder, DialogsStartInTheOpenFilesFolderOrTheLastOneUsed) {
    App app;
    std::filesystem::create_directories(app.dir.path("first"));
    std::filesystem::create_directories(app.dir.path("second"));
    const std::u16string first = app.dir.file("first"), second = app.dir.file("second");
    const auto opened = app.dir.write("first/a.csv", "x\n");
    auto lastFolder = [&] { return app.prompts.folders.back(); };

    app.document.openWithDialog();  // cancelled: nothing used yet, the system chooses
    EXPECT_EQ(lastFolder(), u"");
    ASSERT_TRUE(app.document.openPath(opened));
    app.document.saveAs();  // cancelled
    EXPECT_EQ(lastFolder(), first);
    EXPECT_EQ(app.prompts.proposedNames.back(), app.dir.file("first/a"));

    // Untitled: the folder of the file last opened, then of the one chosen in a dialog.
    app.document.newTable();
    app.document.save();
    EXPECT_EQ(lastFolder(), first);
    EXPECT_EQ(app.prompts.proposedNames.back(), u"New.tvd");
    app.document.choseInDialog(app.dir.file("second/parts.csv"));
    app.document.openWithDialog();
    EXPECT_EQ(lastFolder(), second);

    // Saved under a new name: that file's folder from then on, also after a new table.
    app.edit(u"v");
    app.prompts.files.push_back(app.dir.file("first/b.tvd"));
    ASSERT_EQ(app.document.save(), 1);
    app.document.openWithDialog();
    EXPECT_EQ(lastFolder(), first);
    app.document.newTable();
    app.document.saveAs();
    EXPECT_EQ(lastFolder(), first);
    // The open file's folder comes before the one used last.
    ASSERT_TRUE(app.document.openPath(opened));
    app.document.choseInDialog(app.dir.file("second/more.csv"));
    app.document.openWithDialog();
    EXPECT_EQ(lastFolder(), first);
}

}  // namespace
