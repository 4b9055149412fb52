// The save-part verb: which part, the copy of it, and the output written.
#include "SavePartVerb.h"

#include "CliSupport.h"
#include "Failures.h"
#include "model/Table.h"
#include "operations/TablePart.h"

#include <optional>

namespace {

constexpr const char16_t* kVisibleRowsOption = u"--visible-rows";
constexpr const char16_t* kSelectionOption = u"--selection";

int usage(const std::u16string& verb) {
    return fail(verb, "needs: IN OUT --visible-rows | --selection R1,C1,R2,C2");
}

}  // namespace

// Arguments are checked before the input is opened, and the block's fit in the table before
// anything is written, so a bad selection leaves OUT untouched.
int runSavePart(const std::vector<std::u16string>& args) {
    // The verb itself is args[0], so the shortest valid call has four entries; this check also
    // makes reading args[1] to args[3] below valid.
    if (args.size() < 4) return usage(args[0]);
    const std::u16string& in = args[1];
    const std::u16string& out = args[2];
    TablePart part = TablePart::VisibleRows;
    Selection selection;
    if (args.size() == 4 && args[3] == kVisibleRowsOption) {
        part = TablePart::VisibleRows;
    } else if (args.size() == 5 && args[3] == kSelectionOption) {
        const std::optional<Selection> block = parseSelection(args[4]);
        // Row 0 and column 0 hold sizes, not data, so a block starts at 1 or later; a single cell
        // such as 2,3,2,3 passes.
        if (!block || block->firstRow < 1 || block->firstCol < 1 || block->lastRow < block->firstRow ||
            block->lastCol < block->firstCol)
            return fail(kSelectionOption, "needs R1,C1,R2,C2 with 1 <= R1 <= R2 and 1 <= C1 <= C2");
        part = TablePart::Selection;
        selection = *block;
    } else {
        return usage(args[0]);
    }
    return failOnException(in, [&] {
        Table model;
        std::string reason;
        if (!openInput(model, in, reason)) return fail(in, reason);
        // The counts include row 0 and column 0: with 10 data rows rowCount() is 11, so lastRow 10
        // passes and 11 is refused.
        if (part == TablePart::Selection &&
            (selection.lastRow >= model.rowCount() || selection.lastCol >= model.colCount()))
            return fail(kSelectionOption, "reaches beyond the table");
        Table copy;
        copyTablePart(model, partLayout(model, part, selection), copy);
        FileFailure failure;
        if (!saveOutput(copy, out, failure)) return fail(out, failure.english);
        return 0;
    });
}
