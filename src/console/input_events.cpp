#include "console/input_events.h"

#include <cstdlib>
#include <string_view>

#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"

namespace vermala {

std::string keyText;
std::int16_t scanCode = 0;
std::int16_t mouseX = 1;
std::int16_t mouseY = 1;
std::int16_t mouseButtons = 0;
std::int16_t mouseWheel = 0;
bool wheelWanted = false;
InputEvent inputEvent;
int menuBusy = 0;

namespace {

// The time of day last written on the bottom row ("hh:mm:ss"), empty before the first.
std::string clockShown;

bool mouseDriverFound = false;

// The shift flags as the last PollInput found them. The platform queues a shift change
// in line with the keys, so the first ShiftState after a poll reports the flags as they
// were at that poll instead of taking the next change (Alt up) out of the queue.
int polledShift = 0;
bool polledShiftFresh = false;

std::int16_t ToInt16(int value) { return static_cast<std::int16_t>(value); }

// hh:mm:ss followed by " Uhr" on the bottom row, only when the second changed.
void UpdateClock() {
    const std::string now = TimeOfDayText();
    if (now == clockShown) return;
    // The waiting field keeps its cursor and colours: the clock only borrows them.
    const int row = CursorRow(), column = CursorColumn();
    const bool visible = CursorVisible();
    const int foreground = CurrentForeground(), background = CurrentBackground();
    SetCursorVisible(false);
    SetCursor(app.screenLines, 69);
    SetColours(uiTextColour, uiBackColour);
    ShowMouse(false);
    PrintText(now + " Uhr", false);
    ShowMouse(true);
    clockShown = now;
    SetColours(foreground, background);
    SetCursor(row, column);
    SetCursorVisible(visible);
}

// The clock stands on the bottom row while its cells read "hh:mm:ss Uhr": drawn by a clock
// wait and not yet drawn over (a menu's saved screen may bring it back, too).
bool ClockOnScreen() {
    if (app.screenLines < 1) return false;
    static constexpr std::string_view kShape = "99:99:99 Uhr";
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const auto ch = ReadScreenCell(app.screenLines, 69 + static_cast<int>(i)).ch;
        const bool fits = kShape[i] == '9' ? (ch >= '0' && ch <= '9') : ch == static_cast<unsigned char>(kShape[i]);
        if (!fits) return false;
    }
    return true;
}

}  // namespace

// A key standing in the queue before the release is taken out of the way: a BIOS keyboard
// lets go of Alt independently of its buffer, ours queues the release behind the key.
void WaitAltRelease() {
    // Already up as last seen: nothing to wait for (and an Alt press yet to come stays).
    if ((polledShift & kShiftAlt) == 0) {
        polledShiftFresh = false;
        return;
    }
    while (ShiftState(kShiftAlt) != 0) {
        KeyPress discarded;
        if (KeyWaiting()) ReadKeyNoWait(discarded);
    }
}

std::string UpperCp437Text(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperCp437(c);
    return upper;
}

bool LastKeyWas(char key) { return keyText.size() == 1 && keyText[0] == key; }

char UpperCp437(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    switch (b) {
        case 0x84: return static_cast<char>(0x8E);  // ä
        case 0x94: return static_cast<char>(0x99);  // ö
        case 0x81: return static_cast<char>(0x9A);  // ü
        default: return c;
    }
}

void ClearEvent() {
    inputEvent.kind = kEventNone;
    inputEvent.window = 0;
    inputEvent.part = 0;
    inputEvent.key = std::string(1, '\0');
    inputEvent.eventScan = 0;
    inputEvent.command = std::string(20, '\0');
    inputEvent.hotkey = " ";
}

int ShiftState(int mask) {
    if (polledShiftFresh) {
        polledShiftFresh = false;
    } else {
        polledShift = KeyboardShiftFlags();
    }
    return polledShift & mask;
}

void PollInput() {
    // A clock on the screen keeps ticking in every wait, and the waits wake for it.
    const bool clock = ClockOnScreen();
    if (clock) UpdateClock();
    WakeEverySecond(clock);
    keyText.clear();
    mouseButtons = 0;
    scanCode = 0;
    ReadMouse();
    mouseWheel = mouseDriverFound ? ToInt16(MouseDriverTakeWheel()) : std::int16_t{0};
    polledShiftFresh = true;
    // With a mouse, its read is what waits for new input; the keyboard only takes what came,
    // so no second mouse report slips into the driver unseen in the same pass.
    if (mouseDriverFound && !InputQueued()) return;
    // One item per poll: a change of the shift flags is this poll's input; a key waits.
    const int before = polledShift;
    polledShift = KeyboardShiftFlags();
    if (polledShift != before || !KeyWaiting()) return;
    // Only a waiting key is read, so the key read never takes a shift change unseen.
    KeyPress key;
    if (!ReadKeyNoWait(key)) return;
    if (key.ch == 0) {
        scanCode = ToInt16(key.scan);
    } else {
        keyText = std::string(1, static_cast<char>(key.ch));
    }
}

char AltKeyChar(int scan) {
    if (scan == kScanAltBackspace) return kKeyBackspace;
    if (scan >= kScanAltF1 && scan <= kScanAltF10) return static_cast<char>(scan - 103);
    static const std::string rows[] = {ToCp437(kAltKeyRows[0].keys), ToCp437(kAltKeyRows[1].keys),
                                       ToCp437(kAltKeyRows[2].keys), ToCp437(kAltKeyRows[3].keys)};
    static_assert(std::size(rows) == std::size(kAltKeyRows));
    for (std::size_t i = 0; i < std::size(kAltKeyRows); ++i) {
        const int offset = scan - kAltKeyRows[i].firstScan;
        if (offset >= 0 && offset < static_cast<int>(rows[i].size())) return rows[i][static_cast<std::size_t>(offset)];
    }
    return 0;
}

void AltKeyToChar() {
    const char c = AltKeyChar(scanCode);
    inputEvent.hotkey = std::string(1, c);
    keyText = std::string(1, c);
}

void HitTestWindows() {
    int hit = 0;
    for (int pos = windowStack.shownCount; pos >= 1 && hit == 0; --pos) {
        const int number = windowStack.order[static_cast<std::size_t>(pos)];
        const Window& w = windowStack.windows[static_cast<std::size_t>(number)];
        if (PointInRect(mouseX, mouseY, w.left, w.top, w.width, w.height)) hit = number;
    }
    ClearEvent();
    const int active = windowStack.activeWindow;
    if (active != 0 && (windowStack.windows[static_cast<std::size_t>(active)].style & StyleModal) != 0 &&
        hit != active)
        return;
    if (hit == 0) return;
    const Window& w = windowStack.windows[static_cast<std::size_t>(hit)];
    inputEvent.window = ToInt16(hit);
    inputEvent.kind = kEventWindowClick;
    if (PointInRect(mouseX, mouseY, w.left + 1, w.top + 1, w.width - 2, w.height - 2)) {
        inputEvent.part = kPartInterior;
        return;
    }
    int part = kPartNone;
    const int right = w.left + w.width - 1;
    if (mouseY == w.top) {
        if (mouseX < right) part = kPartMove;
        if (mouseX == w.left) part = kPartCloseBox;
    }
    inputEvent.part = ToInt16(part & w.style);
}

void WaitEvent(int mode) {
    inputEvent.hotkey = " ";
    inputEvent.command = std::string(20, ' ');
    // The one-pass mode waits as kWaitMenuClock does, once.
    const int level = std::abs(mode);
    for (;;) {
        if (level == kWaitMenuClock) UpdateClock();
        PollInput();
        if (menuBusy == 0 && level < kWaitPlain &&
            (ShiftState(kShiftKeys) == kShiftAlt || scanCode == kScanF10 || (mouseButtons == kMouseLeft && mouseY == 1))) {
            menuBusy = 1;
            if (scanCode == kScanF10) {
                int menu = 1, pullDown = 1;
                RunMenu(menu, pullDown);
            } else if (mouseButtons == kMouseLeft && mouseY == 1) {
                int menu = 1;
                for (int m = 1; m <= menuBar.menuCount; ++m)
                    if (mouseX >= TitleColumn(m) && mouseX < TitleColumn(m + 1)) menu = m;
                int pullDown = 1;
                RunMenu(menu, pullDown);
            } else {
                AltMenu();
            }
            const std::string chosen = FieldText(inputEvent.command);
            if (!chosen.empty()) {
                RunCommand(chosen);
            } else if (inputEvent.hotkey != " ") {
                RunCommand("?" + inputEvent.hotkey);
            }
            menuBusy = 0;
            WaitAltRelease();
        }
        if (mouseButtons == kMouseLeft) HitTestWindows();
        if (!keyText.empty() || mouseButtons != 0 || mode == kWaitOnePass || scanCode != 0 || inputEvent.hotkey == "?" ||
            !FieldText(inputEvent.command).empty() || (wheelWanted && mouseWheel != 0))
            break;
    }
    inputEvent.key = keyText.empty() ? std::string(" ") : keyText;
    inputEvent.eventScan = scanCode;
}

void MouseReset() {
    mouseDriverFound = MouseDriverReset();
    if (mouseDriverFound) MouseDriverSetTextPointer(0xFFFF, 0xFF00);
}

bool MousePresent() { return mouseDriverFound; }

void ShowMouse(bool on) {
    if (!mouseDriverFound) return;
    if (on) {
        MouseDriverShow();
        MouseDriverShow();
    } else {
        MouseDriverHide();
    }
}

void ReadMouse() {
    if (!mouseDriverFound) return;
    int buttons = mouseButtons, x = (mouseX - 1) * 8, y = (mouseY - 1) * 8;
    MouseDriverRead(buttons, x, y);
    mouseButtons = ToInt16(buttons);
    mouseX = ToInt16(x / 8 + 1);
    mouseY = ToInt16(y / 8 + 1);
}

void WaitMouseChange() {
    if (!mouseDriverFound) return;
    // The state last read is the one the caller acts on: the driver's reports come queued,
    // so a fresh read here would already be the change being waited for.
    const int x = mouseX, y = mouseY, b = mouseButtons;
    do {
        ReadMouse();
    } while (mouseX == x && mouseY == y && mouseButtons == b);
}

bool WaitMouseChangeUntil(std::int64_t deadlineMs) {
    if (!mouseDriverFound) return false;
    const int x = mouseX, y = mouseY, b = mouseButtons;
    while (MonotonicMs() < deadlineMs) {
        WakeAt(deadlineMs);
        ReadMouse();
        if (mouseX != x || mouseY != y || mouseButtons != b) return true;
    }
    return false;
}

void WaitMouseRelease() {
    while (mouseButtons != 0) {
        if (!mouseDriverFound) {
            mouseButtons = 0;
            break;
        }
        ReadMouse();
    }
}

void SetMouseRows(int first, int last) {
    if (!mouseDriverFound) return;
    MouseDriverSetVerticalRange((first - 1) * 8, (last - 1) * 8);
}

void ResetInputEvents() {
    keyText.clear();
    scanCode = 0;
    mouseX = 1;
    mouseY = 1;
    mouseButtons = 0;
    mouseWheel = 0;
    wheelWanted = false;
    inputEvent = InputEvent{};
    menuBusy = 0;
    clockShown.clear();
    mouseDriverFound = false;
    polledShift = 0;
    polledShiftFresh = false;
}

namespace {
// Runs inside ResetApplicationState.
const bool kResetRegistered = RegisterStateReset(ResetInputEvents);
}  // namespace

}  // namespace vermala
