#include "shell/master_data.h"

#include <array>

#include "console/backdrop.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_tables.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/video.h"
#include "portfolio/booking_files.h"
#include "portfolio/bookings.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_lock.h"
#include "portfolio/depot_records.h"
#include "portfolio/depot_settings.h"
#include "portfolio/euro_conversion.h"
#include "portfolio/line_format.h"
#include "shell/euro_backup.h"

namespace vermala {

namespace {


// The six texts of the master data and the field each one is edited in.
struct TextField {
    int control;
    std::string AppState::*field;
};
constexpr std::array<TextField, 6> kTextFields = {{
    {kMasterOwnerName, &AppState::ownerName},
    {kMasterOwnerFirstName, &AppState::ownerFirstName},
    {kMasterStreet, &AppState::street},
    {kMasterPostcodeTown, &AppState::postcodeTown},
    {kMasterBank, &AppState::bank},
    {kMasterAccountNumber, &AppState::accountNumber},
}};

// The four rates and the fee kind, in the order of their fields.
struct NumberField {
    int control;
    Amount AppState::*field;
};
constexpr std::array<NumberField, 5> kNumberFields = {{
    {kMasterInterestRate, &AppState::interestRate},
    {kMasterFeeRateShares, &AppState::feeRateShares},
    {kMasterFeeRateBonds, &AppState::feeRateBonds},
    {kMasterFeeRateDtb, &AppState::feeRateDtb},
    {kMasterStandardFeeKind, &AppState::standardFeeKind},
}};

// A field holds 32 characters: a longer value (a deep special path, a name written by another
// program) shows cut, and an untouched cut field must not cut the stored value.
std::string UnlessUntouched(const std::string& fieldText, const std::string& original) {
    Control shown;
    SetControlText(shown, original);
    const std::string shownText = ControlText(shown);
    const std::string whole = FieldText(original);
    if (shownText != whole && fieldText == shownText) return whole;
    return fieldText;
}

// Opens depotPath's "stamm.dat" once to see whether a depot is there. Any failure counts as
// not found: the previous depot stays open (the handler restores it for a missing file; a
// path the file system refuses outright must not be kept either).
bool TestDepotPath() {
    app.depotNotFound = 0;
    DosFile file;
    const int code = DosOpen(app.depotPath + "stamm.dat", DosOpenMode::Read, file);
    if (code == 0) {
        DosClose(file);
        return true;
    }
    // A name the file system refuses (a path without its final "\", the list's "..", a drive
    // entry) names no depot either: "Depot nicht auffindbar" instead of a bare "Fehlercode : 64".
    RaiseError(code == kErrBadFileName ? kErrPathNotFound : code);
    if (app.depotNotFound == 0) {
        app.depotPath = app.previousDepotPath;
        app.depotNotFound = 1;
    }
    return false;
}

// The alert that another program has the depot in `depotPath` open, naming it if it can.
void ShowHeldByOther(const std::string& depotPath, const DepotHolder& holder) {
    std::string alert = "[Depot " + depotPath + " wird gerade|von einem anderen Vermala bearbeitet.";
    if (!holder.pid.empty()) alert += "|(Programm " + holder.pid + (holder.host.empty() ? "" : " auf " + holder.host) + ")";
    int focus = 1;
    ShowAlert(alert + "][&OK]", focus);
}

// Why a depot's lock was not taken: held by another, a lock file that is no file, or a
// failure the handler has reported already.
void ShowLockRefused(const std::string& depotPath, const DepotHolder& holder) {
    if (holder.failure != 0) return;
    if (holder.notAFile.empty()) {
        ShowHeldByOther(depotPath, holder);
        return;
    }
    int focus = 1;
    ShowAlert("[Die Sperrdatei|" + holder.notAFile + "|ist keine gewöhnliche Datei:|das Depot wird nicht geöffnet.][&OK]"_cp,
              focus);
}

// One program per depot: the lock of the depot in depotPath, or the alert that another
// program has it open, and the depot open before stays open (none at the start).
bool TakeDepotLock() {
    DepotHolder holder;
    if (LockDepot(app.depotPath, holder)) return true;
    ShowLockRefused(app.depotPath, holder);
    app.depotPath = app.previousDepotPath;
    return false;
}

// True when both paths (each ending in "\") name one folder, however they are spelt.
bool NamesSameFolder(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::string hostA = DosHostPath(a + "stamm.dat");
    return !hostA.empty() && hostA == DosHostPath(b + "stamm.dat");
}

// A "stamm.dat" naming another folder than the one opened: the program works in that
// folder, so it holds its lock as well; when another program has it, the depot open before
// stays open.
bool TakeNamedDepotLock(const AppState& before) {
    DepotHolder holder;
    if (LockNamedDepot(app.depotPath, holder)) return true;
    const std::string named = app.depotPath;
    app = before;
    app.depotPath = app.previousDepotPath;
    if (!app.depotPath.empty())
        LockDepot(app.depotPath, holder);
    else
        UnlockDepot();
    ShowLockRefused(named, holder);
    return false;
}

}  // namespace

void ShowNoDepotOpen() {
    ShowMessage("Es ist kein Depot geöffnet.|Bitte zuerst ein Depot aufrufen oder eröffnen."_cp, kMessageDropKey);
}

bool DepotIsOpen() { return !app.depotPath.empty() && app.depotPath.back() == '\\'; }

namespace {

// "C", "C:" or "C:\XYZ" all give "C:\"; an empty entry gives ":\".
std::string DriveText(std::string_view entry) {
    return (entry.empty() ? std::string() : std::string(1, entry.front())) + ":\\";
}

}  // namespace

std::string PathWithBackslash(std::string_view path) {
    std::string result = FieldText(path);
    if (result.empty() || result.back() != '\\') result += '\\';
    return result;
}

void FillMasterDataControls(ControlArray& controls) {
    SetControlText(controls[kMasterDepotNumber], app.depotNumber);
    SetControlText(controls[kMasterDepotPath], app.depotPath);
    SetControlText(controls[kMasterStandardDrive], app.standardDrive);
    if (app.newDepotMode != 0) return;
    for (const TextField& text : kTextFields) SetControlText(controls[text.control], app.*text.field);
    for (const NumberField& number : kNumberFields) {
        const std::string shown = FormatAmount(app.*number.field);
        // The fee kind is a single digit in a field of one character.
        if (number.control == kMasterStandardFeeKind)
            SetControlText(controls[number.control], shown.substr(shown.size() - 1));
        else
            SetControlText(controls[number.control], shown);
    }
}

std::string AcceptMasterDataControls(const ControlArray& controls) {
    for (const TextField& text : kTextFields)
        app.*text.field = UnlessUntouched(ControlText(controls[text.control]), app.*text.field);
    for (const NumberField& number : kNumberFields) {
        // An entry of 10^10 or more raises 6 and leaves the field as it was: "stamm.dat"
        // could not be read back with it.
        CheckedAmount(LeadingValue(ControlText(controls[number.control])), app.*number.field);
    }
    // DTB contracts carry no percentage fee.
    app.feeRateDtb = 0;
    if (app.standardFeeKind > kFeeKindNone || app.standardFeeKind == kFeeKindDtb) app.standardFeeKind = kFeeKindNone;
    const std::string typedPath = PathWithBackslash(UnlessUntouched(ControlText(controls[kMasterDepotPath]), app.depotPath));
    std::string refused;
    // The depot is where it was opened and locked: its data never go into another folder.
    // A new depot's folder is made where its number says, whatever path was typed.
    if (app.newDepotMode != 0 || NamesSameFolder(typedPath, app.depotPath))
        app.depotPath = typedPath;
    else
        refused = "Standard Pfad " + typedPath + " ist nicht der Ordner|dieses Depots. Der Pfad bleibt " + app.depotPath +
                  "|Bitte eine Taste oder Maus drücken"_cp;
    app.standardDrive = DriveText(ControlText(controls[kMasterStandardDrive]));
    app.masterDataChanged = 1;
    return refused;
}

void EditMasterData() {
    // Without a depot there is nowhere to keep the data.
    if (app.newDepotMode == 0 && !DepotIsOpen()) {
        ShowNoDepotOpen();
        return;
    }
    if (app.newDepotMode == 0 && RefuseReadOnlyDepot()) return;
    AskSaveMasterData();
    app.helpTopic = kHelpMasterData;
    DrawBackdrop();

    ControlArray controls;
    if (OpenDialogWindow(kDialogMasterData, controls) == 0) return;
    FillMasterDataControls(controls);

    int result = 0;
    while (result != kMasterAccept && result != kMasterCancel) {
        int focus = 1;
        result = RunDialog(kDialogWindow, controls, focus);
    }
    CloseWindow(kDialogWindow);

    // A new depot has no master data to go back to: cancelling takes the fields as well.
    if (result == kMasterCancel && app.newDepotMode == 0) return;
    if (const std::string refused = AcceptMasterDataControls(controls); !refused.empty())
        ShowMessage(refused, kMessageDropKey);
}

void SaveMasterData() {
    if (!DepotIsOpen()) {
        ShowNoDepotOpen();
        return;
    }
    if (RefuseReadOnlyDepot()) {
        // Nothing to save them into: they are given up rather than asked for again.
        app.masterDataChanged = 0;
        return;
    }
    const FailureWatch failuresBefore;
    WriteMasterData();
    // Data that did not reach the disk are still unsaved.
    if (!failuresBefore.Failed()) app.masterDataChanged = 0;
}

Recovery LoadMasterData() {
    if (!TestDepotPath() || !TakeDepotLock()) return Recovery::NothingPending;
    // A Euro-Umstellung cut off after its exchange is settled first, under this folder's
    // lock: the depot read below is then the one this folder holds.
    const AppState before = app;
    SettleEuroExchange(app.depotPath);
    // Another depot's file starts from empty data: a value it cannot give (a damaged number,
    // a short line) must never show, or be saved, as that of the depot open before.
    if (app.depotPath != app.previousDepotPath) ClearMasterData();
    // Whatever the depot open before was read as is not this one's.
    app.readOnlyReason.clear();
    ClearFileReadLimits();
    app.depotNotFound = 0;
    const MasterDataRead master = ReadMasterData();
    // "stamm.dat" gone since the test: the handler is back on the previous depot.
    if (app.depotNotFound != 0) {
        app.previousDepotPath = app.depotPath;
        return Recovery::NothingPending;
    }
    if (master.failure.code == 0 && !TakeNamedDepotLock(before)) return Recovery::NothingPending;
    // Its securities are those of the list, all of them: a count of 0 must not hide them.
    if (master.countDamaged) app.securityCount = CountSecurityListEntries();
    const ReadFailure settings = ReadDepotSettings();
    const ReadFailure& damage = master.failure.code != 0 ? master.failure : settings;
    // Once a depot is open it is the one to fall back on: a later missing security file
    // must not switch the program to the depot that was open before it.
    app.previousDepotPath = app.depotPath;
    if (damage.code != 0) {
        // A damaged file never leads to a write: open for reading, a cut-off booking left
        // out of every read instead of settled on disk.
        app.readOnlyReason = "Datei " + damage.dosPath + ", Zeile " + std::to_string(damage.line);
        RefuseWritesUnder(app.depotPath);
        SettleInterruptedBookingInMemory(OpenMasterData());
        return Recovery::NothingPending;
    }
    // A booking a crash cut off is settled before anything reads the depot's files.
    return RecoverInterruptedBooking(OpenMasterData());
}

void LoadMasterDataCommand() {
    if (!DepotIsOpen()) {
        ShowNoDepotOpen();
        return;
    }
    app.previousDepotPath = app.depotPath;
    ReportRecovery(LoadMasterData());
}

void AskSaveMasterData() {
    if (app.masterDataChanged == 0) return;
    ClearScreen();
    PlainTitleScreen();
    app.helpTopic = kHelpSaveMasterData;
    PrintText("", true);
    PrintText("", true);
    PrintText("Die momentanen Stammdaten des Depots " + app.depotNumber + " sind verändert worden, und "_cp, true);
    PrintText("seitdem nicht gespeichert worden. Bei der weiteren Bearbeitung würden diese"_cp, true);
    PrintText("Daten unweigerlich verloren gehen. Sollen sie jetzt noch gesichert werden ???"_cp, true);
    int focus = 1;
    // The prompt comes once per change; only data that did not reach the disk stay unsaved.
    if (ShowAlert("[Stammdaten sichern][&Ja|&Nein]", focus) == 1)
        SaveMasterData();
    else
        app.masterDataChanged = 0;
}

}  // namespace vermala
