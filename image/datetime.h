// Date-times cross the boundary as doubles: days since 1899-12-30, the time
// of day as the fraction (the automation date of Windows).
#pragma once

#include <cstdint>
#include <string>

namespace vel {

struct DateParts {
    int32_t year = 1899, month = 12, day = 30;
    int32_t hour = 0, minute = 0, second = 0;
};

double toDateTime(const DateParts& p);
// The same from a day count since 1899-12-30 and the second of that day.
double toDateTime(int64_t days, int32_t secondOfDay);
// Rounds to the nearest second.
DateParts fromDateTime(double d);
// The same rounding, as the day count and the second of that day: what a
// caller needs that works out the date once for many times of one day.
void splitDateTime(double d, int64_t& days, int32_t& secondOfDay);

// The program's one text of a date-time, "2006-05-04 09:03:05": the year
// with as many digits as it has, the rest two each.
std::string dateTimeText(const DateParts& p);
std::string dateTimeText(double d);  // rounded to the second
// The same in two pieces, for a writer of many stamps that works the date out
// once per day: the date and a space ("2006-05-04 ", at most 18 bytes), and
// the time of day from the second of the day ("09:03:05"). Each returns the
// end of what it wrote, not terminated.
char* putDate(char* out, const DateParts& p);
char* putTime(char* out, int32_t secondOfDay);

}  // namespace vel
