// Writing the header, rows and text pool of a native file, and reading them back with their checks.
#include "files/native/NativeFile.h"

#include "files/SafeFile.h"
#include "files/native/NativeLayout.h"
#include "model/LongWork.h"
#include "model/OutOfMemory.h"
#include "model/Table.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The loader needs the store's rows and pool directly: it takes them back exactly as written.
class NativeFileAccess {
public:
    static bool load(Table& model, FILE* file, int64_t fileBytes, const LongWork& work);
};

namespace {
constexpr size_t kRecordBytes = sizeof(CellRecord);

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

[[noreturn]] void throwArrayFailure(uint64_t rows) {
    throw OutOfMemory("CDataGrid::read:mRows malloc error, RowCount:" + std::to_string(rows));
}
}  // namespace

bool writeNativeFile(Table& model, const std::u16string& path) {
    LongWork work(model);
    SafeFileWriter out(path, &model.workStop());
    if (!out.open()) return false;
    model.reportProgress(0);
    model.storeFilterState();
    const TableHeader& header = model.header();
    bool ok = out.write(&header, sizeof header);

    model.reportProgress(10);
    ok = ok && !work.stopped();
    const int32_t rows = model.rowCount();
    const size_t rowBytes = kRecordBytes * model.colCount();
    const int32_t rowStep = rows / 70;
    int64_t progress = 10;
    for (int32_t r = 0; ok && r < rows; ++r) {
        ok = out.write(&model.cellAt(r, 0), rowBytes);
        if (rowStep != 0 && r % rowStep == 0) {
            model.reportProgressStep(progress++);
            ok = ok && !work.stopped();
        }
    }

    const size_t entryStep = model.texts().size() / 20;
    size_t written = 0;
    model.texts().forEach([&](TextKey key, std::string_view stored) {
        if (!ok) return;
        uint64_t length = stored.size();
        ok = out.write(&key, 8) && out.write(&length, 8) && out.write(stored);
        if (entryStep != 0 && written % entryStep == 0) {
            model.reportProgressStep(progress++);
            ok = ok && !work.stopped();
        }
        ++written;
    });
    ok = out.commit() && ok;
    model.reportProgress(100);
    return ok;
}

bool NativeFileAccess::load(Table& model, FILE* file, int64_t fileBytes, const LongWork& work) {
    TableHeader header;
    if (!readNativeHeader(file, header)) return false;
    model.reportProgress(10);
    if (work.stopped()) return false;

    NativeLayout layout;
    if (!findNativeLayout(header, fileBytes, layout)) return false;
    const uint64_t rows = layout.rows;
    const uint64_t cols = layout.cols;
    const uint64_t rowBytes = layout.rowBytes;
    const uint64_t available = layout.afterHeader;

    model.mHeader = header;
    model.mHeader.mRowCount = 0;
    model.mHeader.mColCount = 0;
    if (rows != 0) {
        auto** array = static_cast<CellRecord**>(RowHeap::allocArray(sizeof(CellRecord*) * rows));
        if (!array) throwArrayFailure(rows);
        size_t failedAt = 0;
        if (!model.mRowHeap.allocRows(reinterpret_cast<void**>(array), rows, rowBytes, failedAt)) {
            for (size_t i = 0; i < failedAt; ++i) model.mRowHeap.freeRow(array[i]);
            std::free(array);
            throwRowOutOfMemory("CDataGrid::read: row-", static_cast<int64_t>(failedAt), rowBytes);
        }
        model.mRows = array;
        model.mHeader.mRowCount = rows;
        model.mHeader.mColCount = cols;
    }

    // Progress runs from 10 to 100, shared between the rows and the pool by their sizes: with
    // share = 90 * rows' bytes / all bytes, a step is rows / share rows, or the pool's bytes /
    // (90 - share) bytes, which come to the integers below. The pool's size in the header is only a
    // hint, kept to what the rest of the file can hold; an empty table or pool has no steps.
    const uint64_t tableBytes = rowBytes * rows;
    const uint64_t poolBytes = std::min(static_cast<uint64_t>(std::max<int64_t>(header.mTextBytes, 0)),
                                        available - tableBytes);
    const uint64_t allBytes = tableBytes + poolBytes;
    const uint64_t rowStep = rowBytes != 0 ? allBytes / (90 * rowBytes) : 0;  // rows per step
    const uint64_t bytesPerStep = poolBytes != 0 ? allBytes / 90 : 0;          // pool bytes per step
    int64_t progress = 10;
    // Rows that lie side by side in memory are read together: a file loads with few large reads.
    uint64_t r = 0;
    while (r < rows) {
        uint64_t run = 1;
        constexpr uint64_t kMaxRunBytes = 64ull << 20;
        while (r + run < rows && (run + 1) * rowBytes <= kMaxRunBytes &&
               reinterpret_cast<char*>(model.mRows[r + run]) ==
                   reinterpret_cast<char*>(model.mRows[r]) + run * rowBytes)
            ++run;
        if (std::fread(model.mRows[r], 1, run * rowBytes, file) != run * rowBytes) return false;
        for (uint64_t i = r; i < r + run; ++i)
            if (rowStep != 0 && i % rowStep == 0) {
                model.reportProgressStep(progress++);
                if (work.stopped()) return false;
            }
        r += run;
    }

    uint64_t lastStep = 0, sum = 0;
    const bool poolRead = readNativePool(file, layout.poolOffset, fileBytes,
                                         [&](TextKey key, const char* stored, uint64_t length) {
        model.mTexts.put(key, stored, length);
        sum += length;
        if (bytesPerStep != 0 && sum / bytesPerStep > lastStep) {
            lastStep = sum / bytesPerStep;
            model.reportProgressStep(progress + static_cast<int64_t>(std::min<uint64_t>(lastStep, 100)));
            return !work.stopped();
        }
        return true;
    });
    if (!poolRead) return false;
    // The byte total follows the pool actually loaded (the same figure for any file we wrote).
    int64_t total = 0;
    model.mTexts.forEach([&](TextKey, std::string_view v) { total += static_cast<int64_t>(v.size()) + 8; });
    model.mHeader.mTextBytes = total;
    model.restoreFilterState();
    return true;
}

bool readNativeStream(Table& model, FILE* file, int64_t fileBytes) {
    LongWork work(model);
    model.reportProgress(0);
    model.clear();
    bool ok = fileBytes >= kNativeHeaderBytes && NativeFileAccess::load(model, file, fileBytes, work);
    if (!ok) model.clear();  // a damaged file leaves an empty, consistent table
    model.reportProgress(100);
    return ok;
}

bool readNativeFile(Table& model, const std::u16string& path) {
    std::unique_ptr<FILE, FileCloser> file(platform::openFile(path, "rb"));
    if (!file) return false;
    return readNativeStream(model, file.get(), platform::fileSize(file.get()));
}
