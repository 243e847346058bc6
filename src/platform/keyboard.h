#pragma once
// The keyboard as the BIOS gives it: one key without waiting (a character, or NUL and a
// scan code), the shift-state flags, and the help key F1 that is taken before any reader.
#include <cstdint>

#include "platform/key_codes.h"

namespace vermala {

struct KeyPress {
    std::uint8_t ch = 0;    // the character; 0 for an extended key
    std::uint8_t scan = 0;  // the second code of an extended key
};

// One key if one is waiting. An empty call may wait for input (never spins): until input
// comes, or until the next wake-up below is due, so an idle program sleeps.
bool ReadKeyNoWait(KeyPress& key);

// Wake-ups of the waits of empty reads. While `on`, a wait ends at the next change of the
// second (a clock is on the screen).
void WakeEverySecond(bool on);
// A wait ends no later than this MonotonicMs() time; a loop that counts time sets it before
// each read. Dropped once it has passed.
void WakeAt(std::int64_t monotonicMs);
// How long the next idle wait may last: -1 until input comes, else milliseconds.
int IdleWaitMs();
// Current shift flags.
int KeyboardShiftFlags();
// True when a key is waiting (nothing is consumed).
bool KeyWaiting();

// F1 runs this routine instead of reaching a reader, while the help key is enabled.
void SetHelpKeyRoutine(void (*routine)());
void EnableHelpKey(bool on);
bool HelpKeyEnabled();

// For the backends: what arrived from the user, in order.
void QueueKey(std::uint8_t ch, std::uint8_t scan);
void QueueShiftFlags(int flags);
// An Alt combination as a PC keyboard gives it: Alt down, the key, Alt up.
void QueueAltKey(std::uint8_t scan);
// The mouse: buttons (1 left, 2 right, 4 middle) and the 1-based cell of the pointer.
void QueueMouse(int buttons, int column, int row);
bool InputQueued();

void ResetKeyboard();

}  // namespace vermala
