#include <deque>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"

namespace vermala {

namespace {

enum class StepKind { Key, Alt, Shift, Mouse, Pause };

struct Step {
    StepKind kind = StepKind::Key;
    std::uint8_t ch = 0, scan = 0;
    int flags = 0, buttons = 0, column = 1, row = 1;
    int ms = 0;
};

struct HeadlessState {
    std::deque<Step> script;
    ClockReading clock{12, 0, 0, 20, 12, 2026};
    std::int64_t monotonic = 0;
    std::int64_t pauseUntil = 0;
    std::int64_t secondCarry = 0;
    bool mouseHardware = true;
    int beeps = 0;
    int idleLimit = 2000;
    int idleAfterEnd = 0;
    int starts = 0, stops = 0;
};

HeadlessState headless;

void AdvanceClock(int ms) {
    headless.monotonic += ms;
    headless.secondCarry += ms;
    while (headless.secondCarry >= 1000) {
        headless.secondCarry -= 1000;
        if (++headless.clock.second < 60) continue;
        headless.clock.second = 0;
        if (++headless.clock.minute < 60) continue;
        headless.clock.minute = 0;
        headless.clock.hour = (headless.clock.hour + 1) % 24;
    }
}

// Releases the next script step into the input queue.
void ReleaseStep() {
    const Step step = headless.script.front();
    headless.script.pop_front();
    switch (step.kind) {
        case StepKind::Key: QueueKey(step.ch, step.scan); break;
        case StepKind::Alt: QueueAltKey(step.scan); break;
        case StepKind::Shift: QueueShiftFlags(step.flags); break;
        case StepKind::Mouse: QueueMouse(step.buttons, step.column, step.row); break;
        case StepKind::Pause: headless.pauseUntil = headless.monotonic + step.ms; break;
    }
}

void Push(const Step& step) { headless.script.push_back(step); }

}  // namespace

bool BackendStart() {
    ++headless.starts;
    return true;
}

void BackendStop() { ++headless.stops; }

void BackendPump(int waitMs) {
    // Input arrives only when the program has taken what came before, one step at a time,
    // so the order of keys and clicks is the order of the script.
    if (InputQueued()) return;
    if (waitMs > 0) AdvanceClock(waitMs);
    if (headless.monotonic < headless.pauseUntil) return;
    if (!headless.script.empty()) {
        headless.idleAfterEnd = 0;
        ReleaseStep();
        return;
    }
    if (waitMs > 0 && ++headless.idleAfterEnd > headless.idleLimit) {
        headless.idleAfterEnd = 0;
        throw HeadlessScriptExhausted();
    }
}

void BackendBeep() { ++headless.beeps; }
bool BackendHasMouse() { return headless.mouseHardware; }
ClockReading BackendClock() { return headless.clock; }
std::int64_t BackendMonotonicMs() { return headless.monotonic; }

void HeadlessReset() { headless = HeadlessState{}; }
void BackendReset() { HeadlessReset(); }

void HeadlessKey(std::uint8_t ch, std::uint8_t scan) {
    Step step;
    step.kind = StepKind::Key;
    step.ch = ch;
    step.scan = scan;
    Push(step);
}

void HeadlessType(const std::string& cp437) {
    for (char c : cp437) HeadlessKey(static_cast<std::uint8_t>(c));
}

void HeadlessAltKey(std::uint8_t scan) {
    Step step;
    step.kind = StepKind::Alt;
    step.scan = scan;
    Push(step);
}

void HeadlessShift(int flags) {
    Step step;
    step.kind = StepKind::Shift;
    step.flags = flags;
    Push(step);
}

void HeadlessMouse(int buttons, int column, int row) {
    Step step;
    step.kind = StepKind::Mouse;
    step.buttons = buttons;
    step.column = column;
    step.row = row;
    Push(step);
}

void HeadlessClick(int column, int row) {
    HeadlessMouse(1, column, row);
    HeadlessMouse(0, column, row);
}

void HeadlessPause(int ms) {
    Step step;
    step.kind = StepKind::Pause;
    step.ms = ms;
    Push(step);
}

std::size_t HeadlessPending() { return headless.script.size(); }
void HeadlessSetClock(const ClockReading& now) { headless.clock = now; }
ClockReading HeadlessClockNow() { return headless.clock; }
void HeadlessSetMouseHardware(bool present) { headless.mouseHardware = present; }
int HeadlessBeepCount() { return headless.beeps; }
void HeadlessSetIdleLimit(int waits) { headless.idleLimit = waits; }
int HeadlessStartCount() { return headless.starts; }
int HeadlessStopCount() { return headless.stops; }

}  // namespace vermala
