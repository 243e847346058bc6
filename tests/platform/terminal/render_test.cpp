// The renderer's bytes go into libvterm, a real terminal emulator; every cell is read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/render.h"

#ifdef VERMALA_HAVE_VTERM
#include <vterm.h>
#endif

namespace vermala {

namespace {

// DOS colour number -> ANSI palette index (blue and red, cyan and brown swap places).
constexpr std::array<int, 8> kDosToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// What a VGA shows for the 16 DOS colours.
constexpr std::array<std::uint32_t, 16> kVga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Gives the tests a page of light grey spaces on black with the cursor hidden, so a test that
// looks at the cursor has to switch it on and place it itself.
TerminalFrame BlankFrame() {
    TerminalFrame frame;
    for (ScreenCell& c : frame.cells) c = ScreenCell{' ', 0x07};
    frame.cursorVisible = false;
    return frame;
}

// Takes rows and columns from 1, as the terminal's own jumps count them: with 80 columns, row 12
// column 40 is index 11 * 80 + 39 = 919. The range is not checked, so the caller keeps both on the
// page.
ScreenCell& At(TerminalFrame& frame, int row, int column) {
    return frame.cells[(row - 1) * kScreenColumns + (column - 1)];
}

// Whether `bytes` hold a control byte outside an escape sequence (BEL counts as allowed
// only where a bell was asked for, so callers pass whether it may appear).
bool HasStrayControlByte(const std::string& bytes, bool bellAllowed) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
                // Skips ESC and the bracket, then runs over the parameters to the final byte (0x40
                // to 0x7E), which the outer loop steps past. In "\x1b[12;40H" the scan starts at
                // the 1 and stops at the H.
                i += 2;
                while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
            } else {
                // An escape that does not open with a bracket, or one at the very end of the
                // string, counts as stray too.
                return true;
            }
        } else if (b == 0x07 && bellAllowed) {
            continue;
        } else if (b < 0x20 || b == 0x7F) {
            // Line feed and carriage return fall under this as well, so rows have to be reached by
            // jumps. Bytes from 0x80 up pass, because the UTF-8 glyphs consist of them.
            return true;
        }
    }
    return false;
}

// RenderFrame compares the frame with what the state remembers as sent, so the calls have to share
// one state, and their order decides what each returns. The first call draws the 2000 cells, at a
// byte or more per cell; the same frame again yields an empty string.
TEST(TerminalRender, NoChangeSendsNothingAndOneCellSendsFewBytes) {
    RenderState state;
    TerminalFrame frame = BlankFrame();
    frame.cursorVisible = true;
    frame.cursorRow = 25;
    frame.cursorColumn = 1;
    const std::string first = RenderFrame(state, frame);
    EXPECT_GT(first.size(), 2000u);
    EXPECT_EQ(RenderFrame(state, frame), "");

    At(frame, 12, 40) = ScreenCell{'X', 0x1E};
    const std::string one = RenderFrame(state, frame);
    // Jump there, one SGR, the glyph, jump back to the cursor.
    EXPECT_LE(one.size(), 24u) << one;
    // Attribute 0x1E is foreground 14 on background 1. 14 is bright 6, which is 3 in ANSI order,
    // hence 93; blue 1 is 4 in ANSI order, hence 44. No reset is needed, since the old attribute
    // is known, and the jump back to column 1 leaves the column out because 1 is its default.
    EXPECT_EQ(one, "\x1b[12;40H\x1b[93;44mX\x1b[25H");

    // Moving only the cursor sends only the jump.
    frame.cursorColumn = 5;
    EXPECT_EQ(RenderFrame(state, frame), "\x1b[25;5H");
}

TEST(TerminalRender, ColourModeComesFromColorterm) {
    EXPECT_EQ(ColourModeFor("truecolor"), ColourMode::TrueColour);
    EXPECT_EQ(ColourModeFor("24bit"), ColourMode::TrueColour);
    // A null pointer stands for a variable that is not set. It falls back to 16 colours, and so
    // does a word other than the two known ones, such as "yes".
    EXPECT_EQ(ColourModeFor(nullptr), ColourMode::Ansi16);
    EXPECT_EQ(ColourModeFor(""), ColourMode::Ansi16);
    EXPECT_EQ(ColourModeFor("yes"), ColourMode::Ansi16);
}

TEST(TerminalRender, TrueColourSendsVgaValuesAndOnlyWhatChanged) {
    std::string out;
    // An old attribute of -1 means that the terminal's state is unknown, so the sequence opens
    // with the reset 0 and names both colours in full.
    AppendAttribute(out, -1, 0x7F, ColourMode::TrueColour);  // the focused button: white on grey
    EXPECT_EQ(out, "\x1b[0;38;2;255;255;255;48;2;170;170;170m");
    out.clear();
    // AppendAttribute adds to the string it is given, hence the clearing between calls. From 0x7F
    // to 0x7E the background 7 stays and is left out; foreground 14 is FFFF55, sent as 255;255;85.
    AppendAttribute(out, 0x7F, 0x7E, ColourMode::TrueColour);  // only the foreground changes
    EXPECT_EQ(out, "\x1b[38;2;255;255;85m");
    out.clear();
    // Both halves of the attribute differ, so both colours go into one sequence, foreground first:
    // AA5500 becomes 170;85;0 and 0000AA becomes 0;0;170.
    AppendAttribute(out, 0x7E, 0x16, ColourMode::TrueColour);  // brown on blue
    EXPECT_EQ(out, "\x1b[38;2;170;85;0;48;2;0;0;170m");

    // A one-cell change costs what the colour needs and no more, as in 16 colours.
    RenderState state;
    state.colours = ColourMode::TrueColour;
    TerminalFrame frame = BlankFrame();
    frame.cursorVisible = true;
    frame.cursorRow = 25;
    frame.cursorColumn = 1;
    // Brings the state up to date; its bytes are not needed. Without this call the next one would
    // send the whole page instead of the one changed cell.
    RenderFrame(state, frame);
    At(frame, 12, 40) = ScreenCell{'X', 0x1E};
    EXPECT_EQ(RenderFrame(state, frame), "\x1b[12;40H\x1b[38;2;255;255;85;48;2;0;0;170mX\x1b[25H");
}

TEST(TerminalRender, EnterAndLeaveSetAndRestoreTheAltModes) {
    TerminalKind xterm;
    xterm.mouse = true;
    const std::string enter = TerminalEnterSequence(xterm);
    // The s saves the user's setting of the two modes and the h then sets them. The save has to
    // come first, or the r on leaving would bring back the program's setting instead of the
    // user's.
    EXPECT_NE(enter.find("\x1b[?1036;1039s\x1b[?1036;1039h"), std::string::npos) << enter;
    EXPECT_NE(enter.find("\x1b[?1002h\x1b[?1006h"), std::string::npos);
    const std::string leave = TerminalLeaveSequence(xterm);
    EXPECT_NE(leave.find("\x1b[?1036;1039r"), std::string::npos) << leave;
    // Cleared before the alternate screen goes, so nothing old stays where there is none.
    EXPECT_LT(leave.find("\x1b[2J"), leave.find("\x1b[?1049l"));

    TerminalKind screen = xterm;
    screen.gnuScreen = true;
    // GNU screen hands the content of a device control string (ESC P to ESC \) to the terminal
    // outside it, so the mouse modes are wrapped to get there. On leaving they are switched off in
    // reverse order, wrapped the same way.
    EXPECT_NE(TerminalEnterSequence(screen).find("\x1bP\x1b[?1002h\x1b[?1006h\x1b\\"), std::string::npos);
    EXPECT_NE(TerminalLeaveSequence(screen).find("\x1bP\x1b[?1006l\x1b[?1002l\x1b\\"), std::string::npos);

    TerminalKind console;
    console.linuxConsole = true;
    // The Linux console gets neither the saving nor the restoring of the Alt modes; looking for
    // the bare number catches it in whatever form it would be sent.
    EXPECT_EQ(TerminalEnterSequence(console).find("1036"), std::string::npos);
    EXPECT_EQ(TerminalLeaveSequence(console).find("1036"), std::string::npos);
}

TEST(TerminalRender, SecondaryAttributesAnswerTellsGnuScreen) {
    // The first number after the > tells the terminals apart, and 83 is the one taken for GNU
    // screen. The answer may stand between typed keys, but it has to be there up to its closing c.
    EXPECT_TRUE(NamesGnuScreen("\x1b[>83;40900;0c"));
    EXPECT_FALSE(NamesGnuScreen("\x1b[>84;0;0c"));         // tmux
    EXPECT_FALSE(NamesGnuScreen("\x1b[>41;379;0c"));       // xterm
    EXPECT_FALSE(NamesGnuScreen("\x1b[>83;40900"));        // cut short
    EXPECT_TRUE(NamesGnuScreen("a\x1b[>83;40900;0cb"));
    // Cuts out just the answer and joins what was typed around it. The arrow key in the next check
    // also starts with ESC and a bracket, yet has to come through unchanged.
    EXPECT_EQ(WithoutAttributesAnswer("a\x1b[>83;40900;0cb"), "ab");
    EXPECT_EQ(WithoutAttributesAnswer("\x1b[A"), "\x1b[A");
}

// Rows of clues and the mode they must lead to. COLORTERM or a 24-bit colour read back gives true
// colour, a TERM with "256color" gives the palette, and the rest get 16 colours. GNU screen and
// the Linux console overrule COLORTERM, as the last three rows show.
TEST(TerminalRender, ColourModeFollowsWhatTheTerminalShows) {
    struct Case {
        const char* colorterm;
        const char* term;
        bool gnuScreen, linuxConsole, readBack;
        ColourMode want;
    };
    const Case cases[] = {
        {"truecolor", "xterm-256color", false, false, false, ColourMode::TrueColour},
        {"24bit", "xterm", false, false, false, ColourMode::TrueColour},
        {nullptr, "xterm", false, false, true, ColourMode::TrueColour},  // a stock xterm that read 24-bit back
        {nullptr, "xterm", false, false, false, ColourMode::Ansi16},
        {nullptr, "rxvt-unicode-256color", false, false, false, ColourMode::Palette256},
        {nullptr, "st-256color", false, false, false, ColourMode::Palette256},
        {"", "tmux-256color", false, false, false, ColourMode::Palette256},
        {nullptr, nullptr, false, false, false, ColourMode::Ansi16},
        // GNU screen 4 shows no 24-bit colour: COLORTERM is the outer terminal's, passed on.
        {"truecolor", "screen", true, false, false, ColourMode::Ansi16},
        {"truecolor", "screen.xterm-256color", true, false, false, ColourMode::Palette256},
        {"truecolor", "linux", false, true, false, ColourMode::Ansi16},
    };
    for (const Case& c : cases) {
        ColourClues clues;
        clues.colorterm = c.colorterm;
        clues.term = c.term;
        clues.gnuScreen = c.gnuScreen;
        clues.linuxConsole = c.linuxConsole;
        clues.readBackTrueColour = c.readBack;
        // The clues may be null, and a null char pointer must not be put into a stream, so the
        // message shows a dash instead.
        EXPECT_EQ(ChooseColourMode(clues), c.want) << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-")
                                                   << " screen " << c.gnuScreen;
    }
}

TEST(TerminalRender, Palette256TakesTheNearestFixedColourOfEachDosColour) {
    for (int colour = 0; colour < 16; ++colour) {
        const int index = Palette256Index(colour);
        // Terminals let the user redefine palette entries 0 to 15, while those from 16 up, the
        // colour cube and the grey ramp, have fixed values. An index below 16 could therefore show
        // as some other colour.
        ASSERT_GE(index, 16) << "colour " << colour << " would depend on the terminal's own palette";
        const std::uint32_t want = kVga[static_cast<std::size_t>(colour)], got = Palette256Rgb(index);
        // Compares blue, green and red in turn. The cube has steps such as 0, 95, 175 and 255, so
        // a DOS level of 85 may land on 95, 10 off, and 170 on 175, 5 off; a limit of 12 lets
        // these through but not the next step.
        for (int shift = 0; shift <= 16; shift += 8)
            EXPECT_LE(std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)), 12)
                << "colour " << colour << " index " << index;
    }
    // Every DOS colour keeps a colour of its own; grey and white stay apart (the focused
    // button's white letter on grey).
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b) EXPECT_NE(Palette256Index(a), Palette256Index(b)) << a << " " << b;
    // Grey AAAAAA is 170 per channel. Ramp entry 248 is 8 + 10 * 16 = 168, nearer than the cube's
    // 175. White is the cube's last entry, 16 + 215 = 231.
    EXPECT_EQ(Palette256Index(7), 248);
    EXPECT_EQ(Palette256Index(15), 231);
    std::string out;
    AppendAttribute(out, -1, 0x7F, ColourMode::Palette256);
    EXPECT_EQ(out, "\x1b[0;38;5;231;48;5;248m");
    out.clear();
    AppendAttribute(out, 0x7F, 0x7E, ColourMode::Palette256);
    EXPECT_EQ(out, "\x1b[38;5;227m");
}

// Feeds ReadTerminalAnswers the raw input as it may arrive after the start questions: answers in
// differing dialects, missing answers, keys in between and an answer cut in half.
TEST(TerminalRender, AnswersToTheStartQuestionsAreReadAndTheTypedKeysKept) {
    struct Case {
        const char* name;
        std::string input;
        // An input counts as complete once the attributes answer, "\x1b[?" up to c, is in it. True
        // colour means that the test colour 1, 2, 3 came back, with colons or semicolons;
        // "48;5;16" shows that the terminal turned it into a palette entry.
        bool complete, gnuScreen, trueColour;
        // The number before " q" in the cursor answer, or -1 if the terminal did not tell it.
        int cursorStyle;
        // What is left once the answers are taken out. In "\x1b[?1;2cc" the first c ends the
        // answer and the second is a key. Half an answer stays in here too, so that none of its
        // bytes are lost.
        std::string typed;
    };
    const Case cases[] = {
        {"xterm, steady block", "\x1bP1$r0;48:2::1:2:3m\x1b\\\x1bP1$r2 q\x1b\\\x1b[?64;1;2;6;9;15;18;21;22c", true,
         false, true, 2, ""},
        {"semicolons, old xterm's 0$r", "\x1bP0$r0;48;2;1;2;3m\x1b\\\x1b[?1;2c", true, false, true, -1, ""},
        {"256 colours only", "\x1bP1$r0;48;5;16m\x1b\\\x1bP1$r1 q\x1b\\\x1b[?62c", true, false, false, 1, ""},
        {"tmux answers only the attributes", "\x1b[?1;2c", true, false, false, -1, ""},
        {"GNU screen", "\x1b[>83;40900;0c\x1b[?1;2c", true, true, false, -1, ""},
        {"invalid request", "\x1bP0$r\x1b\\\x1b[?1;2c", true, false, false, -1, ""},
        {"keys typed around", "a\x1bP1$r4 q\x1b\\b\x1b[?1;2cc", true, false, false, 4, "abc"},
        {"not all in yet", "\x1bP1$r2 q\x1b\\\x1b[?1;", false, false, false, 2, "\x1b[?1;"},
        {"nothing", "", false, false, false, -1, ""},
    };
    for (const Case& c : cases) {
        const TerminalAnswers a = ReadTerminalAnswers(c.input);
        EXPECT_EQ(a.complete, c.complete) << c.name;
        EXPECT_EQ(a.gnuScreen, c.gnuScreen) << c.name;
        EXPECT_EQ(a.trueColour, c.trueColour) << c.name;
        EXPECT_EQ(a.cursorStyle, c.cursorStyle) << c.name;
        EXPECT_EQ(a.typed, c.typed) << c.name;
    }
    // GNU screen would pass a device control string to the outer terminal: it is not asked one.
    EXPECT_EQ(TerminalQuestions(true).find("\x1bP"), std::string::npos);
    // This question still has to be asked, as its answer is what names GNU screen.
    EXPECT_NE(TerminalQuestions(true).find(kSecondaryAttributesQuery), std::string::npos);
}

TEST(TerminalRender, LeavingPutsTheToldCursorStyleBack) {
    TerminalKind kind;
    EXPECT_NE(TerminalLeaveSequence(kind).find("\x1b[0 q"), std::string::npos);  // not told: the default
    kind.cursorStyle = 2;
    const std::string leave = TerminalLeaveSequence(kind);
    EXPECT_NE(leave.find("\x1b[2 q"), std::string::npos) << leave;
    // The default must not be sent besides the told style, since a terminal keeps whichever comes
    // last.
    EXPECT_EQ(leave.find("\x1b[0 q"), std::string::npos) << leave;
}

TEST(TerminalRender, SgrCombinesOnlyWhatChanged) {
    std::string out;
    // 0x9C splits into the blink bit (5), foreground 12, which is bright red (91), and background
    // 1, which is blue (44).
    AppendAttribute(out, -1, 0x9C);  // unknown -> blinking bright red on blue
    EXPECT_EQ(out, "\x1b[0;5;91;44m");
    out.clear();
    AppendAttribute(out, 0x9C, 0x1C);  // only the blink goes
    EXPECT_EQ(out, "\x1b[25m");
    out.clear();
    // 0x1C to 0x76 goes from bright red to brown. Brightness is part of the colour number, 91
    // against 33, so no further code is needed to switch it off.
    AppendAttribute(out, 0x1C, 0x76);  // grey background, brown foreground
    EXPECT_EQ(out, "\x1b[33;47m");
    out.clear();
    AppendAttribute(out, 0x76, 0x76);
    EXPECT_EQ(out, "");
}

TEST(TerminalRender, EveryCellByteIsAGlyphNeverAControlByte) {
    RenderState state;
    TerminalFrame frame = BlankFrame();
    // The 2000 cells run through the byte values 0 to 255 more than seven times, so the values
    // that would be control codes in a terminal (0 to 31 and 127) are on the page as well.
    for (int i = 0; i < 25 * kScreenColumns; ++i) frame.cells[i] = ScreenCell{static_cast<std::uint8_t>(i & 0xFF), 0x07};
    const std::string bytes = RenderFrame(state, frame);
    EXPECT_FALSE(HasStrayControlByte(bytes, false));
    std::string glyph;
    // Checks glyphs at the edges of the control range: 1 is the smiling face and 0x7F the house of
    // code page 437, sent as UTF-8, while 0 shows as a blank.
    AppendCellGlyph(glyph, 1);
    EXPECT_EQ(glyph, "\u263A");
    glyph.clear();
    AppendCellGlyph(glyph, 0x7F);
    EXPECT_EQ(glyph, "\u2302");
    glyph.clear();
    AppendCellGlyph(glyph, 0);
    EXPECT_EQ(glyph, " ");
}

TEST(TerminalRender, PointerInvertsTheCellByTheDriverMasks) {
    TerminalFrame frame = BlankFrame();
    At(frame, 3, 7) = ScreenCell{'A', 0x17};
    // The cell is taken as a word with the attribute in the high byte and the character in the low
    // one; it is ANDed with the first mask and XORed with the second. Here 0x17 stays under 0xFF
    // and then becomes 0x17 ^ 0xFF = 0xE8; the low byte 00 leaves the letter alone.
    ApplyTextPointer(frame, 3, 7, 0xFFFF, 0xFF00);
    EXPECT_EQ(At(frame, 3, 7).ch, 'A');
    EXPECT_EQ(At(frame, 3, 7).attr, 0xE8);
    At(frame, 3, 8) = ScreenCell{'B', 0x17};
    // The same with masks that spare the blink bit: 0x17 & 0x77 = 0x17, then ^ 0x77 = 0x60.
    ApplyTextPointer(frame, 3, 8, 0x77FF, 0x7700);
    EXPECT_EQ(At(frame, 3, 8).attr, 0x60);
    ApplyTextPointer(frame, 26, 1, 0xFFFF, 0xFF00);  // off the page: nothing happens
    // Column 81 needs its own check: by index it would be the first cell of row 2, so the wrong
    // cell would be inverted.
    ApplyTextPointer(frame, 1, 81, 0xFFFF, 0xFF00);
}

TEST(TerminalRender, SizeMessageFitsANarrowTerminal) {
    const std::string bytes = RenderSizeMessage(20, 4, 80, 25);
    // The text looked for is 19 characters long and so fits the 20 columns; the word after it is
    // cut off or wrapped.
    EXPECT_NE(bytes.find("Das Terminal ist zu"), std::string::npos);
    EXPECT_EQ(bytes.find("Vermala needs"), std::string::npos);  // rows 5 and on are cut
    const std::string text = SizeMessageText(70, 20, 80, 25);
    EXPECT_NE(text.find("(70 x 20)"), std::string::npos);
    EXPECT_NE(text.find("80 x 25"), std::string::npos);
    EXPECT_NE(text.find("too small"), std::string::npos);
}

#ifdef VERMALA_HAVE_VTERM

// Palette and 24-bit colours are kept apart, so a colour sent in the wrong form fails the
// comparison. A cell left in the terminal's default colours reads -1 in both and does not pass for
// grey on black.
struct CellSeen {
    std::uint32_t glyph = 0;
    int fg = -1, bg = -1;  // palette index, -1 default or 24-bit
    std::int64_t fgRgb = -1, bgRgb = -1;  // 24-bit colour, -1 not given so
    bool blink = false;
};

// Packs the colour as kVga does, red in the top byte. The wide signed type leaves -1 free to mean
// that no 24-bit colour was given.
std::int64_t Rgb(const VTermColor& c) {
    return VTERM_COLOR_IS_RGB(&c) ? (std::int64_t{c.rgb.red} << 16) | (c.rgb.green << 8) | c.rgb.blue : -1;
}

// A libvterm screen of the given size that remembers cursor and bell properties.
struct Emulator {
    // Owned by this object and freed in the destructor. The screen and state pointers are parts of
    // it and must not be freed by themselves.
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    VTermState* state = nullptr;
    bool cursorVisible = true;
    int cursorShape = 0;
    bool cursorBlink = false;
    int bells = 0;

    Emulator(int rows, int columns) {
        vt = vterm_new(rows, columns);
        // The renderer sends glyphs as UTF-8; without this mode their bytes would be read one by
        // one as separate characters.
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        state = vterm_obtain_state(vt);
        // Static because libvterm keeps the pointer to the table rather than a copy. One table
        // serves the emulators of all tests; the user pointer says which object a call is meant
        // for.
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks cb{};
            cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) -> int {
                auto* self = static_cast<Emulator*>(user);
                if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = val->boolean != 0;
                if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape = val->number;
                if (prop == VTERM_PROP_CURSORBLINK) self->cursorBlink = val->boolean != 0;
                return 1;
            };
            cb.bell = [](void* user) -> int {
                ++static_cast<Emulator*>(user)->bells;
                return 1;
            };
            return cb;
        }();
        vterm_screen_set_callbacks(screen, &callbacks, this);
        // Without this the screen layer has no second buffer, and the switch to the alternate
        // screen would have no effect on it.
        vterm_screen_enable_altscreen(screen, 1);
        // libvterm wants a reset before the screen is used. It comes after the callbacks are set,
        // so the starting cursor properties are reported to this object too.
        vterm_screen_reset(screen, 1);
        vterm_output_set_callback(
            vt, [](const char* s, std::size_t len, void* user) { static_cast<Emulator*>(user)->answers.append(s, len); },
            this);
    }
    ~Emulator() { vterm_free(vt); }

    std::string answers;  // what the emulator sent back to the program
    // The callbacks hold the address of this object and the destructor frees the terminal, so a
    // copy would be reported to at the wrong place and free it twice.
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void Feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

    CellSeen Cell(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
        CellSeen seen;
        // The first code point of the cell; 0 means that the cell was erased or not written yet.
        seen.glyph = cell.chars[0];
        if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) seen.fg = cell.fg.indexed.idx;
        if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) seen.bg = cell.bg.indexed.idx;
        // The default colours can carry an RGB value of their own, so without this check they
        // would pass for 24-bit colours the renderer had sent.
        if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) seen.fgRgb = Rgb(cell.fg);
        if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) seen.bgRgb = Rgb(cell.bg);
        seen.blink = cell.attrs.blink != 0;
        return seen;
    }

    std::string RowText(int row, int columns) const {
        std::string text;
        for (int c = 1; c <= columns; ++c) {
            const std::uint32_t g = Cell(row, c).glyph;
            // An empty cell becomes a blank and a glyph beyond ASCII a '#', so the string keeps
            // one character per column and positions in it stay right.
            text += g == 0 ? ' ' : g < 0x80 ? static_cast<char>(g) : '#';
        }
        return text;
    }

    // Counts from 0, unlike Cell and the frame, so the tests compare it with the frame's row and
    // column less 1.
    VTermPos Cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(state, &pos);
        return pos;
    }
};

// Compares every cell of the emulator with the frame: glyph, both colours, blink; the
// colours as ANSI palette indexes, or in 24-bit mode as the VGA values.
::testing::AssertionResult ShowsFrame(const Emulator& emu, const TerminalFrame& frame,
                                      ColourMode colours = ColourMode::Ansi16) {
    for (int r = 1; r <= frame.rows; ++r) {
        for (int c = 1; c <= kScreenColumns; ++c) {
            const ScreenCell cell = frame.cells[(r - 1) * kScreenColumns + (c - 1)];
            const CellSeen seen = emu.Cell(r, c);
            // Bits 0 to 3 are the foreground, 4 to 6 the background and 7 the blink, so a
            // background has no bright form.
            const int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
            const bool wantBlink = (cell.attr & 0x80) != 0;
            const bool colourRight =
                colours == ColourMode::TrueColour   ? seen.fgRgb == kVga[fg] && seen.bgRgb == kVga[bg]
                : colours == ColourMode::Palette256 ? seen.fg == Palette256Index(fg) && seen.bg == Palette256Index(bg)
                                                    : seen.fg == kDosToAnsi[fg & 7] + (fg & 8) && seen.bg == kDosToAnsi[bg];
            // An erased cell reads 0 and a written space 32, so blanks have to be really sent to
            // match.
            if (seen.glyph != static_cast<std::uint32_t>(Cp437Glyph(cell.ch)) || !colourRight ||
                seen.blink != wantBlink) {
                return ::testing::AssertionFailure()
                       << "row " << r << " column " << c << ": byte " << int(cell.ch) << " attr " << int(cell.attr)
                       << " shows code point " << seen.glyph << " fg " << seen.fg << "/" << seen.fgRgb << " bg "
                       << seen.bg << "/" << seen.bgRgb << " blink " << seen.blink;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(TerminalRenderInEmulator, FullScreenOfAllBytesAndAllAttributes) {
    // Two screens: every byte with every attribute at least once between them, in each mode.
    for (int pass = 0; pass < 6; ++pass) {
        Emulator emu(25, kScreenColumns);
        RenderState state;
        // Passes 0 and 1 run in 16 colours, 2 and 3 in true colour, 4 and 5 in the 256-colour
        // palette; whether the pass is even or odd picks the attribute pattern.
        state.colours = pass < 2 ? ColourMode::Ansi16 : pass < 4 ? ColourMode::TrueColour : ColourMode::Palette256;
        TerminalFrame frame = BlankFrame();
        for (int i = 0; i < 25 * kScreenColumns; ++i) {
            const int ch = i & 0xFF;
            // In even passes byte and attribute are equal. In odd ones the factor 37, being odd,
            // still reaches all 256 attributes, and i / 256 shifts them on each round: byte 0 gets
            // attribute 0 at cell 0 and 1 at cell 256.
            const int attr = pass % 2 == 0 ? (i & 0xFF) : ((i * 37 + i / 256) & 0xFF);
            frame.cells[i] = ScreenCell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attr)};
        }
        emu.Feed(RenderFrame(state, frame));
        EXPECT_TRUE(ShowsFrame(emu, frame, state.colours)) << "pass " << pass;
    }
}

TEST(TerminalRenderInEmulator, LastCellDoesNotScroll) {
    Emulator emu(25, kScreenColumns);
    RenderState state;
    TerminalFrame frame = BlankFrame();
    // A mark in the top row: if writing the bottom right cell made the terminal scroll, this
    // letter would be the first thing lost.
    At(frame, 1, 1) = ScreenCell{'T', 0x07};
    emu.Feed(RenderFrame(state, frame));
    At(frame, 25, 80) = ScreenCell{0xDB, 0x4F};
    At(frame, 25, 79) = ScreenCell{0xB2, 0x4F};
    emu.Feed(RenderFrame(state, frame));
    EXPECT_TRUE(ShowsFrame(emu, frame));
    EXPECT_EQ(emu.Cell(1, 1).glyph, U'T');
}

TEST(TerminalRenderInEmulator, ChangesOverManyFramesKeepTheScreenExact) {
    for (const ColourMode colours : {ColourMode::Ansi16, ColourMode::TrueColour, ColourMode::Palette256}) {
        Emulator emu(25, kScreenColumns);
        RenderState state;
        state.colours = colours;
        TerminalFrame frame = BlankFrame();
        // The fixed seed gives the same run of frames each time and in each mode, so the step
        // named in a failure can be reached again.
        std::mt19937 rng(1234);
        emu.Feed(RenderFrame(state, frame));
        for (int step = 0; step < 200; ++step) {
            // A window, a few scattered cells, sometimes a run of one colour: what programs do.
            const int top = static_cast<int>(rng() % 24) + 1, left = static_cast<int>(rng() % 79) + 1;
            // Adds up to 5 rows and 19 columns to the first cell, so a window is 1 to 6 rows high
            // and 1 to 20 columns wide; the loops cut it off at the page edge.
            const int height = static_cast<int>(rng() % 6), width = static_cast<int>(rng() % 20);
            const auto attr = static_cast<std::uint8_t>(rng() & 0xFF);
            for (int r = top; r <= top + height && r <= 25; ++r)
                for (int c = left; c <= left + width && c <= 80; ++c)
                    At(frame, r, c) = ScreenCell{static_cast<std::uint8_t>(rng() & 0xFF), attr};
            for (int k = 0; k < 3; ++k)
                frame.cells[rng() % (25 * 80)] =
                    ScreenCell{static_cast<std::uint8_t>(rng() & 0xFF), static_cast<std::uint8_t>(rng() & 0xFF)};
            frame.cursorVisible = (step % 3) != 0;
            frame.cursorRow = static_cast<int>(rng() % 25) + 1;
            frame.cursorColumn = static_cast<int>(rng() % 80) + 1;
            emu.Feed(RenderFrame(state, frame));
            // Stops at the first mismatch, because later frames send just their changes and would
            // carry the same wrong cell along.
            ASSERT_TRUE(ShowsFrame(emu, frame, colours)) << "step " << step;
            // The place is checked while the cursor shows; where a hidden one rests does not
            // matter to the user.
            if (frame.cursorVisible) {
                ASSERT_EQ(emu.Cursor().row, frame.cursorRow - 1) << "step " << step;
                ASSERT_EQ(emu.Cursor().col, frame.cursorColumn - 1) << "step " << step;
            }
            ASSERT_EQ(emu.cursorVisible, frame.cursorVisible) << "step " << step;
        }
    }
}

TEST(TerminalRenderInEmulator, CursorPlaceVisibilityAndShape) {
    Emulator emu(25, kScreenColumns);
    RenderState state;
    TerminalFrame frame = BlankFrame();
    frame.cursorVisible = true;
    frame.cursorRow = 10;
    frame.cursorColumn = 33;
    frame.cursorShape = CursorShape::Underline;
    emu.Feed(RenderFrame(state, frame));
    EXPECT_TRUE(emu.cursorVisible);
    EXPECT_EQ(emu.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_EQ(emu.Cursor().row, 9);
    EXPECT_EQ(emu.Cursor().col, 32);

    frame.cursorShape = CursorShape::Block;
    emu.Feed(RenderFrame(state, frame));
    EXPECT_EQ(emu.cursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);

    frame.cursorVisible = false;
    emu.Feed(RenderFrame(state, frame));
    EXPECT_FALSE(emu.cursorVisible);
}

TEST(TerminalRenderInEmulator, TheUsersCursorStyleComesBackAndTrueColourIsReadBack) {
    Emulator emu(25, kScreenColumns);
    emu.Feed("\x1b[4 q");  // the user's steady underline
    ASSERT_EQ(emu.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    // The emulator plays the terminal's part in the start dialogue: it reads the questions, its
    // replies collect in the answers string through the output callback, and ReadTerminalAnswers
    // takes them apart.
    emu.Feed(TerminalQuestions(false));
    const TerminalAnswers answers = ReadTerminalAnswers(emu.answers);
    EXPECT_TRUE(answers.complete) << emu.answers;
    EXPECT_TRUE(answers.trueColour) << emu.answers;
    EXPECT_EQ(answers.cursorStyle, 4) << emu.answers;
    // Nothing may be left over, or a piece of an answer would reach the program as typed keys.
    EXPECT_EQ(answers.typed, "");

    // The program's blinking block while it runs; afterwards the underline as it was.
    TerminalKind kind;
    // The told style has to be in the kind before the leave sequence is built from it; otherwise
    // the terminal's default would be set instead of the user's underline.
    kind.cursorStyle = answers.cursorStyle;
    emu.Feed(TerminalEnterSequence(kind));
    RenderState state;
    TerminalFrame frame = BlankFrame();
    frame.cursorVisible = true;
    frame.cursorShape = CursorShape::Block;
    emu.Feed(RenderFrame(state, frame));
    ASSERT_EQ(emu.cursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);
    ASSERT_TRUE(emu.cursorBlink);
    emu.Feed(TerminalLeaveSequence(kind));
    EXPECT_EQ(emu.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_FALSE(emu.cursorBlink);
}

TEST(TerminalRenderInEmulator, BellRingsOnceWithTheFrame) {
    Emulator emu(25, kScreenColumns);
    RenderState state;
    TerminalFrame frame = BlankFrame();
    // Sends the page first, so that the next call has nothing but the bell to send.
    emu.Feed(RenderFrame(state, frame));
    frame.bell = true;
    const std::string bytes = RenderFrame(state, frame);
    EXPECT_EQ(bytes, "\a");
    emu.Feed(bytes);
    EXPECT_EQ(emu.bells, 1);
}

TEST(TerminalRenderInEmulator, InvalidStateRedrawsEverything) {
    Emulator emu(25, kScreenColumns);
    RenderState state;
    TerminalFrame frame = BlankFrame();
    At(frame, 5, 5) = ScreenCell{'Q', 0x2E};
    emu.Feed(RenderFrame(state, frame));
    emu.Feed("\x1b[0m\x1b[2J");  // something else wrote over the screen (a resize message)
    // A fresh state means that the screen's content is unknown, so the whole page is sent. With
    // the old state RenderFrame would find no difference to the frame and leave the screen blank.
    state = RenderState{};
    emu.Feed(RenderFrame(state, frame));
    EXPECT_TRUE(ShowsFrame(emu, frame));
}

TEST(TerminalRenderInEmulator, ExitPictureLeavesTheTextOnTheNormalScreen) {
    Emulator emu(25, kScreenColumns);
    TerminalFrame frame = BlankFrame();
    // \x81 is the code page 437 byte for u with two dots; it is the 15th character, where the
    // emulator must show U+00FC. The escape ends by itself there, as r is no hex digit.
    const std::string line = " Vielen Dank f\x81r die Benutzung dieses Programmes.";
    for (std::size_t i = 0; i < line.size(); ++i) At(frame, 3, static_cast<int>(i) + 1).ch = static_cast<std::uint8_t>(line[i]);
    At(frame, 1, 1) = ScreenCell{'V', 0x1F};
    const std::string bytes = RenderExitPicture(frame.cells.data(), 25);
    emu.Feed(bytes);
    EXPECT_EQ(emu.Cell(1, 1).glyph, U'V');
    EXPECT_EQ(emu.Cell(1, 1).bg, 4);
    EXPECT_EQ(emu.Cell(3, 15).glyph, U'\u00FC');
    EXPECT_EQ(emu.RowText(3, 12), " Vielen Dank");
    // Trailing blank rows are left out: the shell prompt comes right under the text.
    EXPECT_EQ(emu.Cursor().row, 3);
    EXPECT_EQ(emu.Cursor().col, 0);
}

TEST(TerminalRenderInEmulator, SizeMessageReadsInASmallTerminal) {
    // The emulator takes rows before columns, the size message columns before rows; both calls
    // mean 70 columns by 20 rows.
    Emulator emu(20, 70);
    emu.Feed(RenderSizeMessage(70, 20, 80, 25));
    EXPECT_EQ(emu.RowText(1, 36), "Das Terminal ist zu klein (70 x 20).");
    EXPECT_EQ(emu.RowText(5, 36), "The terminal is too small (70 x 20).");
    EXPECT_FALSE(emu.cursorVisible);
}

#else
// Without libvterm this stands in for the emulator tests, so the test run reports them as skipped
// instead of silently leaving them out.
TEST(TerminalRenderInEmulator, NeedsLibvterm) { GTEST_SKIP() << "libvterm not found: emulator checks skipped"; }
#endif

}  // namespace

}  // namespace vermala
