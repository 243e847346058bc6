#include "platform/clock.h"

#include <cstdio>

#include "platform/backend.h"

namespace vermala {

ClockReading ReadClock() { return BackendClock(); }

std::string TimeOfDayText() {
    const ClockReading now = BackendClock();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100, now.second % 100);
    return text;
}

std::int64_t MonotonicMs() { return BackendMonotonicMs(); }

void Beep() { BackendBeep(); }

}  // namespace vermala
