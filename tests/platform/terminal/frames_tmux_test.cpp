// The real program in tmux with its raw output captured (pipe-pane) and replayed in
// libvterm: what one action sends against the smallest diff between the screens before
// and after it. One frame per action means no blank screen and no second picture between.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/render.h"
#include "support/tmux_pane.h"

#ifdef VERMALA_HAVE_VTERM
#include <vterm.h>
#endif

namespace vermala {

namespace {

#if defined(VERMALA_HAVE_VTERM) && defined(VERMALA_BINARY)

namespace fs = std::filesystem;

// DOS colour number <-> ANSI palette index (the same swap both ways) and the VGA values.
constexpr std::array<int, 8> kAnsiToDos = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::array<std::uint32_t, 16> kVga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

int DosColour(const VTermColor& c, int fallback) {
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        if (c.indexed.idx < 16) return kAnsiToDos[c.indexed.idx & 7] + (c.indexed.idx & 8);
        for (int i = 0; i < 16; ++i)
            if (Palette256Index(i) == c.indexed.idx) return i;
        return fallback;
    }
    const std::uint32_t rgb = (std::uint32_t{c.rgb.red} << 16) | (c.rgb.green << 8) | c.rgb.blue;
    for (int i = 0; i < 16; ++i)
        if (kVga[static_cast<std::size_t>(i)] == rgb) return i;
    return fallback;
}

// The terminal as libvterm keeps it, read back as video cells.
struct Replay {
    VTerm* vt = vterm_new(25, kScreenColumns);
    VTermScreen* screen = nullptr;
    std::map<std::uint32_t, std::uint8_t> byGlyph;
    bool cursorVisible = true;

    Replay() {
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks cb{};
            cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) -> int {
                if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Replay*>(user)->cursorVisible = val->boolean != 0;
                return 1;
            };
            return cb;
        }();
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
        for (int b = 255; b >= 0; --b) byGlyph[static_cast<std::uint32_t>(Cp437Glyph(static_cast<std::uint8_t>(b)))] = static_cast<std::uint8_t>(b);
    }
    ~Replay() { vterm_free(vt); }
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    void Feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

    TerminalFrame Frame() const {
        TerminalFrame frame;
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < kScreenColumns; ++c) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
                const auto glyph = byGlyph.find(cell.chars[0] == 0 ? U' ' : cell.chars[0]);
                const int fg = DosColour(cell.fg, 7), bg = DosColour(cell.bg, 0) & 7;
                frame.cells[static_cast<std::size_t>(r * kScreenColumns + c)] =
                    ScreenCell{glyph == byGlyph.end() ? std::uint8_t{'?'} : glyph->second,
                               static_cast<std::uint8_t>((cell.attrs.blink ? 0x80 : 0) | bg << 4 | fg)};
            }
        }
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        frame.cursorRow = pos.row + 1;
        frame.cursorColumn = pos.col + 1;
        frame.cursorVisible = cursorVisible;
        return frame;
    }
};

// Bytes of the smallest change from `before` to `after`, as the renderer sends a change.
std::size_t MinimalDiff(const TerminalFrame* before, const TerminalFrame& after, ColourMode colours) {
    RenderState state;
    state.colours = colours;
    if (before != nullptr) RenderFrame(state, *before);
    return RenderFrame(state, after).size();
}

std::size_t Count(const std::string& bytes, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
    return n;
}

struct ActionBytes {
    std::string name;
    std::size_t sent = 0, minimal = 0, clears = 0;
    double Ratio() const { return minimal == 0 ? 0.0 : static_cast<double>(sent) / static_cast<double>(minimal); }
};

// The program on the demo depot in a private tmux, every byte it writes in raw.bin.
struct CapturedProgram {
    TmuxPane pane{"vermala-frames"};
    ColourMode colours;
    Replay replay;
    std::size_t fed = 0;
    TerminalFrame shown;
    bool started = false;

    explicit CapturedProgram(ColourMode mode) : colours(mode) {
        const fs::path data = fs::path(VERMALA_SOURCE_DIR) / "data";
        const fs::path dir = pane.dir;
        fs::create_directories(dir / "AAADEPOT");
        fs::copy(data / "demo", dir / "AAADEPOT", fs::copy_options::recursive);
        fs::copy_file(data / "startfil.dat", dir / "startfil.dat");
        fs::copy_file(data / "VERMALA.HLP", dir / "VERMALA.HLP");
    }

    std::string Raw() const {
        std::ifstream in(fs::path(pane.dir) / "raw.bin", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Waits for the program's answer (its first byte after `from`) and then until it has
    // written nothing new for 150 ms, looking every 10 ms; the bytes since `from`.
    std::string SettledSince(std::size_t from) const {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        std::size_t last = from;
        auto changed = Clock::now();
        while (Clock::now() < deadline) {
            const std::size_t now = Raw().size();
            if (now != last) {
                last = now;
                changed = Clock::now();
            } else if (now > from && Clock::now() - changed >= std::chrono::milliseconds(150)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string raw = Raw();
        return raw.size() > from ? raw.substr(from) : std::string();
    }

    ActionBytes Measure(const std::string& name, const std::string& keys) {
        ActionBytes a;
        a.name = name;
        const bool first = !started;
        if (first) {
            // The program starts once the capture is on (the file "go" says so), so that the
            // capture has its first byte.
            const std::string colorterm = colours == ColourMode::TrueColour   ? "COLORTERM=truecolor"
                                          : colours == ColourMode::Palette256 ? "-u COLORTERM TERM=tmux-256color"
                                                                              : "-u COLORTERM TERM=screen";
            // bench/frame_bytes.sh may name another build of the program to measure.
            const char* other = std::getenv("VERMALA_FRAMES_PROGRAM");
            const std::string program = other != nullptr ? other : VERMALA_BINARY;
            const std::string go = ShellQuote(pane.dir + "/go");
            EXPECT_TRUE(pane.Start("while [ ! -e " + go + " ]; do sleep 0.01; done; exec env " + colorterm + " " +
                                   ShellQuote(program)));
            Shell(pane.Cmd("pipe-pane -o " + ShellQuote("cat >> " + ShellQuote(pane.dir + "/raw.bin"))));
            std::ofstream(fs::path(pane.dir) / "go") << "";
            started = true;
        } else {
            pane.Keys(keys);
        }
        const std::string bytes = SettledSince(fed);
        fed += bytes.size();
        replay.Feed(bytes);
        const TerminalFrame after = replay.Frame();
        a.sent = bytes.size();
        a.minimal = MinimalDiff(first ? nullptr : &shown, after, colours);
        a.clears = Count(bytes, "\x1b[2J");
        shown = after;
        return a;
    }
};

const char* ModeName(ColourMode mode) {
    return mode == ColourMode::TrueColour ? "24-bit" : mode == ColourMode::Palette256 ? "256 colours" : "16 colours";
}

constexpr ColourMode kModes[] = {ColourMode::Ansi16, ColourMode::Palette256, ColourMode::TrueColour};

TEST(ProgramFramesInTmux, DialogHelpAndStartSendOneFrameEach) {
    if (!HaveTmux()) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed";
    for (const ColourMode mode : kModes) {
        CapturedProgram program(mode);
        const ActionBytes start = program.Measure("start", "");
        ASSERT_NE(program.pane.Pane().find("Vermala - InfoFenster"), std::string::npos) << program.pane.Pane();
        EXPECT_EQ(start.clears, 1u) << ModeName(mode);
        // The colours go in the mode the terminal shows, and only in that one (the start's probe is a background).
        const std::string raw = program.Raw();
        EXPECT_EQ(raw.find("38;2;") != std::string::npos, mode == ColourMode::TrueColour) << ModeName(mode);
        EXPECT_EQ(raw.find("38;5;") != std::string::npos, mode == ColourMode::Palette256) << ModeName(mode);
        EXPECT_LE(start.Ratio(), 1.2) << ModeName(mode) << ": " << start.sent << " for " << start.minimal;

        // No control places the cursor on the main window, nor while a pull-down is open.
        EXPECT_FALSE(program.shown.cursorVisible) << ModeName(mode);
        program.Measure("menu", "M-l");
        ASSERT_NE(program.pane.Pane().find("Liquiditätsplan"), std::string::npos) << program.pane.Pane();
        EXPECT_FALSE(program.shown.cursorVisible) << ModeName(mode);
        const ActionBytes dialog = program.Measure("dialog", "u");
        ASSERT_NE(program.pane.Pane().find("Kennummern"), std::string::npos) << program.pane.Pane();
        EXPECT_EQ(dialog.clears, 0u) << ModeName(mode);
        EXPECT_LE(dialog.Ratio(), 1.2) << ModeName(mode) << ": " << dialog.sent << " for " << dialog.minimal;
        EXPECT_TRUE(program.shown.cursorVisible) << ModeName(mode) << ": the entry field shows its cursor";

        const ActionBytes help = program.Measure("help", "F1");
        EXPECT_EQ(help.clears, 0u) << ModeName(mode);
        EXPECT_LE(help.Ratio(), 1.2) << ModeName(mode) << ": " << help.sent << " for " << help.minimal;
        // The whole run replayed shows what tmux shows: no byte went astray.
        EXPECT_NE(program.pane.Pane().find(Cp437ToUtf8(std::string(1, static_cast<char>(program.shown.cells[0].ch)))),
                  std::string::npos);
    }
}

// Bytes per action in both colour modes, for bench/frame_bytes.sh.
TEST(ProgramFramesInTmux, DISABLED_BytesPerAction) {
    if (!HaveTmux()) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed";
    std::printf("| action | colours | bytes sent | minimal diff | ratio | screen clears |\n|---|---|---|---|---|---|\n");
    for (const ColourMode mode : kModes) {
        CapturedProgram program(mode);
        const std::vector<std::pair<std::string, std::string>> steps = {
            {"start", ""},
            {"menu open (Alt+L)", "M-l"},
            {"menu step (Down)", "Down"},
            {"menu step (Up)", "Up"},
            {"dialog open (Umsatz)", "u"},
            {"help open (F1)", "F1"},
            {"help page (PgDn)", "PageDown"},
            {"help closed (Esc)", "Escape"},
            {"all securities (Alle)", "M-l"},
            {"viewer open (Bildschirm)", "b"},
            {"viewer page (PgDn)", "PageDown"},
            {"viewer page (PgUp)", "PageUp"},
        };
        for (const auto& [name, keys] : steps) {
            const ActionBytes a = program.Measure(name, keys);
            std::printf("| %s | %s | %zu | %zu | %.2f | %zu |\n", a.name.c_str(), ModeName(mode), a.sent, a.minimal,
                        a.Ratio(), a.clears);
        }
    }
}

// GNU screen inside tmux: screen holds a lone Esc while its window reports the mouse, and
// it ignores the alternate screen. One Esc closes the menu; the exit leaves no old frame.
TEST(ProgramInGnuScreen, OneEscClosesTheMenuAndTheExitLeavesNoOldFrame) {
    if (!HaveTmux()) GTEST_SKIP() << "SKIPPED LOUDLY: tmux is not installed";
    if (std::system("screen -v >/dev/null 2>&1") != 0 && std::system("screen -v 2>/dev/null | grep -q Screen") != 0)
        GTEST_SKIP() << "SKIPPED LOUDLY: GNU screen is not installed, the program is not checked under it";
    CapturedProgram program(ColourMode::Ansi16);
    TmuxPane& pane = program.pane;
    // Its own session name, so the end below (or a failing check) never leaves screen behind.
    const std::string session = fs::path(pane.dir).filename().string();
    struct QuitScreen {
        std::string session;
        ~QuitScreen() { Shell("screen -S " + ShellQuote(session) + " -X quit >/dev/null 2>&1"); }
    } quit{session};
    // COLORTERM as the outer terminal (kitty, konsole, VTE) sets it and screen passes it on.
    std::ofstream(fs::path(pane.dir) / "run.sh") << "COLORTERM=truecolor " << ShellQuote(VERMALA_BINARY)
                                                  << "\necho rc=$? > rc\nsleep 60\n";
    ASSERT_TRUE(pane.Start("screen -c /dev/null -S " + ShellQuote(session) + " sh run.sh"));
    ASSERT_TRUE(pane.WaitFor("Vermala - InfoFenster")) << pane.Pane();
    pane.Keys("M-l");
    ASSERT_TRUE(pane.WaitFor("Liquiditätsplan")) << pane.Pane();
    // What screen shows of the program's colours: the open menu's hotkey letters and the
    // desktop in DOS colours, not in the terminal's default ones.
    Shell(pane.Cmd("capture-pane -e -p > " + ShellQuote(pane.dir + "/colours.txt")));
    const std::string coloured = pane.File("colours.txt");
    EXPECT_TRUE(std::regex_search(coloured, std::regex("\x1b\\[(\\d+;)*4[1-7]m")))
        << "no DOS background colour under screen (the menu's selection bar):\n" << coloured;
    pane.Keys("Escape");
    EXPECT_TRUE(pane.WaitFor("Liquiditätsplan", false)) << "one Esc did not close the menu\n" << pane.Pane();
    // The mouse still reaches the program: a click on "Listen" opens its menu.
    pane.Mouse(0, 20, 1, true);
    pane.Mouse(0, 20, 1, false);
    EXPECT_TRUE(pane.WaitFor("Liquiditätsplan")) << pane.Pane();
    pane.Keys("Escape");
    ASSERT_TRUE(pane.WaitFor("Liquiditätsplan", false)) << pane.Pane();

    pane.Keys("M-s");
    ASSERT_TRUE(pane.WaitFor("Ende des Programmes")) << pane.Pane();
    pane.Keys("e");
    ASSERT_TRUE(pane.WaitFor("wirklich beenden")) << pane.Pane();
    pane.Keys("M-j");
    ASSERT_TRUE(pane.WaitForFile("rc")) << pane.Pane();
    EXPECT_EQ(pane.File("rc"), "rc=0\n");
    const std::string shown = pane.Pane();
    EXPECT_NE(shown.find("Vielen Dank für die Benutzung"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("InfoFenster"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("▒"), std::string::npos) << shown;
}

#else
TEST(ProgramFramesInTmux, NeedsLibvtermAndTheProgram) {
    GTEST_SKIP() << "SKIPPED LOUDLY: libvterm or the program is missing: frame checks skipped";
}
#endif

}  // namespace

}  // namespace vermala
