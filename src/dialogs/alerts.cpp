#include "dialogs/alerts.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/messages.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/video.h"

namespace vermala {

namespace {

constexpr int kMaxAlertLines = 5;
constexpr int kMaxAlertButtons = 3;

std::vector<std::string> Split(std::string_view text, char separator, std::size_t limit) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos || parts.size() == limit) break;
        start = at + 1;
    }
    return parts;
}

int Length(const std::string& s) { return static_cast<int>(s.size()); }

struct AlertButton {
    std::string label;
    char hotkey = 0;
    int firstColumn = 0, lastColumn = 0;  // from its "<" to its ">"
};

void DrawButtonRow(std::vector<AlertButton>& buttons, int row, int firstStart, int focus) {
    int m = firstStart;
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        AlertButton& button = buttons[k];
        const bool focused = static_cast<int>(k) + 1 == focus;
        const std::string text = focused ? "&<" + button.label + "&>" : "<" + button.label + ">";
        const bool hasHotkey = button.label.find('&') != std::string::npos;
        button.firstColumn = m + 2;
        button.lastColumn = m + 2 + Length(button.label) - (hasHotkey ? 1 : 0) + 1;
        DrawHotkeyText(m + 2, row, AlertForeground(), AlertBackground(), text);
        m += Length(button.label) + 6;
    }
}

}  // namespace

int ShowAlert(std::string_view alertBox, int& focus) {
    const std::size_t split = alertBox.find("][");
    if (alertBox.size() < 2 || alertBox.front() != '[' || alertBox.back() != ']' || split == std::string_view::npos) {
        Beep();
        return 0;
    }
    ShowMouse(false);
    std::vector<std::string> lines = Split(alertBox.substr(1, split - 1), '|', kMaxAlertLines);
    const std::string_view buttonPart = alertBox.substr(split + 2, alertBox.size() - split - 3);
    std::vector<AlertButton> buttons;
    for (std::string& label : Split(buttonPart, '|', kMaxAlertButtons)) {
        AlertButton button;
        button.label = label;
        button.hotkey = HotkeyOfText(label);
        buttons.push_back(button);
    }
    const int n = static_cast<int>(lines.size());
    const int b = static_cast<int>(buttons.size());
    focus = std::clamp(focus, 1, b);

    int width = 0;
    for (std::string& line : lines) {
        if (Length(line) > kMaxMessageText) line.resize(kMaxMessageText);
        width = std::max(width, Length(line));
    }
    int buttonWidth = 5;
    for (const AlertButton& button : buttons)
        buttonWidth += Length(button.label) - (button.label.find('&') != std::string::npos ? 1 : 0);
    if (buttonWidth >= width) width = buttonWidth + 1;
    // The row as drawn, from the first "<" to the last ">": each button but the last takes
    // its label and six columns. The box holds it with a blank on either side.
    int rowWidth = 0;
    for (int k = 0; k < b; ++k) {
        const std::string& label = buttons[static_cast<std::size_t>(k)].label;
        rowWidth += k + 1 < b ? Length(label) + 6 : Length(label) - (label.find('&') != std::string::npos ? 1 : 0) + 2;
    }
    width = std::min(std::max(width, rowWidth), kMaxMessageText);

    const int lastRow = app.screenLines;
    const int x = std::clamp(RoundHalfEven(37.0 - width / 2.0), 1, kScreenColumns - width - 3);
    const int t = std::max(1, RoundHalfEven(lastRow / 2.0 - 2.0 - n));
    const int boxWidth = width + 4, boxHeight = n + 6;

    std::vector<ScreenCell> saved;
    SaveRect(x - 1, t - 1, boxWidth, boxHeight, saved);
    const int fg = AlertForeground(), bg = AlertBackground();
    DrawBox(x - 1, t - 1, width + 2, n + 4, bg * 16 + fg, 0, " ");
    SetColours(fg, bg);
    for (int i = 1; i <= n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i - 1)];
        SetCursor(t + 1 + i, RoundHalfEven(39.0 - Length(line) / 2.0));
        PrintText(line, false);
    }
    SetCursor(t + n + 3, x);
    PrintText("\xC3" + std::string(static_cast<std::size_t>(width + 2), '\xC4') + "\xB4", false);
    const int buttonRow = t + n + 4;
    int firstStart = RoundHalfEven(x + (width - buttonWidth - b) / 2.0 + 1.0);
    // Where that start would put a button on or past the frame, the row is centred instead.
    if (firstStart + 2 <= x || firstStart + 2 + rowWidth - 1 > x + width + 2)
        firstStart = x + 1 + (width + 2 - rowWidth) / 2 - 2;
    DrawButtonRow(buttons, buttonRow, firstStart, focus);

    int result = 0;
    bool done = false;
    while (!done) {
        ShowMouse(true);
        WaitEvent(kWaitPlain);
        ShowMouse(false);
        if (ShiftState(kShiftAlt) != 0) {
            AltKeyToChar();
            ClearEvent();
            // Alt still down after the box closes would open the menu bar in the next wait.
            WaitAltRelease();
        }
        const char key = keyText.empty() ? '\0' : keyText[0];
        int hit = 0;
        if (!keyText.empty()) {
            for (int k = 0; k < b && hit == 0; ++k)
                if (buttons[static_cast<std::size_t>(k)].hotkey != 0 && buttons[static_cast<std::size_t>(k)].hotkey == UpperCp437(key))
                    hit = k + 1;
        }
        if (hit != 0) {
            result = hit;
            done = true;
        } else if (key == kKeyTab && keyText.size() == 1) {
            focus = focus % b + 1;
            DrawButtonRow(buttons, buttonRow, firstStart, focus);
        } else if (key == kKeyEnter) {
            result = focus;
            done = true;
        } else if (key == kKeyEsc) {
            result = 0;
            done = true;
        } else if (mouseButtons == kMouseLeft && mouseY == buttonRow) {
            for (int k = 0; k < b; ++k) {
                const AlertButton& button = buttons[static_cast<std::size_t>(k)];
                if (mouseX >= button.firstColumn && mouseX <= button.lastColumn) {
                    result = k + 1;
                    done = true;
                }
            }
        } else {
            Beep();
        }
        WaitMouseRelease();
    }
    keyText.clear();
    ShowMouse(false);
    RestoreRect(x - 1, t - 1, boxWidth, boxHeight, saved);
    SetColours(uiTextColour, uiBackColour);
    ShowMouse(true);
    // The answer usually starts the work asked about (saving, a list): the box goes at once.
    FlushScreen();
    return result;
}

int AskYesNo(std::string_view text, int& focus) {
    return ShowAlert("[" + std::string(text) + "][ &Ja | &Nein ]", focus);
}

bool CheckPrinterReady() {
    app.helpTopic = "Drucker nicht bereit";
    for (;;) {
        if ((PrinterStatus() & kPrinterNotReady) == 0) return true;
        int focus = 1;
        if (ShowAlert("[Drucker nicht bereit!|Was nun ?][ &Wiederholen | &Abbruch ]", focus) != 1) return false;
    }
}

}  // namespace vermala
