// Scanning text as integers or decimals, and formatting integers and reals for the screen and files.
#include "model/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>

namespace {
// What classifyNumber sees in a text: its class, and for a number the sign, the digits as one
// integer (at most 19 of them, so no overflow) and where the point is.
struct NumberScan {
    NumberClass kind = NumberClass::Text;
    bool negative = false;
    uint64_t mantissa = 0;  // meaningful for at most 19 digits
    size_t dot = SIZE_MAX;  // index of the '.', SIZE_MAX for an integer
    // A decimal with more significant digits than a double always keeps (or digits so far behind
    // the point that the quick conversion does not apply): a number only if the double gives them back.
    bool mayLoseDigits = false;
};

// Significant digits that every double between the smallest and largest normal ones gives back.
constexpr size_t kDigitsADoubleKeeps = 15;
// Digits after the point that the quick conversion takes (the powers of ten that are exact doubles).
constexpr size_t kQuickFractionDigits = 22;

template <class Ch>
inline bool isDigitUnit(Ch c) {
    return static_cast<unsigned>(c) - '0' <= 9;
}

// Digits from the first that is not 0, in a run of digits with one point.
template <class Ch>
size_t significantDigits(const Ch* s, size_t n) {
    size_t k = 0;
    while (k < n && (s[k] == '0' || s[k] == '.')) ++k;
    size_t count = 0;
    for (; k < n; ++k) count += s[k] != '.';
    return count;
}

// Inlined, with the digits gathered in locals: parseNumber runs it on every field of every file
// read, and a call with the result in memory costs a third of its time.
template <class Ch>
[[gnu::always_inline]] inline NumberScan scanNumber(const Ch* s, size_t n) {
    if (n == 0) return {};
    size_t i = 0;
    bool negative = false;
    if (s[0] == '0') {
        if (n > 1 && s[1] != '.') return {};
    } else if (s[0] == '-') {
        if (n == 1) return {};
        negative = true;
        i = 1;  // the leading-zero rule does not apply after the sign
    }
    // The digits before the point, then after it, each in a loop of its own: a number's digits
    // cost one compare each.
    uint64_t mantissa = 0;
    size_t k = i;
    while (k < n && isDigitUnit(s[k])) mantissa = mantissa * 10 + static_cast<unsigned>(s[k++] - '0');
    if (k == n) {
        // At most 19 digits; an integer beyond the 64-bit range stays text, digit for digit, rather
        // than being clamped.
        if (n - i >= 20) return {};
        const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
        if (mantissa > limit) return {};
        return {NumberClass::Integer, negative, mantissa, SIZE_MAX};
    }
    if (s[k] != '.') return {};
    const size_t dot = k++;
    while (k < n && isDigitUnit(s[k])) mantissa = mantissa * 10 + static_cast<unsigned>(s[k++] - '0');
    if (k != n) return {};
    // Fewer digits than a double keeps need no count of the significant ones.
    const size_t significant = n - i - 1 <= kDigitsADoubleKeeps ? 0 : significantDigits(s + i, n - i);
    const bool mayLoseDigits = significant > kDigitsADoubleKeeps || n - dot - 1 > kQuickFractionDigits;
    return {NumberClass::Decimal, negative, mantissa, dot, mayLoseDigits};
}

// The significant digits of a decimal text or of a double, without leading or trailing zeros, and
// the power of ten that puts the point before the first of them: 0.0125 is ("125", -1).
struct Significand {
    std::string digits;
    int exponent = 0;
    bool operator==(const Significand&) const = default;
};

void trimZeros(Significand& s) {
    size_t leading = 0;
    while (leading < s.digits.size() && s.digits[leading] == '0') ++leading;
    s.digits.erase(0, leading);
    s.exponent -= static_cast<int>(leading);
    while (!s.digits.empty() && s.digits.back() == '0') s.digits.pop_back();
    if (s.digits.empty()) s.exponent = 0;
}

Significand significandOfText(std::string_view text) {
    Significand s;
    int beforePoint = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.') point = true;
        else if (c >= '0' && c <= '9') {
            s.digits.push_back(c);
            if (!point) ++beforePoint;
        }
    }
    s.exponent = beforePoint;
    trimZeros(s);
    return s;
}

Significand significandOfDouble(double value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
    const size_t e = text.find('e');
    Significand s;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') s.digits.push_back(c);
    int power = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), power);
    s.exponent = power + 1;
    trimZeros(s);
    return s;
}

// Whether the double that a decimal text reads as gives back every digit of the text.
bool keepsDigits(std::string_view text, double value) {
    return std::isfinite(value) && significandOfText(text) == significandOfDouble(value);
}

// A decimal that may lose digits is a number only when it does not.
template <class Ch>
NumberClass checkedClass(const Ch* s, size_t n) {
    const NumberScan scan = scanNumber(s, n);
    if (scan.kind != NumberClass::Decimal || !scan.mayLoseDigits) return scan.kind;
    const std::string narrow(s, s + n);
    return keepsDigits(narrow, decimalValue(narrow)) ? NumberClass::Decimal : NumberClass::Text;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isSpace(char16_t c) { return c == ' ' || (c >= 9 && c <= 13); }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }
}  // namespace

NumberClass parseNumberScan(std::string_view text, int64_t& integer, double& real) {
    const NumberScan scan = scanNumber(text.data(), text.size());
    if (scan.kind == NumberClass::Integer) {
        integer = scan.negative ? static_cast<int64_t>(0 - scan.mantissa) : static_cast<int64_t>(scan.mantissa);
        return NumberClass::Integer;
    }
    if (scan.kind != NumberClass::Decimal) return scan.kind;
    const size_t fraction = text.size() - scan.dot - 1;
    if (!scan.mayLoseDigits && scan.mantissa < (uint64_t(1) << 53)) {
        // Both operands are exact doubles, so the quotient rounds correctly.
        const double v = static_cast<double>(scan.mantissa) / kPowersOfTen[fraction];
        real = (scan.negative && text.size() > 2) ? -v : v;  // "-." reads as 0, not -0
        return NumberClass::Decimal;
    }
    real = decimalValue(text);
    return !scan.mayLoseDigits || keepsDigits(text, real) ? NumberClass::Decimal : NumberClass::Text;
}

NumberClass parseNumber(std::u16string_view text, int64_t& integer, double& real) {
    const NumberClass kind = classifyNumber(text);
    if (kind == NumberClass::Text) return kind;
    const std::string narrow(text.begin(), text.end());  // a number is ASCII
    if (kind == NumberClass::Integer)
        integer = integerValue(narrow);
    else
        real = decimalValue(narrow);
    return kind;
}

NumberClass classifyNumber(std::u16string_view text) { return checkedClass(text.data(), text.size()); }
NumberClass classifyNumber(std::string_view text) { return checkedClass(text.data(), text.size()); }

int64_t integerValue(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        unsigned d = static_cast<unsigned>(text[i] - '0');
        if (d > 9) break;
        if (magnitude > (limit - d) / 10) {
            magnitude = limit;  // saturate like the C library does
            break;
        }
        magnitude = magnitude * 10 + d;
    }
    if (negative) return magnitude == (uint64_t(1) << 63) ? std::numeric_limits<int64_t>::min()
                                                          : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
}

double decimalValue(std::string_view text) {
    // Fast path: at most 15 significant digits and 22 after the point make digits / 10^k an exact
    // division of two exactly representable doubles, which rounds correctly.
    bool negative = !text.empty() && text[0] == '-';
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool dot = false, simple = true, anyDigit = false;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '.') anyDigit = true;
        if (c == '.') {
            dot = true;
            continue;
        }
        if (c < '0' || c > '9') {
            simple = false;
            break;
        }
        if (mantissa != 0 || c != '0') ++digits;
        mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        if (dot) ++fraction;
        if (digits > 15 || fraction > 22) {
            simple = false;
            break;
        }
    }
    if (simple) {
        if (!anyDigit) return 0.0;  // "." and "-." read as 0, never as -0
        double v = static_cast<double>(mantissa) / kPowersOfTen[fraction];
        return negative ? -v : v;
    }
    std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);  // "." and "-." convert nothing and give 0
}

std::string formatReal(double value) {
    char buf[400];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 8);
    std::string s(buf, result.ptr);
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

std::string formatRealForFile(double value) {
    if (!std::isfinite(value)) return formatReal(value);
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

std::u16string formatRealU16(double value) {
    std::string s = formatReal(value);
    return std::u16string(s.begin(), s.end());
}

std::u16string formatInteger(int64_t value) {
    char buf[24];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::u16string(buf, result.ptr);
}

int64_t parseIntegerPrefix(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string digits = negative ? "-" : "";
    while (i < text.size() && isDigit(text[i])) digits.push_back(static_cast<char>(text[i++]));
    return integerValue(digits);
}

double parseDoublePrefix(std::u16string_view text) {
    // Only the decimal and exponent forms count; the matched span goes to strtod, which reads it the
    // same way in every build.
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    std::string span;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) span.push_back(static_cast<char>(text[i++]));
    size_t mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i])) span.push_back(static_cast<char>(text[i++])), ++mantissaDigits;
    if (i < text.size() && text[i] == '.') {
        span.push_back('.');
        ++i;
        while (i < text.size() && isDigit(text[i])) span.push_back(static_cast<char>(text[i++])), ++mantissaDigits;
    }
    if (mantissaDigits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent.push_back(static_cast<char>(text[j++]));
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) exponent.push_back(static_cast<char>(text[j++]));
            span += exponent;
        }
    }
    return std::strtod(span.c_str(), nullptr);
}
