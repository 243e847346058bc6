#pragma once
// The text screen: its fixed layout, the UI colours, boxes, shadows and scroll bars drawn
// straight into video memory, screen saves and two small text helpers.
// Rows and columns are 1-based except for the cell primitives DrawFrameBox, SaveRect,
// RestoreRect, DrawBox and DrawShadow, which take 0-based corners.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video.h"

namespace vermala {

// UI colour numbers 0..7 (bright is the number + 8); set by InitScreen, changed by the
// appearance settings.
extern int uiTextColour;
extern int uiBackColour;
extern int uiWindowColour;
extern int uiCursorColour;

// Segments of the two text adapters' video memory.
constexpr int kColourSegment = 0xB800;
constexpr int kMonochromeSegment = 0xB000;

// screenLines := 25 and the UI colours for the adapter found.
void InitScreen();
// B000h for the monochrome adapter (video mode 7), B800h otherwise.
int VideoSegment();

// A box of innerWidth + 2 by innerHeight + 2 cells from the 0-based corner, every cell in
// the low byte of `attribute`; a NUL among frameChars (9 bytes) leaves those cells as they are.
void DrawFrameBox(int col0, int row0, int innerWidth, int innerHeight, int attribute,
                  std::string_view frameChars);
// DrawFrameBox with box style `boxStyle` and the first character of `fill` as interior
// (an empty fill leaves the interior untouched).
void DrawBox(int col0, int row0, int innerWidth, int innerHeight, int attribute, int boxStyle,
             std::string_view fill);
// The shadow right of and below a box drawn with the same four numbers.
void DrawShadow(int col0, int row0, int innerWidth, int innerHeight);

// width x height cells from the 0-based corner into `buffer` (grown when too small), row
// after row; RestoreRect puts them back.
void SaveRect(int col0, int row0, int width, int height, std::vector<ScreenCell>& buffer);
void RestoreRect(int col0, int row0, int width, int height, const std::vector<ScreenCell>& buffer);

// A vertical scroll bar of `length` rows at column x, row y (relative to window `window`'s
// left and top unless window is 0); `position` is clamped to 0..1 and stored back.
void DrawScrollBar(int window, int x, int y, int length, float& position);

// The one whole-screen save slot (a second save overwrites the first).
void SaveScreen();
void RestoreScreen();
// On: the user sees a still copy while drawing goes on; off: everything drawn shows at once.
void FreezeDisplay(bool on);

// The text before its first NUL, or else the text without trailing blanks.
std::string FieldText(std::string_view text);
// 1-based position of the last occurrence of `pattern` in `text`, 0 if none.
int FindLast(std::string_view text, std::string_view pattern);
// left <= x < left + width and top <= y < top + height.
bool PointInRect(int x, int y, int left, int top, int width, int height);

// Nearest integer, halves to the even neighbour (the rounding of every screen position).
int RoundHalfEven(double value);

// UI colours and the save slot back to their start (for tests).
void ResetScreen();

}  // namespace vermala
