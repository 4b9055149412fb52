#pragma once
// Turns the characters of a delimited text file into the bytes of one encoding: the ANSI code page
// (only for text it carries exactly), UTF-8 with or without a byte order mark, or UTF-16 in either
// byte order with its mark.
#include "model/TextFileFormat.h"
#include "platform/Utf.h"

#include <string>
#include <string_view>

class TextFileEncoder {
public:
    explicit TextFileEncoder(TextFileFormat format)
        : mFormat(format),
          mWide(format.encoding == TextFileEncoding::Utf16Le || format.encoding == TextFileEncoding::Utf16Be) {}

    const TextFileFormat& format() const { return mFormat; }
    // The bytes the file starts with (empty for ANSI and for UTF-8 without a mark).
    std::string_view byteOrderMark() const;

    // Characters of the ASCII range: separators, digits, signs. Every encoding carries them. (The
    // byte encodings' paths are inline: they are what nearly every cell of a file goes through.)
    void appendAscii(char c, std::string& out) const {
        if (mWide) appendWide(static_cast<char16_t>(c), out);
        else out.push_back(c);
    }
    void appendAscii(std::string_view ascii, std::string& out) const {
        if (!mWide) {
            out.append(ascii);
            return;
        }
        for (char c : ascii) appendWide(static_cast<char16_t>(c), out);
    }
    // UTF-16 units as they stand, unchecked (units read from a UTF-16 file go back as they were).
    void appendUnits(std::u16string_view units, std::string& out) const {
        for (char16_t unit : units) appendWide(unit, out);
    }
    // UTF-16: every character takes two bytes or more.
    bool isWide() const { return mWide; }
    // A line feed, or carriage return and line feed.
    void appendLineEnd(std::string& out) const { appendAscii(mFormat.crlfLineEnds ? "\r\n" : "\n", out); }
    // False when the encoding cannot carry the text (only the ANSI code page can lack characters);
    // out is then as it was.
    bool appendText(std::u16string_view text, std::string& out) {
        if (mWide || !isAscii(text)) return appendOtherText(text, out);
        out.append(text.begin(), text.end());
        return true;
    }

    // For ANSI: whether a reader would take the bytes written so far for UTF-8 and so read other
    // text than was written: every byte above 127 is part of a well-formed UTF-8 sequence, and some
    // text decodes differently as UTF-8 than in the code page.
    bool misreadAsUtf8() const { return mAllHighBytesUtf8 && mSomeTextChangesAsUtf8; }
    // For ANSI: some bytes written so far are not UTF-8, so no reader takes the file for UTF-8.
    bool wroteNonUtf8() const { return !mAllHighBytesUtf8; }
    // Some text written so far was not ASCII.
    bool wroteNonAscii() const { return mWroteNonAscii; }

private:
    void appendWide(char16_t unit, std::string& out) const;
    bool appendOtherText(std::u16string_view text, std::string& out);
    void noteAnsiBytes(std::u16string_view text, std::string_view bytes);

    TextFileFormat mFormat;
    bool mWide;  // UTF-16: two bytes a unit
    bool mAllHighBytesUtf8 = true;
    bool mSomeTextChangesAsUtf8 = false;
    bool mWroteNonAscii = false;
};
