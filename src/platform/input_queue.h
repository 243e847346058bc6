#pragma once
// Between the keyboard queue and the mouse driver, inside the platform layer only.

namespace vermala {

// Applies the first queued mouse report, wherever it stands; false when there is none.
bool TakeQueuedMouse();
// A press the key reader took into the driver state is reported by the next mouse read.
bool MousePressUnread();
void MarkMousePressSeen();
// The short wait of a reader that keeps missing what is queued: it catches its breath in the
// middle of an action, so the backend sends no frame for it unless the screen has gone
// unsent for a while.
constexpr int kBriefWaitMs = 20;
// One empty poll: the second in a row looks for new input without waiting, every later one
// waits for it (and sends the frame). True when it looked or waited.
bool PaceEmptyPoll();
// A poll that found input: the count of empty polls starts again.
void NotePollHit();

}  // namespace vermala
