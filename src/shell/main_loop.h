#pragma once
// The main menu loop with its menu table (bar and dispatch in one), the exit confirmation
// and the exit screen.
#include <string_view>

namespace vermala {

// Runs until the user confirms the exit; returns the process exit status.
int MainLoop();
// Asks whether to end; on "Ja" shows the exit screen and returns true.
bool ConfirmExit();
// The screen left behind when the program ends.
void ShowExitScreen();
// One pass of the loop; true when the program is to end.
bool MainLoopPass();
// Fills the menu bar from the menu table.
void ReadMenuTable();
// Runs the action of the menu table's row for a 20-character entry text; false if it has none.
bool DispatchMenuEntry(std::string_view entry);

}  // namespace vermala
