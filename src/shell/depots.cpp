#include "shell/depots.h"

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "dialogs/directory_listing.h"
#include "dialogs/list_box.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/video.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_lock.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "shell/master_data.h"
#include "shell/settings_file.h"

namespace vermala {

namespace {

// The list inside the frame of control 7.
constexpr int kCallListX = 43, kCallListY = 2, kCallListWidth = 14, kCallListRows = 6;

// The path of a depot in any folder.
constexpr DialogDefinition kSpecialPathDialog{R"T(
"Depotaufruf in besonderem Pfad",2,60,20
"",3,0,15,10,27,1
"&OK",1,0,25,14,10,1
)T"};
constexpr int kSpecialPathOk = 2;



// The special path: typed into a small dialog of its own, ending in one "\".
std::string AskSpecialPath() {
    DrawBackdrop();
    app.helpTopic = kHelpDepotPath;
    ControlArray controls;
    OpenDialogWindow(kSpecialPathDialog, controls);
    WriteWindowText(kDialogWindow, "\\c ", true);
    WriteWindowText(kDialogWindow, "   Geben Sie hier bitte den genauen Pfad an, in dem das", true);
    WriteWindowText(kDialogWindow, "   Depot zu finden ist. (z.B.: 'C:\\AAADEPOT\\D123456X\\'.", true);
    WriteWindowText(kDialogWindow, "          Die '\\' müssen mit eingegeben werden!!!"_cp, true);
    for (;;) {
        int focus = 1;
        const int result = RunDialog(kDialogWindow, controls, focus);
        if (result == kSpecialPathOk || LastKeyWas(kKeyEnter)) break;
    }
    CloseWindow(kDialogWindow);
    return PathWithBackslash(ControlText(controls[1]));
}

// Reports `code` as the failure of one step that changes nothing: whatever the handler does
// to the open depot (it falls back on previousDepotPath for a missing one) is undone.
void ReportKeepingOpenDepot(int code) {
    const AppState open = app;
    RaiseError(code);
    app = open;
}

// 0 when a new depot's folder can be made: its name is free, or holds what an interrupted
// creation left (no "stamm.dat", nothing but empty files); 75 when another depot or anything
// else is there, 76 when the depot root is missing.
int NewDepotFolderCode(const std::string& directory) {
    if (DosFileExists(directory)) return kErrPathFileAccess;
    if (!DosDirectoryExists(directory)) return DosDirectoryExists(DepotRoot()) ? 0 : kErrPathNotFound;
    if (DosFileExists(directory + "\\stamm.dat")) return kErrPathFileAccess;
    DosFindState state;
    DosDirEntry entry;
    for (int code = DosFindFirst(directory + "\\*.*", kDosAttrDirectory, state, entry); code == 0;
         code = DosFindNext(state, entry)) {
        if (entry.name == "." || entry.name == "..") continue;
        if ((entry.attributes & kDosAttrDirectory) != 0 || entry.size != 0) return kErrPathFileAccess;
    }
    return 0;
}

// Where a number's backup mark ("DM", "DM2" ... "DM9" at its end) starts; npos when it has
// none.
std::size_t BackupMarkOf(std::string_view number) {
    const std::size_t n = number.size();
    if (n >= 2 && number.substr(n - 2) == "DM") return n - 2;
    if (n >= 3 && number.substr(n - 3, 2) == "DM" && number[n - 1] >= '2' && number[n - 1] <= '9') return n - 3;
    return std::string::npos;
}

}  // namespace

std::string DepotDirectoryName(std::string_view number) {
    const std::string text = UpperCp437Text(FieldText(number));
    // A backup's number too long for a folder name ("123456DM2") keeps its "DM" mark as the
    // folder's extension (D123456X.DM2): no two numbers share a folder.
    if (const std::size_t mark = BackupMarkOf(text); text.size() > 7 && mark != std::string::npos && mark <= 7)
        return DepotDirectoryName(text.substr(0, mark)) + "." + text.substr(mark);
    return ("D" + text + "XXXXXXXXXX").substr(0, 8);
}

std::string DepotRoot() { return app.standardDrive + app.depotsDirectory + "\\"; }

namespace {

// True when a list entry names a depot that its number opens (its folder holds "stamm.dat");
// "..", the drive entries and other folders do not.
bool IsDepotEntry(std::string_view entry) {
    if (entry.empty() || entry.find_first_of(".<>\\:") != std::string_view::npos) return false;
    return DosFileExists(DepotRoot() + DepotDirectoryName(entry) + "\\stamm.dat");
}

}  // namespace

std::string ShortDepotEntry(std::string_view entry) {
    // A backup's folder D123456X.DM2 is listed as its number 123456DM2.
    const std::size_t dot = entry.find('.');
    if (dot != std::string_view::npos && dot > 0 && BackupMarkOf(entry.substr(dot + 1)) == 0)
        return ShortDepotEntry(entry.substr(0, dot)) + std::string(entry.substr(dot + 1));
    std::string text(entry.substr(0, entry.find('X')));
    if (!text.empty() && text.front() == 'D') text.erase(0, 1);
    return text;
}

void ListDepots(std::vector<std::string>& entries, int& count) {
    std::string root = DepotRoot();
    std::vector<std::string> files;
    int fileCount = 0;
    ListDirectory(root, "D*.*", files, fileCount, entries, count);
    for (int i = 1; i <= count; ++i) entries[static_cast<std::size_t>(i)] = ShortDepotEntry(entries[static_cast<std::size_t>(i)]);
    SortStrings(entries, 1, count);
}

void OpenDepot() {
    std::vector<std::string> entries;
    int count = 0;
    ListDepots(entries, count);

    app.helpTopic = kHelpDepotCall;
    ControlArray controls;
    if (OpenDialogWindow(kDialogDepotCall, controls) == 0) return;
    SetControlText(controls[kCallList], "&Liste " + std::to_string(count));
    int focus = 0;
    RunDialog(kDialogWindow, controls, focus);
    int selected = 1, top = 0;
    RunListBox(kListDrawWithScrollBar, kDialogWindow, kCallListX, kCallListY, kCallListWidth, kCallListRows, entries,
               count, selected, top);

    int result = 0;
    focus = kCallFocusList;
    for (;;) {
        result = RunDialog(kDialogWindow, controls, focus);
        if (result == kCallList) {
            if (count > 0) {
                RunListBox(kListSelectWithScrollBar, kDialogWindow, kCallListX, kCallListY, kCallListWidth,
                           kCallListRows, entries, count, selected, top);
                // Only a depot's number goes into the field: "..", a drive or another folder
                // left there would be taken for the number typed next.
                if (selected >= 1 && selected <= count && IsDepotEntry(entries[static_cast<std::size_t>(selected)])) {
                    SetControlText(controls[kCallNumber], entries[static_cast<std::size_t>(selected)]);
                    DrawControl(kDialogWindow, controls[kCallNumber]);
                }
            }
            focus = kCallFocusOk;
        }
        if (LastKeyWas(kKeyEnter)) break;
        if (result >= kCallSeparator || result == kCallPath) break;
        // The returned control index is the next focus position (after Esc in the number
        // field that is "&OK"); a dialog ended without a control starts on the field again.
        if (result != kCallList) focus = result > 0 ? result : 1;
    }
    CloseWindow(kDialogWindow);
    if (result == kCallCancel) return;

    const std::string number = ControlText(controls[kCallNumber]);
    const bool specialPath = result == kCallPath;
    app.previousDepotPath = app.depotPath;
    AskSaveMasterData();
    // Data whose save just failed are not given up for another depot's.
    if (app.masterDataChanged != 0) return;
    if (number.empty() && !specialPath) return;

    app.depotPath = specialPath ? AskSpecialPath() : DepotRoot() + DepotDirectoryName(number) + "\\";
    ReportRecovery(LoadMasterData());
}

namespace {

// The dialog for the new depot's number; false when it is cancelled.
bool AskNewDepotNumber(std::string& number) {
    ControlArray controls;
    if (OpenDialogWindow(kDialogDepotCall, controls, {.title = "Neues Depot"}) == 0) return false;
    SetControlText(controls[kCallText1], "Bitte geben Sie die");
    SetControlText(controls[kCallText2], "neue Depotnr. ein:");
    int result = 0;
    while (result < kCallPath) {
        int focus = 1;
        result = RunDialog(kDialogWindow, controls, focus);
        if (LastKeyWas(kKeyEnter) && result < kCallPath) result = kCallPath;
    }
    CloseWindow(kDialogWindow);
    if (result == kCallCancel) return false;
    number = ControlText(controls[kCallNumber]);
    return true;
}

// The master data of the new depot typed in and its folder made; the open depot stays as it
// was when that fails.
void FillInNewDepot(const std::string& number, const std::string& directory, HomeCurrency currency) {
    const AppState before = app;
    app.depotPath = directory + "\\";
    ClearMasterData();
    app.depotSettings.homeCurrency = currency;
    app.depotNumber = UpperCp437Text(number);

    app.newDepotMode = 1;
    EditMasterData();
    app.newDepotMode = 0;
    // A new depot lives in its new folder whatever path was typed, so its files never go
    // over another depot's. All four files appear at once or not at all: an interruption
    // or a full disk leaves the folder as it was, and the open depot stays open.
    app.depotPath = directory + "\\";
    if (const int code = MakeNewDepotFolder(directory); code != 0) {
        app = before;
        ReportKeepingOpenDepot(code);
        return;
    }
    app.masterDataChanged = 0;
    app.depotNotFound = 0;
    app.previousDepotPath = app.depotPath;
    // Whatever the depot open before was read as is not the new one's.
    app.readOnlyReason.clear();
    ClearFileReadLimits();
    // Made just now by this program: its lock cannot be anyone else's. Should taking it fail,
    // the new depot stays closed (never open without its lock) and the open one open.
    DepotHolder holder;
    if (!LockDepot(app.depotPath, holder)) app = before;
}

}  // namespace

void CreateDepot() {
    AskSaveMasterData();
    // Data whose save just failed are not given up for a new depot.
    if (app.masterDataChanged != 0) return;
    app.helpTopic = kHelpNewDepot;
    std::string number;
    if (!AskNewDepotNumber(number)) return;
    if (LeadingValue(number) == 0) {
        ShowMessage("Depotnummer ist nicht numerisch|Bitte eine Taste oder Maus drücken"_cp, kMessageDropKey);
        return;
    }

    // Checked before the master data are asked for, so nobody fills in a depot that cannot be
    // made; the open depot stays as it is.
    const std::string directory = DepotRoot() + DepotDirectoryName(number);
    if (const int code = NewDepotFolderCode(directory); code != 0) {
        ReportKeepingOpenDepot(code);
        return;
    }
    // Asked once: a depot keeps its currency (until a Euro-Umstellung).
    int currencyFocus = 1;
    const int currencyButton = ShowAlert("[In welcher Währung wird das Depot geführt?][&EUR|&DM]"_cp, currencyFocus);
    if (currencyButton != 1 && currencyButton != 2) return;
    FillInNewDepot(number, directory, currencyButton == 1 ? HomeCurrency::Eur : HomeCurrency::Dm);
}

void AutostartGenerator() {
    DrawBackdrop();
    app.helpTopic = kHelpAutostart;
    ControlArray controls;
    if (OpenDialogWindow(kDialogAutostartDepot, controls) == 0) return;
    SetControlText(controls[kAutoNumber], app.depotNumber);
    SetControlText(controls[kAutoPath], "Kein Depot=Kein Pfad");

    int result = 0;
    std::string number, path;
    do {
        int focus = 1;
        result = RunDialog(kDialogWindow, controls, focus);
        number = ControlText(controls[kAutoNumber]);
        path = DepotRoot() + DepotDirectoryName(number) + "\\";
        SetControlText(controls[kAutoPath], path);
        int redraw = 0;
        RunDialog(kDialogWindow, controls, redraw);
    } while (result <= kAutoLastField);
    CloseWindow(kDialogWindow);

    if (result == kAutoNoDepot) {
        number = "Kein Autostartdepot";
        path = "Kein Autostartpfad";
    }
    app.autostartFlag = result == kAutoNoDepot ? 0 : 1;

    DrawBackdrop();
    ShowMessage("[ADepot " + number + " ist im Pfad " + path + " zu finden!]", kMessageStays);
    app.helpTopic = kHelpDepotPath;
    int focus = 1;
    if (AskYesNo("Ist der Pfad richtig?", focus) != 1) {
        PlainTitleScreen();
        SetCursor(18, 5);
        PrintText(" Wie heißt der Pfad denn :"_cp, false);
        path = ReadLinePlain();
    }

    // Every field the generator does not set goes back as the file has it (empty or 0 when
    // it is missing or short); the open program keeps its own state throughout.
    const AppState running = app;
    app.reservedNumber2 = 0;
    app.foregroundColour = app.backgroundColour = app.soundOn = app.colourMode = 0;
    app.reservedNumber10 = 0;
    app.reservedText11.clear();
    ReadSettingsFile();
    app.depotPath = path;
    app.autostartFlag = running.autostartFlag;
    app.depotsDirectory = running.depotsDirectory;
    app.standardDrive = running.standardDrive;
    WriteSettingsFile();
    app = running;
}

}  // namespace vermala
