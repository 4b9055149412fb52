#include "operations/TextRanks.h"

#include "operations/PoolText.h"

#include <algorithm>
#include <string>
#include <string_view>

std::vector<uint32_t> rankTexts(const CDataCore& model, const std::vector<TextKey>& keys) {
    // Every text once, side by side in one buffer, each code unit as two bytes high byte first: then
    // a plain byte comparison orders the texts by their code units, shorter prefix first.
    std::u16string text;
    std::string buffer;
    std::vector<std::pair<size_t, size_t>> spans(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        text.clear();
        appendPoolText(model, keys[i], text);
        spans[i] = {buffer.size(), text.size() * 2};
        for (char16_t unit : text) {
            buffer.push_back(char(unit >> 8));
            buffer.push_back(char(unit & 0xFF));
        }
    }
    std::vector<std::pair<std::string_view, uint32_t>> byText(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        byText[i] = {std::string_view(buffer).substr(spans[i].first, spans[i].second), uint32_t(i)};
    std::sort(byText.begin(), byText.end());
    std::vector<uint32_t> ranks(keys.size(), 0);
    uint32_t rank = 0;
    for (size_t i = 0; i < byText.size(); ++i) {
        if (byText[i].first.empty()) continue;
        if (i == 0 || byText[i].first != byText[i - 1].first) ++rank;
        ranks[byText[i].second] = rank;
    }
    return ranks;
}
