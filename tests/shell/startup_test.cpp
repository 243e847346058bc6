// Start-up with its settings file, the plain title screen and the blinking key prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/screen.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "console/input_events.h"
#include "platform/video.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "shell/startup.h"
#include "console/title_screen.h"
#include "support/session.h"
#include "support/test_depot_files.h"

namespace vermala {

namespace {

// Each test begins on an empty drive C: without a settings file. The idle limit makes a wait on an
// empty script end in HeadlessScriptExhausted instead of hanging.
struct StartupTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        HeadlessSetIdleLimit(5);
    }

    static void WriteSettings(const std::string& bytes) { WriteDriveFile("startfil.dat", bytes); }
    static std::string ReadSettings() { return ReadDriveFile("startfil.dat"); }

    // Start-up ends in the main loop, which waits for input the script no longer has.
    // A missing or short settings file makes the error handler show a help first; the Esc
    // closes it (or goes to the main loop, which ignores it).
    void RunStartup() const {
        // Keys are queued before the call, because nothing can be typed while Startup() runs.
        PressEsc();
        // The exception is the normal end here. Startup() never hands control back by itself, so
        // the tests check what it left in app, on the screen and on drive C: afterwards.
        EXPECT_THROW(Startup(), HeadlessScriptExhausted);
    }
};

TEST_F(StartupTest, MissingSettingsFileIsCreatedWithEmptyTextsAndZeros) {
    RunStartup();
    // The record has eleven comma-separated fields, texts in quotes and numbers bare, closed by CR
    // LF. The comparison is byte for byte, so a change in number format or field order shows up
    // here.
    EXPECT_EQ(ReadSettings(), "\"\",0,0,\"\",\"\",0,0,0,0,0,\"\"\r\n");
    EXPECT_EQ(app.depotPath, "");
    EXPECT_EQ(app.autostartFlag, 0);
}

// A new working folder as the run command seeds it opens the delivered demo depot.
TEST_F(StartupTest, DeliveredSettingsOpenTheDemoDepotAndAreWrittenBackAsTheyWere) {
    const std::filesystem::path data = std::filesystem::path(VERMALA_SOURCE_DIR) / "data";
    std::ifstream in(data / "startfil.dat", std::ios::binary);
    // Stream buffer iterators take the bytes raw, line ends included. The extra parentheses round
    // the first argument keep the line from being parsed as a function declaration.
    const std::string delivered((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as empty, and the test would then run on blank
    // settings, so it stops here.
    ASSERT_FALSE(delivered.empty());
    WriteSettings(delivered);
    // The parent folder must exist before the copy. Without copy options, the files directly in
    // the demo folder are copied but no subfolders.
    std::filesystem::create_directories(DrivePath("AAADEPOT"));
    std::filesystem::copy(data / "demo" / "D1XXXXXX", DrivePath("AAADEPOT/D1XXXXXX"));
    RunStartup();
    EXPECT_EQ(ReadSettings(), delivered);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1XXXXXX\\");
    EXPECT_EQ(app.autostartFlag, 1);
    EXPECT_EQ(app.depotsDirectory, "AAADEPOT");
    EXPECT_EQ(app.standardDrive, "C:\\");
    EXPECT_EQ(app.depotNumber, "1");
    EXPECT_EQ(app.ownerName, "Muster");
    EXPECT_EQ(app.securityCount, 8);
}

TEST_F(StartupTest, ReservedFieldsAndEveryOtherValueComeBackUnchanged) {
    // Every position that a default could hide differs from it where possible: 3.5 is field 2, -17
    // is field 10 and the last text is field 11, the three reserved fields checked below.
    const std::string settings = "\"C:\\AAADEPOT\\D4711XXX\\\",3.5,0,\"DEPOTS\",\"D:\\\",14,1,1,1,-17,\"frei bleibt\"\r\n";
    WriteSettings(settings);
    RunStartup();
    EXPECT_EQ(ReadSettings(), settings);
    // 3.5 and -17 have exact float values, so plain equality holds without a tolerance.
    EXPECT_EQ(app.reservedNumber2, 3.5f);
    EXPECT_EQ(app.reservedNumber10, -17.0f);
    EXPECT_EQ(app.reservedText11, "frei bleibt");
    EXPECT_EQ(app.soundOn, 1);
    EXPECT_EQ(app.colourMode, 1);
}

TEST_F(StartupTest, ShortSettingsFileIsCompletedWithZerosAndEmptyTexts) {
    // Only four of the eleven fields are given. The expected file keeps those four and gains
    // seven: an empty text, five zeros and an empty text.
    WriteSettings("\"Kein Autostartpfad\",0,0,\"AAADEPOT\"\r\n");
    RunStartup();
    EXPECT_EQ(ReadSettings(), "\"Kein Autostartpfad\",0,0,\"AAADEPOT\",\"\",0,0,0,0,0,\"\"\r\n");
}

TEST_F(StartupTest, PreparesTheScreenAndTheTitleTexts) {
    // Begins with 30 rows, so the 25 found below can only come from start-up itself.
    SetVideoRows(30);
    RunStartup();
    EXPECT_EQ(app.screenLines, 25);
    EXPECT_EQ(VideoRows(), 25);
    EXPECT_EQ(app.ruleLine, std::string(80, '-'));
    ASSERT_EQ(app.titleLine.size(), 80u);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test;
    // the rest of the 80 columns is left open.
    EXPECT_EQ(app.titleLine.rfind("Vermala V5.03 Depotverwaltung von Korvex", 0), 0u);
    EXPECT_EQ(ScreenText(25, 1, 41), "Vermala V5.02 Depotverwaltung von Korvex,");
    EXPECT_EQ(ScreenText(5, 5, 1), "▒") << ScreenDump();
}

// RunStartup() leaves Startup() by an exception, so the single stop counted here shows that the
// backend is also shut down on that way out.
TEST_F(StartupTest, BackendIsStartedFirstAndStoppedHoweverTheRunEnds) {
    RunStartup();
    EXPECT_EQ(HeadlessStartCount(), 1);
    EXPECT_EQ(HeadlessStopCount(), 1);
}

// These tests call the title screen and the prompt directly, without Startup(), so the fixture
// fills the two header lines that start-up would otherwise prepare.
struct TitleScreenTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        app.titleLine = TitleText();
        app.ruleLine = std::string(80, '-');
    }
};

TEST_F(TitleScreenTest, PlainTitleScreenWritesTitleRuleAndAnEmptyLine) {
    // Leaves old text and a cursor in the middle of the screen, so that the blank row 10 and the
    // cursor at row 4, column 1 prove a real clearing.
    SetCursor(10, 10);
    PrintText("alt", false);
    PlainTitleScreen();
    EXPECT_EQ(ScreenRowCp437(1), app.titleLine);
    EXPECT_EQ(ScreenRow(2), std::string(80, '-'));
    EXPECT_EQ(ScreenRow(3), std::string(80, ' '));
    EXPECT_EQ(ScreenRow(10), std::string(80, ' '));
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(TitleScreenTest, ColourModeBlinksTheVersionInTheChosenColours) {
    app.colourMode = 1;
    app.foregroundColour = 14;
    app.backgroundColour = 1;
    PlainTitleScreen();
    // find counts from 0 and screen columns from 1. "Vermala " takes eight characters, so the
    // version begins at index 8, column 9, and the loop covers columns 9 to 13.
    const int version = static_cast<int>(app.titleLine.find("V5.03")) + 1;
    // The attribute holds the background in the high half and the foreground in the low one: 1 *
    // 16 + 14 = 0x1E. Blinking adds the top bit, giving 0x9E for the version.
    EXPECT_EQ(ScreenAttr(1, 1), 0x1E);
    for (int c = version; c < version + 5; ++c) EXPECT_EQ(ScreenAttr(1, c), 0x80 | 0x1E) << c;
    EXPECT_EQ(ScreenAttr(1, version + 5), 0x1E);
    EXPECT_EQ(ScreenAttr(2, 1), 0x1E);
    EXPECT_EQ(ScreenAttr(20, 1), 0x1E);  // cleared in those colours
    // The blinking must not stay behind in the current colour, or later text would blink too.
    EXPECT_EQ(CurrentForeground(), 14);
}

// Checks the version's column because that is the one that would blink: colour 2 on 0 must stay
// 0x02, with no top bit.
TEST_F(TitleScreenTest, WithoutColourModeTheCurrentColoursStay) {
    SetColours(2, 0);
    PlainTitleScreen();
    const int version = static_cast<int>(app.titleLine.find("V5.03")) + 1;
    EXPECT_EQ(ScreenAttr(1, version), 0x02);
}

const std::string kPhaseA(80, static_cast<char>(176));
// 18 + 45 + 17 = 80 columns. The text counts 45 only in code page 437, where the "ü" is one byte;
// in UTF-8 the row would be one too long.
const std::string kPhaseB = std::string(18, static_cast<char>(176)) +
                            "bitte eine Taste oder linke Maustaste drücken"_cp + std::string(17, static_cast<char>(176));

TEST_F(TitleScreenTest, PromptAlternatesBetweenPatternAndTextUntilAKey) {
    // Each pause is the time before the first key arrives, and the row is what the prompt shows at
    // that moment. The times lie well inside a phase rather than at a change.
    const struct {
        int pauseMs;
        const std::string* row;
    } cases[] = {{0, &kPhaseA}, {300, &kPhaseA}, {1000, &kPhaseB}, {1600, &kPhaseA}, {2300, &kPhaseB}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pauseMs);
        // Every case needs a new session, so that neither the prompt row nor keys of the case
        // before remain.
        ResetSession();
        if (c.pauseMs > 0) HeadlessPause(c.pauseMs);
        HeadlessKey('x');
        HeadlessKey('y');
        WaitForKeyPrompt();
        EXPECT_EQ(ScreenRowCp437(25), *c.row);
        // The key that ended the wait is gone; the next one is still there.
        KeyPress key;
        ASSERT_TRUE(ReadKeyNoWait(key));
        EXPECT_EQ(key.ch, 'y');
    }
    EXPECT_EQ(kPhaseB.size(), 80u);
}

TEST_F(TitleScreenTest, AnyHeldMouseButtonEndsThePrompt) {
    // Each button is held alone. Although the prompt names only the left one, any nonzero button
    // state has to end the wait.
    for (int buttons : {1, 2, 4}) {
        SCOPED_TRACE(buttons);
        ResetSession();
        HeadlessSetIdleLimit(5);
        MouseReset();
        ASSERT_TRUE(MousePresent());
        HeadlessPause(200);
        HeadlessMouse(buttons, 40, 12);
        // If the button were ignored, the script would run dry and the idle limit would throw, so
        // returning normally is the proof.
        EXPECT_NO_THROW(WaitForKeyPrompt());
    }
}

// The counterpart of the test above: same position, but button state 0. Here the exhausted script
// is the expected result, as it shows that the prompt went on waiting.
TEST_F(TitleScreenTest, MouseMovedWithoutAButtonDoesNotEndThePrompt) {
    HeadlessSetIdleLimit(5);
    MouseReset();
        ASSERT_TRUE(MousePresent());
    HeadlessMouse(0, 40, 12);
    EXPECT_THROW(WaitForKeyPrompt(), HeadlessScriptExhausted);
}

}  // namespace

namespace {

// An auto-start path typed without its final "\" opens the depot all the same; one that names
// no depot is reported as "Depot nicht auffindbar" like every failed depot open.
TEST_F(StartupTest, AutostartPathWithoutItsBackslashOpensAndAPathNamingNoDepotIsNotFound) {
    const struct {
        const char* path;
        const char* number;
        const char* openPath;
    } cases[] = {
        {"C:\\AAADEPOT\\D1234XXX", "1234", "C:\\AAADEPOT\\D1234XXX\\"},
        {"C:\\AAADEPOT\\D1234XXX\\", "1234", "C:\\AAADEPOT\\D1234XXX\\"},
        {"C:\\AAADEPOT\\D9999XXX", "", ""},
        {"Kein Autostartpfad", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The framework calls SetUp() once per test, not per case, so it is called again to drop
        // the settings and depot of the previous case.
        SetUp();
        WriteTestMasterData({.securityCount = 4, .ownerFirstName = "", .interestRate = 5.5f, .standardFeeKind = 2});
        WriteTestSettings({.depotPath = c.path, .foregroundColour = 0, .backgroundColour = 0});
        RunStartup();  // the Esc closes the help of a depot not found
        EXPECT_EQ(app.depotNumber, c.number);
        EXPECT_EQ(app.depotPath, c.openPath);
        // An empty number marks the cases that open no depot: its first character is the
        // terminating null, which selects 76 as the expected code, while an opened depot expects
        // 0.
        EXPECT_EQ(LastErrorCode(), *c.number != '\0' ? 0 : 76) << "a bare Fehlercode instead of the depot help";
    }
}

}  // namespace

}  // namespace vermala
