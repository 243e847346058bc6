#pragma once
// Time of day, today's date, a monotonic millisecond count and the bell.
#include <cstdint>
#include <string>

namespace vermala {

struct ClockReading {
    int hour = 0, minute = 0, second = 0;
    int day = 1, month = 1, year = 2000;  // four-digit year
    int millisecond = 0;                  // within the second
};

ClockReading ReadClock();
// "hh:mm:ss"
std::string TimeOfDayText();
// Milliseconds since an arbitrary start; only differences mean anything.
std::int64_t MonotonicMs();
void Beep();

}  // namespace vermala
