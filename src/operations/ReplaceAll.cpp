// Replace all: one cell edit over every cell of the table whose text matches.
#include "commands/CellEdit.h"
#include "model/ByteCoder.h"
#include "commands/CommandHistory.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/CellSearch.h"
#include "operations/ExtendedEscapes.h"
#include "operations/FindReplace.h"
#include "operations/FindStatus.h"
#include "operations/FlatIndex.h"
#include "operations/PoolText.h"
#include "operations/TextReplace.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// The stretches of the progress bar: the pool's texts, then the cells.
constexpr int64_t kPoolFrom = 0, kCellsFrom = 30, kCellsTo = 99;

// The new texts of the cells, decided once for every distinct text: cells that share a text share
// its key, so a table of millions of cells holding a few thousand texts is quick to go through.
class ReplaceAllRun {
public:
    // The pool's texts are steps of the work; a stop leaves the run unfinished (see stopped()).
    ReplaceAllRun(const Table& model, const TextReplace& replace, const FindOptions& options,
                  std::u16string_view needle, LongWork& work)
        : mModel(model), mValues(replace, options, needle) {
        // Without a regular expression no text can make the replacement give up, so every text of
        // the pool is looked at once, in the pool's own order.
        if (options.mode != FindMode::Regex) {
            mPoolScanned = true;
            std::u16string text;
            std::optional<std::u16string> out;
            work.phase(int64_t(mModel.texts().size()), kPoolFrom, kCellsFrom);
            mModel.texts().forEach([&](TextKey key, std::string_view stored) {
                if (!work.step()) return;  // the rest of the pool is passed by
                text.clear();
                // The pool's entries end in an 8-byte reference count.
                appendStoredText(stored.substr(0, stored.size() >= 8 ? stored.size() - 8 : 0), text);
                if (replaceText(text, out) && out) mByKey.findOrAdd(key, addReplacement(std::move(*out)), mAdded);
            });
        } else {
            mByKey.reserve(mModel.texts().size());  // every text a cell holds gets an entry
        }
    }

    // Asks for the memory that cell() will read for the cells of row `row`, a little ahead of the
    // row at hand: the pool's entries and the index's slots, unless the pool was gone through first
    // (a hint: nothing changes).
    void prefetchRow(int32_t row) const {
        if (mPoolScanned) return;
        CellSearch::prefetchRow(mModel, row);
        constexpr int32_t kIndexAhead = 8;
        if (row + kIndexAhead >= mModel.rowCount()) return;
        for (int32_t c = 1; c < mModel.colCount(); ++c) {
            const CellRecord& record = mModel.cellAt(row + kIndexAhead, c);
            if (record.holdsText()) mByKey.prefetch(record.key());
        }
    }

    // The new text of a cell, or nothing when it does not match; false when the pattern gave up.
    bool cell(int32_t row, int32_t col, std::optional<std::u16string_view>& out) {
        const CellRecord& record = mModel.cellAt(row, col);
        out.reset();
        if (record.holdsText()) {
            if (record.kind() == CellKind::External) return true;  // reads as empty text
            if (mPoolScanned) {
                // Only the matching texts are in the index.
                if (const uint32_t* index = mByKey.find(record.key())) out = mReplacements[*index];
                return true;
            }
            bool added;
            uint32_t& index = mByKey.findOrAdd(record.key(), kNoMatch, added);
            if (added) {
                mModel.textInto(row, col, mText);
                std::optional<std::u16string> replaced;
                if (!replaceText(mText, replaced)) return false;
                if (replaced) index = addReplacement(std::move(*replaced));
            }
            if (index != kNoMatch) out = mReplacements[index];
            return true;
        }
        if (!record.isNumber()) return true;
        const bool isInteger = record.kind() == CellKind::Integer;
        if (!mValues.mayMatchNumber(isInteger || std::isfinite(record.real()))) return true;
        std::optional<std::u16string> replaced;
        mModel.textInto(row, col, mText);
        if (!replaceText(mText, replaced)) return false;
        if (replaced) {
            mNumberText = std::move(*replaced);
            out = mNumberText;
        }
        return true;
    }

private:
    static constexpr uint32_t kNoMatch = UINT32_MAX;

    uint32_t addReplacement(std::u16string text) {
        mReplacements.push_back(std::move(text));
        return uint32_t(mReplacements.size() - 1);
    }

    bool replaceText(const std::u16string& text, std::optional<std::u16string>& out) {
        return mValues.replaceText(text, out);
    }

    const Table& mModel;
    ValueReplace mValues;  // one for the whole run: its budget covers every text looked at
    bool mPoolScanned = false;
    bool mAdded = false;
    FlatIndex mByKey;  // text key → index of its new text, or kNoMatch
    std::vector<std::u16string> mReplacements;
    std::u16string mNumberText;
    std::u16string mText;  // a cell's text, kept between cells so that it is not made anew for each
};

}  // namespace

FindOutcome replaceAll(Table& model, CommandHistory& manager, const Selection& selection, const FindOptions& options) {
    FindOutcome outcome;
    if (options.findText.empty()) return outcome;
    const bool extended = options.mode == FindMode::Extended;
    std::u16string needle = extended ? unescapeExtended(options.findText) : options.findText;
    const TextReplace replace(needle, extended ? unescapeExtended(options.replaceText) : options.replaceText, options);
    outcome.ran = true;
    if (!replace.patternCompiles()) {
        outcome.failed = true;
        outcome.status = badPatternStatus(options.findText);
        return outcome;
    }
    if (!isEditLocked(model)) {
        auto command = std::make_unique<CellEdit>(model, selection);
        // The work ends before the command runs: only finding the cells can be stopped.
        std::optional<LongWork> work(std::in_place, model);
        ReplaceAllRun run(model, replace, options, needle, *work);
        std::optional<std::u16string_view> replacement;
        work->phase(std::max(model.rowCount() - 1, 0), kCellsFrom, kCellsTo);
        for (int32_t r = 1; r < model.rowCount(); ++r) {
            if (!work->step()) {
                outcome.failed = outcome.stopped = true;
                outcome.count = 0;
                outcome.status = replaceAllStoppedStatus();
                return outcome;
            }
            run.prefetchRow(r);
            for (int32_t c = 1; c < model.colCount(); ++c) {
                if (!run.cell(r, c, replacement)) {
                    outcome.failed = true;
                    outcome.status = tooComplexStatus(options.findText);
                    return outcome;
                }
                if (!replacement) continue;
                ++outcome.count;
                recordReplacement(*command, model, r, c, *replacement);
            }
        }
        work.reset();
        command->setRecipe(CellEdit::Description::ReplaceAll, describeReplaceAll(options));
        manager.execute(std::move(command));
    }
    outcome.found = outcome.count > 0;
    outcome.status = replaceAllStatus(outcome.count);
    return outcome;
}

std::string describeReplaceAll(const FindOptions& options) {
    ByteWriter out;
    out.putText(options.findText);
    out.putText(options.replaceText);
    out.putBool(options.wholeCell);
    out.putBool(options.matchCase);
    out.putBool(options.wrap);
    out.put<int32_t>(static_cast<int32_t>(options.mode));
    return out.take();
}

bool replayReplaceAll(Table& model, CommandHistory& manager, const Selection& selection, ByteReader& in) {
    FindOptions options;
    options.findText = in.getText();
    options.replaceText = in.getText();
    options.wholeCell = in.getBool();
    options.matchCase = in.getBool();
    options.wrap = in.getBool();
    options.mode = static_cast<FindMode>(in.get<int32_t>());
    if (!in.finished()) return false;
    return !replaceAll(model, manager, selection, options).failed;
}
