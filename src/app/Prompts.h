#pragma once
// Every question the program asks the user goes through here, so that tests can answer them and no
// test ever waits for a person.
#include "app/TextFormatOffer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Prompts {
public:
    enum class Answer { Yes, No, Cancel };

    // A message box with an OK button.
    virtual void showMessage(std::u16string_view text, std::u16string_view caption) = 0;
    virtual Answer askYesNoCancel(std::u16string_view text, std::u16string_view caption) = 0;
    // Before a save replaces a file that another program changed since it was read: Yes overwrites
    // it, No saves under another name, Cancel saves nothing. Shown as a warning where there is one.
    virtual Answer askOverwriteChanged(std::u16string_view text, std::u16string_view caption) {
        return askYesNoCancel(text, caption);
    }
    // A question with only Yes and No, as a warning (No must be chosen: the box cannot be closed
    // otherwise). Answered like askYesNoCancel where nothing else is given.
    virtual Answer askYesNo(std::u16string_view text, std::u16string_view caption) {
        return askYesNoCancel(text, caption);
    }
    // The file dialogs start in `folder` (empty: where the system likes; see DialogFolder). The open
    // and save dialogs; nothing when the user cancels.
    virtual std::optional<std::u16string> chooseFileToOpen(std::u16string_view folder) = 0;
    virtual std::optional<std::u16string> chooseFileToSave(std::u16string_view initialName,
                                                           std::u16string_view folder) = 0;
    // The files to append (several may be chosen), the large file to page through, and the path the
    // parts of a split are named after; nothing (or no files) when the user cancels.
    virtual std::vector<std::u16string> chooseFilesToAppend(std::u16string_view) { return {}; }
    virtual std::optional<std::u16string> chooseFileToPage(std::u16string_view) { return std::nullopt; }
    virtual std::optional<std::u16string> chooseSplitPath(std::u16string_view) { return std::nullopt; }
    // After a delimited file's name was chosen for a save: the encoding and separator to write it
    // with; nothing when the user cancels. The offer's defaults where nothing else is given.
    virtual std::optional<TextFormatPick> chooseTextFormat(const TextFormatOffer& offer) {
        return TextFormatPick{offer.defaultEncoding, offer.defaultSeparator};
    }
    // The encoding a file is read again with (an offer without separators); nothing on cancel.
    virtual std::optional<size_t> chooseReopenEncoding(const TextFormatOffer& offer) { return offer.defaultEncoding; }

protected:
    ~Prompts() = default;
};
