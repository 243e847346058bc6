#include "output/printout.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/dos_fs_faults.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "support/session.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

ListBuffer TestList(int n) {
    ListBuffer buffer;
    buffer.header1 = "Kopf 1";
    buffer.header3 = "Kopf 3";
    buffer.title = "Testliste";
    for (int i = 1; i <= n; ++i) AddListLine(buffer, "Zeile " + std::to_string(i));
    return buffer;
}

class PrintoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSession();
        InitScreen();
        MouseReset();
        app.outputDevice = "lpt1:";
        handlerCalls = 0;
        switchToScreen = false;
    }
    void TearDown() override {
        ClearDosFaults();
        ResetPrinter();
        ResetDosFileSystem();
    }

    static std::string PrinterFile() { return ReadDriveFile("LPT1.PRN"); }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& line : lines) all += line + "\r\n";
        return all;
    }

    // Stands in for the handler's printer question: "N" keeps the printer, "B" switches the
    // rest of the printout onto the screen (which the handler clears first).
    static ErrorAnswer FakePrinterQuestion(int code) {
        ++handlerCalls;
        lastCode = code;
        if (PrinterIsOpen()) PrinterClose();
        if (switchToScreen) {
            app.outputDevice = "scrn:";
            ClearScreen();
        }
        return ErrorAnswer::Repeat;
    }

    static int handlerCalls;
    static int lastCode;
    static bool switchToScreen;
};
int PrintoutTest::handlerCalls = 0;
int PrintoutTest::lastCode = 0;
bool PrintoutTest::switchToScreen = false;

TEST(PrintoutLinesTest, HeadersBodyGapAndFooterBetweenRules) {
    ListBuffer buffer = TestList(3);
    buffer.lines[2] = std::string(78, 'x');  // printed whole, not cut to the viewer's 73
    const auto lines = PrintoutLines(buffer);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "Kopf 1");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Kopf 3");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Zeile 1");
    EXPECT_EQ(lines[5], std::string(78, 'x'));
    for (int i = 7; i <= 11; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "");
    EXPECT_EQ(lines[12], std::string(80, '\xCD'));
    EXPECT_EQ(lines[14], std::string(80, '\xCD'));
    EXPECT_NE(lines[13].find("Vermala"), std::string::npos);
    EXPECT_NE(lines[13].find("Korvex"), std::string::npos);
    EXPECT_LE(lines[13].size(), 80u);
    EXPECT_EQ(PrintFooterLine(), lines[13]);
}

TEST(PrintoutLinesTest, CountBeyondTheStoredLinesPrintsBlankLines) {
    ListBuffer buffer = TestList(1);
    buffer.count = 3;
    const auto lines = PrintoutLines(buffer);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "");
}

TEST_F(PrintoutTest, HundredLinesWriteHundredAndTwelveLinesToThePrinter) {
    const ListBuffer buffer = TestList(100);
    PrintList(buffer);
    const std::string printed = PrinterFile();
    EXPECT_EQ(printed, Joined(PrintoutLines(buffer)));
    std::size_t lineEnds = 0;
    for (std::size_t p = printed.find("\r\n"); p != std::string::npos; p = printed.find("\r\n", p + 2)) ++lineEnds;
    EXPECT_EQ(lineEnds, 112u);
    EXPECT_FALSE(PrinterIsOpen());
    EXPECT_EQ(RaisedErrorCount(), 0);
    // The message stays on the screen while printing.
    EXPECT_NE(ScreenDump().find("Der Ausdruck erfolgt jetzt."), std::string::npos);
}

// Whether the terminal, as last brought up to date, shows this CP437 text on some row.
bool TerminalShows(const std::string& cp437) {
    for (int row = 1; row <= 25; ++row)
        if (HeadlessFlushedRow(row).find(cp437) != std::string::npos) return true;
    return false;
}

bool messageShownAtFirstWrite = false;
ErrorAnswer NoteScreenAtTheWrite(int) {
    messageShownAtFirstWrite = TerminalShows("Der Ausdruck erfolgt jetzt."_cp);
    if (PrinterIsOpen()) PrinterClose();
    return ErrorAnswer::Repeat;
}

// The printer may block at its first line: the message must already be on the terminal then,
// not only in video memory (which is shown when the program next waits for input).
TEST_F(PrintoutTest, TheMessageReachesTheTerminalBeforeTheFirstLineIsPrinted) {
    InstallErrorHandler(NoteScreenAtTheWrite);
    messageShownAtFirstWrite = false;
    SetDosFault(DosFaultInjection{DosSysCall::Write, 1, EIO, -1, false});
    PrintList(TestList(3));
    EXPECT_TRUE(messageShownAtFirstWrite);
    EXPECT_EQ(PrinterFile(), Joined(PrintoutLines(TestList(3))));
}

TEST_F(PrintoutTest, RetryAfterPrinterFailureWritesTheFailedLineAgain) {
    InstallErrorHandler(FakePrinterQuestion);
    const ListBuffer buffer = TestList(20);
    // The 7th write is body line 3.
    SetDosFault(DosFaultInjection{DosSysCall::Write, 7, EIO, -1, false});
    PrintList(buffer);
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(lastCode, 25);
    EXPECT_EQ(PrinterFile(), Joined(PrintoutLines(buffer)));
}

TEST_F(PrintoutTest, SwitchToScreenWritesTheRestFromTheFailedLineOntoTheScreen) {
    InstallErrorHandler(FakePrinterQuestion);
    switchToScreen = true;
    const ListBuffer buffer = TestList(5);
    SetDosFault(DosFaultInjection{DosSysCall::Write, 6, EIO, -1, false});  // body line 2
    PressEnter();  // ends the wait that keeps the screen output readable
    PrintList(buffer);
    EXPECT_EQ(handlerCalls, 1);
    const auto lines = PrintoutLines(buffer);
    EXPECT_EQ(PrinterFile(), Joined(std::vector<std::string>(lines.begin(), lines.begin() + 5)));
    EXPECT_EQ(app.outputDevice, "scrn:");
    // Screen rows from the top: body lines 2..5, five empty lines, rule, footer, rule.
    EXPECT_EQ(ScreenText(1, 1, 7), "Zeile 2");
    EXPECT_EQ(ScreenText(4, 1, 7), "Zeile 5");
    EXPECT_EQ(ScreenRowCp437(10), std::string(80, '\xCD'));
    EXPECT_EQ(ScreenRowCp437(11).substr(0, PrintFooterLine().size()), PrintFooterLine());
    EXPECT_EQ(ScreenRowCp437(12), std::string(80, '\xCD'));
    EXPECT_EQ(HeadlessPending(), 0u);
}

TEST_F(PrintoutTest, PrinterGivenUpWithoutRetryIsReportedOnce) {
    // No handler: the failure is only recorded, and the printer gets no further lines.
    SetDosFault(DosFaultInjection{DosSysCall::Write, 3, EIO, -1, true});
    PrintList(TestList(10));
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 25);
    EXPECT_EQ(PrinterFile(), "Kopf 1\r\n\r\n");
    EXPECT_FALSE(PrinterIsOpen());
}

TEST_F(PrintoutTest, PrinterNotReadyAtTheStartPrintsNothing) {
    fs::create_directory(DrivePath("LPT1.PRN"));  // cannot be written
    PressEsc();  // "Drucker nicht bereit!": Esc gives up
    PrintList(TestList(3));
    EXPECT_TRUE(fs::is_directory(DrivePath("LPT1.PRN")));
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(app.helpTopic, "Drucker nicht bereit");
}

// With a printer command the printout is one job at its end; a failed job printed nothing,
// so the retry sends the whole printout again, and the screen answer shows all of it.
struct PrintoutCommandTest : PrintoutTest {
    void TearDown() override {
        ::unsetenv(kPrinterCommandVariable);
        PrintoutTest::TearDown();
    }
    static void UseCommand(const std::string& command) {
        ::setenv(kPrinterCommandVariable, command.c_str(), 1);
    }
};

TEST_F(PrintoutCommandTest, AFailedJobIsNotReadyAndTheRetrySendsTheWholePrintoutOnce) {
    InstallErrorHandler(FakePrinterQuestion);
    const std::string flag = DrivePath("tried").string(), out = DrivePath("job.txt").string();
    UseCommand("if [ -e '" + flag + "' ]; then cat > '" + out + "'; else touch '" + flag + "'; exit 1; fi");
    const ListBuffer buffer = TestList(4);
    PrintList(buffer);
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(lastCode, 25);
    EXPECT_EQ(ReadDriveFile("job.txt"), PrintJobText(Joined(PrintoutLines(buffer))));
    EXPECT_FALSE(PrinterIsOpen());
    EXPECT_FALSE(fs::exists(DrivePath("LPT1.PRN")));
}

TEST_F(PrintoutCommandTest, AFailedJobSwitchedToTheScreenShowsTheWholePrintout) {
    InstallErrorHandler(FakePrinterQuestion);
    switchToScreen = true;
    UseCommand("exit 1");
    PressEnter();  // ends the wait that keeps the screen output readable
    PrintList(TestList(2));
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(app.outputDevice, "scrn:");
    EXPECT_EQ(ScreenText(1, 1, 6), "Kopf 1");
    EXPECT_EQ(ScreenText(5, 1, 7), "Zeile 1");
    EXPECT_EQ(ScreenRowCp437(13).substr(0, PrintFooterLine().size()), PrintFooterLine());
    EXPECT_EQ(HeadlessPending(), 0u);
}

}  // namespace

}  // namespace vermala
