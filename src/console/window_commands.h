#pragma once
// Closing a window by its close box and moving it by mouse drag or with the cursor keys.

namespace vermala {

// Carries out the part in inputEvent.part for `window`; afterwards inputEvent.window is 0.
void WindowCommand(int window);

}  // namespace vermala
