#pragma once
// A DM depot's files converted to euros as the euro regulation prescribes: every DM amount
// divided by 1.95583 (never multiplied by an inverse), amounts to the cent with halves away
// from zero, prices, average costs and exchange rates to single precision.
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "platform/dos_fs.h"

namespace vermala {

// An amount in DM (as its file text stands for it) in EUR to the cent.
Amount EuroAmount(Amount dm);
// A price, an average cost or a rate in DM per unit in EUR per unit, to single precision.
Amount EuroPrice(Amount dm);

// The EUR depot's files from those of the DM depot (as DosReadDirectoryWhole gives them):
// "stamm.dat", the lists and the booking note as they are, "einstell.dat" becomes
// `settingsLine`, the security and income files converted record by record. Other files
// (an undo history among them) stay with the DM depot. Converted: end amounts, fees, sale and
// income figures; prices, average costs and last dividends of DM shares; the nominal of DM
// bonds (their % prices stay), whose trades become the differences of the converted
// holdings so that holdings and quantities still agree; the exchange rates of foreign
// securities and contracts. Percentages, quantities of shares and contracts, dates, days
// stay; the currency "DM" becomes "EU". 0, or the code a damaged file raised.
int ConvertDepotFilesToEuro(const std::vector<DosNewFile>& dm, const std::string& settingsLine,
                            std::vector<DosNewFile>& eur);

// The folder's parent and the folder's own name of a depot path ("C:\X\D1XXXXXX\").
std::string DepotParentPath(std::string_view depotPath);
std::string DepotFolderName(std::string_view depotPath);
// Whether two DOS paths name the same folder (DOS names ignore case).
bool SameDepotPath(std::string_view a, std::string_view b);

}  // namespace vermala
