#pragma once
// The figures of a mouse selection shown in the window title: sum, average and count of the
// selected cells, computed on a worker thread that a new selection stops and replaces.
#include "commands/Selection.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class Table;

// A figure as the title shows it: six decimals, then trailing zeros and a trailing point dropped
// (10, 2.5, 0.333333).
std::u16string formatFigure(double value);

// "求和=… 平均=… 计数=…" over the shown cells of the block, or empty for a single cell: the count
// takes every shown cell, the average only the number cells among them. Rows are
// visited from the last up; when stop becomes true the loop ends after the current row and the
// figures so far are given.
std::u16string selectionStatistics(const Table& model, const Selection& selection, const std::atomic<bool>& stop);

// The one worker. The table must not change while it runs: whoever changes it calls stop() first.
class StatisticsWorker {
public:
    // Called on the worker thread with the finished text.
    using Deliver = std::function<void(std::u16string text)>;

    StatisticsWorker() = default;
    StatisticsWorker(const StatisticsWorker&) = delete;
    StatisticsWorker& operator=(const StatisticsWorker&) = delete;
    ~StatisticsWorker() { stop(); }

    // Stops the running worker, if any, and starts a new one over the selection as it is now.
    void restart(const Table& model, const Selection& selection, Deliver deliver);
    // Asks the running worker to stop and waits for it (at most one row's work).
    void stop();

private:
    std::thread mThread;
    std::atomic<bool> mStop{false};
};
