// Writes seed inputs for the native (.tvd) reader fuzzer: small tables of every kind of content,
// saved with our own writer.
//
//   native_fuzz_seeds tvd DIRECTORY
#include "NativeTableSample.h"
#include "files/native/NativeFile.h"
#include "model/Table.h"
#include "platform/Utf.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

void numbers(Table& m) {
    m.resize(20, 5);
    for (int32_t r = 1; r < 20; ++r)
        for (int32_t c = 1; c < 5; ++c) m.setInteger(r, c, r * 1000 - c);
    m.storeFilterState();  // a second save drops the blob: the file has no pool
}

void manyTexts(Table& m) {
    m.resize(40, 3);
    for (int32_t r = 1; r < 40; ++r) m.setText(r, 1 + r % 2, u"text " + std::u16string(size_t(r % 7), u'a' + r % 26));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "tvd") {
        std::fprintf(stderr, "usage: native_fuzz_seeds tvd DIRECTORY\n");
        return 2;
    }
    const std::vector<std::pair<const char*, std::function<void(Table&)>>> seeds = {
        {"everything", fillEveryKindOfContent}, {"numbers", numbers}, {"texts", manyTexts},
        {"empty", [](Table&) {}},
    };
    for (const auto& [name, fill] : seeds) {
        Table model;
        fill(model);
        if (!writeNativeFile(model, utf8ToUtf16(std::string(argv[2]) + "/" + name + ".tvd"))) return 1;
    }
    return 0;
}
