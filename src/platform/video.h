#pragma once
// Video memory of the text adapter: three display pages of character + attribute cells,
// the cursor, and text output at the cursor in the current colours (as the BIOS gives it).
#include <cstdint>
#include <string_view>

namespace vermala {

struct ScreenCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;  // background * 16 + foreground, bit 7 blink
};

constexpr int kScreenColumns = 80;
constexpr int kMaxScreenRows = 30;  // 25 in text mode, 30 in the 640 x 480 mode
constexpr int kVideoPages = 3;

enum class CursorShape { Underline, Block };

// Cells of display page 0..2, row-major, 80 per row, kMaxScreenRows rows.
ScreenCell* VideoPage(int page);
// Rows of the current display mode: 25 (text) or 30 (640 x 480 mode).
int VideoRows();
void SetVideoRows(int rows);
// The 640 x 480 mode with 80 x 30 text, where the terminal shows 30 rows: true when it is
// now on, false (nothing changed) when the terminal is too small for it.
bool SwitchToGraphicsMode();
// Back to the 25-row text mode.
void SwitchToTextMode();
// The page the user sees (0, or 2 while the display is frozen).
int VisiblePage();
void SetVisiblePage(int page);
// Monochrome adapter (video mode 7): the colour adapter is the default; tests may pick mono.
bool VideoMonochrome();
void SetVideoMonochrome(bool mono);

// Cursor on page 0, 1-based row and column.
void SetCursor(int row, int column);
int CursorRow();
int CursorColumn();
void SetCursorVisible(bool on);
bool CursorVisible();
void SetCursorShape(CursorShape shape);
CursorShape CurrentCursorShape();

// Current colours for text output: foreground 0-31 (16 and more blink), background 0-7.
void SetColours(int foreground, int background);
int CurrentForeground();
int CurrentBackground();
std::uint8_t MakeAttribute(int foreground, int background);
std::uint8_t CurrentAttribute();

// Writes CP437 text at the cursor in the current colours; wraps at column 80 and scrolls
// the whole screen up at the last row; with lineEnd the cursor goes to the next row's start.
void PrintText(std::string_view text, bool lineEnd);
// Clears page 0 in the current colours, cursor to row 1, column 1.
void ClearScreen();
// Scrolls the 1-based rectangle up (lines > 0 rows upward) or down; lines 0 blanks it.
// New rows are blanks in `attr`.
void ScrollRectangle(int top, int left, int bottom, int right, int lines, bool up, std::uint8_t attr);
// One cell of page 0 at 1-based row and column.
ScreenCell ReadScreenCell(int row, int column);

// Brings the terminal up to date with the visible page at once; called before a step that
// may block or take long (printing, long lists, file work), since the screen is otherwise
// shown only when the program waits for input.
void FlushScreen();
// FlushScreen once work has gone on for more than a tenth of a second since the terminal
// was last brought up to date or waited on input: cheap enough for every file opened, so
// long file work shows its screen, while the short file work of one action (a dialog that
// reads its list) leaves the frame to the wait that follows it.
void KeepScreenCurrent();
// The backend has just shown the visible page or waited on input with it shown.
void NoteScreenShown();
// When that last happened (monotonic ms).
std::int64_t ScreenShownAt();

// Everything back to power-on state: blank pages, 25 rows, colour, cursor 1/1 underline.
void ResetVideo();

}  // namespace vermala
