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

// Moves the window as a picture: the screen without it is kept, and at each step the
// background under the new place is saved, the picture laid over it and later taken off.
void MoveWindow(int window, bool mouseMode, int left, int top, int width, int height) {
    SetColours(uiTextColour, uiWindowColour);
    int grabOffset = mouseX - left;
    int newLeft = mouseX, newTop = top;
    if (!mouseMode) {
        newLeft = left;
        newTop = top;
        grabOffset = 0;
    }
    std::vector<ScreenCell> picture, background;
    SaveRect(left - 1, top - 1, width, height, picture);
    FreezeDisplay(true);
    RepaintUnderWindow(window);
    ShowMouse(false);
    SaveScreen();
    if (!mouseMode) {
        std::string message = "Fenster verschieben mit den Cursortasten, Ende mit <Return>";
        message.resize(kScreenColumns, ' ');
        SetCursor(app.screenLines, 1);
        SetColours(uiTextColour, uiWindowColour);
        PrintText(message, false);
    }
    bool moving = true;
    bool cancelled = false;
    while (moving) {
        const int atLeft = newLeft - grabOffset, atTop = newTop;
        SaveRect(atLeft - 1, atTop - 1, width, height, background);
        RestoreRect(atLeft - 1, atTop - 1, width, height, picture);
        FreezeDisplay(false);
        if (mouseMode) {
            ShowMouse(true);
            WaitMouseChange();
            ShowMouse(false);
            newLeft = mouseX;
            newTop = mouseY;
            moving = (mouseButtons & kMouseLeft) != 0 && MousePresent();
        } else {
            SetCursor(newTop, newLeft);
            SetColours(uiTextColour + 16, uiWindowColour);
            PrintText("*", false);
            KeyPress key;
            while (!ReadKeyNoWait(key)) {
            }
            scanCode = static_cast<std::int16_t>(key.ch == 0 ? key.scan : key.ch);
            // Only the cursor keys move; a letter with the same code as a cursor key does not.
            if (key.ch == 0) {
                if (scanCode == kScanRight) ++newLeft;
                if (scanCode == kScanLeft) --newLeft;
                if (scanCode == kScanDown) ++newTop;
                if (scanCode == kScanUp) --newTop;
            }
            if (newLeft < 1) newLeft = 1;
            if (newLeft > kScreenColumns) newLeft = kScreenColumns;
            moving = !(key.ch == kKeyEnter || key.ch == kKeyEsc);
            cancelled = key.ch == kKeyEsc;
        }
        FreezeDisplay(true);
        if (newLeft - grabOffset < 1) grabOffset = newLeft - 1;
        if (newLeft - grabOffset + width > kScreenColumns + 1) grabOffset = newLeft + width - (kScreenColumns + 1);
        if (newTop < 2) newTop = 2;
        if (newTop + height > app.screenLines) newTop = app.screenLines - height;
        RestoreRect(atLeft - 1, atTop - 1, width, height, background);
    }
    int finalLeft = left, finalTop = top;
    if (!cancelled) {
        finalLeft = newLeft - grabOffset;
        finalTop = newTop;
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
