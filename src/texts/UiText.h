#pragma once
// The language of the program's interface texts. The texts are written in Chinese where they are
// used; an English interface takes each one's English from one table (EnglishTexts.cpp). The
// Windows layer chooses the language once at start, before any window or thread exists; the
// command-line tool never does, and its own messages are English anyway.
#include <span>
#include <string>
#include <string_view>

enum class UiLanguage { Chinese, English };

void setUiLanguage(UiLanguage language);
UiLanguage uiLanguage();

// The text to show for one of the program's Chinese texts: the text itself in the Chinese
// interface, its English entry in the English one (the Chinese text when the table lacks it).
std::u16string uiText(std::u16string_view chinese);

struct TextTranslation {
    std::u16string_view chinese;
    std::u16string_view english;
};

// Every Chinese text of the interface with its English, in no particular order.
std::span<const TextTranslation> englishTexts();
