#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"

namespace vermala {

namespace {

enum class StepKind { Key, Alt, Shift, Mouse, Wheel, Pause };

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
    int flushes = 0;
    std::vector<ScreenCell> flushed;  // the visible page as the last flush showed it
    int terminalRows = 25;
    std::function<void()> refill;
    std::function<void()> pollObserver;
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
        case StepKind::Wheel: MouseDriverAddWheel(step.flags); break;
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
    if (headless.pollObserver) headless.pollObserver();
    // Input arrives only when the program has taken what came before, one step at a time,
    // so the order of keys and clicks is the order of the script.
    // A wait ends when its time is up or when the next input comes, whichever is first: a
    // pause in the script is input coming later; a wait without limit jumps to it.
    if (InputQueued()) {
        // The terminal has nothing new meanwhile: the wait lasts its whole length.
        if (waitMs > 0) AdvanceClock(waitMs);
        return;
    }
    if (waitMs != 0) {
        std::int64_t ms = waitMs;
        if (headless.monotonic < headless.pauseUntil) {
            const std::int64_t left = headless.pauseUntil - headless.monotonic;
            ms = ms < 0 ? left : std::min(ms, left);
        }
        if (ms > 0) AdvanceClock(static_cast<int>(ms));
    }
    if (headless.monotonic < headless.pauseUntil) return;
    if (headless.script.empty() && headless.refill) headless.refill();
    if (!headless.script.empty()) {
        headless.idleAfterEnd = 0;
        ReleaseStep();
        return;
    }
    if (waitMs != 0 && ++headless.idleAfterEnd > headless.idleLimit) {
        headless.idleAfterEnd = 0;
        throw HeadlessScriptExhausted();
    }
}

void BackendFlush() {
    ++headless.flushes;
    const ScreenCell* page = VideoPage(VisiblePage());
    headless.flushed.assign(page, page + kScreenColumns * VideoRows());
}

void BackendEndIfTerminalLost() {}

void BackendBeep() { ++headless.beeps; }
bool BackendHasMouse() { return headless.mouseHardware; }
int BackendTerminalRows() { return headless.terminalRows; }
ClockReading BackendClock() {
    ClockReading now = headless.clock;
    now.millisecond = static_cast<int>(headless.secondCarry);
    return now;
}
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
    HeadlessMouse(kMouseLeft, column, row);
    HeadlessMouse(0, column, row);
}

void HeadlessWheel(int notches) {
    Step step;
    step.kind = StepKind::Wheel;
    step.flags = notches;
    Push(step);
}

void HeadlessPause(int ms) {
    Step step;
    step.kind = StepKind::Pause;
    step.ms = ms;
    Push(step);
}

std::size_t HeadlessPending() { return headless.script.size(); }
void HeadlessSetRefill(std::function<void()> refill) { headless.refill = std::move(refill); }
void HeadlessSetPollObserver(std::function<void()> observer) { headless.pollObserver = std::move(observer); }
void HeadlessSetClock(const ClockReading& now) { headless.clock = now; }
ClockReading HeadlessClockNow() { return headless.clock; }
void HeadlessSetMouseHardware(bool present) { headless.mouseHardware = present; }
void HeadlessSetTerminalRows(int rows) { headless.terminalRows = rows; }
int HeadlessBeepCount() { return headless.beeps; }
void HeadlessSetIdleLimit(int waits) { headless.idleLimit = waits; }
int HeadlessStartCount() { return headless.starts; }
int HeadlessStopCount() { return headless.stops; }

int HeadlessFlushCount() { return headless.flushes; }

std::string HeadlessFlushedRow(int row) {
    std::string text;
    if (row < 1 || static_cast<std::size_t>(row * kScreenColumns) > headless.flushed.size()) return text;
    for (int c = 0; c < kScreenColumns; ++c)
        text += static_cast<char>(headless.flushed[static_cast<std::size_t>((row - 1) * kScreenColumns + c)].ch);
    return text;
}


}  // namespace vermala
