#pragma once
// The depot's master data: the dialog that edits them, saving to and loading from
// "stamm.dat", and the prompt that protects unsaved changes.
#include <string>
#include <string_view>

#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"  // the kMaster control indices
#include "portfolio/booking_files.h"

namespace vermala {

// A depot is open once depotPath names a folder (it ends in "\"); the settings' "Kein
// Autostartpfad" or an empty path mean none.
bool DepotIsOpen();
// "Es ist kein Depot geöffnet." for a function that needs one.
void ShowNoDepotOpen();
// Menu "Stammdaten &bearbeiten"; also run by CreateDepot with newDepotMode set.
void EditMasterData();
// Menu "Stammdaten &speichern": writes "stamm.dat" in depotPath.
void SaveMasterData();
// Reads depotPath + "stamm.dat" into AppState; the stored path replaces depotPath. Another
// depot's data start empty; a "stamm.dat" that cannot be opened is "Depot nicht auffindbar"
// and the previous depot stays open. Settles a booking a crash cut off and says how
// (ReportRecovery tells the user once a screen is up).
Recovery LoadMasterData();
// Menu "Stammdaten &laden": LoadMasterData with the open depot as the one to fall back on,
// so a vanished "stamm.dat" cannot leave these data under another depot's path.
void LoadMasterDataCommand();
// Before anything that could lose unsaved master data: offers to save them, once per change.
// Data whose save failed stay marked unsaved (masterDataChanged stays 1).
void AskSaveMasterData();

// The steps of the dialog around the user's input, for the dialog and its tests.
// Puts AppState into the loaded "Depot-Stammdaten" controls (all but number, path and drive
// stay empty in newDepotMode).
void FillMasterDataControls(ControlArray& controls);
// Takes the controls' values into AppState by the acceptance rules and marks them changed.
// A path that names any folder but the open depot's own is refused: the path stays, and the
// message saying so comes back (empty when everything was taken).
std::string AcceptMasterDataControls(const ControlArray& controls);
// The path without trailing blanks, ending in exactly the one "\" it has or gets.
std::string PathWithBackslash(std::string_view path);

}  // namespace vermala
