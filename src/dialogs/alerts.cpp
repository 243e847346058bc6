#include "dialogs/alerts.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "core/app_state.h"

namespace {

constexpr int kMaxAlertLines = 5;
constexpr int kMaxAlertButtons = 3;
// Inner text width that still keeps a box with its frame and margins on the screen.
constexpr int kMaxBoxText = kScreenColumns - 4;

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

// Alert colours: the inverse of normal text.
int AlertForeground() { return uiBackColour; }
int AlertBackground() { return uiTextColour; }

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

void DrawHotkeyText(int column, int row, int foreground, int background, std::string_view text) {
    ShowMouse(false);
    if (column + row != 0) SetCursor(row, column);
    for (;;) {
        const std::size_t amp = text.find('&');
        SetColours(foreground, background);
        if (amp == std::string_view::npos) {
            PrintText(text, false);
            break;
        }
        PrintText(text.substr(0, amp), false);
        if (amp + 1 < text.size()) {
            if (foreground == 0) SetColours(background + 8, background);
            else SetColours(foreground + 8, background);
            PrintText(text.substr(amp + 1, 1), false);
        }
        text = amp + 2 <= text.size() ? text.substr(amp + 2) : std::string_view();
    }
    SetColours(foreground, background);
    ShowMouse(true);
}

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
        if (Length(line) > kMaxBoxText) line.resize(kMaxBoxText);
        width = std::max(width, Length(line));
    }
    int buttonWidth = 5;
    for (const AlertButton& button : buttons)
        buttonWidth += Length(button.label) - (button.label.find('&') != std::string::npos ? 1 : 0);
    if (buttonWidth >= width) width = buttonWidth + 1;
    width = std::min(width, kMaxBoxText);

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
    const int firstStart = RoundHalfEven(x + (width - buttonWidth - b) / 2.0 + 1.0);
    DrawButtonRow(buttons, buttonRow, firstStart, focus);

    int result = 0;
    bool done = false;
    while (!done) {
        ShowMouse(true);
        WaitEvent(2);
        ShowMouse(false);
        if (ShiftState(8) != 0) {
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
        } else if (mouseButtons == 1 && mouseY == buttonRow) {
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
    return result;
}

int AskYesNo(std::string_view text, int& focus) {
    return ShowAlert("[" + std::string(text) + "][ &Ja | &Nein ]", focus);
}

void ShowMessage(std::string_view text, int waitMode) {
    ShowMouse(false);
    // Its own copy of the screen, not the one whole-screen slot: the help key can bring a
    // message up while an open menu or a window move holds that slot.
    std::vector<ScreenCell> screen;
    SaveRect(0, 0, kScreenColumns, app.screenLines, screen);
    char code = 0;
    if (text.size() >= 2 && text[0] == '[') {
        const char c = text[1];
        if (c == '1' || c == '4' || (c >= 'A' && c <= 'V')) {
            code = c;
            text.remove_prefix(2);
        }
    }
    const std::size_t bar = text.find('|');
    std::vector<std::string> lines;
    int width = 0;
    if (bar == std::string_view::npos) {
        lines.emplace_back(text);
        width = static_cast<int>(text.size());
    } else {
        lines.emplace_back(text.substr(0, bar));
        lines.emplace_back(text.substr(bar + 1));
        const int k = static_cast<int>(bar) + 1;
        const int total = static_cast<int>(text.size());
        width = k >= total / 2.0 ? k : total - k;
    }
    width = std::min(width, kMaxBoxText);
    for (std::string& line : lines)
        if (Length(line) > kMaxBoxText) line.resize(kMaxBoxText);
    const int h = lines.size() == 1 ? 5 : 6;
    const int lastRow = app.screenLines;
    int x = RoundHalfEven(39.0 - width / 2.0), y = RoundHalfEven((lastRow - h) / 2.0);
    if (code == '1') {
        x = 1;
        y = 1;
    } else if (code == '4') {
        x = 75 - width;
        y = 20 - h;
    } else if (code >= 'A' && code <= 'V') {
        y = code - 'A' + 1;
        x = RoundHalfEven(40.0 - width / 2.0);
    }
    // Keep the whole box on the screen whatever the text.
    x = std::clamp(x, 1, kScreenColumns - width - 3);
    y = std::clamp(y, 1, std::max(1, lastRow - h + 1));

    const int fg = AlertForeground(), bg = AlertBackground();
    DrawBox(x - 1, y - 1, width + 2, h - 2, bg * 16 + fg, 0, " ");
    for (std::size_t i = 0; i < lines.size(); ++i)
        DrawHotkeyText(x + 2, y + 2 + static_cast<int>(i), fg, bg, lines[i]);

    if (waitMode != 0) {
        ShowMouse(true);
        do {
            WaitEvent(2);
            if (mouseButtons == 1) {
                keyText = std::string(1, static_cast<char>(ReadScreenCell(mouseY, mouseX).ch));
            } else if (mouseButtons != 0) {
                keyText = std::string(1, kKeyEsc);
            }
        } while (keyText == std::string(1, '\0'));
        // An Alt combination ended the wait: let Alt go before the menu bar can see it.
        if (ShiftState(8) != 0) WaitAltRelease();
    }
    if (waitMode == 2) keyText.clear();
    WaitMouseRelease();
    SetColours(uiTextColour, uiBackColour);
    ShowMouse(false);
    if (waitMode != 0) RestoreRect(0, 0, kScreenColumns, app.screenLines, screen);
    ShowMouse(true);
}

bool CheckPrinterReady() {
    app.helpTopic = "Drucker nicht bereit";
    for (;;) {
        if ((PrinterStatus() & kPrinterNotReady) == 0) return true;
        int focus = 1;
        if (ShowAlert("[Drucker nicht bereit!|Was nun ?][ &Wiederholen | &Abbruch ]", focus) != 1) return false;
    }
}

char HotkeyOfText(std::string_view text) {
    const std::size_t amp = text.find('&');
    if (amp == std::string_view::npos || amp + 1 >= text.size()) return 0;
    return UpperCp437(text[amp + 1]);
}
