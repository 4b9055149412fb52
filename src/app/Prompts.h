#pragma once
// Every question the program asks the user goes through here, so that tests can answer them and no
// test ever waits for a person.
#include <optional>
#include <string>
#include <string_view>

class Prompts {
public:
    enum class Answer { Yes, No, Cancel };

    // A message box with an OK button.
    virtual void showMessage(std::u16string_view text, std::u16string_view caption) = 0;
    virtual Answer askYesNoCancel(std::u16string_view text, std::u16string_view caption) = 0;
    // The open and save dialogs; nothing when the user cancels.
    virtual std::optional<std::u16string> chooseFileToOpen() = 0;
    virtual std::optional<std::u16string> chooseFileToSave(std::u16string_view initialName) = 0;

protected:
    ~Prompts() = default;
};
