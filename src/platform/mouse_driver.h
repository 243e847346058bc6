#pragma once
// The mouse driver: reset, show and hide the pointer (a counter as the driver keeps it),
// position in units of 8 per cell, buttons, a vertical limit, the text pointer masks.

namespace vermala {

// Function 0: false when there is no driver (then every other call does nothing).
bool MouseDriverReset();
// Functions 1 and 2.
void MouseDriverShow();
void MouseDriverHide();
// Function 3: buttons (kMouseLeft, kMouseRight, kMouseMiddle) and position in units of 8 per cell.
void MouseDriverRead(int& buttons, int& x, int& y);
// The wheel as the wheel extension of function 3 gives it: notches turned since the last
// call, negative away from the user (up), positive towards (down).
int MouseDriverTakeWheel();
// Function 8: vertical limit in units of 8.
void MouseDriverSetVerticalRange(int minY, int maxY);
// Function 0Ah: the software text pointer (cell AND screenMask XOR pointerMask).
void MouseDriverSetTextPointer(int screenMask, int pointerMask);

// For the renderer: whether the pointer is drawn.
bool MousePointerShown();

// For the input queue: apply a state the backend reported.
void MouseDriverApply(int buttons, int column, int row);
// For the backends: notches of the wheel (negative up).
void MouseDriverAddWheel(int notches);

void ResetMouseDriver();

}  // namespace vermala
