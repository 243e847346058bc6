#include "shell/euro_backup.h"

#include <string_view>

#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "entry/open_depot.h"
#include "platform/dos_fs.h"
#include "portfolio/euro_conversion.h"

namespace vermala {

namespace {

// The master data in app (read from another folder's "stamm.dat") written into `path`'s,
// naming `path`; false when the write failed (raised).
bool RewriteMasterDataAt(const std::string& path) {
    const FailureWatch failures;
    app.depotPath = path;
    WriteMasterData();
    return !failures.Failed();
}

// Whether the depot in `depotPath` is a EUR depot whose settings name `backupPath`'s folder,
// beside it, as its DM backup.
bool IsBackupOf(const std::string& backupPath, const std::string& depotPath) {
    if (!SameDepotPath(DepotParentPath(backupPath), DepotParentPath(depotPath))) return false;
    const FailureWatch failures;
    app.depotPath = depotPath;
    ReadDepotSettings();
    return !failures.Failed() && app.depotSettings.homeCurrency == HomeCurrency::Eur &&
           SameDepotPath(app.depotSettings.backupFolder, DepotFolderName(backupPath));
}

}  // namespace

bool NameBackupItsOwn(const std::string& backupPath) {
    const AppState open = app;
    bool named = true;
    // A backup the user has since removed needs nothing.
    if (DosFileExists(backupPath + "stamm.dat")) {
        const FailureWatch failures;
        app.depotPath = backupPath;
        ReadMasterData();
        named = !failures.Failed() && (SameDepotPath(app.depotPath, backupPath) || RewriteMasterDataAt(backupPath));
    }
    app = open;
    return named;
}

bool SettleEuroExchange(const std::string& path) {
    const AppState open = app;
    const FailureWatch failures;
    bool settled = true;
    app.depotPath = path;
    ReadMasterData();
    const std::string named = app.depotPath;
    const AppState read = app;
    if (failures.Failed()) {
        // Left to the opening, which reports it.
    } else if (SameDepotPath(named, path)) {
        ReadDepotSettings();
        if (!failures.Failed() && !app.depotSettings.backupFolder.empty())
            settled = NameBackupItsOwn(DepotParentPath(path) + app.depotSettings.backupFolder + "\\");
    } else if (IsBackupOf(path, named)) {
        app = read;
        settled = RewriteMasterDataAt(path);
    }
    app = open;
    return settled;
}

}  // namespace vermala
