#include "dialogs/alerts.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/messages.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "platform/clock.h"
#include "platform/cp437.h"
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

int LabelWidth(const std::string& label) { return Length(label) - (label.find('&') != std::string::npos ? 1 : 0); }

// The box drawn with its lines, the rule and the buttons; the cells below it saved first.
void DrawAlert(const AlertLayout& layout, std::vector<AlertButton>& buttons, int focus) {
    const int n = static_cast<int>(layout.lines.size());
    const int x = layout.left, t = layout.top, width = layout.width;
    const int fg = AlertForeground(), bg = AlertBackground();
    DrawBox(x - 1, t - 1, width + 2, n + 4, bg * 16 + fg, 0, " ");
    SetColours(fg, bg);
    for (int i = 1; i <= n; ++i) {
        const std::string& line = layout.lines[static_cast<std::size_t>(i - 1)];
        // Centred on the screen; a box pushed to column 1 keeps the line one blank inside its frame.
        SetCursor(t + 1 + i, std::clamp(RoundHalfEven(39.0 - Length(line) / 2.0), x + 2, x + 2 + width - Length(line)));
        PrintText(line, false);
    }
    SetCursor(t + n + 3, x);
    PrintText("\xC3" + std::string(static_cast<std::size_t>(width + 2), '\xC4') + "\xB4", false);
    DrawButtonRow(buttons, layout.buttonRow, layout.firstButtonStart, focus);
}

// The button a key or click chose (1..3), 0 for Esc; Tab moves the focus, anything else beeps.
int RunAlert(const AlertLayout& layout, std::vector<AlertButton>& buttons, int& focus) {
    const int b = static_cast<int>(buttons.size());
    for (;;) {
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
        int result = -1;
        if (!keyText.empty()) {
            for (int k = 0; k < b && result < 0; ++k)
                if (buttons[static_cast<std::size_t>(k)].hotkey != 0 && buttons[static_cast<std::size_t>(k)].hotkey == UpperCp437(key))
                    result = k + 1;
        }
        if (result > 0) {
        } else if (key == kKeyTab && keyText.size() == 1) {
            focus = focus % b + 1;
            DrawButtonRow(buttons, layout.buttonRow, layout.firstButtonStart, focus);
        } else if (key == kKeyEnter) {
            result = focus;
        } else if (key == kKeyEsc) {
            result = 0;
        } else if (mouseButtons == kMouseLeft && mouseY == layout.buttonRow) {
            for (int k = 0; k < b; ++k) {
                const AlertButton& button = buttons[static_cast<std::size_t>(k)];
                if (mouseX >= button.firstColumn && mouseX <= button.lastColumn) result = k + 1;
            }
        } else {
            Beep();
        }
        WaitMouseRelease();
        if (result >= 0) return result;
    }
}

}  // namespace

bool LayoutAlert(std::string_view alertBox, int screenLines, AlertLayout& layout) {
    const std::size_t split = alertBox.find("][");
    if (alertBox.size() < 2 || alertBox.front() != '[' || alertBox.back() != ']' || split == std::string_view::npos)
        return false;
    layout = AlertLayout{};
    layout.lines = Split(alertBox.substr(1, split - 1), '|', kMaxAlertLines);
    layout.buttons = Split(alertBox.substr(split + 2, alertBox.size() - split - 3), '|', kMaxAlertButtons);
    const int n = static_cast<int>(layout.lines.size());
    const int b = static_cast<int>(layout.buttons.size());

    int width = 0;
    for (std::string& line : layout.lines) {
        if (Length(line) > kMaxMessageText) line.resize(kMaxMessageText);
        width = std::max(width, Length(line));
    }
    int buttonWidth = 5;
    for (const std::string& label : layout.buttons) buttonWidth += LabelWidth(label);
    if (buttonWidth >= width) width = buttonWidth + 1;
    // The row as drawn, from the first "<" to the last ">": each button but the last takes
    // its label and six columns. The box holds it with a blank on either side.
    int rowWidth = 0;
    for (int k = 0; k < b; ++k) {
        const std::string& label = layout.buttons[static_cast<std::size_t>(k)];
        rowWidth += k + 1 < b ? Length(label) + 6 : LabelWidth(label) + 2;
    }
    width = std::min(std::max(width, rowWidth), kMaxMessageText);

    const int x = std::clamp(RoundHalfEven(37.0 - width / 2.0), 1, kScreenColumns - width - 3);
    const int t = std::max(1, RoundHalfEven(screenLines / 2.0 - 2.0 - n));
    int firstStart = RoundHalfEven(x + (width - buttonWidth - b) / 2.0 + 1.0);
    // Where that start would put a button on or past the frame, the row is centred instead.
    if (firstStart + 2 <= x || firstStart + 2 + rowWidth - 1 > x + width + 2)
        firstStart = x + 1 + (width + 2 - rowWidth) / 2 - 2;
    layout.width = width;
    layout.left = x;
    layout.top = t;
    layout.buttonRow = t + n + 4;
    layout.firstButtonStart = firstStart;
    return true;
}

int ShowAlert(std::string_view alertBox, int& focus) {
    AlertLayout layout;
    if (!LayoutAlert(alertBox, app.screenLines, layout)) {
        Beep();
        return 0;
    }
    ShowMouse(false);
    std::vector<AlertButton> buttons;
    for (const std::string& label : layout.buttons) buttons.push_back({label, HotkeyOfText(label)});
    focus = std::clamp(focus, 1, static_cast<int>(buttons.size()));
    const int x = layout.left, t = layout.top;
    const int boxWidth = layout.width + 4, boxHeight = static_cast<int>(layout.lines.size()) + 6;
    std::vector<ScreenCell> saved;
    SaveRect(x - 1, t - 1, boxWidth, boxHeight, saved);
    DrawAlert(layout, buttons, focus);
    const int result = RunAlert(layout, buttons, focus);
    keyText.clear();
    ShowMouse(false);
    RestoreRect(x - 1, t - 1, boxWidth, boxHeight, saved);
    SetColours(uiTextColour, uiBackColour);
    ShowMouse(true);
    // The answer usually starts the work asked about (saving, a list): when that lasts, the
    // box goes from the terminal at once; short work leaves it to the next frame.
    KeepScreenCurrent();
    return result;
}

void ShowSecurityMissing(std::string_view wpk) {
    ShowMessage("Diese Gattung (WPK:" + std::string(wpk) + ") ist nicht vorhanden|" +
                    "Bitte eine Taste oder Maus drücken"_cp,
                kMessageDropKey);
}

int AskYesNo(std::string_view text, int& focus) {
    return ShowAlert("[" + std::string(text) + "][ &Ja | &Nein ]", focus);
}

bool CheckPrinterReady() {
    app.helpTopic = kHelpPrinterNotReady;
    for (;;) {
        if ((PrinterStatus() & kPrinterNotReady) == 0) return true;
        int focus = 1;
        if (ShowAlert("[Drucker nicht bereit!|Was nun ?][ &Wiederholen | &Abbruch ]", focus) != 1) return false;
    }
}

}  // namespace vermala
