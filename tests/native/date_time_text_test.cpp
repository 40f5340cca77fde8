// The time stamp's fixed layout: 24-hour value with an AM/PM suffix, day first.
#include <gtest/gtest.h>

#include "print/DateTimeText.h"

namespace qf {
namespace {

// The hour keeps its 24-hour value, padded to two digits, and takes AM for 0 to 11 and PM for 12
// to 23. Both 12:00 (PM) and 00:00 (AM) are covered, and every text is seven characters long.
TEST(DateTimeText, TimeTable) {
    struct Case { unsigned hour, minute; const char *text; };
    const Case cases[] = {
        {9, 5, "09:05AM"}, {0, 0, "00:00AM"}, {14, 5, "14:05PM"}, {12, 30, "12:30PM"},
        {23, 59, "23:59PM"}, {0, 7, "00:07AM"}, {11, 59, "11:59AM"}, {12, 0, "12:00PM"},
    };
    for (const Case &c : cases) {
        ClockReading clock;
        clock.hour = c.hour;
        clock.minute = c.minute;
        EXPECT_EQ(FormatTimeText(clock), c.text) << c.hour << ":" << c.minute;
        EXPECT_EQ(FormatTimeText(clock).size(), 7u);
    }
}

// Day first, then month, each padded to two digits, and a four-digit year, all separated by '/';
// day 5 of month 3 of 2006 gives "05/03/2006".
TEST(DateTimeText, DateTable) {
    struct Case { unsigned day, month, year; const char *text; };
    const Case cases[] = {
        {5, 3, 2006, "05/03/2006"}, {31, 12, 2026, "31/12/2026"}, {1, 1, 2027, "01/01/2027"}, {10, 10, 1999, "10/10/1999"},
    };
    for (const Case &c : cases) {
        ClockReading clock;
        clock.day = c.day;
        clock.month = c.month;
        clock.year = c.year;
        EXPECT_EQ(FormatDateText(clock), c.text);
    }
}

}  // namespace
}  // namespace qf
