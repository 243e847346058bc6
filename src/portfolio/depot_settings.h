#pragma once
// The depot's settings file "einstell.dat": its home currency and its tax settings, one
// line of three items (a fourth, the backup's folder, in a depot converted from DM). A depot without the file is a DM depot with neither allowance nor
// church tax, as every depot written before the file existed.
#include <string>
#include <string_view>

#include "core/records.h"
#include "portfolio/line_format.h"

namespace vermala {

inline constexpr std::string_view kDepotSettingsFileName = "einstell.dat";

// The line of `settings`, CR LF included.
std::string DepotSettingsLine(const DepotSettings& settings);
// One of the church tax rates a German state levies (kChurchTaxRates, the tax room).
bool ChurchTaxRateKnown(Amount rate);

// The file of the depot folder `depotPath` into `settings`; no file gives the defaults. A
// damaged file raises its reader's code with file and line (a currency other than "DM" or
// "EUR", a negative allowance, a church tax rate no state levies: 5) and gives its first
// failure (code 0 when none); a currency it cannot tell counts as EUR.
ReadFailure ReadDepotSettingsIn(std::string_view depotPath, DepotSettings& settings);
// Rewrites the file of the folder `depotPath` from `settings` (temporary file and rename).
void WriteDepotSettingsIn(std::string_view depotPath, const DepotSettings& settings);

}  // namespace vermala
