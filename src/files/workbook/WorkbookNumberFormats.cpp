// Classifying format codes, and converting between serial and calendar dates in both date systems.
#include "files/workbook/WorkbookNumberFormats.h"

#include "platform/AsciiCase.h"

#include <cmath>
#include <vector>

namespace workbook {

namespace {

// Sorts number format codes into dates, times, both or neither, and converts serial day numbers to
// calendar dates and back. reportedNumFormat passes built-in ids through and asks
// classifyFormatCode about custom ones, which gathers the code's letters in one pass and then
// settles each m as month or minutes from its neighbours. unpackSerialDate and serialDate both
// work through a day count from 1970-01-01 and both adjust for the 29 February 1900 of the 1900
// system. No state is kept between calls. startsWithNoCase needs `at` within the text and a word
// in lower case.
bool startsWithNoCase(std::u16string_view text, size_t at, std::u16string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (asciiLower(text[at + i]) != word[i]) return false;
    return true;
}

// "[h]", "[mm]", "[ss]": elapsed hours, minutes or seconds.
bool isElapsedTime(std::u16string_view inside) {
    if (inside.empty()) return false;
    const char16_t first = asciiLower(inside[0]);
    if (first != u'h' && first != u'm' && first != u's') return false;
    // Repeating one letter is what tells a unit from a colour: "[mm]" passes, while "[Magenta]"
    // starts with m and fails at the a.
    for (char16_t c : inside)
        if (asciiLower(c) != first) return false;
    return true;
}

// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the end of the year. March is then month 0, and 1 April gives (153 + 2) / 5 = 31 days
    // after 1 March.
    y -= m <= 2;
    // Integer division rounds towards zero, so negative years are shifted first to round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Taking out the leap days makes the division by 365 exact at the edges: the era's last day,
    // 146096, gives (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

const int64_t kDay1899_12_30 = daysFromCivil(1899, 12, 30);
const int64_t kDay1904_01_01 = daysFromCivil(1904, 1, 1);
constexpr int64_t kMillisecondsPerDay = 86400000;
constexpr double kLastSerial1900 = 2958466;  // 1 January 10000
// 1 January 1904 is day 1462 in the 1900 system, so the same calendar end comes that much earlier.
// Both limits are exclusive.
constexpr double kLastSerial1904 = kLastSerial1900 - 1462;

}  // namespace

FormatClass classifyFormatCode(std::u16string_view code) {
    bool date = false, time = false;
    std::vector<char16_t> letters;  // 'y', 'd', 'm', 'h', 's' in order, for telling months from minutes
    for (size_t i = 0; i < code.size(); ++i) {
        const char16_t c = asciiLower(code[i]);
        if (c == u';') break;  // only the first section
        if (c == u'"') {
            size_t close = code.find(u'"', i + 1);
            // An unclosed quote ends the scan, but the letters gathered before it still count.
            if (close == std::u16string_view::npos) break;
            i = close;
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;  // the next character is literal text, a space width or a fill
            continue;
        }
        if (c == u'[') {
            size_t close = code.find(u']', i + 1);
            if (close == std::u16string_view::npos) break;
            const std::u16string_view inside = code.substr(i + 1, close - i - 1);
            if (isElapsedTime(inside)) {
                time = true;
                // Elapsed hours make a following "mm" minutes; elapsed minutes are no month.
                const char16_t unit = asciiLower(inside[0]);
                // The capital lets the second pass take elapsed minutes as time without looking at
                // their neighbours.
                letters.push_back(unit == u'm' ? u'M' : unit);
            }
            i = close;
            continue;
        }
        // Must come before the switch, where the e of "General" would count as a year. The index
        // moves to the word's last letter, and the loop steps past it.
        if (startsWithNoCase(code, i, u"general")) {
            i += 6;
            continue;
        }
        if (startsWithNoCase(code, i, u"am/pm")) {
            time = true;
            i += 4;
            continue;
        }
        if (startsWithNoCase(code, i, u"a/p")) {
            time = true;
            i += 2;
            continue;
        }
        switch (c) {
            case u'e':
                if (i + 1 < code.size() && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
                    ++i;  // scientific notation
                    break;
                }
                date = true;  // the year of some calendars
                break;
            case u'y':
            case u'd':
            case u'm':
            case u'h':
            case u's':
                // A run counts once, so "yyyy-mm-dd" leaves y, m, d and "h:mm:ss" leaves h, m, s.
                if (letters.empty() || letters.back() != c) letters.push_back(c);
                break;
            default: break;
        }
    }
    for (size_t k = 0; k < letters.size(); ++k) {
        switch (letters[k]) {
            case u'y':
            case u'd': date = true; break;
            case u'h':
            case u's':
            case u'M': time = true; break;
            // "yyyy-mm-dd h:mm" leaves y, m, d, h, m: the first m has y and d beside it and is a
            // month, the last follows h and is minutes, so the code is a DateTime.
            case u'm': {
                // Minutes right after hours or right before seconds; a month otherwise.
                const bool minute = (k > 0 && letters[k - 1] == u'h') || (k + 1 < letters.size() && letters[k + 1] == u's');
                (minute ? time : date) = true;
                break;
            }
            default: break;
        }
    }
    if (date && time) return FormatClass::DateTime;
    if (date) return FormatClass::Date;
    if (time) return FormatClass::Time;
    return FormatClass::Other;
}

uint16_t reportedNumFormat(uint16_t fileId, std::u16string_view code) {
    if (fileId < kFirstCustomFormat) return fileId;
    // "yyyy/mm" reports 176, "[h]:mm" 177 and "0.000" 164.
    switch (classifyFormatCode(code)) {
        case FormatClass::Date: return kCustomDateFormat;
        case FormatClass::Time: return kCustomTimeFormat;
        case FormatClass::DateTime: return kDateTimeFormat;
        case FormatClass::Other: break;
    }
    return kCustomOtherFormat;
}

bool unpackSerialDate(double value, bool date1904, DateParts& parts) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(value >= 0) || value >= (date1904 ? kLastSerial1904 : kLastSerial1900)) return false;
    // Rounding before the split lets a carry reach the day: 1.999999999999 becomes day 2 at 0:00
    // and never second 60 of day 1.
    const int64_t total = std::llround(value * static_cast<double>(kMillisecondsPerDay));
    const int64_t days = total / kMillisecondsPerDay;
    int64_t rest = total % kMillisecondsPerDay;
    parts.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    parts.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    parts.second = static_cast<int>(rest / 1000);
    parts.millisecond = static_cast<int>(rest % 1000);
    if (date1904) {
        civilFromDays(kDay1904_01_01 + days, parts.year, parts.month, parts.day);
    } else if (days == 0) {
        // Days 0 and 60 are no calendar dates, so civilFromDays could not return them. Day 59 goes
        // through it as 30 December 1899 plus 60 days, which is 28 February.
        parts.year = 1900, parts.month = 1, parts.day = 0;
    } else if (days == 60) {
        parts.year = 1900, parts.month = 2, parts.day = 29;
    } else {
        // Before the counted 29 February the days start one later.
        civilFromDays(kDay1899_12_30 + days + (days < 60 ? 1 : 0), parts.year, parts.month, parts.day);
    }
    return true;
}

double serialDate(int year, int month, int day, int hour, int minute, double second, bool date1904) {
    const int64_t days = daysFromCivil(year, month, day);
    double serial;
    if (date1904) {
        serial = static_cast<double>(days - kDay1904_01_01);
    } else {
        serial = static_cast<double>(days - kDay1899_12_30);
        // 1 March 1900 lies 61 days after 30 December 1899 and stays 61, while 28 February lies 60
        // after it and becomes 59.
        if (serial < 61) serial -= 1;  // before the counted 29 February 1900
    }
    // The time is a fraction of a day: 6:00 adds 21600 / 86400 = 0.25.
    return serial + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

}  // namespace workbook
