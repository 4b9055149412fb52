#pragma once
// How wide and high text is drawn, for fitting column widths and row heights to their contents.
// The grid's canvas answers in its cell font at zoom 1.
class TextMeasurer {
public:
    virtual int charWidth(char16_t c) = 0;
    virtual int lineHeight() = 0;

protected:
    ~TextMeasurer() = default;
};
