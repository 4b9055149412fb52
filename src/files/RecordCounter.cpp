/*
 * Counts a file's records on a background thread and passes running counts to a callback, which
 * runs on that thread. A new count first stops and joins the one before it. The result is stored
 * before the closing report, the one that passes true.
 */
#include "files/RecordCounter.h"

#include "files/FileKind.h"

#include <vector>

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
    // Lowered only after the join, so the running count cannot miss the request and the next one
    // starts with it clear.
    mStop = false;
}

void RecordCounter::run(const std::u16string& path, const Report& report) {
    RecordSource source;
    if (!source.open(path, countingSeparatorFor(path))) {
        report(0, false);
        report(0, true);
        return;
    }
    // The separator decides where quoted sections start, and with them which line ends end records.
    std::vector<std::u16string> first;
    source.readFirstRecord(first);
    bool stopped = false;
    const int64_t count = source.countRecords(kReportEvery, [&](int64_t soFar) {
        if (mStop) {
            stopped = true;
            return false;
        }
        report(soFar, false);
        return !mStop;
    });
    // A count stopped by now leaves mResult empty and sends no closing report.
    if (stopped || mStop) return;
    mResult = RecordCount{count, source.kind().value_or(SourceEncoding::Ansi)};
    report(count, false);
    report(count, true);
}
