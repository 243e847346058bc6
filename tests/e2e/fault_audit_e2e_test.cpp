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

#include <sys/stat.h>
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

    // Depot 5678 without securities beside 1234.
    void PutDepot5678() {
        const fs::path depot = scratch / "AAADEPOT" / "D5678XXX";
        fs::create_directories(depot);
        Put(depot / "stamm.dat",
            "0,\"5678\",\"Zweit\",\"Eva\",\"\",\"\",\"\",\"\",5,1,.5,0,1,\"C:\\AAADEPOT\\D5678XXX\\\"\r\n");
        for (const char* name : {"aktienli.dat", "aktienso.dat", "ertrag.dat"}) Put(depot / name, "");
    }
    // The scripts of two programs in the scratch folder, both on the auto-start depot.
    void PutTwoPrograms() {
        std::ofstream(scratch / "first.sh") << "cd " << ShellQuote(scratch.string()) << " || exit 1\n"
                                            << "echo $$ > pid1\nexec " << kProgram << " 2>err1\n";
        std::ofstream(scratch / "second.sh") << "cd " << ShellQuote(scratch.string()) << " || exit 1\n"
                                             << kProgram << " 2>err2\necho rc=$? > rc2\n";
    }
    // Back to the main window past any message, help, list or dialog left open.
    void BackToMainWindow(const std::string& session) {
        for (int i = 0; i < 8 && PaneOf(session).find("Vermala - InfoFenster") == std::string::npos; ++i)
            KeysTo(session, PaneOf(session).find("< OK >") != std::string::npos ? "Enter" : "Escape");
        ASSERT_TRUE(WaitForIn(session, "Vermala - InfoFenster")) << PaneOf(session);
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
        EXPECT_TRUE(pane->WaitUntilTakenIn(session)) << "the program stopped reading its keys at " << keys;
    }
    // Depot -> "...aufrufen", number 1234 (or another), Enter.
    void CallDepot1234(const std::string& session, const std::string& number = "1234") {
        KeysTo(session, "M-d");
        ASSERT_TRUE(WaitForIn(session, "...aufrufen")) << PaneOf(session);
        KeysTo(session, "a");
        ASSERT_TRUE(WaitForIn(session, "Welches Depot soll jetzt")) << PaneOf(session);
        KeysTo(session, "M-d");
        Shell(pane->Cmd("send-keys -t " + session + " -l " + number));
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

// A program waiting for a printer command that never ends, with SIGHUP blocked (as a shell
// or a service manager may start it): the terminal going away ends the wait and the program,
// so its depot lock goes, and the command is left to finish printing on its own.
TEST_F(FaultsInTmux, LostTerminalEndsTheWaitForAPrinterCommandWithHangupBlocked) {
    if (IsSkipped()) return;
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "SKIPPED LOUDLY: python3 is missing";
    PutDepot1234();
    std::ofstream(scratch / "blocked.sh")
        << "cd " << ShellQuote(scratch.string()) << " || exit 1\n"
        << "VERMALA_PRINTER='echo $$ > printer.pid; exec sleep 600'; export VERMALA_PRINTER\n"
        << "echo $$ > pid\n"
        << "exec python3 -c 'import os, signal, sys; signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGHUP}); "
           "os.execv(sys.argv[1], sys.argv[1:])' "
        << kProgram << " 2>err\n";
    StartSession("blocked", "blocked.sh");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("blocked", "Depot-Nr.:1234")) << PaneOf("blocked");
    const long pid = ProgramPid("pid");
    ASSERT_GT(pid, 0);
    KeysTo("blocked", "M-l");
    ASSERT_TRUE(WaitForIn("blocked", "Bestand")) << PaneOf("blocked");
    KeysTo("blocked", "b");
    ASSERT_TRUE(WaitForIn("blocked", "Wo soll die Ausgabe erfolgen")) << PaneOf("blocked");
    KeysTo("blocked", "d");
    const long printing = ProgramPid("printer.pid");
    ASSERT_GT(printing, 0) << PaneOf("blocked");
    Shell(pane->Cmd("kill-session -t blocked"));
    const bool ended = WaitUntil([&] { return Gone(pid); }, 5000);
    if (!ended) ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(ended) << "the program waits for the printer command without its terminal";
    EXPECT_TRUE(Alive(printing)) << "the printer command was not left to finish";
    ::kill(static_cast<pid_t>(printing), SIGKILL);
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

// The second program works on depot 5678 while the first holds 1234. Its "Standard Pfad" set
// to 1234's folder is refused, so "Stammdaten speichern" writes 5678's own file and 1234's
// master data stay those of its owner.
TEST_F(FaultsInTmux, APathEditNamingTheDepotAnotherProgramHoldsIsRefused) {
    if (IsSkipped()) return;
    PutDepot1234();
    PutDepot5678();
    PutTwoPrograms();
    const std::string stamm1234 = pane->File("AAADEPOT/D1234XXX/stamm.dat");
    StartSession("first", "first.sh");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("first", "Depot-Nr.:1234")) << PaneOf("first");
    StartSession("second", "second.sh");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("second", "von einem anderen Vermala bearbeitet.")) << PaneOf("second");
    KeysTo("second", "Enter");
    ASSERT_TRUE(WaitForIn("second", "Vermala - InfoFenster")) << PaneOf("second");
    CallDepot1234("second", "5678");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("second", "Depot-Nr.:5678")) << PaneOf("second");

    // "Stammdaten bearbeiten": the path field emptied and 1234's folder typed in.
    KeysTo("second", "M-d");
    ASSERT_TRUE(WaitForIn("second", "Stammdaten bearbeiten")) << PaneOf("second");
    KeysTo("second", "b");
    ASSERT_TRUE(WaitForIn("second", "Standard Pfad")) << PaneOf("second");
    KeysTo("second", "M-p");
    for (int i = 0; i < 3; ++i) KeysTo("second", "Delete Delete Delete Delete Delete Delete Delete Delete");
    Shell(pane->Cmd("send-keys -t second -l " + ShellQuote("C:\\AAADEPOT\\D1234XXX\\")));
    KeysTo("second", "M-e");
    ASSERT_TRUE(WaitForIn("second", "ist nicht der Ordner")) << PaneOf("second");
    EXPECT_NE(PaneOf("second").find("Der Pfad bleibt C:\\AAADEPOT\\D5678XXX\\"), std::string::npos) << PaneOf("second");
    KeysTo("second", "Enter");
    ASSERT_TRUE(WaitForIn("second", "Vermala - InfoFenster")) << PaneOf("second");

    KeysTo("second", "M-d");
    ASSERT_TRUE(WaitForIn("second", "Stammdaten speichern")) << PaneOf("second");
    KeysTo("second", "s");
    ASSERT_TRUE(WaitForIn("second", "Vermala - InfoFenster")) << PaneOf("second");
    EXPECT_TRUE(WaitUntil([&] { return pane->File("AAADEPOT/D5678XXX/stamm.dat").find("\"Zweit\"") != std::string::npos; }, 5000));
    EXPECT_NE(pane->File("AAADEPOT/D5678XXX/stamm.dat").find("\"C:\\AAADEPOT\\D5678XXX\\\""), std::string::npos)
        << pane->File("AAADEPOT/D5678XXX/stamm.dat");
    EXPECT_EQ(pane->File("AAADEPOT/D1234XXX/stamm.dat"), stamm1234);
    EXPECT_NE(PaneOf("first").find("Depot-Nr.:1234"), std::string::npos) << PaneOf("first");
}

// Depot 1234 with a damaged count: the first program opens it for reading only (its list of
// securities all there), refuses a booking naming the file and line, and writes nothing; it
// still holds the lock, so the second program is refused as for any depot in use.
TEST_F(FaultsInTmux, ADamagedCountOpensTheDepotForReadingOnlyAndItStaysLocked) {
    if (IsSkipped()) return;
    PutDepot1234();
    PutTwoPrograms();
    Put(scratch / "AAADEPOT" / "D1234XXX" / "stamm.dat",
        "x,\"1234\",\"Muster\",\"Hans\",\"\",\"\",\"\",\"\",5,1,.5,0,1,\"C:\\AAADEPOT\\D1234XXX\\\"\r\n");
    const auto folder = [&] {
        std::string all;
        for (const char* name : {"stamm.dat", "aktienli.dat", "aktienso.dat", "AK100100.dat", "UM100100.dat", "ER100100.dat"})
            all += std::string(name) + "=" + pane->File(std::string("AAADEPOT/D1234XXX/") + name) + "\n";
        return all;
    };
    const std::string before = folder();
    StartSession("first", "first.sh");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("first", "Fehlercode : 5")) << PaneOf("first");
    EXPECT_NE(PaneOf("first").find("stamm.dat, Zeile 1"), std::string::npos) << PaneOf("first");
    BackToMainWindow("first");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("first", "Depot-Nr.:1234")) << PaneOf("first");
    EXPECT_NE(PaneOf("first").find("bekannte Wertpapiere : 1"), std::string::npos) << PaneOf("first");

    // A list works (and leaves the sorted list on disk as it was).
    KeysTo("first", "M-l");
    ASSERT_TRUE(WaitForIn("first", "Bestand")) << PaneOf("first");
    KeysTo("first", "b");
    ASSERT_TRUE(WaitForIn("first", "Wo soll die Ausgabe erfolgen")) << PaneOf("first");
    KeysTo("first", "b");
    ASSERT_TRUE(WaitForIn("first", "Alpha AG")) << PaneOf("first");
    BackToMainWindow("first");
    if (HasFatalFailure()) return;

    // "Umsatzeingabe" is refused with the damaged file and line.
    KeysTo("first", "M-e");
    KeysTo("first", "u");
    ASSERT_TRUE(WaitForIn("first", "nur zum Lesen")) << PaneOf("first");
    EXPECT_NE(PaneOf("first").find("stamm.dat, Zeile 1"), std::string::npos) << PaneOf("first");
    KeysTo("first", "Enter");
    BackToMainWindow("first");
    if (HasFatalFailure()) return;

    StartSession("second", "second.sh");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("second", "von einem anderen Vermala bearbeitet.")) << PaneOf("second");
    EXPECT_EQ(folder(), before);
    EXPECT_FALSE(fs::exists(scratch / "AAADEPOT" / "D1234XXX" / "buchung.dat"));
}

// A Euro-Umstellung killed between its exchange and the rewrite of the backup's path leaves
// the backup's "stamm.dat" naming the depot. A program opening 1DM then works in the DM
// backup (it settles it and holds its lock), and a second program opens the EUR depot 1
// beside it: each has the folder it works in.
TEST_F(FaultsInTmux, ABackupACutOffConversionLeftOpensAsTheDmDepotBesideTheEuroDepotsProgram) {
    if (IsSkipped()) return;
    const fs::path data = fs::path(VERMALA_SOURCE_DIR) / "data";
    fs::copy(data / "demo" / "D1XXXXXX", scratch / "AAADEPOT" / "D1XXXXXX");
    const std::string settings = pane->File("startfil.dat");
    fs::copy_file(data / "startfil.dat", scratch / "startfil.dat", fs::copy_options::overwrite_existing);
    Start("Name :Max Muster");
    Send({"M-d"});
    ASSERT_TRUE(WaitFor("Euro-Umstellung")) << Screen();
    Send({"m"});
    ASSERT_TRUE(WaitFor("Das DM-Depot bleibt als Depot 1DM erhalten.")) << Screen();
    Send({"u"});
    ASSERT_TRUE(WaitFor("als Depot 1DM erhalten:")) << Screen();
    Send({"Enter"});
    Exit();
    // What the kill left: the backup's "stamm.dat" as the DM depot's was.
    Put(scratch / "AAADEPOT" / "D1DMXXXX" / "stamm.dat", pane->File("AAADEPOT/D1XXXXXX/stamm.dat"));
    Put(scratch / "startfil.dat", settings);  // no auto-start depot

    std::ofstream(scratch / "dm.sh") << "cd " << ShellQuote(scratch.string()) << " || exit 1\n"
                                     << "echo $$ > pid1\nexec " << kProgram << " 2>err1\n";
    std::ofstream(scratch / "eur.sh") << "cd " << ShellQuote(scratch.string()) << " || exit 1\n"
                                      << "echo $$ > pid2\nexec " << kProgram << " 2>err2\n";
    StartSession("dm", "dm.sh");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("dm", "Vermala - InfoFenster")) << PaneOf("dm");
    const long dmPid = ProgramPid("pid1");
    CallDepot1234("dm", "1DM");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("dm", "Name :Max Muster")) << PaneOf("dm");
    EXPECT_NE(pane->File("AAADEPOT/D1DMXXXX/stamm.dat").find("\"C:\\AAADEPOT\\D1DMXXXX\\\""), std::string::npos);
    EXPECT_NE(pane->File("AAADEPOT/D1DMXXXX/sperre.dat").find(std::to_string(dmPid) + ",\""), std::string::npos);
    // It is the DM depot: the Euro-Umstellung offers itself (and is cancelled).
    KeysTo("dm", "M-d");
    ASSERT_TRUE(WaitForIn("dm", "Euro-Umstellung")) << PaneOf("dm");
    KeysTo("dm", "m");
    ASSERT_TRUE(WaitForIn("dm", "Euro-Umstellung des Depots 1")) << PaneOf("dm");
    KeysTo("dm", "a");
    ASSERT_TRUE(WaitForIn("dm", "Vermala - InfoFenster")) << PaneOf("dm");

    StartSession("eur", "eur.sh");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("eur", "Vermala - InfoFenster")) << PaneOf("eur");
    const long eurPid = ProgramPid("pid2");
    CallDepot1234("eur", "1");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForIn("eur", "Name :Max Muster")) << PaneOf("eur");
    EXPECT_EQ(PaneOf("eur").find("von einem anderen Vermala"), std::string::npos) << PaneOf("eur");
    EXPECT_NE(pane->File("AAADEPOT/D1XXXXXX/sperre.dat").find(std::to_string(eurPid) + ",\""), std::string::npos);
    KeysTo("eur", "M-d");
    ASSERT_TRUE(WaitForIn("eur", "Euro-Umstellung")) << PaneOf("eur");
    KeysTo("eur", "m");
    ASSERT_TRUE(WaitForIn("eur", "bereits in EUR")) << PaneOf("eur");
    KeysTo("eur", "Enter");
    for (const long pid : {dmPid, eurPid}) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

// A "sperre.dat" that locks nothing (a folder, a link, a FIFO): two programs started on the
// depot are both told so and neither opens it, so neither can book into it.
TEST_F(FaultsInTmux, TwoProgramsOnADepotWhoseLockFileIsNoFileOpenNeither) {
    if (IsSkipped()) return;
    PutDepot1234();
    const fs::path lock = scratch / "AAADEPOT" / "D1234XXX" / "sperre.dat";
    const fs::path target = scratch / "elsewhere.dat";
    const struct {
        const char* session;
        std::function<void()> make;
    } cases[] = {
        {"folder", [&] { fs::create_directory(lock); }},
        {"link", [&] {
             Put(target, "");
             fs::create_symlink(target, lock);
         }},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
    };
    std::ofstream(scratch / "run.sh") << "cd " << ShellQuote(scratch.string()) << " || exit 1\nexec " << kProgram
                                      << " 2>>err\n";
    for (const auto& c : cases) {
        c.make();
        for (const std::string program : {"1", "2"}) {
            const std::string session = std::string(c.session) + program;
            StartSession(session, "run.sh");
            if (HasFatalFailure()) return;
            ASSERT_TRUE(WaitForIn(session, "ist keine gewöhnliche Datei")) << c.session << "\n" << PaneOf(session);
            EXPECT_NE(PaneOf(session).find("C:\\AAADEPOT\\D1234XXX\\sperre.dat"), std::string::npos) << PaneOf(session);
            KeysTo(session, "Enter");
            ASSERT_TRUE(WaitForIn(session, "Vermala - InfoFenster")) << PaneOf(session);
            EXPECT_EQ(PaneOf(session).find("Depot-Nr.:1234"), std::string::npos) << c.session << "\n" << PaneOf(session);
        }
        EXPECT_EQ(pane->File("elsewhere.dat"), "") << c.session;
        fs::remove(lock);
        fs::remove(target);
    }
}

}  // namespace
}  // namespace vermala
