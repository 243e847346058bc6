#pragma once
// Between the keyboard queue and the mouse driver, inside the platform layer only.

namespace vermala {

// Applies the first queued mouse report, wherever it stands; false when there is none.
bool TakeQueuedMouse();
// A press the key reader took into the driver state is reported by the next mouse read.
bool MousePressUnread();
void MarkMousePressSeen();
// One empty poll: every second one in a row waits for input. True when it waited.
bool PaceEmptyPoll();
// A poll that found input: the count of empty polls starts again.
void NotePollHit();

}  // namespace vermala
