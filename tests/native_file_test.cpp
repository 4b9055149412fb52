// The native file: round trips, the empty table, damaged files and filter blobs, and progress.
#include "ModelSnapshot.h"
#include "NativeTableSample.h"
#include "TestFiles.h"
#include "files/native/NativeFile.h"
#include "model/Table.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class NativeFile : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(NativeFile, RoundTripKeepsEverything) {
    Table m;
    fillEveryKindOfContent(m);
    const auto path = dir.file("t.tvd");
    ASSERT_TRUE(writeNativeFile(m, path));
    const ModelSnapshot written(m);  // after write: the filter blob is in the pool
    Table back;
    back.setText(0, 0, u"");  // reading replaces whatever was there
    ASSERT_TRUE(readNativeFile(back, path));
    EXPECT_EQ(ModelSnapshot(back), written);
    EXPECT_EQ(back.filterState(), m.filterState());
    EXPECT_EQ(refCount(back, back.cellAt(1, 1).key()), 2u);
    EXPECT_EQ(back.attribute(AttrLocked), 1);
    EXPECT_EQ(back.getText(3, 1), u"print(1)");
    EXPECT_EQ(back.cellAt(0, 3).flag(), 1);

    // The file is the header, the rows and the pool, nothing else.
    size_t poolBytes = 0;
    m.texts().forEach([&](TextKey, std::string_view v) { poolBytes += 16 + v.size(); });
    EXPECT_EQ(std::filesystem::file_size(dir.path("t.tvd")), 496u + 5 * 4 * 10 + poolBytes);
}

TEST_F(NativeFile, EmptyTableIsJustTheHeader) {
    Table m;
    const auto path = dir.file("e.tvd");
    ASSERT_TRUE(writeNativeFile(m, path));
    // storeFilterState keeps a 24-byte blob for a table that had none.
    const std::string bytes = TempDir::read(path);
    uint64_t rows;
    std::memcpy(&rows, bytes.data() + 24, 8);
    EXPECT_EQ(rows, 0u);
    Table back;
    back.resize(3, 3);
    ASSERT_TRUE(readNativeFile(back, path));
    EXPECT_EQ(back.rowCount(), 0);
    EXPECT_EQ(back.colCount(), 0);
}

TEST_F(NativeFile, DamagedFilesFailCleanly) {
    Table m;
    fillEveryKindOfContent(m);
    const auto good = dir.file("good.tvd");
    ASSERT_TRUE(writeNativeFile(m, good));
    const std::string bytes = TempDir::read(good);
    const size_t poolStart = 496 + 5 * 4 * 10;

    auto withU64 = [&](size_t offset, uint64_t value) {
        std::string b = bytes;
        std::memcpy(b.data() + offset, &value, 8);
        return b;
    };
    struct Case {
        const char* name;
        std::string content;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"header cut short", bytes.substr(0, 300), false},
        {"row cut short", bytes.substr(0, 496 + 55), false},
        {"ends inside a pool key", bytes.substr(0, poolStart + 5), false},
        {"ends inside a pool entry", bytes.substr(0, poolStart + 20), false},
        {"ends right after the rows", bytes.substr(0, poolStart), true},
        {"row count far beyond the file", withU64(24, 1ull << 40), false},
        {"column count far beyond the file", withU64(32, 1ull << 33), false},
        {"rows without columns", withU64(32, 0), false},
        {"pool entry longer than the file", withU64(poolStart + 8, 1ull << 50), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table back;
        back.resize(2, 2);
        back.setText(1, 1, u"before");
        EXPECT_EQ(readNativeFile(back, dir.write("bad.tvd", c.content)), c.opens);
        if (!c.opens) {
            EXPECT_EQ(back.rowCount(), 0);
            EXPECT_EQ(back.colCount(), 0);
            EXPECT_EQ(back.texts().size(), 0u);
        }
    }
    Table back;
    EXPECT_FALSE(readNativeFile(back, dir.file("missing.tvd")));
}

TEST_F(NativeFile, FileEndingExactlyAfterAnEntryOpens) {
    Table m;
    m.resize(2, 2);
    m.setText(1, 1, u"only");
    m.filterState().columns[cellKey(1, 1)] = {1};
    const auto path = dir.file("x.tvd");
    ASSERT_TRUE(writeNativeFile(m, path));
    Table back;
    ASSERT_TRUE(readNativeFile(back, path));
    EXPECT_EQ(back.getText(1, 1), u"only");
}

TEST_F(NativeFile, ProgressRunsFromZeroToHundred) {
    struct Case {
        const char* name;
        std::function<void(Table&)> fill;
    };
    const std::vector<Case> cases = {
        {"texts", [](Table& m) {
             m.resize(500, 3);
             for (int32_t r = 1; r < 500; ++r)
                 m.setText(r, 1, u"row " + std::u16string(1, char16_t(u'a' + r % 26)) + u16(std::to_string(r)));
         }},
        // Saved twice, so that not even a filter blob is left: the file has no pool at all.
        {"numbers without a pool", [](Table& m) {
             m.resize(500, 3);
             for (int32_t r = 1; r < 500; ++r) m.setInteger(r, 1, r);
             m.storeFilterState();
         }},
        {"empty table without a pool", [](Table& m) { m.storeFilterState(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table m;
        c.fill(m);
        std::vector<int64_t> seen;
        m.setProgressCallback([&](Table&, int64_t p) { seen.push_back(p); });
        const auto path = dir.file("p.tvd");
        ASSERT_TRUE(writeNativeFile(m, path));
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        seen.clear();
        ASSERT_TRUE(readNativeFile(m, path));
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        for (int64_t p : seen) EXPECT_LE(p, 100);
    }
}

// A filter slot that names anything but a filter blob of its own is no filter state: the entry
// stays as it is and saving never releases it.
TEST_F(NativeFile, AFilterSlotThatNamesNoFilterBlobIsIgnored) {
    Table m;
    m.resize(3, 3);
    m.setText(1, 1, u"keep me");
    // Stored exactly like a blob with no column entries: a range of 16 bytes, then a zero count.
    const std::u16string blobShaped = std::u16string(u"abcdefgh") + std::u16string(3, u'\0');
    m.setText(2, 2, blobShaped);
    m.filterState().columns[cellKey(1, 1)] = {2};
    const auto good = dir.file("good.tvd");
    ASSERT_TRUE(writeNativeFile(m, good));
    const std::string bytes = TempDir::read(good);
    constexpr size_t kFilterSlot = 64 + 12 * AttrFilterBlob;  // 36 slots of 12 bytes after 64 bytes

    struct Case {
        const char* name;
        uint64_t slot;
    };
    const std::vector<Case> cases = {
        {"a text of a cell", m.cellAt(1, 1).key()},
        {"a cell text that reads as a blob", m.cellAt(2, 2).key()},
        {"no entry at all", 12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string crafted = bytes;
        std::memcpy(crafted.data() + kFilterSlot, &c.slot, 8);
        const auto path = dir.write("crafted.tvd", crafted);
        Table back;
        ASSERT_TRUE(readNativeFile(back, path));
        EXPECT_TRUE(back.filterState().columns.empty());
        EXPECT_EQ(back.attribute(AttrFilterBlob), 0);
        EXPECT_EQ(back.texts().size(), m.texts().size());  // the real blob is left alone too
        // Saved and opened again, twice: the texts and their counts are all there.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(writeNativeFile(back, path));
            ASSERT_TRUE(readNativeFile(back, path));
            EXPECT_EQ(back.getText(1, 1), u"keep me");
            EXPECT_EQ(back.textOf(back.cellAt(2, 2).key()), blobShaped);  // its NULs are text too
            EXPECT_EQ(refCount(back, back.cellAt(1, 1).key()), 1u);
            EXPECT_EQ(refCount(back, back.cellAt(2, 2).key()), 1u);
        }
    }
}

// A damaged file's cell may name a key that the pool lacks: it reads as empty, and a save's filter
// blob must not take that key and become the cell's text.
TEST_F(NativeFile, ACellNamingAMissingKeyStaysEmptyThroughSaves) {
    Table m;
    m.resize(2, 2);
    m.setText(1, 1, u"x");
    m.filterState().columns[cellKey(1, 1)] = {1};  // so that the file holds no empty filter blob
    const auto path = dir.file("dangling.tvd");
    ASSERT_TRUE(writeNativeFile(m, path));
    // The cell is made to name the key that an empty filter state's blob would take.
    const std::string emptyBlob(24, '\0');
    const TextKey emptyBlobKey = fnv1a(emptyBlob.data(), emptyBlob.size());
    std::string bytes = TempDir::read(path);
    const TextKey textKey = m.cellAt(1, 1).key();
    const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&textKey), 8));
    ASSERT_NE(at, std::string::npos);
    std::memcpy(bytes.data() + at, &emptyBlobKey, 8);
    Table back;
    ASSERT_TRUE(readNativeFile(back, dir.write("dangling.tvd", bytes)));
    ASSERT_EQ(back.cellAt(1, 1).key(), emptyBlobKey);
    EXPECT_EQ(back.getText(1, 1), u"");
    back.filterState().columns.clear();
    // The first save lets go of the old blob, the second stores the empty one.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(writeNativeFile(back, path));
        EXPECT_EQ(back.getText(1, 1), u"");
        ASSERT_TRUE(readNativeFile(back, path));
        EXPECT_EQ(back.getText(1, 1), u"");
    }
    EXPECT_NE(back.attribute(AttrFilterBlob), 0);  // the empty filter state is stored, elsewhere
    EXPECT_NE(static_cast<TextKey>(back.attribute(AttrFilterBlob)), emptyBlobKey);
}

// A damaged file may also give a cell the very bytes and key of an empty filter state's blob, with
// a reference count that does not count the cell. Storing the blob must leave that entry alone:
// taking it and letting go of it again would drop the cell's text.
TEST_F(NativeFile, ACellWithTheBlobsBytesAndKeyKeepsItsTextThroughAStore) {
    const std::u16string blobBytes(11, u'\0');  // stored as 24 zero bytes, like an empty filter state
    Table m;
    m.resize(2, 2);
    m.setText(1, 1, blobBytes);
    m.filterState().columns[cellKey(1, 1)] = {1};  // so that the file holds no empty filter blob
    const auto path = dir.file("shared.tvd");
    ASSERT_TRUE(writeNativeFile(m, path));
    const std::string emptyBlob(24, '\0');
    const TextKey emptyBlobKey = fnv1a(emptyBlob.data(), emptyBlob.size());
    const TextKey textKey = m.cellAt(1, 1).key();
    std::string bytes = TempDir::read(path);
    const std::string key(reinterpret_cast<const char*>(&textKey), 8);
    const uint64_t storedLength = emptyBlob.size() + 8;  // the content, then its reference count
    const size_t cell = bytes.find(key);
    const size_t entry = bytes.find(key + std::string(reinterpret_cast<const char*>(&storedLength), 8));
    ASSERT_NE(cell, std::string::npos);
    ASSERT_NE(entry, std::string::npos);
    ASSERT_NE(cell, entry);
    std::memcpy(bytes.data() + cell, &emptyBlobKey, 8);
    std::memcpy(bytes.data() + entry, &emptyBlobKey, 8);
    const uint64_t noReferences = 0;
    std::memcpy(bytes.data() + entry + 16 + emptyBlob.size(), &noReferences, 8);
    Table back;
    ASSERT_TRUE(readNativeFile(back, dir.write("shared.tvd", bytes)));
    ASSERT_EQ(back.cellAt(1, 1).key(), emptyBlobKey);
    ASSERT_EQ(back.getText(1, 1), blobBytes);
    back.filterState().columns.clear();
    // The first store lets go of the old blob, the second stores the empty one.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        back.storeFilterState();
        EXPECT_EQ(back.getText(1, 1), blobBytes);
    }
    EXPECT_NE(static_cast<TextKey>(back.attribute(AttrFilterBlob)), emptyBlobKey);
}

TEST_F(NativeFile, ADamagedFilterBlobIsIgnored) {
    Table m;
    m.resize(4, 3);
    m.setText(1, 1, u"a");
    m.filterState().columns[cellKey(1, 1)] = {2, 3};
    const auto path = dir.file("f.tvd");
    ASSERT_TRUE(writeNativeFile(m, path));
    const auto blobKey = static_cast<TextKey>(m.attribute(AttrFilterBlob));
    const std::string blob(m.bytesOf(blobKey));
    std::string bytes = TempDir::read(path);
    const size_t at = bytes.find(blob);
    ASSERT_NE(at, std::string::npos);
    for (uint64_t rows : {uint64_t(3), uint64_t(1)}) {  // more rows than the blob holds, or fewer
        SCOPED_TRACE(rows);
        std::string damaged = bytes;
        std::memcpy(damaged.data() + at + 24 + 8, &rows, 8);
        Table back;
        ASSERT_TRUE(readNativeFile(back, dir.write("damaged.tvd", damaged)));
        EXPECT_TRUE(back.filterState().columns.empty());
        EXPECT_EQ(back.attribute(AttrFilterBlob), 0);
        EXPECT_EQ(back.getText(1, 1), u"a");
    }
}

}  // namespace
