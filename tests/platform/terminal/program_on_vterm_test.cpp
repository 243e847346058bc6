// The real program on a pseudo-terminal whose other end is libvterm: the emulator answers
// the program's questions at the start as a terminal does, so what the program makes of
// the answers (24-bit colour, the user's cursor style) is read back from the emulator.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/terminal/render.h"
#include "platform/video.h"

#ifdef VERMALA_HAVE_VTERM
#include <vterm.h>
#endif

namespace vermala {

namespace {

#if defined(VERMALA_HAVE_VTERM) && defined(VERMALA_BINARY)

namespace fs = std::filesystem;

struct ProgramOnVterm {
    VTerm* vt = vterm_new(25, kScreenColumns);
    VTermScreen* screen = nullptr;
    int shape = -1;
    bool blink = false;
    std::string answers;  // what the emulator has to send back to the program
    std::string sent;     // every byte the program wrote
    bool closed = false;  // the program's end of the terminal is closed
    int master = -1;
    pid_t pid = -1;
    fs::path dir;

    ProgramOnVterm() {
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks cb{};
            cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) -> int {
                auto* self = static_cast<ProgramOnVterm*>(user);
                if (prop == VTERM_PROP_CURSORSHAPE) self->shape = val->number;
                if (prop == VTERM_PROP_CURSORBLINK) self->blink = val->boolean != 0;
                return 1;
            };
            return cb;
        }();
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
        vterm_output_set_callback(
            vt, [](const char* s, std::size_t len, void* user) { static_cast<ProgramOnVterm*>(user)->answers.append(s, len); },
            this);
        char name[] = "/tmp/vermala-vterm-XXXXXX";
        dir = mkdtemp(name);
        const fs::path data = fs::path(VERMALA_SOURCE_DIR) / "data";
        fs::create_directories(dir / "AAADEPOT");
        fs::copy(data / "demo", dir / "AAADEPOT", fs::copy_options::recursive);
        fs::copy_file(data / "startfil.dat", dir / "startfil.dat");
        fs::copy_file(data / "VERMALA.HLP", dir / "VERMALA.HLP");
    }
    ~ProgramOnVterm() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (master >= 0) ::close(master);
        vterm_free(vt);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    ProgramOnVterm(const ProgramOnVterm&) = delete;
    ProgramOnVterm& operator=(const ProgramOnVterm&) = delete;

    void Feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

    // The program with `term` as TERM, COLORTERM and STY unset, on a new terminal of 80 x 25.
    bool Start(const char* term) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
        const std::string slave = ::ptsname(master);
        winsize size{};
        size.ws_row = 25;
        size.ws_col = kScreenColumns;
        pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) {
            ::setsid();
            const int fd = ::open(slave.c_str(), O_RDWR);  // the first terminal opened becomes the controlling one
            if (fd < 0) ::_exit(127);
            ::ioctl(fd, TIOCSWINSZ, &size);
            ::dup2(fd, 0);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            if (fd > 2) ::close(fd);
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            ::setenv("TERM", term, 1);
            ::unsetenv("COLORTERM");
            ::unsetenv("STY");
            ::execl(VERMALA_BINARY, VERMALA_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return true;
    }

    // Relays the program's bytes into the emulator and its answers back for up to
    // `waitMs`, until `done`; false on the deadline.
    template <typename Done>
    bool RelayUntil(Done done, int waitMs = 8000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            // Once the program has closed its terminal there is nothing to relay, only to wait for.
            pollfd p{closed ? -1 : master, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count() < 20 ? left.count() : 20)) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0) {
                    closed = true;
                    continue;
                }
                sent.append(buffer, static_cast<std::size_t>(n));
                Feed(std::string(buffer, static_cast<std::size_t>(n)));
            }
            if (!answers.empty()) {
                if (::write(master, answers.data(), answers.size()) < 0) return false;
                answers.clear();
            }
        }
        return true;
    }

    std::string Row(int row) const {
        std::string text;
        for (int c = 0; c < kScreenColumns; ++c) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row - 1, c}, &cell);
            const std::uint32_t g = cell.chars[0];
            text += g == 0 ? ' ' : g < 0x80 ? static_cast<char>(g) : '#';
        }
        return text;
    }

    bool Shows(const std::string& text) const {
        for (int r = 1; r <= 25; ++r)
            if (Row(r).find(text) != std::string::npos) return true;
        return false;
    }

    VTermScreenCell Cell(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
        return cell;
    }
};

std::uint32_t Rgb(const VTermColor& c) {
    return (std::uint32_t{c.rgb.red} << 16) | (std::uint32_t{c.rgb.green} << 8) | c.rgb.blue;
}

// A terminal that reads 24-bit colour back gets the VGA's colours without COLORTERM, and
// whatever ends the program, the terminal gets the user's steady block back.
TEST(ProgramOnVterm, ReadBackGivesTheVgaColoursAndEveryEndTheUsersCursorStyle) {
    struct End {
        const char* name;
        int signal;  // 0: System -> "Ende des Programmes" -> "Ja"
    };
    for (const End end : {End{"exit", 0}, End{"SIGTERM", SIGTERM}, End{"SIGHUP", SIGHUP}}) {
        ProgramOnVterm run;
        run.Feed("\x1b[2 q");  // the user's steady block
        ASSERT_TRUE(run.Start("xterm"));
        ASSERT_TRUE(run.RelayUntil([&] { return run.Shows("Vermala - InfoFenster"); })) << end.name << "\n"
                                                                                       << run.Row(1);
        // The menu bar's first letter: DOS grey (7) on black as 24-bit colour, though TERM is
        // plain xterm and COLORTERM unset.
        const VTermScreenCell menu = run.Cell(1, 2);
        EXPECT_TRUE(VTERM_COLOR_IS_RGB(&menu.fg)) << end.name << ": the colours are not 24-bit";
        EXPECT_EQ(Rgb(menu.fg), VgaRgb(7)) << end.name;
        EXPECT_EQ(Rgb(menu.bg), VgaRgb(0)) << end.name;

        if (end.signal != 0) {
            ::kill(run.pid, end.signal);
        } else {
            const auto typed = [&](const std::string& keys, const std::string& shown) {
                if (::write(run.master, keys.data(), keys.size()) < 0) return false;
                return run.RelayUntil([&] { return run.Shows(shown); });
            };
            ASSERT_TRUE(typed("\x1bs", "Ende des Programmes")) << end.name;
            ASSERT_TRUE(typed("e", "wirklich beenden")) << end.name;
            ASSERT_TRUE(typed("\x1bj", "Vielen Dank")) << end.name;
        }
        int status = 0;
        ASSERT_TRUE(run.RelayUntil([&] { return ::waitpid(run.pid, &status, WNOHANG) == run.pid; })) << end.name;
        run.pid = -1;
        EXPECT_TRUE(run.RelayUntil([&] { return run.closed; })) << end.name;  // every byte it wrote, read
        // libvterm's end of the alternate screen restores the style saved at its start, which
        // xterm's does not: the style the program sent last must be the user's own.
        const std::size_t last = run.sent.rfind(" q");
        ASSERT_NE(last, std::string::npos) << end.name;
        const std::size_t begin = run.sent.rfind("\x1b[", last);
        EXPECT_EQ(run.sent.substr(begin, last + 2 - begin), "\x1b[2 q") << end.name;
        EXPECT_EQ(run.shape, VTERM_PROP_CURSORSHAPE_BLOCK) << end.name;
        EXPECT_FALSE(run.blink) << end.name << ": the user's steady cursor came back blinking";
    }
}

#else
TEST(ProgramOnVterm, NeedsLibvtermAndTheProgram) {
    GTEST_SKIP() << "SKIPPED LOUDLY: libvterm or the program is missing: the program is not run on libvterm";
}
#endif

}  // namespace

}  // namespace vermala
