#include "dialogs/help_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "shell/error_handler.h"
#include "shell/main_loop.h"
#include "support/session.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

class HelpTopicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSession();
    }
    void TearDown() override { ResetDosFileSystem(); }

    // Writes the help file with CR LF line ends (lines given in UTF-8, stored as CP437).
    static void WriteHelp(const std::vector<std::string>& lines, const std::string& name = "VERMALA.HLP") {
        std::string bytes;
        for (const std::string& line : lines) bytes += ToCp437(line) + "\r\n";
        WriteDriveFile(name, bytes);
    }

    std::vector<std::string> lines;
    int count = -1;
};

TEST_F(HelpTopicFileTest, TopicIsFoundWithoutRegardToCaseAndEndsAtTheNextTopic) {
    WriteHelp({"Vorspann ohne Thema", ":bestand", "Zeile eins", "Zeile zwei", ":GuV", "Gewinn"});
    ASSERT_TRUE(ReadHelpTopic("VERMALA.HLP", "Bestand", lines, count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(lines[1], "Zeile eins");
    EXPECT_EQ(lines[2], "Zeile zwei");
    EXPECT_TRUE(ReadHelpTopic("VERMALA.HLP", "guv", lines, count));
    EXPECT_EQ(count, 1);  // the last topic ends at the end of the file
    EXPECT_EQ(lines[1], "Gewinn");
}

TEST_F(HelpTopicFileTest, WholeNameMustMatchAndTextBeforeTheFirstTopicBelongsToNone) {
    WriteHelp({"Bestand", ":Bestandsliste", "lang", ":Bestand ", "mit Blank", ":OBERFL\xC3\x84" "CHE", "Farben"});
    EXPECT_FALSE(ReadHelpTopic("VERMALA.HLP", "Bestand", lines, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ReadHelpTopic("VERMALA.HLP", "Bestand ", lines, count));
    EXPECT_EQ(lines[1], "mit Blank");
    // Only a..z fold: "Oberfläche" does not meet "OBERFLÄCHE" (ä and Ä are different codes).
    EXPECT_FALSE(ReadHelpTopic("VERMALA.HLP", ToCp437("Oberfläche"), lines, count));
    EXPECT_TRUE(ReadHelpTopic("VERMALA.HLP", ToCp437("oberflÄche"), lines, count));
}

TEST_F(HelpTopicFileTest, ATopicKeepsItsFirstHundredLines) {
    std::vector<std::string> file{":Lang"};
    for (int i = 1; i <= 120; ++i) file.push_back("Zeile " + std::to_string(i));
    WriteHelp(file);
    ASSERT_TRUE(ReadHelpTopic("VERMALA.HLP", "lang", lines, count));
    EXPECT_EQ(count, 100);
    EXPECT_EQ(lines[100], "Zeile 100");
    EXPECT_EQ(lines.size(), 101u);
}

TEST_F(HelpTopicFileTest, EmptyTopicAndBareLineFeeds) {
    WriteDriveFile("VERMALA.HLP", ":Leer\n:Zwei\nA\nB");
    EXPECT_TRUE(ReadHelpTopic("VERMALA.HLP", "Leer", lines, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ReadHelpTopic("VERMALA.HLP", "zwei", lines, count));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), (std::vector<std::string>{"A", "B"}));
}

TEST_F(HelpTopicFileTest, MissingFileIsNoErrorForTheHandler) {
    EXPECT_FALSE(FileExists("VERMALA.HLP"));
    EXPECT_FALSE(ReadHelpTopic("VERMALA.HLP", "Bestand", lines, count));
    EXPECT_EQ(count, 0);
    fs::create_directory(DrivePath("VERMALA.HLP"));
    EXPECT_FALSE(FileExists("VERMALA.HLP")) << "a directory is not the help file";
    fs::remove(DrivePath("VERMALA.HLP"));
    WriteHelp({":X"}, "vermala.hlp");
    EXPECT_TRUE(FileExists("VERMALA.HLP"));
}

TEST(MissingHelpLinesTest, ThirdLineNamesTheTopicDirectly) {
    const auto fallback = MissingHelpLines("keine Hilfe");
    ASSERT_EQ(fallback.size(), 4u);
    EXPECT_EQ(fallback[1], "Achtung hier ist keine Hilfe integriert,");
    EXPECT_EQ(Cp437ToUtf8(fallback[2]), "Das Programm erklärt sich doch gerade hier ganz gut !?!");
    EXPECT_EQ(fallback[3], "Hilfethema =keine Hilfe");
}

}  // namespace

namespace {

// The help window: 74 x 20, centred on 25 rows at column 4, row 4. The view's text starts in
// window column 4 on window row 3.
constexpr int kHelpLeft = 4, kHelpTop = 4;
int HelpTextRow(int line) { return kHelpTop + 3 + line - 1; }

class ShowHelpTest : public HelpTopicFileTest {
protected:
    void SetUp() override {
        HelpTopicFileTest::SetUp();
        InitScreen();
        MouseReset();
        DrawBackdrop();
        HeadlessSetIdleLimit(20);
        std::vector<std::string> file{"Vorspann", ":bestand", "Der Bestand zeigt", "alle Posten.", ":Lang"};
        for (int i = 1; i <= 120; ++i) file.push_back("Langzeile " + std::to_string(i));
        file.push_back(":GuV");
        file.push_back("Gewinn");
        WriteHelp(file);
    }
    static std::string HelpLine(int line) {
        std::string text = ScreenText(HelpTextRow(line), kHelpLeft + 4, 65);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
};

TEST_F(ShowHelpTest, ShowsTheTopicsLinesUnderItsCaptionUntilEscEnterOrTab) {
    for (const char* key : {"\x1b", "\r", "\t"}) {
        TypeText(key);
        ShowHelp("Bestand");
        EXPECT_EQ(FreeWindowNumber(), 1) << "the help closed its window";
        EXPECT_EQ(HeadlessPending(), 0u);
    }
    EXPECT_THROW(ShowHelp("Bestand"), HeadlessScriptExhausted);
    const int window = windowStack.activeWindow;
    ASSERT_NE(window, 0);
    EXPECT_EQ(windowStack.windows[static_cast<std::size_t>(window)].left, kHelpLeft);
    EXPECT_EQ(windowStack.windows[static_cast<std::size_t>(window)].top, kHelpTop);
    EXPECT_EQ(windowStack.windows[static_cast<std::size_t>(window)].style, 0x0205);
    EXPECT_NE(ScreenRow(kHelpTop).find("Online Hilfe Vermala"), std::string::npos);
    EXPECT_EQ(ScreenText(kHelpTop + 2, kHelpLeft + 3, 7), "Bestand");  // caption on the frame
    EXPECT_EQ(HelpLine(1), "Der Bestand zeigt");
    EXPECT_EQ(HelpLine(2), "alle Posten.");
    EXPECT_EQ(HelpLine(3), "");
    EXPECT_NE(ScreenChar(HelpTextRow(1), kHelpLeft + 71), 24) << "no scroll bar for two lines";
}

TEST_F(ShowHelpTest, OkButtonOrTheCloseBoxClosesTheHelp) {
    // "&OK" at window (33,18): "< OK >" from screen column 37, row 22.
    HeadlessClick(kHelpLeft + 35, kHelpTop + 18);
    ShowHelp("guv");
    EXPECT_EQ(FreeWindowNumber(), 1);
    EXPECT_EQ(HeadlessPending(), 0u);

    // The close box at the frame's top-left corner, clicked while the view has the keys.
    HeadlessClick(kHelpLeft, kHelpTop);
    ShowHelp("Bestand");
    EXPECT_EQ(FreeWindowNumber(), 1);
    EXPECT_EQ(HeadlessPending(), 0u);
}

TEST_F(ShowHelpTest, DraggingTheTopEdgeMovesTheHelpAndItsViewGoesOn) {
    HeadlessMouse(kMouseLeft, kHelpLeft + 10, kHelpTop);
    HeadlessMouse(kMouseLeft, kHelpLeft + 8, kHelpTop + 1);
    HeadlessMouse(0, kHelpLeft + 8, kHelpTop + 1);
    PressExtended(kScanDown);
    EXPECT_THROW(ShowHelp("Lang"), HeadlessScriptExhausted);
    const Window& help = windowStack.windows[static_cast<std::size_t>(windowStack.activeWindow)];
    EXPECT_EQ(help.left, kHelpLeft - 2);
    EXPECT_EQ(help.top, kHelpTop + 1);
    EXPECT_EQ(ScreenText(help.top + 3, help.left + 4, 11), "Langzeile 2");
}

TEST_F(ShowHelpTest, LongTopicScrollsToItsHundredthLineAndShiftTabGoesBackToTheFirst) {
    for (int i = 0; i < 150; ++i) PressExtended(kScanDown);
    EXPECT_THROW(ShowHelp("LANG"), HeadlessScriptExhausted);
    EXPECT_EQ(HelpLine(1), "Langzeile 88");
    EXPECT_EQ(HelpLine(13), "Langzeile 100");
    EXPECT_EQ(ScreenChar(HelpTextRow(1), kHelpLeft + 71), 24);  // scroll bar on the frame's edge

    ResetSession();
    SetUp();
    for (int i = 0; i < 30; ++i) PressExtended(kScanDown);
    PressExtended(kScanShiftTab);
    EXPECT_THROW(ShowHelp("Lang"), HeadlessScriptExhausted);
    EXPECT_EQ(HelpLine(1), "Langzeile 1");
}

TEST_F(ShowHelpTest, UnknownTopicBeepsAndShowsTheFallbackLines) {
    const int beeps = HeadlessBeepCount();
    EXPECT_THROW(ShowHelp("keine Hilfe"), HeadlessScriptExhausted);
    EXPECT_EQ(HeadlessBeepCount(), beeps + 1);
    EXPECT_EQ(HelpLine(1), "Achtung hier ist keine Hilfe integriert,");
    EXPECT_EQ(HelpLine(2), "Das Programm erklärt sich doch gerade hier ganz gut !?!");
    EXPECT_EQ(HelpLine(3), "Hilfethema =keine Hilfe");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(ShowHelpTest, MissingHelpFileShowsTheMessageAndOpensNoWindow) {
    std::filesystem::remove(DrivePath("VERMALA.HLP"));
    EXPECT_THROW(ShowHelp("Bestand"), HeadlessScriptExhausted);
    EXPECT_NE(ScreenDump().find("Hilfe nicht verfügbar!"), std::string::npos);
    EXPECT_NE(ScreenDump().find("HELPTEXT.ASC fehlt!"), std::string::npos);
    EXPECT_EQ(FreeWindowNumber(), 1);

    ResetSession();
    SetUp();
    std::filesystem::remove(DrivePath("VERMALA.HLP"));
    const std::string before = ScreenDump();
    PressEsc();
    ShowHelp("Bestand");
    EXPECT_EQ(ScreenDump(), before) << "the message puts the screen back";
    EXPECT_TRUE(keyText.empty());
}

TEST_F(ShowHelpTest, AllWindowNumbersTakenLendsAHiddenOneAndGivesItBack) {
    OpenWindow(kMainWindow, "Hauptfenster", 2, 3, 40, 10, StyleMovable);  // defined, not shown
    OpenWindow(kDialogWindow, "Dialog", 0, 0, 40, 10, 0);
    ActivateWindow(kDialogWindow);
    OpenWindow(kTopWindow, "Liste", 0, 0, 30, 8, 0);
    ActivateWindow(kTopWindow);
    const Window mainWindow = windowStack.windows[kMainWindow];
    PressEsc();
    ShowHelp("Bestand");
    EXPECT_EQ(windowStack.windows[kMainWindow].state, mainWindow.state);
    EXPECT_EQ(windowStack.windows[kMainWindow].title, mainWindow.title);
    EXPECT_EQ(windowStack.windows[kMainWindow].left, 2);
    EXPECT_EQ(windowStack.activeWindow, kTopWindow);
    EXPECT_EQ(HeadlessPending(), 0u);
}

}  // namespace

namespace {

// F1 over the main window with the shipped help file: the "Hauptmenue" topic in its view,
// arrow keys scroll it, Esc puts the main window back cell for cell.
class HelpOverTheMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartMainWindow();
        InstallRunTimeHandlers();
        fs::copy_file(fs::path(VERMALA_SOURCE_DIR) / "data" / "VERMALA.HLP", DrivePath("VERMALA.HLP"),
                      fs::copy_options::overwrite_existing);
    }
    // Runs the main loop until the script runs out while it (or the help) waits.
    static void RunUntilScriptEnds() { EXPECT_THROW(MainLoop(), HeadlessScriptExhausted); }
};

TEST_F(HelpOverTheMainWindowTest, F1ShowsTheMainMenuHelpWhichScrollsAndEscPutsTheWindowBack) {
    RunUntilScriptEnds();
    const std::string mainWindow = ScreenDump();
    ASSERT_NE(mainWindow.find("Vermala - InfoFenster"), std::string::npos);

    std::vector<std::string> topic;
    int count = 0;
    ASSERT_TRUE(ReadHelpTopic(kHelpFileName, "Hauptmenue", topic, count));
    ASSERT_GT(count, 13 + 3) << "the topic must be long enough to scroll";

    SetUp();
    PressExtended(kScanF1);
    for (int i = 0; i < 3; ++i) PressExtended(kScanDown);
    RunUntilScriptEnds();
    EXPECT_NE(ScreenRow(kHelpTop).find("Online Hilfe Vermala"), std::string::npos) << ScreenDump();
    EXPECT_EQ(ScreenText(kHelpTop + 2, kHelpLeft + 3, 10), "Hauptmenue");
    auto shown = [](int line) {
        std::string text = ScreenRowCp437(HelpTextRow(line)).substr(kHelpLeft + 3, 65);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    };
    EXPECT_EQ(shown(1), topic[4]);
    EXPECT_EQ(shown(13), topic[16]);

    SetUp();
    PressExtended(kScanF1);
    for (int i = 0; i < 3; ++i) PressExtended(kScanDown);
    PressEsc();
    RunUntilScriptEnds();
    EXPECT_EQ(ScreenDump(), mainWindow);
    EXPECT_EQ(windowStack.activeWindow, 1);
    EXPECT_EQ(app.helpTopic, "Hauptmenue");
}

}  // namespace

}  // namespace vermala
