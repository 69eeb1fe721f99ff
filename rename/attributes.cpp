// 属性修改: what the page asks for, computed without the runtime.
#include <tuple>
#include <utility>

#include "rename/attributes.h"

namespace vel::rename {

namespace {

constexpr int64_t kDay = 86400;
constexpr int32_t kFirstYear = 1601, kLastYear = 30827;  // what a file time can hold

// Rounds toward negative infinity, unlike plain division: floorDiv(-1, 86400) is 0 - 1 = -1, so
// partsOf gives day -1 with rest 86399, which is 23:59:59.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Seconds from 1899-12-30 00:00:00; whole days count exactly as date-times.
int64_t secondsOf(const DateParts& date, const timebox::TimeOfDay& time, int32_t shiftHours) {
    // The time fields are zeroed so that the cast yields a whole day count, to which the time
    // box's seconds are added.
    DateParts day{date.year, date.month, date.day, 0, 0, 0};
    int64_t days = static_cast<int64_t>(toDateTime(day));
    // With shiftHours 8, a local 03:00 adds (3 - 8) * 3600 = -18000 seconds, which lands at 19:00
    // on the previous day. Hour 24 simply adds 86400, which carries into the next day.
    return days * kDay + (time.hours - shiftHours) * 3600 + time.minutes * 60 + time.seconds;
}

DateParts partsOf(int64_t seconds) {
    // Because of floorDiv, rest is always in [0, 86400), so the hour, minute and second below are
    // never negative.
    int64_t days = floorDiv(seconds, kDay), rest = seconds - days * kDay;
    DateParts p = fromDateTime(static_cast<double>(days));
    p.hour = static_cast<int32_t>(rest / 3600);
    p.minute = static_cast<int32_t>(rest / 60 % 60);
    p.second = static_cast<int32_t>(rest % 60);
    return p;
}

std::string attributeText(uint32_t bits) {
    std::string s;
    // The names come out in this fixed order, joined by 、. When no bit is set, the text says that
    // all four are cleared.
    for (auto [bit, name] : {std::pair<uint32_t, const char*>{kReadOnly, "只读"},
                             {kHidden, "隐藏"},
                             {kSystem, "系统"},
                             {kArchive, "存档"}}) {
        if (!(bits & bit)) continue;
        s += (s.empty() ? "" : "、");
        s += name;
    }
    return s.empty() ? "清除全部(只读、隐藏、系统、存档)" : s;
}

// The time one entry sets, or why it cannot be set.
struct ReadTime {
    std::optional<SystemTime> utc;
    std::string text, refusal;
};
// Refuses when the time box cannot be read or when the UTC instant falls outside the file-time
// years. The shown text always uses the local instant, while utc holds the instant shifted by
// kZoneHours.
ReadTime readTime(const TimeEntry& entry, const char* what) {
    ReadTime r;
    std::optional<timebox::TimeOfDay> time = timebox::readTimeBox(entry.boxText);
    if (!time) {
        r.refusal = std::string(what) + "的时间框内容\"" + entry.boxText + "\"无法识别(应为 时:分:秒), 未做任何修改";
        return r;
    }
    std::string local = dateTimeText(localInstant(entry.date, *time));
    r.utc = utcSystemTime(entry.date, *time);
    if (!r.utc)
        r.refusal = std::string(what) + " " + local + " 超出文件时间的范围, 未做任何修改";
    else
        r.text = std::string(what) + " " + local;
    return r;
}

}  // namespace

bool SystemTime::operator==(const SystemTime& o) const {
    return year == o.year && month == o.month && dayOfWeek == o.dayOfWeek && day == o.day && hour == o.hour &&
           minute == o.minute && second == o.second && milliseconds == o.milliseconds;
}

uint32_t attributeBits(const AttributeBoxes& boxes) {
    return (boxes.readOnly ? kReadOnly : 0) | (boxes.hidden ? kHidden : 0) | (boxes.archive ? kArchive : 0) |
           (boxes.system ? kSystem : 0);
}

DateParts localInstant(const DateParts& date, const timebox::TimeOfDay& time) {
    return partsOf(secondsOf(date, time, 0));
}

std::optional<SystemTime> utcSystemTime(const DateParts& date, const timebox::TimeOfDay& time) {
    DateParts p = partsOf(secondsOf(date, time, kZoneHours));
    // The check applies to the UTC year: a local 1601-01-01 03:00 becomes 1600-12-31 19:00 and is
    // refused.
    if (p.year < kFirstYear || p.year > kLastYear) return std::nullopt;
    auto u16 = [](int32_t v) { return static_cast<uint16_t>(v); };
    // dayOfWeek and milliseconds are always 0.
    return SystemTime{u16(p.year), u16(p.month), 0, u16(p.day), u16(p.hour), u16(p.minute), u16(p.second), 0};
}

AttributePlan planAttributes(const AttributePage& page) {
    AttributePlan plan;
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    // When setBits is off, the boxes are ignored and bits stays empty.
    if (page.setBits) {
        plan.bits = attributeBits(page.boxes);
        add("属性 " + attributeText(*plan.bits));
    }
    // Modified comes before created, so it is listed first in the text, and a refusal for it stops
    // before the created time is read.
    for (auto [entry, slot, what] : {std::tuple{&page.modified, &plan.modified, "修改时间"},
                                     std::tuple{&page.created, &plan.created, "创建时间"}}) {
        if (!entry->on) continue;
        ReadTime t = readTime(*entry, what);
        if (!t.refusal.empty()) {
            // A refusal returns a fresh plan with no bits, no times and no text, so no part of the
            // page is applied.
            AttributePlan refused;
            refused.refusal = t.refusal;
            return refused;
        }
        *slot = t.utc;
        add(t.text);
    }
    plan.text = text;
    return plan;
}

}  // namespace vel::rename
