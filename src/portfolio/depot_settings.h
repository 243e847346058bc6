#pragma once
// The depot's settings file "einstell.dat": its home currency and its tax settings, one
// line of three items (a fourth, the backup's folder, in a depot converted from DM). A depot without the file is a DM depot with neither allowance nor
// church tax, as every depot written before the file existed.
#include <string>
#include <string_view>

#include "core/app_state.h"

namespace vermala {

inline constexpr std::string_view kDepotSettingsFileName = "einstell.dat";

// The line of `settings`, CR LF included.
std::string DepotSettingsLine(const DepotSettings& settings);
// `depotPath`'s file into `app.depotSettings`; no file gives the defaults. A damaged file
// raises its reader's code (a currency other than "DM" or "EUR": 5) and leaves the defaults.
void ReadDepotSettings();
// Rewrites `depotPath`'s file from `app.depotSettings` (temporary file and rename).
void WriteDepotSettings();

}  // namespace vermala
