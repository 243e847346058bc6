#include "console/messages.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "platform/video.h"

namespace vermala {

namespace {

int Length(const std::string& s) { return static_cast<int>(s.size()); }

}  // namespace

int AlertForeground() { return uiBackColour; }
int AlertBackground() { return uiTextColour; }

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
    width = std::min(width, kMaxMessageText);
    for (std::string& line : lines)
        if (Length(line) > kMaxMessageText) line.resize(kMaxMessageText);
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

    if (waitMode != kMessageStays) {
        ShowMouse(true);
        do {
            WaitEvent(kWaitPlain);
            if (mouseButtons == kMouseLeft) {
                keyText = std::string(1, static_cast<char>(ReadScreenCell(mouseY, mouseX).ch));
            } else if (mouseButtons != 0) {
                keyText = std::string(1, kKeyEsc);
            }
        } while (keyText == std::string(1, '\0'));
        // An Alt combination ended the wait: let Alt go before the menu bar can see it.
        if (ShiftState(kShiftAlt) != 0) WaitAltRelease();
    }
    if (waitMode == kMessageDropKey) keyText.clear();
    WaitMouseRelease();
    SetColours(uiTextColour, uiBackColour);
    ShowMouse(false);
    if (waitMode != kMessageStays) RestoreRect(0, 0, kScreenColumns, app.screenLines, screen);
    ShowMouse(true);
    // A message left standing announces work that may take long: the user must see it now.
    if (waitMode == kMessageStays) FlushScreen();
}

char HotkeyOfText(std::string_view text) {
    const std::size_t amp = text.find('&');
    if (amp == std::string_view::npos || amp + 1 >= text.size()) return 0;
    return UpperCp437(text[amp + 1]);
}

}  // namespace vermala
