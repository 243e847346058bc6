// The central handler's reactions by code, and the help key that leaves no trace.
#include <gtest/gtest.h>


#include "console/input_events.h"
#include "console/screen.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "portfolio/depot_records.h"
#include "core/app_state.h"
#include "shell/error_handler.h"
#include "support/session.h"

namespace vermala {

namespace {

struct ErrorHandlerTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        InitScreen();
        MouseReset();
        InstallRunTimeHandlers();
        WriteDriveFile("VERMALA.HLP",
                  ":Depot nicht auffindbar\r\nDas Depot gibt es nicht.\r\n:Stammdaten\r\nHilfe zu den Stammdaten\r\n");
    }

    // A recognisable picture, so a restore can be compared cell by cell.
    static void PaintPicture() {
        DrawBox(0, 0, 78, 23, 0x1E, 1, "x");
        SetCursor(7, 33);
    }

    static std::string Picture() { return ScreenDump(); }
};

TEST_F(ErrorHandlerTest, MissingDepotFileShowsItsHelpAndKeepsThePreviousDepot) {
    app.previousDepotPath = "C:\\AAADEPOT\\D1111XXX\\";
    app.depotPath = "C:\\AAADEPOT\\D9999XXX\\";
    app.depotNumber = "1111";
    PaintPicture();
    const std::string before = Picture();
    PressEsc();  // closes the help viewer
    ReadMasterData();
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1111XXX\\");
    EXPECT_EQ(app.depotNotFound, 1);
    EXPECT_EQ(app.helpTopic, "Depot nicht auffindbar");
    EXPECT_EQ(app.depotNumber, "1111");
    EXPECT_EQ(HeadlessPending(), 0u) << "the help was not shown";
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(CursorRow(), 7);
    EXPECT_EQ(CursorColumn(), 33);
    EXPECT_EQ(RaisedErrorCount(), 1);
}

TEST_F(ErrorHandlerTest, ShortMasterDataFillsWhatItHasAndShowsTheHelpOnce) {
    app.depotPath = "C:\\AAADEPOT\\D1234XXX\\";
    app.helpTopic = "Stammdaten";
    // 13 items: the depot path is missing.
    WriteDriveFile("AAADEPOT/D1234XXX/stamm.dat",
              "3,\"1234\",\"Muster\",\"Max\",\"Weg 1\",\"12345 Ort\",\"Bank\",\"42\",5.5,1,.5,0,2\r\n");
    PressEsc();
    ReadMasterData();
    EXPECT_EQ(app.securityCount, 3);
    EXPECT_EQ(app.ownerName, "Muster");
    EXPECT_EQ(app.feeRateBonds, 0.5f);
    EXPECT_EQ(app.standardFeeKind, 2);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234XXX\\");
    EXPECT_EQ(LastErrorCode(), 62);
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(HeadlessPending(), 0u);
}

// A line cut short is a code as any other: "Fehlercode : 62" with the file and line under it,
// and the help that explains it, not the help of whatever function was running.
TEST_F(ErrorHandlerTest, ACutLineShowsItsCodeItsPlaceAndItsOwnHelp) {
    WriteDriveFile("VERMALA.HLP", ":Stammdaten\r\nHilfe zu den Stammdaten\r\n:Fehlercode 62\r\nZeile zu kurz\r\n");
    WriteDriveFile("AAADEPOT/D1234XXX/stamm.dat",
                   "3,\"1234\",\"Muster\",\"Max\",\"Weg 1\",\"12345 Ort\",\"Bank\",\"42\",5.5,1,.5,0,2\r\n");
    app.depotPath = "C:\\AAADEPOT\\D1234XXX\\";
    app.helpTopic = "Stammdaten";
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(ReadMasterData(), HeadlessScriptExhausted);
    EXPECT_EQ(LastErrorCode(), 62);
    EXPECT_EQ(ScreenText(1, 1, 16), "Fehlercode : 62 ");
    const std::string place = "Datei C:\\AAADEPOT\\D1234XXX\\stamm.dat, Zeile 1";
    EXPECT_EQ(ScreenText(2, 1, static_cast<int>(place.size()) + 1), place + " ");
    EXPECT_NE(ScreenDump().find("Zeile zu kurz"), std::string::npos) << ScreenDump();
    EXPECT_EQ(ScreenDump().find("Hilfe zu den Stammdaten"), std::string::npos) << ScreenDump();
}

TEST_F(ErrorHandlerTest, UnknownCodeLeavesItsNumberOnTheScreenBehindTheHelp) {
    app.helpTopic = "keine Hilfe";
    PressEsc();
    EXPECT_EQ(RaiseError(11), ErrorAnswer::Continue);
    EXPECT_EQ(ScreenText(1, 1, 16), "Fehlercode : 11 ");
    EXPECT_EQ(ScreenText(2, 1, 10), "          ");
}

// A shown code comes with the help that explains it; F1 afterwards is the function's own again.
TEST_F(ErrorHandlerTest, ShownCodeComesWithItsOwnExplanation) {
    WriteDriveFile("VERMALA.HLP", ":Stammdaten\r\nHilfe zu den Stammdaten\r\n:Fehlercode 61\r\nDatentraeger voll\r\n");
    app.helpTopic = "Stammdaten";
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(RaiseError(61), HeadlessScriptExhausted);
    EXPECT_NE(ScreenDump().find("Datentraeger voll"), std::string::npos) << ScreenDump();
    EXPECT_EQ(ScreenDump().find("Achtung hier ist keine Hilfe"), std::string::npos);

    ResetSession();
    InitScreen();
    InstallRunTimeHandlers();
    WriteDriveFile("VERMALA.HLP", ":Fehlercode 61\r\nDatentraeger voll\r\n");
    app.helpTopic = "Stammdaten";
    PressEsc();
    RaiseError(61);
    EXPECT_EQ(app.helpTopic, "Stammdaten");
    EXPECT_EQ(ScreenText(1, 1, 15), "Fehlercode : 61");
}

struct PrinterAnswer {
    const char* keys;
    int mouseRow;  // 0: the pointer stays away from the answer rows
    const char* device;
};

TEST_F(ErrorHandlerTest, PrinterQuestionRetriesOrSwitchesToTheScreen) {
    const PrinterAnswer cases[] = {
        {"n", 0, "lpt1:"}, {"b", 0, "scrn:"}, {"\r", 0, "lpt1:"}, {"xb", 0, "scrn:"},
        {"\r", 10, "scrn:"},  // the pointer on the "<B>" row decides
        {"b", 9, "lpt1:"},
        {"cb", 0, "scrn:"},  // the C of "CR" is no answer: the question waits for the B
    };
    for (const PrinterAnswer& c : cases) {
        SCOPED_TRACE(std::string("keys ") + c.keys + " row " + std::to_string(c.mouseRow));
        app.outputDevice = "lpt1:";
        if (c.mouseRow != 0) HeadlessMouse(0, 3, c.mouseRow);
        TypeText(c.keys);
        EXPECT_EQ(RaiseError(25), ErrorAnswer::Repeat);
        EXPECT_EQ(app.outputDevice, c.device);
        EXPECT_EQ(HeadlessPending(), 0u);
        HeadlessMouse(0, 3, 20);  // the pointer off the answer rows for the next case
        ReadMouse();
    }
}

TEST_F(ErrorHandlerTest, ReadChoiceKeyTakesOnlyTheAllowedLettersAndEnter) {
    HeadlessMouse(0, 3, 20);
    TypeText("crxn");
    EXPECT_EQ(ReadChoiceKey("NB"), "N");
    TypeText("r");
    PressEnter();
    EXPECT_EQ(ReadChoiceKey("NB"), "CR");
    EXPECT_EQ(HeadlessPending(), 0u);
}

TEST_F(ErrorHandlerTest, WithoutAMouseTheTypedPrinterAnswerIsNeverOverridden) {
    HeadlessSetMouseHardware(false);
    MouseReset();
    // A help shown earlier with the cursor on row 10 (the "<B>" row) leaves that row behind.
    app.helpTopic = "Stammdaten";
    SetCursor(10, 5);
    PressEsc();
    HelpKey();
    app.outputDevice = "lpt1:";
    TypeText("n");
    EXPECT_EQ(RaiseError(25), ErrorAnswer::Repeat);
    EXPECT_EQ(app.outputDevice, "lpt1:");
    EXPECT_EQ(HeadlessPending(), 0u);
}

TEST_F(ErrorHandlerTest, PrinterQuestionShowsItsLinesOnRowsNineAndTenWhileItWaits) {
    app.outputDevice = "lpt1:";
    HeadlessKey('q');  // not an answer: the question goes on waiting until the script runs out
    HeadlessSetIdleLimit(50);
    EXPECT_THROW(RaiseError(25), HeadlessScriptExhausted);
    EXPECT_EQ(ScreenText(5, 1, 48), "Achtung. Der Drucker ist nicht betriebsbereit. B");
    EXPECT_EQ(ScreenText(9, 1, 43), "<N> - neuer Versuch nach Start des Druckers");
    EXPECT_EQ(ScreenText(10, 1, 23), "<B> - Bildschirmausgabe");
    // The handler can run again after a step that never came back.
    PressEsc();
    EXPECT_EQ(RaiseError(11), ErrorAnswer::Continue);
    EXPECT_EQ(ScreenText(1, 1, 15), "Fehlercode : 11");
}

TEST_F(ErrorHandlerTest, HelpKeyInTheMiddleOfAWaitPutsScreenCursorAndColoursBack) {
    app.helpTopic = "Stammdaten";
    app.colourMode = 1;
    app.foregroundColour = 14;
    app.backgroundColour = 1;
    PaintPicture();
    const std::string before = Picture();
    PressExtended(kScanF1);
    PressEsc();
    HeadlessKey('z');
    WaitEvent(kWaitPlain);
    EXPECT_EQ(keyText, "z") << "the key that closed the help leaked into the waiting reader";
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(CursorRow(), 7);
    EXPECT_EQ(CurrentForeground(), 14);
    EXPECT_EQ(CurrentBackground(), 1);
    EXPECT_TRUE(HelpKeyEnabled());
}

TEST_F(ErrorHandlerTest, HelpKeyGivesTheCursorBackOnlyWhereTheReaderShowedIt) {
    app.helpTopic = "Stammdaten";
    for (const bool visible : {false, true}) {
        PaintPicture();
        SetCursorVisible(visible);  // the main window hides it, a field's wait shows it
        PressExtended(kScanF1);
        PressEsc();
        HeadlessKey('z');
        WaitEvent(kWaitPlain);
        EXPECT_EQ(CursorVisible(), visible) << "cursor was " << (visible ? "shown" : "hidden") << " before F1";
        EXPECT_EQ(CursorRow(), 7);
        EXPECT_EQ(CursorColumn(), 33);
    }
}

}  // namespace

}  // namespace vermala
