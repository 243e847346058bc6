#pragma once
// Depots as directories: the directory name of a depot number, and the menu functions that
// open a depot, create one, and choose the depot that opens at start-up.
#include <string>
#include <string_view>
#include <vector>

namespace vermala {

// "D" + number (trailing blanks removed) filled with "X" and cut to 8 characters, upper case:
// 1234 gives D1234XXX. A number of more than 7 characters ending in a backup's mark
// ("DM", "DM2" ... "DM9") takes the mark as the folder's extension: 123456DM2 gives
// D123456X.DM2, 1234567DM gives D1234567.DM.
std::string DepotDirectoryName(std::string_view number);
// standardDrive + depotsDirectory + "\".
std::string DepotRoot();
// The depot list's text of a directory entry: cut before its first "X", then a leading "D"
// dropped (D1234XXX is listed as 1234); a backup's extension follows (D123456X.DM is
// listed as 123456DM).
std::string ShortDepotEntry(std::string_view entry);
// The sorted short entries of the depot root (entries 1..count; index 0 stays blank).
void ListDepots(std::vector<std::string>& entries, int& count);

// Menu "...&aufrufen": by number, from the list, or by a path typed in.
void OpenDepot();
// Menu "&Neues Depot eröffnen".
void CreateDepot();
// Menu "A&utostartgenerator": writes the depot to open at start-up into "startfil.dat".
void AutostartGenerator();

}  // namespace vermala
