// The real program in tmux where its surroundings fail it: the terminal goes away without a
// SIGHUP reaching the program, and a second program is started on a depot that is open.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

#ifdef VERMALA_BINARY
constexpr const char* kProgram = VERMALA_BINARY;
#else
constexpr const char* kProgram = "";
#endif

bool Alive(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

// The state letter of /proc/PID/stat ('Z' for a zombie), or 0 when there is no such process.
char ProcessState(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

bool Gone(long pid) { return !Alive(pid) || ProcessState(pid) == 'Z'; }

bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

struct FaultsInTmux : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-faults"); }

    // A depot 1234 with one security in the scratch folder and the settings opening it.
    void PutDepot1234() {
        const fs::path depot = scratch / "AAADEPOT" / "D1234XXX";
        fs::create_directories(depot);
        Put(depot / "stamm.dat",
            "1,\"1234\",\"Muster\",\"Hans\",\"\",\"\",\"\",\"\",5,1,.5,0,1,\"C:\\AAADEPOT\\D1234XXX\\\"\r\n");
        Put(depot / "aktienli.dat", "\"100100\",\"Alpha AG\"\r\n");
        Put(depot / "aktienso.dat", "\"100100\",\"Alpha AG\"\r\n");
        Put(depot / "ertrag.dat", "");
        Put(depot / "AK100100.dat", "10,50,\"010195\",50,1,0,\"DM\",1,1,1,0,\"\"\r\n");
        Put(depot / "UM100100.dat",
            "\"010195\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
            "\"010195\",\"K\",10,50,0,500,10,50,1,0,\"DM\",1,1\r\n");
        Put(depot / "ER100100.dat", "\"010195\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
        Put(scratch / "startfil.dat", "\"C:\\AAADEPOT\\D1234XXX\\\",0,1,\"AAADEPOT\",\"C:\\\",7,1,0,0,0,\"\"\r\n");
    }

    // Session `session` running `script` (a shell script in the scratch folder).
    void StartSession(const std::string& session, const std::string& script) {
        const std::string line = pane->Cmd("new-session -d -x 80 -y 25 -s " + session + " -c " +
                                           ShellQuote(scratch.string()) + " " +
                                           ShellQuote("sh " + ShellQuote((scratch / script).string())));
        ASSERT_EQ(std::system(line.c_str()), 0);
    }
    std::string PaneOf(const std::string& session) const {
        return Shell(pane->Cmd("capture-pane -p -t " + session + " 2>/dev/null"));
    }
    bool WaitForIn(const std::string& session, const std::string& text) const {
        return WaitUntil([&] { return PaneOf(session).find(text) != std::string::npos; }, 15000);
    }
    void KeysTo(const std::string& session, const std::string& keys) const {
        Shell(pane->Cmd("send-keys -t " + session + " " + keys));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // Depot -> "...aufrufen", number 1234, Enter.
    void CallDepot1234(const std::string& session) {
        KeysTo(session, "M-d");
        ASSERT_TRUE(WaitForIn(session, "...aufrufen")) << PaneOf(session);
        KeysTo(session, "a");
        ASSERT_TRUE(WaitForIn(session, "Welches Depot soll jetzt")) << PaneOf(session);
        KeysTo(session, "M-d");
        Shell(pane->Cmd("send-keys -t " + session + " -l 1234"));
        KeysTo(session, "Enter");
    }
    // The program's process id, from the file its script writes.
    long ProgramPid(const std::string& file) const {
        long pid = 0;
        WaitUntil([&] { return !pane->File(file).empty(); }, 15000);
        try {
            pid = std::stol(pane->File(file));
        } catch (...) {
        }
        return pid;
    }
};

// The shell in front of the program ignores SIGHUP and keeps the terminal's session, so when
// the tmux session goes the program gets no signal: only its input tells it the terminal is
// gone. It must end as on SIGHUP, from the main window and from inside a dialog alike, and
// leave the settings file and the depot as they were.
TEST_F(FaultsInTmux, LostTerminalWithoutHangupSignalEndsTheProgram) {
    if (IsSkipped()) return;
    PutDepot1234();
    const std::string settings = pane->File("startfil.dat");
    const std::string stamm = pane->File("AAADEPOT/D1234XXX/stamm.dat");
    // Job control puts the program into a process group of its own, the terminal's
    // foreground group; the shell (the session leader) takes the hang-up and ignores it.
    std::ofstream(scratch / "lost.sh") << "trap '' HUP\nset -m\ncd " << ShellQuote(scratch.string()) << " || exit 1\n"
                                       << "sh -c 'echo $$ > pid; exec " << kProgram << " 2>err'\n"
                                       << "echo rc=$? > rc\nsleep 60\n";
    for (const bool inDialog : {false, true}) {
        SCOPED_TRACE(inDialog ? "inside a dialog" : "on the main window");
        std::filesystem::remove(scratch / "pid");
        std::filesystem::remove(scratch / "rc");
        StartSession("lost", "lost.sh");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitForIn("lost", "Depot-Nr.:1234")) << PaneOf("lost");
        const long pid = ProgramPid("pid");
        ASSERT_GT(pid, 0);
        if (inDialog) {
            KeysTo("lost", "M-d");
            ASSERT_TRUE(WaitForIn("lost", "Stammdaten bearbeiten")) << PaneOf("lost");
            KeysTo("lost", "b");
            ASSERT_TRUE(WaitForIn("lost", "Depot-Stammdaten")) << PaneOf("lost");
        }
        Shell(pane->Cmd("kill-session -t lost"));
        const bool ended = WaitUntil([&] { return Gone(pid); }, 5000);
        if (!ended) ::kill(static_cast<pid_t>(pid), SIGKILL);
        EXPECT_TRUE(ended) << "the program went on running without its terminal";
        EXPECT_EQ(pane->File("startfil.dat"), settings);
        EXPECT_EQ(pane->File("AAADEPOT/D1234XXX/stamm.dat"), stamm);
    }
}

// Two programs on depot 1234 in two panes: the second is told the depot is in use, opens
// none at its start and none by "Depot aufrufen", and so cannot book; once the first is
// killed (no chance to let go of anything) the second opens the depot at once.
TEST_F(FaultsInTmux, SecondProgramOnAnOpenDepotIsToldAndOpensItOnceTheFirstIsKilled) {
    if (IsSkipped()) return;
    PutDepot1234();
    std::ofstream(scratch / "first.sh") << "cd " << ShellQuote(scratch.string()) << " || exit 1\n"
                                        << "echo $$ > pid1\nexec " << kProgram << " 2>err1\n";
    std::ofstream(scratch / "second.sh") << "cd " << ShellQuote(scratch.string()) << " || exit 1\n"
                                         << kProgram << " 2>err2\necho rc=$? > rc2\n";
    // What killed programs left: gone once the first program has started and opened 1234.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string tag = "." + std::to_string(dead) + ".1.tmp";
    const fs::path stale[] = {scratch / (".startfil.dat" + tag), scratch / "AAADEPOT" / (".D999XXXX" + tag),
                              scratch / "AAADEPOT" / "D1234XXX" / (".AK100100.dat" + tag)};
    Put(stale[0], "half");
    fs::create_directories(stale[1]);
    Put(stale[1] / "stamm.dat", "half");
    Put(stale[2], "half");
    StartSession("first", "first.sh");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("first", "Depot-Nr.:1234")) << PaneOf("first");
    for (const fs::path& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
    const long first = ProgramPid("pid1");
    ASSERT_GT(first, 0);
    EXPECT_NE(pane->File("AAADEPOT/D1234XXX/sperre.dat").find(std::to_string(first) + ",\""), std::string::npos);

    // The second program, started on the same auto-start depot, is refused and opens none.
    StartSession("second", "second.sh");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("second", "von einem anderen Vermala bearbeitet.")) << PaneOf("second");
    EXPECT_NE(PaneOf("second").find("(Programm " + std::to_string(first)), std::string::npos) << PaneOf("second");
    KeysTo("second", "Enter");
    ASSERT_TRUE(WaitForIn("second", "Vermala - InfoFenster")) << PaneOf("second");
    EXPECT_EQ(PaneOf("second").find("Depot-Nr.:1234"), std::string::npos) << PaneOf("second");

    // Nor can it book: Eingaben -> Umsatzeingabe finds no depot.
    KeysTo("second", "M-e");
    KeysTo("second", "u");
    ASSERT_TRUE(WaitForIn("second", "DEPOT NICHT AUFFINDBAR")) << PaneOf("second");
    for (int i = 0; i < 8 && PaneOf("second").find("Vermala - InfoFenster") == std::string::npos; ++i)
        KeysTo("second", PaneOf("second").find("Kennummern") != std::string::npos ? "M-a" : "Escape");
    ASSERT_TRUE(WaitForIn("second", "Vermala - InfoFenster")) << PaneOf("second");
    EXPECT_FALSE(fs::exists(scratch / "AAADEPOT" / "D1234XXX" / "buchung.dat"));

    // "Depot aufrufen" with 1234 is refused the same way.
    CallDepot1234("second");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("second", "von einem anderen Vermala bearbeitet.")) << PaneOf("second");
    KeysTo("second", "Enter");
    ASSERT_TRUE(WaitForIn("second", "Vermala - InfoFenster")) << PaneOf("second");
    EXPECT_EQ(PaneOf("second").find("Depot-Nr.:1234"), std::string::npos) << PaneOf("second");

    // The first one killed: its lock went with it, the second opens the depot at once.
    ::kill(static_cast<pid_t>(first), SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return Gone(first); }, 5000));
    CallDepot1234("second");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("second", "Depot-Nr.:1234")) << PaneOf("second");
    EXPECT_EQ(PaneOf("second").find("von einem anderen Vermala"), std::string::npos) << PaneOf("second");
}

}  // namespace

}  // namespace vermala
