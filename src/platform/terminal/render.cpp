#include "platform/terminal/render.h"

#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace vermala {

namespace {

// DOS colour numbers (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The 16 DOS colours as the VGA shows them, sent as 24-bit colour where the terminal takes it.
constexpr std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The levels of the 256-colour palette's 6 x 6 x 6 cube (16-231); 232-255 are greys 8 + 10k.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

constexpr std::uint32_t PaletteRgb(int index) {
    if (index >= 232) {
        const auto grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
        return grey << 16 | grey << 8 | grey;
    }
    const int cube = index - 16;
    return static_cast<std::uint32_t>(kCubeLevels[static_cast<std::size_t>(cube / 36)]) << 16 |
           static_cast<std::uint32_t>(kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)]) << 8 |
           static_cast<std::uint32_t>(kCubeLevels[static_cast<std::size_t>(cube % 6)]);
}

constexpr int Distance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

// Only 16-255: 0-15 are the terminal's own palette, which is what the DOS colours must not depend on.
constexpr std::array<int, 16> kPalette256 = [] {
    std::array<int, 16> nearest{};
    for (std::size_t colour = 0; colour < 16; ++colour) {
        int best = 16;
        for (int index = 17; index < 256; ++index)
            if (Distance(PaletteRgb(index), kVgaPalette[colour]) < Distance(PaletteRgb(best), kVgaPalette[colour]))
                best = index;
        nearest[colour] = best;
    }
    return nearest;
}();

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

// The SGR parameters of one DOS colour as foreground or background.
std::string ColourParameters(int colour, bool background, ColourMode colours) {
    if (colours == ColourMode::Palette256)
        return std::string(background ? "48;5;" : "38;5;") + std::to_string(kPalette256[static_cast<std::size_t>(colour)]);
    if (colours == ColourMode::TrueColour) {
        const std::uint32_t rgb = kVgaPalette[static_cast<std::size_t>(colour)];
        return std::string(background ? "48;2;" : "38;2;") + std::to_string(rgb >> 16) + ";" +
               std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF);
    }
    if (background) return std::to_string(40 + kAnsiColour[static_cast<std::size_t>(colour)]);
    return std::to_string(colour < 8 ? 30 + kAnsiColour[static_cast<std::size_t>(colour)]
                                     : 90 + kAnsiColour[static_cast<std::size_t>(colour - 8)]);
}

}  // namespace

void AppendCellGlyph(std::string& out, std::uint8_t ch) { AppendUtf8(out, Cp437Glyph(ch)); }

ColourMode ColourModeFor(const char* colorterm) {
    if (colorterm == nullptr) return ColourMode::Ansi16;
    const std::string value = colorterm;
    return value == "truecolor" || value == "24bit" ? ColourMode::TrueColour : ColourMode::Ansi16;
}

ColourMode ChooseColourMode(const ColourClues& clues) {
    if (clues.linuxConsole) return ColourMode::Ansi16;
    const bool palette256 = clues.term != nullptr && std::string_view(clues.term).find("256color") != std::string_view::npos;
    if (clues.gnuScreen) return palette256 ? ColourMode::Palette256 : ColourMode::Ansi16;
    if (ColourModeFor(clues.colorterm) == ColourMode::TrueColour || clues.readBackTrueColour) return ColourMode::TrueColour;
    return palette256 ? ColourMode::Palette256 : ColourMode::Ansi16;
}

int Palette256Index(int dosColour) { return kPalette256[static_cast<std::size_t>(dosColour & 0x0F)]; }
std::uint32_t Palette256Rgb(int index) { return index < 16 || index > 255 ? 0 : PaletteRgb(index); }
std::uint32_t VgaRgb(int dosColour) { return kVgaPalette[static_cast<std::size_t>(dosColour & 0x0F)]; }

void AppendAttribute(std::string& out, int from, int to, ColourMode colours) {
    if (from == to) return;
    std::vector<std::string> params;
    const bool blink = (to & 0x80) != 0;
    const std::string fg = ColourParameters(to & 0x0F, false, colours);
    const std::string bg = ColourParameters((to >> 4) & 0x07, true, colours);
    if (from < 0) {
        params.emplace_back("0");
        if (blink) params.emplace_back("5");
        params.push_back(fg);
        params.push_back(bg);
    } else {
        if (((from ^ to) & 0x80) != 0) params.emplace_back(blink ? "5" : "25");
        if (((from ^ to) & 0x0F) != 0) params.push_back(fg);
        if (((from ^ to) & 0x70) != 0) params.push_back(bg);
    }
    out += "\x1b[";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) out.push_back(';');
        out += params[i];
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

namespace {

int ClampedRows(const TerminalFrame& frame) {
    return frame.rows < 1 ? 1 : frame.rows > kMaxScreenRows ? kMaxScreenRows : frame.rows;
}

int CountChanges(const RenderState& state, const TerminalFrame& frame, int rows, bool full) {
    if (full) return rows * kColumns;
    int changes = 0;
    for (int i = 0; i < rows * kColumns; ++i)
        if (!SameCell(frame.cells[i], state.shown[i])) ++changes;
    return changes;
}

// No cell changed and the cursor is as the terminal shows it already.
bool CursorAsShown(const RenderState& state, const TerminalFrame& frame) {
    if (state.cursorVisible != (frame.cursorVisible ? 1 : 0)) return false;
    return !frame.cursorVisible || (state.row == frame.cursorRow && state.column == frame.cursorColumn &&
                                    state.cursorShape == static_cast<int>(frame.cursorShape));
}

// Hides the cursor for a large update and clears the screen for a full one.
void BeginFrame(std::string& out, RenderState& state, int changes, bool full) {
    if (changes >= kHideCursorChanges && state.cursorVisible != 0) {
        out += "\x1b[?25l";
        state.cursorVisible = 0;
    }
    if (!full) return;
    // Clear in the terminal's own colours (the area beyond our 80 x rows stays plain).
    out += "\x1b[0m\x1b[2J";
    state.attr = -1;
    state.row = state.column = 0;
}

// Brings the terminal's cursor to 0-based cell r, c: a step right on the same row (or
// re-sending the unchanged cells in between when that is shorter), else a jump.
void MoveToCell(std::string& out, const RenderState& state, int r, int c) {
    const int row = r + 1, column = c + 1;
    if (state.row == row && state.column == column) return;
    const int gap = column - state.column;
    if (state.row != row || state.column <= 0 || gap <= 0) {
        MoveTo(out, row, column);
        return;
    }
    int cost = 0;
    bool sameAttr = true;
    for (int k = c - gap; k < c; ++k) {
        const ScreenCell& between = state.shown[r * kColumns + k];
        if (between.attr != state.attr) sameAttr = false;
        cost += GlyphBytes(between.ch);
    }
    if (sameAttr && cost <= StepCost(gap)) {
        for (int k = c - gap; k < c; ++k) AppendCellGlyph(out, state.shown[r * kColumns + k].ch);
        return;
    }
    out += "\x1b[";
    if (gap > 1) AppendNumber(out, gap);
    out.push_back('C');
}

void SendCell(std::string& out, RenderState& state, int r, int c, const ScreenCell& cell) {
    MoveToCell(out, state, r, c);
    AppendAttribute(out, state.attr, cell.attr, state.colours);
    state.attr = cell.attr;
    AppendCellGlyph(out, cell.ch);
    state.shown[r * kColumns + c] = cell;
    const int column = c + 1;
    // Autowrap is off: a glyph in the last column leaves the cursor where it is, but
    // terminals differ on that, so its place counts as unknown.
    state.row = column == kColumns ? 0 : r + 1;
    state.column = column == kColumns ? 0 : column + 1;
}

void SendChangedCells(std::string& out, RenderState& state, const TerminalFrame& frame, int rows, bool full) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const ScreenCell& cell = frame.cells[r * kColumns + c];
            if (full || !SameCell(cell, state.shown[r * kColumns + c])) SendCell(out, state, r, c, cell);
        }
    }
}

// The cursor where the frame wants it, in its shape, or hidden.
void PlaceCursor(std::string& out, RenderState& state, const TerminalFrame& frame, int rows) {
    if (!frame.cursorVisible) {
        if (state.cursorVisible != 0) out += "\x1b[?25l";
        state.cursorVisible = 0;
        return;
    }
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
}

}  // namespace

std::string RenderFrame(RenderState& state, const TerminalFrame& frame) {
    std::string out;
    const int rows = ClampedRows(frame);
    if (frame.bell) out.push_back('\a');
    const bool full = !state.valid || state.rows != rows;
    const int changes = CountChanges(state, frame, rows, full);
    if (changes == 0 && CursorAsShown(state, frame)) return out;
    BeginFrame(out, state, changes, full);
    if (changes > 0) SendChangedCells(out, state, frame, rows, full);
    state.valid = true;
    state.rows = rows;
    PlaceCursor(out, state, frame, rows);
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

std::string RenderExitPicture(const ScreenCell* cells, int rows, ColourMode colours) {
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
            AppendAttribute(out, attr, cell.attr, colours);
            attr = cell.attr;
            AppendCellGlyph(out, cell.ch);
        }
        if (attr >= 0) out += "\x1b[0m";
        out += "\r\n";
    }
    return out;
}

namespace {

// xterm's Meta sends Esc (1036) and Alt sends Esc (1039), saved (XTSAVE) at the start and
// put back (XTRESTORE) at the end; terminals without them ignore all three.
constexpr const char* kSaveMetaModes = "\x1b[?1036;1039s";
constexpr const char* kAltSendsEscape = "\x1b[?1036;1039h";
constexpr const char* kRestoreMetaModes = "\x1b[?1036;1039r";

constexpr const char* kMouseOn = "\x1b[?1002h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1002l";

// Under GNU screen a device control string passes its content to the outer terminal as it is.
std::string PassedThroughScreen(const TerminalKind& kind, const char* sequence) {
    return kind.gnuScreen ? std::string("\x1bP") + sequence + "\x1b\\" : std::string(sequence);
}

}  // namespace

std::string TerminalEnterSequence(const TerminalKind& kind) {
    // Alternate screen while running, autowrap off so the last cell never scrolls.
    std::string out = "\x1b[?1049h\x1b[?7l";
    if (!kind.linuxConsole) {
        out += kSaveMetaModes;
        out += kAltSendsEscape;
    }
    if (kind.mouse) out += PassedThroughScreen(kind, kMouseOn);
    return out;
}

std::string TerminalLeaveSequence(const TerminalKind& kind) {
    std::string out;
    if (kind.mouse) out += PassedThroughScreen(kind, kMouseOff);
    out += "\x1b[0m\x1b[H\x1b[2J";
    if (kind.linuxConsole) return out + "\x1b[?0c\x1b[?25h\x1b[?7h";
    out += "\x1b[?25h\x1b[?7h";
    out += kRestoreMetaModes;
    out += "\x1b[?1049l";
    // The user's own cursor style where the terminal told it, else its default; after the
    // alternate screen, whose end restores a saved cursor in some terminals.
    out += "\x1b[" + std::to_string(kind.cursorStyle < 0 ? 0 : kind.cursorStyle) + " q";
    return out;
}

namespace {

// Where the first secondary device attributes answer stands in `input`: begin and length.
bool FindAttributesAnswer(const std::string& input, std::size_t& begin, std::size_t& length) {
    for (std::size_t at = input.find("\x1b[>"); at != std::string::npos; at = input.find("\x1b[>", at + 1)) {
        std::size_t end = at + 3;
        while (end < input.size() && ((input[end] >= '0' && input[end] <= '9') || input[end] == ';')) ++end;
        if (end < input.size() && input[end] == 'c') {
            begin = at;
            length = end + 1 - at;
            return true;
        }
    }
    return false;
}

// A 24-bit colour no terminal shows by chance: read back as set, the terminal keeps 24-bit colour.
constexpr const char* kProbeColour = "\x1b[48;2;1;2;3m";
constexpr const char* kAskSgr = "\x1bP$qm\x1b\\";
constexpr const char* kAskCursorStyle = "\x1bP$q q\x1b\\";
constexpr const char* kPrimaryAttributesQuery = "\x1b[c";

// The parameters of an SGR reply split at ';' and ':' (empty parts kept).
std::vector<std::string> SgrParts(const std::string& text) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == ';' || c == ':') parts.emplace_back();
        else parts.back().push_back(c);
    }
    return parts;
}

// Whether a DECRQSS SGR reply holds the probe's background, as 48;2;1;2;3 or 48:2::1:2:3.
bool HoldsProbeColour(const std::string& sgr) {
    const std::vector<std::string> parts = SgrParts(sgr);
    for (std::size_t i = 0; i + 4 < parts.size(); ++i) {
        if (parts[i] != "48" || parts[i + 1] != "2") continue;
        std::size_t at = i + 2;
        if (parts[at].empty() && at + 3 < parts.size()) ++at;  // the empty colour-space slot
        if (at + 2 < parts.size() && parts[at] == "1" && parts[at + 1] == "2" && parts[at + 2] == "3") return true;
    }
    return false;
}

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Takes every device control string (ESC P ... ESC \\) out of `input` and reads the DECRQSS
// replies among them ("1$r" + setting; some older xterms said "0$r" for a valid one).
void TakeStatusReplies(std::string& input, TerminalAnswers& answers) {
    for (std::size_t at = input.find("\x1bP"); at != std::string::npos; at = input.find("\x1bP", at)) {
        const std::size_t end = input.find("\x1b\\", at + 2);
        if (end == std::string::npos) break;
        const std::string body = input.substr(at + 2, end - at - 2);
        input.erase(at, end + 2 - at);
        if (body.size() < 4 || body.compare(1, 2, "$r") != 0) continue;
        const std::string setting = body.substr(3);
        if (!setting.empty() && setting.back() == 'm') {
            if (HoldsProbeColour(setting.substr(0, setting.size() - 1))) answers.trueColour = true;
        } else if (setting.size() > 2 && setting.compare(setting.size() - 2, 2, " q") == 0) {
            const std::string style = setting.substr(0, setting.size() - 2);
            if (AllDigits(style) && style.size() <= 2) answers.cursorStyle = std::stoi(style);
        }
    }
}

// Takes the first primary device attributes answer (ESC [ ? ... c) out of `input`.
bool TakePrimaryAttributes(std::string& input) {
    for (std::size_t at = input.find("\x1b[?"); at != std::string::npos; at = input.find("\x1b[?", at + 1)) {
        std::size_t end = at + 3;
        while (end < input.size() && ((input[end] >= '0' && input[end] <= '9') || input[end] == ';')) ++end;
        if (end < input.size() && input[end] == 'c') {
            input.erase(at, end + 1 - at);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string TerminalQuestions(bool mayBeScreen) {
    std::string out;
    if (!mayBeScreen) {
        out += kProbeColour;
        out += kAskSgr;
        out += "\x1b[0m";
        out += kAskCursorStyle;
    } else {
        out += kSecondaryAttributesQuery;
    }
    out += kPrimaryAttributesQuery;
    return out;
}

TerminalAnswers ReadTerminalAnswers(const std::string& input) {
    TerminalAnswers answers;
    std::string rest = input;
    TakeStatusReplies(rest, answers);
    answers.gnuScreen = NamesGnuScreen(rest);
    rest = WithoutAttributesAnswer(rest);
    answers.complete = TakePrimaryAttributes(rest);
    answers.typed = rest;
    return answers;
}

bool NamesGnuScreen(const std::string& reply) {
    std::size_t begin = 0, length = 0;
    if (!FindAttributesAnswer(reply, begin, length)) return false;
    return reply.compare(begin + 3, 3, "83;") == 0;
}

std::string WithoutAttributesAnswer(const std::string& input) {
    std::size_t begin = 0, length = 0;
    if (!FindAttributesAnswer(input, begin, length)) return input;
    return input.substr(0, begin) + input.substr(begin + length);
}

}  // namespace vermala
