#pragma once
// The diff renderer: a frame of video cells in, the terminal bytes that show it out.
// Pure: it keeps what the terminal already shows in a RenderState and sends only changes.
#include <array>
#include <cstdint>
#include <string>

#include "platform/video.h"

namespace vermala {

// How colours are sent: the 16 ANSI codes (the terminal's own palette), the nearest colours
// of the fixed part (16-255) of the 256-colour palette, or the DOS colours' VGA values as
// 24-bit colour.
enum class ColourMode { Ansi16, Palette256, TrueColour };

// The mode for the value of COLORTERM (null when unset): "truecolor" or "24bit" is 24-bit.
ColourMode ColourModeFor(const char* colorterm);

// What the colour mode is chosen from.
struct ColourClues {
    const char* colorterm = nullptr;  // COLORTERM, null when unset
    const char* term = nullptr;       // TERM, null when unset
    bool gnuScreen = false;           // GNU screen 4 shows no 24-bit colour, whatever COLORTERM says
    bool linuxConsole = false;
    bool readBackTrueColour = false;  // the terminal reported a 24-bit colour back as it was set
};
// 24-bit where COLORTERM says so or the terminal read it back (never under GNU screen or on
// the Linux console), else 256 colours where TERM names them, else the 16.
ColourMode ChooseColourMode(const ColourClues& clues);

// The 256-colour palette index (16-255) nearest to a DOS colour's VGA value, and the RGB of
// a palette index as xterm defines the fixed part.
int Palette256Index(int dosColour);
std::uint32_t Palette256Rgb(int index);
// The VGA's RGB of a DOS colour 0-15.
std::uint32_t VgaRgb(int dosColour);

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
    int cursorStyle = -1;       // the user's DECSCUSR style as the terminal told it, -1 not told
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

// The start's questions: a 24-bit colour set and read back (DECRQSS of SGR) and the cursor
// style (DECRQSS of DECSCUSR) where a device control string reaches the terminal itself (not
// under GNU screen, which passes it on to the outer terminal), GNU screen's secondary device
// attributes where `mayBeScreen`, and last the primary device attributes, which every
// terminal answers, and answers in order: once they are in, so is everything asked before.
std::string TerminalQuestions(bool mayBeScreen);
struct TerminalAnswers {
    bool complete = false;          // the primary device attributes came
    bool gnuScreen = false;
    bool trueColour = false;        // the 24-bit colour came back as set
    int cursorStyle = -1;           // DECSCUSR style, -1 not told
    std::string typed;              // the input around the answers, kept for the program
};
TerminalAnswers ReadTerminalAnswers(const std::string& input);

// Whether a secondary device attributes answer ("ESC [ > Pp ; ... c") names GNU screen
// (Pp 83, 'S'); `reply` may hold other input around it.
bool NamesGnuScreen(const std::string& reply);
// The query that asks for that answer.
inline constexpr const char* kSecondaryAttributesQuery = "\x1b[>c";
// `input` without the first such answer in it (the input typed around it stays).
std::string WithoutAttributesAnswer(const std::string& input);

}  // namespace vermala
