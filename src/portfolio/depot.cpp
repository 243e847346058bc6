/*
 * Fills a Depot from its folder in a fixed order: master data, settings, then the securities. The
 * list comes last because its read takes the count the master data supplies, and a failure in one
 * step keeps the later ones from running.
 */
#include "portfolio/depot.h"

#include "portfolio/depot_records.h"
#include "portfolio/depot_settings.h"
#include "portfolio/sorted_list.h"

namespace vermala {

ReadFailure ReadDepotHeadIn(std::string_view folder, Depot& depot) {
    depot.folder = std::string(folder);
    depot.securities.clear();
    // A fallback only: the path is the last item of the master data, so a whole read replaces it.
    if (depot.master.depotPath.empty()) depot.master.depotPath = depot.folder;
    const MasterDataRead read = ReadMasterDataIn(folder, depot.master);
    depot.countDamaged = read.countDamaged;
    if (read.failure.code != 0) return read.failure;
    return ReadDepotSettingsIn(folder, depot.settings);
}

bool ReadDepotSecurities(Depot& depot) {
    depot.securities.clear();
    return CurrentSortedSecurityListIn(depot.folder, depot.master.securityCount, depot.securities);
}

ReadFailure ReadDepotIn(std::string_view folder, Depot& depot) {
    const ReadFailure failure = ReadDepotHeadIn(folder, depot);
    if (failure.code == 0 && !ReadDepotSecurities(depot)) return LastReadFailure();
    return failure;
}

}  // namespace vermala
