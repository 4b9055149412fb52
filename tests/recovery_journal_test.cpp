// The crash-recovery journal: its records on disk, a torn or damaged end, and bringing a document's
// unsaved edits back after the program ended without saving them.
#include "CommandFixtures.h"
#include "DocumentApp.h"
#include "ModelSnapshot.h"
#include "app/Recovery.h"
#include "commands/CellEdit.h"
#include "commands/ClipboardText.h"
#include "files/TableFiles.h"
#include "operations/FindReplace.h"
#include "operations/SortRows.h"
#include "platform/Folders.h"
#include "recovery/EditJournal.h"
#include "recovery/JournalRecovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Builds a journal in memory as a header, a base and four steps, then parses it whole, cut short
// and damaged. Parsing succeeds as long as the header and base are whole; what follows is kept up
// to the first bad record, and torn reports that something was dropped.
TEST(JournalFormat, RecordsRoundTripAndATornOrDamagedEndIsLeftOut) {
    JournalBase base;
    base.kind = JournalBase::Kind::Page;
    base.path = u"C:\\数据\\a.csv";
    base.identity = FileIdentity{123, 456, 789};
    base.startRow = 1001;
    base.pageSize = 500;
    base.encoding = SourceEncoding::Utf16Le;
    base.separator = u';';
    // The second file has no identity, so the encoding must keep an absent identity apart from a
    // present one.
    const std::vector<AppendedFile> appended = {{u"b.csv", FileIdentity{1, 2, 3}}, {u"c.csv", std::nullopt}};

    std::string bytes(journalHeader());
    bytes += frameRecord(JournalRecord::Base, encodeBase(base));
    bytes += frameRecord(JournalRecord::Command, "first");
    bytes += frameRecord(JournalRecord::Append, encodeAppend(appended));
    // The Undo record starts at this offset; the damage below is aimed at it.
    const size_t wholeUpTo = bytes.size();
    bytes += frameRecord(JournalRecord::Undo, "");
    bytes += frameRecord(JournalRecord::Command, "last command");

    ParsedJournal whole;
    ASSERT_TRUE(parseJournal(bytes, whole));
    EXPECT_EQ(whole.base, base);
    // The base is held apart from the steps, which leaves Command, Append, Undo and Command at
    // indexes 0 to 3.
    ASSERT_EQ(whole.steps.size(), 4u);
    EXPECT_EQ(whole.steps[3].payload, "last command");
    std::vector<AppendedFile> back;
    ASSERT_TRUE(decodeAppend(whole.steps[1].payload, back));
    EXPECT_EQ(back, appended);
    EXPECT_FALSE(whole.torn);

    // Cut anywhere inside the last record: it is left out, whole, and nothing else is.
    const size_t lastStart = bytes.size() - frameRecord(JournalRecord::Command, "last command").size();
    for (size_t cut = lastStart; cut < bytes.size(); ++cut) {
        ParsedJournal torn;
        ASSERT_TRUE(parseJournal(std::string_view(bytes).substr(0, cut), torn)) << cut;
        EXPECT_EQ(torn.steps.size(), 3u) << cut;
        // A cut exactly at lastStart leaves only whole records, so nothing counts as torn there.
        // One byte more is already a partial record.
        EXPECT_EQ(torn.torn, cut != lastStart) << cut;
    }
    // A damaged byte ends the journal at the record that holds it.
    std::string damaged = bytes;
    // This flips one bit inside the Undo record. The command after it is intact but must go too,
    // since replaying it without the undo before it would build a different table. Only Command
    // and Append remain.
    damaged[wholeUpTo + 2] ^= 0x40;
    ParsedJournal cut;
    ASSERT_TRUE(parseJournal(damaged, cut));
    EXPECT_EQ(cut.steps.size(), 2u);
    EXPECT_TRUE(cut.torn);
    // Without a whole base there is no journal.
    EXPECT_FALSE(parseJournal(bytes.substr(0, journalHeader().size() + 5), cut));
    EXPECT_FALSE(parseJournal("not a journal", cut));
}

// The program's document with its journal, as the main window wires them.
struct JournalledApp {
    // The order of these two members matters: the journal is constructed from app.model, so app
    // must exist first, and it is destroyed after the journal.
    App app;
    EditJournal journal;

    // Inside the initializer list, folder means the parameter. The member of that name is declared
    // last and is not yet constructed when journal needs the path.
    explicit JournalledApp(const std::u16string& folder) : journal(folder, app.model), folder(folder) {
        // The journal is connected before any command runs, so no edit can be missed.
        app.commands.setListener(&journal);
        app.document.setJournal(&journal);
        app.document.startJournal();
    }
    // Goes through the command stack, as the listener hears of executed commands; writing to the
    // model directly would bypass the journal and the undo history.
    void type(int32_t row, int32_t col, const char16_t* text) {
        auto edit = std::make_unique<CellEdit>(app.model, singleCell(row, col));
        edit->enterText(text, false);
        app.commands.execute(std::move(edit));
    }
    // Returns true only if the edits were brought back. A test that expects a question must queue
    // its answer in prompts first.
    bool recover() { return offerRecovery(folder, app.document, app.model, app.commands, app.prompts); }

    std::u16string folder;
};

// Each JournalledApp stands for one run of the program. Letting it go out of scope unsaved plays
// the crash, and a second start() on the same folder plays the next launch. files must be declared
// before folder, which is built from it.
struct RecoveryTest : ::testing::Test {
    TempDir files;
    std::u16string folder = files.file("recovery");

    // The object stays at one address on the heap, which matters because app holds a pointer to
    // its journal.
    std::unique_ptr<JournalledApp> start() { return std::make_unique<JournalledApp>(folder); }
    // Counts only names ending in .tvj, so snapshots and journals set aside are not included. The
    // length test comes first to keep size() - 4 from wrapping around on a short name.
    size_t journalsLeft() const {
        size_t count = 0;
        for (const auto& name : platform::listFiles(folder))
            if (name.size() > 4 && name.substr(name.size() - 4) == u".tvj") ++count;
        return count;
    }
};

TEST_F(RecoveryTest, AnOpenedFileComesBackWithItsEditsItsHistoryAndThenSaves) {
    const std::u16string csv = files.write("data.csv", "name,n\r\nb,2\r\na,1\r\nc,3\r\n");
    std::optional<ModelSnapshot> before;
    size_t undoable = 0, redoable = 0;
    {
        auto first = start();
        ASSERT_TRUE(first->app.document.openPath(csv));
        first->type(2, 2, u"20");
        // Rows 2 to 4 leave the header in place. The edited 20 moves with b to row 3, and c stays
        // in row 4, where the next steps find it.
        first->app.commands.execute(sortSelection(first->app.model, wholeRows(2, 4), true, true));
        FindOptions options;
        options.findText = u"c";
        options.replaceText = u"see";
        replaceAll(first->app.model, first->app.commands, wholeTable(), options);
        first->type(4, 1, u"gone");
        // Undoes "gone", so "see" is back in row 4. The journal has to keep undos in sequence with
        // the commands, or the replay would end with other stacks.
        ASSERT_TRUE(first->app.commands.undo());
        auto paste = std::make_unique<CellEdit>(first->app.model, singleCell(5, 1));
        paste->setBlock(parsePastedText(u"new\t4\n"), false);
        first->app.commands.execute(std::move(paste));
        // The paste is left undone on purpose, so that the redo history has something to bring
        // back as well.
        ASSERT_TRUE(first->app.commands.undo());
        // Checked here so that a failed write shows up now and not as a puzzling recovery failure
        // later.
        ASSERT_TRUE(first->journal.flush());
        // The snapshot must be taken inside the block, as the model goes away with first.
        before.emplace(first->app.model);
        undoable = first->app.commands.undoStack().size();
        redoable = first->app.commands.redoStack().size();
        // The program ends here without a word: nothing lets the edits go.
    }
    ASSERT_EQ(journalsLeft(), 1u);

    auto second = start();
    second->app.prompts.answers.push_back(Prompts::Answer::Yes);
    ASSERT_TRUE(second->recover());
    EXPECT_TRUE(ModelSnapshot(second->app.model) == *before);
    EXPECT_EQ(second->app.commands.undoStack().size(), undoable);
    EXPECT_EQ(second->app.commands.redoStack().size(), redoable);
    // The file on disk still lacks the edits, so a recovered document must ask to be saved.
    EXPECT_TRUE(second->app.commands.isModified());
    EXPECT_EQ(second->app.document.currentPath(), csv);
    ASSERT_EQ(second->app.prompts.messages.size(), 1u);  // the question, with the file's path
    EXPECT_NE(second->app.prompts.messages[0].find(csv), std::u16string::npos);
    EXPECT_EQ(journalsLeft(), 1u);  // the replay's own journal took the old one's place

    EXPECT_EQ(second->app.document.save(), 1);
    // Shows all three kept edits at once: 20 sits beside b, the rows are sorted, and c reads see.
    // The undone text and the undone paste have left no trace.
    EXPECT_EQ(TempDir::read(csv), "name,n\r\na,1\r\nb,20\r\nsee,3\r\n");
    EXPECT_EQ(journalsLeft(), 0u);
}

TEST_F(RecoveryTest, ASortBySeveralKeysComesBackAsItWas) {
    const std::u16string csv = files.write("keys.csv", "k,n\r\nb,1\r\na,2\r\nb,3\r\na,1\r\n");
    std::optional<ModelSnapshot> before;
    {
        auto first = start();
        ASSERT_TRUE(first->app.document.openPath(csv));
        // Here the range includes row 1, and SortHeader::Present is what holds it at the top.
        // Column 1 sorts ascending and column 2 descending within equal keys, so a,2 comes before
        // a,1; a replay that lost the second direction would swap them.
        first->app.commands.execute(sortSelectionByKeys(first->app.model, wholeRows(1, 5), {{1, true}, {2, false}},
                                                        true, SortHeader::Present));
        ASSERT_TRUE(first->journal.flush());
        before.emplace(first->app.model);
    }
    auto second = start();
    second->app.prompts.answers.push_back(Prompts::Answer::Yes);
    ASSERT_TRUE(second->recover());
    EXPECT_TRUE(ModelSnapshot(second->app.model) == *before);
    EXPECT_EQ(second->app.commands.undoStack().size(), 1u);
    EXPECT_EQ(second->app.document.save(), 1);
    EXPECT_EQ(TempDir::read(csv), "k,n\r\na,2\r\na,1\r\nb,3\r\nb,1\r\n");
}

TEST_F(RecoveryTest, EachAnswerAndAChangedFileDecideWhatBecomesOfTheJournal) {
    struct Case {
        const char* name;
        Prompts::Answer answer;
        bool changeFile;
        bool restored;
        size_t journalsAfter;
    };
    const Case cases[] = {
        {"yes", Prompts::Answer::Yes, false, true, 1},
        {"no: the edits go", Prompts::Answer::No, false, false, 0},
        {"cancel: asked again next time", Prompts::Answer::Cancel, false, false, 1},
        {"the file changed: kept aside, never replayed", Prompts::Answer::Yes, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so a journal left by the case before would otherwise be
        // offered in this one.
        std::filesystem::remove_all(files.path("recovery"));
        const std::u16string csv = files.write("c.csv", "a,b\n1,2\n");
        {
            auto first = start();
            ASSERT_TRUE(first->app.document.openPath(csv));
            first->type(1, 1, u"edited");
        }
        // The new text is exactly as long as the old one, so the file's size alone cannot give the
        // change away.
        if (c.changeFile) files.write("c.csv", "a,b\n1,3\n");
        auto second = start();
        second->app.prompts.answers.push_back(c.answer);
        EXPECT_EQ(second->recover(), c.restored);
        // A document that was not restored is not opened either, so the cell is empty and does not
        // hold the file's own "a".
        EXPECT_EQ(second->app.model.getText(1, 1), c.restored ? u"edited" : u"");
        // The second run is still alive here, so a count of 0 also shows that a started journal
        // with nothing to record leaves no .tvj file behind.
        EXPECT_EQ(journalsLeft(), c.journalsAfter);
        if (c.changeFile) {
            ASSERT_EQ(second->app.prompts.messages.size(), 1u);  // told, not asked
            EXPECT_NE(second->app.prompts.messages[0].find(u".kept"), std::u16string::npos);
            EXPECT_EQ(platform::listFiles(folder).size(), 1u);  // the journal set aside
            EXPECT_FALSE(start()->recover());                   // and not offered again
        }
    }
}

TEST_F(RecoveryTest, ANewTableNeverSavedAndATableUndonePastItsSaveComeBack) {
    std::optional<ModelSnapshot> newTable, undonePastSave;
    const std::u16string saved = files.file("saved.tvd");
    {
        auto first = start();
        first->app.document.newTable();
        first->type(3, 3, u"fresh");
        first->type(4, 4, u"7");
        // There is no flush in this test: the edits must reach the disk as the journal is
        // destroyed.
        newTable.emplace(first->app.model);
    }
    {
        auto second = start();
        second->app.prompts.answers.push_back(Prompts::Answer::Yes);
        ASSERT_TRUE(second->recover());
        EXPECT_TRUE(ModelSnapshot(second->app.model) == *newTable);
        // Recovery must not invent a path for a table that never had one, so the save below has to
        // ask for a file name.
        EXPECT_TRUE(second->app.document.currentPath().empty());
        // Saved, then the last edit is undone: the journal cannot describe that undo from what it
        // holds, so it starts again from the table as it is.
        second->app.prompts.files.push_back(saved);
        ASSERT_EQ(second->app.document.save(), 1);
        // This takes back the 7 in row 4, an edit made in the first run and already part of the
        // saved file.
        ASSERT_TRUE(second->app.commands.undo());
        second->type(5, 5, u"after");
        undonePastSave.emplace(second->app.model);
    }
    auto third = start();
    third->app.prompts.answers.push_back(Prompts::Answer::Yes);
    ASSERT_TRUE(third->recover());
    EXPECT_TRUE(ModelSnapshot(third->app.model) == *undonePastSave);
    // The table is rebuilt from a snapshot, yet it still belongs to the saved file, and the next
    // save goes there.
    EXPECT_EQ(third->app.document.currentPath(), saved);
    EXPECT_TRUE(third->app.commands.isModified());
    EXPECT_EQ(third->app.commands.undoStack().size(), 1u);  // the edit after the snapshot
    third->app.document.save();
    Table back;
    ASSERT_TRUE(openTableFile(back, saved));
    // The saved file held 7 in this cell, so an empty cell proves that the undo survived the
    // recovery and the save.
    EXPECT_EQ(back.getText(4, 4), u"");
    EXPECT_EQ(back.getText(5, 5), u"after");
    EXPECT_EQ(platform::listFiles(folder).size(), 0u);  // journal and snapshot are gone
}

// An append clears the history, yet the table it changed counts as modified until it is saved, and
// the journal appends the same files again.
TEST_F(RecoveryTest, AppendedRowsCountAsAChangeAndComeBack) {
    const std::u16string csv = files.write("base.csv", "k,v\na,1\n");
    const std::u16string more = files.write("more.csv", "k,v\nb,2\n");
    std::optional<ModelSnapshot> before;
    {
        auto first = start();
        ASSERT_TRUE(first->app.document.openPath(csv));
        first->app.document.appendFiles({more});
        EXPECT_TRUE(first->app.commands.isModified());
        // With nothing on the undo stack, the modified state cannot be worked out from the history
        // alone.
        EXPECT_TRUE(first->app.commands.undoStack().empty());
        // An edit after the append makes the journal hold both kinds of step, and they have to be
        // replayed in this order.
        first->type(1, 1, u"K");
        before.emplace(first->app.model);
        // Closing asks first, as for any other change.
        first->app.prompts.answers.push_back(Prompts::Answer::Cancel);
        // Cancel means the document must stay open, so the answer is false and the unsaved rows
        // remain.
        EXPECT_FALSE(first->app.document.confirmDiscard());
        EXPECT_EQ(first->app.prompts.messages.back(), u"文件已经改变，是否要保存?");
    }
    auto second = start();
    second->app.prompts.answers.push_back(Prompts::Answer::Yes);
    ASSERT_TRUE(second->recover());
    EXPECT_TRUE(ModelSnapshot(second->app.model) == *before);
    // Two rows from base.csv are followed directly by b, so the header of more.csv was not added
    // as a row.
    EXPECT_EQ(second->app.model.getText(3, 1), u"b");
}

}  // namespace
