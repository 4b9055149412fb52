// Crash-recovery journal benchmark: what keeping every command on disk costs.
//
// 1. A single-cell edit (the cell editor's commit) run through the history, with and without the
//    journal listening: the time per command of each and the journal's share. Target: the
//    journalled edit stays far below what a person notices (under 1 ms); the writing and syncing
//    happen on the journal's own thread.
// 2. A sort and a replace all over ROWS rows (5,000,000 by default, TABVANE_BENCH_ROWS): the bytes
//    each puts into the journal, which describes them by their inputs rather than their effect.
//    Target: a few hundred bytes, whatever the row count.
#include "BenchCommon.h"
#include "commands/CellEdit.h"
#include "commands/CommandHistory.h"
#include "commands/Selection.h"
#include "model/Table.h"
#include "operations/FindReplace.h"
#include "operations/SortRows.h"
#include "platform/Platform.h"
#include "recovery/EditJournal.h"

#include <cstdio>
#include <string>

namespace {
constexpr int kEdits = 20000;
constexpr int32_t kEditRows = 1000;
constexpr int32_t kColumns = 4;

Selection cell(int32_t row, int32_t col) { return Selection{row, col, row, col, row, col}; }

// Seconds per single-cell edit, the history (and the journal, when given) taking each.
double timeEdits(Table& model, CommandHistory& history) {
    const double seconds = timeIt([&] {
        for (int i = 0; i < kEdits; ++i) {
            auto edit = std::make_unique<CellEdit>(model, cell(1 + i % (kEditRows - 1), 1 + i % (kColumns - 1)));
            edit->enterText(u"value " + std::u16string(1, char16_t(u'a' + i % 26)), false);
            history.execute(std::move(edit));
        }
    });
    return seconds / kEdits;
}

void benchmarkEdits(const std::u16string& folder) {
    Table plain, journalled;
    plain.resize(kEditRows, kColumns);
    journalled.resize(kEditRows, kColumns);
    CommandHistory plainHistory, journalledHistory;
    EditJournal journal(folder, journalled);
    journalledHistory.setListener(&journal);
    const double without = timeEdits(plain, plainHistory);
    const double with = timeEdits(journalled, journalledHistory);
    const double flush = timeIt([&] { journal.flush(); });
    std::printf("cell edit: %.3f us without the journal, %.3f us with it (%.2fx); journal cost %.2f us per edit; "
                "last flush %.1f ms\n",
                without * 1e6, with * 1e6, with / without, (with - without) * 1e6, flush * 1e3);
    std::printf("  target: under 1000 us per journalled edit: %s\n", with < 1e-3 ? "met" : "MISSED");
    journal.discard();
}

void benchmarkLargeCommands(const std::u16string& folder, int32_t rows) {
    Table model;
    model.resize(rows + 1, kColumns);
    for (int32_t r = 1; r <= rows; ++r) {
        model.setNumber(r, 1, double((r * 7919) % rows));
        model.setNumber(r, 2, double(r % 100));
    }
    CommandHistory history;
    EditJournal journal(folder, model);
    history.setListener(&journal);
    const auto journalBytes = [&] {
        journal.flush();
        FILE* file = platform::openFile(journal.path(), "rb");
        const int64_t size = file ? platform::fileSize(file) : -1;
        if (file) std::fclose(file);
        return size;
    };
    const double sortSeconds = timeIt([&] { history.execute(sortSelection(model, Selection{0, 1, 0, 1, 0, 1}, true, true)); });
    const int64_t afterSort = journalBytes();
    FindOptions options;
    options.findText = u"7";
    options.replaceText = u"seven";
    const double replaceSeconds = timeIt([&] { replaceAll(model, history, Selection{}, options); });
    const int64_t afterReplace = journalBytes();
    std::printf("sort of %d rows: %.2f s, %lld journal bytes (base record and header included)\n", rows, sortSeconds,
                static_cast<long long>(afterSort));
    std::printf("replace all over %d rows: %.2f s, %lld more journal bytes\n", rows, replaceSeconds,
                static_cast<long long>(afterReplace - afterSort));
    const bool small = afterReplace < 1000;
    std::printf("  target: a few hundred bytes whatever the row count: %s\n", small ? "met" : "MISSED");
    journal.discard();
}
}  // namespace

int main() {
    const std::filesystem::path folder = benchFolder() / "tabvane-bench-journal";
    const std::u16string journalFolder = folder.u16string();
    benchmarkEdits(journalFolder);
    benchmarkLargeCommands(journalFolder, static_cast<int32_t>(envInteger("TABVANE_BENCH_ROWS", 5000000)));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
