#pragma once
// Depots as directories: the directory name of a depot number, and the menu functions that
// open a depot, create one, and choose the depot that opens at start-up.
#include <string>
#include <string_view>
#include <vector>

namespace vermala {

// "D" + number (trailing blanks removed) filled with "X" and cut to 8 characters, upper case:
// 1234 gives D1234XXX.
std::string DepotDirectoryName(std::string_view number);
// standardDrive + depotsDirectory + "\".
std::string DepotRoot();
// The depot list's text of a directory entry: cut before its first "X", then a leading "D"
// dropped (D1234XXX is listed as 1234).
std::string ShortDepotEntry(std::string_view entry);
// True when a list entry names a depot that its number opens (its folder holds "stamm.dat");
// "..", the drive entries and other folders do not.
bool IsDepotEntry(std::string_view entry);
// The sorted short entries of the depot root (entries 1..count; index 0 stays blank).
void ListDepots(std::vector<std::string>& entries, int& count);

// Menu "...&aufrufen": by number, from the list, or by a path typed in.
void OpenDepot();
// Menu "&Neues Depot eröffnen".
void CreateDepot();
// Menu "A&utostartgenerator": writes the depot to open at start-up into "startfil.dat".
void AutostartGenerator();

}  // namespace vermala
