#include "console/screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "console/input_events.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "platform/cp437.h"

namespace vermala {

int uiTextColour = 7;
int uiBackColour = 0;
int uiWindowColour = 1;
int uiCursorColour = 2;

namespace {

constexpr std::uint8_t kArrowUp = 24, kArrowDown = 25, kArrowUpDown = 18, kTrackChar = 178;

// The monochrome adapter has no spare page, so its screen save lives here.
std::vector<ScreenCell> monochromeSave;

bool OnPage(int col0, int row0) {
    return col0 >= 0 && col0 < kScreenColumns && row0 >= 0 && row0 < kMaxScreenRows;
}

// The cell of page 0 at a 0-based position; callers check OnPage first.
ScreenCell& PageCell(int col0, int row0) {
    return VideoPage(0)[static_cast<std::size_t>(row0 * kScreenColumns + col0)];
}

void PutFrameCell(int col0, int row0, char ch, std::uint8_t attr) {
    if (!OnPage(col0, row0)) return;  // a box reaching off the page is cut, never wrapped
    PageCell(col0, row0) = ScreenCell{static_cast<std::uint8_t>(ch), attr};
}

// One row of a box: the edge characters and innerWidth middle cells (skipped for NUL).
void PutFrameRow(int col0, int row0, int innerWidth, char first, char middle, char last,
                 std::uint8_t attr) {
    PutFrameCell(col0, row0, first, attr);
    if (middle != '\0')
        for (int i = 1; i <= innerWidth; ++i) PutFrameCell(col0 + i, row0, middle, attr);
    PutFrameCell(col0 + innerWidth + 1, row0, last, attr);
}

// One character through ordinary text output at a 1-based cell, if the cell is on screen.
void PrintCell(int row, int column, std::uint8_t ch) {
    if (row < 1 || row > VideoRows() || column < 1 || column > kScreenColumns) return;
    SetCursor(row, column);
    PrintText(std::string(1, static_cast<char>(ch)), false);
}

// A shadow cell keeps its character and foreground and gets a black background.
void ShadowCell(int row, int column) {
    if (row < 1 || row > VideoRows() || column < 1 || column > kScreenColumns) return;
    const ScreenCell cell = ReadScreenCell(row, column);
    SetColours(cell.attr & 0x0F, 0);
    PrintCell(row, column, cell.ch);
}

}  // namespace

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

void InitScreen() {
    app.screenLines = 25;
    if (VideoSegment() == kColourSegment) {
        uiTextColour = 7;
        uiBackColour = 0;
        uiWindowColour = 1;
        uiCursorColour = 2;
    } else {
        uiTextColour = 7;
        uiBackColour = 0;
        uiWindowColour = 0;
        uiCursorColour = 7;
    }
}

int VideoSegment() { return VideoMonochrome() ? kMonochromeSegment : kColourSegment; }

namespace {

// The nine characters (CP437) of box style 0..6 in the order top-left, top edge, top-right,
// left edge, interior, right edge, bottom-left, bottom edge, bottom-right; other styles
// give nine blanks.
std::string BoxStyleChars(int boxStyle) {
    static const std::array<std::string, 7> kBoxStyles = {
        "┌─┐│ │└─┘"_cp, "╔═╗║ ║╚═╝"_cp, "▒▒▒▒ ▒▒▒▒"_cp, "**** ****"_cp,
        ":::: ::::"_cp, "!!!! !!!!"_cp, "???? ????"_cp,
    };
    if (boxStyle < 0 || boxStyle >= static_cast<int>(kBoxStyles.size())) return std::string(9, ' ');
    return kBoxStyles[static_cast<std::size_t>(boxStyle)];
}

}  // namespace

void DrawFrameBox(int col0, int row0, int innerWidth, int innerHeight, int attribute,
                  std::string_view frameChars) {
    char f[9];
    for (std::size_t i = 0; i < 9; ++i) f[i] = i < frameChars.size() ? frameChars[i] : ' ';
    const auto attr = static_cast<std::uint8_t>(attribute & 0xFF);
    innerWidth = std::max(innerWidth, 0);
    innerHeight &= 63;
    PutFrameRow(col0, row0, innerWidth, f[0], f[1], f[2], attr);
    for (int r = 1; r <= innerHeight; ++r) PutFrameRow(col0, row0 + r, innerWidth, f[3], f[4], f[5], attr);
    PutFrameRow(col0, row0 + innerHeight + 1, innerWidth, f[6], f[7], f[8], attr);
}

void DrawBox(int col0, int row0, int innerWidth, int innerHeight, int attribute, int boxStyle,
             std::string_view fill) {
    std::string chars = BoxStyleChars(boxStyle);
    chars[4] = fill.empty() ? '\0' : fill[0];
    DrawFrameBox(col0, row0, innerWidth, innerHeight, attribute, chars);
}

void DrawShadow(int col0, int row0, int innerWidth, int innerHeight) {
    const int foreground = CurrentForeground(), background = CurrentBackground();
    if (col0 + innerWidth + 2 < kScreenColumns)
        for (int row = row0 + 2; row <= row0 + innerHeight + 3; ++row) ShadowCell(row, col0 + innerWidth + 3);
    if (row0 + innerHeight + 3 < app.screenLines)
        for (int column = col0 + 2; column <= col0 + innerWidth + 2; ++column)
            ShadowCell(row0 + innerHeight + 3, column);
    SetColours(foreground, background);
}

void SaveRect(int col0, int row0, int width, int height, std::vector<ScreenCell>& buffer) {
    if (width <= 0 || height <= 0) return;
    const auto needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (buffer.size() < needed) buffer.resize(needed);
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            if (OnPage(col0 + j, row0 + i))
                buffer[static_cast<std::size_t>(i * width + j)] = PageCell(col0 + j, row0 + i);
}

void RestoreRect(int col0, int row0, int width, int height, const std::vector<ScreenCell>& buffer) {
    if (width <= 0 || height <= 0) return;
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j) {
            const auto at = static_cast<std::size_t>(i * width + j);
            if (at >= buffer.size()) return;  // a short buffer puts back only what it holds
            if (OnPage(col0 + j, row0 + i)) PageCell(col0 + j, row0 + i) = buffer[at];
        }
}

void DrawScrollBar(int window, int x, int y, int length, float& position) {
    int column = x, row = y;
    if (window >= 1 && window <= kMaxWindow) {
        column += windowStack.windows[static_cast<std::size_t>(window)].left;
        row += windowStack.windows[static_cast<std::size_t>(window)].top;
    }
    position = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);  // 0/0 gives the top
    const int thumb = std::clamp(RoundHalfEven((length - 3) * static_cast<double>(position) + 1), 1,
                                 std::max(length - 2, 1));
    ShowMouse(false);
    PrintCell(row, column, kArrowUp);
    for (int i = 1; i <= length - 2; ++i) PrintCell(row + i, column, i == thumb ? kArrowUpDown : kTrackChar);
    if (length >= 2) PrintCell(row + length - 1, column, kArrowDown);
    ShowMouse(true);
}

void SaveScreen() {
    if (VideoSegment() == kColourSegment) {
        std::memcpy(VideoPage(1), VideoPage(0), sizeof(ScreenCell) * kScreenColumns * kMaxScreenRows);
        return;
    }
    monochromeSave.assign(static_cast<std::size_t>(app.screenLines) * kScreenColumns, ScreenCell{});
    SaveRect(0, 0, kScreenColumns, app.screenLines, monochromeSave);
}

void RestoreScreen() {
    if (VideoSegment() == kColourSegment) {
        std::memcpy(VideoPage(0), VideoPage(1), sizeof(ScreenCell) * kScreenColumns * kMaxScreenRows);
        return;
    }
    RestoreRect(0, 0, kScreenColumns, app.screenLines, monochromeSave);
}

void FreezeDisplay(bool on) {
    if (VideoSegment() != kColourSegment) return;
    if (on) {
        std::memcpy(VideoPage(2), VideoPage(0), sizeof(ScreenCell) * kScreenColumns * kMaxScreenRows);
        SetVisiblePage(2);
    } else {
        SetVisiblePage(0);
    }
}

std::string FieldText(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) return std::string(text.substr(0, nul));
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

int FindLast(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) return 0;
    const std::size_t hit = text.rfind(pattern);
    return hit == std::string_view::npos ? 0 : static_cast<int>(hit) + 1;
}

bool PointInRect(int x, int y, int left, int top, int width, int height) {
    return left <= x && x < left + width && top <= y && y < top + height;
}

void ResetScreen() {
    uiTextColour = 7;
    uiBackColour = 0;
    uiWindowColour = 1;
    uiCursorColour = 2;
    monochromeSave.clear();
}

namespace {

// Runs inside ResetApplicationState.
const bool kResetRegistered = RegisterStateReset(ResetScreen);
}  // namespace

}  // namespace vermala
