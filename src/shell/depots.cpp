#include "shell/depots.h"

#include "console/input_events.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "dialogs/directory_listing.h"
#include "dialogs/list_box.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/video.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "shell/master_data.h"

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

std::string UpperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperCp437(c);
    return upper;
}

bool EndedByEnter() { return keyText == std::string(1, kKeyEnter); }

// The special path: typed into a small dialog of its own, ending in one "\".
std::string AskSpecialPath() {
    DrawBackdrop();
    app.helpTopic = "Depotpfadeingabe";
    ControlArray controls;
    OpenDialogWindow(kSpecialPathDialog, controls);
    WriteWindowText(kDialogWindow, "\\c ", true);
    WriteWindowText(kDialogWindow, "   Geben Sie hier bitte den genauen Pfad an, in dem das", true);
    WriteWindowText(kDialogWindow, "   Depot zu finden ist. (z.B.: 'C:\\AAADEPOT\\D123456X\\'.", true);
    WriteWindowText(kDialogWindow, "          Die '\\' müssen mit eingegeben werden!!!"_cp, true);
    for (;;) {
        int focus = 1;
        const int result = RunDialog(kDialogWindow, controls, focus);
        if (result == kSpecialPathOk || EndedByEnter()) break;
    }
    CloseWindow(kDialogWindow);
    return PathWithBackslash(ControlText(controls[1]));
}

// Opens "stamm.dat" of depotPath once to see whether a depot is there. Any failure counts as
// not found: the previous depot stays open (the handler restores it for a missing file; a
// path the file system refuses outright must not be kept either).
void TestDepotPath() {
    app.depotNotFound = 0;
    DosFile file;
    const int code = DosOpen(app.depotPath + "stamm.dat", DosOpenMode::Read, file);
    if (code == 0) {
        DosClose(file);
        return;
    }
    // A name the file system refuses (the list's ".." or a drive entry) names no depot either:
    // the user gets "Depot nicht auffindbar" instead of a bare "Fehlercode : 64".
    RaiseError(code == kErrBadFileName ? kErrPathNotFound : code);
    if (app.depotNotFound == 0) {
        app.depotPath = app.previousDepotPath;
        app.depotNotFound = 1;
    }
}

// An empty file in the new depot's directory.
void CreateEmptyFile(const std::string& directory, const std::string& name) {
    DosFile file;
    int code = DosOpen(directory + "\\" + name, DosOpenMode::Write, file);
    if (code == 0) code = DosClose(file);
    if (code != 0) RaiseError(code);
}

}  // namespace

std::string DepotDirectoryName(std::string_view number) {
    return UpperText(("D" + FieldText(number) + "XXXXXXXXXX").substr(0, 8));
}

std::string DepotRoot() { return app.standardDrive + app.depotsDirectory + "\\"; }

std::string ShortDepotEntry(std::string_view entry) {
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

    app.helpTopic = "Depotaufruf";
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
                if (selected >= 1 && selected <= count) {
                    SetControlText(controls[kCallNumber], entries[static_cast<std::size_t>(selected)]);
                    DrawControl(kDialogWindow, controls[kCallNumber]);
                }
            }
            focus = kCallFocusOk;
        }
        if (EndedByEnter()) break;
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
    if (number.empty() && !specialPath) return;

    app.depotPath = specialPath ? AskSpecialPath() : DepotRoot() + DepotDirectoryName(number) + "\\";
    TestDepotPath();
    if (app.depotNotFound == 0) LoadMasterData();
}

void CreateDepot() {
    AskSaveMasterData();
    app.helpTopic = "Neues Depot";
    ControlArray controls;
    if (OpenDialogWindow(kDialogDepotCall, controls, {.title = "Neues Depot"}) == 0) return;
    SetControlText(controls[kCallText1], "Bitte geben Sie die");
    SetControlText(controls[kCallText2], "neue Depotnr. ein:");

    int result = 0;
    while (result < kCallPath) {
        int focus = 1;
        result = RunDialog(kDialogWindow, controls, focus);
        if (EndedByEnter() && result < kCallPath) result = kCallPath;
    }
    CloseWindow(kDialogWindow);
    if (result == kCallCancel) return;

    const std::string number = ControlText(controls[kCallNumber]);
    if (LeadingValue(number) == 0) {
        ShowMessage("Depotnummer ist nicht numerisch|Bitte eine Taste oder Maus drücken"_cp, kMessageDropKey);
        return;
    }

    // The directory comes first: a folder that exists already (another depot's) or a missing
    // depot root ends here, before anything is written and with the open depot unchanged.
    const std::string directory = DepotRoot() + DepotDirectoryName(number);
    if (const int code = DosMakeDirectory(directory); code != 0) {
        const std::string openPath = app.depotPath;
        const Amount notFound = app.depotNotFound;
        RaiseError(code);
        app.depotPath = openPath;
        app.depotNotFound = notFound;
        return;
    }
    app.depotNumber = UpperText(number);
    app.depotPath = directory + "\\";
    app.securityCount = 0;

    app.newDepotMode = 1;
    EditMasterData();
    app.newDepotMode = 0;
    // A path edited to another depot's folder must not put this depot's master data over
    // that depot's own.
    if (app.depotPath != directory + "\\" && DosFileExists(app.depotPath + "stamm.dat"))
        app.depotPath = directory + "\\";
    SaveMasterData();
    app.previousDepotPath = app.depotPath;
    // Into the directory just made, even when the path was edited in the master data: an
    // empty list must never replace the lists of the depot that path may name.
    for (const char* name : {"aktienli.dat", "aktienso.dat", "ertrag.dat"}) CreateEmptyFile(directory, name);
}

void AutostartGenerator() {
    DrawBackdrop();
    app.helpTopic = "Autostart";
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
    app.helpTopic = "Depotpfadeingabe";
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
