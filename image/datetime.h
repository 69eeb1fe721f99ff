// Date-times cross the boundary as doubles: days since 1899-12-30, the time
// of day as the fraction (the automation date of Windows).
#pragma once

#include <cstdint>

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

}  // namespace vel
