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

namespace {

// A message's box: its one or two lines and where it stands.
struct MessageBox {
    std::vector<std::string> lines;
    int width = 0, height = 0, x = 0, y = 0;
};

// "[1" top left, "[4" low right, "[A".."[V" on row 1..22; otherwise the box is centred.
MessageBox LayoutMessage(std::string_view text) {
    char code = 0;
    if (text.size() >= 2 && text[0] == '[') {
        const char c = text[1];
        if (c == '1' || c == '4' || (c >= 'A' && c <= 'V')) {
            code = c;
            text.remove_prefix(2);
        }
    }
    MessageBox box;
    const std::size_t bar = text.find('|');
    if (bar == std::string_view::npos) {
        box.lines.emplace_back(text);
        box.width = static_cast<int>(text.size());
    } else {
        box.lines.emplace_back(text.substr(0, bar));
        box.lines.emplace_back(text.substr(bar + 1));
        const int k = static_cast<int>(bar) + 1;
        const int total = static_cast<int>(text.size());
        box.width = k >= total / 2.0 ? k : total - k;
    }
    box.width = std::min(box.width, kMaxMessageText);
    for (std::string& line : box.lines)
        if (Length(line) > kMaxMessageText) line.resize(kMaxMessageText);
    box.height = box.lines.size() == 1 ? 5 : 6;
    const int lastRow = app.screenLines;
    box.x = RoundHalfEven(39.0 - box.width / 2.0);
    box.y = RoundHalfEven((lastRow - box.height) / 2.0);
    if (code == '1') {
        box.x = 1;
        box.y = 1;
    } else if (code == '4') {
        box.x = 75 - box.width;
        box.y = 20 - box.height;
    } else if (code >= 'A' && code <= 'V') {
        box.y = code - 'A' + 1;
        box.x = RoundHalfEven(40.0 - box.width / 2.0);
    }
    // Keep the whole box on the screen whatever the text.
    box.x = std::clamp(box.x, 1, kScreenColumns - box.width - 3);
    box.y = std::clamp(box.y, 1, std::max(1, lastRow - box.height + 1));
    return box;
}

// Waits for a key or a click: a left click answers with the character under the pointer.
void AwaitMessageAnswer() {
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

}  // namespace

void ShowMessage(std::string_view text, int waitMode) {
    ShowMouse(false);
    // Its own copy of the screen, not the one whole-screen slot: the help key can bring a
    // message up while an open menu or a window move holds that slot.
    std::vector<ScreenCell> screen;
    SaveRect(0, 0, kScreenColumns, app.screenLines, screen);
    const MessageBox box = LayoutMessage(text);
    const int fg = AlertForeground(), bg = AlertBackground();
    DrawBox(box.x - 1, box.y - 1, box.width + 2, box.height - 2, bg * 16 + fg, 0, " ");
    for (std::size_t i = 0; i < box.lines.size(); ++i)
        DrawHotkeyText(box.x + 2, box.y + 2 + static_cast<int>(i), fg, bg, box.lines[i]);

    if (waitMode != kMessageStays) AwaitMessageAnswer();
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
