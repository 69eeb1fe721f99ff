// The file list's texts: sizes, time stamps, types, the folder separator and
// the names an in-place rename accepts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "filelist/filelist.h"
#include "image/datetime.h"

using namespace vel;
using namespace vel::filelist;

TEST(SizeText, UnitsDropTheFraction) {
    struct Case {
        int32_t bytes;
        const char* want;
    } cases[] = {
        {0, "0B"},
        {1, "1B"},
        {1023, "1023B"},
        {1024, "1KB"},
        {1535, "1KB"},
        {1048575, "1023KB"},
        {1048576, "1MB"},
        {5242880, "5MB"},
        {1073741824, "1024MB"},
        {INT32_MAX, "2047MB"},
        {-1, "-1B"},
        {-5000, "-5000B"},
        {INT32_MIN, "-2147483648B"},
    };
    for (const Case& c : cases) EXPECT_EQ(sizeText(c.bytes), c.want) << "bytes " << c.bytes;
}

TEST(TimeStampText, TwoDigitsForAllButTheYear) {
    struct Case {
        DateParts when;
        const char* want;
    } cases[] = {
        {{2006, 5, 4, 9, 3, 5}, "2006-05-04 09:03:05"},
        {{2006, 12, 31, 23, 59, 59}, "2006-12-31 23:59:59"},
        {{2000, 1, 1, 0, 0, 0}, "2000-01-01 00:00:00"},
        {{1899, 12, 30, 0, 0, 0}, "1899-12-30 00:00:00"},  // what a failed time query gives
        {{999, 10, 10, 10, 10, 10}, "999-10-10 10:10:10"},
    };
    for (const Case& c : cases) EXPECT_EQ(dateTimeText(toDateTime(c.when)), c.want) << c.want;
}

// A listing writes its stamps through one writer, which keeps the text of
// the day before: every stamp must still be the one made on its own.
TEST(TimeStampText, OneWriterForManyStampsKeepsEachDay) {
    const double stamps[] = {
        toDateTime({2006, 5, 4, 9, 3, 5}),
        toDateTime({2006, 5, 4, 23, 59, 59}),
        toDateTime({2006, 5, 5, 0, 0, 0}),
        toDateTime({2006, 5, 4, 0, 0, 1}),             // back to a day written before
        toDateTime({2006, 5, 4, 0, 0, 0}) + 0.99998,   // 23:59:58.3: still the 4th
        toDateTime({2006, 5, 4, 0, 0, 0}) + 0.999999,  // rounds up into the 5th
        toDateTime({1899, 12, 29, 12, 0, 0}),          // before the epoch: a negative day
        toDateTime({1899, 12, 30, 12, 0, 0}),
        toDateTime({30827, 12, 31, 23, 59, 59}),
    };
    StampWriter writer;
    for (double d : stamps) {
        char out[32];
        writer.write(out, d);
        EXPECT_EQ(std::string(out), dateTimeText(d)) << d;
        DateParts p = fromDateTime(d);
        char want[32];
        std::snprintf(want, sizeof want, "%d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                      p.second);
        EXPECT_EQ(std::string(out), want) << d;
    }
}

// Splitting a date-time rounds to the nearest second, carrying into the next
// day; before the epoch the day counts back and the fraction
// forward. The same inside the int range, where the split takes a shortcut,
// and outside it.
TEST(TimeStampText, SplitRoundsToTheNearestSecond) {
    const double second = 1.0 / 86400;
    struct Case {
        double d;
        int64_t days;
        int32_t second;
    } cases[] = {
        {0, 0, 0},
        {38000.5, 38000, 43200},
        {38000 + 10.6 * second, 38000, 11},
        {38000 + 10.4 * second, 38000, 10},
        {38000.9999999, 38001, 0},  // 86399.99 s: the next day
        {-1.25, -1, 21600},
        {-0.9999999, -1, 0},             // back into the day before
        {3e9 + 0.5, 3000000000, 43200},  // beyond the int range
        {-3e9 - 0.5, -3000000000, 43200},
    };
    for (const Case& c : cases) {
        int64_t days = 0;
        int32_t secondOfDay = -1;
        splitDateTime(c.d, days, secondOfDay);
        EXPECT_EQ(days, c.days) << c.d;
        EXPECT_EQ(secondOfDay, c.second) << c.d;
    }
}

TEST(TypeText, TextAfterTheLastDot) {
    struct Case {
        const char* name;
        const char* want;
    } cases[] = {
        {"x.txt", "txt"},        {"y", ""},
        {"a.b.tar.gz", "gz"},    {"abc.", ""},
        {".profile", "profile"},  // a leading dot splits like any other
        {"歌曲.mp3", "mp3"},     {"文件.文本", "文本"},
    };
    for (const Case& c : cases) EXPECT_EQ(typeText(c.name), c.want) << c.name;
}

TEST(FolderWithSeparator, ExactlyOneTrailingBackslash) {
    struct Case {
        const char* path;
        const char* want;
    } cases[] = {
        {"C:\\d", "C:\\d\\"},
        {"C:\\d\\", "C:\\d\\"},
        {"C:\\d\\\\", "C:\\d\\"},
        {"C:\\", "C:\\"},
        {"C:", "C:\\"},
        // 運 is DF 5C: its trail byte is not a separator.
        {"C:\\運", "C:\\運\\"},
        {"C:\\運\\", "C:\\運\\"},
        {"C:\\乗\\\\", "C:\\乗\\"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(folderWithSeparator(c.path), c.want) << c.path;
}
