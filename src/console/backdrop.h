#pragma once
// The whole screen behind the windows: menu bar, desktop pattern and product line, and the
// screen drawn anew from it. It sits above the screen primitives, the menu bar and the
// window stack, so none of them calls up into another.

namespace vermala {

// Text mode, menu bar, desktop pattern on rows 2..screenLines-1 and the product line.
void DrawBackdrop();
// The backdrop, then every shown window in full, bottom to top.
void RedrawScreen();

}  // namespace vermala
