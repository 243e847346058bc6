#include "shell/euro_changeover.h"

#include <string>
#include <vector>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "entry/entry_common.h"
#include "platform/cp437.h"
#include "platform/dos_folders.h"
#include "platform/dos_fs.h"
#include "portfolio/depot_lock.h"
#include "portfolio/depot_settings.h"
#include "portfolio/euro_conversion.h"
#include "shell/depots.h"
#include "shell/euro_backup.h"
#include "shell/master_data.h"

namespace vermala {

namespace {

constexpr int kBackupNameTries = 9;

const DosNewFile* FileNamed(const std::vector<DosNewFile>& files, std::string_view upperName) {
    for (const DosNewFile& file : files) {
        std::string upper = file.name;
        for (char& c : upper) c = UpperCp437(c);
        if (upper == upperName) return &file;
    }
    return nullptr;
}

// What a conversion cut off before its exchange left under the backup's name: the EUR depot
// of this very depot, which the next try builds again.
bool LeftOverConversion(const std::string& folder, const std::vector<DosNewFile>& dm, const std::string& settingsLine) {
    std::vector<DosNewFile> there;
    if (DosReadDirectoryWhole(folder, there) != 0) return false;
    const DosNewFile* settings = FileNamed(there, "EINSTELL.DAT");
    const DosNewFile* stamm = FileNamed(there, "STAMM.DAT");
    const DosNewFile* ownStamm = FileNamed(dm, "STAMM.DAT");
    return settings != nullptr && stamm != nullptr && ownStamm != nullptr && settings->bytes == settingsLine &&
           stamm->bytes == ownStamm->bytes;
}

struct Backup {
    std::string number;  // what "Depot aufrufen" takes
    std::string folder;  // its name beside the depot
};

// Why no backup name was found.
enum class NoBackupName { None, AtRoot, NumberTooLong, AllTaken };
struct NoName {
    NoBackupName reason = NoBackupName::None;
    std::string first, last;  // AllTaken: the names tried
};

// The characters "Depot aufrufen" takes as a number.
constexpr std::size_t kDepotNumberWidth = 9;

// A free depot name beside the depot for its DM backup: the number with "DM" (1 gives
// 1DM, D1DMXXXX), then "DM2" ... "DM9", each as long as the number field takes it; a name
// longer than a folder's keeps its mark as the folder's extension (123456DM2, D123456X.DM2).
// Empty, with the reason, when none is free.
Backup FreeBackupName(const std::string& parent, const std::string& ownFolder, const std::vector<DosNewFile>& dm,
                      const DepotSettings& eurSettings, NoName& why) {
    // A depot in a drive's root has no folder beside it.
    if (parent.empty() || ownFolder.empty()) {
        why.reason = NoBackupName::AtRoot;
        return {};
    }
    why.reason = NoBackupName::NumberTooLong;
    for (int i = 1; i <= kBackupNameTries; ++i) {
        Backup backup;
        backup.number = FieldText(app.depotNumber) + "DM" + (i == 1 ? std::string() : std::to_string(i));
        if (backup.number.size() > kDepotNumberWidth) break;
        why.reason = NoBackupName::AllTaken;
        if (why.first.empty()) why.first = backup.number;
        why.last = backup.number;
        backup.folder = DepotDirectoryName(backup.number);
        if (backup.folder == ownFolder) continue;
        const std::string path = parent + backup.folder;
        if (!DosFileExists(path) && !DosDirectoryExists(path)) return backup;
        DepotSettings settings = eurSettings;
        settings.backupFolder = backup.folder;
        if (LeftOverConversion(path, dm, DepotSettingsLine(settings)) && DosRemoveDirectoryWhole(path) == 0)
            return backup;
    }
    return {};
}

void ShowNoBackupName(const NoName& why) {
    const std::string number = FieldText(app.depotNumber);
    std::string reason;
    if (why.reason == NoBackupName::AtRoot)
        reason = "Das Depot liegt im Hauptverzeichnis eines Laufwerks:|daneben ist kein Platz für die Sicherung."_cp;
    else if (why.reason == NoBackupName::NumberTooLong)
        reason = "Die Depotnummer " + number + " ist zu lang für den|Namen der Sicherung ("_cp + number + "DM).";
    else if (why.first == why.last)
        reason = "Der Name " + why.first + " ist schon vergeben.";
    else
        reason = "Die Namen " + why.first + " bis " + why.last + " sind schon vergeben.";
    int focus = 1;
    ShowAlert("[Für die Sicherung des DM-Depots ist kein Name frei.|"_cp + reason + "][&OK]", focus);
    app.helpTopic = kHelpNone;
}

// An open DM depot, no booking left pending and the master data saved; false stops here.
bool ReadyForChangeover() {
    if (!DepotIsOpen()) {
        ShowNoDepotOpen();
        return false;
    }
    app.helpTopic = kHelpEuroChangeover;
    if (app.depotSettings.homeCurrency == HomeCurrency::Eur) {
        ShowMessage("Das Depot wird bereits in EUR geführt.|Bitte eine Taste oder Maus drücken"_cp, kMessageDropKey);
        app.helpTopic = kHelpNone;
        return false;
    }
    // A booking a crash cut off, and unsaved master data, go into the DM depot first.
    ReportInterruptedBooking();
    AskSaveMasterData();
    if (app.masterDataChanged != 0) return false;
    app.helpTopic = kHelpEuroChangeover;
    return true;
}

bool ConfirmChangeover(const Backup& backup) {
    DrawBackdrop();
    int focus = 2;
    const std::string question = "[Euro-Umstellung des Depots " + app.depotNumber +
                                 "|Alle DM-Beträge werden durch 1,95583 geteilt,|das Depot wird in EUR geführt."_cp +
                                 "|Das DM-Depot bleibt als Depot " + backup.number + " erhalten.][&Umstellen|&Abbruch]";
    if (ShowAlert(question, focus) == 1) return true;
    app.helpTopic = kHelpNone;
    return false;
}

// The EUR depot is made whole under the backup's name, then the two folders change places in
// one step: the path always holds a whole depot, DM before and EUR after.
bool SwapInEuroDepot(const std::string& folder, const std::string& depotPath, const std::string& newFolder,
                     const std::vector<DosNewFile>& eur) {
    if (const int code = DosMakeDirectoryWhole(newFolder, eur); code != 0) {
        RaiseError(code);
        return false;
    }
    // The EUR depot holds the lock before it takes the depot's path: no other program can
    // open it in between (the lock moves to it without a gap).
    if (DepotHolder holder; !LockDepot(newFolder + "\\", holder)) {
        DosRemoveDirectoryWhole(newFolder);
        return false;
    }
    if (const int code = DosExchangeDirectories(folder, newFolder); code != 0) {
        DepotHolder holder;
        LockDepot(depotPath, holder);  // back to the DM depot, which stays where it was
        DosRemoveDirectoryWhole(newFolder);
        RaiseError(code);
        return false;
    }
    return true;
}

// After the exchange the backup's "stamm.dat" (the DM depot's, naming the depot's path) is
// made to name its own folder. When that fails (a read-only folder, a full disk) the folders
// change places again and the DM depot is as it was; false then, and the message says which
// of the two the depot now is.
bool NameBackupOrGoBack(const std::string& folder, const std::string& depotPath, const std::string& newFolder,
                        const Backup& backup) {
    if (NameBackupItsOwn(newFolder + "\\")) return true;
    DrawBackdrop();
    if (DosExchangeDirectories(folder, newFolder) == 0) {
        DepotHolder holder;
        LockDepot(depotPath, holder);
        DosRemoveDirectoryWhole(newFolder);
        int focus = 1;
        ShowAlert("[Die Euro-Umstellung ist nicht erfolgt:|das Depot wird weiter in DM geführt, wie es war.][&OK]"_cp,
                  focus);
        return false;
    }
    // Neither way is open: the EUR depot stays, and opening either folder completes the backup.
    int focus = 1;
    ShowAlert("[Das Depot wird jetzt in EUR geführt. Das DM-Depot "_cp + backup.number +
                  "|nennt noch den Pfad des Depots; das wird beim|nächsten Aufruf eines der beiden ergänzt.][&OK]"_cp,
              focus);
    return false;
}

// Opened again as EUR depot.
void ReopenAsEuroDepot(const std::string& depotPath, const Backup& backup, const std::string& newFolder) {
    app.previousDepotPath = depotPath;
    app.depotPath = depotPath;
    ReportRecovery(LoadMasterData());
    app.depotPath = depotPath;
    app.previousDepotPath = depotPath;
    DrawBackdrop();
    ShowMessage("Das Depot wird jetzt in EUR geführt. Das DM-Depot ist|als Depot "_cp + backup.number + " erhalten: " +
                    newFolder + "\\",
                kMessageDropKey);
    app.helpTopic = kHelpNone;
}

}  // namespace

void ConvertDepotToEuro() {
    if (RefuseReadOnlyDepot()) return;
    if (!ReadyForChangeover()) return;
    const std::string depotPath = app.depotPath;
    const std::string parent = DepotParentPath(depotPath);
    const std::string ownFolder = DepotFolderName(depotPath);
    const std::string folder = parent + ownFolder;
    const FailureWatch failures;
    std::vector<DosNewFile> dm;
    if (const int code = DosReadDirectoryWhole(folder, dm); code != 0) {
        RaiseError(code);
        return;
    }
    DepotSettings eurSettings = app.depotSettings;
    eurSettings.homeCurrency = HomeCurrency::Eur;
    NoName why;
    const Backup backup = FreeBackupName(parent, ownFolder, dm, eurSettings, why);
    if (backup.folder.empty()) {
        ShowNoBackupName(why);
        return;
    }
    eurSettings.backupFolder = backup.folder;
    if (!ConfirmChangeover(backup)) return;
    std::vector<DosNewFile> eur;
    if (ConvertDepotFilesToEuro(dm, DepotSettingsLine(eurSettings), eur) != 0 || failures.Failed())
        return;
    const std::string newFolder = parent + backup.folder;
    if (!SwapInEuroDepot(folder, depotPath, newFolder, eur)) return;
    const bool complete = NameBackupOrGoBack(folder, depotPath, newFolder, backup);
    if (complete) {
        ReopenAsEuroDepot(depotPath, backup, newFolder);
        return;
    }
    // The depot as it now is, DM or EUR, opened again.
    app.previousDepotPath = depotPath;
    app.depotPath = depotPath;
    ReportRecovery(LoadMasterData());
    app.helpTopic = kHelpNone;
}

}  // namespace vermala
