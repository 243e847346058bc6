// The real program in a real terminal: started in tmux at 80 x 25 in a fresh working
// directory, driven with send-keys and SGR mouse reports, read back with capture-pane.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
    return out;
}

// Code points of a UTF-8 line, so columns can be counted as the terminal shows them.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t len = 1;
        const auto b = static_cast<unsigned char>(line[i]);
        if (b >= 0xF0) len = 4;
        else if (b >= 0xE0) len = 3;
        else if (b >= 0xC0) len = 2;
        cells.push_back(line.substr(i, len));
        i += len;
    }
    return cells;
}

struct VermalaInTmux {
    std::string socket = "vermala-e2e-" + std::to_string(::getpid());
    std::string dir;

    VermalaInTmux() {
        char tmpl[] = "/tmp/vermala-e2e-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    ~VermalaInTmux() {
        Shell(Cmd("kill-server") + " 2>/dev/null");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string Cmd(const std::string& args) const { return "tmux -L " + socket + " -f /dev/null " + args; }
    // The working directory gets the delivered files, as the run script gives them.
    void Start() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VERMALA_SOURCE_DIR) + "/data", ignored))
            std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string(), ignored);
        std::ofstream(dir + "/run.sh") << "cd '" << dir << "' || exit 1\n'" << VERMALA_BINARY << "' 2>" << dir
                                       << "/err\necho rc=$? > " << dir << "/rc\nsleep 60\n";
        Shell(Cmd("new-session -d -x 80 -y 25 -s t 'sh " + dir + "/run.sh'"));
    }
    std::string Pane() const { return Shell(Cmd("capture-pane -p -t t")); }
    std::string Line(int row) const {
        std::istringstream in(Pane());
        std::string line;
        for (int r = 1; r <= row && std::getline(in, line); ++r) {
        }
        return line;
    }
    // 1-based column where `glyph` first appears on `row`, 0 if it does not.
    int ColumnOf(int row, const std::string& glyph) const {
        const std::vector<std::string> cells = Cells(Line(row));
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == glyph) return static_cast<int>(i) + 1;
        return 0;
    }
    void Keys(const std::string& keys) const { Shell(Cmd("send-keys -t t " + keys)); }
    // An SGR mouse report: button code, column, row, press (M) or release (m).
    void Mouse(int code, int column, int row, bool press) const {
        std::string hex = "1b 5b 3c";
        for (char c : std::to_string(code) + ";" + std::to_string(column) + ";" + std::to_string(row)) {
            char byte[4];
            std::snprintf(byte, sizeof byte, " %02x", static_cast<unsigned char>(c));
            hex += byte;
        }
        hex += press ? " 4d" : " 6d";
        Shell(Cmd("send-keys -t t -H " + hex));
    }
    std::string File(const std::string& name) const {
        std::ifstream in(dir + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool WaitFor(const std::string& text, bool present = true) const {
        for (int i = 0; i < 100; ++i) {
            if ((Pane().find(text) != std::string::npos) == present) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool WaitForColumn(int row, const std::string& glyph, int column) const {
        for (int i = 0; i < 100; ++i) {
            if (ColumnOf(row, glyph) == column) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool WaitForFile(const std::string& name) const {
        for (int i = 0; i < 100; ++i) {
            if (!File(name).empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

bool HaveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

TEST(VermalaEndToEnd, MenusWindowMovesAndTheExitInARealTerminal) {
    if (!HaveTmux()) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed, the program is not run end to end";
    if (!std::filesystem::exists(VERMALA_BINARY))
        GTEST_SKIP() << "SKIPPED LOUDLY: the program " << VERMALA_BINARY << " is not built";
    VermalaInTmux t;
    t.Start();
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
    EXPECT_TRUE(t.WaitFor("Beenden und Rückkehr ins DOS", true) || t.WaitFor("Einstellung von Farben etc.")) << t.Pane();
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
    t.Mouse(0, 44, 9, true);  // "Ende des Programmes"
    t.Mouse(0, 44, 9, false);
    ASSERT_TRUE(t.WaitFor("Wollen Sie das Programm")) << t.Pane();
    t.Keys("j");
    ASSERT_TRUE(t.WaitForFile("rc")) << t.Pane();
    EXPECT_EQ(t.File("rc"), "rc=0\n") << t.File("err");
    EXPECT_TRUE(t.WaitFor(" Vielen Dank für die Benutzung dieses Programmes.")) << t.Pane();
    EXPECT_EQ(Shell(t.Cmd("display -p -t t '#{alternate_on} #{mouse_button_flag}'")), "0 0\n");
}

}  // namespace
