#pragma once
// The test backend: a script of keys, shift changes, mouse states and pauses fed to the
// program one item per wait, a settable clock that advances by each idle wait's length
// (a wait without limit to the end of a pause), and the
// cells of video memory readable by the tests. When the script has run out and the program
// keeps waiting, HeadlessScriptExhausted is thrown so a test fails at once instead of hanging.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/clock.h"

namespace vermala {

struct HeadlessScriptExhausted : std::runtime_error {
    HeadlessScriptExhausted() : std::runtime_error("headless script exhausted while the program waits for input") {}
};

void HeadlessReset();
// A character key (CP437 byte) or an extended key (ch 0 + scan code).
void HeadlessKey(std::uint8_t ch, std::uint8_t scan = 0);
// Each CP437 byte of the text as one key.
void HeadlessType(const std::string& cp437);
// Alt down, the key with this scan code, Alt up.
void HeadlessAltKey(std::uint8_t scan);
void HeadlessShift(int flags);
// A mouse state: buttons and 1-based cell.
void HeadlessMouse(int buttons, int column, int row);
// A left click: press and release at the cell.
void HeadlessClick(int column, int row);
// Notches of the mouse wheel: negative up (away from the user), positive down.
void HeadlessWheel(int notches);
// Nothing arrives for this long (virtual time).
void HeadlessPause(int ms);
// Items still waiting in the script.
std::size_t HeadlessPending();
// Called whenever the program looks for input and the script is empty; it may add steps
// (a long random run writes its script as it goes). Empty: none. Reset clears it.
void HeadlessSetRefill(std::function<void()> refill);
// Called whenever the program looks for input, before anything else; it may read the
// application's state (a test that counts what the program did). Reset clears it.
void HeadlessSetPollObserver(std::function<void()> observer);

void HeadlessSetClock(const ClockReading& now);
ClockReading HeadlessClockNow();
void HeadlessSetMouseHardware(bool present);
// Rows the pretended terminal shows (25 unless set).
void HeadlessSetTerminalRows(int rows);
int HeadlessBeepCount();
// Idle waits allowed after the script ran out before HeadlessScriptExhausted is thrown.
void HeadlessSetIdleLimit(int waits);
// How often the screen was flushed, and a row of the visible page as the last flush showed
// it (raw CP437; empty before the first flush).
int HeadlessFlushCount();
std::string HeadlessFlushedRow(int row);
// How often BackendStart / BackendStop ran.
int HeadlessStartCount();
int HeadlessStopCount();

}  // namespace vermala
