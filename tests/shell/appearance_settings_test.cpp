// The appearance settings: the colour steps and their clash rules, beep and colour mode,
// "&Exit ins Hauptmenue" as the only way out, the save of settings fields 6-9 alone, and
// the colour table of the four UI colours.
#include "shell/appearance_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "dialogs/dialog_engine.h"
#include "platform/cp437.h"
#include "platform/video.h"
#include "portfolio/depot_records.h"
#include "shell/error_handler.h"
#include "support/session.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

// Fields 6-9 are foreground, background, sound, colour mode; the rest must come back as read.
std::string Settings(int fore, int back, int sound, int mode) {
    return "\"C:\\AAADEPOT\\D1XXXXXX\\\",7,1,\"AAADEPOT\",\"C:\\\"," + std::to_string(fore) + "," +
           std::to_string(back) + "," + std::to_string(sound) + "," + std::to_string(mode) + ",9,\"RESERVE\"\r\n";
}

// The dialog (60 x 20) is centred: its frame's corner is at column 11, row 4.
constexpr int kLeft = 11, kTop = 4;

struct AppearanceTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        InstallRunTimeHandlers();
        // The open depot differs from the file's auto-start depot: saving must not mix them up.
        app.depotPath = "C:\\AAADEPOT\\D5555XXX\\";
        app.previousDepotPath = app.depotPath;
    }
    static void StartWith(int fore, int back, int sound, int mode) {
        WriteDriveFile("startfil.dat", Settings(fore, back, sound, mode));
        app.foregroundColour = static_cast<Amount>(fore);
        app.backgroundColour = static_cast<Amount>(back);
        app.soundOn = static_cast<Amount>(sound);
        app.colourMode = static_cast<Amount>(mode);
    }
    // Runs the dialog until the script runs out while it still waits.
    static void RunUntilScriptEnds() {
        HeadlessSetIdleLimit(0);
        EXPECT_THROW(AppearanceSettings(), HeadlessScriptExhausted);
    }
};

TEST_F(AppearanceTest, ColourButtonsStepAndSkipTheOtherColourAndExitSavesFieldsSixToNineAlone) {
    const struct {
        const char* name;
        int fore, back;
        const char* keys;
        int foreAfter, backAfter;
    } cases[] = {
        {"background after 15 is 0", 14, 15, "h", 14, 0},
        {"foreground 15 skips 0, the background", 15, 0, "v", 1, 0},
        {"background steps from 0 past the text colour", 7, 0, "hhhhhhh", 7, 8},
        {"initialising gives 7 on 0", 3, 9, "i", 7, 0},
        {"the clash rule runs whatever was pressed", 5, 5, "", 5, 6},
        {"each button runs both clash rules", 4, 3, "hv", 6, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        StartWith(c.fore, c.back, 0, 0);
        TypeText(std::string(c.keys) + "e");
        AppearanceSettings();
        EXPECT_EQ(HeadlessPending(), 0u);
        EXPECT_EQ(app.foregroundColour, c.foreAfter);
        EXPECT_EQ(app.backgroundColour, c.backAfter);
        EXPECT_EQ(ReadDriveFile("startfil.dat"), Settings(c.foreAfter, c.backAfter, 0, 0));
        EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D5555XXX\\");
        EXPECT_EQ(windowStack.windows[kDialogWindow].state, kWindowFree);
    }
}

TEST_F(AppearanceTest, ColourNumbersStandBelowTheirButtons) {
    StartWith(7, 0, 0, 0);
    TypeText("v");
    RunUntilScriptEnds();
    EXPECT_EQ(ScreenText(kTop + 4, kLeft + 2, 20), "< Vordergrundfarbe >");
    EXPECT_EQ(ScreenText(kTop + 5, kLeft + 2, 5), " 8   ");
    EXPECT_EQ(ScreenText(kTop + 5, kLeft + 31, 5), " 0   ");
    EXPECT_EQ(app.helpTopic, "Oberfläche"_cp);
}

TEST_F(AppearanceTest, OnlyExitLeavesTheDialog) {
    StartWith(7, 0, 0, 0);
    PressEsc();
    PressEnter();
    PressTab();
    PressEsc();  // on "Ton &aus": nothing but another pass
    RunUntilScriptEnds();
    EXPECT_GE(windowStack.windows[kDialogWindow].state, kWindowShown);
    EXPECT_EQ(ReadDriveFile("startfil.dat"), Settings(7, 0, 0, 0));
}

TEST_F(AppearanceTest, SoundAndColourModeAreSavedAndColourModeShowsTheSampleLinesInThePlainColours) {
    StartWith(14, 1, 0, 0);
    TypeText("t");  // "&Ton  an"
    TypeText("g");  // "V&GA bzw. EGA Modus"
    PressEsc();     // boxes act at once, the pass ends here
    RunUntilScriptEnds();
    EXPECT_EQ(app.soundOn, 1);
    EXPECT_EQ(app.colourMode, 1);
    EXPECT_EQ(HeadlessBeepCount(), 1);
    EXPECT_EQ(ScreenText(13, 33, 15), "Testzeilen für ");
    EXPECT_EQ(ScreenText(14, 33, 24), "einfache Farbkontrolle. ");
    EXPECT_EQ(ScreenAttr(13, 33), 0x1E);

    SetUp();
    StartWith(14, 1, 1, 1);
    TypeText("ae");  // "Ton &aus", then leave
    AppearanceSettings();
    EXPECT_EQ(ReadDriveFile("startfil.dat"), Settings(14, 1, 0, 1));
    // Plain texts go on in the chosen colours.
    EXPECT_EQ(CurrentForeground(), 14);
    EXPECT_EQ(CurrentBackground(), 1);
}

TEST_F(AppearanceTest, AMissingSettingsFileIsMadeAnewWithTheFourValues) {
    StartWith(7, 0, 0, 0);
    fs::remove(DrivePath("startfil.dat"));
    TypeText("ie");
    PressEsc();  // the help shown for the missing file
    AppearanceSettings();
    EXPECT_EQ(ReadDriveFile("startfil.dat"), "\"\",0,0,\"\",\"\",7,0,0,0,0,\"\"\r\n");
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D5555XXX\\");
    EXPECT_EQ(app.depotNotFound, 0);
}

TEST_F(AppearanceTest, ADamagedSettingsFileIsReportedAndKeptWhole) {
    StartWith(7, 0, 0, 0);
    const std::string damaged = "\"C:\\AAADEPOT\\D1XXXXXX\\\",7,1,\"AAADEPOT\",\"C:\\\",x7,0,0,0,9,\"RESERVE\"\r\n";
    WriteDriveFile("startfil.dat", damaged);
    TypeText("ve");
    PressEsc();  // the help after the error code
    AppearanceSettings();
    EXPECT_EQ(LastErrorCode(), 5);
    EXPECT_EQ(ReadDriveFile("startfil.dat"), damaged);
    EXPECT_EQ(app.foregroundColour, 8);  // the choice lives on for the run
}

// ---- The colour table ----------------------------------------------------------------

struct ColourTableTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        uiTextColour = 7;
        uiBackColour = 0;
        uiWindowColour = 1;
        uiCursorColour = 2;
    }
    static void ExpectColours(int text, int back, int window, int cursor) {
        EXPECT_EQ(uiTextColour, text);
        EXPECT_EQ(uiBackColour, back);
        EXPECT_EQ(uiWindowColour, window);
        EXPECT_EQ(uiCursorColour, cursor);
    }
    // A left click on the sample of `column` (1..4) in the row of colour `colour`.
    static void ClickSample(int column, int colour) { HeadlessClick(25 + 10 * (column - 1) + 2, 9 + colour); }
};

TEST_F(ColourTableTest, ShowsTheTableWithMarkerSamplesAndExamples) {
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(EditUiColours(), HeadlessScriptExhausted);
    EXPECT_EQ(ScreenText(6, 8, 3), "┌──");
    EXPECT_EQ(ScreenText(22, 69, 3), "──┘");
    EXPECT_EQ(ScreenText(7, 25, 36), " Text  Hintergrund  Fenster   Cursor");
    EXPECT_EQ(ScreenText(8, 25, 12), "######      ");
    EXPECT_EQ(ScreenText(9, 10, 14), "Farbnummer 0: ");
    // The current colours point at their samples: text 7, background 0, window 1, cursor 2.
    EXPECT_EQ(ScreenText(16, 25, 6), "►Text◄");
    EXPECT_EQ(ScreenText(9, 35, 6), "►Text◄");
    EXPECT_EQ(ScreenText(10, 45, 6), "►Text◄");
    EXPECT_EQ(ScreenText(11, 55, 6), "►Text◄");
    EXPECT_EQ(ScreenText(11, 25, 6), " Text ");
    // Sample colours: foreground i on the background; text on i; text on i; background on i.
    EXPECT_EQ(ScreenAttr(12, 25), 0x03);
    EXPECT_EQ(ScreenAttr(12, 35), 0x37);
    EXPECT_EQ(ScreenAttr(12, 45), 0x37);
    EXPECT_EQ(ScreenAttr(12, 55), 0x30);
    EXPECT_EQ(ScreenText(18, 10, 10), "Beispiele:");
    EXPECT_EQ(ScreenText(18, 25, 32), " Text normal,    Text im Cursor ");
    EXPECT_EQ(ScreenText(19, 25, 32), " Fenster normal, Fenster-Cursor ");
    EXPECT_EQ(ScreenText(20, 25, 32), " Hervorgehoben,  Menü-Shortcut  ");
    EXPECT_EQ(ScreenAttr(18, 41), 0x20);
    EXPECT_EQ(ScreenAttr(20, 25), 0x1F);
    EXPECT_EQ(ScreenAttr(20, 41), 0x78);
}

TEST_F(ColourTableTest, KeysAndClicksChooseColoursAndEnterKeepsThem) {
    const struct {
        const char* name;
        void (*script)();
        int text, back, window, cursor;
    } cases[] = {
        {"Up on colour 0 gives 7", [] { PressExtended(kScanRight); PressExtended(kScanUp); }, 0, 7, 1, 2},
        {"Down on 7 gives 0, the text moves off it", [] { PressExtended(kScanDown); }, 2, 0, 1, 2},
        {"Left from the first column is the cursor column", [] { PressExtended(kScanLeft); PressExtended(kScanUp); }, 7, 0, 1, 1},
        {"four times Right is the first column again",
         [] { for (int i = 0; i < 4; ++i) PressExtended(kScanRight); PressExtended(kScanUp); }, 6, 0, 1, 2},
        {"a click on row 12 in the window column gives 3", [] { ClickSample(3, 3); }, 7, 0, 3, 2},
        {"text on the window colour moves to the next free one", [] { ClickSample(1, 1); }, 2, 0, 1, 2},
        {"a click beside the samples does nothing", [] { HeadlessClick(32, 12); HeadlessClick(12, 12); }, 7, 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.script();
        PressEnter();
        EditUiColours();
        EXPECT_EQ(HeadlessPending(), 0u);
        ExpectColours(c.text, c.back, c.window, c.cursor);
        EXPECT_EQ(keyText, "");
    }
}

TEST_F(ColourTableTest, EnterRedrawsTheWholeScreenInTheNewColours) {
    OpenWindow(kDialogWindow, "Fenster", 0, 0, 30, 8, 0);
    ActivateWindow(kDialogWindow);
    ClickSample(3, 4);  // window colour 4
    ClickSample(2, 6);  // background 6
    PressEnter();
    EditUiColours();
    EXPECT_EQ(ScreenAttr(2, 1), 0x67);  // desktop: text 7 on background 6
    EXPECT_EQ(ScreenAttr(windowStack.windows[kDialogWindow].top, windowStack.windows[kDialogWindow].left), 0x74);  // frame
    EXPECT_EQ(ScreenText(18, 25, 6), "▒▒▒▒▒▒");  // the table is gone
}

TEST_F(ColourTableTest, EscRightButtonAndF10RestoreTheColoursAndTheScreen) {
    const struct {
        const char* name;
        void (*end)();
    } endings[] = {
        {"Esc", [] { PressEsc(); }},
        {"right button", [] { HeadlessMouse(kMouseRight, 40, 12); HeadlessMouse(0, 40, 12); }},
        {"F10", [] { PressExtended(kScanF10); }},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        SetUp();
        const std::string before = ScreenDump();
        PressExtended(kScanDown);
        ClickSample(3, 5);
        e.end();
        EditUiColours();
        EXPECT_EQ(HeadlessPending(), 0u);
        ExpectColours(7, 0, 1, 2);
        EXPECT_EQ(ScreenDump(), before);
    }
}

TEST_F(ColourTableTest, TheDialogsWindowColourButtonOpensTheTableUnderItsOwnHelpTopic) {
    WriteDriveFile("startfil.dat", Settings(7, 0, 0, 0));
    app.foregroundColour = 7;
    TypeText("f");
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(AppearanceSettings(), HeadlessScriptExhausted);
    EXPECT_EQ(app.helpTopic, "Fensterfarben");
    EXPECT_EQ(ScreenText(7, 25, 5), " Text");
}

}  // namespace

}  // namespace vermala
