#pragma once
// The plain title screen, the blinking "press a key" prompt on the bottom row, and the
// maker's texts that the title line, the product line and the exit screen show.
#include <string>

namespace vermala {

// The title line (80 characters, CP437): "Vermala V5.03 Depotverwaltung von Korvex" and the
// maker's address.
std::string TitleText();
// The product line on the bottom row of the backdrop (CP437, ends before the clock column).
std::string ProductLineText();
// The maker's contact block of the exit screen (CP437): name, two address lines, telephone
// and videotext.
std::string MakerName();
std::string MakerStreet();
std::string MakerTown();
std::string MakerTelephone();
std::string MakerVideotext();

// Clears the screen and writes titleLine, ruleLine and an empty line; the cursor is left
// at the start of row 4.
void PlainTitleScreen();
// Blinks a prompt on the bottom row until a key is pressed (the key is discarded) or any
// mouse button is down.
void WaitForKeyPrompt();

}  // namespace vermala
