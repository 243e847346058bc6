#include "shell/appearance_settings.h"

#include <array>
#include <string>
#include <vector>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/video.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "shell/settings_file.h"

namespace vermala {

namespace {

constexpr int kColourCount = 16;  // colours of plain full-screen texts 0..15

// The colour table: a 64 x 17 box whose corner is at column 8, row 6.
constexpr int kTableCol0 = 7, kTableRow0 = 5, kTableWidth = 64, kTableHeight = 17;
constexpr int kGreyOnBlack = 0x07;
constexpr int kMarkerRow = 8, kFirstColourRow = 9, kUiColourCount = 8;
constexpr int kSampleWidth = 6;
constexpr std::array<int, 4> kColumnStart = {25, 35, 45, 55};

int Number(Amount value) { return static_cast<int>(value); }

// One step on in 0..15.
Amount NextColour(Amount colour) { return static_cast<Amount>((Number(colour) + 1) % kColourCount); }

// A number as the dialog shows it: a blank in front unless negative, padded and cut to 4.
std::string ColourNumberText(Amount value) {
    std::string text = (value >= 0 ? " " : "") + FormatAmount(value);
    text.resize(4, ' ');
    return text;
}

void WriteAt(int row, int column, int foreground, int background, const std::string& text) {
    SetColours(foreground, background);
    SetCursor(row, column);
    PrintText(text, false);
}

// The colour of table column 1..4 (text, background, window, cursor).
int& UiColour(int column) {
    switch (column) {
        case 1: return uiTextColour;
        case 2: return uiBackColour;
        case 3: return uiWindowColour;
        default: return uiCursorColour;
    }
}

// What one sample cell of the table shows for UI colour `i` in table column `column`.
void DrawSample(int column, int i) {
    const bool current = UiColour(column) == i;
    const std::string text = current ? "\x10Text\x11" : " Text ";
    int foreground = uiTextColour, background = i;
    if (column == 1) {
        foreground = i;
        background = uiBackColour;
    } else if (column == 4) {
        foreground = uiBackColour;
    }
    WriteAt(kFirstColourRow + i, kColumnStart[static_cast<std::size_t>(column - 1)], foreground, background, text);
}

void DrawColourTable(int currentColumn) {
    ShowMouse(false);
    WriteAt(kMarkerRow, kColumnStart[0], 7, 0, std::string(40, ' '));
    WriteAt(kMarkerRow, 10 * currentColumn + 15, 7, 0, "######");
    for (int i = 0; i < kUiColourCount; ++i) {
        WriteAt(kFirstColourRow + i, 10, 7, 0, "Farbnummer " + std::to_string(i) + ": ");
        for (int column = 1; column <= 4; ++column) DrawSample(column, i);
    }
    struct Example {
        int row, column;
        const char* text;
        int foreground, background;
    };
    const Example examples[] = {
        {18, 25, " Text normal,   ", uiTextColour, uiBackColour},
        {18, 41, " Text im Cursor ", uiBackColour, uiCursorColour},
        {19, 25, " Fenster normal,", uiTextColour, uiWindowColour},
        {19, 41, " Fenster-Cursor ", uiWindowColour, uiCursorColour},
        {20, 25, " Hervorgehoben, ", uiTextColour + 8, uiWindowColour},
        {20, 41, " Menü-Shortcut  ", uiBackColour + 8, uiTextColour},
    };
    for (const Example& e : examples) WriteAt(e.row, e.column, e.foreground, e.background, ToCp437(e.text));
    ShowMouse(true);
}

// The UI colour a left click on the table picks; false off the samples.
bool ClickedColour(int column, int row, int& tableColumn, int& colour) {
    if (row < kFirstColourRow || row >= kFirstColourRow + kUiColourCount) return false;
    for (int k = 0; k < 4; ++k) {
        const int start = kColumnStart[static_cast<std::size_t>(k)];
        if (column >= start && column < start + kSampleWidth) {
            tableColumn = k + 1;
            colour = row - kFirstColourRow;
            return true;
        }
    }
    return false;
}

// The numbers below the two colour buttons and, in colour mode, the two sample lines.
void DrawAppearanceValues(const ControlArray& controls) {
    if (app.colourMode == 1) {
        WriteAt(13, 33, Number(app.foregroundColour), Number(app.backgroundColour), "Testzeilen für "_cp);
        WriteAt(14, 33, Number(app.foregroundColour), Number(app.backgroundColour), "einfache Farbkontrolle. ");
    }
    const Control& fore = controls[kAppearanceForeground];
    const Control& back = controls[kAppearanceBackground];
    PutWindowText(kDialogWindow, fore.x, fore.y + 1, ColourNumberText(app.foregroundColour));
    PutWindowText(kDialogWindow, back.x, back.y + 1, ColourNumberText(app.backgroundColour));
}

// The colour steps of one pass, in their order: each clash rule runs whatever was pressed.
void StepColours(int result) {
    if (result == kAppearanceInitialise) {
        app.backgroundColour = 0;
        app.foregroundColour = 7;
    }
    if (result == kAppearanceBackground) app.backgroundColour = NextColour(app.backgroundColour);
    if (app.backgroundColour == app.foregroundColour) app.backgroundColour = NextColour(app.backgroundColour);
    if (result == kAppearanceForeground) app.foregroundColour = NextColour(app.foregroundColour);
    if (app.foregroundColour == app.backgroundColour) app.foregroundColour = NextColour(app.foregroundColour);
}

// The settings fields this screen does not set, as a missing file gives them.
void ClearOtherSettingsFields() {
    app.depotPath.clear();
    app.reservedNumber2 = 0;
    app.autostartFlag = 0;
    app.depotsDirectory.clear();
    app.standardDrive.clear();
    app.reservedNumber10 = 0;
    app.reservedText11.clear();
}

}  // namespace

void EditUiColours() {
    const int saved[4] = {uiTextColour, uiBackColour, uiWindowColour, uiCursorColour};
    std::vector<ScreenCell> under;
    ShowMouse(false);
    SaveRect(kTableCol0, kTableRow0, kTableWidth, kTableHeight, under);
    DrawBox(kTableCol0, kTableRow0, kTableWidth - 2, kTableHeight - 2, kGreyOnBlack, 0, " ");
    WriteAt(7, 25, 7, 0, " Text  Hintergrund  Fenster   Cursor");
    WriteAt(18, 10, 7, 0, "Beispiele:");
    ShowMouse(true);

    int current = 1;
    bool enter = false;
    for (;;) {
        DrawColourTable(current);
        WaitEvent(kWaitPlain);
        const bool ended = keyText == std::string(1, kKeyEnter) || keyText == std::string(1, kKeyEsc) ||
                           (mouseButtons & kMouseRight) != 0 || scanCode == kScanF10;
        if (ended) {
            enter = keyText == std::string(1, kKeyEnter);
            break;
        }
        if ((mouseButtons & kMouseLeft) != 0) {
            int column = 0, colour = 0;
            if (ClickedColour(mouseX, mouseY, column, colour)) UiColour(column) = colour;
            WaitMouseRelease();
            continue;
        }
        if (!keyText.empty()) continue;
        int& colour = UiColour(current);
        switch (scanCode) {
            case kScanRight: current = current % 4 + 1; break;
            case kScanLeft: current = current == 1 ? 4 : current - 1; break;
            case kScanUp: colour = (colour + kUiColourCount - 1) % kUiColourCount; break;
            case kScanDown: colour = (colour + 1) % kUiColourCount; break;
            default: break;
        }
    }
    if ((mouseButtons & kMouseRight) != 0) WaitMouseRelease();

    // Text in its own background or window colour could not be read.
    while (uiTextColour == uiBackColour || uiTextColour == uiWindowColour) uiTextColour = (uiTextColour + 1) % kUiColourCount;

    ShowMouse(false);
    RestoreRect(kTableCol0, kTableRow0, kTableWidth, kTableHeight, under);
    ShowMouse(true);
    if (enter) {
        RedrawScreen();
    } else {
        uiTextColour = saved[0];
        uiBackColour = saved[1];
        uiWindowColour = saved[2];
        uiCursorColour = saved[3];
    }
    keyText.clear();
}

void SaveAppearanceSettings() {
    const AppState running = app;
    // Every field this screen does not set goes back as the file has it.
    ClearOtherSettingsFields();
    const bool existed = DosFileExists(kSettingsFileName);
    const FailureWatch raisedBefore;
    ReadSettingsFile();
    const bool readWhole = !raisedBefore.Failed();
    // The handler of the missing file put the open depot's path back in: not the file's.
    if (!existed) ClearOtherSettingsFields();
    app.foregroundColour = running.foregroundColour;
    app.backgroundColour = running.backgroundColour;
    app.soundOn = running.soundOn;
    app.colourMode = running.colourMode;
    // A file that is there but cannot be read whole is kept as it is: rewriting it would
    // lose the fields behind the damage. A missing one is made anew.
    if (readWhole || !existed) WriteSettingsFile();
    // The handler of a failed read may have touched the open depot's state.
    app = running;
}

void AppearanceSettings() {
    app.helpTopic = ToCp437(kHelpAppearance);
    ControlArray controls;
    if (OpenDialogWindow(kAppearanceDialog, controls) == 0) return;

    // Every control takes the focus, so index and focus position agree.
    int focus = kAppearanceSoundOn;
    int result = 0;
    do {
        controls[kAppearanceColourMode].flag = app.colourMode == 1 ? -1 : 0;
        controls[kAppearanceSoundOn].flag = app.soundOn != 0 ? -1 : 0;
        controls[kAppearanceSoundOff].flag = app.soundOn != 0 ? 0 : -1;
        if (focus == 0) focus = kAppearanceSoundOn;
        // A window command may have taken the dialog off the screen: it comes back.
        if (windowStack.windows[kDialogWindow].state < kWindowShown) ActivateWindow(kDialogWindow);
        DrawAppearanceValues(controls);
        result = RunDialog(kDialogWindow, controls, focus);
        focus = result;

        app.soundOn = controls[kAppearanceSoundOn].flag != 0 ? 1 : 0;
        app.colourMode = controls[kAppearanceColourMode].flag == -1 ? 1 : 0;
        StepColours(result);
        if (app.soundOn == 1) Beep();
        if (result == kAppearanceWindowColours) {
            app.helpTopic = kHelpWindowColours;
            EditUiColours();
            app.helpTopic = ToCp437(kHelpAppearance);
        }
    } while (result != kAppearanceExit);

    if (app.colourMode == 1) SetColours(Number(app.foregroundColour), Number(app.backgroundColour));
    SaveAppearanceSettings();
    CloseWindow(kDialogWindow);
}

}  // namespace vermala
