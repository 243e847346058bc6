#pragma once
// The menu bar on row 1 with its five pull-down menus, filled once from the caller's table.
#include <span>
#include <string>
#include <string_view>

namespace vermala {

constexpr int kMaxMenus = 5;
constexpr int kMaxMenuEntries = 12;

// Entry 0 of each menu is its title; "-" is a separator; an empty text ends the menu.
// Menu index 0 is never used. Texts are CP437.
struct MenuBar {
    int menuCount = 0;
    std::string entryText[kMaxMenus + 1][16];
    std::string entryHotkey[kMaxMenus + 1][16];  // the character after "&", empty if none
    std::string entryHelp[kMaxMenus + 1][16];
};
extern MenuBar menuBar;

// One cell of the three arrays.
struct MenuEntry {
    std::string text, hotkey, help;
};
MenuEntry GetMenuEntry(int menu, int entry);

// One row of the caller's menu table (UTF-8, "&" before the hotkey): an entry of the menu
// `title`, "-" a separator, or with an empty label the help of the title itself. A new title
// starts the next menu; rows keep their order.
struct MenuItem {
    std::string_view title, label, hint;
};
void FillMenuBar(std::span<const MenuItem> items);
// The 20-character command a chosen entry hands on (CP437, without "&", padded or cut).
std::string MenuCommand(std::string_view label);
void DrawMenuBar(bool highlightHotkeys);
// Column of menu m's title on row 1 (m up to menuCount + 1).
int TitleColumn(int menu);
// The interactive menu; pullDown 1 starts with `menu` open at entry 1, 0 with the bar only.
void RunMenu(int& menu, int& pullDown);
// Alt pressed alone or with a key, from WaitEvent.
void AltMenu();
// Hands a chosen entry (or "?" + an Alt character) to the caller of WaitEvent.
void RunCommand(std::string_view text);
// The entry with hotkey c (last menu first), or c itself.
std::string FindHotkeyCommand(char c);

void ResetMenuBar();

}  // namespace vermala
