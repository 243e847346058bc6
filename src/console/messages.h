#pragma once
// Framed messages and texts with highlighted hotkeys, drawn straight on the screen; below
// the window stack and the dialogs, which both show them.
#include <string_view>

#include "platform/video.h"

namespace vermala {

// Inner text width that still keeps a box with its frame and margins on the screen.
constexpr int kMaxMessageText = kScreenColumns - 4;

// Message and alert colours: the inverse of normal text.
int AlertForeground();
int AlertBackground();

// How ShowMessage waits.
constexpr int kMessageStays = 0;    // left on screen, no wait
constexpr int kMessageKeepKey = 1;  // waits for a key or click, restores the screen, the key stays in keyText
constexpr int kMessageDropKey = 2;  // as kMessageKeepKey, and the key is discarded

// A framed one- or two-line message ("a|b"), optionally prefixed "[1", "[4" or "[A".."[V".
// One of the kMessage wait modes.
void ShowMessage(std::string_view text, int waitMode);
// Text with "&" marking highlighted characters, at 1-based (column, row), or at the cursor
// when both are 0.
void DrawHotkeyText(int column, int row, int foreground, int background, std::string_view text);
// The upper-case character behind the first "&" of a label, or 0 when there is none.
char HotkeyOfText(std::string_view text);

}  // namespace vermala
