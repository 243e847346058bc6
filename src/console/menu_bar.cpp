/*
 * Holds the texts, hotkeys and help lines of the menu bar in one shared table and turns keys and
 * mouse input into a command name. FillMenuBar loads the table; WaitEvent enters through RunMenu
 * or AltMenu. A MenuSession saves the screen, repeats drawing, waiting and interpreting, then
 * restores the screen. Between these steps input travels in keyText and scanCode, where mouse
 * actions become Enter or Esc. The choice is not returned but left in inputEvent.command, which
 * WaitEvent hands to RunCommand.
 */
#include "console/menu_bar.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_commands.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/video.h"

namespace vermala {

// Menus and entries count from 1; entry 0 of a menu holds its title with the title's hotkey and
// help. The first empty text ends a menu.
MenuBar menuBar;

namespace {

constexpr int kHelpLineEnd = 67;  // the bottom row from here on belongs to the clock

// The character after the first '&' becomes the hotkey and the mark is dropped: "E&xit" gives the
// text "Exit" and the hotkey "x". A mark at the very end gives no hotkey.
void StoreWithHotkey(int menu, int entry, const std::string& item) {
    const std::size_t amp = item.find('&');
    auto m = static_cast<std::size_t>(menu), e = static_cast<std::size_t>(entry);
    if (amp == std::string::npos) {
        menuBar.entryText[m][e] = item;
        menuBar.entryHotkey[m][e].clear();
        return;
    }
    menuBar.entryText[m][e] = item.substr(0, amp) + item.substr(amp + 1);
    menuBar.entryHotkey[m][e] = amp + 1 < item.size() ? item.substr(amp + 1, 1) : std::string();
}

// Like Hotkey and Help below, this indexes without a check, so menu and entry must lie within the
// table.
const std::string& Text(int menu, int entry) {
    return menuBar.entryText[static_cast<std::size_t>(menu)][static_cast<std::size_t>(entry)];
}
const std::string& Hotkey(int menu, int entry) {
    return menuBar.entryHotkey[static_cast<std::size_t>(menu)][static_cast<std::size_t>(entry)];
}
const std::string& Help(int menu, int entry) {
    return menuBar.entryHelp[static_cast<std::size_t>(menu)][static_cast<std::size_t>(entry)];
}

void WriteAt(int row, int column, int foreground, int background, std::string_view text) {
    SetCursor(row, column);
    SetColours(foreground, background);
    PrintText(text, false);
}

// The help text on the bottom row, blanks up to column 67; the clock columns stay.
void WriteHelpLine(const std::string& help) {
    // Cut, then padded: a short text wipes a longer one before it, and a long one stops short of
    // the clock at column 69.
    std::string line = help.substr(0, std::min<std::size_t>(help.size(), kHelpLineEnd));
    line.resize(kHelpLineEnd, ' ');
    WriteAt(app.screenLines, 1, uiTextColour, uiBackColour, line);
}

// Commands are 20 characters, cut or filled with blanks, so texts that agree in their first 20
// characters are the same command.
std::string Pad20(std::string_view text) {
    std::string padded(text.substr(0, std::min<std::size_t>(text.size(), 20)));
    padded.resize(20, ' ');
    return padded;
}

int EntryCount(int menu) {
    int n = 0;
    while (n < kMaxMenuEntries && !Text(menu, n + 1).empty()) ++n;
    return n;
}

bool SameLetter(const std::string& hotkey, char c) {
    return !hotkey.empty() && UpperCp437(hotkey[0]) == UpperCp437(c);
}

// The interactive state of one RunMenu call.
struct MenuSession {
    int& menu;
    int& pullDown;
    // shownMenu stays 0 until a pull-down has been drawn.
    int shownMenu = 0;
    int shownEntry = 0;
    int selected = 1;
    // One past the last entry: 5 for a menu of four.
    int limit = 1;
    int clickMode = 1;  // 0 while the left button drags the highlight
    int widest = 0;     // w: the longest entry of the menu last measured
    int lastButtons = 0;

    void Redraw() {
        // With the bar alone shownMenu is still 0, so this never returns early and Left or Right
        // shows at once.
        if (menu == shownMenu && selected == shownEntry) return;
        const int n = EntryCount(menu);
        limit = n + 1;
        widest = 0;
        for (int i = 1; i <= n; ++i) widest = std::max(widest, static_cast<int>(Text(menu, i).size()));
        if (selected >= 0 && selected < 16 && Text(menu, selected) == "-") ++selected;
        if (selected < 0) selected = 0;
        // The highlight is carried over from the menu before: going from entry 7 to a menu of four
        // gives limit 5 and lands on entry 4.
        if (selected >= limit) selected = limit - 1;
        shownEntry = selected;
        ShowMouse(false);
        const int column = TitleColumn(menu);
        if (menu != shownMenu) {
            // A new menu starts from the saved screen, which removes the old pull-down and title
            // highlight; a mere change of entry repaints only the rows.
            RestoreScreen();
            WriteAt(1, column, uiBackColour, uiTextColour, Text(menu, 0) + " ");
            WriteHelpLine(Help(menu, 0));
        }
        if (pullDown != 0) {
            const int attribute = uiBackColour * 16 + uiTextColour;
            if (menu != shownMenu) {
                DrawBox(column - 1, 1, widest + 2, n, attribute, 0, " ");
                DrawShadow(column - 1, 1, widest + 2, n);
                shownMenu = menu;
            }
            for (int i = 1; i <= n; ++i) {
                const std::string& text = Text(menu, i);
                if (text == "-") {
                    WriteAt(i + 2, column + 1, uiTextColour, uiBackColour,
                            std::string(static_cast<std::size_t>(widest + 2), '\xC4'));
                    continue;
                }
                const int background = i == selected ? uiCursorColour : uiBackColour;
                const int foreground = i == selected ? uiBackColour : uiTextColour;
                // The leading blank shifts the text by one cell: in "Exit" the "x" has index 1 and
                // is lit at column + 3.
                std::string shown = " " + text;
                shown.resize(static_cast<std::size_t>(widest + 2), ' ');
                WriteAt(i + 2, column + 1, foreground, background, shown);
                const std::string& hotkey = Hotkey(menu, i);
                if (!hotkey.empty()) {
                    const std::size_t at = text.find(hotkey[0]);
                    if (at != std::string::npos)
                        WriteAt(i + 2, column + 2 + static_cast<int>(at), uiTextColour + 8, background, hotkey);
                }
            }
            WriteHelpLine(Help(menu, selected));
        }
        SetColours(uiTextColour, uiBackColour);
        ShowMouse(true);
    }

    void MouseStep() {
        if (mouseButtons == kMouseRight) {
            keyText = std::string(1, kKeyEsc);
            return;
        }
        // A press that opened or stayed on the bar and is still held has become a drag.
        if ((lastButtons & kMouseLeft) != 0 && (mouseButtons & kMouseLeft) != 0 && clickMode == 1 && mouseY != 1) clickMode = 0;
        if (mouseY == 1) {
            int m = 0;
            for (int i = 1; i <= menuBar.menuCount && m == 0; ++i)
                if (mouseX >= TitleColumn(i) && mouseX < TitleColumn(i + 1)) m = i;
            // Still on the title of the open menu: wait for the next change. A release completes
            // the click and highlights entry 1; a button still down means the pointer moved, so a
            // drag begins.
            if (m != 0 && m == shownMenu) {
                WaitMouseChange();
                if ((mouseButtons & kMouseLeft) == 0) {
                    clickMode = 1;
                    selected = 1;
                } else {
                    clickMode = 0;
                }
            } else if (m != 0) {
                menu = m;
                pullDown = 1;  // a click on a title opens its menu, also from the bar alone
                keyText.clear();
                scanCode = -1;
                selected = 0;
                clickMode = 1;
            } else {
                keyText = std::string(1, kKeyEsc);
                ShowMouse(true);
                WaitMouseChange();
            }
        } else if (pullDown != 0 && PointInRect(mouseX, mouseY, TitleColumn(menu) + 1, 2, widest + 1, limit)) {
            // Entry i stands on row i + 2, so row 5 gives entry 3 and row 2 gives 0, which
            // highlights nothing.
            const int entry = mouseY - 2;
            if (Text(menu, entry) != "-") selected = entry;
            // In click mode a button value of 1 chooses at once. During a drag clickMode is 0 and
            // a button is down, so the highlight only follows the pointer.
            if (clickMode == mouseButtons) keyText = std::string(1, kKeyEnter);
        } else if (clickMode == 1) {
            // A press outside closes the menu, but a drag may leave it and come back.
            keyText = std::string(1, kKeyEsc);
        }
        lastButtons = mouseButtons;
    }

    // A press right of the last title closes the menu before anything is drawn: the first
    // poll of the loop would otherwise drop that Esc and open menu 1.
    bool ClosedByTheFirstPress() {
        if (mouseButtons == 0) return false;
        // The screen under the menu is not yet measured: do it before the mouse looks.
        limit = EntryCount(menu) + 1;
        widest = 0;
        for (int i = 1; i < limit; ++i) widest = std::max(widest, static_cast<int>(Text(menu, i).size()));
        MouseStep();
        return keyText == std::string(1, kKeyEsc);
    }

    // Polls until a key, a click or Alt comes; Alt and the mouse become what they mean.
    void AwaitInput() {
        // The Alt that led here must be up first, or the loop below would take it for the Alt that
        // closes the menu.
        WaitAltRelease();
        bool altHeld = false;
        for (;;) {
            // Kept before the poll overwrites it; MouseStep compares both states to recognise a
            // held button.
            lastButtons = mouseButtons;
            PollInput();
            // Letting go after a drag chooses the highlighted entry.
            if (clickMode == 0 && mouseButtons == 0) keyText = std::string(1, kKeyEnter);
            altHeld = ShiftState(kShiftAlt) != 0;
            if (!keyText.empty() || scanCode != 0 || altHeld || mouseButtons != 0) break;
        }
        if (altHeld) keyText = std::string(1, kKeyEsc);
        if (mouseButtons != 0) MouseStep();
    }

    // A letter chooses the entry of the open pull-down, or on the bar alone opens its menu.
    void TakeHotkey() {
        const char c = keyText[0];
        if (pullDown != 0) {
            for (int i = 1; i < limit; ++i) {
                if (Text(menu, i) != "-" && SameLetter(Hotkey(menu, i), c)) {
                    selected = i;
                    keyText = std::string(1, kKeyEnter);
                    return;
                }
            }
            return;
        }
        for (int m = 1; m <= menuBar.menuCount; ++m) {
            if (SameLetter(Hotkey(m, 0), c)) {
                menu = m;
                pullDown = 1;
                selected = 1;
                return;
            }
        }
    }

    // Enter or Down opens the pull-down of the bar; the arrows move the highlight.
    void MoveByKeys() {
        if (pullDown == 0 && (keyText == std::string(1, kKeyEnter) || scanCode == kScanDown)) {
            pullDown = 1;
            selected = 1;
            // The key is used up by opening: Down would otherwise move on to entry 2, and Enter
            // would make Run close the menu.
            scanCode = 0;
            keyText.clear();
        }
        const int last = limit - 1;
        if (last >= 1 && (scanCode == kScanUp || scanCode == kScanDown)) {
            const int step = scanCode == kScanUp ? -1 : 1;
            // With four entries and a separator at 3, Down from 2 passes 3 and stops at 4; from 4
            // it wraps to 1. The count of tries ends the search even if there are only separators.
            for (int tries = 0; tries <= last; ++tries) {
                selected += step;
                if (selected < 1) selected = last;
                if (selected > last) selected = 1;
                if (Text(menu, selected) != "-") break;
            }
        }
        if (scanCode == kScanLeft) menu = menu <= 1 ? menuBar.menuCount : menu - 1;
        if (scanCode == kScanRight) menu = menu >= menuBar.menuCount ? 1 : menu + 1;
    }

    // The chosen entry into the input event, the screen as it was under the menu.
    void Close() {
        SetColours(uiTextColour, uiBackColour);
        // After Esc the input event stays untouched, so WaitEvent finds no command from this menu.
        if (keyText != std::string(1, kKeyEsc)) {
            inputEvent.command = Pad20(Text(menu, selected));
            inputEvent.kind = kEventMenuCommand;
        }
        ShowMouse(false);
        RestoreScreen();
        DrawMenuBar(false);
        // An Esc left here would end WaitEvent as if typed for the caller.
        keyText.clear();
        // WaitEvent tests mouseButtons after the menu: a left button still down would reach
        // HitTestWindows, whose ClearEvent wipes the stored command.
        WaitMouseRelease();
        ShowMouse(true);
    }

    void Run() {
        DrawMenuBar(true);
        ShowMouse(false);
        // Saved once, with the hotkeys already lit, and restored for each new menu; that is why
        // Close draws the bar again without them.
        SaveScreen();
        // No control places the cursor while a menu is open.
        const bool cursorWasVisible = CursorVisible();
        SetCursorVisible(false);
        bool closed = ClosedByTheFirstPress();
        while (!closed) {
            Redraw();
            AwaitInput();
            if (keyText == std::string(1, kKeyEsc)) break;
            if (!keyText.empty()) TakeHotkey();
            MoveByKeys();
            closed = keyText == std::string(1, kKeyEnter);
        }
        Close();
        SetCursorVisible(cursorWasVisible);
    }
};

}  // namespace

MenuEntry GetMenuEntry(int menu, int entry) { return {Text(menu, entry), Hotkey(menu, entry), Help(menu, entry)}; }

// Neighbouring items with the same title form one menu, so a title that returns after another one
// starts a second menu. An item without a label only supplies the title's help. Labels beyond
// kMaxMenuEntries are dropped, and a title beyond kMaxMenus ends the filling.
void FillMenuBar(std::span<const MenuItem> items) {
    menuBar = MenuBar{};
    int menu = 0, entry = 0;
    std::string_view title;
    for (const MenuItem& item : items) {
        if (menu == 0 || item.title != title) {
            if (menu == kMaxMenus) break;
            title = item.title;
            entry = 0;
            StoreWithHotkey(++menu, 0, ToCp437(title));
        }
        const auto m = static_cast<std::size_t>(menu);
        if (item.label.empty()) {
            menuBar.entryHelp[m][0] = ToCp437(item.hint);
        } else if (entry < kMaxMenuEntries) {
            StoreWithHotkey(menu, ++entry, ToCp437(item.label));
            menuBar.entryHelp[m][static_cast<std::size_t>(entry)] = ToCp437(item.hint);
        }
    }
    menuBar.menuCount = menu;
}

// Gives a label the form Close stores, so the two can be compared: "E&xit" becomes "Exit" and 16
// blanks.
std::string MenuCommand(std::string_view label) {
    std::string text = ToCp437(label);
    const std::size_t amp = text.find('&');
    if (amp != std::string::npos) text.erase(amp, 1);
    return Pad20(text);
}

// Each title takes its length plus two columns: "File" and "Edit" start at 1 and 7, and menu 3
// would start at 13. Asking for one menu past the last gives the right-hand limit for the mouse
// tests.
int TitleColumn(int menu) {
    int column = 1;
    for (int m = 1; m < menu && m <= kMaxMenus; ++m) column += static_cast<int>(Text(m, 0).size()) + 2;
    return column;
}

void DrawMenuBar(bool highlightHotkeys) {
    ShowMouse(false);
    WriteAt(1, 1, uiTextColour, uiBackColour, std::string(80, ' '));
    for (int m = 1; m <= kMaxMenus && !Text(m, 0).empty(); ++m) {
        const std::string& title = Text(m, 0);
        WriteAt(1, TitleColumn(m), uiTextColour, uiBackColour, title);
        const std::string& hotkey = Hotkey(m, 0);
        if (highlightHotkeys && !hotkey.empty()) {
            const std::size_t at = title.find(hotkey[0]);
            if (at != std::string::npos)
                WriteAt(1, TitleColumn(m) + static_cast<int>(at), uiTextColour + 8, uiBackColour, hotkey);
        }
    }
    SetColours(uiTextColour, uiBackColour);
    ShowMouse(true);
}

void RunMenu(int& menu, int& pullDown) {
    // The clamp below needs an upper bound of at least 1.
    if (menuBar.menuCount == 0) return;
    menu = std::clamp(menu, 1, menuBar.menuCount);
    MenuSession session{menu, pullDown};
    session.Run();
}

// Waits, while Alt is held, for the key that goes with it. Alt released alone enters the bar
// without a pull-down, and a title's hotkey opens that menu. Other characters stay in hotkey,
// which WaitEvent passes to RunCommand behind a "?". WaitEvent sets menuBusy before calling this,
// so the one-pass waits do not open the menu again.
void AltMenu() {
    DrawMenuBar(true);
    while (scanCode == 0) {
        if (ShiftState(kShiftAlt) == 0) break;
        WaitEvent(kWaitOnePass);
    }
    if (scanCode == 0) {
        int menu = 1, pullDown = 0;
        RunMenu(menu, pullDown);
        return;
    }
    AltKeyToChar();
    const char c = keyText[0];
    for (int m = 1; m <= menuBar.menuCount; ++m) {
        if (SameLetter(Hotkey(m, 0), c)) {
            // The letter is spent on the title; left in place, it would be run as a command after
            // an Esc.
            inputEvent.hotkey = " ";
            int menu = m, pullDown = 1;
            RunMenu(menu, pullDown);
            DrawMenuBar(false);
            return;
        }
    }
    const int code = static_cast<unsigned char>(c);
    if (code >= 1 && code <= 10) {
        // Alt+F4 closes, Alt+F7 moves; 8 and 10 name parts no window style offers.
        static constexpr int kPartOfCode[11] = {0, 0, 0, 0, kPartCloseBox, 0, 0, kPartMove, 2, 0, 8};
        const int part = kPartOfCode[code];
        const int active = windowStack.activeWindow;
        // Without an active window the style is 0, so the test below fails and the key only beeps.
        const int style = active == 0 ? 0 : windowStack.windows[static_cast<std::size_t>(active)].style;
        if ((style & part) != 0) {
            inputEvent.part = static_cast<std::int16_t>(part);
            inputEvent.window = static_cast<std::int16_t>(active);
            WindowCommand(active);
            inputEvent.hotkey = " ";
            keyText.clear();
        } else {
            Beep();
        }
    }
    inputEvent.kind = kEventAltHandled;
    DrawMenuBar(false);
}

// Searches menus from last to first and entries from top to bottom: if menus 2 and 4 share a
// letter, menu 4 wins. Without a match the character itself becomes the command.
std::string FindHotkeyCommand(char c) {
    for (int m = menuBar.menuCount; m >= 1; --m)
        for (int e = 1; e <= kMaxMenuEntries && !Text(m, e).empty(); ++e)
            if (SameLetter(Hotkey(m, e), c)) return Text(m, e);
    return std::string(1, c);
}

// Carries nothing out: it stores the command for whoever called WaitEvent. Text starting with "?"
// is looked up by its last character, other text is taken as it stands.
void RunCommand(std::string_view text) {
    ShowMouse(false);
    std::string command(text);
    if (!command.empty() && command[0] == '?') command = FindHotkeyCommand(command.back());
    keyText.clear();
    inputEvent.command = Pad20(command);
    // This mark ends the loop in WaitEvent.
    inputEvent.hotkey = "?";
    ShowMouse(true);
}

void ResetMenuBar() { menuBar = MenuBar{}; }

namespace {
// Runs inside ResetApplicationState.
const bool kResetRegistered = RegisterStateReset(ResetMenuBar);
}  // namespace

}  // namespace vermala
