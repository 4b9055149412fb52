#pragma once
// How typed and read-in text becomes a number, and how numbers read back as text.
#include <cstdint>
#include <string>
#include <string_view>

enum class NumberClass { Integer, Decimal, Text };

// An optional leading '-', digits and at most one '.'; a leading '0' must be followed by '.' or
// nothing. An integer has at most 19 digits and lies in the signed 64-bit range, and a decimal is a
// number only when the double it reads as gives back every digit it has: anything else is text,
// kept digit for digit instead of being rounded or clamped.
NumberClass classifyNumber(std::u16string_view text);
NumberClass classifyNumber(std::string_view text);  // the same rule over single-byte text

// classifyNumber that also gives the value of a number (in the same pass, for single-byte text).
// Most texts of a file are told by their first byte, which no number starts with, without a call.
NumberClass parseNumberScan(std::string_view text, int64_t& integer, double& real);
inline NumberClass parseNumber(std::string_view text, int64_t& integer, double& real) {
    if (!text.empty()) {
        const char first = text[0];
        if (first != '-' && first != '.' && static_cast<unsigned char>(first - '0') > 9) return NumberClass::Text;
    }
    return parseNumberScan(text, integer, real);
}
NumberClass parseNumber(std::u16string_view text, int64_t& integer, double& real);

// The value of a text that classifyNumber called Integer or Decimal; integerValue saturates at the
// 64-bit limits for the longer digit runs of parseIntegerPrefix.
int64_t integerValue(std::string_view digits);
double decimalValue(std::string_view text);

// Display rule of a Real: "%.8f", then trailing zeros and a bare trailing point removed.
std::string formatReal(double value);
std::u16string formatRealU16(double value);
// How a Real is written to a text file: the shortest fixed-point text that reads back as the same
// number. That is the shown text wherever the shown text is exact; eight decimals would cut a value
// with more digits on every save.
std::string formatRealForFile(double value);
std::u16string formatInteger(int64_t value);

// Prefix parses used when a text cell is read as a number: leading white space and a sign are
// accepted, parsing stops at the first character that does not fit; nothing parsed gives 0.
int64_t parseIntegerPrefix(std::u16string_view text);
double parseDoublePrefix(std::u16string_view text);
