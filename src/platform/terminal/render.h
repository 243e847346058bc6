#pragma once
// The diff renderer: a frame of video cells in, the terminal bytes that show it out.
// Pure: it keeps what the terminal already shows in a RenderState and sends only changes.
#include <array>
#include <cstdint>
#include <string>

#include "platform/video.h"

namespace vermala {

// How colours are sent: the 16 ANSI codes (the terminal's own palette) or the DOS colours'
// VGA values as 24-bit colour, where the terminal says it takes them.
enum class ColourMode { Ansi16, TrueColour };

// The mode for the value of COLORTERM (null when unset): "truecolor" or "24bit" is 24-bit.
ColourMode ColourModeFor(const char* colorterm);

struct TerminalFrame {
    std::array<ScreenCell, kScreenColumns * kMaxScreenRows> cells{};
    int rows = 25;
    int cursorRow = 1, cursorColumn = 1;  // 1-based
    bool cursorVisible = true;
    CursorShape cursorShape = CursorShape::Underline;
    bool bell = false;
};

// What the terminal shows now. `valid` false makes the next frame a full redraw.
struct RenderState {
    bool valid = false;
    std::array<ScreenCell, kScreenColumns * kMaxScreenRows> shown{};
    int rows = 0;
    int attr = -1;             // attribute whose SGR is in effect, -1 unknown
    int row = 0, column = 0;   // where the terminal's cursor is, 0 unknown
    int cursorVisible = -1;    // -1 unknown
    int cursorShape = -1;      // CursorShape as int, -1 unknown
    bool linuxConsole = false; // the Linux console sets the cursor shape its own way
    ColourMode colours = ColourMode::Ansi16;
};

// The mouse driver's text pointer on the cell at 1-based row/column:
// cell (attribute * 256 + character) AND screenMask XOR pointerMask.
void ApplyTextPointer(TerminalFrame& frame, int row, int column, int screenMask, int pointerMask);

// Bytes that bring the terminal from `state` to `frame`; updates `state`.
std::string RenderFrame(RenderState& state, const TerminalFrame& frame);

// The UTF-8 glyph of one CP437 cell byte (never a control byte).
void AppendCellGlyph(std::string& out, std::uint8_t ch);
// One combined SGR that changes the terminal from attribute `from` (-1 unknown) to `to`.
void AppendAttribute(std::string& out, int from, int to, ColourMode colours = ColourMode::Ansi16);

// The screen shown instead of the picture while the terminal is too small.
std::string RenderSizeMessage(int columns, int rows, int neededColumns, int neededRows);
// The same text as plain lines, for stderr when the program refuses to start.
std::string SizeMessageText(int columns, int rows, int neededColumns, int neededRows);

// The last picture as lines for the normal screen (trailing blank rows left out).
std::string RenderExitPicture(const ScreenCell* cells, int rows, ColourMode colours = ColourMode::Ansi16);

// What the sequences that take over the terminal and give it back depend on.
struct TerminalKind {
    bool mouse = false;         // the terminal reports the mouse
    bool linuxConsole = false;  // no alternate screen, its own cursor shapes, no Meta modes
    bool gnuScreen = false;     // GNU screen is the terminal the program talks to
};

// Taking over: alternate screen, autowrap off, xterm asked to send Esc for Alt/Meta (its
// own settings saved first), mouse reporting on. Under GNU screen the mouse modes go
// through screen to the outer terminal: screen itself, once it reports the mouse, holds a
// lone Esc until the next byte comes.
std::string TerminalEnterSequence(const TerminalKind& kind);
// Giving back. The screen is cleared before the alternate screen is left: where there is
// none (the Linux console, GNU screen without altscreen) no old frame stays under the exit
// picture.
std::string TerminalLeaveSequence(const TerminalKind& kind);

// Whether a secondary device attributes answer ("ESC [ > Pp ; ... c") names GNU screen
// (Pp 83, 'S'); `reply` may hold other input around it.
bool NamesGnuScreen(const std::string& reply);
// The query that asks for that answer.
inline constexpr const char* kSecondaryAttributesQuery = "\x1b[>c";
// `input` without the first such answer in it (the input typed around it stays).
std::string WithoutAttributesAnswer(const std::string& input);

}  // namespace vermala
