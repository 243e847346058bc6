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

// Shift flags of interrupt 16h function 02h.
constexpr int kShiftRight = 1, kShiftLeft = 2, kShiftCtrl = 4, kShiftAlt = 8;

// One key if one is waiting. An empty call may block briefly (never spins), so a loop
// of reads keeps its pace without burning a core.
bool ReadKeyNoWait(KeyPress& key);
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
