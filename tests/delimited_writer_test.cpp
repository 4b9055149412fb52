#include "TestFiles.h"
#include "files/DelimitedReader.h"
#include "files/DelimitedWriter.h"
#include "files/NativeFile.h"
#include "files/RecordSource.h"
#include "model/CDataCore.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class DelimitedWriter : public ::testing::Test {
protected:
    void SetUp() override { RecordSource::setTimingOutput(nullptr); }
    TempDir dir;
};

TEST(QuoteField, Rules) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"a,b", u"\"a,b\""},
        {u"\"q\" here", u"\"\"\"q\"\" here\""},
        {u"mid\"quote", u"mid\"quote"},
        {u"tab\there", u"tab\there"},
        {u"line\nfeed", u"\"line\nfeed\""},
        {u"carriage\rreturn", u"\"carriage\rreturn\""},
        {u"", u""},
        {u"plain", u"plain"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(quoteField(in), out) << u8(in);
}

TEST_F(DelimitedWriter, LineFormat) {
    CDataCore m;
    m.resize(4, 4);
    m.setText(1, 1, u"a,b");
    m.setNumber(1, 2, 2.50);
    m.setInteger(1, 3, -7);
    m.setText(3, 1, u"tab\tin");
    m.setFlag(3, 0, 1);  // hidden rows are written like any other
    const auto csv = dir.file("out.csv");
    ASSERT_TRUE(writeDelimited(m, csv, u','));
    EXPECT_EQ(TempDir::read(csv), "\"a,b\",2.5,-7\n,,\ntab\tin,,\n");
    const auto txt = dir.file("out.txt");
    ASSERT_TRUE(writeDelimited(m, txt, u'\t'));
    EXPECT_EQ(TempDir::read(txt), "\"a,b\"\t2.5\t-7\n\t\t\ntab\tin\t\t\n");
}

TEST_F(DelimitedWriter, SmallTablesGiveEmptyFiles) {
    CDataCore m;
    const auto path = dir.file("empty.csv");
    ASSERT_TRUE(writeDelimited(m, path, u','));
    EXPECT_EQ(TempDir::read(path), "");
    m.resize(1, 5);
    ASSERT_TRUE(writeDelimited(m, path, u','));
    EXPECT_EQ(TempDir::read(path), "");
}

TEST_F(DelimitedWriter, CharactersOutsideTheCodePageBecomeItsDefault) {
    CDataCore m;
    m.resize(2, 2);
    m.setText(1, 1, u"a\u05D0b");  // Hebrew alef: in neither code page 936 nor 1252
    const auto path = dir.file("d.csv");
    ASSERT_TRUE(writeDelimited(m, path, u','));
    EXPECT_EQ(TempDir::read(path), "a?b\n");
}

TEST_F(DelimitedWriter, CsvToNativeAndBackGivesTheWritersBytes) {
    const std::string source = "h1,\"h,2\",h3\r\n1,2.50,\"say \"\"hi\"\"\"\n-0,007,\"multi\nline\"\n";
    CDataCore m;
    ASSERT_TRUE(readDelimited(m, dir.write("in.csv", source), u','));
    const auto native = dir.file("mid.tvd");
    ASSERT_TRUE(write(m, native));
    CDataCore back;
    ASSERT_TRUE(read(back, native));
    const auto out = dir.file("out.csv");
    ASSERT_TRUE(writeDelimited(back, out, u','));
    EXPECT_EQ(TempDir::read(out), "h1,\"h,2\",h3\n1,2.5,say \"hi\"\n0,007,\"multi\nline\"\n");
}

TEST_F(DelimitedWriter, FailedSaveKeepsThePreviousFile) {
    CDataCore m;
    m.resize(2, 2);
    m.setText(1, 1, u"new");
    // The temporary file's place is taken by a folder: no writer can even start, and none may
    // touch the file that is already there.
    const std::vector<std::pair<const char*, std::function<bool(const std::u16string&)>>> writers = {
        {"w.csv", [&](const std::u16string& p) { return writeDelimited(m, p, u','); }},
        {"w.tvd", [&](const std::u16string& p) { return write(m, p); }},
        {"w.txt", [&](const std::u16string& p) { return writeRowRange(m, p, 1, 2, 0, 100, u'\t', false); }},
        {"w.dat", [&](const std::u16string& p) { return writePagedDelimited(m, p, u'\t', true, 0, 0); }},
    };
    for (const auto& [name, writer] : writers) {
        const auto target = dir.write(name, "old content\n");
        std::filesystem::create_directory(dir.path(std::string(name) + ".temp__"));
        EXPECT_FALSE(writer(target)) << name;
        EXPECT_EQ(TempDir::read(target), "old content\n") << name;
        std::filesystem::remove(dir.path(std::string(name) + ".temp__"));
    }
    const auto path = dir.write("keep.csv", "old content\n");
    ASSERT_TRUE(writeDelimited(m, path, u','));
    EXPECT_EQ(TempDir::read(path), "new\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("keep.csv.temp__")));
}

TEST_F(DelimitedWriter, PagedSaveReplacesOnlyThePage) {
    // A large file "H / p1 / p2 / p3 / tail"; the page is lines p1..p2 with the header copied in row 1.
    const std::string head = "H1,H2\np0,x\n";
    const std::string page = "p1,x\np2,x\n";
    const std::string tail = "p3,x\nlast,y\n";
    const auto path = dir.write("large.csv", head + page + tail);
    CDataCore m;
    m.resize(4, 3);
    m.setText(1, 1, u"H1");
    m.setText(1, 2, u"H2");
    m.setText(2, 1, u"P1");
    m.setText(3, 1, u"P2");
    m.setInteger(3, 2, 5);
    std::vector<int64_t> seen;
    m.setProgressCallback([&](CDataCore&, int64_t p) { seen.push_back(p); });
    ASSERT_TRUE(writePagedDelimited(m, path, u',', false, static_cast<int64_t>(head.size()),
                                    static_cast<int64_t>(head.size() + page.size())));
    EXPECT_EQ(TempDir::read(path), head + "P1,\nP2,5\n" + tail);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_FALSE(std::filesystem::exists(dir.path("large.csv.temp__")));

    EXPECT_FALSE(writePagedDelimited(m, dir.file("nope.csv"), u',', true, 0, 0));
}

TEST_F(DelimitedWriter, RowRangeWithHeader) {
    CDataCore m;
    m.resize(6, 2);
    for (int32_t r = 1; r < 6; ++r) m.setInteger(r, 1, r * 10);
    const auto path = dir.file("part.txt");
    std::vector<int64_t> seen;
    m.setProgressCallback([&](CDataCore&, int64_t p) { seen.push_back(p); });
    ASSERT_TRUE(writeRowRange(m, path, 3, 5, 40, 60, u'\t', true));
    EXPECT_EQ(TempDir::read(path), "10\n30\n40\n");
    EXPECT_EQ(seen.front(), 40);
    EXPECT_EQ(seen.back(), 60);
    ASSERT_TRUE(writeRowRange(m, path, 2, 3, 0, 100, u'\t', false));
    EXPECT_EQ(TempDir::read(path), "20\n");
}

}  // namespace
