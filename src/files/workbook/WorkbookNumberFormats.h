#pragma once
// Number formats of workbook cells: which ids are dates and times, what a custom format code
// shows, and how a serial date number unpacks into a calendar date and a time of day.
#include <cstdint>
#include <string_view>

namespace workbook {

// Ids below this one are built into the spreadsheet programs; the ones from here on are custom
// codes stored in the file.
constexpr uint16_t kFirstCustomFormat = 164;

// What a custom format reports as its number format: its class, read from its code.
constexpr uint16_t kCustomDateFormat = 176;
constexpr uint16_t kCustomTimeFormat = 177;
constexpr uint16_t kDateTimeFormat = 22;  // also the built-in "m/d/yy h:mm"
constexpr uint16_t kCustomOtherFormat = kFirstCustomFormat;

enum class FormatClass { Other, Date, Time, DateTime };

// The class of a format code, judged from its first section: date parts (year, month, day), time
// parts (hour, minute, second, AM/PM, elapsed time), both or neither. Quoted and escaped text,
// colours, conditions and locale tags do not count.
FormatClass classifyFormatCode(std::u16string_view code);

// The number format a cell format reports: a built-in id as it is, a custom one by its class.
uint16_t reportedNumFormat(uint16_t fileId, std::u16string_view code);

struct DateParts {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// A serial date number as a date and a time of day, rounded to the millisecond. In the 1900 system
// day 1 is 1 January 1900, day 0 is "0 January 1900" and day 60 the 29 February 1900 that the
// spreadsheet programs count; in the 1904 system day 0 is 1 January 1904. False for negative
// numbers, numbers past the year 9999 and NaN.
bool unpackSerialDate(double value, bool date1904, DateParts& parts);

// The serial number of a date and time (the inverse, for dates written as text in a file).
double serialDate(int year, int month, int day, int hour, int minute, double second, bool date1904);

}  // namespace workbook
