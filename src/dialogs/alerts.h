#pragma once
// Modal alert boxes, yes/no questions, messages and the printer check; each draws straight
// on the screen and puts it back when it closes.
#include <string_view>

// ShowMessage and the hotkey texts, for the callers that reach them through here.
#include "console/messages.h"

namespace vermala {

// "[line|line][&Knopf1|&Knopf2]": the chosen button 1..3, or 0 for Esc. `focus` holds the
// focused button on entry and the last focused one afterwards.
int ShowAlert(std::string_view alertBox, int& focus);
// ShowAlert with "][ &Ja | &Nein ]": 1 Ja, 2 Nein, 0 Esc.
int AskYesNo(std::string_view text, int& focus);
// True when LPT1 is ready; otherwise offers retry until ready or the user gives up (false).
bool CheckPrinterReady();

}  // namespace vermala
