#pragma once
// Modal alert boxes, yes/no questions, messages and the printer check; each draws straight
// on the screen and puts it back when it closes.
#include <string_view>

// "[line|line][&Knopf1|&Knopf2]": the chosen button 1..3, or 0 for Esc. `focus` holds the
// focused button on entry and the last focused one afterwards.
int ShowAlert(std::string_view alertBox, int& focus);
// ShowAlert with "][ &Ja | &Nein ]": 1 Ja, 2 Nein, 0 Esc.
int AskYesNo(std::string_view text, int& focus);
// A framed one- or two-line message ("a|b"), optionally prefixed "[1", "[4" or "[A".."[V".
// waitMode 0 leaves it on screen; otherwise waits for a key or click and restores the screen
// (2 also discards that key, other values leave it in keyText).
void ShowMessage(std::string_view text, int waitMode);
// True when LPT1 is ready; otherwise offers retry until ready or the user gives up (false).
bool CheckPrinterReady();
// Text with "&" marking highlighted characters, at 1-based (column, row), or at the cursor
// when both are 0.
void DrawHotkeyText(int column, int row, int foreground, int background, std::string_view text);
// The upper-case character behind the first "&" of a label, or 0 when there is none.
char HotkeyOfText(std::string_view text);
