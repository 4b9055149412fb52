// Pages of large delimited files: reading, skipping, encodings, saving in place, and the record counter.
#include "TableRows.h"
#include "TestFiles.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/delimited/PagedFile.h"
#include "files/delimited/RecordCounter.h"
#include "files/delimited/RecordCounting.h"
#include "files/delimited/RecordSource.h"
#include "model/Table.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

class PagedFile : public ::testing::Test {
protected:
    TempDir dir;
};

// "h1,h2\n" then lines "1,a1\n" … "n,an\n".
std::string numberedFile(int lines) {
    std::string text = "h1,h2\n";
    for (int i = 2; i <= lines; ++i) text += std::to_string(i) + ",a" + std::to_string(i) + "\n";
    return text;
}

std::string utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
}

TEST_F(PagedFile, PagesOfATenLineFile) {
    const std::u16string path = dir.write("ten.csv", numberedFile(10));
    struct Case {
        bool keepHeader;
        int64_t start, size;
        std::vector<std::string> rows;
        int64_t startOffset;  // -1: the offset of line `start`
        bool toEnd;           // the page reaches the end of the file
    };
    const std::vector<Case> cases = {
        {true, 4, 3, {"h1|h2", "4|a4", "5|a5", "6|a6"}, -1, false},
        {false, 4, 3, {"4|a4", "5|a5", "6|a6"}, -1, false},
        {true, 1, 3, {"h1|h2", "2|a2", "3|a3"}, 0, false},
        {false, 1, 2, {"h1|h2", "2|a2"}, 0, false},
        {true, 9, 5, {"h1|h2", "9|a9", "10|a10"}, -1, true},   // the last page, cut short by the end
        {true, 10, 1, {"h1|h2", "10|a10"}, -1, true},
        {true, 2, 500000, {"h1|h2", "2|a2", "3|a3", "4|a4", "5|a5", "6|a6", "7|a7", "8|a8", "9|a9", "10|a10"}, -1, true},
        {true, 11, 3, {"h1|h2"}, -1, true},  // past the end: the header alone
        {false, 11, 3, {}, -1, true},
    };
    const std::string text = numberedFile(10);
    auto lineOffset = [&](int64_t line) {
        size_t at = 0;
        for (int64_t l = 1; l < line && at < text.size(); ++l) at = text.find('\n', at) + 1;
        return static_cast<int64_t>(at);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " size " << c.size << " header " << c.keepHeader);
        Table m;
        PageLocation where;
        ASSERT_TRUE(loadPage(m, path, u',', c.keepHeader, c.start, c.size, where));
        EXPECT_EQ(rowsOf(m), c.rows);
        EXPECT_EQ(where.startOffset, c.startOffset < 0 ? lineOffset(c.start) : c.startOffset);
        EXPECT_EQ(where.endOffset, c.toEnd ? static_cast<int64_t>(text.size()) : lineOffset(c.start + c.size));
        if (c.rows.size() > 1) {
            EXPECT_EQ(m.cellAt(static_cast<int32_t>(c.rows.size()), 1).kind(), CellKind::Integer);
        }
    }
}

TEST_F(PagedFile, EmptyAndMissingFiles) {
    Table m;
    PageLocation where{5, 6, u','};
    ASSERT_TRUE(loadPage(m, dir.write("empty.csv", ""), u',', true, 1, 10, where));
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(where.startOffset, 0);
    EXPECT_EQ(where.endOffset, 0);
    m.resize(3, 3);
    EXPECT_FALSE(loadPage(m, dir.file("missing.csv"), u',', true, 1, 10, where));
    EXPECT_EQ(m.rowCount(), 3);  // untouched
}

// A page edge inside a quoted field that spans lines: the record stays whole, on one side.
TEST_F(PagedFile, QuotedFieldsSpanningLinesAreNotCut) {
    const std::string text = "h,note\n1,\"two\nlines\"\n2,plain\n3,\"x\r\ny\"\n4,end\n";
    const std::u16string path = dir.write("quoted.csv", text);
    struct Case {
        int64_t start, size;
        std::vector<std::string> rows;
        std::string pageBytes;
    };
    const std::vector<Case> cases = {
        {2, 1, {"h|note", "1|two\nlines"}, "1,\"two\nlines\"\n"},
        {3, 2, {"h|note", "2|plain", "3|x\r\ny"}, "2,plain\n3,\"x\r\ny\"\n"},
        {4, 5, {"h|note", "3|x\r\ny", "4|end"}, "3,\"x\r\ny\"\n4,end\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Table m;
        PageLocation where;
        ASSERT_TRUE(loadPage(m, path, u',', true, c.start, c.size, where));
        EXPECT_EQ(rowsOf(m), c.rows);
        EXPECT_EQ(text.substr(where.startOffset, where.endOffset - where.startOffset), c.pageBytes);
    }
}

// The offset a skip leaves is the start of the next record, wherever the buffers end.
TEST_F(PagedFile, SkippingRecordsKnowsTheOffset) {
    const std::string text = "a,b\nlong line with \"quotes\" inside,x\n\"q\nq\",y\r\n\n,z\rlast";
    const std::vector<int64_t> starts = {0, 4, 37, 46, 47, 50};  // each record's first byte
    const std::u16string path = dir.write("skip.csv", text);
    for (size_t units : {size_t(1), size_t(3), size_t(16), size_t(0)}) {
        for (int64_t n = 0; n <= 7; ++n) {
            SCOPED_TRACE(testing::Message() << "buffer " << units << " skip " << n);
            RecordSource source;
            ASSERT_TRUE(source.open(path, u',', units ? units : RecordSource::kRecordUnits, units));
            const int64_t skipped = skipRecords(source, n);
            EXPECT_EQ(skipped, std::min<int64_t>(n, 6));
            EXPECT_EQ(source.byteOffset(), n < 6 ? starts[n] : static_cast<int64_t>(text.size()));
        }
    }
}

TEST_F(PagedFile, PageOfAUtf16FileSavesInItsOwnEncoding) {
    const std::u16string text = u"名,值\n一,1\n二,2\n三,3\n";
    const std::string bytes = utf16Le(text);
    const std::u16string path = dir.write("wide.csv", bytes);
    Table m;
    PageLocation where;
    ASSERT_TRUE(loadPage(m, path, u',', true, 3, 1, where));
    EXPECT_EQ(rowsOf(m), (std::vector<std::string>{"名|值", "二|2"}));
    EXPECT_EQ(m.textFormat().encoding, TextFileEncoding::Utf16Le);
    m.setText(2, 1, u"贰");
    ASSERT_TRUE(writePagedDelimited(m, path, where.separator, false, where.startOffset, where.endOffset));
    EXPECT_EQ(TempDir::read(path), utf16Le(u"名,值\n一,1\n贰,2\n三,3\n"));
}

// A file whose first kilobyte looks like UTF-8 but which is ANSI further on is decoded, and saved,
// as ANSI throughout; a file that is UTF-8 throughout stays UTF-8.
TEST_F(PagedFile, EncodingIsThatOfTheWholeFile) {
    const std::string utf8Head = "h,\xC3\xA9\n" + std::string(2000, 'x') + ",1\n";
    struct Case {
        std::string tail;
        TextFileEncoding encoding;
    };
    const std::vector<Case> cases = {
        {"a,\xB0\xA1\n", TextFileEncoding::Ansi},       // a byte that is not UTF-8
        {"a,\xE6\xB1\x89\n", TextFileEncoding::Utf8},
    };
    for (const Case& c : cases) {
        const std::u16string path = dir.write("mixed.csv", utf8Head + c.tail);
        for (bool counted : {false, true}) {
            Table m;
            PageLocation where;
            std::optional<SourceEncoding> known;
            if (counted) {
                RecordSource source;
                ASSERT_TRUE(source.open(path, u','));
                countRecords(source, nullptr);
                known = source.kind();
            }
            ASSERT_TRUE(loadPage(m, path, u',', true, 3, 1, where, known));
            EXPECT_EQ(m.textFormat().encoding, c.encoding);
            EXPECT_EQ(m.getText(2, 2), c.encoding == TextFileEncoding::Ansi ? platform::ansiToUtf16("\xB0\xA1")
                                                                           : std::u16string(u"汉"));
        }
    }
}

// How a test file is stored: its encoding with its byte order mark, and what follows its text.
struct Storage {
    const char* name;
    std::string (*encode)(std::u16string_view text);
    bool finalLineEnd;   // the last line ends with a line end
    std::string stray;   // bytes after the last whole unit
};

std::string utf8WithMark(std::u16string_view text) { return "\xEF\xBB\xBF" + u8(std::u16string(text)); }

std::string utf16Be(std::u16string_view text) {
    std::string bytes = "\xFE\xFF";
    for (char16_t unit : text) bytes += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    return bytes;
}

const Storage kStorages[] = {
    {"utf-8 with mark", utf8WithMark, true, ""},
    {"utf-8 with mark, no final line end", utf8WithMark, false, ""},
    {"utf-16le", utf16Le, true, ""},
    {"utf-16le of odd size", utf16Le, true, "\x41"},
    {"utf-16le of odd size, no final line end", utf16Le, false, "\x0A"},
    {"utf-16be of odd size", utf16Be, true, "\x00"},
};

std::string stored(const Storage& storage, std::u16string text) {
    if (!storage.finalLineEnd) text.resize(text.size() - 2);  // the CR LF of the last line
    return storage.encode(text) + storage.stray;
}

// Open page k of a generated file, change a cell, save in place: only that cell's bytes change,
// in every encoding, and whatever lies after the file's last character stays as it was.
TEST_F(PagedFile, PageSaveChangesOnlyTheEditedCell) {
    std::u16string text = u"id,name,price\r\n";
    for (int i = 1; i <= 3000; ++i)
        text += u16(std::to_string(i) + ",\"n,ame " + std::to_string(i) + "\"," + std::to_string(i) + ".25\r\n");
    struct Case {
        bool keepHeader;
        int64_t start;
    };
    for (const Storage& storage : kStorages) {
        for (const Case c : {Case{true, 1001}, Case{false, 1001}, Case{true, 1}, Case{true, 2902}}) {
            SCOPED_TRACE(testing::Message() << storage.name << ", start " << c.start);
            const std::u16string path = dir.write("big.csv", stored(storage, text));
            Table m;
            PageLocation where;
            ASSERT_TRUE(loadPage(m, path, u',', c.keepHeader, c.start, 500, where));
            const int32_t row = c.keepHeader || c.start == 1 ? 3 : 2;  // the page's second line
            const std::string before = std::to_string(c.start == 1 ? 2 : c.start) + ".25";
            ASSERT_EQ(u8(m.getText(row, 3)), before);
            m.setText(row, 3, u"9.75");
            const bool includeFirstRow = !(c.keepHeader && c.start != 1);
            ASSERT_TRUE(savePage(m, path, includeFirstRow, where));
            std::u16string expected = text;
            expected.replace(expected.find(u16("," + before + "\r\n")), before.size() + 1, u",9.75");
            EXPECT_EQ(TempDir::read(path), stored(storage, expected));
        }
    }
}

// A page of an ANSI file that now holds a character the code page lacks cannot be written between
// the file's other bytes: the save fails and the file stays as it was, with nothing left beside it.
TEST_F(PagedFile, PageTheCodePageCannotCarryIsNotSaved) {
    std::string bytes = "h1,h2\n";
    for (int i = 2; i <= 400; ++i) bytes += std::to_string(i) + ",\xb0\xa1" + std::to_string(i) + "\n";
    const std::u16string path = dir.write("ansi.csv", bytes);
    Table m;
    PageLocation where;
    ASSERT_TRUE(loadPage(m, path, u',', true, 200, 50, where));
    ASSERT_EQ(m.textFormat().encoding, TextFileEncoding::Ansi);
    m.setText(10, 2, u"\u0E01");  // Thai: not in the code page
    EXPECT_FALSE(savePage(m, path, false, where));
    EXPECT_EQ(TempDir::read(path), bytes);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ansi.csv"});
}

// The last page of a file ends the file as it did, with or without a final line end; a page before
// it keeps the line end that separates it from the rest.
TEST_F(PagedFile, LastPageEndsTheFileAsItDid) {
    struct Case {
        std::string text;
        int64_t start;
        std::string expected;
    };
    const Case cases[] = {
        {"h,v\n1,a\n2,b\n3,c", 4, "h,v\n1,a\n2,b\n3,x"},
        {"h,v\n1,a\n2,b\n3,c", 2, "h,v\n1,x\n2,b\n3,c"},
        {"h,v\n1,a\n2,b\n3,c\n", 4, "h,v\n1,a\n2,b\n3,x\n"},
        {"h,v\r\n1,a\r\n2,b", 3, "h,v\r\n1,a\r\n2,x"},
        {"h,v\r\n1,a\r\n2,b\r\n", 3, "h,v\r\n1,a\r\n2,x\r\n"},
        {"h,v\n1,a\n2,\"b\nc\"", 3, "h,v\n1,a\n2,x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " from " << c.start);
        const std::u16string path = dir.write("end.csv", c.text);
        Table m;
        PageLocation where;
        ASSERT_TRUE(loadPage(m, path, u',', true, c.start, 1, where));
        m.setText(2, 2, u"x");
        ASSERT_TRUE(savePage(m, path, false, where));
        EXPECT_EQ(TempDir::read(path), c.expected);
    }
    // Rows added to a page past the end go on lines of their own, the last one ending as the file did.
    for (const std::string ending : {"", "\n"}) {
        SCOPED_TRACE(testing::Message() << "ending \"" << ending << "\"");
        const std::u16string path = dir.write("end.csv", "h,v\n1,a" + ending);
        Table m;
        PageLocation where;
        ASSERT_TRUE(loadPage(m, path, u',', true, 5, 2, where));
        ASSERT_EQ(m.rowCount(), 2);  // the header alone
        m.resize(4, 3);
        m.setText(2, 1, u"2");
        m.setText(3, 1, u"3");
        ASSERT_TRUE(savePage(m, path, false, where));
        EXPECT_EQ(TempDir::read(path), "h,v\n1,a\n2,\n3," + ending);
    }
}

// Where each record of a file starts, as the reader finds it (the last entry is the file's end).
std::vector<int64_t> recordStarts(const std::u16string& path) {
    RecordSource source;
    EXPECT_TRUE(source.open(path, u','));
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    source.rewind();
    std::vector<int64_t> starts{source.position()};
    while (source.hasMoreRecords()) {
        source.nextRawRecord();
        starts.push_back(source.position());
    }
    return starts;
}

// A page read after a seek to a mark that a count left is the page read from the file's start: the
// same records (quoted fields across lines, CR LF, every encoding) and the same offsets. Marks of
// another file, or of this file before it changed, are not used.
TEST_F(PagedFile, PagesFromRecordMarksAreThePagesFromTheStart) {
    std::u16string text = u"id,note\r\n";
    for (int i = 1; i <= 240; ++i)
        text += u16(std::to_string(i) + (i % 5 == 0 ? ",\"two\r\nlines, \"\"quoted\"\"\"\r\n" : ",plain\r\n"));
    for (const Storage& storage : kStorages) {
        const std::u16string path = dir.write("marked.csv", stored(storage, text));
        const std::vector<int64_t> starts = recordStarts(path);
        ASSERT_EQ(starts.size(), 242u);
        RecordMarks exact{path, static_cast<int64_t>(TempDir::read(path).size()), u',', {}};
        for (int64_t record = 0; record < 241; record += 7) exact.marks.push_back({record, starts[record]});
        RecordMarks stale = exact;  // as if counted before the file changed: wrong places
        stale.fileSize += 1;
        for (RecordMark& mark : stale.marks) mark.offset += 1;
        RecordMarks otherFile = stale;
        otherFile.fileSize = exact.fileSize;
        otherFile.path = dir.file("other.csv");
        struct Case {
            int64_t start, size;
            bool keepHeader;
        };
        // Marks that must be left alone are tried once, on the first way of storing the file.
        std::vector<const RecordMarks*> tried{&exact};
        if (&storage == &kStorages[0]) tried.insert(tried.end(), {&stale, &otherFile});
        for (const Case c : {Case{9, 5, true}, Case{100, 20, false}, Case{241, 1, true}, Case{300, 2, true}}) {
            SCOPED_TRACE(testing::Message() << storage.name << ", start " << c.start);
            Table plain;
            PageLocation plainWhere;
            ASSERT_TRUE(loadPage(plain, path, u',', c.keepHeader, c.start, c.size, plainWhere));
            for (const RecordMarks* marks : tried) {
                Table marked;
                PageLocation markedWhere;
                ASSERT_TRUE(loadPage(marked, path, u',', c.keepHeader, c.start, c.size, markedWhere, std::nullopt, marks));
                EXPECT_EQ(rowsOf(marked), rowsOf(plain));
                EXPECT_EQ(markedWhere.startOffset, plainWhere.startOffset);
                EXPECT_EQ(markedWhere.endOffset, plainWhere.endOffset);
            }
            if (c.start <= 241) {
                EXPECT_EQ(plainWhere.startOffset, starts[c.start - 1]);
            }
        }
    }
}

// Saving twice: the page moved its end with the first save, so the second replaces the same records.
TEST_F(PagedFile, SavingAgainReplacesTheSamePage) {
    const std::u16string path = dir.write("again.txt", "h\tv\n1\ta\n2\tb\n3\tc\n4\td\n");
    Table m;
    PageLocation where;
    ASSERT_TRUE(loadPage(m, path, u'\t', true, 3, 1, where));
    for (const std::u16string text : {u"a much longer text", u"s"}) {
        m.setText(2, 2, text);
        ASSERT_TRUE(savePage(m, path, false, where));
        EXPECT_EQ(TempDir::read(path), "h\tv\n1\ta\n2\t" + u8(text) + "\n3\tc\n4\td\n");
    }
    Table reread;
    PageLocation again;
    ASSERT_TRUE(loadPage(reread, path, u'\t', true, 3, 1, again));
    EXPECT_EQ(again.endOffset, where.endOffset);
}

TEST_F(PagedFile, CounterReportsRunningAndFinalCounts) {
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "line " + std::to_string(i) + "\t\xC3\xA9\n";
    const std::u16string path = dir.write("count.txt", text);
    RecordCounter counter(nullptr);
    std::mutex lock;
    std::vector<int64_t> running;
    std::atomic<int64_t> final{-1};
    counter.start(path, [&](int64_t count, bool finished) {
        if (finished) final = count;
        else {
            std::lock_guard<std::mutex> hold(lock);
            running.push_back(count);
        }
    });
    for (int i = 0; i < 2000 && final < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    counter.join();
    EXPECT_EQ(final, 50000);
    ASSERT_FALSE(running.empty());
    EXPECT_EQ(running.back(), 50000);
    ASSERT_TRUE(counter.result());
    EXPECT_EQ(counter.result()->records, 50000);
    EXPECT_EQ(counter.result()->encoding, SourceEncoding::Utf8);
    // The marks it left are record starts: the line of that number starts there.
    const RecordMarks marks = counter.result()->marks;
    EXPECT_EQ(marks.path, path);
    EXPECT_EQ(marks.fileSize, static_cast<int64_t>(text.size()));
    ASSERT_FALSE(marks.marks.empty());
    for (const RecordMark& mark : marks.marks) {
        ASSERT_LE(mark.offset, static_cast<int64_t>(text.size()));
        const std::string expected = mark.record < 50000 ? "line " + std::to_string(mark.record) + "\t" : "";
        EXPECT_EQ(text.substr(static_cast<size_t>(mark.offset), expected.size()), expected);
        EXPECT_TRUE(mark.offset == 0 || text[static_cast<size_t>(mark.offset) - 1] == '\n');
    }

    counter.start(dir.file("missing.txt"), [&](int64_t count, bool finished) {
        if (finished) final = count;
    });
    counter.join();
    EXPECT_EQ(final, 0);
}

// Stopping waits for the thread, which reports nothing more and leaves no result; a new start counts
// the new file.
TEST_F(PagedFile, CounterStopsAndRestarts) {
    std::string text;
    for (int i = 0; i < 400000; ++i) text += "\"" + std::to_string(i) + "\",x\n";  // quoted: the slow path
    const std::u16string big = dir.write("big.csv", text);
    const std::u16string small = dir.write("small.csv", "a\nb\nc\n");
    RecordCounter counter(nullptr);
    std::atomic<int> finishedReports{0};
    std::atomic<int64_t> last{0};
    auto report = [&](int64_t count, bool finished) {
        last = count;
        if (finished) ++finishedReports;
    };
    counter.start(big, report);
    counter.stop();
    // Stopped in time, it reported no end and has no result; too late, it has both.
    EXPECT_EQ(finishedReports == 1, counter.result().has_value());
    if (counter.result()) {
        EXPECT_EQ(counter.result()->records, 400000);
    }
    const int afterStop = finishedReports;
    counter.start(small, report);
    counter.join();
    EXPECT_EQ(finishedReports, afterStop + 1);
    EXPECT_EQ(last, 3);
    ASSERT_TRUE(counter.result());
    EXPECT_EQ(counter.result()->records, 3);
}

}  // namespace
