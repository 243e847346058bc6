#include "support/tmux_pane.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

namespace vermala {

namespace {

constexpr const char* kSession = "t";

// Generous: a passing test waits only as long as the program needs, and a loaded CI
// machine may need seconds.
constexpr std::chrono::milliseconds kDeadline{15000};

// Polls every `every` until `done` or the deadline; a waiting test never spins.
bool Poll(const std::function<bool()>& done, std::chrono::milliseconds every) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return done();
        std::this_thread::sleep_for(every);
    }
}

// The screen is read by a tmux command, the terminal's input queue by one ioctl.
constexpr std::chrono::milliseconds kScreenPoll{20};
constexpr std::chrono::milliseconds kInputPoll{2};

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

}  // namespace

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

std::string ShellQuote(const std::string& text) { return "'" + text + "'"; }

bool HaveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

TmuxPane::TmuxPane(const std::string& name) {
    std::string buffer = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (::mkdtemp(buffer.data()) != nullptr) dir = buffer;
    socket = dir.empty() ? name : std::filesystem::path(dir).filename().string();
}

TmuxPane::~TmuxPane() {
    Shell(Cmd("kill-server") + " 2>/dev/null");
    std::error_code ignored;
    if (!socketFile.empty()) std::filesystem::remove(socketFile, ignored);
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

std::string TmuxPane::Cmd(const std::string& args) const { return "tmux -L " + socket + " -f /dev/null " + args; }

bool TmuxPane::Start(const std::string& command) {
    const std::string line = Cmd("new-session -d -x 80 -y 25 -s " + std::string(kSession) + " -c " + ShellQuote(dir) +
                                 " " + ShellQuote(command));
    // A server still going down after its last session ended refuses the new one ("server
    // exited unexpectedly"): ask again until it has gone.
    const bool started = Poll([&] { return std::system(line.c_str()) == 0; }, kScreenPoll);
    // tmux leaves its socket file behind when the server is killed or its last session ends.
    const std::string path = Shell(Cmd("display -p -t " + std::string(kSession) + " '#{socket_path}' 2>/dev/null"));
    if (const std::size_t end = path.find('\n'); end != std::string::npos && end > 0) socketFile = path.substr(0, end);
    const std::string ttyPath = Shell(Cmd("display -p -t " + std::string(kSession) + " '#{pane_tty}' 2>/dev/null"));
    tty = ttyPath.substr(0, ttyPath.find('\n'));
    return started;
}

std::string TmuxPane::Pane() const { return Shell(Cmd("capture-pane -p -t " + std::string(kSession) + " 2>/dev/null")); }

std::string TmuxPane::Line(int row) const {
    std::istringstream in(Pane());
    std::string line;
    for (int r = 1; r <= row && std::getline(in, line); ++r) {
    }
    return line;
}

int TmuxPane::ColumnOf(int row, const std::string& glyph) const {
    const std::vector<std::string> cells = Cells(Line(row));
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == glyph) return static_cast<int>(i) + 1;
    return 0;
}

std::string TmuxPane::File(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void TmuxPane::Keys(const std::string& keys) const { Shell(Cmd("send-keys -t " + std::string(kSession) + " " + keys)); }

void TmuxPane::Literal(const std::string& text) const {
    Shell(Cmd("send-keys -t " + std::string(kSession) + " -l " + ShellQuote(text)));
}

void TmuxPane::Hex(const std::string& hex) const { Shell(Cmd("send-keys -t " + std::string(kSession) + " -H " + hex)); }

void TmuxPane::Mouse(int code, int column, int row, bool press) const {
    std::string hex = "1b 5b 3c";
    for (char c : std::to_string(code) + ";" + std::to_string(column) + ";" + std::to_string(row)) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02x", static_cast<unsigned char>(c));
        hex += byte;
    }
    hex += press ? " 4d" : " 6d";
    Hex(hex);
}

namespace {

// Bytes written to the terminal `tty` that its program has not read yet.
int PendingOn(const std::string& tty) {
    if (tty.empty()) return 0;
    const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return 0;
    int pending = 0;
    if (::ioctl(fd, FIONREAD, &pending) != 0) pending = 0;
    ::close(fd);
    return pending;
}

}  // namespace

int TmuxPane::InputPending() const { return PendingOn(tty); }

bool TmuxPane::WaitUntilTaken() const { return WaitUntilTakenIn(kSession); }

bool TmuxPane::WaitUntilTakenIn(const std::string& session) const {
    // One more command to the server: by its answer the server has written the keys before it.
    const std::string ttyPath = Shell(Cmd("display -p -t " + session + " '#{pane_tty}' 2>/dev/null"));
    const std::string sessionTty = session == kSession ? tty : ttyPath.substr(0, ttyPath.find('\n'));
    return Poll([&] { return PendingOn(sessionTty) == 0; }, kInputPoll);
}

bool TmuxPane::WaitUntil(const std::function<bool()>& done) const { return Poll(done, kScreenPoll); }

bool TmuxPane::WaitFor(const std::string& text, bool present) const {
    return WaitUntil([&] { return (Pane().find(text) != std::string::npos) == present; });
}

bool TmuxPane::WaitForColumn(int row, const std::string& glyph, int column) const {
    return WaitUntil([&] { return ColumnOf(row, glyph) == column; });
}

bool TmuxPane::WaitForFile(const std::string& name) const {
    return WaitUntil([&] { return !File(name).empty(); });
}

bool TmuxPane::WaitForFileBytes(const std::string& name, const std::string& bytes) const {
    return WaitUntil([&] { return File(name) == bytes; });
}

bool TmuxPane::WaitForSessionEnd() const {
    return WaitUntil([&] { return std::system((Cmd("has-session -t ") + kSession + " 2>/dev/null").c_str()) != 0; });
}

void WriteNoAutostartSettings(const std::string& folder) {
    std::ofstream out(folder + "/startfil.dat", std::ios::binary);
    out << "\"Kein Autostartpfad\",0,0,\"AAADEPOT\",\"C:\\\",7,1,0,0,0,\"\"\r\n";
}

}  // namespace vermala
