#pragma once
// Answers the program's questions from a script and records what was asked.
#include "app/Prompts.h"

#include <deque>
#include <string>
#include <vector>

struct ScriptedPrompts : Prompts {
    std::vector<std::u16string> messages;        // every message box text, in order
    std::vector<std::u16string> proposedNames;   // what each save dialog proposed
    std::vector<std::u16string> folders;         // the folder each file dialog started in
    std::deque<Answer> answers;                  // for both questions; Cancel when the script runs out
    std::vector<std::u16string> warnings;        // the texts of the questions asked by askOverwriteChanged
    std::deque<std::optional<std::u16string>> files;  // for the open and save dialogs; cancel when out
    std::deque<std::vector<std::u16string>> fileLists;  // for the append dialog; cancel when out
    std::vector<TextFormatOffer> formatOffers;   // what each encoding and separator question offered
    std::deque<std::optional<TextFormatPick>> formatPicks;  // its answers; the defaults when out

    void showMessage(std::u16string_view text, std::u16string_view) override { messages.emplace_back(text); }
    Answer askYesNoCancel(std::u16string_view text, std::u16string_view) override {
        messages.emplace_back(text);
        if (answers.empty()) return Answer::Cancel;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    Answer askOverwriteChanged(std::u16string_view text, std::u16string_view caption) override {
        warnings.emplace_back(text);
        return askYesNoCancel(text, caption);
    }
    std::optional<std::u16string> chooseFileToOpen(std::u16string_view folder) override { return nextFile(folder); }
    std::optional<std::u16string> chooseFileToSave(std::u16string_view initialName, std::u16string_view folder) override {
        proposedNames.emplace_back(initialName);
        return nextFile(folder);
    }
    std::vector<std::u16string> chooseFilesToAppend(std::u16string_view folder) override {
        folders.emplace_back(folder);
        if (fileLists.empty()) return {};
        auto chosen = fileLists.front();
        fileLists.pop_front();
        return chosen;
    }
    std::optional<std::u16string> chooseFileToPage(std::u16string_view folder) override { return nextFile(folder); }
    std::optional<std::u16string> chooseSplitPath(std::u16string_view folder) override { return nextFile(folder); }
    std::optional<TextFormatPick> chooseTextFormat(const TextFormatOffer& offer) override {
        formatOffers.push_back(offer);
        if (formatPicks.empty()) return TextFormatPick{offer.defaultEncoding, offer.defaultSeparator};
        auto pick = formatPicks.front();
        formatPicks.pop_front();
        return pick;
    }
    std::deque<std::optional<size_t>> reopenPicks;  // answers of the reopen question; the default when out
    std::optional<size_t> chooseReopenEncoding(const TextFormatOffer& offer) override {
        formatOffers.push_back(offer);
        if (reopenPicks.empty()) return offer.defaultEncoding;
        auto pick = reopenPicks.front();
        reopenPicks.pop_front();
        return pick;
    }
    std::optional<std::u16string> nextFile(std::u16string_view folder) {
        folders.emplace_back(folder);
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
};
