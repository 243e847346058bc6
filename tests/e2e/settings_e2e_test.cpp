// The real program in a real terminal (tmux, 80 x 25): a new user sets the colours of plain
// texts, switches colour mode and sound on, sees them in the saved file and at the next
// start, hears the bell, and adjusts the printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

// `length` glyphs of a UTF-8 pane line from 1-based `column`.
std::string Cut(const std::string& line, int column, int length) {
    std::string out;
    int cell = 0;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t len = 1;
        const auto b = static_cast<unsigned char>(line[i]);
        if (b >= 0xF0) len = 4;
        else if (b >= 0xE0) len = 3;
        else if (b >= 0xC0) len = 2;
        ++cell;
        if (cell >= column && cell < column + length) out += line.substr(i, len);
        i += len;
    }
    return out;
}

struct SettingsInTmux : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-settings"); }

    // The pane stays open after the program ends, so its last picture can be read.
    void Start() { ProgramInTmux::Start("Vermala - InfoFenster", true); }
    // Polls until `text` stands on `row` from `column`.
    bool WaitForAt(int row, int column, const std::string& text) const {
        return pane->WaitUntil(
            [&] { return Cut(pane->Line(row), column, static_cast<int>(text.size())).rfind(text, 0) == 0; });
    }
    std::string BellFlag() const { return Shell(pane->Cmd("display -p -t t '#{window_bell_flag}'")); }

    void EndSession() { Shell(pane->Cmd("kill-session -t t")); }
};

TEST_F(SettingsInTmux, ColoursSoundAndPrinterAdjustmentAsANewUserMeetsThem) {
    const std::string delivered = pane->File("startfil.dat");
    ASSERT_EQ(delivered, "\"Kein Autostartpfad\",0,0,\"AAADEPOT\",\"C:\\\",7,1,0,0,0,\"\"\r\n");
    Start();
    EXPECT_EQ(BellFlag(), "0\n");

    // System -> Oberfläche. The dialog (60 x 20) has its corner at column 11, row 4; the
    // numbers stand below the buttons, on row 9 at columns 13 and 42.
    Send({"M-s"});
    ASSERT_TRUE(WaitFor("Oberfläche")) << Screen();
    Send({"o"});
    ASSERT_TRUE(WaitFor("Exit ins Hauptmenue")) << Screen();
    ASSERT_TRUE(WaitForAt(9, 42, " 1  ")) << Screen();
    Send({"i"});  // 7 on 0
    ASSERT_TRUE(WaitForAt(9, 42, " 0  ")) << Screen();
    for (int i = 0; i < 6; ++i) Send({"h"});
    ASSERT_TRUE(WaitForAt(9, 42, " 6  ")) << Screen();
    Send({"h"});  // 7 is the text colour: skipped
    ASSERT_TRUE(WaitForAt(9, 42, " 8  ")) << Screen();
    EXPECT_TRUE(WaitForAt(9, 13, " 7  ")) << Screen();
    Send({"h"});  // 9, blue on the screen
    for (int i = 0; i < 6; ++i) Send({"v"});  // 8, 10 (9 skipped), 11 ... 14: yellow
    ASSERT_TRUE(WaitForAt(9, 13, " 14 ")) << Screen();
    ASSERT_TRUE(WaitForAt(9, 42, " 9  ")) << Screen();
    EXPECT_EQ(BellFlag(), "0\n");  // the sound is still off

    Send({"g", "t", "Escape"});  // colour mode, sound on; the pass ends and beeps
    ASSERT_TRUE(WaitFor("einfache Farbkontrolle.")) << Screen();
    EXPECT_TRUE(pane->WaitUntil([this] { return BellFlag() == "1\n"; })) << "the beep never reached the terminal";

    Send({"e"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    // Fields 6-9 hold the new values; every other field is as delivered.
    EXPECT_EQ(pane->File("startfil.dat"), "\"Kein Autostartpfad\",0,0,\"AAADEPOT\",\"C:\\\",14,9,1,1,0,\"\"\r\n");
    Exit();
    EndSession();

    // The next start: the printer adjustment, then the exit screen in the saved colours.
    Start();
    Send({"M-s"});
    ASSERT_TRUE(WaitFor("Drucker")) << Screen();
    Send({"d"});
    ASSERT_TRUE(WaitFor("Druckerjustierung")) << Screen();
    Send({"s"});
    Send({"z"});
    Send({"e"});
    Send({"Enter"});  // the focus is back on "Hauptmenue"
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    EXPECT_EQ(pane->File("LPT1.PRN"), std::string("\x0c\r\n\r\n\x1b" "C\0\x0c\r\n", 11));

    Exit();
    ASSERT_TRUE(WaitFor("Vielen Dank")) << Screen();
    // Plain texts in bright yellow on blue: the saved 14 on 9, as SGR 93 on 44 in 16 colours or
    // the 256-colour palette's 227 on 19 (tmux's TERM names 256 colours). tmux writes a colour
    // where it changes, so the last ones before the text are the text's.
    const std::string picture = Shell(pane->Cmd("capture-pane -e -p -t t"));
    const std::string before = picture.substr(0, picture.find("Vielen Dank"));
    const auto last = [&before](const char* ansi, const char* palette) {
        const std::size_t a = before.rfind(ansi), p = before.rfind(palette);
        return a == std::string::npos ? p : p == std::string::npos ? a : std::max(a, p);
    };
    const std::size_t yellow = last("\x1b[93m", "\x1b[38;5;227m"), blue = last("\x1b[44m", "\x1b[48;5;19m");
    ASSERT_NE(yellow, std::string::npos) << picture;
    ASSERT_NE(blue, std::string::npos) << picture;
    const std::size_t reset = before.rfind("\x1b[0m");
    EXPECT_TRUE(reset == std::string::npos || reset < std::min(yellow, blue)) << picture;
    EndSession();
}

}  // namespace

}  // namespace vermala
