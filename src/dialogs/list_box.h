#pragma once
// List boxes: an array of lines in a rectangle of a window, with a selection bar, a scroll
// bar, arrow-key and letter navigation, mouse selection and dragging of the thumb; in view
// mode the same routine is the scrolling text view of the help and the list viewer.
// Also the case-blind sort that orders the program's lists.
#include <string>
#include <vector>

namespace vermala {

// Modes of RunListBox.
constexpr int kListDrawOnly = -1;           // draw and return at once
constexpr int kListDrawWithScrollBar = -2;  // draw with the scroll bar and return
constexpr int kListView = 0;                // text view: arrow keys scroll, no selection bar
constexpr int kListSelect = 1;              // selection list without scroll bar
constexpr int kListSelectWithScrollBar = 2; // selection list with scroll bar (dialogs)

// Items are indexed from 1 (items[0] is not shown); positions beyond the vector's end count
// as blank lines. x, y are window-relative like the dialog controls (screen column
// left + x); lines use width - 2 columns from x, the scroll bar stands in column
// x + width - 1. `selected` (0 = none) and `top` (items scrolled out above) are read and
// handed back; keyText / scanCode hold the key that ended the list.
void RunListBox(int mode, int window, int x, int y, int width, int rows,
                const std::vector<std::string>& items, int count, int& selected, int& top);

// Sorts items[first..last] in place, a..z compared as A..Z, every other byte by its code
// (so the umlauts of code page 437 sort behind Z).
void SortStrings(std::vector<std::string>& items, int first, int last);

}  // namespace vermala
