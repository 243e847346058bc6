#pragma once
// The one polling event loop and the thin wrappers around keyboard and mouse: every wait
// for the user passes through WaitEvent, which leaves its results in the shared input state
// and in the application-wide InputEvent record.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_codes.h"

namespace vermala {

// Shared input state, overwritten by every PollInput.
extern std::string keyText;        // the ordinary key of the last pass (CP437), or empty
extern std::int16_t scanCode;      // second code of an extended key, 0 if none (-1: menu marker)
extern std::int16_t mouseX;        // pointer column 1..80
extern std::int16_t mouseY;        // pointer row 1..screenLines
extern std::int16_t mouseButtons;  // kMouseLeft, kMouseRight, kMouseMiddle
extern std::int16_t mouseWheel;    // wheel notches of the last pass: negative up, positive down
// While set, a turned wheel ends WaitEvent's pass like a key (the list views scroll by it);
// otherwise the wheel is ignored.
extern bool wheelWanted;

// What the last wait produced (InputEvent::kind).
constexpr std::int16_t kEventNone = 0;         // nothing special
constexpr std::int16_t kEventWindowClick = 1;  // left click on a window (window, part)
constexpr std::int16_t kEventAltHandled = 2;   // an Alt combination was handled
constexpr std::int16_t kEventMenuCommand = 3;  // a menu entry was chosen (command)

// How WaitEvent waits.
constexpr int kWaitMenu = 0;       // wait; the menu bar is reachable, no clock
constexpr int kWaitMenuClock = 1;  // wait; menu bar and clock
constexpr int kWaitPlain = 2;      // wait; neither menu bar nor clock
constexpr int kWaitOnePass = -1;   // one pass only, menu bar and clock

struct InputEvent {
    std::int16_t kind = 0;
    std::int16_t window = 0;
    std::int16_t part = 0;
    std::string key = std::string(1, '\0');   // keyText when WaitEvent returned (blank when empty)
    std::int16_t eventScan = 0;               // scanCode when WaitEvent returned
    std::string hotkey = " ";                 // last Alt character; "?" once turned into a command
    std::string command = std::string(20, '\0');  // chosen entry, 20 characters; read with FieldText
};
extern InputEvent inputEvent;

// Window parts a click can hit (the frame values are the window style bits).
constexpr int kPartNone = 0, kPartCloseBox = 1, kPartMove = 4, kPartInterior = 256;

// 1 while the menu bar or the command after it runs: nested waits do not open it again.
extern int menuBusy;

// One of the kWait modes (any mode above kWaitPlain waits as kWaitPlain does).
void WaitEvent(int mode);
// One pass of reading the mouse and at most one key, without waiting.
void PollInput();
// Empties InputEvent (all zero, command NUL characters, hotkey a blank).
void ClearEvent();
// Keyboard shift flags AND mask (1 right Shift, 2 left Shift, 4 Ctrl, 8 Alt).
int ShiftState(int mask);
// The character of an Alt combination in scanCode; 0 when it has none.
char AltKeyChar(int scan);
// hotkey and keyText := the character of the Alt combination in scanCode.
void AltKeyToChar();
// Fills InputEvent from a left click at (mouseX, mouseY).
void HitTestWindows();

// Waits until Alt is up; a key queued before the release is dropped on the way.
void WaitAltRelease();
// Upper case of a CP437 character (ASCII letters and the German umlauts), and of a text.
char UpperCp437(char c);
std::string UpperCp437Text(std::string_view text);
// True when the last pass ended with the ordinary key `key` (Enter, Esc, Tab ...).
bool LastKeyWas(char key);

void MouseReset();
void ShowMouse(bool on);
void ReadMouse();
void WaitMouseChange();
// WaitMouseChange, but no longer than until this MonotonicMs() time; false when the time came
// first (or there is no mouse).
bool WaitMouseChangeUntil(std::int64_t deadlineMs);
void WaitMouseRelease();
void SetMouseRows(int first, int last);
bool MousePresent();

// Everything back to the start of a run.
void ResetInputEvents();

}  // namespace vermala
