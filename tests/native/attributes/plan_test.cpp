// What a run of 属性修改 sets, computed from the page's values alone.
#include <gtest/gtest.h>

#include "rename/attributes.h"

namespace vel::rename {
namespace {

using timebox::TimeOfDay;

std::string utcText(const DateParts& date, const TimeOfDay& time) {
    std::optional<SystemTime> s = utcSystemTime(date, time);
    if (!s) return "none";
    EXPECT_EQ(s->dayOfWeek, 0);
    EXPECT_EQ(s->milliseconds, 0);
    return dateTimeText({s->year, s->month, s->day, s->hour, s->minute, s->second});
}

TEST(AttributePlan, BitsAreExactlyTheTickedBoxes) {
    struct Case {
        AttributeBoxes boxes;
        uint32_t bits;
    };
    const Case cases[] = {
        {{false, false, false, false}, 0},   {{true, false, false, false}, 0x1}, {{false, true, false, false}, 0x2},
        {{false, false, true, false}, 0x20}, {{false, false, false, true}, 0x4}, {{true, true, true, true}, 0x27},
        {{true, false, true, false}, 0x21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attributeBits(c.boxes), c.bits)
            << c.boxes.readOnly << c.boxes.hidden << c.boxes.archive << c.boxes.system;
}

TEST(AttributePlan, EnteredChinaTimeBecomesUtc) {
    struct Case {
        DateParts date;
        TimeOfDay time;
        const char* utc;
    };
    const Case cases[] = {
        {{2006, 1, 1}, {12, 0, 0}, "2006-01-01 04:00:00"},
        {{2006, 1, 1}, {5, 0, 0}, "2005-12-31 21:00:00"},  // back over the day and the year
        {{2006, 1, 1}, {8, 0, 0}, "2006-01-01 00:00:00"},
        {{2006, 1, 1}, {7, 59, 59}, "2005-12-31 23:59:59"},
        {{2008, 3, 1}, {3, 30, 15}, "2008-02-29 19:30:15"},  // leap day
        {{2006, 1, 1}, {24, 0, 0}, "2006-01-01 16:00:00"},   // hour 24 is 00 of the next day
        {{2005, 12, 31}, {24, 0, 0}, "2005-12-31 16:00:00"},
        {{2006, 1, 1, 13, 45, 10}, {12, 0, 0}, "2006-01-01 04:00:00"},  // the date box's time is not used
        {{1601, 1, 1}, {8, 0, 0}, "1601-01-01 00:00:00"},               // the first instant a file time holds
        {{1601, 1, 1}, {7, 59, 59}, "none"},                            // before it: no time is made up
        {{1899, 12, 29}, {6, 0, 0}, "1899-12-28 22:00:00"},             // before the date-times' day 0
        {{30827, 12, 31}, {24, 0, 0}, "30827-12-31 16:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utcText(c.date, c.time), c.utc) << dateTimeText(c.date) << " " << c.time.hours;
}

TEST(AttributePlan, HourTwentyFourIsShownAsTheNextDay) {
    EXPECT_EQ(dateTimeText(localInstant({2005, 12, 31}, {24, 0, 0})), "2006-01-01 00:00:00");
    EXPECT_EQ(dateTimeText(localInstant({2008, 2, 28}, {24, 15, 0})), "2008-02-29 00:15:00");
    EXPECT_EQ(dateTimeText(localInstant({2006, 1, 1}, {12, 0, 0})), "2006-01-01 12:00:00");
}

TEST(AttributePlan, SaysWhatARunSetsOrWhyItCannot) {
    const DateParts day{2006, 1, 1};
    struct Case {
        const char* name;
        AttributePage page;
        const char* text;
        const char* refusal;
    };
    const Case cases[] = {
        {"nothing ticked", {}, "", ""},
        {"attributes, none ticked", {true, {}, {}, {}}, "属性 清除全部(只读、隐藏、系统、存档)", ""},
        {"attributes", {true, {true, true, true, true}, {}, {}}, "属性 只读、隐藏、系统、存档", ""},
        {"both times",
         {false, {}, {true, day, "12:00:00"}, {true, day, "24:00:00"}},
         "修改时间 2006-01-01 12:00:00, 创建时间 2006-01-02 00:00:00",
         ""},
        {"everything",
         {true, {false, true, false, false}, {true, day, "05:06:07"}, {}},
         "属性 隐藏, 修改时间 2006-01-01 05:06:07",
         ""},
        // An unticked time is not read, whatever its box holds.
        {"unticked time left unread",
         {true, {}, {false, day, "x"}, {false, day, ""}},
         "属性 清除全部(只读、隐藏、系统、存档)",
         ""},
        // Texts that reached a box past its key handler (pasted, typed by an
        // input method) are refused, not misread.
        {"box too short",
         {true, {true}, {true, day, "12:3"}, {}},
         "",
         "修改时间的时间框内容\"12:3\"无法识别(应为 时:分:秒), 未做任何修改"},
        {"hours out of range",
         {false, {}, {true, day, "12:00:00"}, {true, day, "25:00:00"}},
         "",
         "创建时间的时间框内容\"25:00:00\"无法识别(应为 时:分:秒), 未做任何修改"},
        {"not digits",
         {false, {}, {true, day, "1a:00:00"}, {}},
         "",
         "修改时间的时间框内容\"1a:00:00\"无法识别(应为 时:分:秒), 未做任何修改"},
        {"before 1601",
         {true, {}, {true, {1601, 1, 1}, "05:00:00"}, {}},
         "",
         "修改时间 1601-01-01 05:00:00 超出文件时间的范围, 未做任何修改"},
    };
    for (const Case& c : cases) {
        AttributePlan plan = planAttributes(c.page);
        EXPECT_EQ(plan.text, c.text) << c.name;
        EXPECT_EQ(plan.refusal, c.refusal) << c.name;
        if (!plan.refusal.empty()) {
            // A refused page sets nothing at all, not even the parts that could be read.
            EXPECT_FALSE(plan.bits || plan.modified || plan.created) << c.name;
        } else {
            EXPECT_EQ(plan.bits.has_value(), c.page.setBits) << c.name;
            EXPECT_EQ(plan.modified.has_value(), c.page.modified.on) << c.name;
            EXPECT_EQ(plan.created.has_value(), c.page.created.on) << c.name;
        }
    }
}

}  // namespace
}  // namespace vel::rename
