#pragma once
// Modal alert boxes, yes/no questions, messages and the printer check; each draws straight
// on the screen and puts it back when it closes.
#include <string>
#include <string_view>
#include <vector>

// ShowMessage and the hotkey texts, for the callers that reach them through here.
#include "console/messages.h"

namespace vermala {

// "[line|line][&Knopf1|&Knopf2]": the chosen button 1..3, or 0 for Esc. `focus` holds the
// focused button on entry and the last focused one afterwards.
int ShowAlert(std::string_view alertBox, int& focus);
// Where ShowAlert puts the parts of its box, from the box's text and the screen's rows alone.
struct AlertLayout {
    std::vector<std::string> lines;    // at most 5, each cut to the width a message may have
    std::vector<std::string> buttons;  // at most 3 labels, "&" before the hotkey
    int width = 0;                     // of the text area
    int left = 0, top = 0;             // 1-based; the frame stands one column and row outside
    int buttonRow = 0;
    int firstButtonStart = 0;          // the first button's "<" stands two columns right of it
};
// False (and nothing laid out) when `alertBox` is not "[text][buttons]".
bool LayoutAlert(std::string_view alertBox, int screenLines, AlertLayout& layout);

// ShowAlert with "][ &Ja | &Nein ]": 1 Ja, 2 Nein, 0 Esc.
int AskYesNo(std::string_view text, int& focus);
// "Diese Gattung (WPK:" + wpk + ") ist nicht vorhanden|Bitte eine Taste oder Maus drücken",
// waiting for a key or a click (the key is dropped).
void ShowSecurityMissing(std::string_view wpk);
// True when LPT1 is ready; otherwise offers retry until ready or the user gives up (false).
bool CheckPrinterReady();

}  // namespace vermala
