// The table model's typed writes and reads, the display of reals, filter state blobs and progress.
#include "ModelSnapshot.h"
#include "TestFiles.h"
#include "model/Table.h"
#include "model/NumberText.h"

#include <gtest/gtest.h>

namespace {

// Checks how a Table classifies typed text, converts cells to numbers, restores saved records,
// stores its filter state and swaps with another table. setValueText chooses the kind from the
// characters, while setText keeps them as text. Cells refer to pooled texts by key, so several
// tests look at keys, reference counts and pool size besides the visible text. The swap test
// compares whole tables through a copy of their contents taken beforehand.
struct ValueCase {
    const char* text;
    CellKind kind;
    const char* shown;
};

TEST(TableModel, SetValueTextClassifiesNumbers) {
    // Only some spellings count as numbers: a lone point is the real 0, and -07 becomes the
    // integer -7, yet 007, a leading plus, exponents and blanks stay text exactly as typed.
    const std::vector<ValueCase> cases = {
        {"12", CellKind::Integer, "12"},
        {"-0", CellKind::Integer, "0"},
        {"-07", CellKind::Integer, "-7"},
        {"0", CellKind::Integer, "0"},
        {"0.50", CellKind::Real, "0.5"},
        {"3.0", CellKind::Real, "3"},
        {".", CellKind::Real, "0"},
        {"-.", CellKind::Real, "0"},
        {"5.", CellKind::Real, "5"},
        {"1e5", CellKind::Text, "1e5"},
        {"+5", CellKind::Text, "+5"},
        {" 12", CellKind::Text, " 12"},
        {"1,000", CellKind::Text, "1,000"},
        {"007", CellKind::Text, "007"},
        {"0x1", CellKind::Text, "0x1"},
        {"1.2.3", CellKind::Text, "1.2.3"},
        {"-", CellKind::Text, "-"},
        {"1234567890123456789", CellKind::Integer, "1234567890123456789"},
        {"12345678901234567890", CellKind::Text, "12345678901234567890"},
        {"-1234567890123456789", CellKind::Integer, "-1234567890123456789"},
        {"123456789012345678.9", CellKind::Text, "123456789012345678.9"},  // 20 units
        // Integers beyond the 64-bit range are kept as text, never clamped.
        {"9223372036854775807", CellKind::Integer, "9223372036854775807"},
        {"9223372036854775808", CellKind::Text, "9223372036854775808"},
        {"-9223372036854775808", CellKind::Integer, "-9223372036854775808"},
        {"-9223372036854775809", CellKind::Text, "-9223372036854775809"},
        {"9999999999999999999", CellKind::Text, "9999999999999999999"},
        {"9999999999999999.99", CellKind::Text, "9999999999999999.99"},  // more digits than a double keeps
        {"0.30000000000000004", CellKind::Real, "0.3"},                   // the double gives them back
        {"汉字", CellKind::Text, "汉字"},
    };
    Table m;
    m.resize(2, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case writes to the same cell, so each write also has to replace the kind left by
        // the one before.
        m.setValueText(1, 1, std::u16string_view(u16(c.text)));
        EXPECT_EQ(m.cellAt(1, 1).kind(), c.kind);
        EXPECT_EQ(u8(m.getText(1, 1)), c.shown);
    }
    // An empty text makes a Text cell with key 0, so no pooled text stands behind it.
    m.setValueText(1, 1, u"");
    EXPECT_EQ(m.cellAt(1, 1).kind(), CellKind::Text);
    EXPECT_EQ(m.cellAt(1, 1).key(), 0u);
    // The cast selects the overload that takes a pointer.
    m.setValueText(1, 1, static_cast<const std::u16string*>(nullptr));  // a missing text changes nothing
    EXPECT_EQ(m.cellAt(1, 1).kind(), CellKind::Text);
}

TEST(TableModel, RealDisplayRule) {
    // Reals are rounded to eight decimals and trailing zeros are dropped: 0.123456789 shows as
    // 0.12345679. A tiny negative value keeps its sign and shows as -0, unlike a typed -0, which
    // is stored as the integer 0.
    const std::vector<std::pair<double, const char*>> cases = {
        {-1e-9, "-0"}, {1e-9, "0"}, {2.5, "2.5"}, {100.0, "100"}, {0.123456789, "0.12345679"},
        {-3.25, "-3.25"}, {1e15, "1000000000000000"}, {0.0, "0"},
    };
    for (auto [value, shown] : cases) EXPECT_EQ(formatReal(value), shown) << value;
}

TEST(TableModel, ReadsAsIntegerAndDouble) {
    Table m;
    m.resize(3, 8);
    m.setNumber(1, 1, 2.9);
    m.setNumber(1, 2, -2.9);
    m.setText(1, 3, u"12abc");
    m.setText(1, 4, u"1e3");
    m.setText(1, 5, u"  -4.5x");
    m.setInteger(1, 6, -7);
    // Reals are cut towards zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
    EXPECT_EQ(m.getInteger(1, 1), 2);
    EXPECT_EQ(m.getInteger(1, 2), -2);
    // Text is read as far as it looks like a number, with leading blanks skipped, so 12abc gives
    // 12 and the blank-led -4.5x gives -4 here and -4.5 as a double.
    EXPECT_EQ(m.getInteger(1, 3), 12);
    EXPECT_EQ(m.getInteger(1, 5), -4);
    EXPECT_EQ(m.getDouble(1, 4), 1000.0);
    EXPECT_EQ(m.getDouble(1, 5), -4.5);
    EXPECT_EQ(m.getDouble(1, 6), -7.0);
    EXPECT_EQ(m.getText(1, 6), u"-7");
    // Positions outside the 3 by 8 table read as zero or empty text instead of failing.
    EXPECT_EQ(m.getInteger(-1, 1), 0);
    EXPECT_EQ(m.getText(1, 99), u"");
    EXPECT_EQ(m.getDouble(5, 1), 0.0);
    // Text that looks like a number stays text and has no numeric value.
    m.setText(2, 1, u"12");
    EXPECT_EQ(m.getText(2, 1), u"12");
    // getNumber does not parse text, whereas getDouble read 1e3 as 1000 above.
    EXPECT_EQ(m.getNumber(2, 1), 0.0);
    EXPECT_EQ(m.getNumber(1, 6), -7.0);
}

TEST(TableModel, ScriptAndExternalCells) {
    Table m;
    m.resize(2, 3);
    SavedTexts saved;
    const std::u16string source = u"set(1,1,5)";
    // Saved texts are raw bytes: two per UTF-16 unit, then a two-byte terminator. The record's
    // bits hold the key under which setCellRecord finds them.
    std::string bytes(reinterpret_cast<const char*>(source.data()), source.size() * 2);
    bytes.append(2, '\0');
    const TextKey key = firstKeyOf(source);
    saved[key] = bytes;
    CellRecord script;
    script.setKind(CellKind::ExprtkScript);
    script.setBits(key);
    m.setCellRecord(1, 1, script, saved);
    EXPECT_EQ(m.getText(1, 1), source);
    EXPECT_EQ(m.getNumber(1, 1), 0.0);
    EXPECT_EQ(m.getInteger(1, 1), 0);

    CellRecord external;
    external.setKind(CellKind::External);
    external.setBits(key);
    m.setCellRecord(1, 2, external, saved);
    EXPECT_EQ(m.getText(1, 2), u"");
    EXPECT_EQ(m.getDouble(1, 2), 0.0);
    // The external cell shows no text but still holds a reference to it, so the key counts two
    // users.
    EXPECT_EQ(refCount(m, key), 2u);
}

TEST(TableModel, SetCellRecordReinternsAndKeepsFlagOnFF) {
    Table m;
    m.resize(2, 3);
    const std::u16string saved = u"saved";
    const TextKey key = firstKeyOf(saved);
    // Another text already sits at the saved key: the restored cell gets the next key.
    m.internText(key, u"squatter");
    SavedTexts texts;
    texts[key] = std::string(reinterpret_cast<const char*>(saved.data()), saved.size() * 2) + std::string(2, '\0');
    // The cell's flag is set first because kKeepFlag in the record must leave it at 1, which the
    // check after the restore confirms.
    m.setFlag(1, 1, 1);
    CellRecord rec;
    rec.setKind(CellKind::Text);
    rec.setFlag(kKeepFlag);
    rec.setBits(key);
    m.setCellRecord(1, 1, rec, texts);
    EXPECT_EQ(m.getText(1, 1), saved);
    // The key in the record only finds the saved bytes; the cell's final key comes from the pool,
    // here one higher because the first is taken.
    EXPECT_EQ(m.cellAt(1, 1).key(), key + 1);
    EXPECT_EQ(m.cellAt(1, 1).flag(), 1);
    // A key the saved texts do not have leaves payload 0.
    rec.setBits(12345);
    rec.setFlag(0);
    m.setCellRecord(1, 2, rec, texts);
    EXPECT_EQ(m.cellAt(1, 2).key(), 0u);
    // Numbers are copied as they are, flag included.
    CellRecord num;
    num.setKind(CellKind::Integer);
    num.setFlag(1);
    num.setInteger(42);
    m.setCellRecord(0, 1, num, texts);
    EXPECT_EQ(m.getInteger(0, 1), 42);
    EXPECT_EQ(m.cellAt(0, 1).flag(), 1);
}

TEST(TableModel, FilterStateBlobLayoutAndRoundTrip) {
    FilterState state;
    state.firstRow = 1;
    state.firstCol = 2;
    state.lastRow = 30;
    state.lastCol = 4;
    state.columns[cellKey(1, 3)] = {5, 7};
    const std::string blob = serializeFilterState(state);
    // The header takes 24 bytes, and the one filtered column with its two values takes the other
    // 40.
    ASSERT_EQ(blob.size(), 24u + 32u + 8u);
    int32_t firstCol;
    // Copied with memcpy because the bytes of a string need not be aligned for an int32_t. Offset
    // 4 is the second header field.
    std::memcpy(&firstCol, blob.data() + 4, 4);
    EXPECT_EQ(firstCol, 2);
    uint64_t key;
    std::memcpy(&key, blob.data() + 24, 8);
    EXPECT_EQ(key, cellKey(1, 3));
    EXPECT_EQ(cellKeyCol(key), 3);

    FilterState back;
    EXPECT_TRUE(parseFilterState(blob, back));
    EXPECT_EQ(back, state);

    // A blob shorter than its counts keeps what fits and never reads past its end.
    for (size_t cut : {size_t(0), size_t(20), size_t(24), size_t(40), blob.size() - 1}) {
        FilterState partial;
        // Cuts at 0 and 20 fall inside the header, 24 leaves the header alone, 40 ends within the
        // column's entry, and 63 loses just the last byte.
        EXPECT_FALSE(parseFilterState(std::string_view(blob).substr(0, cut), partial)) << cut;
    }
}

TEST(TableModel, StoringAnUnfilteredStateTwiceDropsTheBlob) {
    Table m;
    m.resize(2, 2);
    m.storeFilterState();
    // The attribute holds the pool key of the blob, and 0 means there is none.
    const TextKey blob = static_cast<TextKey>(m.attribute(AttrFilterBlob));
    ASSERT_NE(blob, 0u);
    EXPECT_EQ(m.bytesOf(blob).size(), 24u);
    m.storeFilterState();
    EXPECT_EQ(m.attribute(AttrFilterBlob), 0);
    // The pool is empty again, so the blob itself was released and not merely its key.
    EXPECT_EQ(m.textBytes(), 0);

    m.filterState().columns[cellKey(1, 1)] = {1};
    m.storeFilterState();
    // Clearing the live columns after storing proves that the restored column comes from the blob.
    m.filterState().columns.clear();
    m.restoreFilterState();
    ASSERT_EQ(m.filterState().columns.size(), 1u);
    EXPECT_EQ(m.filterState().columns.begin()->second.count(1), 1u);
}

TEST(TableModel, ProgressCallbackReceivesModelAndPercent) {
    Table m;
    std::vector<int64_t> seen;
    m.reportProgress(5);  // nothing installed: nothing happens
    m.setProgressCallback([&](Table& model, int64_t p) {
        // The callback gets the reporting table itself, not a copy.
        EXPECT_EQ(&model, &m);
        seen.push_back(p);
    });
    m.reportProgress(100);
    EXPECT_EQ(seen, std::vector<int64_t>{100});
}

// Everything a table holds, for telling two tables apart: cells, pool, header, filter state, text
// format and source map.
struct WholeTable {
    ModelSnapshot cells;
    FilterState filter;
    TextFileFormat format;
    std::u16string sourcePath;
    std::vector<uint64_t> sourceRows;

    explicit WholeTable(const Table& m) : cells(m), filter(m.filterState()), format(m.textFormat()),
                                          sourcePath(m.source().path()) {
        for (int32_t r = 0; r < m.rowCount(); ++r) sourceRows.push_back(m.source().row(r));
    }
    // The defaulted comparison covers every member, so a field added to this struct is compared
    // without further work.
    bool operator==(const WholeTable&) const = default;
};

// A table of `rows` rows with texts, numbers, an attribute, a filter, a text format and a source map.
void fillTable(Table& m, int32_t rows, const std::u16string& word, const std::u16string& path) {
    m.resize(rows, 3);
    // Row 0 gets no cells here, so the data runs from 1 to rows - 1.
    for (int32_t r = 1; r < rows; ++r) {
        // The remainder gives at most four different texts, so many rows repeat a text: in a
        // 40-row table rows 4 and 8 both hold the word followed by 0.
        m.setText(r, 1, word + formatInteger(r % 4));
        m.setInteger(r, 2, r);
    }
    m.setAttribute(AttrAltRowColours, rows);
    m.filterState() = FilterState{1, 1, rows - 1, 2, {{cellKey(1, 1), {rows - 1}}}};
    TextFileFormat format;
    // The word's length picks the separator, so the tables filled with a and bee also differ in
    // text format.
    format.separator = word.size() == 1 ? u',' : u';';
    m.setTextFormat(format);
    m.source().start(path, FileIdentity{rows, rows, 0}, rows, 3);
    m.source().setRow(1, RecordPlace::pack(rows, 5));
}

TEST(TableModel, SwapExchangesEverythingATableHoldsAndEachGoesOnWorking) {
    Table a, b;
    fillTable(a, 40, u"a", u"a.csv");
    fillTable(b, 7, u"bee", u"b.csv");
    // Both copies are taken before the swap, as they are what the swapped tables are checked
    // against.
    const WholeTable wasA(a), wasB(b);
    std::vector<int64_t> reportsOfA;
    a.setProgressCallback([&](Table&, int64_t p) { reportsOfA.push_back(p); });

    a.swap(b);
    EXPECT_EQ(WholeTable(a), wasB);
    EXPECT_EQ(WholeTable(b), wasA);
    // What watches a table stays with it.
    a.reportProgress(1);
    b.reportProgress(2);
    // Only the report of 1 arrives: the callback stayed with a, and b has none.
    EXPECT_EQ(reportsOfA, std::vector<int64_t>{1});

    // Each table's rows and texts now live in its own heap and pool: they change and go freely.
    a.setText(1, 1, u"new");
    a.deleteRows(2, 3);
    // Two rows go in at row 1, which moves the new text from row 1 to row 3.
    a.insertRow(1, 2);
    b.resize(100, 5);
    b.setText(99, 4, u"a0");
    // b now holds the 40 rows that came from a, and its row 4 has a0 because 4 % 4 is 0.
    EXPECT_EQ(b.getText(99, 4), b.getText(4, 1));
    b.clear();
    EXPECT_EQ(a.getText(3, 1), u"new");
    // Swapping with a cleared table works too: a becomes empty and b takes the edited rows.
    a.swap(b);
    EXPECT_EQ(a.rowCount(), 0);
    EXPECT_EQ(b.getText(3, 1), u"new");
}

}  // namespace
