#pragma once
// Where the runner puts the error reports of a script run. The output window implements it in the
// program; the command-line tool and the tests collect the text.
#include <string>
#include <string_view>

class ScriptOutput {
public:
    // Empties the text (and, in a window, resets caret, selection and scroll position).
    virtual void clear() = 0;
    virtual void append(std::u16string_view text) = 0;
    virtual bool holdsText() const = 0;
    virtual void show() = 0;

protected:
    ~ScriptOutput() = default;
};

// Keeps the text in memory and counts how often it was asked to show itself.
class CollectedOutput : public ScriptOutput {
public:
    void clear() override { mText.clear(); }
    void append(std::u16string_view text) override { mText.append(text); }
    bool holdsText() const override { return !mText.empty(); }
    void show() override { ++mShown; }

    const std::u16string& text() const { return mText; }
    int timesShown() const { return mShown; }

private:
    std::u16string mText;
    int mShown = 0;
};
