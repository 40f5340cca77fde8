// The time and date texts from the local clock.
#include "print/DateTimeText.h"

#include <windows.h>

namespace qf {

namespace {

ClockReading ReadLocalClock() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return ClockReading{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
}

}  // namespace

std::string TimeText() { return FormatTimeText(ReadLocalClock()); }
std::string DateText() { return FormatDateText(ReadLocalClock()); }

}  // namespace qf
