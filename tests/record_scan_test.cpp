// The byte scan that counts and skips records agrees with the reader on where every record ends.
#include "TestFiles.h"
#include "files/delimited/CpuFeatures.h"
#include "files/delimited/RecordScan.h"
#include "files/delimited/RecordCounting.h"
#include "files/delimited/RecordSource.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string repeated(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line;
    return out;
}

TEST(RecordScan, FindsWholeRecordsOnly) {
    struct Case {
        const char* name;
        std::string bytes;
        int64_t limit;
        int64_t records;
        size_t consumed;
    };
    const std::vector<Case> cases = {
        {"plain lines", "a,b\nc,d\n", 10, 2, 8},
        {"a limit", "a\nb\nc\n", 2, 2, 4},
        {"the last line without its end", "a\nb", 10, 1, 2},
        {"crlf and a lone cr", "a\r\nb\rc\n", 10, 3, 7},
        {"a cr as the last byte", "a\nb\r", 10, 1, 2},
        {"a quoted line feed", "\"x\ny\",z\nw\n", 10, 2, 10},
        {"a quoted section after a separator", "a,\"b\r\nc\"\n", 10, 1, 9},
        {"a quote inside a field is ordinary", "a\"b\nc\n", 10, 2, 6},
        {"doubled quotes", "\"a\"\"\nb\"\n", 10, 1, 8},
        {"text after the closing quote", "\"a\"x\"y\nz\n", 10, 2, 9},
        {"an unclosed section", "a\n\"b\nc\n", 10, 1, 2},
        {"a quote as the last byte", "a\n\"b\"", 10, 1, 2},
        {"empty lines", "\n\n\r\n", 10, 3, 4},
        {"a long line", std::string(100, 'x') + "\n" + std::string(40, 'y'), 10, 1, 101},
        {"plain lines by the hundred", repeated("ab,cd\n", 100), 1000, 100, 600},
        {"a limit inside a run of plain lines", repeated("ab,cd\n", 100), 37, 37, 222},
        {"a quoted line feed after plain lines", repeated("ab\n", 30) + "\"x\ny\"\n" + repeated("c\n", 40), 1000, 71, 176},
        {"a carriage return after plain lines", repeated("ab\n", 30) + "x\r" + repeated("c\n", 40), 1000, 71, 172},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t consumed = 99;
        EXPECT_EQ(scanRecordEnds(c.bytes.data(), c.bytes.data() + c.bytes.size(), ',', c.limit, consumed), c.records);
        EXPECT_EQ(consumed, c.consumed);
    }
}

// Random text of separators, quotes and line ends, read record by record and skipped record by record
// through buffers of several sizes: every skip stops where the reader's record ended. Short texts
// thick with quotes and line ends, and longer ones of mostly plain lines, where whole runs of lines
// are counted at once.
TEST(RecordScan, SkipsAgreeWithTheReader) {
    TempDir dir;
    std::mt19937 random(20261214);
    struct Kind {
        std::string alphabet;
        size_t maxLength;
    };
    const Kind kinds[] = {{"ab,,\"\"\n\r ", 60}, {std::string(60, 'x') + ",,,,\n\n\n\n\n\n\"\r", 400}};
    // With the wide instructions where the processor has them, and without.
    for (int sample = 0; sample < 800; ++sample) {
        avx2Allowed() = sample < 400;
        const Kind& kind = kinds[sample % 2];
        std::string text;
        const size_t length = random() % kind.maxLength;
        for (size_t i = 0; i < length; ++i) text += kind.alphabet[random() % kind.alphabet.size()];
        const std::u16string path = dir.write("r.csv", text);
        for (size_t units : {size_t(1), size_t(5), size_t(64), size_t(150)}) {
            SCOPED_TRACE(testing::Message() << "text \"" << text << "\" buffer " << units);
            std::vector<int64_t> ends;  // where each record ends, as the reader reads them
            RecordSource reader;
            ASSERT_TRUE(reader.open(path, u',', units, units));
            while (reader.hasMoreRecords()) {
                reader.nextRawRecord();
                ends.push_back(reader.position());
            }
            RecordSource counter;
            ASSERT_TRUE(counter.open(path, u',', units, units));
            EXPECT_EQ(countRecords(counter, nullptr), static_cast<int64_t>(ends.size()));
            for (size_t n = 1; n <= ends.size(); ++n) {
                RecordSource skipper;
                ASSERT_TRUE(skipper.open(path, u',', units, units));
                EXPECT_EQ(skipRecords(skipper, static_cast<int64_t>(n)), static_cast<int64_t>(n));
                EXPECT_EQ(skipper.byteOffset(), ends[n - 1]) << "after " << n << " records";
            }
        }
    }
    avx2Allowed() = true;
}

}  // namespace
