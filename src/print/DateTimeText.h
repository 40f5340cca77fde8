// The fixed-layout time and date texts of the time stamp and the print
// header and footer. They do not follow the regional settings.
#pragma once
#include <string>

namespace qf {

struct ClockReading {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// Hour (0-23, not turned into a 12-hour clock), ":", minute, then "AM" below
// hour 12 and "PM" from it: '14:05PM'. Always 7 characters for valid times.
std::string FormatTimeText(const ClockReading &clock);

// Day "/" month "/" year, each below 10 with one leading zero: '05/03/2006'.
std::string FormatDateText(const ClockReading &clock);

// The same texts from the local clock, each reading the clock by itself.
std::string TimeText();
std::string DateText();

}  // namespace qf
