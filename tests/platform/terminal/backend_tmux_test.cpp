// The real backend in a real terminal: this test binary runs itself inside tmux as a small
// driver program, types at it with send-keys and reads the pane back.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

std::string Num(int v) { return std::to_string(v); }

// Writes a whole row (padded with blanks) without moving to the next one.
void Line(int row, std::string cp437) {
    cp437.resize(kScreenColumns, ' ');
    SetCursor(row, 1);
    PrintText(cp437.substr(0, kScreenColumns - 1), false);
}

// The program tmux runs: a title, a log of every key and mouse state, 'q' ends it.
TEST(TerminalBackendInTmux, DISABLED_Driver) {
    if (std::getenv("VERMALA_TMUX_DRIVER") == nullptr) GTEST_SKIP() << "runs only inside the tmux checks below";
    if (const char* pidFile = std::getenv("VERMALA_TMUX_PIDFILE")) std::ofstream(pidFile) << getpid() << "\n";
    ResetVideo();
    ResetKeyboard();
    ASSERT_TRUE(BackendStart());
    MouseDriverReset();
    SetColours(15, 1);
    ClearScreen();
    Line(1, "Treiber ÄÖÜ ░▒▓ ╔═╗ ☺☻♥"_cp);
    SetColours(7, 0);
    Line(25, "bereit"_cp);
    int logRow = 3;
    int lastFlags = 0, lastButtons = 0, lastX = -1, lastY = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        KeyPress key;
        const bool got = ReadKeyNoWait(key);
        const int flags = KeyboardShiftFlags();
        if (flags != lastFlags) {
            Line(logRow++, "shift " + Num(flags));
            lastFlags = flags;
        }
        int buttons = 0, x = 0, y = 0;
        MouseDriverRead(buttons, x, y);
        if (buttons != lastButtons || (buttons != 0 && (x != lastX || y != lastY))) {
            Line(logRow++, "mouse " + Num(buttons) + " " + Num(x / 8 + 1) + " " + Num(y / 8 + 1));
            lastButtons = buttons;
            lastX = x;
            lastY = y;
        }
        if (const int wheel = MouseDriverTakeWheel(); wheel != 0) Line(logRow++, "wheel " + Num(wheel));
        if (got) {
            Line(logRow++, "key " + Num(key.ch) + " " + Num(key.scan));
            if (key.ch == 'p') {
                // A step that blocks, as a slow printer does: what was drawn before it must be
                // on the terminal while it lasts. It lasts until the check has seen it (the
                // file "printed" beside the pid file), 10 s at the most.
                Line(25, "druckt");
                FlushScreen();
                const char* pidFile = std::getenv("VERMALA_TMUX_PIDFILE");
                const std::string printed =
                    pidFile != nullptr ? std::filesystem::path(pidFile).parent_path().string() + "/printed" : "";
                for (int i = 0; i < 1000 && !std::filesystem::exists(printed); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                Line(25, "fertig");
            }
            if (key.ch == 'q') break;
            if (key.ch == 'b') Beep();
            if (key.ch == 'c') std::abort();
        }
        if (logRow > 23) logRow = 3;
    }
    SetColours(7, 0);
    ClearScreen();
    Line(2, " Vielen Dank f\x81r die Benutzung"_cp);
    BackendStop();
}

// --- the check that drives it ---

// Runs this binary's driver test in the pane; its exit code, stderr and the terminal
// settings it leaves behind land in files of the scratch folder.
void StartDriver(TmuxPane& tmux, const std::string& env) {
    const std::string self = Shell("readlink -f /proc/" + std::to_string(getpid()) + "/exe");
    const std::string exe = self.substr(0, self.find('\n'));
    const std::string& dir = tmux.dir;
    // A script file keeps the shell's $? away from the quoting of tmux and popen.
    std::ofstream(dir + "/run.sh") << "env VERMALA_TMUX_DRIVER=1 VERMALA_TMUX_PIDFILE=" << dir << "/pid " << env
                                   << " '" << exe << "' --gtest_also_run_disabled_tests --gtest_filter=TerminalBackendInTmux.DISABLED_Driver >/dev/null 2>"
                                   << dir << "/err\necho rc=$? > " << dir << "/rc\nstty -a > " << dir
                                   << "/stty\nsleep 60\n";
    tmux.Start("sh " + dir + "/run.sh");
}

std::string Flags(const TmuxPane& tmux) {
    return Shell(tmux.Cmd("display -p -t t '#{alternate_on} #{mouse_button_flag} #{mouse_sgr_flag} #{wrap_flag}'"));
}

TEST(TerminalBackendInTmux, DrawsDecodesKeysAndMouseAndGivesTheTerminalBack) {
    if (!HaveTmux()) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed, the real terminal is not checked";
    TmuxPane tmux("vermala-term");
    StartDriver(tmux, "");
    ASSERT_TRUE(tmux.WaitFor("bereit")) << tmux.Pane() << tmux.File("err");
    const std::string pane = tmux.Pane();
    EXPECT_NE(pane.find("Treiber ÄÖÜ ░▒▓ ╔═╗ ☺☻♥"), std::string::npos) << pane;
    EXPECT_EQ(Flags(tmux), "1 1 1 0\n");  // alternate screen, button-motion SGR mouse, no autowrap

    tmux.Keys("F12");  // Alt alone: down, held a moment, up
    EXPECT_TRUE(tmux.WaitFor("shift 8")) << tmux.Pane();
    EXPECT_TRUE(tmux.WaitFor("shift 0")) << tmux.Pane();
    tmux.Keys("F4");
    EXPECT_TRUE(tmux.WaitFor("key 0 62")) << tmux.Pane();
    tmux.Keys("Home");
    EXPECT_TRUE(tmux.WaitFor("key 0 71")) << tmux.Pane();
    tmux.Keys("M-y");
    EXPECT_TRUE(tmux.WaitFor("key 0 21")) << tmux.Pane();
    tmux.Keys("Escape");
    EXPECT_TRUE(tmux.WaitFor("key 27 0")) << tmux.Pane();
    tmux.Keys("ä");
    EXPECT_TRUE(tmux.WaitFor("key 132 0")) << tmux.Pane();
    tmux.Hex("1b 5b 3c 30 3b 31 30 3b 35 4d");  // ESC [ < 0 ; 1 0 ; 5 M: left press at 10/5
    EXPECT_TRUE(tmux.WaitFor("mouse 1 10 5")) << tmux.Pane();
    tmux.Hex("1b 5b 3c 30 3b 31 30 3b 35 6d");
    EXPECT_TRUE(tmux.WaitFor("mouse 0 10 5")) << tmux.Pane();
    tmux.Hex("1b 5b 3c 36 35 3b 31 30 3b 35 4d");  // ESC [ < 65 ; 10 ; 5 M: the wheel turned down
    EXPECT_TRUE(tmux.WaitFor("wheel 1")) << tmux.Pane();
    // A blocking step after FlushScreen: its screen is seen while it lasts, not after it.
    tmux.Keys("p");
    EXPECT_TRUE(tmux.WaitFor("druckt")) << tmux.Pane();
    std::ofstream(tmux.dir + "/printed") << "";
    EXPECT_TRUE(tmux.WaitFor("fertig")) << tmux.Pane();

    tmux.Keys("q");
    ASSERT_TRUE(tmux.WaitForFile("rc")) << tmux.Pane();
    EXPECT_EQ(tmux.File("rc"), "rc=0\n");
    EXPECT_EQ(Flags(tmux), "0 0 0 1\n");
    // The exit picture stays on the normal screen.
    EXPECT_TRUE(tmux.WaitFor("Vielen Dank für die Benutzung")) << tmux.Pane();
    const std::string stty = tmux.File("stty");
    EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
    EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
}

TEST(TerminalBackendInTmux, TerminalIsGivenBackOnSigtermAndOnAbort) {
    if (!HaveTmux()) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed, the real terminal is not checked";
    for (const bool crash : {false, true}) {
        TmuxPane tmux("vermala-term");
        StartDriver(tmux, "");
        ASSERT_TRUE(tmux.WaitFor("bereit")) << tmux.Pane();
        if (crash) {
            tmux.Keys("c");
        } else {
            ASSERT_TRUE(tmux.WaitForFile("pid"));
            ::kill(std::stoi(tmux.File("pid")), SIGTERM);
        }
        ASSERT_TRUE(tmux.WaitForFile("rc")) << tmux.Pane();
        EXPECT_EQ(tmux.File("rc"), crash ? "rc=134\n" : "rc=143\n");
        EXPECT_EQ(Flags(tmux), "0 0 0 1\n") << (crash ? "abort" : "SIGTERM");
        const std::string stty = tmux.File("stty");
        EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
        EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
    }
}

TEST(TerminalBackendInTmux, TooSmallTerminalGetsTheMessageThenTheScreenBack) {
    if (!HaveTmux()) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed, the real terminal is not checked";
    TmuxPane tmux("vermala-term");
    StartDriver(tmux, "");
    ASSERT_TRUE(tmux.WaitFor("bereit")) << tmux.Pane();
    Shell(tmux.Cmd("resize-window -t t -x 60 -y 20"));
    EXPECT_TRUE(tmux.WaitFor("Das Terminal ist zu klein (60 x 20)")) << tmux.Pane();
    tmux.Keys("x");  // typed blind: must not act
    EXPECT_TRUE(tmux.WaitUntilTaken());
    Shell(tmux.Cmd("resize-window -t t -x 80 -y 25"));
    EXPECT_TRUE(tmux.WaitFor("bereit")) << tmux.Pane();
    EXPECT_NE(tmux.Pane().find("Treiber"), std::string::npos);
    tmux.Keys("y");
    EXPECT_TRUE(tmux.WaitFor("key 121 0")) << tmux.Pane();
    EXPECT_EQ(tmux.Pane().find("key 120 0"), std::string::npos) << tmux.Pane();
    tmux.Keys("q");
    ASSERT_TRUE(tmux.WaitForFile("rc"));
}

}  // namespace

}  // namespace vermala
