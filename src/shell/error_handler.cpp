#include "shell/error_handler.h"

#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "core/help_topics.h"
#include "dialogs/help_viewer.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "portfolio/line_format.h"

namespace vermala {

namespace {

// Where ReadChoiceKey puts the cursor: the last mouse position it read, or the cursor
// position HelpKey remembered last.
int choiceColumn = 1;
int choiceRow = 1;

// A double click or double Enter must come within this many polls (or this much time).
constexpr int kSecondPressPolls = 400;
constexpr std::int64_t kSecondPressMs = 400;

void PrintLine(const std::string& text) { PrintText(text, true); }

ErrorAnswer PrinterNotReady() {
    PlainTitleScreen();
    PrintLine("");
    PrintLine("Achtung. Der Drucker ist nicht betriebsbereit. Bitte starten Sie ihn"_cp);
    PrintLine("und versuchen Sie es erneut, oder wählen Sie die Bildschirmausgabe"_cp);
    PrinterClose();
    PrintLine("");
    PrintLine("");
    PrintLine("<N> - neuer Versuch nach Start des Druckers"_cp);
    PrintLine("<B> - Bildschirmausgabe"_cp);
    std::string answer = ReadChoiceKey("NB");
    // The pointer resting on one of the two answer rows decides, whatever was typed. Without
    // a mouse there is no pointer: the remembered row is then an old cursor position.
    if (MousePresent()) {
        if (choiceRow == 9) answer = "N";
        if (choiceRow == 10) answer = "B";
    }
    if (answer == "B") app.outputDevice = "scrn:";
    if (app.outputDevice == "lpt1:") {
        if (const int code = PrinterOpen(); code != 0) RaiseError(code);
    }
    ClearScreen();
    return ErrorAnswer::Repeat;
}

}  // namespace

std::string ErrorCodeTopic(int code) { return "Fehlercode " + std::to_string(code); }

namespace {

// Where the failure was met, when a reader of a depot file met it: the file, and the line
// for a damaged one.
std::string FailurePlaceText(int code) {
    const ReadFailure failure = LastReadFailure();
    // Taken once: a later failure that no reader met must not be given this place.
    ClearReadFailure();
    if (failure.code != code || failure.dosPath.empty()) return "";
    if (code == kErrPathNotFound || code == kErrBadFileNumber || code == kErrFileNotFound) return "Datei " + failure.dosPath;
    return "Datei " + failure.dosPath + ", Zeile " + std::to_string(failure.line);
}

}  // namespace

ErrorAnswer RunTimeErrorHandler(int code) {
    // The printer asks every time; any other failure is shown once per step of the user's.
    const bool show = code == kErrDeviceFault || FirstReportOfStep();
    const std::string place = FailurePlaceText(code);
    switch (code) {
        case kErrPathNotFound:
        case kErrBadFileNumber:
        case kErrFileNotFound:
            app.helpTopic = kHelpDepotNotFound;
            if (show) {
                // The missing file stands above the help while it is shown.
                std::vector<ScreenCell> saved;
                SaveRect(0, 0, 80, 25, saved);
                const int row = CursorRow(), column = CursorColumn();
                if (!place.empty()) {
                    SetCursor(2, 1);
                    PrintText(place.substr(0, 79), false);
                    SetCursor(row, column);
                }
                HelpKey();
                RestoreRect(0, 0, 80, 25, saved);
                SetCursor(row, column);
            }
            app.depotPath = app.previousDepotPath;
            app.depotNotFound = 1;
            return ErrorAnswer::Continue;
        case kErrDeviceFault:
            return PrinterNotReady();
        default: {
            if (!show) return ErrorAnswer::Continue;
            ClearScreen();
            // The code printed as a number field: a blank before and after it; where it was
            // met (a damaged depot file) on the line under it.
            PrintText("Fehlercode : " + std::to_string(code) + " ", true);
            if (!place.empty()) PrintText(place, true);
            // The help says what the code means and what to do; the function's own topic
            // is back for F1 afterwards.
            const std::string topic = app.helpTopic;
            app.helpTopic = ErrorCodeTopic(code);
            HelpKey();
            app.helpTopic = topic;
            return ErrorAnswer::Continue;
        }
    }
}

void HelpKey() {
    // F1 arrives in the middle of a key read: the reader must find its input state as it
    // left it, not the keys the help viewer took.
    const std::string savedKey = keyText;
    const std::int16_t savedScan = scanCode, savedButtons = mouseButtons;
    const InputEvent savedEvent = inputEvent;
    EnableHelpKey(false);
    ShowMouse(false);
    const int column = CursorColumn();
    const int row = CursorRow();
    // Only a reader that showed the cursor gets it back: the main window never had one.
    const bool cursorWasVisible = CursorVisible();
    choiceColumn = column;
    choiceRow = row;
    std::vector<ScreenCell> saved;
    SaveRect(0, 0, 80, 25, saved);
    ShowHelp(app.helpTopic);
    RestoreRect(0, 0, 80, 25, saved);
    SetCursor(row, column);
    SetCursorVisible(cursorWasVisible);
    if (app.colourMode == 1)
        SetColours(static_cast<int>(app.foregroundColour), static_cast<int>(app.backgroundColour));
    ShowMouse(true);
    keyText = savedKey;
    scanCode = savedScan;
    mouseButtons = savedButtons;
    inputEvent = savedEvent;
    EnableHelpKey(true);
}

std::string ReadChoiceKey(const std::string& allowed) {
    std::string answer;
    for (;;) {
        SetCursor(choiceRow, choiceColumn);
        ShowMouse(true);
        std::string key;
        for (;;) {
            KeyPress press;
            if (ReadKeyNoWait(press)) key = press.ch == 0 ? std::string() : std::string(1, static_cast<char>(press.ch));
            ReadMouse();
            if (MousePresent()) {
                choiceColumn = mouseX;
                choiceRow = mouseY;
            }
            if (mouseButtons & kMouseLeft) key = "\r";
            if (!key.empty()) break;
        }
        key[0] = UpperCp437(key[0]);
        SetCursor(choiceRow, choiceColumn);
        answer = key;
        if (key == "\r") {
            // A second Enter or a new click soon after makes a double click: the letter
            // under the pointer is the answer.
            WaitMouseRelease();
            bool second = false;
            const std::int64_t start = MonotonicMs();
            for (int pass = 0; pass < kSecondPressPolls && MonotonicMs() - start < kSecondPressMs; ++pass) {
                WakeAt(start + kSecondPressMs);
                KeyPress press;
                if (ReadKeyNoWait(press) && press.ch == 13) second = true;
                ReadMouse();
                if (mouseButtons & kMouseLeft) second = true;
                if (second) break;
            }
            answer = "CR";
            if (second) {
                WaitMouseRelease();
                const char under = UpperCp437(static_cast<char>(ReadScreenCell(choiceRow, choiceColumn).ch));
                if (under != ' ') answer = std::string(1, under);
            }
        }
        // "CR" itself, or one of the allowed letters (not the C or R of "CR").
        if (answer == "CR" || (answer.size() == 1 && allowed.find(answer[0]) != std::string::npos)) break;
    }
    SetCursor(choiceRow, choiceColumn);
    if (app.soundOn == 1) Beep();
    return answer;
}

void InstallRunTimeHandlers() {
    InstallErrorHandler(RunTimeErrorHandler);
    SetHelpKeyRoutine(HelpKey);
    EnableHelpKey(true);
}

void ResetErrorHandler() {
    choiceColumn = 1;
    choiceRow = 1;
}

namespace {
// Runs inside ResetApplicationState.
const bool kResetRegistered = RegisterStateReset(ResetErrorHandler);
}  // namespace

}  // namespace vermala
