// The real program in a real terminal: started in tmux at 80 x 25 in a fresh working
// directory, driven with send-keys and SGR mouse reports, read back with capture-pane.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "support/tmux_pane.h"

namespace vermala {

namespace {

// The working directory gets the delivered files, as the run script gives them, but settings
// without the demo depot: this run starts with no depot open.
void StartVermala(TmuxPane& t) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VERMALA_SOURCE_DIR) + "/data", ignored))
        std::filesystem::copy_file(entry.path(), t.dir + "/" + entry.path().filename().string(), ignored);
    WriteNoAutostartSettings(t.dir);
    std::ofstream(t.dir + "/run.sh") << "cd '" << t.dir << "' || exit 1\n'" << VERMALA_BINARY << "' 2>" << t.dir
                                     << "/err\necho rc=$? > " << t.dir << "/rc\nsleep 60\n";
    t.Start("sh " + t.dir + "/run.sh");
}

TEST(VermalaEndToEnd, MenusWindowMovesAndTheExitInARealTerminal) {
    if (!HaveTmux()) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed, the program is not run end to end";
    if (!std::filesystem::exists(VERMALA_BINARY))
        GTEST_SKIP() << "SKIPPED LOUDLY: the program " << VERMALA_BINARY << " is not built";
    TmuxPane t("vermala-e2e");
    StartVermala(t);
    ASSERT_TRUE(t.WaitFor("bekannte Wertpapiere : 0")) << t.Pane() << t.File("err");
    EXPECT_NE(t.Pane().find("< Vermala - InfoFenster >"), std::string::npos) << t.Pane();
    EXPECT_NE(t.Line(13).find("Depot-Nr.:"), std::string::npos) << t.Pane();
    EXPECT_EQ(t.Line(1).rfind("Depot  Eingaben  Listen  Berechnungen  System", 0), 0u) << t.Pane();
    EXPECT_EQ(t.ColumnOf(10, "╔"), 10) << t.Pane();

    // F10 opens "Depot"; Down skips the separator; Right and Left switch menus.
    t.Keys("F10");
    ASSERT_TRUE(t.WaitFor("Aufrufen, um dann damit zu arbeiten")) << t.Pane();
    EXPECT_NE(t.Line(3).find("...aufrufen"), std::string::npos) << t.Pane();
    t.Keys("Down");
    EXPECT_TRUE(t.WaitFor("Eingabe und erfassung eines neuen Depots")) << t.Pane();
    t.Keys("Right");
    EXPECT_TRUE(t.WaitFor("Umsatzeingabe")) << t.Pane();
    t.Keys("Left");
    EXPECT_TRUE(t.WaitFor("Stammdaten bearbeiten")) << t.Pane();
    t.Keys("Escape");
    EXPECT_TRUE(t.WaitFor("Stammdaten bearbeiten", false)) << t.Pane();

    // F12 stands for Alt pressed alone: the bar alone is active; Right moves to "Eingaben".
    t.Keys("F12");
    EXPECT_TRUE(t.WaitFor("aufrufen, eröffnen, bearbeiten")) << t.Pane();
    t.Keys("Right");
    EXPECT_TRUE(t.WaitFor("Eingabe von Umsätzen, Dividenden, Zinsen und Bezugsrechte")) << t.Pane();
    t.Keys("Escape");
    EXPECT_TRUE(t.WaitFor("Eingabe von Umsätzen", false)) << t.Pane();

    // Alt+L opens "Listen"; the letter of an entry chooses it.
    t.Keys("M-l");
    EXPECT_TRUE(t.WaitFor("Depotbestandsauflistung")) << t.Pane();
    t.Keys("Escape");
    EXPECT_TRUE(t.WaitFor("Depotbestandsauflistung", false)) << t.Pane();

    // Alt+F7 moves the main window with the cursor keys.
    t.Keys("M-F7");
    ASSERT_TRUE(t.WaitFor("Fenster verschieben mit den Cursortasten, Ende mit <Return>")) << t.Pane();
    t.Keys("Right");
    t.Keys("Enter");
    EXPECT_TRUE(t.WaitForColumn(10, "╔", 11)) << t.Pane();
    EXPECT_TRUE(t.WaitFor("Fenster verschieben", false)) << t.Pane();

    // Dragging the top edge moves it too.
    t.Mouse(0, 30, 10, true);
    t.Mouse(32, 33, 11, true);
    t.Mouse(32, 35, 12, true);
    t.Mouse(0, 35, 12, false);
    EXPECT_TRUE(t.WaitForColumn(12, "╔", 16)) << t.Pane();
    EXPECT_EQ(t.ColumnOf(10, "╔"), 0) << t.Pane();

    // The exit question, first answered "Nein", then by mouse through the menu and "Ja".
    t.Keys("M-s");
    EXPECT_TRUE(t.WaitFor("Einstellung von Farben etc.")) << t.Pane();
    t.Keys("e");
    ASSERT_TRUE(t.WaitFor("Wollen Sie das Programm")) << t.Pane();
    EXPECT_TRUE(t.WaitFor("wirklich beenden ?")) << t.Pane();
    EXPECT_TRUE(t.WaitFor("< Nein >")) << t.Pane();
    t.Keys("Enter");  // the focus is on "Nein"
    EXPECT_TRUE(t.WaitFor("Wollen Sie das Programm", false)) << t.Pane();
    EXPECT_TRUE(t.WaitFor("bekannte Wertpapiere : 0")) << t.Pane();

    // Answered with Alt+N, the question leaves no menu bar active: the next Alt+S opens "System".
    t.Keys("M-s");
    ASSERT_TRUE(t.WaitFor("Einstellung von Farben etc.")) << t.Pane();
    t.Keys("e");
    ASSERT_TRUE(t.WaitFor("Wollen Sie das Programm")) << t.Pane();
    t.Keys("M-n");
    EXPECT_TRUE(t.WaitFor("Wollen Sie das Programm", false)) << t.Pane();
    t.Keys("M-s");
    EXPECT_TRUE(t.WaitFor("Einstellung von Farben etc.")) << t.Pane();
    t.Keys("Escape");
    EXPECT_TRUE(t.WaitFor("Einstellung von Farben etc.", false)) << t.Pane();

    t.Mouse(0, 41, 1, true);  // "System"
    t.Mouse(0, 41, 1, false);
    ASSERT_TRUE(t.WaitFor("Ende des Programmes")) << t.Pane();
    t.Mouse(0, 44, 11, true);  // "Ende des Programmes"
    t.Mouse(0, 44, 11, false);
    ASSERT_TRUE(t.WaitFor("Wollen Sie das Programm")) << t.Pane();
    t.Keys("j");
    ASSERT_TRUE(t.WaitForFile("rc")) << t.Pane();
    EXPECT_EQ(t.File("rc"), "rc=0\n") << t.File("err");
    EXPECT_TRUE(t.WaitFor(" Vielen Dank für die Benutzung dieses Programmes.")) << t.Pane();
    EXPECT_EQ(Shell(t.Cmd("display -p -t t '#{alternate_on} #{mouse_button_flag}'")), "0 0\n");
}

}  // namespace

}  // namespace vermala
