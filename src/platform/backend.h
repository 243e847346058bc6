#pragma once
// The seam between the system and the machine. The terminal backend and the headless
// backend each implement these once; the program links one, the tests the other.
#include <cstdint>

#include "platform/clock.h"

namespace vermala {

// Takes over the user's terminal; false (with a message already printed) when it cannot.
bool BackendStart();
// Gives the terminal back; safe to call twice.
void BackendStop();
// Shows the visible page if waitMs is not 0, then waits up to waitMs for input (waitMs < 0:
// until input comes) and queues whatever arrived (QueueKey, QueueMouse ...). waitMs 0 only
// collects what is there.
void BackendPump(int waitMs);
// Brings the terminal up to date with the visible page now, before a step that may take long.
void BackendFlush();
void BackendBeep();
// The backend's own records back to their start (the test backend's script, clock and
// counters; the terminal backend redraws every cell at the next wait).
void BackendReset();
// Ends the program as a hang-up does when the user's terminal has gone (for a wait that
// reads no input, such as the wait for a printer command); nothing while it is there.
void BackendEndIfTerminalLost();
// Whether the terminal reports mouse events.
bool BackendHasMouse();
// Rows the user's terminal can show now; 0 when it cannot be told.
int BackendTerminalRows();
ClockReading BackendClock();
std::int64_t BackendMonotonicMs();

}  // namespace vermala
