// The counting thread: the file's size and separator, starting, stopping and reporting the count.
#include "files/delimited/RecordCounter.h"

#include "files/FileKind.h"
#include "files/delimited/RecordCounting.h"

#include "platform/Platform.h"

#include <cstdio>
#include <vector>

int64_t fileSizeOf(const std::u16string& path) {
    FILE* file = platform::openFile(path, "rb");
    if (!file) return -1;
    const int64_t size = platform::fileSize(file);
    std::fclose(file);
    return size;
}

char16_t countingSeparatorFor(const std::u16string& path) {
    const FileKind kind = fileKind(path);
    return kind == FileKindCsv || kind == FileKindNative || kind == FileKindWorkbook ? u',' : u'\t';
}

void RecordCounter::start(std::u16string path, Report report) {
    stop();
    mResult.reset();
    mThread = std::thread([this, path = std::move(path), report = std::move(report)] { run(path, report); });
}

void RecordCounter::stop() {
    mStop = true;
    join();
    mStop = false;
}

void RecordCounter::run(const std::u16string& path, const Report& report) {
    RecordSource source;
    if (!source.open(path, countingSeparatorFor(path), RecordSource::kRecordUnits, RecordSource::kScanInputUnits)) {
        report(0, false);
        report(0, true);
        return;
    }
    // The separator decides where quoted sections start, and with them which line ends end records.
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    RecordMarks marks{path, fileSizeOf(path), source.separator(), {}};
    bool stopped = false;
    const int64_t count = countRecords(source, kReportEvery, [&](int64_t soFar) {
        if (mStop) {
            stopped = true;
            return false;
        }
        // Between records: where the next one starts is a boundary a page can be read from.
        marks.marks.push_back({soFar, source.position()});
        report(soFar, false);
        return !mStop;
    }, mTimingOutput);
    if (stopped || mStop) return;
    mResult = RecordCount{count, source.kind().value_or(SourceEncoding::Ansi), std::move(marks)};
    report(count, false);
    report(count, true);
}
