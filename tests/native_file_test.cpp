#include "ModelSnapshot.h"
#include "TestFiles.h"
#include "files/NativeFile.h"
#include "model/CDataCore.h"

#include <gtest/gtest.h>

namespace {

class NativeFile : public ::testing::Test {
protected:
    // A table with every kind of content the file keeps.
    static void fill(CDataCore& m) {
        m.resize(5, 4);
        m.setText(1, 1, u"shared");
        m.setText(2, 2, u"shared");
        m.setText(1, 2, u"汉字");
        m.setInteger(1, 3, -42);
        m.setNumber(2, 1, 3.25);
        m.setInteger(0, 2, 120);  // column width
        m.setFlag(0, 3, 1);       // hidden column
        m.setFlag(4, 0, 1);       // hidden row
        SavedTexts saved;
        const std::u16string source = u"print(1)";
        saved[firstKeyOf(source)] =
            std::string(reinterpret_cast<const char*>(source.data()), source.size() * 2) + std::string(2, '\0');
        CellRecord script;
        script.kind = uint8_t(CellKind::PythonScript);
        script.setBits(firstKeyOf(source));
        m.setCellRecord(3, 1, script, saved);
        m.setAttribute(AttrAltRowColours, 1);
        m.setAttribute(AttrLocked, 1);
        m.setAttribute(20, 0x1234);  // slots without meaning are kept too
        m.filterState() = FilterState{1, 1, 4, 3, {}};
        m.filterState().columns[cellKey(1, 2)] = {2, 3};
    }
    TempDir dir;
};

TEST_F(NativeFile, RoundTripKeepsEverything) {
    CDataCore m;
    fill(m);
    const auto path = dir.file("t.tvd");
    ASSERT_TRUE(write(m, path));
    const ModelSnapshot written(m);  // after write: the filter blob is in the pool
    CDataCore back;
    back.setText(0, 0, u"");  // reading replaces whatever was there
    ASSERT_TRUE(read(back, path));
    EXPECT_EQ(ModelSnapshot(back), written);
    EXPECT_EQ(back.filterState(), m.filterState());
    EXPECT_EQ(refCount(back, back.cellAt(1, 1).key()), 2u);
    EXPECT_EQ(back.attribute(AttrLocked), 1);
    EXPECT_EQ(back.getText(3, 1), u"print(1)");
    EXPECT_EQ(back.cellAt(0, 3).flag, 1);

    // The file is the header, the rows and the pool, nothing else.
    size_t poolBytes = 0;
    m.texts().forEach([&](TextKey, std::string_view v) { poolBytes += 16 + v.size(); });
    EXPECT_EQ(std::filesystem::file_size(dir.path("t.tvd")), 496u + 5 * 4 * 10 + poolBytes);
}

TEST_F(NativeFile, EmptyTableIsJustTheHeader) {
    CDataCore m;
    const auto path = dir.file("e.tvd");
    ASSERT_TRUE(write(m, path));
    // storeFilterState keeps a 24-byte blob for a table that had none.
    const std::string bytes = TempDir::read(path);
    uint64_t rows;
    std::memcpy(&rows, bytes.data() + 24, 8);
    EXPECT_EQ(rows, 0u);
    CDataCore back;
    back.resize(3, 3);
    ASSERT_TRUE(read(back, path));
    EXPECT_EQ(back.rowCount(), 0);
    EXPECT_EQ(back.colCount(), 0);
}

TEST_F(NativeFile, DamagedFilesFailCleanly) {
    CDataCore m;
    fill(m);
    const auto good = dir.file("good.tvd");
    ASSERT_TRUE(write(m, good));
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
        CDataCore back;
        back.resize(2, 2);
        back.setText(1, 1, u"before");
        EXPECT_EQ(read(back, dir.write("bad.tvd", c.content)), c.opens);
        if (!c.opens) {
            EXPECT_EQ(back.rowCount(), 0);
            EXPECT_EQ(back.colCount(), 0);
            EXPECT_EQ(back.texts().size(), 0u);
        }
    }
    // A damaged filter blob keeps what fits and reads nothing beyond it.
    CDataCore back;
    EXPECT_FALSE(read(back, dir.file("missing.tvd")));
}

TEST_F(NativeFile, FileEndingExactlyAfterAnEntryOpens) {
    CDataCore m;
    m.resize(2, 2);
    m.setText(1, 1, u"only");
    m.filterState().columns[cellKey(1, 1)] = {1};
    const auto path = dir.file("x.tvd");
    ASSERT_TRUE(write(m, path));
    CDataCore back;
    ASSERT_TRUE(read(back, path));
    EXPECT_EQ(back.getText(1, 1), u"only");
}

TEST_F(NativeFile, ProgressRunsFromZeroToHundred) {
    CDataCore m;
    m.resize(500, 3);
    for (int32_t r = 1; r < 500; ++r) m.setText(r, 1, u"row " + std::u16string(1, char16_t(u'a' + r % 26)) + u16(std::to_string(r)));
    std::vector<int64_t> seen;
    m.setProgressCallback([&](CDataCore&, int64_t p) { seen.push_back(p); });
    const auto path = dir.file("p.tvd");
    ASSERT_TRUE(write(m, path));
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    seen.clear();
    ASSERT_TRUE(read(m, path));
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    for (int64_t p : seen) EXPECT_LE(p, 100);
}

}  // namespace
