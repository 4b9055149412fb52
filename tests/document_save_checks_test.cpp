// Saves that look at the file first: one that another program changed since it was read is not
// written over without asking, a page goes back only where it still fits, and a file marked
// read-only is refused with the reason under the message.
#include "DocumentApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using Answer = Prompts::Answer;

const std::string kOriginal = "x,y\n1,2\n";
const std::string kTheirs = "x,y\n3,4\n";  // the same size as the original: only its bytes tell
const std::string kOurs = "mine,y\n1,2\n";

std::u16string changedQuestion(const std::u16string& path) {
    return u"文件“" + path + u"”已被其他程序修改。\n\n是：覆盖该文件\n否：另存为其他文件\n取消：不保存";
}

enum class Change { None, Rewritten, Deleted };
enum class SaveAs { NotAsked, Chosen, Cancelled };

struct ChangedCase {
    const char* name;
    Change change;
    Answer answer;  // to the question, when it is asked
    SaveAs saveAs;
    bool asked;
    bool saved;               // written somewhere, and the table no longer modified
    const std::string* file;  // the opened file's bytes afterwards
};

const ChangedCase kChangedCases[] = {
    {"unchanged: no question", Change::None, Answer::Cancel, SaveAs::NotAsked, false, true, &kOurs},
    {"deleted: saved again without a question", Change::Deleted, Answer::Cancel, SaveAs::NotAsked, false, true, &kOurs},
    {"changed, overwrite", Change::Rewritten, Answer::Yes, SaveAs::NotAsked, true, true, &kOurs},
    {"changed, save as another file", Change::Rewritten, Answer::No, SaveAs::Chosen, true, true, &kTheirs},
    {"changed, save as cancelled", Change::Rewritten, Answer::No, SaveAs::Cancelled, true, false, &kTheirs},
    {"changed, cancel", Change::Rewritten, Answer::Cancel, SaveAs::NotAsked, true, false, &kTheirs},
};

TEST(SaveChangedFile, AsksBeforeWritingOverAnotherProgramsChange) {
    for (const ChangedCase& c : kChangedCases) {
        SCOPED_TRACE(c.name);
        App app;
        const auto path = app.dir.write("t.csv", kOriginal);
        const auto other = app.dir.file("other.csv");
        ASSERT_TRUE(app.document.openPath(path));
        app.edit(u"mine");
        if (c.change == Change::Rewritten) app.dir.write("t.csv", kTheirs);
        if (c.change == Change::Deleted) fs::remove(app.dir.path("t.csv"));
        app.prompts.answers = {c.answer};
        if (c.saveAs != SaveAs::NotAsked)
            app.prompts.files.push_back(c.saveAs == SaveAs::Chosen ? std::optional(other) : std::nullopt);

        EXPECT_EQ(app.document.save(), c.saved ? 1 : 0);
        EXPECT_EQ(app.prompts.warnings, c.asked ? std::vector{changedQuestion(path)} : std::vector<std::u16string>{});
        EXPECT_EQ(app.prompts.messages.size(), c.asked ? 1u : 0u);  // no failure on top
        EXPECT_EQ(app.prompts.proposedNames.size(), c.saveAs == SaveAs::NotAsked ? 0u : 1u);
        EXPECT_EQ(TempDir::read(path), *c.file);
        EXPECT_EQ(fs::exists(app.dir.path("other.csv")), c.saveAs == SaveAs::Chosen);
        if (c.saveAs == SaveAs::Chosen) {
            EXPECT_EQ(TempDir::read(other), kOurs);
            EXPECT_EQ(app.document.currentPath(), other);
        }
        EXPECT_EQ(app.commands.isModified(), !c.saved);
        // What a save wrote is the file this program knows now: the next save asks nothing.
        if (c.saved) {
            app.edit(u"again");
            EXPECT_EQ(app.document.save(), 1);
            EXPECT_EQ(app.prompts.warnings.size(), c.asked ? 1u : 0u);
        }
    }
}

// Ten records of a .dat file (separated by ";", which the reader sniffs).
const std::string kTenLines = "id;name\n2;n2\n3;n3\n4;n4\n5;n5\n6;n6\n7;n7\n8;n8\n9;n9\n10;n10\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// A page (records 4 to 6) is written back into a changed file only when asked to, and only while
// the records around it are where they were: a page that would cut a record of the changed file in
// two fails as any save does, and the file stays as the other program left it.
TEST(SaveChangedFile, APageGoesBackOnlyWhereItStillFits) {
    struct Case {
        const char* name;
        std::string theirs;  // what the other program made of the file
        Answer answer;
        bool saved;
        std::string after;  // the file's bytes afterwards
    };
    const std::string& lines = kTenLines;
    const std::string afterPage = replaced(lines, "8;n8", "8;N8");
    const std::string beforePage = replaced(lines, "2;n2", "2;N2");
    const std::string longerBefore = replaced(lines, "2;n2", "2;n22");
    const Case cases[] = {
        {"changed after the page, overwrite", afterPage, Answer::Yes, true, replaced(afterPage, "n4", "mine")},
        {"changed before the page, overwrite", beforePage, Answer::Yes, true, replaced(beforePage, "n4", "mine")},
        {"grown a line, overwrite", lines + "11;n11\n", Answer::Yes, true, replaced(lines + "11;n11\n", "n4", "mine")},
        {"records moved, overwrite", longerBefore, Answer::Yes, false, longerBefore},
        {"shorter than the page's end, overwrite", "id;name\n2;n2\n", Answer::Yes, false, "id;name\n2;n2\n"},
        {"changed, cancel", afterPage, Answer::Cancel, false, afterPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        const std::u16string path = app.dir.write("big.dat", lines);
        ASSERT_TRUE(app.document.openPage(pageOf(path, 4, 3)));
        app.edit(u"mine", 2, 2);
        app.dir.write("big.dat", c.theirs);
        app.prompts.answers = {c.answer};

        EXPECT_EQ(app.document.save(), c.saved ? 1 : 0);
        EXPECT_EQ(app.prompts.warnings, std::vector{changedQuestion(path)});
        EXPECT_EQ(TempDir::read(path), c.after);
        EXPECT_EQ(app.commands.isModified(), !c.saved);
        if (!c.saved && c.answer == Answer::Yes) {
            ASSERT_FALSE(app.prompts.messages.empty());
            EXPECT_EQ(app.prompts.messages.back(),
                      u"保存文件失败：" + path + u"\n文件已被其他程序修改，本页在文件中的位置已对不上");
        }
    }
}

// Saving over a file marked read-only fails with the reason under the message, whole or paged, and
// the file and the table's edits stay.
TEST(SaveReadOnlyFile, TheReasonIsShownUnderTheMessage) {
    for (const bool paged : {false, true}) {
        SCOPED_TRACE(paged ? "a page" : "the whole file");
        App app;
        const auto path = app.dir.write("locked.csv", kOriginal);
        ASSERT_TRUE(paged ? app.document.openPage(pageOf(path, 1, 10)) : app.document.openPath(path));
        app.edit(u"mine");
        fs::permissions(app.dir.path("locked.csv"),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        EXPECT_EQ(app.document.save(), 0);
        EXPECT_TRUE(app.prompts.warnings.empty());
        ASSERT_FALSE(app.prompts.messages.empty());
        EXPECT_EQ(app.prompts.messages.back(), u"保存文件失败：" + path + u"\n文件是只读的");
        EXPECT_EQ(TempDir::read(path), kOriginal);
        EXPECT_TRUE(app.commands.isModified());
        fs::permissions(app.dir.path("locked.csv"), fs::perms::owner_write, fs::perm_options::add);
    }
}

}  // namespace
