// libFuzzer target: the .xls reader (compound file, BIFF8 records).
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzWorkbookReader(workbook::BookKind::Xls, data, size);
}
