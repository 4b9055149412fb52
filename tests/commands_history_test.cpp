// Thousands of random edits, undos and redos on a small table: every undo must give back exactly
// the table before the command (records, flags, texts and their reference counts, header), every
// redo exactly the table after it, and the modified state must say whether the table left the
// saved state.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "commands/SetAttribute.h"
#include "commands/CellEdit.h"
#include "commands/DeleteCells.h"
#include "commands/InsertCells.h"
#include "commands/SetTableSize.h"
#include "commands/SetVisibility.h"
#include "commands/SetSizes.h"
#include "commands/ClipboardText.h"
#include "commands/CommandHistory.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// The values cover the empty text, numbers, series text, quoting and characters beyond ASCII. With
// so few of them, cells often share a text, so reference counts rise above one and fall back.
const std::vector<std::u16string> kTexts = {
    u"",  u"a", u"b", u"x1", u"item007", u"12", u"-3", u"1.5", u"007", u"a\tb", u"q\"x", u"y,z", u"汉字", u"l1\nl2",
};

// Runs random commands through a real history and keeps a model of what that history should hold.
// Two stacks of steps mirror undo and redo, with a snapshot from each side of a command, and each
// table state has a number that tells whether the table is at the saved state. After each action
// the real table or history is compared with this model.
class RandomEditor {
public:
    // The seed alone drives the choices, so a failing seed and step can be run again. The starting
    // cells, a width and a hidden row are written straight to the table, outside the history, so
    // undo never goes behind them.
    explicit RandomEditor(uint32_t seed) : mRandom(seed) {
        mModel.resize(8, 6);
        for (int32_t r = 1; r < 8; ++r)
            for (int32_t c = 1; c < 6; ++c)
                if (chance(2)) mModel.setValueText(r, c, std::u16string_view(pick(kTexts)));
        mModel.setInteger(0, 2, 80);
        mModel.setFlag(3, 0, 1);
    }

    void run(int steps) {
        const ModelSnapshot initial(mModel);
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // Of ten rolls four execute, two undo, two redo, one marks the table saved and one
            // builds under the lock.
            switch (below(10)) {
                case 0:
                case 1:
                case 2:
                case 3: executeRandomCommand(); break;
                case 4:
                case 5: undo(); break;
                case 6:
                case 7: redo(); break;
                case 8:
                    mManager.markSaved();
                    mSaved = mCurrent;
                    break;
                case 9: tryWhileLocked(); break;
            }
            // The table counts as modified exactly when its state number differs from the saved
            // one. Saving in state 1 and undoing to 0 makes it modified, and redoing to 1 makes it
            // unmodified again. A new command after the undo gets number 2, so it cannot be
            // mistaken for the saved state.
            ASSERT_EQ(mManager.isModified(), mCurrent != mSaved);
            // A failed assertion inside a helper returns only from that helper, so the loop has to
            // stop itself.
            if (::testing::Test::HasFatalFailure()) return;
        }
        while (!mDone.empty()) undo();
        // With the mirror of done steps used up, the table must be back where it was before the
        // first step.
        EXPECT_EQ(ModelSnapshot(mModel), initial);
    }

private:
    // One step serves both stacks: undo compares with the snapshot before the command, redo with
    // the one after it, and the step moves across instead of being taken anew.
    struct Step {
        ModelSnapshot before, after;
        int beforeState, afterState;
    };

    // Gives 0 to n - 1, so n must not be 0.
    uint32_t below(uint32_t n) { return mRandom() % n; }
    bool chance(uint32_t oneIn) { return below(oneIn) == 0; }
    template <class T>
    const T& pick(const std::vector<T>& values) { return values[below(uint32_t(values.size()))]; }

    int32_t randomIndex(int32_t count) {
        // Mostly inside the table, now and then a little beyond it.
        const int32_t top = std::max(count - 1, 1) + (chance(10) ? 2 : 0);
        // Index 0 is never given, as it is the system row or column. A count of 8 gives 1 to 7, or
        // now and then 1 to 9; a count of 0 still gives 1, because the top is at least 1.
        return 1 + int32_t(below(uint32_t(top)));
    }

    Selection randomSelection() {
        int32_t r1 = randomIndex(mModel.rowCount()), r2 = randomIndex(mModel.rowCount());
        int32_t c1 = randomIndex(mModel.colCount()), c2 = randomIndex(mModel.colCount());
        // Selections are built with their first index not above their last.
        if (r1 > r2) std::swap(r1, r2);
        if (c1 > c2) std::swap(c1, c2);
        switch (below(8)) {
            case 0: return wholeRows(r1, r2);
            case 1: return wholeColumns(c1, c2);
            case 2: return wholeTable();
            default: return cellBlock(r1, c1, r2, c2);
        }
    }

    std::u16string randomBlockText() {
        std::u16string text;
        const uint32_t lines = 1 + below(3);
        for (uint32_t i = 0; i < lines; ++i) {
            const uint32_t fields = 1 + below(3);
            for (uint32_t j = 0; j < fields; ++j) {
                if (j) text += u'\t';
                // An unquoted text may itself hold a tab, line feed or quote, so the parser can
                // find more fields or lines than were generated here.
                text += chance(4) ? quoteFieldForTest(pick(kTexts)) : pick(kTexts);
            }
            // Line ends are required between lines but left to chance after the last one, so
            // blocks come with and without a final line feed.
            if (i + 1 < lines || chance(2)) text += chance(3) ? u"\r\n" : u"\n";
        }
        return text;
    }

    static std::u16string quoteFieldForTest(const std::u16string& text) {
        std::u16string quoted = u"\"";
        for (char16_t c : text) {
            if (c == u'"') quoted += u'"';
            quoted += c;
        }
        return quoted + u"\"";
    }

    // Builds commands for the table as it is now without running them. The list may hold null
    // entries, which callers skip, and restoring sizes can give more than one command.
    std::vector<std::unique_ptr<Command>> randomCommands() {
        std::vector<std::unique_ptr<Command>> commands;
        const Selection selection = randomSelection();
        const bool ctrl = chance(3);
        // The selection is shared by the cell edits below; the callback only fills in what the
        // edit does.
        auto cellAction = [&](auto build) {
            auto command = std::make_unique<CellEdit>(mModel, selection);
            build(*command);
            commands.push_back(std::move(command));
        };
        switch (below(14)) {
            case 0: cellAction([&](CellEdit& c) { c.enterText(pick(kTexts), ctrl); }); break;
            case 1:
                cellAction([&](CellEdit& c) { c.enterScriptText(pick(kTexts), CellKind(4 + below(3)), ctrl); });
                break;
            case 2: {
                const CellKind kinds[] = {CellKind::Text, CellKind::ExprtkScript, CellKind::CScript,
                                          CellKind::PythonScript};
                cellAction([&](CellEdit& c) { c.setKind(kinds[below(4)]); });
                break;
            }
            case 3: cellAction([&](CellEdit& c) { c.setBlock(parsePastedText(randomBlockText()), ctrl); }); break;
            case 4: {
                // The text comes from a second random selection of the same table, so real copied
                // text, including hidden rows and columns, goes back through the parser.
                const std::u16string copied = copiedText(mModel, randomSelection());
                cellAction([&](CellEdit& c) { c.setBlock(parsePastedText(copied), ctrl); });
                break;
            }
            case 5: commands.push_back(deleteSelection(mModel, selection)); break;
            case 6: commands.push_back(clearSelection(mModel, selection)); break;
            case 7: commands.push_back(insertAtSelection(mModel, selection, int32_t(below(3)))); break;
            case 8: {
                // Keeps the table small, and now and then empties it.
                const int32_t rows = chance(12) ? 0 : 2 + int32_t(below(9));
                // Gives 2 to 10 rows, or 0 about once in twelve, and 2 to 8 columns.
                commands.push_back(setTableSize(mModel, selection, rows, 2 + int32_t(below(7))));
                break;
            }
            case 9: commands.push_back(setVisibility(mModel, selection, chance(2))); break;
            case 10: {
                const int32_t sizes[] = {-1, 0, 20, 45};
                const bool rows = chance(2);
                const int32_t start = randomIndex(rows ? mModel.rowCount() : mModel.colCount());
                commands.push_back(setSizes(mModel, selection, rows, start, sizes[below(4)]));
                break;
            }
            case 11:
                for (auto& command : restoreSizes(mModel, selection)) commands.push_back(std::move(command));
                break;
            case 12: {
                // The measurer is gone when this case ends, but the command runs later, so sizes
                // have to be measured while the command is built.
                FixedWidthMeasurer measurer;
                const int32_t first = randomIndex(mModel.colCount()), last = first + int32_t(below(2));
                if (chance(2))
                    commands.push_back(fitColumnWidths(mModel, selection, first, last, measurer));
                else
                    commands.push_back(fitRowHeights(mModel, selection, first, last, measurer));
                break;
            }
            case 13: commands.push_back(toggleAlternateRows(mModel, selection)); break;
        }
        return commands;
    }

    void executeRandomCommand() {
        for (auto& command : randomCommands()) {
            if (!command) continue;
            const ModelSnapshot before(mModel);
            // The address is kept only for comparison, because the command may no longer exist
            // once the history has taken it.
            const Command* raw = command.get();
            mManager.execute(std::move(command));
            // The command was kept only if it is now on top of the undo stack. A dropped one must
            // leave the table untouched, and the mirror keeps its redo steps because the history
            // should keep its own.
            if (mManager.undoStack().empty() || mManager.undoStack().back() != raw) {
                ASSERT_EQ(ModelSnapshot(mModel), before) << "a dropped command changed the table";
                continue;
            }
            // A kept command ends the chance to redo, so the mirror forgets the undone steps too.
            mUndone.clear();
            mDone.push_back(Step{before, ModelSnapshot(mModel), mCurrent, mNextState});
            // Comes after the step has recorded both numbers: from state 3 with 7 next, the step
            // reads 3 to 7, the current state becomes 7 and the next is 8. Numbers are never used
            // twice.
            mCurrent = mNextState++;
        }
    }

    // Undo must report false when the mirror has nothing left, and otherwise restore the snapshot
    // before the newest step. The step then moves to the undone stack, ready for redo.
    void undo() {
        if (mDone.empty()) {
            ASSERT_FALSE(mManager.undo());
            return;
        }
        ASSERT_TRUE(mManager.undo());
        ASSERT_EQ(ModelSnapshot(mModel), mDone.back().before);
        mCurrent = mDone.back().beforeState;
        mUndone.push_back(std::move(mDone.back()));
        mDone.pop_back();
    }

    void redo() {
        if (mUndone.empty()) {
            ASSERT_FALSE(mManager.redo());
            return;
        }
        ASSERT_TRUE(mManager.redo());
        // Redo is held to the table as it was right after the first execution, including reference
        // counts, and not merely to similar cell values.
        ASSERT_EQ(ModelSnapshot(mModel), mUndone.back().after);
        mCurrent = mUndone.back().afterState;
        mDone.push_back(std::move(mUndone.back()));
        mUndone.pop_back();
    }

    // Under the edit lock only the builders that ignore it make commands; take the lock off again
    // before anything is run, so that the header is as it was.
    void tryWhileLocked() {
        // Set directly on the table, so the history sees no change and the state number stays
        // valid.
        mModel.setAttribute(AttrLocked, 1);
        auto commands = randomCommands();
        mModel.setAttribute(AttrLocked, 0);
        for (auto& command : commands) {
            if (!command) continue;
            // Attribute and size commands may have content under the lock; another kind must be
            // null or empty. The commands are discarded unexecuted, so the mirror needs no update.
            const bool mayBuild = command->kind == int32_t(CommandKind::Attribute) ||
                                  command->kind == int32_t(CommandKind::WidthHeight);
            if (!mayBuild) {
                ASSERT_TRUE(command->isEmpty()) << "kind " << command->kind;
            }
        }
    }

    std::mt19937 mRandom;
    Table mModel;
    CommandHistory mManager;
    std::vector<Step> mDone, mUndone;
    // State 0 is the starting table and counts as saved, so a new history must report itself
    // unmodified.
    int mCurrent = 0, mSaved = 0, mNextState = 1;
};

// Each seed gets its own editor, with a new table and history, for 1500 steps. A fatal failure
// inside the run does not end this function, so it is asked for before the next seed starts.
TEST(CommandHistory, RandomEditsUndoAndRedoExactly) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomEditor editor(seed);
        editor.run(1500);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
