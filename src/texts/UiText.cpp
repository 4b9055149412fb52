// Choosing the interface language and looking up a text's English.
#include "texts/UiText.h"

#include <atomic>
#include <unordered_map>

namespace {
// Turns one of the program's Chinese texts into the text to show, using one process-wide language
// choice and a hash index over englishTexts() that the first lookup in English builds.
std::atomic<UiLanguage> gLanguage{UiLanguage::Chinese};

const std::unordered_map<std::u16string_view, std::u16string_view>& englishByChinese() {
    // A function-local static is built once, even when threads race for the first call. It stores
    // views, so the characters behind englishTexts() must outlive it; emplace keeps the first
    // entry of a repeated Chinese text.
    static const std::unordered_map<std::u16string_view, std::u16string_view> table = [] {
        std::unordered_map<std::u16string_view, std::u16string_view> byChinese;
        for (const TextTranslation& text : englishTexts()) byChinese.emplace(text.chinese, text.english);
        return byChinese;
    }();
    return table;
}
}  // namespace

void setUiLanguage(UiLanguage language) { gLanguage.store(language, std::memory_order_relaxed); }

UiLanguage uiLanguage() { return gLanguage.load(std::memory_order_relaxed); }

std::u16string uiText(std::u16string_view chinese) {
    if (uiLanguage() == UiLanguage::Chinese) return std::u16string(chinese);
    const auto& table = englishByChinese();
    const auto found = table.find(chinese);
    return std::u16string(found == table.end() ? chinese : found->second);
}
