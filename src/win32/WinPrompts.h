/*
 * Implements the Prompts interface with Windows types, so code holding a Prompts can ask the user
 * without knowing about windows. The owner handle is the one piece of state declared here; each
 * question returns its result by value, and the optional ones can come back without a choice.
 */
#pragma once
// The real message boxes and file dialogs, owned by the main window.
#include "app/Prompts.h"

#include <windows.h>

class WinPrompts : public Prompts {
public:
    void setOwner(HWND owner) { mOwner = owner; }
    void showMessage(std::u16string_view text, std::u16string_view caption) override;
    Answer askYesNoCancel(std::u16string_view text, std::u16string_view caption) override;
    Answer askOverwriteChanged(std::u16string_view text, std::u16string_view caption) override;
    Answer askYesNo(std::u16string_view text, std::u16string_view caption) override;
    std::optional<std::u16string> chooseFileToOpen(std::u16string_view folder) override;
    std::optional<std::u16string> chooseFileToSave(std::u16string_view initialName, std::u16string_view folder) override;
    // Has no optional around it, so an empty list is what can stand for nothing chosen.
    std::vector<std::u16string> chooseFilesToAppend(std::u16string_view folder) override;
    std::optional<std::u16string> chooseFileToPage(std::u16string_view folder) override;
    std::optional<std::u16string> chooseSplitPath(std::u16string_view folder) override;
    std::optional<TextFormatPick> chooseTextFormat(const TextFormatOffer& offer) override;
    std::optional<size_t> chooseReopenEncoding(const TextFormatOffer& offer) override;

private:
    // Null until setOwner is called; the object can therefore exist before its window does.
    HWND mOwner = nullptr;
};
