// Building, executing and undoing delete duplicates over whole rows or a block, and its result text.
#include "operations/DeleteDuplicates.h"

#include "model/ByteCoder.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "model/NumberText.h"
#include "model/SecondThread.h"
#include "operations/DuplicateRows.h"
#include "texts/UiText.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

DeleteDuplicates::DeleteDuplicates(Table& model, const Selection& selection)
    : Command(CommandKind::DeleteDuplicate, model, selection) {}

namespace {
// The stretch of the progress bar after finding the duplicates: keeping what undo needs.
constexpr int64_t kKeptProgress = 99;
}  // namespace

bool DeleteDuplicates::build(const DuplicateChoice& choice, DuplicateUndo undo) {
    mChoice = choice;
    mUndo = undo;
    CellRange range = effectiveRange(selection, *model);
    range.lastCol = std::min(range.lastCol, model->colCount() - 1);
    LongWork work(*model);
    DuplicateRows found = findDuplicateRows(*model, range, choice.header, choice.matchCase, choice.keyColumns, &work);
    const auto deleted = int64_t(found.rows.size());
    bool built = !work.stopped();
    if (built && !found.rows.empty())
        built = selection.isWholeTable() || choice.expand
                    ? (undo == DuplicateUndo::Kept ? saveWholeRows(found.rows, work)
                                                   : takeWholeRows(std::move(found.rows)))
                    : closeUpColumns(range, found.firstRow, found.lastRow, found.rows, work);
    if (!built) {
        // Nothing is kept of a stopped build: the command is empty and changes nothing.
        mRowTexts = TextTable{};
        mRowTextsKept = false;
        mRows.clear();
        mRowRecords.reset();
        mRowPlaces.clear();
        mNew = SavedCells{};
        mOld = SavedCells{};
        return false;
    }
    mDeleted = deleted;
    mKept = found.kept;
    return true;
}

// Asks for every cache line of a row ahead of the copy in saveWholeRows; it is a hint and changes
// nothing, and without GNU builtins it does nothing.
void DeleteDuplicates::prefetchRow(int32_t row) const {
#if defined(__GNUC__)
    const char* first = reinterpret_cast<const char*>(&model->cellAt(row, 0));
    const size_t bytes = sizeof(CellRecord) * size_t(model->colCount());
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(first + offset);
#else
    (void)row;
#endif
}

namespace {
// Fewer rows than this are copied by one thread: a second would cost more than it saves.
constexpr size_t kTwoThreadsFromRows = 1 << 16;
// How often the second thread looks whether the first has been stopped.
constexpr size_t kRowsPerStopCheck = 4096;
}  // namespace

bool DeleteDuplicates::copyRows(size_t begin, size_t end, TextTable* texts, LongWork* work,
                                const std::atomic<bool>& stop) {
    // The rows lie scattered: each is asked for a few rows ahead of copying it, and so are the
    // slots of the texts it names. Most texts repeat: each is looked up in the pool only once.
    constexpr size_t kAhead = 8;
    CellRecord* out = mRowRecords.get() + begin * size_t(mRowCols);
    for (size_t i = begin; i < end; ++i, out += mRowCols) {
        if (i + kAhead < end) {
            prefetchRow(mRows[i + kAhead]);
            if (texts) {
                const CellRecord* ahead = &model->cellAt(mRows[i + kAhead / 2], 0);
                for (int32_t c = 0; c < mRowCols; ++c)
                    if (ahead[c].holdsText()) texts->prefetch(ahead[c].key());
            }
        }
        const CellRecord* row = &model->cellAt(mRows[i], 0);
        std::memcpy(static_cast<void*>(out), row, sizeof(CellRecord) * size_t(mRowCols));
        if (texts)
            for (int32_t c = 0; c < mRowCols; ++c)
                if (row[c].holdsText() && !texts->contains(row[c].key()))
                    texts->keep(row[c].key(), model->bytesOf(row[c].key()));
        if (work && !work->step()) return false;
        if (!work && (i - begin) % kRowsPerStopCheck == 0 && stop.load(std::memory_order_relaxed)) return false;
    }
    return true;
}

// The records of the deleted rows are copied as they stand. With a second thread, each copies half
// of the rows and keeps the texts they name (both only read the table); otherwise execute keeps
// the texts as it lets go of them.
bool DeleteDuplicates::saveWholeRows(const std::vector<int32_t>& rows, LongWork& work) {
    mRows = rows;
    mRowPlaces = model->source().rowPlaces(rows);
    mOldFilter = model->filterState();
    mRowCols = model->colCount();
    const size_t records = rows.size() * size_t(mRowCols);
    mRowRecords.reset(static_cast<CellRecord*>(std::malloc(std::max<size_t>(records, 1) * sizeof(CellRecord))));
    if (!mRowRecords) throw std::bad_alloc();
    std::atomic<bool> stop{false};
    const size_t half = rows.size() / 2;
    TextTable secondTexts;
    enum class Second { Running, Done, Stopped, Failed } secondEnd = Second::Running;
    std::thread second;
    if (rows.size() >= kTwoThreadsFromRows && second_thread::allowed()) {
        try {
            second = std::thread([&] {
                try {
                    secondEnd = copyRows(half, rows.size(), &secondTexts, nullptr, stop) ? Second::Done : Second::Stopped;
                } catch (...) {  // no memory for the texts: this thread copies its half again without them
                    secondEnd = Second::Failed;
                }
            });
        } catch (const std::system_error&) {
        }
    }
    if (!second.joinable()) {
        work.phase(int64_t(rows.size()), kDuplicateRowsProgress, kKeptProgress);
        return copyRows(0, rows.size(), nullptr, &work, stop);
    }
    struct Joined {
        std::thread& thread;
        ~Joined() {
            if (thread.joinable()) thread.join();
        }
    } joined{second};
    work.phase(int64_t(half), kDuplicateRowsProgress, kKeptProgress);
    const bool firstDone = copyRows(0, half, &mRowTexts, &work, stop);
    stop = !firstDone;
    second.join();
    if (!firstDone || secondEnd == Second::Stopped) return false;
    if (secondEnd == Second::Failed) {
        mRowTexts = TextTable{};  // execute keeps every text as it lets go of it
        return copyRows(half, rows.size(), nullptr, nullptr, stop);
    }
    mRowTexts.keepAll(secondTexts);
    mRowTexts.compact();
    mRowTextsKept = true;
    return true;
}

bool DeleteDuplicates::takeWholeRows(std::vector<int32_t> rows) {
    mRows = std::move(rows);
    mRowCols = model->colCount();
    return true;
}

void DeleteDuplicates::restoreWholeRows() {
    // Millions of rows take a while to put back: the bar shows it. An undo is never left half
    // done, so a stop request is not asked for.
    LongWork work(*model);
    work.phase(int64_t(mRows.size()), 0, 99);
    model->insertRowsAt(mRows);
    const int32_t cols = std::min(mRowCols, model->colCount());
    const CellRecord* records = mRowRecords.get();
    for (size_t i = 0; i < mRows.size(); ++i, records += mRowCols) {
        work.step();
        for (int32_t c = 0; c < cols; ++c) {
            const CellRecord& record = records[c];
            if (record.isAllZero()) continue;
            model->setCellRecord(mRows[i], c, record,
                                 record.holdsText() ? mRowTexts.bytesOf(record.key()) : std::string_view{});
        }
    }
    model->source().restoreRowPlaces(mRows, mRowPlaces);  // after the records, which mark their rows
    model->filterState() = mOldFilter;
}

bool DeleteDuplicates::closeUpColumns(const CellRange& block, int32_t firstRow, int32_t lastRow,
                                      const std::vector<int32_t>& duplicates, LongWork& work) {
    work.phase(int64_t(lastRow) - firstRow + 1, kDuplicateRowsProgress, kKeptProgress);
    auto differs = [](const CellRecord& a, const CellRecord& b) { return std::memcmp(&a, &b, sizeof a) != 0; };
    int32_t write = firstRow;
    size_t next = 0;  // the next duplicate
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        if (next < duplicates.size() && duplicates[next] == r) {
            ++next;
            continue;
        }
        for (int32_t c = block.firstCol; c <= block.lastCol; ++c) {
            if (!differs(model->cellAt(write, c), model->cellAt(r, c))) continue;
            mNew.save(*model, r, c, false);
            mNew.changes.back().row = write;  // the record of (r, c) goes to (write, c)
            mOld.save(*model, write, c, false);
        }
        ++write;
        if (!work.step()) return false;
    }
    const CellRecord empty{};
    for (int32_t r = write; r <= lastRow; ++r)
        for (int32_t c = block.firstCol; c <= block.lastCol; ++c) {
            if (!differs(model->cellAt(r, c), empty)) continue;
            mNew.add(r, c, empty, {}, 0);
            mOld.save(*model, r, c, false);
        }
    mNew.compact();
    mOld.compact();
    return true;
}

void DeleteDuplicates::execute() {
    if (mRows.empty()) {
        mNew.restore(*model);
        return;
    }
    if (mRowTextsKept || mUndo == DuplicateUndo::None) {
        model->deleteRowSet(mRows);
    } else {
        struct Keeper : RowTextSink {
            TextTable& texts;
            explicit Keeper(TextTable& table) : texts(table) {}
            void comingUp(TextKey key) override { texts.prefetch(key); }
            void keep(TextKey key, std::string_view bytes) override { texts.keep(key, bytes); }
        } keeper(mRowTexts);
        model->deleteRowSet(mRows, &keeper);
        mRowTexts.compact();
        mRowTextsKept = true;
    }
    notifyLayoutChanged();
}

void DeleteDuplicates::undo() {
    if (mUndo == DuplicateUndo::None) return;
    if (mRows.empty()) {
        mOld.restore(*model);
        return;
    }
    restoreWholeRows();
    notifyLayoutChanged();
}

std::unique_ptr<DeleteDuplicates> deleteDuplicates(Table& model, const Selection& selection,
                                                   const DuplicateChoice& choice, DuplicateUndo undo) {
    if (isEditLocked(model)) return nullptr;
    auto command = std::make_unique<DeleteDuplicates>(model, selection);
    if (!command->build(choice, undo)) return nullptr;
    return command;
}

Selection selectionToDeduplicate(const Table& model, const Selection& s) {
    if (!isSingleCell(s)) return s;
    auto holdsAnything = [&](int32_t r) {
        for (int32_t c = 1; c < model.colCount(); ++c)
            if (!model.cellAt(r, c).isAllZero()) return true;
        return false;
    };
    int32_t lastUsed = std::max(model.rowCount() - 1, 1);
    while (lastUsed > 1 && !holdsAnything(lastUsed)) --lastUsed;
    return Selection{s.currentRow, s.currentCol, 1, s.currentCol, lastUsed, s.currentCol};
}

std::u16string duplicateResultText(int64_t deleted, int64_t kept) {
    return uiText(u"已删除：") + formatInteger(deleted) + uiText(u"个重复项，保留：") + formatInteger(kept) +
           uiText(u"个唯一值。");
}

// The order and the widths written here must match the reads in rebuildDeleteDuplicates.
std::string DeleteDuplicates::serialize() const {
    ByteWriter out;
    out.putBool(mChoice.expand);
    out.putBool(mChoice.header);
    out.putBool(mChoice.matchCase);
    out.put<uint64_t>(mChoice.keyColumns.size());
    for (int32_t col : mChoice.keyColumns) out.put<int32_t>(col);
    return out.take();
}

std::unique_ptr<DeleteDuplicates> rebuildDeleteDuplicates(Table& model, const Selection& selection, ByteReader& in) {
    DuplicateChoice choice;
    choice.expand = in.getBool();
    choice.header = in.getBool();
    choice.matchCase = in.getBool();
    const uint64_t count = in.get<uint64_t>();
    // Dividing the remaining bytes avoids the overflow that multiplying count could cause: with 12
    // bytes left, a count above 3 is refused before the loop starts.
    if (count > in.remaining() / sizeof(int32_t)) return nullptr;
    for (uint64_t i = 0; i < count; ++i) choice.keyColumns.push_back(in.get<int32_t>());
    if (!in.finished()) return nullptr;
    // The duplicates are searched for again, so the same rows come out only if the table holds
    // what it held when the command was first built.
    return deleteDuplicates(model, selection, choice);
}
