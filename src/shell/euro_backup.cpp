#include "shell/euro_backup.h"

#include <string_view>

#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "platform/dos_fs.h"
#include "portfolio/depot_records.h"
#include "portfolio/depot_settings.h"
#include "portfolio/euro_conversion.h"

namespace vermala {

namespace {

// `master` (read from another folder's "stamm.dat") written into `path`'s, naming `path`;
// false when the write failed (raised).
bool RewriteMasterDataAt(MasterData master, const std::string& path) {
    const FailureWatch failures;
    master.depotPath = path;
    WriteMasterDataIn(master);
    return !failures.Failed();
}

// Whether the depot in `depotPath` is a EUR depot whose settings name `backupPath`'s folder,
// beside it, as its DM backup.
bool IsBackupOf(const std::string& backupPath, const std::string& depotPath) {
    if (!SameDepotPath(DepotParentPath(backupPath), DepotParentPath(depotPath))) return false;
    const FailureWatch failures;
    DepotSettings settings;
    ReadDepotSettingsIn(depotPath, settings);
    return !failures.Failed() && settings.homeCurrency == HomeCurrency::Eur &&
           SameDepotPath(settings.backupFolder, DepotFolderName(backupPath));
}

// The master data of `path`'s "stamm.dat"; its path item, when it cannot be read, `path`.
MasterData MasterDataAt(const std::string& path) {
    MasterData master;
    master.depotPath = path;
    ReadMasterDataIn(path, master);
    return master;
}

// The reads and writes work on values; what the handler does to AppState meanwhile (its
// fall-back to the depot open before a missing file) concerns the depot being opened, not
// these reads, and is undone.
class KeepAppState {
public:
    KeepAppState() : open_(app) {}
    ~KeepAppState() { app = open_; }
    KeepAppState(const KeepAppState&) = delete;
    KeepAppState& operator=(const KeepAppState&) = delete;

private:
    const AppState open_;
};

bool NameBackupItsOwnAt(const std::string& backupPath) {
    // A backup the user has since removed needs nothing.
    if (!DosFileExists(backupPath + "stamm.dat")) return true;
    const FailureWatch failures;
    const MasterData backup = MasterDataAt(backupPath);
    return !failures.Failed() && (SameDepotPath(backup.depotPath, backupPath) || RewriteMasterDataAt(backup, backupPath));
}

}  // namespace

bool NameBackupItsOwn(const std::string& backupPath) {
    const KeepAppState keep;
    return NameBackupItsOwnAt(backupPath);
}

bool SettleEuroExchange(const std::string& path) {
    const KeepAppState keep;
    const FailureWatch failures;
    const MasterData master = MasterDataAt(path);
    if (failures.Failed()) return true;  // left to the opening, which reports it
    if (SameDepotPath(master.depotPath, path)) {
        DepotSettings settings;
        ReadDepotSettingsIn(path, settings);
        if (failures.Failed() || settings.backupFolder.empty()) return true;
        return NameBackupItsOwnAt(DepotParentPath(path) + settings.backupFolder + "\\");
    }
    if (IsBackupOf(path, master.depotPath)) return RewriteMasterDataAt(master, path);
    return true;
}

}  // namespace vermala
