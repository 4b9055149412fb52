// Stopping a script run from another thread, the question about a run that does not stop, and a
// run's cell writes as one undoable step.
#include "ModelSnapshot.h"
#include "ScriptFixtures.h"
#include "ScriptedPrompts.h"
#include "app/ScriptSession.h"
#include "app/UnresponsiveRun.h"
#include "app/WindowThreadCalls.h"
#include "scripts/PythonApi.h"
#include "scripts/TccApi.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How soon a stopped run must be over.
constexpr auto kStopBound = std::chrono::seconds(1);
// How long a script may take to get going (Python starts in seconds under the sanitizers).
constexpr auto kStartBound = std::chrono::seconds(60);

bool pythonPresent() {
    std::string reason;
    return loadPythonApi(reason) != nullptr;
}

bool compilerPresent() {
    std::string reason;
    return loadTccApi(reason) != nullptr;
}

bool languagePresent(CellKind kind) {
    if (kind == CellKind::PythonScript) return pythonPresent();
    if (kind == CellKind::CScript) return compilerPresent();
    return true;
}

// A session over a 10 × 6 table, served from the test's thread as the window thread would.
struct SessionRun : ::testing::Test {
    Table model;
    CommandHistory commands;
    Selection selection;
    CollectedOutput output;
    ScriptSession session{model, commands, selection, output, ScriptShellActions{}};

    SessionRun() { model.resize(10, 6); }

    // A cell's text read as the window reads it while a run may write.
    std::string textNow(int32_t row, int32_t col) {
        auto lock = session.lockTable();
        return u8(model.getText(row, col));
    }
    // Serves the run until done() holds or the time is up; whether it held.
    template <class Done>
    bool serveUntil(Done done, Clock::duration bound) {
        const Clock::time_point end = Clock::now() + bound;
        while (!done()) {
            if (Clock::now() > end) return false;
            session.serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::string text(int32_t row, int32_t col) const { return u8(model.getText(row, col)); }
};

// Each script writes B1 before a loop that never ends: the expression and Python loops make no
// host call, the C loop writes C1 on every turn.
struct Runaway {
    CellKind kind;
    const char* script;
};
const Runaway kRunaways[] = {
    {CellKind::ExprtkScript, "set(1, 2, 1); var i := 0; while (i >= 0) { i += 1; }"},
    {CellKind::PythonScript, "Tabvane.set(1, 2, 1)\nwhile True:\n    pass\n"},
    {CellKind::CScript, "#include <tabvane.h>\nint main(void) { int i = 0; set(1, 2, 1); for (;;) set(1, 3, ++i); }"},
};

TEST_F(SessionRun, ARunawayScriptEndsWithinASecondOfAStopAndKeepsItsWrites) {
    for (const Runaway& runaway : kRunaways) {
        SCOPED_TRACE(runaway.script);
        if (!languagePresent(runaway.kind)) continue;
        putScript(model, 1, 1, runaway.kind, runaway.script);
        putScript(model, 3, 1, CellKind::ExprtkScript, "set(5, 1, 1)");
        session.start(false);
        ASSERT_TRUE(serveUntil([&] { return textNow(1, 2) == "1"; }, kStartBound));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // well inside the loop
        EXPECT_FALSE(session.finished());

        const Clock::time_point asked = Clock::now();
        session.requestStop();
        ASSERT_TRUE(serveUntil([&] { return session.finished(); }, kStopBound));
        EXPECT_LT(Clock::now() - asked, kStopBound);
        session.finish();

        // What the script wrote stays, as one step; the stop itself is no error, and no later cell ran.
        EXPECT_EQ(text(1, 2), "1");
        EXPECT_EQ(text(5, 1), "");
        if (runaway.kind == CellKind::CScript) {
            // Ended at one of its writes: the count it left is the last one it made.
            const std::string count = text(1, 3);
            EXPECT_GT(std::stoi(count.empty() ? "0" : count), 0);
        }
        EXPECT_EQ(u8(output.text()), "");
        ASSERT_EQ(commands.undoStack().size(), 1u);
        EXPECT_TRUE(commands.isModified());
        commands.undo();
        EXPECT_EQ(text(1, 2), "");
        EXPECT_EQ(text(1, 3), "");
        commands.clearHistory();

        // The next run starts afresh.
        putScript(model, 1, 1, CellKind::ExprtkScript, "set(2, 1, 7)");
        model.setText(3, 1, u"");
        session.runAll();
        EXPECT_EQ(text(2, 1), "7");
        model.setText(2, 1, u"");
        commands.clearHistory();
    }
}

// A C loop that makes no host call for several seconds cannot be interrupted: the question comes
// when the grace period is over, and the script still ends at its next host call.
TEST_F(SessionRun, ACLoopWithoutHostCallsIsReportedAndEndsAtItsNextHostCall) {
    if (!compilerPresent()) GTEST_SKIP() << "no C compiler";
    putScript(model, 1, 1, CellKind::CScript,
              "#include <tabvane.h>\n#include <time.h>\n"
              "int main(void) { set(1, 2, 1); time_t end = time(0) + 5; while (time(0) < end) {}\n"
              "  set(1, 3, 1); return 0; }");
    session.start(false);
    ASSERT_TRUE(serveUntil([&] { return textNow(1, 2) == "1"; }, kStartBound));
    session.requestStop();
    EXPECT_FALSE(session.unresponsiveQuestionDue());
    const Clock::time_point asked = Clock::now();
    ASSERT_TRUE(serveUntil([&] { return session.unresponsiveQuestionDue(); }, std::chrono::seconds(10)));
    EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(kStopGraceMs - 100));
    session.keepWaiting();
    EXPECT_FALSE(session.unresponsiveQuestionDue());
    ASSERT_TRUE(serveUntil([&] { return session.finished(); }, std::chrono::seconds(10)));
    session.finish();
    EXPECT_FALSE(session.unresponsiveQuestionDue());
    EXPECT_EQ(text(1, 2), "1");
    EXPECT_EQ(text(1, 3), "");  // the host call after the loop ended the script instead
}

TEST(UnresponsiveRun, TheQuestionComesAGracePeriodAfterTheStopAndAfterEachWait) {
    UnresponsiveRunWatch watch;
    EXPECT_FALSE(watch.questionDue(1'000'000));  // no stop, no question
    watch.stopRequested(1000);
    watch.stopRequested(2500);  // a second stop keeps the first one's time
    EXPECT_FALSE(watch.questionDue(1000 + kStopGraceMs - 1));
    EXPECT_TRUE(watch.questionDue(1000 + kStopGraceMs));
    watch.keepWaiting(9000);
    EXPECT_FALSE(watch.questionDue(9000 + kStopGraceMs - 1));
    EXPECT_TRUE(watch.questionDue(9000 + kStopGraceMs));
    watch.reset();
    EXPECT_FALSE(watch.questionDue(1'000'000));
}

TEST(UnresponsiveRun, OnlyNoEndsTheProgram) {
    const std::pair<Prompts::Answer, UnresponsiveRunChoice> cases[] = {
        {Prompts::Answer::Yes, UnresponsiveRunChoice::KeepWaiting},
        {Prompts::Answer::No, UnresponsiveRunChoice::SaveAndExit},
        {Prompts::Answer::Cancel, UnresponsiveRunChoice::KeepWaiting},
    };
    for (const auto& [answer, choice] : cases) {
        ScriptedPrompts prompts;
        prompts.answers.push_back(answer);
        EXPECT_EQ(askAboutUnresponsiveRun(prompts), choice);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0], kUnresponsiveRunQuestion);
    }
}

TEST(WindowThreadCalls, WorkRunsOnTheServingThreadAndItsFailureReachesTheCaller) {
    std::atomic<int> wakes{0};
    WindowThreadCalls calls([&] { ++wakes; });
    const std::thread::id server = std::this_thread::get_id();
    std::thread::id ranOn;
    bool failed = false;
    std::atomic<bool> done{false};
    std::thread caller([&] {
        calls.call([&] { ranOn = std::this_thread::get_id(); });
        try {
            calls.call([] { throw std::runtime_error("no room"); });
        } catch (const std::runtime_error&) {
            failed = true;
        }
        done = true;
    });
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    while (!done && Clock::now() < end) {
        calls.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    caller.join();
    EXPECT_EQ(ranOn, server);
    EXPECT_TRUE(failed);
    EXPECT_EQ(wakes, 2);
}

// The same writes in each language: a number over a number, texts over a shared text and over a
// number, a cell written twice (its first record is the one undo brings back), a cell outside the
// table (ignored).
struct Writer {
    CellKind kind;
    const char* script;
};
const Writer kWriters[] = {
    {CellKind::ExprtkScript,
     "set(2, 1, 1.5); set_(2, 2, 'new'); set_(2, 3, 'shared'); set(2, 4, 9); set_(2, 4, 'twice'); set(99, 1, 1)"},
    {CellKind::CScript,
     "#include <tabvane.h>\nint main(void) { set(2, 1, 1.5); set_(2, 2, \"new\"); set_(2, 3, \"shared\");\n"
     "set(2, 4, 9); set_(2, 4, \"twice\"); set(99, 1, 1); return 0; }"},
    {CellKind::PythonScript,
     "Tabvane.set(2, 1, 1.5)\nTabvane.set_(2, 2, 'new')\nTabvane.set_(2, 3, 'shared')\n"
     "Tabvane.set(2, 4, 9)\nTabvane.set_(2, 4, 'twice')\nTabvane.set(99, 1, 1)\n"},
};

TEST_F(SessionRun, ARunsWritesAreOneStepThatUndoAndRedoReplayExactly) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.script);
        if (!languagePresent(writer.kind)) continue;
        commands.clearHistory();
        model.setInteger(2, 1, 5);
        model.setText(2, 2, u"shared");
        model.setText(3, 2, u"shared");
        model.setInteger(2, 3, 8);
        model.setText(2, 4, u"solo");
        putScript(model, 1, 1, writer.kind, writer.script);
        const ModelSnapshot before(model);
        const TextKey shared = model.cellAt(2, 2).key();
        ASSERT_EQ(refCount(model, shared), 2u);

        session.runAll();
        // The write beyond the table is not made, and the run says so.
        ASSERT_TRUE(u8(output.text()).ends_with(
            "\nWrite outside the table ignored: A99[99,1] (the last cell is E9[9,5])\n\n"))
            << u8(output.text());
        EXPECT_EQ(text(2, 1), "1.5");
        EXPECT_EQ(text(2, 2), "new");
        EXPECT_EQ(text(2, 3), "shared");
        EXPECT_EQ(text(2, 4), "twice");
        EXPECT_EQ(refCount(model, model.cellAt(2, 3).key()), 2u);  // (3, 2) and (2, 3)
        const ModelSnapshot after(model);
        ASSERT_EQ(commands.undoStack().size(), 1u);
        EXPECT_TRUE(commands.isModified());

        ASSERT_TRUE(commands.undo());
        EXPECT_TRUE(ModelSnapshot(model) == before);
        EXPECT_EQ(text(2, 4), "solo");
        EXPECT_FALSE(commands.isModified());
        ASSERT_TRUE(commands.redo());
        EXPECT_TRUE(ModelSnapshot(model) == after);
    }
}

TEST_F(SessionRun, AResizeInTheMiddleOfARunEndsTheStepBeforeIt) {
    model.setInteger(8, 5, 4);
    putScript(model, 1, 1, CellKind::ExprtkScript, "set(8, 5, 1); set(2, 1, 2); resize(5, 4); set(3, 1, 3)");
    const ModelSnapshot before(model);
    session.runAll();
    ASSERT_EQ(u8(output.text()), "");
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(text(3, 1), "3");
    const ModelSnapshot after(model);
    ASSERT_EQ(commands.undoStack().size(), 3u);
    EXPECT_EQ(commands.undoStack()[0]->kind, static_cast<int32_t>(CommandKind::Cell));
    EXPECT_EQ(commands.undoStack()[1]->kind, static_cast<int32_t>(CommandKind::Resize));
    EXPECT_EQ(commands.undoStack()[2]->kind, static_cast<int32_t>(CommandKind::Cell));
    while (commands.undo()) {
    }
    EXPECT_TRUE(ModelSnapshot(model) == before);
    EXPECT_EQ(text(8, 5), "4");
    while (commands.redo()) {
    }
    EXPECT_TRUE(ModelSnapshot(model) == after);
}

// A save in the middle of a run sees the writes before it as a step of their own: the table is
// modified again only by what the script writes after the save.
TEST_F(SessionRun, ASaveInTheMiddleOfARunEndsTheStepBeforeIt) {
    ScriptShellActions actions;
    actions.saveAs = [this](const std::u16string&) {
        commands.markSaved();
        return 1;
    };
    ScriptSession saving(model, commands, selection, output, std::move(actions));
    // The expression engine calls a function whose arguments are all constants (and save) once while
    // it compiles the script: a variable keeps the writes where the script has them.
    putScript(model, 1, 1, CellKind::ExprtkScript, "var v := 1; set(2, 1, v); save_as('saved.tvd'); set(3, 1, v + 1)");
    saving.runAll();
    ASSERT_EQ(u8(output.text()), "");
    ASSERT_EQ(commands.undoStack().size(), 2u);
    EXPECT_TRUE(commands.isModified());
    commands.undo();
    EXPECT_FALSE(commands.isModified());  // the table as saved
    EXPECT_EQ(text(2, 1), "1");
    EXPECT_EQ(text(3, 1), "");
}

}  // namespace
