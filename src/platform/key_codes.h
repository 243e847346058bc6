#pragma once
// The keyboard's and the mouse's vocabulary, one list for the whole program and its tests:
// the control characters a reader compares, the BIOS scan codes of extended keys, the shift
// flags, the mouse buttons, and the Alt table.
#include <cstdint>
#include <string_view>

namespace vermala {

// Shift flags of interrupt 16h function 02h.
constexpr int kShiftRight = 1, kShiftLeft = 2, kShiftCtrl = 4, kShiftAlt = 8;
constexpr int kShiftKeys = kShiftRight | kShiftLeft | kShiftCtrl | kShiftAlt;

// Mouse buttons as the driver reports them (interrupt 33h), one bit each.
constexpr int kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 4;

// Characters as keys deliver them (CP437).
constexpr char kKeyCtrlC = 3, kKeyBackspace = 8, kKeyTab = 9, kKeyCtrlJ = 10, kKeyCtrlK = 11,
               kKeyCtrlL = 12, kKeyEnter = 13, kKeyCtrlP = 16, kKeyCtrlU = 21, kKeyCtrlY = 25,
               kKeyCtrlZ = 26, kKeyEsc = 27;

// Second codes of extended keys (the character is NUL), and the scan codes a BIOS gives
// the plain keys that the Alt table and the decoder need.
enum KeyCode : int {
    kScanEsc = 1,
    kScanAltBackspace = 14,  // also the Backspace key's own scan code
    kScanShiftTab = 15,      // also the Tab key's own scan code
    kScanEnter = 28,
    kScanSpace = 57,
    kScanF1 = 59,
    kScanF10 = 68,
    kScanHome = 71,
    kScanUp = 72,
    kScanPgUp = 73,
    kScanLeft = 75,
    kScanRight = 77,
    kScanEnd = 79,
    kScanDown = 80,
    kScanPgDn = 81,
    kScanIns = 82,
    kScanDel = 83,
    kScanShiftF1 = 84,
    kScanCtrlF1 = 94,
    kScanAltF1 = 104,
    kScanAltF4 = 107,
    kScanAltF7 = 110,
    kScanAltF10 = 113,
    kScanCtrlLeft = 115,
    kScanCtrlRight = 116,
    kScanF11 = 133,
    kScanF12 = 134,
};

// The Alt table: rows of key caps on a German keyboard by the BIOS scan code of their first
// key. Alt+letter arrives as that scan code; the program turns it back into the letter.
struct AltKeyRow {
    std::uint8_t firstScan;
    std::string_view keys;  // UTF-8
};
constexpr AltKeyRow kAltKeyRows[] = {
    {16, "QWERTYUIOPÜ"},
    {30, "ASDFGHJKLÖÄ"},
    {43, "#ZXCVBNM"},
    {120, "1234567890-"},
};

}  // namespace vermala
