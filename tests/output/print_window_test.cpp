// Printing a window: its interior rows as they stand on the screen, indented, bare or in a
// single or double box, and nothing when the printer is not ready.
#include "output/print_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "platform/cp437.h"
#include "platform/printer.h"
#include "support/session.h"

namespace vermala {
namespace {

struct PrintWindowTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(20);
        // Window 3: frame columns 10..17, rows 5..8, so the interior is 6 x 2.
        OpenWindow(3, "Test", 10, 5, 8, 4, 0);
        ActivateWindow(3);
        WriteWindowText(3, "\\cEins", true);
        WriteWindowText(3, "Zwei 2", false);  // a line end on the last row would scroll
    }
    void TearDown() override { ResetPrinter(); }
    static std::string Utf8Lines(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& line : lines) all += Cp437ToUtf8(line) + "\n";
        return all;
    }
};

TEST_F(PrintWindowTest, CopyHoldsTheInteriorRowsIndentedInEachFrameStyle) {
    EXPECT_EQ(Utf8Lines(WindowCopyLines(3, 0, kCopyNoFrame)), "Eins  \nZwei 2\n");
    EXPECT_EQ(Utf8Lines(WindowCopyLines(3, 2, kCopySingleFrame)),
              "  ┌──────┐\n"
              "  │Eins  │\n"
              "  │Zwei 2│\n"
              "  └──────┘\n");
    EXPECT_EQ(Utf8Lines(WindowCopyLines(3, 1, kCopyDoubleFrame)),
              " ╔══════╗\n"
              " ║Eins  ║\n"
              " ║Zwei 2║\n"
              " ╚══════╝\n");
    EXPECT_TRUE(WindowCopyLines(1, 0, kCopyNoFrame).empty());  // not defined
}

TEST_F(PrintWindowTest, PrintsTheRowsWithLineEndsWhateverTheReportOutputWas) {
    app.outputDevice = "scrn:";
    app.helpTopic = "Renditeberechnung";
    PrintWindow(3, 0, kCopyNoFrame);
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"), "Eins  \r\nZwei 2\r\n");
    EXPECT_EQ(app.outputDevice, "scrn:");
    EXPECT_EQ(app.helpTopic, "Renditeberechnung");
}

TEST_F(PrintWindowTest, PrinterNotReadyPrintsNothing) {
    std::filesystem::create_directory(DrivePath("LPT1.PRN"));
    PressAlt('A');  // "&Abbruch" in the printer question
    PrintWindow(3, 0, kCopyNoFrame);
    EXPECT_TRUE(std::filesystem::is_directory(DrivePath("LPT1.PRN")));
    EXPECT_TRUE(ScreenRow(6).find("Eins") != std::string::npos);  // the window is back as it was
}

}  // namespace
}  // namespace vermala
