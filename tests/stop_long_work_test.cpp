// Stopping long work: the stop request and its span, and every long job that obeys it leaving the
// table, its history and its files as they were; the same jobs left alone do what they always did.
#include "CommandFixtures.h"
#include "DocumentApp.h"
#include "ModelSnapshot.h"
#include "app/FilterPopup.h"
#include "commands/CellEdit.h"
#include "commands/DeleteCells.h"
#include "commands/SetTableSize.h"
#include "commands/ClipboardText.h"
#include "commands/CommandHistory.h"
#include "files/SplitTable.h"
#include "files/TableFiles.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/PagedFile.h"
#include "model/LongWork.h"
#include "model/NumberText.h"
#include "operations/ApplyFilter.h"
#include "operations/DeleteDuplicates.h"
#include "operations/FilterChoice.h"
#include "operations/FilterValues.h"
#include "operations/FindReplace.h"
#include "operations/FindStatus.h"
#include "operations/SortRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// A progress listener that records every report and raises the stop at the stopAt-th one (0:
// never), as the progress bar's Stop button does from inside a report. The stop goes to `target`
// when one is given (the document's table, which the window knows), else to the table reporting.
struct StopAtReport {
    int stopAt;
    Table* target;
    std::vector<int64_t> reports;

    explicit StopAtReport(int stopAt = 0, Table* target = nullptr) : stopAt(stopAt), target(target) {}

    void attach(Table& model) {
        model.setProgressCallback([this](Table& reporting, int64_t percent) {
            reports.push_back(percent);
            if (stopAt != 0 && static_cast<int>(reports.size()) == stopAt) (target ? *target : reporting).requestStop();
        });
    }
    bool barTakenAway() const { return !reports.empty() && reports.back() == 100; }
    // Each bar shown only moves forward; a job may show one bar after another (building a command,
    // then carrying it out), each taken away by its 100.
    bool barsMoveForward() const {
        for (size_t i = 1; i < reports.size(); ++i)
            if (reports[i] < reports[i - 1] && reports[i - 1] != 100) return false;
        return true;
    }
    // Nothing but the closing 100 came after the report that raised the stop: the job gave up at once.
    bool stoppedAtOnce() const { return static_cast<int>(reports.size()) == stopAt + 1 && barTakenAway(); }
};

// ---------------------------------------------------------------- the request and its span

TEST(LongWork, SmallWorkShowsNoBarAndBigWorkMovesItThroughItsPhases) {
    Table model;
    StopAtReport listener;
    listener.attach(model);
    {
        LongWork work(model);
        work.phase(100, 0, 50);
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(work.step());
    }
    EXPECT_TRUE(listener.reports.empty());  // no bar, not even a 100 to take one away

    {
        LongWork work(model);
        work.phase(4 * LongWork::kUnitsPerCheck, 0, 40);
        for (int64_t i = 0; i < 4 * LongWork::kUnitsPerCheck; ++i) ASSERT_TRUE(work.step());
        work.phase(2, 40, 99);
        EXPECT_TRUE(work.steps(2 * LongWork::kUnitsPerCheck));  // more than the phase holds: it ends at its end
    }
    EXPECT_EQ(listener.reports, (std::vector<int64_t>{10, 20, 30, 40, 99, 100}));
}

TEST(LongWork, AStopIsSeenAtTheNextCheckAndStaysSeen) {
    Table model;
    LongWork work(model);
    work.phase(1000000, 0, 99);
    int64_t steps = 0;
    while (work.step()) {
        if (++steps == 10) model.requestStop();
        ASSERT_LT(steps, 2 * LongWork::kUnitsPerCheck);
    }
    EXPECT_EQ(steps, LongWork::kUnitsPerCheck - 1);  // the check after the first block
    EXPECT_TRUE(work.stopped());
    EXPECT_FALSE(work.step());
    work.phase(10, 0, 99);  // a later phase of the same work stops at once too
    EXPECT_FALSE(work.step());
}

TEST(LongWork, AnOuterWorkForgetsAnOldRequestAndAnInnerOneKeepsItsCallers) {
    Table model;
    model.requestStop();  // left from before: raised after the last job's last look
    LongWork outer(model);
    EXPECT_FALSE(outer.stopped());
    model.requestStop();
    {
        LongWork inner(model);  // the read inside an open: the open's request is its own
        EXPECT_TRUE(inner.stopped());
    }
    EXPECT_TRUE(outer.stopped());
}

TEST(LongWork, AReadInPlaceOfATableHearsThatTablesRequestAndReportsToItsListener) {
    Table shown, read;
    StopAtReport listener;
    listener.attach(shown);
    read.shareProgressWith(shown);
    LongWork work(read);
    read.reportProgress(5);
    shown.requestStop();
    EXPECT_TRUE(work.stopped());
    EXPECT_EQ(listener.reports, (std::vector<int64_t>{5}));
}

TEST(LongWork, ARequestFromAnotherThreadStopsTheWork) {
    Table model;
    LongWork work(model);
    work.phase(INT64_MAX / 2, 0, 99);
    std::thread window([&model] { model.requestStop(); });
    // However late the other thread runs, the loop ends: the request is never missed.
    int64_t steps = 0;
    while (work.step()) ++steps;
    window.join();
    EXPECT_TRUE(work.stopped());
}

// ---------------------------------------------------------------- sort, filter, replace all, delete duplicates

constexpr int32_t kBigRows = 30000;

// A table big enough for several reports of every job: a key column of repeating texts, numbers, a
// column of two texts, and two columns empty but for their last cell (a filter looks all through
// them).
void fillBigTable(Table& model) {
    model.resize(kBigRows + 1, 6);
    for (int32_t r = 1; r <= kBigRows; ++r) {
        model.setText(r, 1, u"k" + formatInteger(int64_t(r) * 7 % 5000));
        model.setInteger(r, 2, int64_t(r) * 13 % 1000);
        model.setText(r, 3, r % 3 ? u"x" : u"y");
    }
    model.setText(kBigRows, 4, u"end");
    model.setText(kBigRows, 5, u"end");
}

// A filter over the whole table, set up before the job that changes it.
void filterWholeTable(Table& model, CommandHistory& history) { history.execute(toggleFilter(model, wholeTable())); }

struct JobCase {
    const char* name;
    std::function<void(Table&, CommandHistory&)> prepare;
    // Runs the job as the window does: a command it builds goes to the history; what else it
    // gives back is described in `result`. True when it ran to its end, false when it gave up.
    std::function<bool(Table&, CommandHistory&, std::string& result)> run;
};

bool runCommand(CommandHistory& history, std::unique_ptr<Command> command) {
    if (!command) return false;
    history.execute(std::move(command));
    return true;
}

constexpr int32_t kFilterColumn = 3;

// The values of the filter column as the pop-up collected them when it opened.
std::vector<ValueItem>& collectedAtOpening() {
    static std::vector<ValueItem> collected;
    return collected;
}

std::string describe(const std::vector<ValueItem>& items) {
    std::string text;
    for (const ValueItem& item : items)
        text += std::to_string(item.row) + ":" + std::to_string(item.count) + (item.checked ? "+" : "-") + " ";
    return text;
}

const std::vector<JobCase>& jobCases() {
    static const std::vector<JobCase> cases = {
        {"sort", {},
         [](Table& m, CommandHistory& h, std::string&) { return runCommand(h, sortSelection(m, wholeTable(), true, false)); }},
        {"sort a block's columns descending", {},
         [](Table& m, CommandHistory& h, std::string&) {
             return runCommand(h, sortSelection(m, cellBlock(1, 1, kBigRows, 3), false, false));
         }},
        {"sort by three keys", {},
         [](Table& m, CommandHistory& h, std::string&) {
             return runCommand(h, sortSelectionByKeys(m, wholeTable(), {{2, true}, {1, false}, {3, true}}, false,
                                                      SortHeader::Absent));
         }},
        {"delete duplicate rows", {},
         [](Table& m, CommandHistory& h, std::string&) {
             return runCommand(h, deleteDuplicates(m, wholeTable(), DuplicateChoice{true, false, false, {1}}));
         }},
        {"delete duplicates of a block's columns", {},
         [](Table& m, CommandHistory& h, std::string&) {
             return runCommand(h, deleteDuplicates(m, cellBlock(1, 1, kBigRows, 3), DuplicateChoice{false, false, true, {1, 3}}));
         }},
        {"set the filter", {},
         [](Table& m, CommandHistory& h, std::string&) { return runCommand(h, toggleFilter(m, wholeTable())); }},
        {"collect a filter column's values", filterWholeTable,
         [](Table& m, CommandHistory&, std::string& result) {
             const std::vector<ValueItem> items = collectValues(m, 1, kFilterColumn);
             result = describe(items);
             return !items.empty();
         }},
        {"filter by the unchecked values",
         [](Table& m, CommandHistory& h) {
             filterWholeTable(m, h);
             collectedAtOpening() = collectValues(m, 1, kFilterColumn);
         },
         [](Table& m, CommandHistory& h, std::string&) {
             std::vector<ValueItem> shown = collectedAtOpening();
             shown.at(1).checked = false;
             return runCommand(h, applyFilterChoice(m, wholeTable(), 1, kFilterColumn, collectedAtOpening(), shown));
         }},
        {"replace all", {},
         [](Table& m, CommandHistory& h, std::string& result) {
             FindOptions options;
             options.findText = u"k1";
             options.replaceText = u"z";
             const FindOutcome outcome = replaceAll(m, h, wholeTable(), options);
             if (outcome.stopped) {
                 EXPECT_TRUE(outcome.failed);
                 EXPECT_EQ(u8(outcome.status), "全部替换已停止，未作任何更改.");
             }
             result = u8(outcome.status);
             return !outcome.stopped;
         }},
        {"find next without a match", {},
         [](Table& m, CommandHistory&, std::string& result) {
             FindOptions options;
             options.findText = u"no such text";
             Selection selection = singleCell(1, 1);
             const FindOutcome outcome = findNext(m, selection, options);
             result = u8(outcome.status);
             return outcome.ran;
         }},
        {"count", {},
         [](Table& m, CommandHistory&, std::string& result) {
             FindOptions options;
             options.findText = u"k1";
             const FindOutcome outcome = countMatches(m, options);
             result = u8(outcome.status);
             return outcome.ran;
         }},
        {"paste a long text", {},
         [](Table& m, CommandHistory& h, std::string&) {
             std::u16string text;
             for (int32_t r = 1; r <= kBigRows; ++r) text += formatInteger(r) + u"\tp\r\n";
             return runCommand(h, pasteText(m, singleCell(1, 4), text, false));
         }},
        {"copy the whole table", {},
         [](Table& m, CommandHistory&, std::string& result) {
             LongWork work(m);
             result = u8(copiedText(m, wholeTable(), &work));
             return !work.stopped();
         }},
        {"clear the whole table", {},
         [](Table& m, CommandHistory& h, std::string&) {
             auto clear = clearSelection(m, wholeTable());
             if (!clear || clear->isEmpty()) return false;
             return runCommand(h, std::move(clear));
         }},
        {"delete a block of rows", {},
         [](Table& m, CommandHistory& h, std::string&) {
             auto remove = deleteSelection(m, wholeRows(2, kBigRows - 1));
             if (!remove || remove->isEmpty()) return false;
             return runCommand(h, std::move(remove));
         }},
        {"shrink the table to a few rows", {},
         [](Table& m, CommandHistory& h, std::string&) {
             auto shrink = setTableSize(m, wholeTable(), 5, m.colCount());
             if (!shrink || shrink->isEmpty()) return false;
             return runCommand(h, std::move(shrink));
         }},
        {"fill a column as a series", {},
         [](Table& m, CommandHistory& h, std::string&) {
             auto fill = std::make_unique<CellEdit>(m, wholeColumns(4, 4));
             fill->enterText(u"item 1", true);
             if (fill->isEmpty()) return false;
             return runCommand(h, std::move(fill));
         }},
        {"replace all by a pattern", {},
         [](Table& m, CommandHistory& h, std::string& result) {
             FindOptions options;
             options.findText = u"^k(1|2)$";
             options.replaceText = u"z";
             options.mode = FindMode::Regex;
             const FindOutcome outcome = replaceAll(m, h, wholeTable(), options);
             result = u8(outcome.status);
             return !outcome.stopped;
         }},
    };
    return cases;
}

TEST(StopLongWork, AStoppedJobLeavesTheTableAndTheHistoryAsTheyWere) {
    for (const JobCase& c : jobCases()) {
        SCOPED_TRACE(c.name);
        Table model;
        CommandHistory history;
        fillBigTable(model);
        if (c.prepare) c.prepare(model, history);
        const ModelSnapshot before(model);
        const FilterState filterBefore = model.filterState();
        const size_t commandsBefore = history.undoStack().size();
        const bool modifiedBefore = history.isModified();
        StopAtReport listener{2};
        listener.attach(model);

        std::string result;
        EXPECT_FALSE(c.run(model, history, result));
        EXPECT_EQ(ModelSnapshot(model), before);
        EXPECT_EQ(model.filterState(), filterBefore);
        EXPECT_EQ(history.undoStack().size(), commandsBefore);
        EXPECT_EQ(history.isModified(), modifiedBefore);
        EXPECT_TRUE(listener.stoppedAtOnce()) << listener.reports.size();
    }
}

TEST(StopLongWork, AJobLeftAloneShowsTheBarAndDoesWhatItDidWithoutOne) {
    for (const JobCase& c : jobCases()) {
        SCOPED_TRACE(c.name);
        // One table with a listener, one without; each the job's only run since it was prepared.
        auto runOn = [&c](Table& model, CommandHistory& history, StopAtReport* listener, std::string& result) {
            fillBigTable(model);
            if (c.prepare) c.prepare(model, history);
            if (listener) listener->attach(model);
            model.requestStop();  // left from before the job: no request to stop it
            EXPECT_TRUE(c.run(model, history, result));
        };
        Table watched, plain;
        CommandHistory watchedHistory, plainHistory;
        StopAtReport listener;
        std::string watchedResult, plainResult;
        runOn(watched, watchedHistory, &listener, watchedResult);
        runOn(plain, plainHistory, nullptr, plainResult);

        EXPECT_EQ(ModelSnapshot(watched), ModelSnapshot(plain));
        EXPECT_EQ(watched.filterState(), plain.filterState());
        EXPECT_EQ(watchedHistory.undoStack().size(), plainHistory.undoStack().size());
        EXPECT_EQ(watchedResult, plainResult);
        EXPECT_GE(listener.reports.size(), 3u);
        EXPECT_TRUE(listener.barTakenAway());
        EXPECT_TRUE(listener.barsMoveForward());
    }
}

// The pop-up of a column whose values were stopped on their way knows it has nothing to show.
TEST(StopLongWork, AFilterPopUpWhoseValuesWereStoppedHasNothingToShow) {
    for (const int stopAt : {2, 0}) {
        SCOPED_TRACE(stopAt);
        Table model;
        CommandHistory history;
        fillBigTable(model);
        filterWholeTable(model, history);
        StopAtReport listener{stopAt};
        listener.attach(model);
        const FilterPopup popup(model, 1, kFilterColumn);
        EXPECT_EQ(popup.stopped(), stopAt != 0);
        EXPECT_EQ(popup.initialList().empty(), stopAt != 0);
    }
}

// ---------------------------------------------------------------- open and save

constexpr int32_t kFileRows = 3000;

// A file of every kind holding a table of texts, numbers and decimals, written without a listener.
std::u16string writeBigFile(const TempDir& dir, const std::string& name) {
    Table table;
    table.resize(kFileRows + 1, 4);
    for (int32_t r = 1; r <= kFileRows; ++r) {
        table.setText(r, 1, u"row " + formatInteger(r));
        table.setInteger(r, 2, r * 3);
        table.setNumber(r, 3, r / 4.0);
    }
    const std::u16string path = dir.file(name);
    EXPECT_TRUE(saveTableFile(table, path));
    return path;
}

enum class OpenAs { Whole, Page };
constexpr int64_t kPageStart = 2, kPageSize = 2500;

struct FileCase {
    const char* name;
    const char* file;
    OpenAs openAs;
};
const FileCase kFileCases[] = {
    {"delimited", "big.csv", OpenAs::Whole},
    {"native", "big.tvd", OpenAs::Whole},
    {"workbook", "big.xlsx", OpenAs::Whole},
    {"a page of a delimited file", "big.csv", OpenAs::Page},
};

// As the open command or the paged-open dialog does it; a modified table's edits may go.
bool openAs(App& app, const FileCase& c, const std::u16string& path) {
    app.prompts.answers.push_back(Prompts::Answer::No);
    return c.openAs == OpenAs::Whole ? app.document.openPath(path)
                                     : app.document.openPage(pageOf(path, kPageStart, kPageSize));
}

// The table the file makes when it is read directly.
ModelSnapshot readDirectly(const FileCase& c, const std::u16string& path) {
    Table table;
    PageLocation where;
    if (c.openAs == OpenAs::Whole)
        EXPECT_TRUE(openTableFile(table, path));
    else
        EXPECT_TRUE(loadPage(table, path, u',', true, kPageStart, kPageSize, where));
    return ModelSnapshot(table);
}

TEST(StopLongWork, AStoppedOpenLeavesThePreviousTableItsHistoryAndItsPath) {
    for (const FileCase& c : kFileCases)
        for (const int stopAt : {2, 5, 0}) {
            SCOPED_TRACE(std::string(c.name) + ", stopped at report " + std::to_string(stopAt));
            App app;
            const std::u16string big = writeBigFile(app.dir, c.file);
            const std::u16string old = app.dir.write("old.csv", "a,b\n1,2\n");
            ASSERT_TRUE(app.document.openPath(old));
            app.edit(u"changed");
            const ModelSnapshot before(app.model);
            const size_t titles = app.titles.size();
            StopAtReport listener{stopAt, &app.model};  // the window stops the document's table
            listener.attach(app.model);

            const bool opened = openAs(app, c, big);
            EXPECT_TRUE(listener.barTakenAway());
            EXPECT_EQ(app.prompts.messages.size(), 1u);  // whether to save the edit; no failure
            if (stopAt == 0) {
                EXPECT_TRUE(opened);
                EXPECT_EQ(ModelSnapshot(app.model), readDirectly(c, big));
                EXPECT_EQ(app.document.currentPath(), big);
                EXPECT_FALSE(app.commands.isModified());
                continue;
            }
            EXPECT_FALSE(opened);
            EXPECT_TRUE(listener.stoppedAtOnce()) << listener.reports.size();
            EXPECT_EQ(ModelSnapshot(app.model), before);
            EXPECT_EQ(app.document.currentPath(), old);
            EXPECT_FALSE(app.document.pagedOpen().isOpen());
            EXPECT_EQ(app.titles.size(), titles);
            EXPECT_TRUE(app.commands.isModified());
            // The history still belongs to the table.
            EXPECT_TRUE(app.commands.undo());
            EXPECT_EQ(app.model.getText(1, 1), u"a");
        }
}

TEST(StopLongWork, AStoppedSaveLeavesTheFileAndNoTemporaryFileAndTheTableModified) {
    for (const FileCase& c : kFileCases)
        for (const int stopAt : {2, 5}) {
            SCOPED_TRACE(std::string(c.name) + ", stopped at report " + std::to_string(stopAt));
            App app;
            const std::u16string big = writeBigFile(app.dir, c.file);
            ASSERT_TRUE(openAs(app, c, big));
            app.edit(u"changed", 2, 1);
            const std::string bytes = TempDir::read(big);
            const std::vector<std::string> names = app.dir.names();
            const ModelSnapshot before(app.model);
            StopAtReport listener{stopAt, &app.model};
            listener.attach(app.model);

            EXPECT_EQ(app.document.save(), 0);
            EXPECT_TRUE(listener.stoppedAtOnce()) << listener.reports.size();
            EXPECT_EQ(TempDir::read(big), bytes);
            EXPECT_EQ(app.dir.names(), names);  // no temporary file left beside it
            EXPECT_TRUE(app.commands.isModified());
            // A native save first puts the filter state into the pool, whatever becomes of the
            // save: the cells are what must stay.
            EXPECT_EQ(ModelSnapshot(app.model).records, before.records);
            EXPECT_TRUE(app.prompts.messages.empty());  // no failure is told

            // Left alone, the next save writes the edit.
            listener.stopAt = 0;
            EXPECT_EQ(app.document.save(), 1);
            EXPECT_FALSE(app.commands.isModified());
            App reader;
            ASSERT_TRUE(openAs(reader, c, big));
            EXPECT_EQ(reader.model.getText(2, 1), u"changed");
        }
}

TEST(StopLongWork, AStoppedSaveAsWritesNoNewFile) {
    App app;
    const std::u16string big = writeBigFile(app.dir, "big.csv");
    ASSERT_TRUE(app.document.openPath(big));
    app.edit(u"changed", 2, 1);
    const std::vector<std::string> names = app.dir.names();
    StopAtReport listener{3, &app.model};
    listener.attach(app.model);
    app.prompts.files.push_back(app.dir.file("copy.tvd"));
    EXPECT_EQ(app.document.saveAs(), 0);
    EXPECT_EQ(app.dir.names(), names);
    EXPECT_TRUE(app.commands.isModified());
    EXPECT_TRUE(app.prompts.messages.empty());
}

TEST(StopLongWork, AReadStoppedWhileAHelperThreadReadsTheSecondHalfEndsBoth) {
    TempDir dir;
    const std::u16string big = writeBigFile(dir, "big.csv");
    for (const int stopAt : {2, 20}) {
        SCOPED_TRACE(stopAt);
        Table table;
        StopAtReport listener{stopAt};
        listener.attach(table);
        DelimitedReadOptions options;
        options.threads = 2;
        EXPECT_FALSE(readDelimited(table, big, u',', options));
        EXPECT_TRUE(listener.stoppedAtOnce());
        EXPECT_EQ(table.rowCount(), 0);
    }
}

// A split stopped in its second part keeps the first part, writes no other and calls none failed.
TEST(StopLongWork, AStoppedSplitKeepsThePartsWrittenAndWritesNoMore) {
    TempDir dir;
    Table table;
    ASSERT_TRUE(openTableFile(table, writeBigFile(dir, "big.csv")));
    // 33 ends the first part and starts the second: the second 33 is the second part at work.
    int thirds = 0;
    table.setProgressCallback([&thirds](Table& model, int64_t percent) {
        if (percent == 33 && ++thirds == 2) model.requestStop();
    });
    const SplitResult result = splitTable(table, dir.file("part.csv"), true, false, 3);
    EXPECT_EQ(result.parts, 3);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"big.csv", "part0.csv"}));
}

}  // namespace
