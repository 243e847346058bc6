// Stand-ins for steps other branches provide (mouse, menu bar, messages, main loop);
// this file goes when those land.
#include <string_view>

#include "console/input_events.h"
#include "console/menu_bar.h"
#include "dialogs/alerts.h"
#include "platform/keyboard.h"
#include "shell/main_loop.h"

void MouseReset() {}
void ShowMouse(bool) {}
void SetMouseRows(int, int) {}
void DrawMenuBar(bool) {}
void ReadMenuTable() {}
void ShowMessage(std::string_view, int) {}

// Waits for keys until the user ends the program (Ctrl+C in the terminal).
int MainLoop() {
    for (;;) {
        KeyPress key;
        ReadKeyNoWait(key);
    }
}
