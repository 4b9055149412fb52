// Comparing two tables: rows paired by number or by key cells, the value rule, duplicate keys,
// rows only on one side, the summary and stopping.
#include "CommandFixtures.h"
#include "model/LongWork.h"
#include "operations/TableCompare.h"

#include <gtest/gtest.h>

namespace {

// A table whose data rows are `rows`, as wide as its widest row.
void fillTable(Table& model, const TextGrid& rows) {
    // Row 0 and column 0 hold no data, so both sizes are one more than the grid's: two rows of two
    // texts need a 3 by 3 table. An empty grid leaves `cols` at 0 and gives a 1 by 1 table with no
    // data rows.
    size_t cols = 0;
    for (const auto& row : rows) cols = std::max(cols, row.size());
    model.resize(int32_t(rows.size()) + 1, int32_t(cols) + 1);
    fillCells(model, rows);
}

// The differences written as short texts that a case can list: "r2c3" for a cell (A's row, B's
// row when it differs), "-r4" for a row only in A, "+r5" only in B, "A!r1" / "B!r1" for a row of a
// repeated key.
std::vector<std::string> describe(const TableComparison& result) {
    // The groups are appended in a fixed order: changed cells, rows only in A, rows only in B,
    // rows of repeated keys. The expected lists are compared element by element, so they must
    // follow it.
    std::vector<std::string> out;
    for (const CellDifference& d : result.cells)
        out.push_back("r" + std::to_string(d.rowA) + (d.rowB != d.rowA ? "/" + std::to_string(d.rowB) : "") + "c" +
                      std::to_string(d.col));
    for (const int32_t r : result.onlyInA) out.push_back("-r" + std::to_string(r));
    for (const int32_t r : result.onlyInB) out.push_back("+r" + std::to_string(r));
    for (const DuplicateKeyRow& d : result.duplicateKeys)
        out.push_back(std::string(d.inB ? "B" : "A") + "!r" + std::to_string(d.row));
    return out;
}

// With `keys` empty the rows pair by number; otherwise it holds key columns counted from 1.
struct CompareCase {
    std::string name;
    TextGrid a, b;
    std::vector<int32_t> keys;
    std::vector<std::string> differences;
};

TEST(TableCompare, PairsRowsAndReportsEveryDifference) {
    // The values rely on fillCells storing "1.0" as a number but "01" and "07" as texts. A key
    // repeated on either side pairs none of its rows: with k twice in A and once in B, all three
    // rows are reported and none of their cells is compared.
    const std::vector<CompareCase> cases = {
        {"equal tables", {{"a", "1"}, {"b", "2"}}, {{"a", "1"}, {"b", "2"}}, {}, {}},
        {"a changed cell by row number", {{"a", "1"}, {"b", "2"}}, {{"a", "1"}, {"b", "3"}}, {}, {"r2c2"}},
        {"a real equals an integer of its value", {{"1.0", "2.50"}}, {{"1", "2.5"}}, {}, {}},
        {"numbers by value, not by text", {{"0.1"}}, {{"0.10000001"}}, {}, {"r1c1"}},
        {"texts exactly: case counts", {{"abc"}}, {{"ABC"}}, {}, {"r1c1"}},
        {"a number never equals a text", {{"1"}}, {{"01"}}, {}, {"r1c1"}},
        {"empty against a value", {{"", "x"}}, {{"y", "x"}}, {}, {"r1c1"}},
        {"extra rows by number", {{"a"}, {"b"}, {"c"}}, {{"a"}}, {}, {"-r2", "-r3"}},
        {"added rows by number", {{"a"}}, {{"a"}, {"b"}}, {}, {"+r2"}},
        {"a column only one table has", {{"a"}}, {{"a", "z"}}, {}, {"r1c2"}},
        {"an empty column only one table has", {{"a"}}, {{"a", ""}}, {}, {}},
        {"empty against empty", {}, {}, {}, {}},
        {"empty against rows", {}, {{"a"}}, {}, {"+r1"}},
        {"keys pair moved rows", {{"k1", "a"}, {"k2", "b"}}, {{"k2", "b"}, {"k1", "x"}}, {1}, {"r1/2c2"}},
        {"keys: rows only on one side", {{"k1", "a"}, {"k2", "b"}}, {{"k3", "c"}, {"k1", "a"}}, {1}, {"-r2", "+r1"}},
        {"a number key pairs its value", {{"1", "a"}}, {{"1.0", "b"}}, {1}, {"r1c2"}},
        {"a number key never pairs a text", {{"7", "a"}}, {{"07", "a"}}, {1}, {"-r1", "+r1"}},
        {"two key columns", {{"a", "1", "x"}, {"a", "2", "y"}}, {{"a", "2", "y"}, {"a", "1", "z"}}, {1, 2},
         {"r1/2c3"}},
        {"a key repeated in A", {{"k", "1"}, {"k", "2"}, {"m", "3"}}, {{"k", "1"}, {"m", "3"}}, {1},
         {"A!r1", "A!r2", "B!r1"}},
        {"a key repeated in B", {{"k", "1"}}, {{"k", "1"}, {"k", "2"}}, {1}, {"A!r1", "B!r1", "B!r2"}},
        {"a repeated key only one side has", {{"a", "1"}}, {{"a", "1"}, {"k", "2"}, {"k", "3"}}, {1},
         {"B!r2", "B!r3"}},
        {"empty keys repeat too", {{"", "1"}, {"", "2"}}, {{"", "1"}}, {1}, {"A!r1", "A!r2", "B!r1"}},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        Table a, b;
        fillTable(a, c.a);
        fillTable(b, c.b);
        EXPECT_EQ(describe(compareTables(a, b, c.keys)), c.differences);
    }
}

TEST(TableCompare, HiddenRowsAndScriptsCompareAsData) {
    Table a, b;
    fillTable(a, {{"a"}, {"b"}, {"=1"}});
    fillTable(b, {{"a"}, {"c"}, {"=1"}});
    // None of this may affect the result: row 2 and column 1 are hidden in A, yet r2c1 is
    // reported, and B's row height adds no difference.
    a.setRowHidden(2, true);
    a.setColumnHidden(1, true);
    b.setRowHeight(1, 40);
    // A script and a text of the same characters differ: the cell holds another kind of thing.
    CellRecord script = a.cellAt(3, 1);
    script.setKind(CellKind::ExprtkScript);
    a.setCellRecord(3, 1, script, std::string_view{});
    EXPECT_EQ(describe(compareTables(a, b, {})), (std::vector<std::string>{"r2c1", "r3c1"}));
}

TEST(TableCompare, TheSummaryCountsRowsAndCells) {
    Table a, b;
    fillTable(a, {{"k1", "a", "b"}, {"k2", "c", "d"}, {"k3", "e", "f"}, {"k4", "g", "h"}});
    fillTable(b, {{"k1", "x", "y"}, {"k2", "c", "z"}, {"k3", "e", "f"}, {"k5", "", ""}, {"k6", "", ""}});
    // k1 differs in two cells and k2 in one, so two rows and three cells changed; k4 is only in A,
    // k5 and k6 only in B, and no key repeats.
    const TableComparison result = compareTables(a, b, {1});
    EXPECT_EQ(result.summary(), (ComparisonSummary{2, 2, 1, 3, 0}));
    EXPECT_FALSE(result.equal());
    EXPECT_TRUE(compareTables(a, a, {1}).equal());
    // k5 and k6 come after k3, the last row of B with a partner in A.
    EXPECT_EQ(result.onlyInBBelow, (std::vector<int32_t>{3, 3}));
}

TEST(TableCompare, RowsOnlyInBKnowWhereTheyWouldCome) {
    Table a, b;
    fillTable(a, {{"k1"}, {"k2"}});
    fillTable(b, {{"new"}, {"k2"}, {"k1"}, {"k9"}});
    // The number is A's row paired with the nearest partnered row above in B. By key, "new" has
    // none above it and gets 0, while k9 follows k1, which is A's row 1. By number, B's rows 3 and
    // 4 both follow the pair of rows 2.
    EXPECT_EQ(compareTables(a, b, {1}).onlyInBBelow, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(compareTables(a, b, {}).onlyInBBelow, (std::vector<int32_t>{2, 2}));
}

TEST(TableCompare, StopsWhenAskedAndCountsEveryChangeOtherwise) {
    Table a, b;
    // Several times the units between two checks, so that the comparison gets to report and see
    // the stop request before it ends.
    const int32_t rows = 4 * int32_t(LongWork::kUnitsPerCheck);
    a.resize(rows, 2);
    b.resize(rows, 2);
    for (int32_t r = 1; r < rows; ++r) {
        a.setNumber(r, 1, r);
        b.setNumber(r, 1, r + (r % 1000 == 0 ? 1 : 0));
    }
    for (const std::vector<int32_t>& keys : {std::vector<int32_t>{}, std::vector<int32_t>{1}}) {
        SCOPED_TRACE(keys.size());
        std::vector<int64_t> reports;
        // The first report below 100 asks for the stop; a run that reported only its end would
        // never be stopped.
        a.setProgressCallback([&](Table& reporting, int64_t percent) {
            reports.push_back(percent);
            if (percent < 100) reporting.requestStop();
        });
        LongWork work(a);
        const TableComparison stopped = compareTables(a, b, keys, &work);
        EXPECT_TRUE(stopped.stopped);
        EXPECT_FALSE(reports.empty());
        // The callback holds a reference to `reports`, which dies with this pass of the loop, so
        // it must be taken off first.
        a.setProgressCallback({});
    }
    const TableComparison byNumber = compareTables(a, b, {});
    EXPECT_FALSE(byNumber.stopped);
    // Rows 1000, 2000 and so on differ, up to rows - 1. The division counts them correctly only
    // while `rows` is not itself a multiple of 1000.
    EXPECT_EQ(byNumber.summary().cellsChanged, rows / 1000);
}

}  // namespace
