// The cell store: record and header layout, texts and their keys, structural changes, allocation failures.
#include "ModelSnapshot.h"
#include "model/OutOfMemory.h"
#include "model/Table.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Fills every data cell with a distinct text "r,c" so moves are visible.
void fillLabels(Table& m) {
    // Row 0 and column 0 stay blank. The text is built exactly as in label(), which the tests
    // compare against, so the two must change together.
    for (int32_t r = 1; r < m.rowCount(); ++r)
        for (int32_t c = 1; c < m.colCount(); ++c)
            m.setText(r, c, u"" + std::u16string(1, char16_t(u'A' + c)) + std::u16string(1, char16_t(u'0' + r % 10)) +
                                std::u16string(1, char16_t(u'a' + r / 10)));
}

// The text a cell gets from fillLabels, computed from its original position so that a moved cell
// can be recognised. Row 12, column 2 gives "C2b": the column letter, the last digit of the row,
// and a letter for its tens.
std::u16string label(int32_t r, int32_t c) {
    return std::u16string(1, char16_t(u'A' + c)) + std::u16string(1, char16_t(u'0' + r % 10)) +
           std::u16string(1, char16_t(u'a' + r / 10));
}

// The sizes matter outside memory as well: in a native file the text pool follows one TableHeader
// and one CellRecord per cell. Ten bytes leave no padding between the two leading bytes and the
// 8-byte payload.
TEST(CellStore, RecordAndHeaderLayout) {
    EXPECT_EQ(sizeof(CellRecord), 10u);
    EXPECT_EQ(sizeof(TableHeader), 496u);
    CellRecord rec;
    rec.setKind(CellKind::Integer);
    rec.setInteger(0x0102030405060708);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&rec);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 0x08);  // little-endian payload right after kind and flag
    EXPECT_EQ(bytes[9], 0x01);
}

TEST(CellStore, ResizeWithAZeroCountEmptiesOrDoesNothing) {
    Table m;
    m.resize(0, 5);
    EXPECT_EQ(m.rowCount(), 0);
    m.resize(5, 0);
    EXPECT_EQ(m.colCount(), 0);

    for (auto [rows, cols] : {std::pair{0, 4}, std::pair{4, 0}}) {
        m.resize(4, 4);
        m.setText(1, 1, u"x");
        // Either count being zero empties the table in both directions and releases its texts; a
        // table of 0 by 4 does not keep its 4 columns.
        m.resize(rows, cols);
        EXPECT_EQ(m.rowCount(), 0);
        EXPECT_EQ(m.colCount(), 0);
        EXPECT_EQ(m.textBytes(), 0);
        EXPECT_EQ(m.texts().size(), 0u);
    }
}

TEST(CellStore, GrowingKeepsRecordsShrinkingReleasesTexts) {
    Table m;
    m.resize(4, 3);
    fillLabels(m);
    m.resize(40, 6);  // enough rows to come from one block
    for (int32_t r = 1; r < 4; ++r)
        for (int32_t c = 1; c < 3; ++c) EXPECT_EQ(m.getText(r, c), label(r, c));
    // The new columns must be zero in the old rows too, not just in the added ones.
    for (int32_t r = 0; r < 40; ++r)
        for (int32_t c = 3; c < 6; ++c) EXPECT_TRUE(m.cellAt(r, c).isAllZero());
    for (int32_t c = 1; c < 6; ++c) EXPECT_TRUE(m.cellAt(39, c).isAllZero());

    const int64_t before = m.textBytes();
    m.resize(4, 2);  // cuts column 2 of rows 1..3
    EXPECT_EQ(m.textBytes(), before - 3 * (8 + 8 + 8));  // three 3-unit texts: 8 bytes each + count + 8
    EXPECT_EQ(m.texts().size(), 3u);
    // Only row 1, column 1 is left, so the texts of rows 2 and 3 go and one remains.
    m.resize(2, 2);
    EXPECT_EQ(m.texts().size(), 1u);
    EXPECT_EQ(m.getText(1, 1), label(1, 1));
}

TEST(CellStore, SharedTextsAreCountedAndErased) {
    Table m;
    m.resize(3, 3);
    m.setText(1, 1, u"same");
    const int64_t one = m.textBytes();
    // Four units and a terminator take 10 bytes; with the two fixed eights the text costs 26. A
    // second cell with the same text adds a reference but no bytes.
    EXPECT_EQ(one, (4 * 2 + 2) + 8 + 8);
    m.setText(2, 2, u"same");
    const TextKey key = m.cellAt(1, 1).key();
    EXPECT_EQ(m.cellAt(2, 2).key(), key);
    EXPECT_EQ(refCount(m, key), 2u);
    EXPECT_EQ(m.textBytes(), one);
    m.setText(1, 1, u"");
    EXPECT_EQ(refCount(m, key), 1u);
    // Writing a number over a text must drop its reference as well. It is the last one here, so
    // the entry and its bytes disappear.
    m.setNumber(2, 2, 1.5);
    EXPECT_EQ(refCount(m, key), 0u);
    EXPECT_EQ(m.textBytes(), 0);
}

// The caller passes the key to start from, so a collision can be forced without finding two texts
// with equal hashes. A key held by a different text sends the search to the next one.
TEST(CellStore, CollidingFirstKeysProbeUpward) {
    Table m;
    const TextKey k = 0x1234;
    EXPECT_EQ(m.internText(k, u"one"), k);
    EXPECT_EQ(m.internText(k, u"two"), k + 1);
    EXPECT_EQ(m.internText(k, u"one"), k);  // equal text found at its own key
    EXPECT_EQ(m.internText(k, u"two"), k + 1);
    EXPECT_EQ(m.textOf(k + 1), u"two");
    // "one" was interned twice, so it takes two releases to free the key.
    EXPECT_EQ(refCount(m, k), 2u);
    m.releaseText(k);
    m.releaseText(k);
    EXPECT_EQ(m.internText(k, u"three"), k);  // the freed key is taken again
    // Key 0 means no text, so an empty text is never stored.
    EXPECT_EQ(m.internText(k, u""), 0u);
    m.releaseText(999);  // unknown keys are ignored
    EXPECT_EQ(m.textOf(999), u"");
}

TEST(CellStore, FirstKeyIsFnvOfUnitsAndTerminator) {
    Table m;
    m.resize(2, 2);
    m.setText(1, 1, u"a");
    // FNV-1a over 61 00 00 00
    uint64_t h = 0xcbf29ce484222325ull;
    // The exclusive-or comes before the multiplication, as FNV-1a requires, and the unsigned
    // product wraps at 64 bits. The terminator's two zero bytes are hashed too, so leaving them
    // out would change every key.
    for (uint8_t b : {0x61, 0x00, 0x00, 0x00}) h = (h ^ b) * 0x100000001b3ull;
    EXPECT_EQ(m.cellAt(1, 1).key(), h);
    // The explicit length is needed because the literal holds zero bytes and would otherwise end
    // after the "a".
    EXPECT_EQ(m.bytesOf(h), std::string("a\0\0\0", 4));
}

TEST(CellStore, DeletingEveryRowOrColumnEmptiesTheTable) {
    Table m;
    m.resize(5, 4);
    fillLabels(m);
    // The last index is inclusive, so 4 is the highest valid one for 5 rows. A range reaching past
    // it is ignored as a whole, not cut to fit.
    m.deleteRows(0, 5);  // last beyond the table: nothing
    EXPECT_EQ(m.rowCount(), 5);
    m.deleteRows(0, 4);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.colCount(), 0);
    EXPECT_EQ(m.textBytes(), 0);

    m.resize(5, 4);
    fillLabels(m);
    m.deleteCols(0, 3);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.colCount(), 0);
    EXPECT_EQ(m.texts().size(), 0u);
}

TEST(CellStore, DeleteAndInsertRowsAndColumns) {
    Table m;
    m.resize(6, 5);
    fillLabels(m);
    // Rows 0, 1, 4 and 5 remain, so old row 4 is now row 2. The two blank rows inserted there push
    // it back to 4.
    m.deleteRows(2, 3);
    ASSERT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.getText(2, 1), label(4, 1));
    m.insertRow(2, 2);
    ASSERT_EQ(m.rowCount(), 6);
    EXPECT_TRUE(m.cellAt(2, 1).isAllZero());
    EXPECT_EQ(m.getText(4, 1), label(4, 1));
    m.insertRow(100, 1);  // beyond the end appends
    EXPECT_EQ(m.rowCount(), 7);

    m.deleteCols(2, 2);
    ASSERT_EQ(m.colCount(), 4);
    EXPECT_EQ(m.getText(1, 2), label(1, 3));
    // The result is the new column count, 4 + 2 = 6. The columns are now 0, two blanks, then old
    // 1, 3 and 4, which puts old column 1 at index 3.
    EXPECT_EQ(m.insertCol(1, 2), 6);
    EXPECT_TRUE(m.cellAt(1, 1).isAllZero());
    EXPECT_EQ(m.getText(1, 3), label(1, 1));
    EXPECT_EQ(m.insertCol(99, 1), 7);
    EXPECT_TRUE(m.cellAt(1, 6).isAllZero());
    EXPECT_EQ(m.getText(1, 4), label(1, 3));
}

TEST(CellStore, DeleteRowSetKeepsRowZeroAndInsertRow1RestoresOrder) {
    Table m;
    m.resize(8, 3);
    fillLabels(m);
    m.setInteger(0, 1, 77);  // a column width in the system row
    // The list is unsorted on purpose of the check: deletion takes the numbers as positions in the
    // full table, whatever their order.
    const std::vector<int32_t> gone{5, 2, 6};
    m.deleteRowSet(gone);
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.getInteger(0, 1), 77);
    EXPECT_EQ(m.getText(1, 1), label(1, 1));
    EXPECT_EQ(m.getText(2, 1), label(3, 1));
    EXPECT_EQ(m.getText(4, 1), label(7, 1));
    // Here the same numbers are positions in the finished table, which is what makes this the
    // counterpart of deleteRowSet. The rows come back blank; their contents have to be restored
    // separately.
    m.insertRowsAt(gone);
    ASSERT_EQ(m.rowCount(), 8);
    for (int32_t r : {1, 3, 4, 7}) EXPECT_EQ(m.getText(r, 1), label(r, 1));
    for (int32_t r : gone) EXPECT_TRUE(m.cellAt(r, 1).isAllZero());
}

// Many rows going release their texts all together; the pool's counts, its entries and the text
// bytes come out as when each text is released in turn (as a sink that sees them makes it happen).
TEST(CellStore, DeleteRowSetOfManyRowsReleasesTextsAsOneByOne) {
    struct NoSink : RowTextSink {
        void keep(TextKey, std::string_view) override {}
    };
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"most rows go", 10}, {"every data row goes", 1}, {"every other row goes", 2}};
    for (const auto& [name, keptEvery] : cases) {
        SCOPED_TRACE(name);
        auto generate = [](Table& m) {
            m.resize(3001, 4);
            for (int32_t r = 1; r < m.rowCount(); ++r) {
                m.setText(r, 1, u"repeated" + std::u16string(1, char16_t(u'a' + r % 7)));  // many references
                m.setText(r, 2, u"only" + std::u16string(1, char16_t(0x4E00 + r)));        // one reference
                if (r % 3) m.setText(r, 3, u"shared");
            }
        };
        std::vector<int32_t> gone;
        // With keptEvery 10, 2700 of the 3000 data rows go; with 2, the 1500 odd ones. Every
        // number is divisible by 1, so that case needs the second condition to delete all rows.
        for (int32_t r = 1; r < 3001; ++r)
            if (r % keptEvery != 0 || keptEvery == 1) gone.push_back(r);
        Table together, oneByOne;
        generate(together);
        generate(oneByOne);
        together.deleteRowSet(gone);
        NoSink sink;
        oneByOne.deleteRowSet(gone, &sink);
        EXPECT_TRUE(ModelSnapshot(together) == ModelSnapshot(oneByOne));
        EXPECT_EQ(together.textBytes(), oneByOne.textBytes());
        EXPECT_EQ(together.texts().size(), oneByOne.texts().size());
    }
}

TEST(CellStore, ReorderRowsForwardAndBackRestores) {
    // Starting at column 0 the range spans all four columns and whole rows move; starting at 2 it
    // covers column 2 alone and the others must stay put.
    for (int32_t firstCol : {0, 2}) {
        Table m;
        m.resize(7, 4);
        fillLabels(m);
        const ModelSnapshot before(m);
        const CellRange range{2, firstCol, 5, firstCol ? 2 : 3};
        const std::vector<int32_t> order{5, 3, 2, 4};
        // Forward, row 2 + i receives the row named by order[i]: row 2 gets old 5, row 3 keeps 3,
        // row 4 gets 2 and row 5 gets 4. Passing false with the same order reverses this, so no
        // inverse order has to be computed.
        ASSERT_TRUE(m.reorderRows(range, order, true));
        EXPECT_EQ(m.getText(2, 2), label(5, 2));
        EXPECT_EQ(m.getText(3, 2), label(3, 2));
        EXPECT_EQ(m.getText(4, 2), label(2, 2));
        // Outside the block nothing moves.
        EXPECT_EQ(m.getText(2, 1), firstCol ? label(2, 1) : label(5, 1));
        EXPECT_EQ(m.getText(2, 3), firstCol ? label(2, 3) : label(5, 3));
        ASSERT_TRUE(m.reorderRows(range, order, false));
        EXPECT_EQ(ModelSnapshot(m), before);
    }
    Table m;
    m.resize(4, 2);
    // The order is valid, but row 4 lies outside a table whose last row is 3, so the call is
    // refused.
    EXPECT_FALSE(m.reorderRows({1, 0, 4, 1}, {1, 2, 3, 4}, true));
    EXPECT_FALSE(m.reorderRows({1, 0, 2, 1}, {1, 1}, true));  // not a permutation
}

TEST(CellStore, CellAtOutsideAndBlankChecks) {
    Table m;
    EXPECT_TRUE(m.isRowBlank());
    m.resize(3, 3);
    // Indexes outside the table, negative ones included, read as a blank record.
    EXPECT_TRUE(m.cellAt(3, 0).isAllZero());
    EXPECT_TRUE(m.cellAt(-1, 1).isAllZero());
    EXPECT_TRUE(m.isRowBlank());
    // A flag alone, without any value, is enough to make a cell count as not blank.
    m.setFlag(1, 2, 1);
    EXPECT_FALSE(m.isRowBlank());
    EXPECT_TRUE(m.isColumnBlank(1, 1, 2));
    EXPECT_FALSE(m.isColumnBlank(2, 1, 2));
    EXPECT_TRUE(m.isColumnBlank(2, 2, 1));  // empty range
}

TEST(CellStore, ClearEmptiesEverythingButTheFilterRange) {
    Table m;
    m.resize(3, 3);
    m.setText(1, 1, u"x");
    m.setAttribute(AttrAltRowColours, 1);
    m.filterState().firstRow = 4;
    m.filterState().columns[cellKey(1, 1)] = {2};
    m.clear();
    EXPECT_EQ(ModelSnapshot(m), ModelSnapshot(Table{}));
    EXPECT_TRUE(m.filterState().columns.empty());
    // The filtered columns are dropped but the range stays, so code that wants a fresh range after
    // clear must set it itself.
    EXPECT_EQ(m.filterState().firstRow, 4);
}

// failAfter is the number of row allocations that still succeed: 0 fails the first, 1 the second.
// In the insertRow cases the row fails at 0 and the array at 1, so the new row is allocated before
// the array. The lengths in the messages are columns times 10 bytes, such as 30 for a third
// column.
struct FailureCase {
    const char* name;
    long failAfter;
    std::function<void(Table&)> action;
    std::string expected;
};

TEST(CellStore, AllocationFailuresRaiseTheirDiagnostics) {
    const std::vector<FailureCase> cases = {
        {"create array", 0, [](Table& m) { m.resize(3, 2); }, "CDataGrid::createData:mRows malloc error!"},
        {"create row", 1, [](Table& m) { m.resize(3, 2); }, "CDataGrid::createData: row-0,len-20 memery malloc error!"},
        {"resize array", 0, [](Table& m) { m.resize(5, 2); }, "CDataGrid::resize:mRows memery malloc error!"},
        {"resize row", 1, [](Table& m) { m.resize(5, 2); }, "CDataGrid::resize: row-2,len-20 memery malloc error!"},
        {"insert array", 1, [](Table& m) { m.insertRow(1, 1); }, "CDataGrid::insertRow:mRows memery malloc error!"},
        {"insert row", 0, [](Table& m) { m.insertRow(1, 1); }, "CDataGrid::insertRow: row-1,len-20 memery malloc error!"},
        {"insert1 row", 0, [](Table& m) { m.insertRowsAt({1}); }, "CDataGrid::insertRowsAt: row-1,len-20 memery malloc error!"},
        {"insert col", 0, [](Table& m) { m.insertCol(1, 1); }, "CDataGrid::insertCol: row-0,len-30 memery malloc error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table m;
        // The name's prefix selects the setup: "create" cases start from an empty table, the
        // others from a filled one. Renaming a case can therefore change what it tests.
        if (std::string(c.name).rfind("create", 0) != 0) {
            m.resize(2, 2);
            m.setText(1, 1, u"kept");
        }
        const ModelSnapshot before(m);
        // Armed only after the setup and the snapshot, whose own allocations would otherwise use
        // up the count.
        RowHeap::failAllocationsAfter(c.failAfter);
        std::string message;
        try {
            c.action(m);
        } catch (const OutOfMemory& failure) {
            message = failure.what();
        }
        // The switch is static and so shared by all tables; it is turned off before the checks and
        // the next case.
        RowHeap::failAllocationsAfter(-1);
        EXPECT_EQ(message, c.expected);
        // The other failures must leave the table exactly as it was. A failure at a new row during
        // resize is held only to the weaker check below, that the existing text survives.
        if (std::string(c.name) != "resize row") {
            EXPECT_EQ(ModelSnapshot(m), before);
        }
        EXPECT_TRUE(m.rowCount() == 0 || m.getText(1, 1) == u"kept");
    }
}

TEST(CellStore, BlockRowsSurviveMixedEditing) {
    // Many rows come from one block; growing, freeing and shrinking single rows must not disturb it.
    // A plain grid of strings replays the same operations as the reference.
    using Grid = std::vector<std::vector<std::u16string>>;
    Table m;
    m.resize(100, 3);
    fillLabels(m);
    Grid ref(100, std::vector<std::u16string>(3));
    for (int32_t r = 1; r < 100; ++r)
        for (int32_t c = 1; c < 3; ++c) ref[r][c] = label(r, c);

    m.deleteRows(10, 19);
    // The table's last index is inclusive and the iterator's end is not, so rows 10 to 19
    // correspond to an end of 20.
    ref.erase(ref.begin() + 10, ref.begin() + 20);
    m.insertRow(5, 3);
    ref.insert(ref.begin() + 5, 3, std::vector<std::u16string>(3));
    m.insertCol(2, 1);
    for (auto& row : ref) row.insert(row.begin() + 2, u"");
    m.deleteCols(1, 1);
    for (auto& row : ref) row.erase(row.begin() + 1);
    m.resize(200, 5);
    ref.resize(200);
    for (auto& row : ref) row.resize(5);
    m.deleteRowSet({1, 50, 150});
    // The reference erases from the highest index down, because removing row 1 first would shift
    // rows 50 and 150.
    for (int32_t r : {150, 50, 1}) ref.erase(ref.begin() + r);
    m.resize(20, 2);
    ref.resize(20);

    ASSERT_EQ(m.rowCount(), 20);
    ASSERT_EQ(m.colCount(), 2);
    for (int32_t r = 0; r < 20; ++r) EXPECT_EQ(m.getText(r, 1), ref[r][1]) << "row " << r;
}

}  // namespace
