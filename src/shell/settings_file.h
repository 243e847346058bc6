#pragma once
// The program's settings file "startfil.dat" in the working directory: one line of eleven
// items, from and to AppState (the reserved ones kept to be written back unchanged).
#include <string_view>

namespace vermala {

constexpr std::string_view kSettingsFileName = "startfil.dat";

void ReadSettingsFile();
void WriteSettingsFile();

}  // namespace vermala
