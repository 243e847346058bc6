// The printer adjustment: the bytes of each button, the focus back on "&Hauptmenue" each
// time, Esc on a printer button, the close box, a printer that is not ready, a failed
// write, and a printer command that gets none of the control bytes.
#include "shell/printer_adjustment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "dialogs/dialog_engine.h"
#include "platform/dos_fs.h"
#include "platform/dos_fs_faults.h"
#include "platform/printer.h"
#include "shell/error_handler.h"
#include "support/session.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

// Runs PrinterAdjustment on a queued script of keys and clicks and compares the bytes that arrive
// in "LPT1.PRN" on the session's drive. The script has to be complete before the call, because the
// dialog returns only when it is left. After a button has sent its bytes the focus is back on
// "Hauptmenue", so a closing Enter leaves the dialog. Further tests make the printer unavailable,
// let a write fail, or set a printer command, and check what is sent and what is left open.
const std::string kFormFeed = "\x0c\r\n";
const std::string kLineFeed = "\r\n";
// The length 6 is needed because the string contains a zero byte, at which a plain literal would
// end. The literal is split after "\x1b" because the "C" would otherwise be read as another hex
// digit.
const std::string kTopOfPage("\x1b" "C\0\x0c\r\n", 6);

// The dialog (30 x 13) is centred: its frame's corner is at column 26, row 7.
constexpr int kLeft = 26, kTop = 7;

struct PrinterAdjustmentTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        InstallRunTimeHandlers();
    }
    // The environment variable, the injected write fault and the printer state outlast a test in
    // the same process, so they are cleared here.
    void TearDown() override {
        ::unsetenv(vermala::kPrinterCommandVariable);
        ClearDosFaults();
        ResetPrinter();
    }
    static std::string Printed() { return ReadDriveFile("LPT1.PRN"); }
};

TEST_F(PrinterAdjustmentTest, EachButtonSendsItsBytesAndTheFocusComesBackToHauptmenue) {
    // A letter presses its button without Enter. In the Esc case Tab moves from "Hauptmenue" to
    // "Seitenvorschub", the first Esc sends the form feed, and the second, back on "Hauptmenue",
    // leaves.
    const struct {
        const char* name;
        void (*script)();
        std::string bytes;
    } cases[] = {
        {"Enter on the focus leaves at once", [] { PressEnter(); }, ""},
        {"Seitenvorschub", [] { TypeText("s"); PressEnter(); }, kFormFeed},
        {"Zeilenvorschub twice", [] { TypeText("zz"); PressEnter(); }, kLineFeed + kLineFeed},
        {"Einstellen 1.Zeile", [] { TypeText("e"); PressEnter(); }, kTopOfPage},
        {"all three, then the button itself", [] { TypeText("sezh"); }, kFormFeed + kTopOfPage + kLineFeed},
        {"Esc on a printer button does its action", [] { PressTab(); PressEsc(); PressEsc(); }, kFormFeed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test, so the desktop is set up anew for each of them.
        SetUp();
        c.script();
        PrinterAdjustment();
        EXPECT_EQ(HeadlessPending(), 0u);
        EXPECT_EQ(Printed(), c.bytes);
        EXPECT_EQ(windowStack.windows[kDialogWindow].state, kWindowFree);
        EXPECT_FALSE(PrinterIsOpen());
        ResetPrinter();
        // Without this, bytes of an earlier case could be taken for output of the next one.
        fs::remove(DrivePath("LPT1.PRN"));
    }
}

TEST_F(PrinterAdjustmentTest, ShowsTheDialogWithHauptmenueAsTheOnlyDefaultButton) {
    // With nothing queued the dialog's wait throws, and the drawn dialog stays on the screen for
    // the checks.
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(PrinterAdjustment(), HeadlessScriptExhausted);
    EXPECT_EQ(app.helpTopic, "Druckereinstellung");
    EXPECT_NE(ScreenText(kTop, kLeft, 30).find("Druckerjustierung"), std::string::npos);
    EXPECT_EQ(ScreenText(kTop + 2, kLeft + 6, 18), "< Seitenvorschub >");
    std::string rule;
    // 28 is the dialog's width of 30 less the two frame columns.
    for (int i = 0; i < 28; ++i) rule += "═";
    EXPECT_EQ(ScreenText(kTop + 8, kLeft + 1, 28), rule);
    EXPECT_EQ(ScreenText(kTop + 10, kLeft + 8, 14), "< Hauptmenue >");
    // Only the default button's brackets are highlighted (bright on the window colour).
    EXPECT_EQ(ScreenAttr(kTop + 10, kLeft + 8) & 0x08, 0x08);
    // 0x08 is the intensity bit of the text attribute.
    EXPECT_EQ(ScreenAttr(kTop + 2, kLeft + 6) & 0x08, 0x00);
    EXPECT_EQ(ScreenAttr(kTop + 6, kLeft + 4) & 0x08, 0x00);
}

TEST_F(PrinterAdjustmentTest, TheCloseBoxLeavesAsHauptmenueWould) {
    TypeText("s");
    // The frame's upper left corner holds the close box.
    HeadlessClick(kLeft, kTop);
    PrinterAdjustment();
    EXPECT_EQ(HeadlessPending(), 0u);
    // Leaving by the close box does not take back what was already sent.
    EXPECT_EQ(Printed(), kFormFeed);
    EXPECT_EQ(windowStack.windows[kDialogWindow].state, kWindowFree);
}

TEST_F(PrinterAdjustmentTest, NothingOpensWhenThePrinterIsNotReady) {
    // A directory of this name cannot be opened for writing, which makes the printer count as not
    // ready.
    fs::create_directory(DrivePath("LPT1.PRN"));
    PressEsc();  // "Drucker nicht bereit!": Abbruch
    PrinterAdjustment();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(windowStack.windows[kDialogWindow].state, kWindowFree);
    EXPECT_EQ(ScreenDump().find("Druckerjustierung"), std::string::npos);
    EXPECT_FALSE(PrinterIsOpen());
}

TEST_F(PrinterAdjustmentTest, AFailedWriteAsksAndANewTrySendsTheBytesOnceTheScreenAnswerGivesThemUp) {
    // The failed write belongs to the form feed. With "n" it is sent again and arrives once; with
    // "b" it is given up, and just the later line feed arrives.
    const struct {
        char answer;
        std::string bytes;
    } cases[] = {{'n', kFormFeed + kLineFeed}, {'b', kLineFeed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        SetUp();
        // Set after SetUp and before the script runs, so that the first button meets the failure.
        SetDosFault({DosSysCall::Write, 1, EIO});
        TypeText("s");
        TypeText(std::string(1, c.answer));  // the handler's question
        // A second button after the answer shows that the dialog goes on working in both cases.
        TypeText("z");
        PressEnter();
        PrinterAdjustment();
        EXPECT_EQ(HeadlessPending(), 0u);
        EXPECT_EQ(Printed(), c.bytes);
        EXPECT_EQ(app.outputDevice, "scrn:");  // the report target is the user's own again
        ClearDosFaults();
        ResetPrinter();
        fs::remove(DrivePath("LPT1.PRN"));
    }
}

TEST_F(PrinterAdjustmentTest, APrinterCommandGetsNoJobFromTheAdjustment) {
    // The command appends its input and then the word "Auftrag", so even a job without any bytes
    // would create this file.
    const std::string jobs = DrivePath("jobs.txt").string();
    ::setenv(vermala::kPrinterCommandVariable, ("cat >> '" + jobs + "'; echo Auftrag >> '" + jobs + "'").c_str(), 1);
    TypeText("sze");
    PressEnter();
    PrinterAdjustment();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_FALSE(fs::exists(jobs));
    // Nor may the bytes go to the printer file instead.
    EXPECT_FALSE(fs::exists(DrivePath("LPT1.PRN")));
}

}  // namespace

}  // namespace vermala
