// The table's words for its bytes: which flag byte hides a row or a column (and that the grid, the
// filter, copying and the statistics all go by it), which kinds carry text, and where sizes live.
#include "CommandFixtures.h"
#include "GridFakes.h"
#include "commands/ClipboardText.h"
#include "operations/FilterValues.h"
#include "view/SelectionStatistics.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const std::atomic<bool> kGoOn{false};

struct FlagCase {
    uint8_t flag;
    bool hidden;
};
// Only the hidden flag hides; any other byte a file may bring (2, or the keep flag) shows.
const FlagCase kFlagCases[] = {{kShownFlag, false}, {kHiddenFlag, true}, {2, false}, {kKeepFlag, false}};

// A grid of 5 rows and 4 columns: cell (r, c) holds r × 10^(c-1) in rows 1…4 and columns 1…3.
struct NumberGrid : LayoutUnderTest {
    NumberGrid() : LayoutUnderTest(5, 4) {
        for (int32_t r = 1; r < 5; ++r)
            for (int32_t c = 1, scale = 1; c < 4; ++c, scale *= 10) model.setInteger(r, c, r * scale);
    }
};

TEST(TableVocabulary, EveryReaderAgreesWhetherARowOrAColumnIsHidden) {
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(int(c.flag));
        NumberGrid rows;
        rows.model.setFlag(3, 0, c.flag);
        EXPECT_EQ(rows.model.isRowHidden(3), c.hidden);
        EXPECT_EQ(rows.layout.rowHeight(3), c.hidden ? 0 : rows.settings.defaultRowHeight);
        // The filter of column 1 (header in row 1) considers rows 2…4 that nothing else hides.
        EXPECT_EQ(collectValues(rows.model, 1, 1).front().count, c.hidden ? 2u : 3u);
        EXPECT_EQ(copiedText(rows.model, cellBlock(2, 1, 4, 1)), c.hidden ? u"2\n4" : u"2\n3\n4");
        EXPECT_EQ(selectionStatistics(rows.model, cellBlock(2, 1, 4, 2), kGoOn),
                  c.hidden ? u"求和=66 平均=16.5 计数=4" : u"求和=99 平均=16.5 计数=6");

        NumberGrid columns;
        columns.model.setFlag(0, 2, c.flag);
        EXPECT_EQ(columns.model.isColumnHidden(2), c.hidden);
        EXPECT_EQ(columns.layout.columnWidth(2), c.hidden ? 0 : columns.settings.defaultColumnWidth);
        EXPECT_EQ(copiedText(columns.model, cellBlock(2, 1, 2, 3)), c.hidden ? u"2\t\t200" : u"2\t20\t200");
        EXPECT_EQ(selectionStatistics(columns.model, cellBlock(2, 1, 2, 3), kGoOn),
                  c.hidden ? u"求和=202 平均=101 计数=2" : u"求和=222 平均=74 计数=3");
    }
}

TEST(TableVocabulary, TheKindsThatCarryText) {
    const std::pair<CellKind, bool> cases[] = {
        {CellKind::Text, true},         {CellKind::Integer, false}, {CellKind::Real, false},
        {CellKind::External, true},     {CellKind::ExprtkScript, true}, {CellKind::CScript, true},
        {CellKind::PythonScript, true}, {CellKind{7}, false},          {CellKind{0xFF}, false},
    };
    for (const auto& [kind, carries] : cases) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(carriesText(kind), carries);
        CellRecord record;
        record.setKind(kind);
        record.setBits(42);
        EXPECT_EQ(record.holdsText(), carries);
        // Written back without a saved text, a text key is gone; any other payload stays, also the
        // payload of a kind this program does not know.
        Table model;
        model.resize(2, 2);
        model.setCellRecord(1, 1, record, std::string_view{});
        EXPECT_EQ(model.cellAt(1, 1).kind(), kind);
        EXPECT_EQ(model.cellAt(1, 1).bits(), carries ? 0u : 42u);
    }
}

TEST(TableVocabulary, SizesLiveInTheSystemCellsAndKeepTheirFlag) {
    Table model;
    model.resize(4, 4);
    model.setRowHidden(2, true);
    model.setRowHeight(2, 30);
    model.setColumnWidth(3, 120);
    EXPECT_EQ(model.rowHeight(2), 30);
    EXPECT_EQ(model.getInteger(2, 0), 30);
    EXPECT_EQ(model.columnWidth(3), 120);
    EXPECT_EQ(model.getInteger(0, 3), 120);
    EXPECT_TRUE(model.isRowHidden(2));
    EXPECT_EQ(model.cellAt(2, 0).flag(), kHiddenFlag);
    EXPECT_EQ(model.rowHeight(1), 0);  // the default size
    EXPECT_FALSE(model.isColumnHidden(3));
    model.setRowHidden(2, false);
    EXPECT_EQ(model.cellAt(2, 0).flag(), kShownFlag);
    EXPECT_EQ(model.rowHeight(2), 30);
    // Outside the table: shown, size 0.
    EXPECT_FALSE(model.isRowHidden(9));
    EXPECT_EQ(model.columnWidth(-1), 0);
}

}  // namespace
