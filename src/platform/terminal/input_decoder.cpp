#include "platform/terminal/input_decoder.h"

#include <array>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace vermala {

namespace {

constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4;
// A sequence longer than this is garbage, not a key.
constexpr std::size_t kMaxPending = 64;

// Extended keys and the scan codes a PC BIOS gives for them, plain and with modifiers.
enum Ext { kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
           kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12, kExtCount };

struct ExtendedScans {
    std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ExtendedScans, kExtCount> kScans = {{
    {72, 72, 141, 152},   // Up
    {80, 80, 145, 160},   // Down
    {77, 77, 116, 157},   // Right
    {75, 75, 115, 155},   // Left
    {71, 71, 119, 151},   // Home
    {79, 79, 117, 159},   // End
    {73, 73, 132, 153},   // PgUp
    {81, 81, 118, 161},   // PgDn
    {82, 82, 146, 162},   // Ins
    {83, 83, 147, 163},   // Del
    {59, 84, 94, 104},    // F1
    {60, 85, 95, 105},    // F2
    {61, 86, 96, 106},    // F3
    {62, 87, 97, 107},    // F4
    {63, 88, 98, 108},    // F5
    {64, 89, 99, 109},    // F6
    {65, 90, 100, 110},   // F7
    {66, 91, 101, 111},   // F8
    {67, 92, 102, 112},   // F9
    {68, 93, 103, 113},   // F10
    {133, 135, 137, 139}, // F11
    {134, 136, 138, 140}, // F12
}};

// ESC [ n ~ as xterm, rxvt, the Linux console and tmux send it.
struct NumberedKey {
    int number;
    Ext key;
};
constexpr NumberedKey kNumbered[] = {
    {1, kHome}, {2, kIns}, {3, kDel}, {4, kEnd}, {5, kPgUp}, {6, kPgDn}, {7, kHome}, {8, kEnd},
    {11, kF1}, {12, kF2}, {13, kF3}, {14, kF4}, {15, kF5}, {17, kF6}, {18, kF7}, {19, kF8},
    {20, kF9}, {21, kF10}, {23, kF11}, {24, kF12},
};

// ESC [ x and ESC O x with a final letter.
struct LetterKey {
    char final;
    Ext key;
};
constexpr LetterKey kLetters[] = {
    {'A', kUp}, {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd},
    {'P', kF1}, {'Q', kF2}, {'R', kF3}, {'S', kF4},
};
// rxvt: ESC [ a..d is Shift+arrow, ESC O a..d Ctrl+arrow.
constexpr std::array<Ext, 4> kRxvtArrows = {kUp, kDown, kRight, kLeft};

// The numeric keypad in application mode (ESC O x).
struct KeypadKey {
    char final;
    char ch;
};
constexpr KeypadKey kKeypad[] = {
    {'M', '\r'}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='},
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'},
    {'x', '8'}, {'y', '9'},
};

// Scan codes of the keys the program reads as plain characters.
struct CharScan {
    char ch;
    std::uint8_t scan;
};
constexpr CharScan kCharScans[] = {
    {kKeyEsc, kScanEsc}, {kKeyBackspace, kScanAltBackspace}, {kKeyTab, kScanShiftTab},
    {kKeyEnter, kScanEnter}, {' ', kScanSpace},
};

// Alt+key: the rows of key caps by BIOS scan code, as the program turns them back into
// characters (so Alt+Y gives 21 and Alt+Z 44), plus the few extra keys a BIOS reports.
constexpr AltKeyRow kAltExtraKeys[] = {{51, ","}, {52, "."}, {131, "="}};

const std::array<std::uint8_t, 256>& AltScanTable() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        auto enter = [&t](const AltKeyRow& row) {
            const std::string keys = ToCp437(row.keys);
            for (std::size_t i = 0; i < keys.size(); ++i)
                t[static_cast<unsigned char>(keys[i])] = static_cast<std::uint8_t>(row.firstScan + i);
        };
        for (const AltKeyRow& row : kAltKeyRows) enter(row);
        for (const AltKeyRow& row : kAltExtraKeys) enter(row);
        // Lower case reaches the same keys.
        for (int c = 'a'; c <= 'z'; ++c) t[c] = t[c - 'a' + 'A'];
        const std::string lower = ToCp437("üöä"), upper = ToCp437("ÜÖÄ");
        for (std::size_t i = 0; i < lower.size(); ++i)
            t[static_cast<unsigned char>(lower[i])] = t[static_cast<unsigned char>(upper[i])];
        t[0x7F] = t['\b'] = 14;  // Alt+Backspace
        t['\r'] = 28;
        t['\t'] = 165;
        return t;
    }();
    return table;
}

DecodedInput Key(std::uint8_t ch, std::uint8_t scan) { return {DecodedKind::Key, ch, scan, 0, 0, 0}; }
DecodedInput AltKey(std::uint8_t scan) { return {DecodedKind::AltKey, 0, scan, 0, 0, 0}; }

DecodedInput CharKey(std::uint8_t ch) {
    for (const CharScan& cs : kCharScans)
        if (static_cast<std::uint8_t>(cs.ch) == ch) return Key(ch, cs.scan);
    return Key(ch, 0);
}

void EmitExtended(Ext key, int mods, std::vector<DecodedInput>& out) {
    const ExtendedScans& s = kScans[key];
    // A terminal cannot report Alt alone; F12 stands in for it.
    if (key == kF12 && mods == 0) {
        out.push_back({DecodedKind::AltAlone, 0, 0, 0, 0, 0});
    } else if ((mods & kModAlt) != 0) {
        out.push_back(AltKey(s.alt));
    } else if ((mods & kModCtrl) != 0) {
        out.push_back(Key(0, s.ctrl));
    } else if ((mods & kModShift) != 0) {
        out.push_back(Key(0, s.shift));
    } else {
        out.push_back(Key(0, s.plain));
    }
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
int XtermModifiers(int param) {
    if (param < 2) return 0;
    const int bits = param - 1;
    int mods = 0;
    if ((bits & 1) != 0) mods |= kModShift;
    if ((bits & (2 | 8)) != 0) mods |= kModAlt;
    if ((bits & 4) != 0) mods |= kModCtrl;
    return mods;
}

std::string Utf8Of(char32_t cp) {
    std::string s;
    AppendUtf8(s, cp);
    return s;
}

// The CP437 byte of a code point, -1 when code page 437 has no such character.
int Cp437Of(char32_t cp) {
    if (cp == U'?') return '?';
    const std::string s = ToCp437(Utf8Of(cp));
    if (s.size() != 1 || s[0] == '?') return -1;
    return static_cast<unsigned char>(s[0]);
}

// One character of text at `buf[0]`: UTF-8, or Latin-1 when the bytes are no valid UTF-8.
// Sets `len` to the bytes used, 0 when a UTF-8 sequence is still incomplete.
int ReadTextChar(std::string_view buf, bool final, std::size_t& len) {
    const auto lead = static_cast<unsigned char>(buf[0]);
    std::size_t need = 0;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        cp = lead & 0x07;
    }
    if (need > 0) {
        std::size_t i = 1;
        for (; i < need && i < buf.size(); ++i) {
            const auto b = static_cast<unsigned char>(buf[i]);
            if ((b & 0xC0) != 0x80) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (i == need) {
            len = need;
            return Cp437Of(cp);
        }
        if (i == buf.size() && !final) {
            len = 0;
            return -1;
        }
    }
    len = 1;
    return Cp437Of(lead);  // Latin-1
}

std::vector<int> ParseParams(std::string_view text) {
    std::vector<int> params;
    int value = 0;
    bool inSub = false;
    for (char c : text) {
        if (c == ';') {
            params.push_back(value);
            value = 0;
            inSub = false;
        } else if (c == ':') {
            inSub = true;  // sub-parameters (kitty) carry nothing we use
        } else if (c >= '0' && c <= '9' && !inSub) {
            if (value < 10000) value = value * 10 + (c - '0');
        }
    }
    if (!text.empty()) params.push_back(value);
    return params;
}

void MouseState(InputDecoder& d, int code, int column, int row, bool release, std::vector<DecodedInput>& out) {
    if ((code & 64) != 0) {
        // The wheel: 64 away from the user (up), 65 towards (down); a press only.
        const int step = (code & 3) == 0 ? -1 : (code & 3) == 1 ? 1 : 0;
        if (step != 0 && !release && column >= 1 && row >= 1)
            out.push_back({DecodedKind::Wheel, 0, 0, 0, column, row, step});
        return;
    }
    // The terminal numbers the buttons left 0, middle 1, right 2; 3 is a release of any.
    static constexpr std::array<int, 4> kBit = {kMouseLeft, kMouseMiddle, kMouseRight, 0};
    const int button = code & 3;
    const int bit = kBit[button];
    const bool motion = (code & 32) != 0;
    if (release) {
        d.buttons = button == 3 ? 0 : d.buttons & ~bit;
    } else if (!motion || bit != 0) {
        d.buttons |= bit;
    }
    if (column < 1 || row < 1) return;
    out.push_back({DecodedKind::Mouse, 0, 0, d.buttons, column, row});
}

void DispatchCsi(InputDecoder& d, char marker, std::string_view paramText, bool intermediates, char final,
                 int extraMods, std::vector<DecodedInput>& out) {
    const std::vector<int> params = ParseParams(paramText);
    if (marker == '<') {
        if ((final == 'M' || final == 'm') && params.size() >= 3)
            MouseState(d, params[0], params[1], params[2], final == 'm', out);
        return;
    }
    if (marker != 0 || intermediates) return;
    int mods = extraMods | (params.size() >= 2 ? XtermModifiers(params[1]) : 0);
    switch (final) {
    case '~':
    case '$':
    case '^':
    case '@': {
        if (final == '$') mods |= kModShift;
        if (final == '^') mods |= kModCtrl;
        if (final == '@') mods |= kModCtrl | kModShift;
        const int number = params.empty() ? 0 : params[0];
        for (const NumberedKey& k : kNumbered)
            if (k.number == number) EmitExtended(k.key, mods, out);
        return;
    }
    case 'Z':
        out.push_back(Key(0, 15));
        return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
        EmitExtended(kRxvtArrows[final - 'a'], mods | kModShift, out);
        return;
    default:
        for (const LetterKey& k : kLetters)
            if (k.final == final) EmitExtended(k.key, mods, out);
        return;
    }
}

void DispatchSs3(std::string_view paramText, char final, int extraMods, std::vector<DecodedInput>& out) {
    const std::vector<int> params = ParseParams(paramText);
    // Old xterms put the modifier alone (ESC O 5 P), newer ones second (ESC O 1;5 P).
    int mods = extraMods;
    if (params.size() >= 2) mods |= XtermModifiers(params[1]);
    else if (params.size() == 1) mods |= XtermModifiers(params[0]);
    if (final >= 'a' && final <= 'd') {
        EmitExtended(kRxvtArrows[final - 'a'], mods | kModCtrl, out);
        return;
    }
    for (const LetterKey& k : kLetters)
        if (k.final == final) {
            EmitExtended(k.key, mods, out);
            return;
        }
    for (const KeypadKey& k : kKeypad)
        if (k.final == final) {
            out.push_back(CharKey(static_cast<std::uint8_t>(k.ch)));
            return;
        }
}

bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }

// Alt with the character at buf[0] (after the ESC). Returns bytes used after the ESC.
std::size_t AltCharacter(std::string_view buf, bool final, std::vector<DecodedInput>& out) {
    const auto c = static_cast<unsigned char>(buf[0]);
    std::size_t len = 1;
    int ch = c;
    if (c >= 0x80) {
        ch = ReadTextChar(buf, final, len);
        if (len == 0) return 0;
    }
    if (ch >= 0) {
        const std::uint8_t scan = AltScanTable()[static_cast<std::size_t>(ch)];
        if (scan != 0) out.push_back(AltKey(scan));
    }
    return len;
}

// A sequence after ESC [ (at `start`). Returns the bytes used, 0 when it needs more.
std::size_t ParseCsi(InputDecoder& d, std::string_view buf, std::size_t start, bool final, int extraMods,
                     std::vector<DecodedInput>& out) {
    const std::size_t len = buf.size();
    std::size_t i = start;
    if (i == len) return final ? len : 0;
    if (buf[i] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (i + 1 == len) return final ? len : 0;
        const char c = buf[i + 1];
        if (c >= 'A' && c <= 'E') EmitExtended(static_cast<Ext>(kF1 + (c - 'A')), extraMods, out);
        return i + 2;
    }
    if (buf[i] == 'M') {  // the old mouse report: ESC [ M and three bytes offset by 32
        if (len - i < 4) return final ? len : 0;
        const int code = static_cast<unsigned char>(buf[i + 1]) - 32;
        const int column = static_cast<unsigned char>(buf[i + 2]) - 32;
        const int row = static_cast<unsigned char>(buf[i + 3]) - 32;
        if (code >= 0) MouseState(d, code, column, row, (code & 3) == 3 && (code & 32) == 0, out);
        return i + 4;
    }
    char marker = 0;
    if (buf[i] == '<' || buf[i] == '?' || buf[i] == '>' || buf[i] == '=') marker = buf[i++];
    const std::size_t paramStart = i;
    while (i < len && buf[i] >= 0x30 && buf[i] <= 0x3F) ++i;
    const std::size_t paramEnd = i;
    while (i < len && buf[i] >= 0x20 && buf[i] <= 0x2F) ++i;
    if (i == len) return final ? len : 0;
    if (!IsFinal(buf[i])) return i;  // broken off: drop it, the odd byte is read anew
    DispatchCsi(d, marker, buf.substr(paramStart, paramEnd - paramStart), i > paramEnd, buf[i], extraMods, out);
    return i + 1;
}

// A sequence after ESC O (at `start`).
std::size_t ParseSs3(std::string_view buf, std::size_t start, bool final, int extraMods,
                     std::vector<DecodedInput>& out) {
    const std::size_t len = buf.size();
    std::size_t i = start;
    if (i == len) {
        if (!final) return 0;
        out.push_back(AltKey(AltScanTable()['O']));  // it was Alt+Shift+O after all
        return len;
    }
    while (i < len && buf[i] >= 0x30 && buf[i] <= 0x3F) ++i;
    if (i == len) return final ? len : 0;
    if (!IsFinal(buf[i])) return i;
    DispatchSs3(buf.substr(start, i - start), buf[i], extraMods, out);
    return i + 1;
}

// Decodes one key or report at the start of `buf`. Returns bytes used, 0 when it needs
// more bytes; with `final` set (no more bytes are coming) it always uses some.
std::size_t ParseOne(InputDecoder& d, std::string_view buf, bool final, std::vector<DecodedInput>& out) {
    const auto b = static_cast<unsigned char>(buf[0]);
    if (b == static_cast<unsigned char>(kKeyEsc)) {
        if (buf.size() == 1) {
            if (!final) return 0;
            out.push_back(CharKey(27));
            return 1;
        }
        const char c1 = buf[1];
        if (c1 == '[') return ParseCsi(d, buf, 2, final, 0, out);
        if (c1 == 'O') return ParseSs3(buf, 2, final, 0, out);
        if (c1 == kKeyEsc) {
            // rxvt sends Alt+key as ESC before the key's own sequence.
            if (buf.size() == 2 && !final) return 0;
            if (buf.size() > 2 && buf[2] == '[') return ParseCsi(d, buf, 3, final, kModAlt, out);
            if (buf.size() > 2 && buf[2] == 'O' && buf.size() > 3) return ParseSs3(buf, 3, final, kModAlt, out);
            if (buf.size() == 3 && buf[2] == 'O' && !final) return 0;
            out.push_back(CharKey(27));
            return 1;
        }
        if (c1 == 'P') {
            // A status reply (ESC P digit ... ESC \\) that came after the start stopped
            // waiting for it is dropped whole; ESC P alone is Alt+Shift+P.
            if (buf.size() == 2 && !final) return 0;
            if (buf.size() > 2 && buf[2] >= '0' && buf[2] <= '9') {
                const std::size_t end = buf.find("\x1b\\", 3);
                if (end != std::string_view::npos) return end + 2;
                return final ? buf.size() : 0;
            }
        }
        const auto u1 = static_cast<unsigned char>(c1);
        if (u1 < 0x20 && u1 != '\b' && u1 != '\r' && u1 != '\t') {
            out.push_back(CharKey(27));  // Esc, then the control key on its own
            return 1;
        }
        const std::size_t used = AltCharacter(buf.substr(1), final, out);
        return used == 0 ? 0 : used + 1;
    }
    if (b == 0x7F || b == '\b') {
        out.push_back(CharKey('\b'));
        return 1;
    }
    if (b == '\n' || b == '\r') {
        out.push_back(CharKey('\r'));
        return 1;
    }
    if (b == 0) return 1;  // Ctrl+Space has no character on a PC
    if (b < 0x80) {
        out.push_back(CharKey(b));
        return 1;
    }
    std::size_t len = 0;
    const int ch = ReadTextChar(buf, final, len);
    if (len == 0) return 0;
    if (ch >= 0) out.push_back(CharKey(static_cast<std::uint8_t>(ch)));
    return len;
}

void DecodePending(InputDecoder& d, bool final, std::vector<DecodedInput>& out) {
    const std::string_view all = d.pending;
    std::size_t pos = 0;
    while (pos < all.size()) {
        const std::size_t used = ParseOne(d, all.substr(pos), final, out);
        if (used == 0) break;
        pos += used;
    }
    d.pending.erase(0, pos);
    if (d.pending.size() > kMaxPending) DecodePending(d, true, out);
}

}  // namespace

void DecodeInput(InputDecoder& decoder, std::string_view bytes, std::int64_t nowMs, std::vector<DecodedInput>& out) {
    // What waited long enough was complete before these bytes came.
    if (!decoder.pending.empty() && nowMs - decoder.lastByteMs >= kEscapeTimeoutMs) DecodePending(decoder, true, out);
    if (bytes.empty()) return;
    decoder.pending.append(bytes);
    decoder.lastByteMs = nowMs;
    DecodePending(decoder, false, out);
}

int DecoderWaitLimitMs(const InputDecoder& decoder, std::int64_t nowMs) {
    if (decoder.pending.empty()) return -1;
    const std::int64_t left = decoder.lastByteMs + kEscapeTimeoutMs - nowMs;
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace vermala
