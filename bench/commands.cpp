// Editing-command benchmark: on a table of 1,000,000 rows × 8 columns, how long a series fill of
// one whole column, a clear of the whole table and a delete of half the rows take to build and run,
// to undo and to redo, and how much memory each command keeps per changed cell.
//
// Targets: every step under 1 second; at most 40 bytes per changed cell beyond the texts the
// command keeps. A missed target is reported, not treated as an error.
//
// The memory a command keeps is measured by counting every operator new of the process: the
// command's containers come from there, while the table's rows and text pool come from the C heap
// and are not counted.

#include "commands/CellEdit.h"
#include "commands/DeleteCells.h"
#include "commands/CommandHistory.h"
#include "model/Table.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

namespace {
std::atomic<int64_t> gLiveBytes{0};

void* countedAlloc(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    gLiveBytes += static_cast<int64_t>(malloc_usable_size(p));
    return p;
}

void countedFree(void* p) {
    if (!p) return;
    gLiveBytes -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }

namespace {

constexpr int32_t kDataRows = 1'000'000;
constexpr int32_t kDataCols = 8;
constexpr double kStepTargetMs = 1000.0;
constexpr double kBytesPerCellTarget = 40.0;
constexpr int kRepeats = 3;

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::u16string ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Numbers, reals, a few repeated words and a distinct name in every row, like an exported table.
void fillTable(Table& model) {
    model.resize(kDataRows + 1, kDataCols + 1);
    const char* const words[] = {"north", "south", "east", "west", "centre", "harbour", "hills", "plain"};
    for (int32_t r = 1; r <= kDataRows; ++r) {
        model.setInteger(r, 1, r);
        model.setNumber(r, 2, r * 0.25);
        model.setText(r, 3, ascii(words[r % 8]));
        model.setText(r, 4, ascii("customer-" + std::to_string(r)));
        model.setInteger(r, 5, (int64_t(r) * 7919) % 100000);
        model.setText(r, 6, ascii("order " + std::to_string(r % 50000)));
        model.setNumber(r, 7, 1.0 / r);
        model.setText(r, 8, ascii(words[(r / 3) % 8]));
    }
}

struct StepResult {
    std::string name;
    double buildMs = 0, runMs = 0, undoMs = 0, redoMs = 0;
    size_t changedCells = 0;
    int64_t commandBytes = 0;
    size_t keptTextBytes = 0;
};

// Builds the command, runs it through the manager, undoes and redoes it, then undoes it once more
// (untimed) so that the next run starts from the filled table again. Runs of a fraction of a second
// are easily disturbed by anything else on the machine, so each is repeated and the best time kept.
template <class Command>
StepResult measure(const std::string& name, CommandHistory& manager,
                   const std::function<std::unique_ptr<Command>()>& build) {
    StepResult best;
    best.name = name;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        std::unique_ptr<Command> command;
        const int64_t before = gLiveBytes.load();
        const double buildMs = millisecondsOf([&] { command = build(); });
        best.commandBytes = gLiveBytes.load() - before;
        best.changedCells = command->changeCount();
        best.keptTextBytes = command->keptTextBytes();
        const double runMs = millisecondsOf([&] { manager.execute(std::move(command)); });
        const double undoMs = millisecondsOf([&] { manager.undo(); });
        const double redoMs = millisecondsOf([&] { manager.redo(); });
        manager.undo();
        manager.clearHistory();
        if (repeat == 0 || buildMs + runMs < best.buildMs + best.runMs) {
            best.buildMs = buildMs;
            best.runMs = runMs;
        }
        best.undoMs = repeat == 0 ? undoMs : std::min(best.undoMs, undoMs);
        best.redoMs = repeat == 0 ? redoMs : std::min(best.redoMs, redoMs);
    }
    return best;
}

bool report(const StepResult& r) {
    const double perCell = r.changedCells ? double(r.commandBytes) / double(r.changedCells) : 0.0;
    const double beyondTexts =
        r.changedCells ? double(r.commandBytes - int64_t(r.keptTextBytes)) / double(r.changedCells) : 0.0;
    const bool fast = r.buildMs + r.runMs < kStepTargetMs && r.undoMs < kStepTargetMs && r.redoMs < kStepTargetMs;
    const bool small = beyondTexts <= kBytesPerCellTarget;
    std::printf("%-26s %8.1f %8.1f %8.1f %8.1f %10zu %10.1f %12.1f  %s\n", r.name.c_str(), r.buildMs, r.runMs,
                r.undoMs, r.redoMs, r.changedCells, perCell, beyondTexts, fast && small ? "ok" : "MISSED");
    return fast && small;
}

}  // namespace

int main() {
    Table model;
    std::printf("filling %d rows x %d columns ...\n", kDataRows, kDataCols);
    const double fillMs = millisecondsOf([&] { fillTable(model); });
    std::printf("filled in %.0f ms, %lld bytes of text in the pool\n\n", fillMs,
                static_cast<long long>(model.textBytes()));

    CommandHistory manager;
    std::vector<StepResult> results;
    results.push_back(measure<CellEdit>("series fill of a column", manager, [&] {
        Selection column{0, 5, 0, 5, 0, 5};
        auto command = std::make_unique<CellEdit>(model, column);
        command->enterText(u"1", true);
        return command;
    }));
    results.push_back(measure<DeleteCells>("clear of the whole table", manager,
                                             [&] { return clearSelection(model, Selection{0, 0, 0, 0, 0, 0}); }));
    results.push_back(measure<DeleteCells>("delete of half the rows", manager, [&] {
        return deleteSelection(model, Selection{1, 0, 1, 0, kDataRows / 2, 0});
    }));

    std::printf("%-26s %8s %8s %8s %8s %10s %10s %12s\n", "step", "build", "run", "undo", "redo", "cells",
                "bytes/cell", "beyond texts");
    std::printf("%-26s %8s %8s %8s %8s %10s %10s %12s\n", "", "ms", "ms", "ms", "ms", "changed", "", "bytes/cell");
    bool allMet = true;
    for (const StepResult& r : results) allMet = report(r) && allMet;
    std::printf("\ntargets: build + run, undo and redo each under %.0f ms, at most %.0f bytes per changed cell "
                "beyond the texts kept: %s\n",
                kStepTargetMs, kBytesPerCellTarget, allMet ? "met" : "MISSED");
    return 0;
}
