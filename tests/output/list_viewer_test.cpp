/*
 * Runs the list viewer and the choice of output device on a scripted, headless screen and checks
 * what they leave there. A test queues its keys and clicks first and then makes the call that
 * consumes them. If the script runs dry while the viewer still waits, the call ends with
 * HeadlessScriptExhausted, which several tests use to stop an open viewer and read the screen
 * under it. The tests share windowStack, app and the input queue, so SetUp starts the screen anew
 * for each of them. A window state above 0 means still open, and 0 means closed.
 */
#include "output/list_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "dialogs/help_viewer.h"
#include "platform/keyboard.h"
#include "output/output_target.h"
#include "platform/dos_fs.h"
#include "platform/printer.h"
#include "core/app_state.h"
#include "support/session.h"

namespace vermala {

namespace {

// Window 2 stands on rows 2-24: window row r is screen row 2 + r; the body's text begins in
// window column 3, screen column 4.
constexpr int kWindowTop = 2;
int BodyRow(int line) { return kWindowTop + 6 + line - 1; }

// header3 is left unset on purpose: the scrolling test expects its screen row to stay blank.
ListBuffer TestList(int n) {
    ListBuffer buffer;
    buffer.header1 = "Depotbestand vom 20.12.26";
    buffer.header2 = "WPK    Name";
    buffer.header4 = "-----";
    buffer.title = "Depot-Bestand";
    for (int i = 1; i <= n; ++i) AddListLine(buffer, "Zeile " + std::to_string(i));
    return buffer;
}

// Cuts blanks at the end only, so the two leading blanks of the header rows still count in
// comparisons.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class ListViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartScreen(20);
        DrawBackdrop();
    }
    // Reads screen columns 4 to 76, the 73 columns of body text; the scroll bar in column 79 stays
    // out.
    static std::string BodyLine(int line) { return Trimmed(ScreenText(BodyRow(line), 4, 73)); }
};

TEST_F(ListViewerTest, ScrollsToTheEndKeepingTheLastElevenLinesAndEscOrTabDoNotClose) {
    // Reaching the end of 100 lines takes fewer than 120 steps, so the surplus keys also show that
    // the list stops there.
    for (int i = 0; i < 120; ++i) PressExtended(kScanDown);
    PressEsc();
    PressTab();
    PressExtended(kScanShiftTab);
    // The script runs out while the viewer still waits: it is still open.
    EXPECT_THROW(ShowList(TestList(100)), HeadlessScriptExhausted);
    EXPECT_EQ(windowStack.windows[2].top, kWindowTop);
    EXPECT_EQ(windowStack.windows[2].height, 23);
    EXPECT_GT(windowStack.windows[2].state, 0);
    // With eleven rows the last possible first line is 100 - 11 + 1 = 90.
    EXPECT_EQ(BodyLine(1), "Zeile 90");
    EXPECT_EQ(BodyLine(11), "Zeile 100");
    EXPECT_EQ(Trimmed(ScreenText(3, 2, 78)), "  Depotbestand vom 20.12.26");
    EXPECT_EQ(Trimmed(ScreenText(4, 2, 78)), "  WPK    Name");
    EXPECT_EQ(Trimmed(ScreenText(5, 2, 78)), "");
    EXPECT_EQ(Trimmed(ScreenText(6, 2, 78)), "  -----");
    EXPECT_NE(ScreenRow(2).find("Depot-Bestand"), std::string::npos);
    // The scroll bar on the list frame's right edge (window column 78 = screen column 79).
    EXPECT_EQ(ScreenChar(BodyRow(1), 79), 24);
    // The bar is as high as the body, so its two ends stand on rows 8 and 18.
    EXPECT_EQ(ScreenChar(BodyRow(11), 79), 25);
}

TEST_F(ListViewerTest, EnterClosesTheViewer) {
    PressExtended(kScanDown);
    PressEsc();
    PressEnter();
    ShowList(TestList(100));
    EXPECT_EQ(windowStack.windows[2].state, 0);
    // Nothing left in the queue shows that Esc was consumed without closing and that Enter was the
    // key that ended the call.
    EXPECT_EQ(HeadlessPending(), 0u);
}

TEST_F(ListViewerTest, OkButtonByClickOrAltOCloses) {
    // Both ways run on the same screen, so the second round also shows that the viewer opens again
    // after it was closed.
    for (int way = 0; way < 2; ++way) {
        if (way == 0) {
            // "&OK" at window (36,20): "< OK >" from screen column 37, row 22.
            HeadlessClick(39, kWindowTop + 20);
        } else {
            PressAlt('O');
        }
        SCOPED_TRACE(way);
        // An exhausted script here would mean that the button did not close the viewer.
        EXPECT_NO_THROW(ShowList(TestList(5)));
        EXPECT_EQ(windowStack.windows[2].state, 0) << way;
        EXPECT_EQ(HeadlessPending(), 0u) << way;
    }
}

TEST_F(ListViewerTest, ShortListFillsTheFirstRowsAndCutsLongLines) {
    ListBuffer buffer = TestList(3);
    buffer.lines[2] = std::string(70, 'a') + "bcdefgh";
    EXPECT_THROW(ShowList(buffer), HeadlessScriptExhausted);
    EXPECT_EQ(BodyLine(1), "Zeile 1");
    EXPECT_EQ(BodyLine(2), std::string(70, 'a') + "bcd");
    // Column 77 is the first one after the text, so the cut line must not run into it.
    EXPECT_EQ(ScreenChar(BodyRow(2), 77), ' ');
    for (int line = 4; line <= 11; ++line) EXPECT_EQ(BodyLine(line), "") << line;
}

TEST_F(ListViewerTest, SecondClickOnTheSelectedLineCloses) {
    HeadlessClick(10, BodyRow(1));
    ShowList(TestList(5));
    EXPECT_EQ(windowStack.windows[2].state, 0);
}

// What the help key does around the help viewer: save the screen, show the help, put it back.
void SaveShowAndRestoreHelp() {
    // The help key is off while the help is up, so F1 pressed there does not enter this routine
    // again.
    EnableHelpKey(false);
    std::vector<ScreenCell> saved;
    SaveRect(0, 0, 80, 25, saved);
    ShowHelp(app.helpTopic);
    RestoreRect(0, 0, 80, 25, saved);
    EnableHelpKey(true);
}

std::vector<ScreenCell> ScreenCells() {
    std::vector<ScreenCell> cells;
    SaveRect(0, 0, 80, 25, cells);
    return cells;
}

// Compares character and attribute of each cell. The sizes come first because the loop uses the
// same index for both.
bool SameCells(const std::vector<ScreenCell>& a, const std::vector<ScreenCell>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
    return true;
}

TEST_F(ListViewerTest, HelpOverTheViewerLeavesItIntactAndWorking) {
    WriteDriveFile("VERMALA.HLP", ":Bestand\r\nHilfe zum Bestand\r\n");
    app.helpTopic = "Bestand";
    PressExtended(kScanDown);
    EXPECT_THROW(ShowList(TestList(30)), HeadlessScriptExhausted);
    // This run without help gives the picture that the run with help must match cell for cell.
    const std::vector<ScreenCell> before = ScreenCells();

    // The first run ended by exception with its window still open, so session, screen, help file
    // and topic are all set up again.
    ResetSession();
    SetUp();
    WriteDriveFile("VERMALA.HLP", ":Bestand\r\nHilfe zum Bestand\r\n");
    app.helpTopic = "Bestand";
    SetHelpKeyRoutine(SaveShowAndRestoreHelp);
    EnableHelpKey(true);
    PressExtended(kScanDown);
    PressExtended(kScanF1);
    PressEsc();  // closes the help, not the viewer
    EXPECT_THROW(ShowList(TestList(30)), HeadlessScriptExhausted);
    EXPECT_TRUE(SameCells(ScreenCells(), before)) << ScreenDump();

    // The viewer goes on where it was: Down once more, then Enter closes it.
    ResetSession();
    SetUp();
    SetHelpKeyRoutine(SaveShowAndRestoreHelp);
    EnableHelpKey(true);
    PressExtended(kScanF1);
    PressEnter();  // the help file is missing: the message takes this key
    PressExtended(kScanDown);
    PressEnter();
    ShowList(TestList(30));
    EXPECT_EQ(windowStack.windows[2].state, 0);
    EXPECT_EQ(HeadlessPending(), 0u);
    // The routine is kept outside the fixture, so it is taken out before the next test.
    SetHelpKeyRoutine(nullptr);
}

TEST_F(ListViewerTest, WindowTwoStillInUseIsLeftAlone) {
    OpenWindow(kDialogWindow, "Dialog", 0, 0, 40, 10, 0);
    ActivateWindow(kDialogWindow);
    PressEnter();  // takes the "noch aktiv" message away
    ShowList(TestList(3));
    EXPECT_GT(windowStack.windows[2].state, 0);
    // 40 is the width of the dialog opened above, so the viewer gave up without replacing it.
    EXPECT_EQ(windowStack.windows[2].width, 40);
    EXPECT_EQ(HeadlessPending(), 0u);
}

class OutputTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartScreen(20);
    }
};

TEST_F(OutputTargetTest, QuestionChoosesScreenOrPrinterAndEscGivesTheScreen) {
    struct Case {
        const char* keys;
        const char* device;
    };
    for (const Case& c : {Case{"\x1b", "scrn:"}, Case{"d", "lpt1:"}, Case{"b", "scrn:"}, Case{"\r", "scrn:"}}) {
        // A value that no answer gives, so each round proves that the device was really set.
        app.outputDevice = "x";
        TypeText(c.keys);
        ChooseOutputTarget();
        EXPECT_EQ(app.outputDevice, c.device) << c.keys;
        EXPECT_EQ(app.helpTopic, "keine Hilfe");
    }
}

TEST_F(OutputTargetTest, PrinterNotReadyAndGivenUpFallsBackToTheScreen) {
    // A folder in the place of the printer file makes opening it for writing fail.
    std::filesystem::create_directory(DrivePath("LPT1.PRN"));
    TypeText("d");
    PressEsc();  // "Drucker nicht bereit!": give up
    ChooseOutputTarget();
    EXPECT_EQ(app.outputDevice, "scrn:");
    EXPECT_EQ(CurrentOutputTarget(), OutputTarget::Screen);
}

}  // namespace

}  // namespace vermala
