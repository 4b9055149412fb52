// libFuzzer target: the .xlsx reader.
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzWorkbookReader(workbook::BookKind::Xlsx, data, size);
}
