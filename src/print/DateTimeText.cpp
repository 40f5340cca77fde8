// The fixed-layout time and date texts.
#include "print/DateTimeText.h"

#include <cstdio>

namespace qf {

namespace {

// "%lu" with one leading zero below 10 and no other padding.
std::string TwoDigits(unsigned value) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), value < 10 ? "0%lu" : "%lu", static_cast<unsigned long>(value));
    return buffer;
}

}  // namespace

std::string FormatTimeText(const ClockReading &clock) {
    return TwoDigits(clock.hour) + ":" + TwoDigits(clock.minute) + (clock.hour < 12 ? "AM" : "PM");
}

std::string FormatDateText(const ClockReading &clock) {
    return TwoDigits(clock.day) + "/" + TwoDigits(clock.month) + "/" + TwoDigits(clock.year);
}

}  // namespace qf
