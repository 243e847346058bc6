#pragma once
// The one-line editor behind every entry field: overwrite and insert, cursor keys, deletion,
// undo, mouse positioning, and a number mode that expands T, Z, H and M into zeros.
#include <string>

namespace vermala {

// Field types (the flag of an entry-field control).
constexpr int kFieldText = 0;      // "_" fill, Tab leaves the field
constexpr int kFieldFreeText = 1;  // blank fill, Tab moves the cursor 8 columns
constexpr int kFieldNumber = 2;    // "_" fill, only "-0123456789." after the expansion

// Edits `text` (CP437) in place on one screen row: `width` cells from (column, row), 1-based;
// 0 takes the current cursor column or row. `cursor` is read and handed back. Returns when a
// key arrives that it does not handle; that key stays in keyText or scanCode. On return the
// text has no trailing blanks; typing never makes it longer than `width`.
void EditField(std::string& text, int width, int column, int row, int fieldType, int& cursor,
               int foreground, int background, int waitMode);

}  // namespace vermala
