// Bytes that real terminals send, and the PC keys and mouse states they must become.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace vermala {

namespace {

// Checks the terminal input decoder by feeding it byte strings with made-up clock times and
// comparing the events it appends. Small builders write the expected events, and Describe turns
// expected and decoded lists into text, so a mismatch reads as key names and numbers. A table
// covers keys, modifiers, text and mouse reports, each row decoded once in a single read and once
// byte by byte. Separate tests then set the clock by hand for what the table cannot show: the Esc
// timeout, split sequences and the limit on unfinished input. Time is a plain argument in
// milliseconds, so no test sleeps.
DecodedInput K(int ch, int scan = 0) {
    return {DecodedKind::Key, static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(scan), 0, 0, 0};
}
DecodedInput X(int scan) { return K(0, scan); }  // extended key: NUL and the scan code
// The character stays 0, so an Alt key is told apart by its scan code alone: Alt+Q and Alt+Shift+Q
// are both A(16).
DecodedInput A(int scan) { return {DecodedKind::AltKey, 0, static_cast<std::uint8_t>(scan), 0, 0, 0}; }
DecodedInput AltAlone() { return {DecodedKind::AltAlone, 0, 0, 0, 0, 0}; }
// The buttons are a bit mask of what is held after the event: 1 left, 2 right, 4 middle. Left and
// right together give 3, and releasing the left one then leaves 2.
DecodedInput M(int buttons, int column, int row) { return {DecodedKind::Mouse, 0, 0, buttons, column, row}; }
// Notches carry a sign: -1 is one step up, 1 one step down.
DecodedInput W(int notches, int column, int row) { return {DecodedKind::Wheel, 0, 0, 0, column, row, notches}; }

// Events are joined in order, so a missing, extra or swapped event changes the text. An Up key
// followed by the letter a becomes "Key(0,72) Key(97,0) ".
std::string Describe(const std::vector<DecodedInput>& events) {
    std::string s;
    for (const DecodedInput& e : events) {
        switch (e.kind) {
        case DecodedKind::Key: s += "Key(" + std::to_string(e.ch) + "," + std::to_string(e.scan) + ") "; break;
        case DecodedKind::AltKey: s += "Alt(" + std::to_string(e.scan) + ") "; break;
        case DecodedKind::AltAlone: s += "AltAlone "; break;
        case DecodedKind::Mouse:
            s += "Mouse(" + std::to_string(e.buttons) + "," + std::to_string(e.column) + "," + std::to_string(e.row) + ") ";
            break;
        // Only the notches are printed, so the column and row given to W take no part in a
        // comparison.
        case DecodedKind::Wheel: s += "Wheel(" + std::to_string(e.wheel) + ") "; break;
        }
    }
    // An empty list gets a word of its own, which keeps a failure message readable; the test of an
    // unfinished "\x1b[" compares with this very word.
    return s.empty() ? "nothing" : s;
}

// All bytes at once, then enough time for anything pending to be decided.
std::vector<DecodedInput> DecodeAll(const std::string& bytes) {
    InputDecoder d;
    std::vector<DecodedInput> out;
    DecodeInput(d, bytes, 0, out);
    // An empty read brings no bytes but moves the clock on. 1000 ms is far beyond the Esc timeout,
    // so a trailing Esc or half a sequence is settled before the result is returned.
    DecodeInput(d, "", 1000, out);
    return out;
}

// One byte per read, all within the Esc timeout, as a slow link delivers them.
std::vector<DecodedInput> DecodeBytewise(const std::string& bytes) {
    InputDecoder d;
    std::vector<DecodedInput> out;
    // The index doubles as the clock, so each byte comes 1 ms after the one before, and a sequence
    // is never cut by the timeout between two bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i) DecodeInput(d, bytes.substr(i, 1), static_cast<std::int64_t>(i), out);
    DecodeInput(d, "", 1000, out);
    return out;
}

struct Case {
    const char* what;
    // A plain literal converts only up to its first NUL, so a row with a zero byte in it would
    // need an explicit length.
    std::string bytes;
    // Left empty when the bytes must be swallowed without any event.
    std::vector<DecodedInput> events;
};

// Some literals are split, as in "\x1b" "a", because a hex escape takes in every hex digit that
// follows it. In SGR mouse reports 16 marks Ctrl, 32 motion and 64 the wheel, so 81 = 64 + 16 + 1
// is wheel down with Ctrl. The old reports add 32 to every value: char(42) is column 10 and
// char(37) row 5. In the modifier parameter, 2 is Shift, 3 Alt and 5 Ctrl.
const std::vector<Case> kCases = {
    // Cursor keys: normal and application mode.
    {"Up", "\x1b[A", {X(72)}},
    {"Down", "\x1b[B", {X(80)}},
    {"Right", "\x1b[C", {X(77)}},
    {"Left", "\x1b[D", {X(75)}},
    {"Up app mode", "\x1bOA", {X(72)}},
    {"Left app mode", "\x1bOD", {X(75)}},
    // Home / End in their many spellings.
    {"Home xterm", "\x1b[H", {X(71)}},
    {"End xterm", "\x1b[F", {X(79)}},
    {"Home xterm app", "\x1bOH", {X(71)}},
    {"End xterm app", "\x1bOF", {X(79)}},
    {"Home linux/tmux", "\x1b[1~", {X(71)}},
    {"End linux/tmux", "\x1b[4~", {X(79)}},
    {"Home rxvt", "\x1b[7~", {X(71)}},
    {"End rxvt", "\x1b[8~", {X(79)}},
    // Editing block.
    {"Ins", "\x1b[2~", {X(82)}},
    {"Del", "\x1b[3~", {X(83)}},
    {"PgUp", "\x1b[5~", {X(73)}},
    {"PgDn", "\x1b[6~", {X(81)}},
    // Function keys.
    {"F1 xterm/tmux", "\x1bOP", {X(59)}},
    {"F2 xterm", "\x1bOQ", {X(60)}},
    {"F3 xterm", "\x1bOR", {X(61)}},
    {"F4 xterm", "\x1bOS", {X(62)}},
    {"F1 rxvt", "\x1b[11~", {X(59)}},
    {"F4 rxvt", "\x1b[14~", {X(62)}},
    {"F1 linux", "\x1b[[A", {X(59)}},
    {"F5 linux", "\x1b[[E", {X(63)}},
    {"F5", "\x1b[15~", {X(63)}},
    {"F6", "\x1b[17~", {X(64)}},
    {"F7", "\x1b[18~", {X(65)}},
    {"F8", "\x1b[19~", {X(66)}},
    {"F9", "\x1b[20~", {X(67)}},
    {"F10", "\x1b[21~", {X(68)}},
    {"F11", "\x1b[23~", {X(133)}},
    {"F12 stands in for Alt alone", "\x1b[24~", {AltAlone()}},
    {"F1 bare CSI", "\x1b[P", {X(59)}},
    // Modifiers.
    {"Alt+F4 xterm", "\x1b[1;3S", {A(107)}},
    {"Alt+F1 xterm", "\x1b[1;3P", {A(104)}},
    {"Alt+F5", "\x1b[15;3~", {A(108)}},
    {"Alt+F10", "\x1b[21;3~", {A(113)}},
    {"Alt+F7 via Meta", "\x1b[18;9~", {A(110)}},
    {"Alt+F1 rxvt", "\x1b\x1bOP", {A(104)}},
    {"Alt+F8 rxvt", "\x1b\x1b[19~", {A(111)}},
    {"Shift+F1", "\x1b[1;2P", {X(84)}},
    {"Ctrl+F1", "\x1b[1;5P", {X(94)}},
    {"Ctrl+F1 old xterm", "\x1bO5P", {X(94)}},
    {"Ctrl+F3 rxvt", "\x1b[13^", {X(96)}},
    {"Ctrl+Left", "\x1b[1;5D", {X(115)}},
    {"Ctrl+Right", "\x1b[1;5C", {X(116)}},
    {"Ctrl+Left rxvt", "\x1bOd", {X(115)}},
    {"Ctrl+Right rxvt", "\x1bOc", {X(116)}},
    {"Ctrl+Home", "\x1b[1;5H", {X(119)}},
    {"Ctrl+PgUp", "\x1b[5;5~", {X(132)}},
    {"Ctrl+Ins rxvt", "\x1b[2^", {X(146)}},
    {"Shift+Up keeps Up", "\x1b[1;2A", {X(72)}},
    {"Shift+Up rxvt", "\x1b[a", {X(72)}},
    {"Alt+Up", "\x1b[1;3A", {A(152)}},
    {"Alt+Left rxvt", "\x1b\x1b[D", {A(155)}},
    {"Shift+Tab", "\x1b[Z", {X(15)}},
    // Plain keys.
    {"Enter", "\r", {K(13, 28)}},
    {"Enter as LF", "\n", {K(13, 28)}},
    {"Backspace DEL", "\x7f", {K(8, 14)}},
    {"Backspace ^H", "\x08", {K(8, 14)}},
    {"Tab", "\t", {K(9, 15)}},
    {"Space", " ", {K(32, 57)}},
    {"letters and digits", "aZ5", {K('a'), K('Z'), K('5')}},
    {"Ctrl+A", "\x01", {K(1)}},
    {"keypad Enter app mode", "\x1bOM", {K(13, 28)}},
    {"keypad 7 app mode", "\x1bOw", {K('7')}},
    // UTF-8 text to code page 437.
    {"umlauts", "\xc3\xa4\xc3\xb6\xc3\xbc", {K(0x84), K(0x94), K(0x81)}},
    {"capital umlauts", "\xc3\x84\xc3\x96\xc3\x9c", {K(0x8E), K(0x99), K(0x9A)}},
    {"sharp s", "\xc3\x9f", {K(0xE1)}},
    {"section sign", "\xc2\xa7", {K(0x15)}},
    {"euro has no CP437 glyph", "\xe2\x82\xac" "a", {K('a')}},
    {"Latin-1 terminal", "\xe4" "b", {K(0x84), K('b')}},
    // Alt + key, by the key caps the BIOS numbers.
    {"Alt+Q", "\x1bq", {A(16)}},
    {"Alt+Shift+Q", "\x1bQ", {A(16)}},
    {"Alt+Y", "\x1by", {A(21)}},
    {"Alt+Z", "\x1bz", {A(44)}},
    {"Alt+P", "\x1bp", {A(25)}},
    {"Alt+A", "\x1b" "a", {A(30)}},
    {"Alt+L", "\x1bl", {A(38)}},
    {"Alt+#", "\x1b#", {A(43)}},
    {"Alt+M", "\x1bm", {A(50)}},
    {"Alt+Ue", "\x1b\xc3\xbc", {A(26)}},
    {"Alt+Oe", "\x1b\xc3\xb6", {A(39)}},
    {"Alt+Ae capital", "\x1b\xc3\x84", {A(40)}},
    {"Alt+1", "\x1b" "1", {A(120)}},
    {"Alt+0", "\x1b" "0", {A(129)}},
    {"Alt+-", "\x1b-", {A(130)}},
    {"Alt+=", "\x1b=", {A(131)}},
    {"Alt+Backspace DEL", "\x1b\x7f", {A(14)}},
    {"Alt+Backspace ^H", "\x1b\x08", {A(14)}},
    {"Alt+! means nothing", "\x1b!", {}},
    // Mouse, SGR reports (1006) with button-motion (1002).
    {"left press", "\x1b[<0;10;5M", {M(1, 10, 5)}},
    {"left click", "\x1b[<0;10;5M\x1b[<0;10;5m", {M(1, 10, 5), M(0, 10, 5)}},
    {"drag", "\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<32;12;6M\x1b[<0;12;6m",
     {M(1, 10, 5), M(1, 11, 5), M(1, 12, 6), M(0, 12, 6)}},
    {"right click", "\x1b[<2;80;25M\x1b[<2;80;25m", {M(2, 80, 25), M(0, 80, 25)}},
    {"middle press", "\x1b[<1;3;3M", {M(4, 3, 3)}},
    {"left and right", "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m", {M(1, 1, 1), M(3, 1, 1), M(2, 1, 1)}},
    {"Ctrl+click", "\x1b[<16;4;4M", {M(1, 4, 4)}},
    {"wheel up, down", "\x1b[<64;3;4M\x1b[<65;3;4M", {W(-1, 3, 4), W(1, 3, 4)}},
    {"wheel with Ctrl, held button kept", "\x1b[<0;3;4M\x1b[<81;3;4M", {M(1, 3, 4), W(1, 3, 4)}},
    {"wheel sideways dropped", "\x1b[<66;3;4M\x1b[<67;3;4M", {}},
    {"old report of the wheel", std::string("\x1b[M") + char(32 + 65) + char(42) + char(37), {W(1, 10, 5)}},
    {"old mouse report", std::string("\x1b[M") + char(32) + char(42) + char(37) + "\x1b[M" + char(35) + char(42) + char(37),
     {M(1, 10, 5), M(0, 10, 5)}},
    // Several keys in one read, and what must never leak into text.
    {"mixed read", "ab\x1b[Ac\r", {K('a'), K('b'), X(72), K('c'), K(13, 28)}},
    {"unknown CSI dropped", "\x1b[99~x", {K('x')}},
    {"device attributes dropped", "\x1b[?1;2c", {}},
    {"focus report dropped", "\x1b[I\x1b[O", {}},
    {"broken CSI dropped", "\x1b[1;\ry", {K(13, 28), K('y')}},
    // The start's questions answered late (a slow link): never Alt+P and text.
    {"cursor style reply dropped", "\x1bP1$r2 q\x1b\\x", {K('x')}},
    {"colour reply dropped", "a\x1bP1$r0;48:2::1:2:3m\x1b\\\x1b[?64;1c", {K('a')}},
    {"Alt+Shift+P", "\x1bP", {A(25)}},
    {"Alt+Shift+P then a letter", "\x1bPq", {A(25), K('q')}},
};

TEST(TerminalInputDecoder, BytesOfRealTerminals) {
    for (const Case& c : kCases) {
        EXPECT_EQ(Describe(DecodeAll(c.bytes)), Describe(c.events)) << c.what;
        // The same events are expected as from the single read, so how the bytes are cut into
        // reads must not matter.
        EXPECT_EQ(Describe(DecodeBytewise(c.bytes)), Describe(c.events)) << c.what << " (byte by byte)";
    }
}

TEST(TerminalInputDecoder, LoneEscapeWaitsForTheTimeout) {
    InputDecoder d;
    std::vector<DecodedInput> out;
    DecodeInput(d, "\x1b", 100, out);
    EXPECT_TRUE(out.empty());
    // The Esc came at 100, so at 110 ten milliseconds of the timeout are used up.
    EXPECT_EQ(DecoderWaitLimitMs(d, 110), kEscapeTimeoutMs - 10);
    DecodeInput(d, "", 100 + kEscapeTimeoutMs - 1, out);
    EXPECT_TRUE(out.empty());
    // The limit is inclusive: one millisecond earlier nothing came out, and at exactly the timeout
    // the Esc is delivered.
    DecodeInput(d, "", 100 + kEscapeTimeoutMs, out);
    EXPECT_EQ(Describe(out), Describe({K(27, 1)}));
    // With nothing pending there is no deadline to wait for, which is reported as -1.
    EXPECT_EQ(DecoderWaitLimitMs(d, 200), -1);
    // The fixed times in the other tests rely on this range: the split sequence takes 20 ms and
    // must fit in, while a gap of 100 ms must lie outside.
    EXPECT_GE(kEscapeTimeoutMs, 25);
    EXPECT_LE(kEscapeTimeoutMs, 50);
}

TEST(TerminalInputDecoder, SequenceSplitWithinTheTimeoutIsOneKey) {
    InputDecoder d;
    std::vector<DecodedInput> out;
    DecodeInput(d, "\x1b", 0, out);
    DecodeInput(d, "[1;", 10, out);
    DecodeInput(d, "5D", 20, out);
    EXPECT_EQ(Describe(out), Describe({X(115)}));
}

// Within the timeout, Esc and a letter would be read as one Alt key. The old Esc therefore has to
// be settled against the new time before the new byte is joined to it.
TEST(TerminalInputDecoder, KeyAfterTheTimeoutIsEscThenTheKey) {
    InputDecoder d;
    std::vector<DecodedInput> out;
    DecodeInput(d, "\x1b", 0, out);
    DecodeInput(d, "x", 100, out);  // no pump in between: the time alone decides
    EXPECT_EQ(Describe(out), Describe({K(27, 1), K('x')}));
}

TEST(TerminalInputDecoder, EscapeTwiceAndAltShiftO) {
    // Two Escs may also begin an Alt key in the rxvt style, such as "\x1b\x1b[D", so they become
    // two Esc keys only once nothing follows.
    EXPECT_EQ(Describe(DecodeAll("\x1b\x1b")), Describe({K(27, 1), K(27, 1)}));
    // "\x1bO" also opens sequences such as "\x1bOA" for Up; left alone until the timeout, it is
    // Alt+O, scan code 24.
    EXPECT_EQ(Describe(DecodeAll("\x1bO")), Describe({A(24)}));
    EXPECT_EQ(Describe(DecodeAll("\x1b[")), "nothing");
}

TEST(TerminalInputDecoder, EndlessGarbageDoesNotPileUp) {
    InputDecoder d;
    std::vector<DecodedInput> out;
    // A sequence of 502 bytes without a final byte; the decoder has to give up on it instead of
    // storing it all.
    DecodeInput(d, "\x1b[" + std::string(500, '1'), 0, out);
    EXPECT_LT(d.pending.size(), 100u);
    DecodeInput(d, "z", 1, out);
    DecodeInput(d, "", 1000, out);
    // Stops the test here on an empty list, since back() on an empty vector is undefined.
    ASSERT_FALSE(out.empty());
    // Only the last event is compared, so the test leaves open what the garbage itself yields, as
    // long as the z typed after it arrives as a plain key.
    EXPECT_EQ(Describe({out.back()}), Describe({K('z')}));
}

}  // namespace

}  // namespace vermala
