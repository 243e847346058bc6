#pragma once
// A depot as its folder's files give it, read once: the master data, the settings with the
// currency, and the securities in the order of the sorted list. The lists, the journal, the
// command line and the undo take it instead of reading those files again. The bookings stay
// in their files, read per security through the readers of depot_records.h, so the value
// holds nothing per booking, however many there are.
#include <string>
#include <string_view>
#include <vector>

#include "core/home_currency.h"
#include "core/records.h"
#include "portfolio/line_format.h"

namespace vermala {

struct Depot {
    std::string folder;        // where the files were read, with its final "\"
    MasterData master;         // "stamm.dat", its path item as saved
    DepotSettings settings;    // "einstell.dat", or the defaults of a DM depot without it
    bool countDamaged = false; // the count of "stamm.dat" could not be read: it says nothing
    // As the rebuilt "aktienso.dat" would list them, from "aktienli.dat" (nothing written).
    std::vector<SecurityListEntry> securities;
};

inline HomeCurrency CurrencyOf(const Depot& depot) { return depot.settings.homeCurrency; }

// "stamm.dat" and then "einstell.dat" of `folder` into `depot` (its securities left empty);
// the first failure, raised with its file and line (code 0 when both were read whole). A
// failed "stamm.dat" leaves "einstell.dat" unread and the fields not read as they were.
ReadFailure ReadDepotHeadIn(std::string_view folder, Depot& depot);
// The securities of `depot` from its folder's "aktienli.dat" and its count; false (reported,
// the securities left empty) when the list cannot be read whole.
bool ReadDepotSecurities(Depot& depot);
// Both: the one read of a depot that is not open in the program.
ReadFailure ReadDepotIn(std::string_view folder, Depot& depot);

}  // namespace vermala
