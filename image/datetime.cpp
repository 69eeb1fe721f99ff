#include "image/datetime.h"

#include <cmath>

#include "text/decimal.h"

namespace vel {

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's method).
constexpr int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
}

constexpr int64_t kEpochOffset = daysFromCivil(1899, 12, 30);
}  // namespace

double toDateTime(const DateParts& p) {
    return toDateTime(daysFromCivil(p.year, p.month, p.day) - kEpochOffset, p.hour * 3600 + p.minute * 60 + p.second);
}

double toDateTime(int64_t days, int32_t secondOfDay) {
    double fraction = secondOfDay / 86400.0;
    // Before the epoch the fraction counts forward from the (negative) day too.
    return days >= 0 ? days + fraction : days - fraction;
}

void splitDateTime(double d, int64_t& days, int32_t& secondOfDay) {
    // A listing splits 100,000 times. Within the int range, as the date of
    // any file is, 32-bit conversions (an instruction each) do what trunc,
    // llround and a 64-bit conversion do through library calls on the 32-bit
    // target.
    double whole;
    if (d > -2147483648.0 && d < 2147483648.0) {
        auto w = static_cast<int32_t>(d);
        whole = w;
        days = w;
    } else {
        whole = std::trunc(d);
        days = static_cast<int64_t>(whole);
    }
    double x = std::fabs(d - whole) * 86400.0;
    auto seconds = static_cast<int32_t>(x);
    if (x - seconds >= 0.5) ++seconds;  // to the nearest, halves up, as llround for x >= 0
    if (seconds >= 86400) {
        seconds -= 86400;
        days += d >= 0 ? 1 : -1;
    }
    secondOfDay = static_cast<int32_t>(seconds);
}

DateParts fromDateTime(double d) {
    int64_t days;
    int32_t seconds;
    splitDateTime(d, days, seconds);
    DateParts p;
    civilFromDays(days + kEpochOffset, p.year, p.month, p.day);
    p.hour = seconds / 3600;
    p.minute = seconds / 60 % 60;
    p.second = seconds % 60;
    return p;
}

char* putDate(char* out, const DateParts& p) {
    char* at = decimal::put(out, p.year);
    *at++ = '-';
    at = decimal::putTwo(at, p.month);
    *at++ = '-';
    at = decimal::putTwo(at, p.day);
    *at++ = ' ';
    return at;
}

char* putTime(char* out, int32_t secondOfDay) {
    char* at = decimal::putTwo(out, secondOfDay / 3600);
    *at++ = ':';
    at = decimal::putTwo(at, secondOfDay / 60 % 60);
    *at++ = ':';
    return decimal::putTwo(at, secondOfDay % 60);
}

std::string dateTimeText(const DateParts& p) {
    char text[32];
    char* end = putTime(putDate(text, p), p.hour * 3600 + p.minute * 60 + p.second);
    return std::string(text, end);
}

std::string dateTimeText(double d) { return dateTimeText(fromDateTime(d)); }

}  // namespace vel
