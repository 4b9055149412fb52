// libFuzzer target: the native (.tvd) reader. Damaged input must fail cleanly; a table that loads
// must read cell by cell and take the filter state's save step without losing a cell's text.
// Sanitizers catch everything else.
#include "files/native/NativeFile.h"
#include "model/Table.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Where the readings go, so that none of them is optimised away.
static volatile size_t gFuzzSink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    Table model;
    const bool loaded = readNativeStream(model, file, static_cast<int64_t>(size));
    std::fclose(file);
    if (!loaded) return 0;

    std::vector<std::u16string> texts;
    size_t total = 0;
    for (int32_t r = 0; r < model.rowCount(); ++r)
        for (int32_t c = 0; c < model.colCount(); ++c) {
            texts.push_back(model.getText(r, c));
            total += static_cast<size_t>(model.getInteger(r, c)) + (model.getDouble(r, c) != 0);
        }
    total += model.filterState().columns.size();

    // Saving stores the filter state in the pool first: no cell may lose its text on the way.
    model.storeFilterState();
    size_t i = 0;
    for (int32_t r = 0; r < model.rowCount(); ++r)
        for (int32_t c = 0; c < model.colCount(); ++c)
            if (model.getText(r, c) != texts[i++]) __builtin_trap();
    model.restoreFilterState();

    // Editing lets go of the loaded texts, whatever counts the file gave them.
    for (int32_t r = 1; r < model.rowCount(); ++r)
        for (int32_t c = 1; c < model.colCount(); ++c) model.setText(r, c, u"x");
    gFuzzSink = gFuzzSink + total + model.texts().size();
    return 0;
}
