/*
 * Holds the text screen in memory as pages of cells and changes it through printing, clearing and
 * scrolling. These work on page 0 through Cell, while the visible page is chosen separately. None
 * of them touches the terminal: FlushScreen and KeepScreenCurrent pass control to the backend for
 * that. The current mode's row count limits the cursor and scrolling, though the pages have room
 * for the largest mode throughout.
 */
#include "platform/video.h"

#include <algorithm>
#include <array>

#include "platform/backend.h"

namespace vermala {

namespace {

struct VideoState {
    std::array<std::array<ScreenCell, kScreenColumns * kMaxScreenRows>, kVideoPages> pages{};
    int rows = 25;
    int visiblePage = 0;
    bool monochrome = false;
    int cursorRow = 1, cursorColumn = 1;
    bool cursorVisible = true;
    CursorShape shape = CursorShape::Underline;
    int foreground = 7, background = 0;
};

VideoState video;

constexpr std::int64_t kKeepCurrentMs = 100;
// Starting at -100 makes the first KeepScreenCurrent flush even when the clock reads 0.
std::int64_t lastShown = -kKeepCurrentMs;  // when the terminal was last up to date

// Unchecked, so callers keep row and column in range: row 2, column 3 is index 80 + 2 = 82. Column
// 81 would land in the next row.
ScreenCell& Cell(int row, int column) {
    return video.pages[0][static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))];
}

// One row scroll of the whole screen, as the BIOS teletype output does at the last row.
void ScrollScreenUp() {
    ScrollRectangle(1, 1, video.rows, kScreenColumns, 1, true, CurrentAttribute());
}

}  // namespace

ScreenCell* VideoPage(int page) { return video.pages[static_cast<std::size_t>(std::clamp(page, 0, kVideoPages - 1))].data(); }
int VideoRows() { return video.rows; }
void SetVideoRows(int rows) {
    video.rows = std::clamp(rows, 1, kMaxScreenRows);
    // Output must not go on in rows the new mode does not show.
    video.cursorRow = std::min(video.cursorRow, video.rows);
}
bool SwitchToGraphicsMode() {
    // Asked before anything changes, so a refusal leaves rows and cursor as they were.
    if (BackendTerminalRows() < kMaxScreenRows) return false;
    SetVideoRows(kMaxScreenRows);
    return true;
}
void SwitchToTextMode() { SetVideoRows(25); }
int VisiblePage() { return video.visiblePage; }
void SetVisiblePage(int page) { video.visiblePage = std::clamp(page, 0, kVideoPages - 1); }
bool VideoMonochrome() { return video.monochrome; }
void SetVideoMonochrome(bool mono) { video.monochrome = mono; }

void SetCursor(int row, int column) {
    video.cursorRow = std::clamp(row, 1, video.rows);
    video.cursorColumn = std::clamp(column, 1, kScreenColumns);
}
int CursorRow() { return video.cursorRow; }
int CursorColumn() { return video.cursorColumn; }
void SetCursorVisible(bool on) { video.cursorVisible = on; }
bool CursorVisible() { return video.cursorVisible; }
void SetCursorShape(CursorShape shape) { video.shape = shape; }
CursorShape CurrentCursorShape() { return video.shape; }

// Values are masked, not clamped: foreground 33 becomes 1 and background 8 becomes 0.
void SetColours(int foreground, int background) {
    video.foreground = foreground & 31;
    video.background = background & 7;
}
int CurrentForeground() { return video.foreground; }
int CurrentBackground() { return video.background; }

// Bit 4 of the foreground moves to the blink bit: foreground 20 on background 1 gives 0x80 + 0x10
// + 0x04 = 0x94.
std::uint8_t MakeAttribute(int foreground, int background) {
    const int blink = (foreground & 16) ? 0x80 : 0;
    return static_cast<std::uint8_t>(blink | ((background & 7) << 4) | (foreground & 15));
}
std::uint8_t CurrentAttribute() { return MakeAttribute(video.foreground, video.background); }

void PrintText(std::string_view text, bool lineEnd) {
    const std::uint8_t attr = CurrentAttribute();
    for (char ch : text) {
        // Column 81 is a pending wrap left by a full row. Text that exactly fills the last row
        // therefore does not scroll until another character or a line end follows.
        if (video.cursorColumn > kScreenColumns) {
            video.cursorColumn = 1;
            if (video.cursorRow >= video.rows) ScrollScreenUp();
            else ++video.cursorRow;
        }
        // Control codes are not interpreted: a byte 10 is stored as a cell like any other
        // character.
        Cell(video.cursorRow, video.cursorColumn) = ScreenCell{static_cast<std::uint8_t>(ch), attr};
        ++video.cursorColumn;  // past column 80 the wrap waits for the next character
    }
    if (lineEnd) {
        // This also settles a pending wrap, so 80 characters with lineEnd move down one row, not
        // two.
        video.cursorColumn = 1;
        if (video.cursorRow >= video.rows) ScrollScreenUp();
        else ++video.cursorRow;
    }
}

void ClearScreen() {
    const ScreenCell blank{' ', CurrentAttribute()};
    // Covers all 30 rows even in 25-row mode, so a later switch to 30 rows shows no old text.
    std::fill(video.pages[0].begin(), video.pages[0].end(), blank);
    video.cursorRow = 1;
    video.cursorColumn = 1;
}

void ScrollRectangle(int top, int left, int bottom, int right, int lines, bool up, std::uint8_t attr) {
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, video.rows);
    right = std::min(right, kScreenColumns);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    if (lines <= 0 || lines >= height) lines = height;  // 0 (or too many) blanks the rectangle
    const ScreenCell blank{' ', attr};
    if (up) {
        // The copy runs in place, so the order matters: going up starts at the top, going down at
        // the bottom, and each row is read before it is overwritten. Up by 2 over rows 1 to 25,
        // row 1 takes row 3 and rows 24 and 25 become blank.
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                Cell(r, c) = (r + lines <= bottom) ? Cell(r + lines, c) : blank;
    } else {
        for (int r = bottom; r >= top; --r)
            for (int c = left; c <= right; ++c)
                Cell(r, c) = (r - lines >= top) ? Cell(r - lines, c) : blank;
    }
}

ScreenCell ReadScreenCell(int row, int column) {
    // The limit is the page size, not the current mode: rows 26 to 30 can be read in 25-row mode
    // too.
    if (row < 1 || row > kMaxScreenRows || column < 1 || column > kScreenColumns) return ScreenCell{};
    return Cell(row, column);
}

void ResetVideo() {
    video = VideoState{};
    lastShown = -kKeepCurrentMs;
}

void FlushScreen() { BackendFlush(); }

void KeepScreenCurrent() {
    const std::int64_t now = BackendMonotonicMs();
    // With lastShown at 1000, a call at 1050 returns and one at 1100 flushes. A clock reading
    // before lastShown flushes as well, instead of holding updates back until it catches up.
    if (now >= lastShown && now - lastShown < kKeepCurrentMs) return;
    lastShown = now;
    BackendFlush();
}

void NoteScreenShown() { lastShown = BackendMonotonicMs(); }
std::int64_t ScreenShownAt() { return lastShown; }

}  // namespace vermala
