// Random histories of every kind of command on small random tables. After every step, undoing
// everything must give back the exact start (records, texts with their reference counts, header,
// hidden flags, filter state) and redoing everything the exact table before the undos. The same
// history, replayed from its journal descriptions onto the start table, must give the same table
// and the same undo history.
//
// TABVANE_HISTORY_SEEDS=N runs N seeds instead of the few the suite runs.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "commands/CellEdit.h"
#include "commands/ClipboardText.h"
#include "commands/CommandHistory.h"
#include "commands/DeleteCells.h"
#include "commands/InsertCells.h"
#include "commands/SetAttribute.h"
#include "commands/SetSizes.h"
#include "commands/SetTableSize.h"
#include "commands/SetVisibility.h"
#include "operations/ApplyFilter.h"
#include "operations/DeleteDuplicates.h"
#include "operations/FilterChoice.h"
#include "operations/FilterValues.h"
#include "operations/FindReplace.h"
#include "operations/SortRows.h"
#include "recovery/CommandReplay.h"
#include "recovery/JournalFormat.h"
#include "recovery/JournalRecovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

// Used when the environment variable is not set. Seeds run from 1 up to this number.
constexpr int kSuiteSeeds = 40;
constexpr int kStepsPerHistory = 30;

// The text a is listed twice, so equal cells are common enough for duplicate removal and filters
// to have work. The replace step searches for a and for digits, and both occur here. An empty text
// clears a cell's content or replaces a match with nothing.
const std::vector<std::u16string> kTexts = {u"",   u"a",  u"b",   u"a",     u"12",  u"-3",   u"1.5",
                                            u"007", u"汉字", u"x y", u"l1\nl2", u"2.50", u"item9"};

// Everything an undo must give back.
struct TableState {
    ModelSnapshot cells;
    FilterState filter;

    explicit TableState(const Table& model) : cells(model), filter(model.filterState()) {}
    bool operator==(const TableState&) const = default;
};

// Collects the history's steps as the journal writes them, and checks every undo and redo against
// the table as it stood with that many commands done: states[n] is the table with n commands on
// the undo stack.
struct StepTap : HistoryListener {
    // Takes states[0] from the table as it stands now, so the table must be filled before the tap
    // is made.
    StepTap(const Table& model, const CommandHistory& history) : model(model), history(history) {
        states.emplace_back(model);
    }
    void executed(const Command& command) override {
        steps.push_back(JournalStep{JournalRecord::Command, describeCommand(command)});
        // The new command is already on the undo stack here. With 5 commands done and 2 undone,
        // states holds 6 entries; a new command makes the stack 4 deep, so the resize keeps
        // states[0] to states[3] and the line below adds states[4]. The fill value is needed only
        // because TableState has no default constructor.
        states.resize(history.undoStack().size(), states.front());  // the redo branch is gone
        states.emplace_back(model);
    }
    void undone() override {
        steps.push_back(JournalStep{JournalRecord::Undo, {}});
        // The stack has already shrunk when this is called, so its size is the index of the table
        // the undo should have restored.
        EXPECT_TRUE(TableState(model) == states.at(history.undoStack().size())) << "an undo missed its table";
    }
    void redone() override {
        steps.push_back(JournalStep{JournalRecord::Redo, {}});
        EXPECT_TRUE(TableState(model) == states.at(history.undoStack().size())) << "a redo missed its table";
    }

    const Table& model;
    const CommandHistory& history;
    std::vector<JournalStep> steps;
    std::vector<TableState> states;
};

// Depends on the seed alone, through a generator of its own, because the journal replay calls it
// again to rebuild the same start table. It changes the table directly, so none of this can be
// undone.
void fillRandomTable(Table& model, uint32_t seed) {
    std::mt19937 random(seed);
    // Gives 4 to 8 rows and 3 to 6 columns, counting row 0 and column 0, which get no text below.
    const int32_t rows = 4 + int32_t(random() % 5), cols = 3 + int32_t(random() % 4);
    model.resize(rows, cols);
    for (int32_t r = 1; r < rows; ++r)
        for (int32_t c = 1; c < cols; ++c)
            if (random() % 3 != 0) model.setValueText(r, c, std::u16string_view(kTexts[random() % kTexts.size()]));
    // About half of the tables start with one hidden row, picked from row 1 to the last.
    if (random() % 2) model.setFlag(1 + int32_t(random() % (rows - 1)), 0, kHiddenFlag);
}

class RandomHistory {
public:
    explicit RandomHistory(uint32_t seed) : mSeed(seed), mRandom(seed * 7919u + 1) {
        fillRandomTable(mModel, seed);
        // Must follow the filling, so that the first recorded state is the start table.
        mTap = std::make_unique<StepTap>(mModel, mHistory);
        mHistory.setListener(mTap.get());
    }

    void run() {
        const TableState start(mModel);
        for (int step = 0; step < kStepsPerHistory; ++step) {
            SCOPED_TRACE("step " + std::to_string(step) + ": " + mLastStep);
            takeRandomStep();
            // The undos and redos made by this check pass through the tap as well. With 5 commands
            // on the stack it adds 5 undo and 5 redo steps to the journal that is replayed at the
            // end.
            checkUndoAllAndRedoAll(start);
            // A failed ASSERT returns only from the helper it stands in, and the tap's EXPECT does
            // not return at all, so the loop has to look for failures itself.
            if (::testing::Test::HasFailure()) return;
        }
        checkJournalReplay();
    }

private:
    // A number from 0 to n - 1. The test for 0 avoids a division by zero.
    uint32_t below(uint32_t n) { return n == 0 ? 0 : mRandom() % n; }
    int32_t rows() const { return mModel.rowCount(); }
    int32_t cols() const { return mModel.colCount(); }

    Selection randomSelection() {
        // Selections may reach past the table. With 5 rows, r1 is 1 to 5, where 5 is already one
        // past the last row, and r2 can be 7. The minimum of 2 keeps r1 and c1 at 1 when the table
        // has no rows or columns left.
        const int32_t lastRow = std::max(rows() + 1, 2), lastCol = std::max(cols() + 1, 2);
        const int32_t r1 = 1 + int32_t(below(lastRow - 1)), r2 = r1 + int32_t(below(3));
        const int32_t c1 = 1 + int32_t(below(lastCol - 1)), c2 = c1 + int32_t(below(2));
        switch (below(5)) {
            case 0: return wholeRows(r1, r2);
            case 1: return wholeColumns(c1, c2);
            case 2: return below(4) == 0 ? wholeTable() : singleCell(r1, c1);
            default: return cellBlock(r1, c1, r2, c2);
        }
    }

    std::u16string randomText() { return kTexts[below(kTexts.size())]; }

    void runCommand(std::unique_ptr<Command> command) {
        // A null command is dropped: neither the history nor the journal gets a step, but the
        // checks after the step still run.
        if (command) mHistory.execute(std::move(command));
    }

    void takeRandomStep() {
        const Selection selection = randomSelection();
        // Entering text and sorting have two cases each, so they come up twice as often as the
        // others. Adding a case or a random draw changes the history that each seed produces.
        switch (below(20)) {
            case 0:
            case 1: {
                auto edit = std::make_unique<CellEdit>(mModel, selection);
                edit->enterText(randomText(), below(3) == 0);
                mLastStep = "enter text";
                return runCommand(std::move(edit));
            }
            case 2: {
                auto edit = std::make_unique<CellEdit>(mModel, selection);
                edit->setKind(below(2) ? CellKind::Text : CellKind::ExprtkScript);
                mLastStep = "set kind";
                return runCommand(std::move(edit));
            }
            case 3: {
                auto edit = std::make_unique<CellEdit>(mModel, selection);
                // A ragged block, with two fields on the first line and one on the second. A drawn
                // text that holds a line feed breaks it up further.
                edit->setBlock(parsePastedText(randomText() + u"\t" + randomText() + u"\n" + randomText()), false);
                mLastStep = "paste";
                return runCommand(std::move(edit));
            }
            case 4: mLastStep = "delete"; return runCommand(deleteSelection(mModel, selection));
            case 5: mLastStep = "clear"; return runCommand(clearSelection(mModel, selection));
            case 6: mLastStep = "insert"; return runCommand(insertAtSelection(mModel, selection, 1 + int32_t(below(2))));
            case 7:
                mLastStep = "table size";
                // Asks for 0 to 8 and 0 to 6, so a table may be shrunk to nothing and later steps
                // must cope with that.
                return runCommand(setTableSize(mModel, selection, int32_t(below(9)), int32_t(below(7))));
            case 8: mLastStep = "hide/show"; return runCommand(setVisibility(mModel, selection, below(2) == 0));
            case 9:
                mLastStep = "sizes";
                return runCommand(setSizes(mModel, selection, below(2) == 0, 1, 10 + int32_t(below(40))));
            case 10:
                mLastStep = "default sizes";
                // One step can put several commands on the undo stack here, each undone
                // separately.
                for (auto& command : restoreSizes(mModel, selection)) runCommand(std::move(command));
                return;
            case 11: mLastStep = "alternate rows"; return runCommand(toggleAlternateRows(mModel, selection));
            case 12:
            case 13:
                mLastStep = "sort";
                return runCommand(sortSelection(mModel, selection, below(2) == 0, below(2) == 0));
            case 14: mLastStep = "filter on/off"; return runCommand(toggleFilter(mModel, selection));
            case 15: mLastStep = "filter choice"; return chooseFilterValues();
            case 16: {
                DuplicateChoice choice;
                choice.expand = below(2) == 0;
                choice.header = below(2) == 0;
                choice.matchCase = below(2) == 0;
                const CellRange range = effectiveRange(selection, mModel);
                // Each column of the range becomes a key with even chance, so the list of keys may
                // also stay empty.
                for (int32_t c = range.firstCol; c <= range.lastCol; ++c)
                    if (below(2) == 0) choice.keyColumns.push_back(c);
                mLastStep = "dedupe";
                return runCommand(deleteDuplicates(mModel, selection, choice));
            }
            case 17: {
                FindOptions options;
                options.findText = below(2) ? u"a" : u"[0-9]+";
                options.mode = options.findText == u"a" ? FindMode::Normal : FindMode::Regex;
                options.replaceText = randomText();
                options.wholeCell = below(3) == 0;
                mLastStep = "replace all";
                // Gets the history itself instead of returning a command, so it does not go
                // through runCommand.
                replaceAll(mModel, mHistory, selection, options);
                return;
            }
            case 18:
                mLastStep = "undo";
                mHistory.undo();
                return;
            case 19:
                mLastStep = "redo";
                mHistory.redo();
                return;
        }
    }

    // As the filter pop-up's OK does: the values left unticked hide their rows.
    void chooseFilterValues() {
        const auto& columns = mModel.filterState().columns;
        // Without a filter on the table there is nothing to choose, and the step does nothing.
        if (columns.empty()) return;
        auto it = columns.begin();
        std::advance(it, below(columns.size()));
        const int32_t headerRow = cellKeyRow(it->first), column = cellKeyCol(it->first);
        const std::vector<ValueItem> collected = collectValues(mModel, headerRow, column);
        // The collected list stays as it was, because applyFilterChoice takes the ticks both
        // before and after the choice. Items with row 0 keep their tick as collected.
        std::vector<ValueItem> shown = collected;
        for (ValueItem& item : shown)
            if (item.row != 0) item.checked = below(2) == 0;
        runCommand(applyFilterChoice(mModel, Selection{}, headerRow, column, collected, shown));
    }

    void checkUndoAllAndRedoAll(const TableState& start) {
        const TableState now(mModel);
        // Only as many commands are redone as were undone here. Commands that an earlier random
        // undo left on the redo stack stay there, so the check leaves the history as it found it.
        int undone = 0;
        while (mHistory.undo()) ++undone;
        ASSERT_TRUE(TableState(mModel) == start) << "undo all did not give back the start";
        for (int i = 0; i < undone; ++i) ASSERT_TRUE(mHistory.redo());
        ASSERT_TRUE(TableState(mModel) == now) << "redo all did not give back the table";
    }

    void checkJournalReplay() {
        Table replayed;
        fillRandomTable(replayed, mSeed);
        CommandHistory history;  // no listener: the replay's steps are not checked twice
        // None of the random steps appends a file, so the callback for appended files has nothing
        // to supply.
        ASSERT_TRUE(replaySteps(replayed, history, mTap->steps, [](const std::vector<AppendedFile>&) { return false; }));
        ASSERT_TRUE(TableState(replayed) == TableState(mModel)) << "the journal's replay differs";
        // Equal depths matter for the loop below, which undoes both histories in step and stops
        // when the replayed one is empty.
        ASSERT_EQ(history.undoStack().size(), mHistory.undoStack().size());
        ASSERT_EQ(history.redoStack().size(), mHistory.redoStack().size());
        while (history.undo()) mHistory.undo();
        ASSERT_TRUE(TableState(replayed) == TableState(mModel)) << "the replay's undo differs";
    }

    uint32_t mSeed;
    std::mt19937 mRandom;
    Table mModel;
    CommandHistory mHistory;
    // Declared after the table and the history it refers to, so it is destroyed before them.
    std::unique_ptr<StepTap> mTap;
    std::string mLastStep;
};

int seedCount() {
    const char* configured = std::getenv("TABVANE_HISTORY_SEEDS");
    // A value that is not a number reads as 0 and is raised to 1, so at least one seed runs.
    return configured ? std::max(1, std::atoi(configured)) : kSuiteSeeds;
}

TEST(RandomCommandHistory, UndoAllRedoAllAndTheJournalReplayGiveBackExactTables) {
    for (int seed = 1; seed <= seedCount(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomHistory(uint32_t(seed)).run();
        // Stops at the first failing seed, whose number is in the trace.
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
