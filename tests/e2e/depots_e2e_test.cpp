// The real program in a real terminal (tmux, 80 x 25): a new user creates depot 1234, opens
// it from the list, fails to open one that does not exist, and makes 1234 the start-up depot.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

#ifdef VERMALA_BINARY
constexpr const char* kBinary = VERMALA_BINARY;
#else
constexpr const char* kBinary = "";
#endif

std::string Quote(const std::string& text) { return "'" + text + "'"; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct DepotsInTmux : ::testing::Test {
    fs::path scratch;
    std::string session;

    void SetUp() override {
        if (std::string(kBinary).empty()) GTEST_SKIP() << "SKIPPED LOUDLY: the program was not built";
        if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed";
        std::random_device random;
        session = "vermala-depots-" + std::to_string(random());
        scratch = fs::temp_directory_path() / session;
        fs::create_directories(scratch / "AAADEPOT");
        const fs::path data = fs::path(VERMALA_SOURCE_DIR) / "data";
        fs::copy_file(data / "startfil.dat", scratch / "startfil.dat");
        if (fs::exists(data / "VERMALA.HLP")) fs::copy_file(data / "VERMALA.HLP", scratch / "VERMALA.HLP");
    }

    // A server of its own: neither the user's tmux configuration nor their sessions are touched.
    std::string Tmux() const { return "tmux -L " + session + " -f /dev/null "; }

    void TearDown() override {
        if (!session.empty()) std::system((Tmux() + "kill-server 2>/dev/null").c_str());
        std::error_code ignored;
        if (!scratch.empty()) fs::remove_all(scratch, ignored);
    }

    void Start() {
        const std::string command = Tmux() + "new-session -d -s " + session + " -x 80 -y 25 -c " + Quote(scratch.string()) +
                                    " " + Quote(kBinary);
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    }

    // tmux key names, each sent on its own with a moment for the program to take it.
    void Send(std::initializer_list<std::string> keys) {
        for (const std::string& key : keys) {
            std::system((Tmux() + "send-keys -t " + session + " " + Quote(key)).c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }
    void Type(const std::string& text) {
        std::system((Tmux() + "send-keys -t " + session + " -l " + Quote(text)).c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    std::string Screen() const {
        std::string text;
        if (FILE* pipe = popen((Tmux() + "capture-pane -p -t " + session + " 2>/dev/null").c_str(), "r")) {
            char buffer[4096];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
            pclose(pipe);
        }
        return text;
    }

    bool WaitFor(const std::string& text, int milliseconds = 5000) const {
        for (int waited = 0; waited < milliseconds; waited += 100) {
            if (Screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    bool SessionEnded(int milliseconds = 3000) const {
        for (int waited = 0; waited < milliseconds; waited += 100) {
            if (std::system((Tmux() + "has-session -t " + session + " 2>/dev/null").c_str()) != 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void Exit() {
        Send({"M-s"});
        ASSERT_TRUE(WaitFor("Ende des Programmes")) << Screen();
        Send({"e"});
        ASSERT_TRUE(WaitFor("wirklich beenden")) << Screen();
        Send({"M-j"});
        ASSERT_TRUE(SessionEnded()) << Screen();
    }
};

TEST_F(DepotsInTmux, NewDepotIsCreatedOpenedAndOpensItselfAtTheNextStart) {
    Start();

    // Depot -> Neues Depot eröffnen, number 1234, the master data typed in and accepted.
    Send({"M-d"});
    ASSERT_TRUE(WaitFor("Neues Depot eröffnen")) << Screen();
    Send({"n"});
    ASSERT_TRUE(WaitFor("neue Depotnr. ein:")) << Screen();
    Type("1234");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Depot-Stammdaten")) << Screen();
    for (const char* field : {"Muster", "Hans", "Hauptstr. 1", "35037 Marburg", "Sparkasse", "4711", "5.5", "1", ".5",
                              "2", "3"}) {
        Type(field);
        Send({"Tab"});
    }
    Send({"M-e"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();
    const fs::path depot = scratch / "AAADEPOT" / "D1234XXX";
    EXPECT_EQ(ReadFile(depot / "stamm.dat"),
              "0,\"1234\",\"Muster\",\"Hans\",\"Hauptstr. 1\",\"35037 Marburg\",\"Sparkasse\",\"4711\",5.5,1,.5,0,4,"
              "\"C:\\AAADEPOT\\D1234XXX\\\"\r\n");
    for (const char* name : {"aktienli.dat", "aktienso.dat", "ertrag.dat"}) {
        ASSERT_TRUE(fs::exists(depot / name)) << name;
        EXPECT_EQ(fs::file_size(depot / name), 0u) << name;
    }

    // Depot -> ...aufrufen: a number without a depot shows its help and keeps 1234 open.
    Send({"M-d"});
    ASSERT_TRUE(WaitFor("...aufrufen")) << Screen();
    Send({"a"});
    ASSERT_TRUE(WaitFor("Liste 5")) << Screen();
    EXPECT_NE(Screen().find("│ 1234 "), std::string::npos) << Screen();
    Send({"M-d"});
    Type("9999");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Depot nicht auffindbar")) << Screen();
    Send({"Escape"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();

    // ... and 1234 chosen from the list opens it.
    Send({"M-d"});
    ASSERT_TRUE(WaitFor("...aufrufen")) << Screen();
    Send({"a"});
    ASSERT_TRUE(WaitFor("Liste 5")) << Screen();
    Send({"Down", "Enter"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();

    // Depot -> Autostartgenerator: 1234 with its path, confirmed.
    Send({"M-d"});
    ASSERT_TRUE(WaitFor("Autostartgenerator")) << Screen();
    Send({"u"});
    ASSERT_TRUE(WaitFor("Kein Depot=Kein Pfad")) << Screen();
    Send({"M-o"});
    ASSERT_TRUE(WaitFor("Depot 1234 ist im Pfad C:\\AAADEPOT\\D1234XXX\\ zu finden!]")) << Screen();
    ASSERT_TRUE(WaitFor("Ist der Pfad richtig?")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    // Field 1 the path, field 3 the flag; the delivered file's other fields as they were.
    const std::string settings = ReadFile(scratch / "startfil.dat");
    const std::string expected = "\"C:\\AAADEPOT\\D1234XXX\\\",0,1,\"AAADEPOT\",\"C:\\\",";
    EXPECT_EQ(settings.substr(0, expected.size()), expected);
    Exit();

    // The next start opens 1234 by itself.
    Start();
    EXPECT_TRUE(WaitFor("Depot-Nr.:1234   Name :Hans Muster")) << Screen();
    Exit();
}

}  // namespace
