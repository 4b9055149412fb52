// The command history: the modified state, undo and redo stacks, command ownership, effective ranges.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "commands/CommandHistory.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

// Counts, per name, how often each command was run, undone and destroyed.
struct Ledger {
    // Reading a missing name with [] adds it with the value 0. Code that loops over this map
    // counts on names being added by the destructor alone.
    std::map<std::string, int> destroyed;
    std::map<std::string, int> executed;
    std::map<std::string, int> undone;
};

// A command that never touches the table, so the tests see only what the manager does with it:
// when it runs it, undoes it and lets it go.
class CountedCommand : public Command {
public:
    CountedCommand(Table& model, Ledger& ledger, std::string name, bool empty = false)
        : Command(CommandKind::Cell, model), mLedger(ledger), mName(std::move(name)), mEmpty(empty) {}
    // Writes to the ledger, which therefore has to outlive each command, including those the
    // manager destroys in its own destructor.
    ~CountedCommand() override { ++mLedger.destroyed[mName]; }

    bool isEmpty() const override { return mEmpty; }
    void execute() override {
        ++mLedger.executed[mName];
        // The callback is empty until a manager with a callback installs one, so it is tested
        // before the call. undo() does not call it, so a callback count shows executes and redos
        // only.
        if (changeCallback) changeCallback();
    }
    void undo() override { ++mLedger.undone[mName]; }
    // The name in brackets makes the text returned by markSaved() show which commands were in the
    // log and in what order.
    std::string serialize() const override { return "<" + mName + ">"; }

private:
    Ledger& mLedger;
    std::string mName;
    bool mEmpty;
};

struct ManagerTest : ::testing::Test {
    Table model;
    Ledger ledger;
    // Declared last so that it is destroyed first: its remaining commands still write to the
    // ledger as they go.
    CommandHistory manager;

    Command* run(const std::string& name) {
        auto command = std::make_unique<CountedCommand>(model, ledger, name);
        // For comparing identities in the stacks. The manager owns the command, so the pointer is
        // good only until the manager destroys it.
        Command* raw = command.get();
        manager.execute(std::move(command));
        return raw;
    }
    int destroyed(const std::string& name) { return ledger.destroyed[name]; }
};

TEST_F(ManagerTest, ModifiedFollowsUndoAndRedo) {
    EXPECT_FALSE(manager.isModified());
    run("A");
    EXPECT_TRUE(manager.isModified());
    EXPECT_EQ(ledger.executed["A"], 1);
    EXPECT_EQ(ledger.undone["A"], 0);
    EXPECT_TRUE(manager.undo());
    // The undo cancels the unsaved command, which brings the document back to its starting state.
    EXPECT_FALSE(manager.isModified());
    EXPECT_EQ(ledger.undone["A"], 1);
    EXPECT_TRUE(manager.redo());
    EXPECT_TRUE(manager.isModified());
    // Redo is a second execute() of the same object, so the count rises to 2 while undone stays at
    // 1.
    EXPECT_EQ(ledger.executed["A"], 2);
    EXPECT_EQ(ledger.undone["A"], 1);
}

TEST_F(ManagerTest, UndoPastTheSaveIsAChange) {
    run("A");
    manager.markSaved();
    EXPECT_FALSE(manager.isModified());
    // A was part of the saved state, so taking it back is itself an unsaved change and puts A in
    // the log. The redo cancels that and the log is empty again.
    manager.undo();
    EXPECT_TRUE(manager.isModified());  // the log holds A
    manager.redo();
    EXPECT_FALSE(manager.isModified());
    EXPECT_EQ(destroyed("A"), 0);
}

TEST_F(ManagerTest, NewCommandDropsTheRedoStack) {
    Command* a = run("A");
    run("B");
    manager.undo();
    Command* c = run("C");
    // B was never saved, so its undo also took it out of the log. The redo stack was its last
    // holder, and running C empties that stack.
    EXPECT_EQ(destroyed("B"), 1);
    EXPECT_EQ(manager.undoStack(), (std::vector<Command*>{a, c}));
    EXPECT_TRUE(manager.redoStack().empty());
    EXPECT_FALSE(manager.redo());
}

TEST_F(ManagerTest, CommandInTheLogOutlivesTheRedoStack) {
    Command* a = run("A");
    // Saving empties the log. The undo that follows puts A back into it, this time as a change
    // that was undone after the save.
    manager.markSaved();
    manager.undo();
    Command* c = run("C");
    EXPECT_EQ(destroyed("A"), 0);  // left the redo stack, still in the log
    EXPECT_EQ(manager.changeLog(), (std::vector<Command*>{a, c}));
    EXPECT_TRUE(manager.isModified());
    // Returns the logged commands as text in log order and then empties the log. That was the last
    // place holding A, so A is destroyed here.
    EXPECT_EQ(manager.markSaved(), "<A><C>");
    EXPECT_EQ(destroyed("A"), 1);
    EXPECT_EQ(destroyed("C"), 0);  // still in the undo stack
    EXPECT_FALSE(manager.isModified());
}

TEST_F(ManagerTest, EmptyCommandIsDestroyedAtOnce) {
    // An empty command is destroyed without being run and reaches neither the stacks nor the log.
    manager.execute(std::make_unique<CountedCommand>(model, ledger, "E", true));
    EXPECT_EQ(destroyed("E"), 1);
    EXPECT_EQ(ledger.executed["E"], 0);
    EXPECT_FALSE(manager.isModified());
    EXPECT_TRUE(manager.undoStack().empty());
    // Null is allowed, because builders return it when they refuse; nothing is stored.
    manager.execute(nullptr);
    EXPECT_EQ(manager.liveCommands(), 0u);
}

TEST_F(ManagerTest, EmptyStacksChangeNothing) {
    EXPECT_FALSE(manager.undo());
    EXPECT_FALSE(manager.redo());
    run("A");
    // A has been run but not undone, so there is nothing to redo and it must not run a second
    // time.
    EXPECT_FALSE(manager.redo());
    EXPECT_EQ(ledger.executed["A"], 1);
    EXPECT_TRUE(manager.isModified());
}

TEST_F(ManagerTest, ClearHistoryDestroysEverythingOnce) {
    run("A");
    run("B");
    manager.markSaved();
    manager.undo();  // B: redo stack and log
    run("C");        // B stays in the log only
    // At this point A is in the undo stack, B in the log alone, and C in both the undo stack and
    // the log. C must still be destroyed only once.
    manager.clearHistory();
    EXPECT_EQ(ledger.destroyed, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}}));
    EXPECT_FALSE(manager.isModified());
    EXPECT_TRUE(manager.undoStack().empty());
    EXPECT_TRUE(manager.redoStack().empty());
    EXPECT_EQ(manager.liveCommands(), 0u);
}

TEST_F(ManagerTest, InstallsItsCallbackIntoEveryCommand) {
    int calls = 0;
    manager.setCommandCallback([&] { ++calls; });
    Command* a = run("A");
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(a->changeCallback);
    // Undo makes no call, so the total of 2 is the first execute and the redo.
    manager.undo();
    manager.redo();
    EXPECT_EQ(calls, 2);
}

// Random runs of every manager operation: each command is destroyed exactly once, exactly when no
// sequence holds it any more, and the modified state is whether the table left the saved state.
TEST(ManagerOwnership, RandomHistoriesDestroyEachCommandOnce) {
    // A fixed seed gives the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        Table model;
        Ledger ledger;
        int made = 0;
        {
            // Lives in an inner block, so that its destructor has run before the ledger is checked
            // at the end of the round.
            CommandHistory manager;
            // States form a tree: each executed command leads from the state before it to a new one.
            std::map<Command*, std::pair<int, int>> states;  // command → (before, after)
            // State numbers are never reused. Run a command (0 to 1), save, undo (back to 0) and
            // run another (0 to 2): the table is now at 2, not at the saved 1, so it counts as
            // modified.
            int current = 0, saved = 0, nextState = 1;
            for (int step = 0; step < 300; ++step) {
                switch (random() % 6) {
                    case 0:
                    case 1: {
                        const std::string name = std::to_string(made++);
                        // About one command in eight is empty. It still counts in `made`, and must
                        // show up as destroyed at once.
                        const bool empty = random() % 8 == 0;
                        auto command = std::make_unique<CountedCommand>(model, ledger, name, empty);
                        Command* raw = command.get();
                        manager.execute(std::move(command));
                        // An empty command is already gone here, so its pointer must not be
                        // entered in the map.
                        if (!empty) {
                            // Assignment also replaces an old entry, which matters when a new
                            // command gets the address of a destroyed one.
                            states[raw] = {current, nextState};
                            current = nextState++;
                        }
                        break;
                    }
                    case 2:
                        // The top of the stack is read before undo() moves it; afterwards back()
                        // would be another command.
                        if (!manager.undoStack().empty()) current = states[manager.undoStack().back()].first;
                        manager.undo();
                        break;
                    case 3:
                        // The back of the redo stack is the next command to be redone, so its
                        // state after execution becomes the current one.
                        if (!manager.redoStack().empty()) current = states[manager.redoStack().back()].second;
                        manager.redo();
                        break;
                    case 4:
                        manager.markSaved();
                        saved = current;
                        break;
                    case 5:
                        // Clearing happens in about one step of sixty, which leaves room for long
                        // histories to build up in between.
                        if (random() % 10 == 0) {
                            manager.clearHistory();
                            // Clearing the history also resets the modified state, so the table as
                            // it stands now counts as saved.
                            saved = current;
                        }
                        break;
                }
                ASSERT_EQ(manager.isModified(), current != saved) << "step " << step;
                // Alive: in one of the sequences; every other command made so far is gone, once.
                std::set<Command*> held(manager.undoStack().begin(), manager.undoStack().end());
                // A set, because one command can be in a stack and in the log at the same time and
                // must count once.
                held.insert(manager.redoStack().begin(), manager.redoStack().end());
                held.insert(manager.changeLog().begin(), manager.changeLog().end());
                ASSERT_EQ(manager.liveCommands(), held.size());
                int gone = 0;
                // Holds just the names whose destructor has run. Looking up a living command here
                // earlier would have added a 0 and failed this check.
                for (const auto& [name, count] : ledger.destroyed) {
                    ASSERT_EQ(count, 1) << name;
                    ++gone;
                }
                // Destroyed and living commands together make up all that were created: a leak
                // leaves the sum too small.
                ASSERT_EQ(gone + int(held.size()), made);
            }
        }
        // A name that was never destroyed is looked up as 0 and fails here.
        for (int i = 0; i < made; ++i) EXPECT_EQ(ledger.destroyed[std::to_string(i)], 1) << i;
    }
}

struct RangeCase {
    Selection selection;
    CellRange expected;
};

TEST(EffectiveRange, ResolvesWholeRowsColumnsAndTable) {
    Table model;
    model.resize(300, 26);
    // With 300 rows and 26 columns, the data runs to row 299 and column 25. Whole lines are
    // widened to those limits and start at 1, past the headers; a plain block is kept as it is.
    // The last two selections, with their negative bounds, come out as the single cell (1, 1).
    const std::vector<RangeCase> cases = {
        {wholeTable(), {1, 1, 299, 25}},
        {wholeColumns(3, 5), {1, 3, 299, 5}},
        {wholeRows(4, 9), {4, 1, 9, 25}},
        {cellBlock(2, 3, 7, 8), {2, 3, 7, 8}},
        {Selection{-1, 1, -1, 1, 5, 5}, {1, 1, 1, 1}},
        {Selection{1, 1, 3, -2, 5, 5}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(effectiveRange(c.selection, model), c.expected);

    Table empty;
    const CellRange none = effectiveRange(wholeTable(), empty);
    // For a table without cells the first index is greater than the last, so a loop from first to
    // last does not run at all.
    EXPECT_GT(none.firstRow, none.lastRow);
    EXPECT_GT(none.firstCol, none.lastCol);
}

}  // namespace
