#include "platform/terminal/render.h"

#include <vector>

#include "platform/cp437.h"

namespace vermala {

namespace {

// DOS colour numbers (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Full updates hide the cursor so it does not run across the screen while drawing.
constexpr int kHideCursorChanges = 40;

constexpr int kColumns = kScreenColumns;

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

int GlyphBytes(std::uint8_t ch) {
    const char32_t cp = Cp437Glyph(ch);
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
}

void MoveTo(std::string& out, int row, int column) {
    out += "\x1b[";
    if (row != 1 || column != 1) {
        AppendNumber(out, row);
        if (column != 1) {
            out.push_back(';');
            AppendNumber(out, column);
        }
    }
    out.push_back('H');
}

bool SameCell(const ScreenCell& a, const ScreenCell& b) { return a.ch == b.ch && a.attr == b.attr; }

// Whether the cell shows nothing on the exit screen's black background.
bool BlankOnBlack(const ScreenCell& c) {
    const bool blankGlyph = c.ch == ' ' || c.ch == 0 || c.ch == 255;
    return blankGlyph && (c.attr & 0xF0) == 0;
}

// Bytes of ESC[nC that step the cursor right by `gap` cells.
int StepCost(int gap) { return gap == 1 ? 3 : 3 + static_cast<int>(std::to_string(gap).size()); }

}  // namespace

void AppendCellGlyph(std::string& out, std::uint8_t ch) { AppendUtf8(out, Cp437Glyph(ch)); }

void AppendAttribute(std::string& out, int from, int to) {
    if (from == to) return;
    std::vector<int> params;
    const int fg = to & 0x0F, bg = (to >> 4) & 0x07;
    const bool blink = (to & 0x80) != 0;
    const int fgCode = fg < 8 ? 30 + kAnsiColour[fg] : 90 + kAnsiColour[fg - 8];
    const int bgCode = 40 + kAnsiColour[bg];
    if (from < 0) {
        params.push_back(0);
        if (blink) params.push_back(5);
        params.push_back(fgCode);
        params.push_back(bgCode);
    } else {
        if (((from ^ to) & 0x80) != 0) params.push_back(blink ? 5 : 25);
        if (((from ^ to) & 0x0F) != 0) params.push_back(fgCode);
        if (((from ^ to) & 0x70) != 0) params.push_back(bgCode);
    }
    out += "\x1b[";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) out.push_back(';');
        AppendNumber(out, params[i]);
    }
    out.push_back('m');
}

void ApplyTextPointer(TerminalFrame& frame, int row, int column, int screenMask, int pointerMask) {
    if (row < 1 || row > frame.rows || column < 1 || column > kColumns) return;
    ScreenCell& cell = frame.cells[(row - 1) * kColumns + (column - 1)];
    const int word = (cell.attr << 8) | cell.ch;
    const int shown = (word & screenMask) ^ pointerMask;
    cell.ch = static_cast<std::uint8_t>(shown & 0xFF);
    cell.attr = static_cast<std::uint8_t>((shown >> 8) & 0xFF);
}

std::string RenderFrame(RenderState& state, const TerminalFrame& frame) {
    std::string out;
    const int rows = frame.rows < 1 ? 1 : frame.rows > kMaxScreenRows ? kMaxScreenRows : frame.rows;
    if (frame.bell) out.push_back('\a');

    const bool full = !state.valid || state.rows != rows;
    int changes = 0;
    if (full) {
        changes = rows * kColumns;
    } else {
        for (int i = 0; i < rows * kColumns; ++i)
            if (!SameCell(frame.cells[i], state.shown[i])) ++changes;
    }
    if (changes == 0 && state.cursorVisible == (frame.cursorVisible ? 1 : 0) &&
        (!frame.cursorVisible ||
         (state.row == frame.cursorRow && state.column == frame.cursorColumn &&
          state.cursorShape == static_cast<int>(frame.cursorShape))))
        return out;

    if (changes >= kHideCursorChanges && state.cursorVisible != 0) {
        out += "\x1b[?25l";
        state.cursorVisible = 0;
    }
    if (full) {
        // Clear in the terminal's own colours (the area beyond our 80 x rows stays plain).
        out += "\x1b[0m\x1b[2J";
        state.attr = -1;
        state.row = state.column = 0;
    }

    for (int r = 0; r < rows && changes > 0; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const ScreenCell& cell = frame.cells[r * kColumns + c];
            ScreenCell& shown = state.shown[r * kColumns + c];
            if (!full && SameCell(cell, shown)) continue;
            const int row = r + 1, column = c + 1;
            if (state.row != row || state.column != column) {
                const int gap = column - state.column;
                bool moved = false;
                if (state.row == row && state.column > 0 && gap > 0) {
                    // Re-sending unchanged cells in between is cheaper than a jump when short.
                    int cost = 0;
                    bool sameAttr = true;
                    for (int k = c - gap; k < c; ++k) {
                        const ScreenCell& between = state.shown[r * kColumns + k];
                        if (between.attr != state.attr) sameAttr = false;
                        cost += GlyphBytes(between.ch);
                    }
                    if (sameAttr && cost <= StepCost(gap)) {
                        for (int k = c - gap; k < c; ++k) AppendCellGlyph(out, state.shown[r * kColumns + k].ch);
                    } else {
                        out += "\x1b[";
                        if (gap > 1) AppendNumber(out, gap);
                        out.push_back('C');
                    }
                    moved = true;
                }
                if (!moved) MoveTo(out, row, column);
            }
            AppendAttribute(out, state.attr, cell.attr);
            state.attr = cell.attr;
            AppendCellGlyph(out, cell.ch);
            shown = cell;
            state.row = row;
            // Autowrap is off: a glyph in the last column leaves the cursor where it is,
            // but terminals differ on that, so its place counts as unknown.
            state.column = column == kColumns ? 0 : column + 1;
            if (column == kColumns) state.row = 0;
        }
    }
    state.valid = true;
    state.rows = rows;

    if (frame.cursorVisible) {
        const int row = frame.cursorRow < 1 ? 1 : frame.cursorRow > rows ? rows : frame.cursorRow;
        const int column = frame.cursorColumn < 1 ? 1 : frame.cursorColumn > kColumns ? kColumns : frame.cursorColumn;
        if (state.row != row || state.column != column) MoveTo(out, row, column);
        state.row = row;
        state.column = column;
        if (state.cursorShape != static_cast<int>(frame.cursorShape)) {
            // DECSCUSR: blinking underline (overwrite) or blinking block (insert), as on a PC.
            if (state.linuxConsole) out += frame.cursorShape == CursorShape::Block ? "\x1b[?6c" : "\x1b[?2c";
            else out += frame.cursorShape == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q";
            state.cursorShape = static_cast<int>(frame.cursorShape);
        }
        if (state.cursorVisible != 1) out += "\x1b[?25h";
        state.cursorVisible = 1;
    } else if (state.cursorVisible != 0) {
        out += "\x1b[?25l";
        state.cursorVisible = 0;
    }
    return out;
}

std::string SizeMessageText(int columns, int rows, int neededColumns, int neededRows) {
    const std::string now = std::to_string(columns) + " x " + std::to_string(rows);
    const std::string need = std::to_string(neededColumns) + " x " + std::to_string(neededRows);
    return "Das Terminal ist zu klein (" + now + ").\n"
           "Vermala braucht mindestens " + need + " Zeichen.\n"
           "Bitte das Fenster vergrößern.\n"
           "\n"
           "The terminal is too small (" + now + ").\n"
           "Vermala needs at least " + need + " characters.\n"
           "Please enlarge the window.\n";
}

std::string RenderSizeMessage(int columns, int rows, int neededColumns, int neededRows) {
    std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
    const std::string text = SizeMessageText(columns, rows, neededColumns, neededRows);
    int row = 1;
    std::size_t start = 0;
    while (start < text.size() && row <= rows) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Cut at the terminal's width, counting characters rather than UTF-8 bytes.
        std::string line;
        int width = 0;
        for (std::size_t i = start; i < end && width < columns; ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            if ((b & 0xC0) != 0x80) ++width;
            line.push_back(text[i]);
            while (i + 1 < end && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) line.push_back(text[++i]);
        }
        MoveTo(out, row, 1);
        out += line;
        ++row;
        start = end + 1;
    }
    return out;
}

std::string RenderExitPicture(const ScreenCell* cells, int rows) {
    std::string out;
    int lastRow = -1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (!BlankOnBlack(cells[r * kColumns + c])) lastRow = r;
    for (int r = 0; r <= lastRow; ++r) {
        int end = kColumns;
        while (end > 0 && BlankOnBlack(cells[r * kColumns + end - 1])) --end;
        int attr = -1;
        for (int c = 0; c < end; ++c) {
            const ScreenCell& cell = cells[r * kColumns + c];
            AppendAttribute(out, attr, cell.attr);
            attr = cell.attr;
            AppendCellGlyph(out, cell.ch);
        }
        if (attr >= 0) out += "\x1b[0m";
        out += "\r\n";
    }
    return out;
}

std::string TerminalEnterSequence(bool mouse) {
    // Alternate screen while running, autowrap off so the last cell never scrolls.
    std::string out = "\x1b[?1049h\x1b[?7l";
    if (mouse) out += "\x1b[?1002h\x1b[?1006h";
    return out;
}

std::string TerminalLeaveSequence(bool mouse, bool linuxConsole) {
    std::string out;
    if (mouse) out += "\x1b[?1006l\x1b[?1002l";
    if (linuxConsole) out += "\x1b[0m\x1b[?0c\x1b[?25h\x1b[?7h\x1b[H\x1b[2J";
    else out += "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";
    return out;
}

}  // namespace vermala
