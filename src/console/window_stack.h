#pragma once
// The stack of at most three overlapping framed windows (numbers 1..3; 0 is no window),
// their frames and titles, the repaint of what a window covered, and window text output.
// Rows and columns are 1-based screen positions.
#include <array>
#include <string>
#include <string_view>

namespace vermala {

// Style bits; the same values name the window part a click hits.
constexpr int StyleCloseBox = 0x0001;  // diamond in the top-left corner; click or Alt+F4 closes
constexpr int StyleMovable = 0x0004;   // top edge of blanks; drag or Alt+F7 moves
constexpr int StyleModal = 0x0200;     // while active, clicks on other windows are ignored

constexpr int kWindowTitleLength = 32;
constexpr int kMaxWindow = 3;
// The numbers the program's own windows take: the main loop's info window, the window every
// dialog of a command runs in, and the one a list opens above the dialog.
constexpr int kMainWindow = 1;
constexpr int kDialogWindow = 2;
constexpr int kTopWindow = 3;

// Window states.
constexpr int kWindowFree = 0;   // the number is not in use; below it: defined but hidden
constexpr int kWindowShown = 1;  // shown with its contents
constexpr int kWindowFresh = 2;  // shown, frame freshly drawn, interior blank: the owner
                                 // draws the contents (and then sets kWindowShown)

struct Window {
    std::string title = std::string(kWindowTitleLength, ' ');  // blank padded to 32
    int left = 0;    // screen column of the left frame edge
    int top = 0;     // screen row of the top frame edge
    int width = 0;   // columns, both frame columns included
    int height = 0;  // rows, both frame rows included
    int savedLeft = 0, savedTop = 0, savedWidth = 0, savedHeight = 0;  // unused, always 0
    int cursorX = 0;  // output column inside the window, 1 = first interior column
    int cursorY = 0;  // output row inside the window, 1 = first interior row
    int topLine = 0;  // content lines scrolled out above the interior
    float scrollPos = 0;  // unused, always 0
    int style = 0;
    // One of the kWindow states; a defined but hidden window holds its shown state negated.
    int state = 0;
};

struct WindowStack {
    std::array<Window, kMaxWindow + 1> windows{};
    // Positions 1..shownCount: shown windows bottom to top; every other position holds 0.
    std::array<int, kMaxWindow + 1> order{};
    int shownCount = 0;
    int activeWindow = 0;  // order[shownCount], 0 when nothing is shown
};
extern WindowStack windowStack;

// The nine frame characters (CP437, interior NUL) for a window of `style`.
std::string WindowFrameChars(int style);

// Defines window `number` (not yet shown); left or top 0 centres it. Returns number, or 0
// (with a beep, and a message for a number still in use) when refused.
int OpenWindow(int number, std::string_view title, int left, int top, int width, int height,
               int style);
// Shows a defined window or raises a shown one and makes it active; -1 raises the bottom-most.
void ActivateWindow(int number);
// Takes a shown window off the screen; it stays defined.
void HideWindow(int number);
// HideWindow, then frees the number.
void CloseWindow(int number);
// The lowest free number 1..3, or 0.
int FreeWindowNumber();
// Full draw (frame, blank interior, title; state 2) or the title only.
void DrawWindow(int number, bool titleOnly);
// Desktop pattern where the window is; the other shown windows redrawn if it overlapped one.
void RepaintUnderWindow(int number);
// Every shown window in full, bottom to top (RedrawScreen puts the backdrop under them).
void DrawShownWindows();

void GetWindowRect(int number, int& left, int& top, int& width, int& height, int& style);
// Stores title only if not empty, each number only if >= 0, state always.
void SetWindowRect(int number, std::string_view title, int left, int top, int width, int height,
                   int style, int state);
// Output position (x, y) inside the window and the text cursor on row top + y, column left + x.
void SetWindowCursor(int number, int x, int y);
// SetWindowCursor, then WriteWindowText without a line end.
void PutWindowText(int number, int x, int y, std::string_view text);
// Text at the window's output position, clipped to the window and to the windows above it;
// "\c" at the start homes the output, "\n" or CR breaks the line. Window 0 is the screen.
void WriteWindowText(int number, std::string_view text, bool lineEnd);
// Scrolls the active window's interior: lines > 0 down, < 0 up, 0 blanks it.
void ScrollWindow(int number, int lines);
// A corner cell of either window lies inside the other.
bool WindowsOverlap(int a, int b);

// The stack back to empty (for tests).
void ResetWindowStack();

}  // namespace vermala
