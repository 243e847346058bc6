// The real program in a real terminal: started in tmux at 80 x 25 in a fresh working
// directory, driven with send-keys and SGR mouse reports, read back with capture-pane.
#include <gtest/gtest.h>

#include <string>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

// The working directory as the run script gives it, but settings without the demo depot:
// this run starts with no depot open.
struct VermalaEndToEnd : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-e2e"); }
};

TEST_F(VermalaEndToEnd, MenusWindowMovesAndTheExitInARealTerminal) {
    // The pane stays after the end, so the farewell and the terminal's modes can be read.
    Start("bekannte Wertpapiere : 0", true);
    if (HasFatalFailure()) return;
    TmuxPane& t = *pane;
    EXPECT_NE(t.Pane().find("< Vermala - InfoFenster >"), std::string::npos) << t.Pane();
    EXPECT_NE(t.Line(13).find("Depot-Nr.:"), std::string::npos) << t.Pane();
    EXPECT_EQ(t.Line(1).rfind("Depot  Eingaben  Listen  Berechnungen  System", 0), 0u) << t.Pane();
    EXPECT_EQ(t.ColumnOf(10, "╔"), 10) << t.Pane();

    // F10 opens "Depot"; Down skips the separator; Right and Left switch menus.
    Send({"F10"});
    ASSERT_TRUE(t.WaitFor("Aufrufen, um dann damit zu arbeiten")) << t.Pane();
    EXPECT_NE(t.Line(3).find("...aufrufen"), std::string::npos) << t.Pane();
    Send({"Down"});
    EXPECT_TRUE(t.WaitFor("Eingabe und erfassung eines neuen Depots")) << t.Pane();
    Send({"Right"});
    EXPECT_TRUE(t.WaitFor("Umsatzeingabe")) << t.Pane();
    Send({"Left"});
    EXPECT_TRUE(t.WaitFor("Stammdaten bearbeiten")) << t.Pane();
    Send({"Escape"});
    EXPECT_TRUE(t.WaitFor("Stammdaten bearbeiten", false)) << t.Pane();

    // F12 stands for Alt pressed alone: the bar alone is active; Right moves to "Eingaben".
    Send({"F12"});
    EXPECT_TRUE(t.WaitFor("aufrufen, eröffnen, bearbeiten")) << t.Pane();
    Send({"Right"});
    EXPECT_TRUE(t.WaitFor("Eingabe von Umsätzen, Dividenden, Zinsen und Bezugsrechte")) << t.Pane();
    Send({"Escape"});
    EXPECT_TRUE(t.WaitFor("Eingabe von Umsätzen", false)) << t.Pane();

    // Alt+L opens "Listen"; the letter of an entry chooses it.
    Send({"M-l"});
    EXPECT_TRUE(t.WaitFor("Depotbestandsauflistung")) << t.Pane();
    Send({"Escape"});
    EXPECT_TRUE(t.WaitFor("Depotbestandsauflistung", false)) << t.Pane();

    // Alt+F7 moves the main window with the cursor keys.
    Send({"M-F7"});
    ASSERT_TRUE(t.WaitFor("Fenster verschieben mit den Cursortasten, Ende mit <Return>")) << t.Pane();
    Send({"Right"});
    Send({"Enter"});
    EXPECT_TRUE(t.WaitForColumn(10, "╔", 11)) << t.Pane();
    EXPECT_TRUE(t.WaitFor("Fenster verschieben", false)) << t.Pane();

    // Dragging the top edge moves it too.
    t.Mouse(0, 30, 10, true);
    t.Mouse(32, 33, 11, true);
    t.Mouse(32, 35, 12, true);
    t.Mouse(0, 35, 12, false);
    t.WaitUntilTaken();
    EXPECT_TRUE(t.WaitForColumn(12, "╔", 16)) << t.Pane();
    EXPECT_EQ(t.ColumnOf(10, "╔"), 0) << t.Pane();

    // The exit question, first answered "Nein", then by mouse through the menu and "Ja".
    Send({"M-s"});
    EXPECT_TRUE(t.WaitFor("Einstellung von Farben etc.")) << t.Pane();
    Send({"e"});
    ASSERT_TRUE(t.WaitFor("Wollen Sie das Programm")) << t.Pane();
    EXPECT_TRUE(t.WaitFor("wirklich beenden ?")) << t.Pane();
    EXPECT_TRUE(t.WaitFor("< Nein >")) << t.Pane();
    Send({"Enter"});  // the focus is on "Nein"
    EXPECT_TRUE(t.WaitFor("Wollen Sie das Programm", false)) << t.Pane();
    EXPECT_TRUE(t.WaitFor("bekannte Wertpapiere : 0")) << t.Pane();

    // Answered with Alt+N, the question leaves no menu bar active: the next Alt+S opens "System".
    Send({"M-s"});
    ASSERT_TRUE(t.WaitFor("Einstellung von Farben etc.")) << t.Pane();
    Send({"e"});
    ASSERT_TRUE(t.WaitFor("Wollen Sie das Programm")) << t.Pane();
    Send({"M-n"});
    EXPECT_TRUE(t.WaitFor("Wollen Sie das Programm", false)) << t.Pane();
    Send({"M-s"});
    EXPECT_TRUE(t.WaitFor("Einstellung von Farben etc.")) << t.Pane();
    Send({"Escape"});
    EXPECT_TRUE(t.WaitFor("Einstellung von Farben etc.", false)) << t.Pane();

    Click(41, 1);  // "System"
    ASSERT_TRUE(t.WaitFor("Ende des Programmes")) << t.Pane();
    Click(44, 11);  // "Ende des Programmes"
    ASSERT_TRUE(t.WaitFor("Wollen Sie das Programm")) << t.Pane();
    Send({"j"});
    ASSERT_TRUE(t.WaitForFile("rc")) << t.Pane();
    EXPECT_EQ(t.File("rc"), "rc=0\n") << t.File("err");
    EXPECT_TRUE(t.WaitFor(" Vielen Dank für die Benutzung dieses Programmes.")) << t.Pane();
    EXPECT_EQ(Shell(t.Cmd("display -p -t t '#{alternate_on} #{mouse_button_flag}'")), "0 0\n");
}

}  // namespace

}  // namespace vermala
