#include "console/window_commands.h"

#include <cstddef>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace vermala {

namespace {

// Where the moved picture's anchor stands: the mouse or the "*" cursor, and the grab offset.
struct MovePlace {
    int left, top, grabOffset;
};

// One mouse change: the place follows the pointer; false once the left button is let go.
bool FollowMouse(MovePlace& place) {
    ShowMouse(true);
    WaitMouseChange();
    ShowMouse(false);
    place.left = mouseX;
    place.top = mouseY;
    return (mouseButtons & kMouseLeft) != 0 && MousePresent();
}

// One key: the cursor keys move the "*"; false on Return or Esc (then `cancelled` tells which).
bool FollowKeys(MovePlace& place, bool& cancelled) {
    SetCursor(place.top, place.left);
    SetColours(uiTextColour + 16, uiWindowColour);
    PrintText("*", false);
    KeyPress key;
    while (!ReadKeyNoWait(key)) {
    }
    scanCode = static_cast<std::int16_t>(key.ch == 0 ? key.scan : key.ch);
    // Only the cursor keys move; a letter with the same code as a cursor key does not.
    if (key.ch == 0) {
        if (scanCode == kScanRight) ++place.left;
        if (scanCode == kScanLeft) --place.left;
        if (scanCode == kScanDown) ++place.top;
        if (scanCode == kScanUp) --place.top;
    }
    if (place.left < 1) place.left = 1;
    if (place.left > kScreenColumns) place.left = kScreenColumns;
    cancelled = key.ch == kKeyEsc;
    return !(key.ch == kKeyEnter || key.ch == kKeyEsc);
}

// The window stays whole on the screen below the menu bar.
void KeepOnScreen(MovePlace& place, int width, int height) {
    if (place.left - place.grabOffset < 1) place.grabOffset = place.left - 1;
    if (place.left - place.grabOffset + width > kScreenColumns + 1)
        place.grabOffset = place.left + width - (kScreenColumns + 1);
    if (place.top < 2) place.top = 2;
    if (place.top + height > app.screenLines) place.top = app.screenLines - height;
}

void ShowMoveKeysHint() {
    std::string message = "Fenster verschieben mit den Cursortasten, Ende mit <Return>";
    message.resize(kScreenColumns, ' ');
    SetCursor(app.screenLines, 1);
    SetColours(uiTextColour, uiWindowColour);
    PrintText(message, false);
}

// Moves the window as a picture: the screen without it is kept, and at each step the
// background under the new place is saved, the picture laid over it and later taken off.
void MoveWindow(int window, bool mouseMode, int left, int top, int width, int height) {
    SetColours(uiTextColour, uiWindowColour);
    MovePlace place = mouseMode ? MovePlace{mouseX, top, mouseX - left} : MovePlace{left, top, 0};
    std::vector<ScreenCell> picture, background;
    SaveRect(left - 1, top - 1, width, height, picture);
    FreezeDisplay(true);
    RepaintUnderWindow(window);
    ShowMouse(false);
    SaveScreen();
    if (!mouseMode) ShowMoveKeysHint();
    bool moving = true;
    bool cancelled = false;
    while (moving) {
        const int atLeft = place.left - place.grabOffset, atTop = place.top;
        SaveRect(atLeft - 1, atTop - 1, width, height, background);
        RestoreRect(atLeft - 1, atTop - 1, width, height, picture);
        FreezeDisplay(false);
        moving = mouseMode ? FollowMouse(place) : FollowKeys(place, cancelled);
        FreezeDisplay(true);
        KeepOnScreen(place, width, height);
        RestoreRect(atLeft - 1, atTop - 1, width, height, background);
    }
    int finalLeft = left, finalTop = top;
    if (!cancelled) {
        finalLeft = place.left - place.grabOffset;
        finalTop = place.top;
        SetWindowRect(window, "", finalLeft, finalTop, -1, -1, -1, kWindowFresh);
    }
    RestoreScreen();
    RestoreRect(finalLeft - 1, finalTop - 1, width, height, picture);
    FreezeDisplay(false);
    SetColours(uiTextColour, uiBackColour);
}

}  // namespace

void WindowCommand(int window) {
    const bool mouseMode = mouseButtons == kMouseLeft;
    ActivateWindow(window);
    const int part = inputEvent.part;
    inputEvent.part = 0;
    int left = 0, top = 0, width = 0, height = 0, style = 0;
    GetWindowRect(window, left, top, width, height, style);
    ShowMouse(false);
    if (window >= 1 && window <= kMaxWindow && part == kPartCloseBox) {
        HideWindow(window);
    } else if (window >= 1 && window <= kMaxWindow && part == kPartMove && width > 0 && height > 0) {
        MoveWindow(window, mouseMode, left, top, width, height);
    } else {
        inputEvent.part = static_cast<std::int16_t>(part);
    }
    inputEvent.window = 0;
    ShowMouse(true);
}

}  // namespace vermala
