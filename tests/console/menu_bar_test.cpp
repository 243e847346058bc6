// The menu table, the hotkey search and the interactive menu reached from the event loop.
#include <gtest/gtest.h>

#include <functional>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "core/app_state.h"
#include "shell/error_handler.h"
#include "platform/clock.h"
#include "support/session.h"

namespace vermala {

namespace {

// Drives the menu bar by queueing keys, shift changes, pauses and mouse actions and then calling
// WaitEvent, which works through the queue. The outcome is read from global state: inputEvent,
// keyText, menuBusy and the screen cells. A wait ends by returning an event or by throwing
// HeadlessScriptExhausted when the queue runs dry, and tests that look at an open menu rely on the
// exception to stop there. Input therefore has to be queued before the wait. SetUp rebuilds the
// desktop, and the scripted test calls it again for each script because the global state would
// otherwise carry over.
struct MenuBarTest : ::testing::Test {
    void SetUp() override {
        StartDesktop();
    }
    // Runs the main loop's wait; true when it was still waiting as the script ran out.
    static bool WaitUntilScriptEnds() {
        // The exception is the normal way out for a test that inspects an open menu; a plain
        // return means some input produced an event, which such a test treats as failure.
        try {
            WaitEvent(0);
        } catch (const HeadlessScriptExhausted&) {
            return true;
        }
        return false;
    }
    // The command is a CP437 field, so it is cut at a NUL or its trailing blanks and converted
    // before it can equal a UTF-8 literal from this source.
    static std::string Command() { return Cp437ToUtf8(FieldText(inputEvent.command)); }
    // The screen apart from the clock, which Alt handling may start.
    static std::string ScreenWithoutClock() {
        // Working on CP437 keeps one byte per cell, so substr counts columns. On row 25 the first
        // 67 columns are kept and columns 68 to 80 dropped, since a clock started by Alt may tick
        // between two pictures.
        std::string all;
        for (int r = 1; r < 25; ++r) all += ScreenRowCp437(r);
        return all + ScreenRowCp437(25).substr(0, 67);
    }
};

TEST_F(MenuBarTest, TableIsReadWithTextsHotkeysAndHelpAsWritten) {
    EXPECT_EQ(menuBar.menuCount, 5);
    struct Row {
        int menu, entry;
        const char *text, *hotkey, *help;
    };
    // Entry 0 is the menu's title, "-" is a separator line and an empty text marks the place after
    // the last entry, such as 1/12 after Euro-Umstellung at 1/11. Entry numbers count the
    // separators too, which the row arithmetic of the pull-down depends on.
    const Row rows[] = {
        {1, 0, "Depot", "D", "aufrufen, eröffnen, bearbeiten"},
        {1, 1, "...aufrufen", "a", "Aufrufen, um dann damit zu arbeiten"},
        {1, 2, "-", "", ""},
        {1, 3, "Neues Depot eröffnen", "N", "Eingabe und erfassung eines neuen Depots"},
        {1, 5, "Autostartgenerator", "u", "Definition des zum Programmstart zu bearbeitenden Depots"},
        {1, 7, "Stammdaten bearbeiten", "b", "Depotbezogene Daten eingeben,ansehen oder ändern"},
        {1, 9, "Stammdaten laden", "l", "einladen von alten Stammdaten."},
        {1, 10, "-", "", ""},
        {1, 11, "Euro-Umstellung", "m", "DM-Depot auf Euro umstellen, das DM-Depot bleibt als Sicherung"},
        {1, 12, "", "", ""},
        {2, 3, "Zinsen, Dividenden, BezR", "Z", "Erfassen von Kontogutschriften"},
        {2, 4, "Kapitalmaßnahme", "h", "Split oder Zusammenlegung von Aktien und Fonds"},
        {2, 5, "Wertpapierverwaltung", "v", "ISIN und Fondsklasse eines erfassten Wertpapiers"},
        {2, 6, "-", "", ""},
        {2, 7, "Kurse einlesen", "K", "Kurse mit Datum aus einer CSV-Datei in die Kurshistorie"},
        {2, 8, "-", "", ""},
        {2, 9, "Buchung stornieren", "c", "Zurücknehmen der zuletzt erfassten Buchung"},
        {2, 10, "", "", ""},
        {3, 0, "Listen", "L", "Bestand, Umsatz und GuV- Liste"},
        {3, 5, "Liquiditätsplan", "L", "zu erwartende Zins- und Dividendenzahlungen"},
        {4, 5, "Renditeberechnung", "R", "%- Erfolgsermittlung eines Bestandes oder einergedachten Position"},
        {4, 6, "-", "", ""},
        {4, 7, "Depotentwicklung", "w", "Wert, Einsatz und zeitgewichtete Rendite je Monat"},
        {4, 8, "-", "", ""},
        {4, 9, "Depotrendite (IZF)", "F", "Interner Zinsfuß (IZF) je Papier und Depot bis zum Stichtag"},
        {4, 10, "", "", ""},
        {5, 1, "Oberfläche", "O", "Einstellung von Farben etc."},
        {5, 5, "Steuerangaben", "t", "Freistellungsauftrag und Kirchensteuer des Depots"},
        {5, 7, "Info", "I", "Über das Programm"},
        {5, 9, "Ende des Programmes", "E", "Beenden und Rückkehr ins DOS"},
        {5, 10, "", "", ""},
    };
    for (const Row& r : rows) {
        // Text and help go through the UTF-8 conversion because they hold umlauts; the hotkeys
        // listed here are plain ASCII and compare as they are.
        const MenuEntry e = GetMenuEntry(r.menu, r.entry);
        EXPECT_EQ(Cp437ToUtf8(e.text), r.text) << r.menu << "/" << r.entry;
        EXPECT_EQ(e.hotkey, r.hotkey) << r.menu << "/" << r.entry;
        EXPECT_EQ(Cp437ToUtf8(e.help), r.help) << r.menu << "/" << r.entry;
    }
    // Titles stand two blanks apart, so a column is the previous one plus the title's length plus
    // 2: Depot at 1 gives 1 + 5 + 2 = 8, Eingaben gives 8 + 8 + 2 = 18. The sixth value, 48, is
    // where a title after System would begin.
    const int columns[] = {1, 8, 18, 26, 40, 48};
    for (int m = 1; m <= 6; ++m) EXPECT_EQ(TitleColumn(m), columns[m - 1]) << m;
    EXPECT_EQ(ScreenRow(1).substr(0, 46), "Depot  Eingaben  Listen  Berechnungen  System ");
}

TEST_F(MenuBarTest, HotkeySearchTakesTheLastMenuFirst) {
    // Z is also the hotkey of entry 2/3 and u that of Autostartgenerator in menu 1, yet other
    // entries win, which fixes the search order. Case makes no difference. A character without an
    // entry comes back as itself, as Q, 1 and # do. The text returned is not cut to 20 characters:
    // the one for Z has 27.
    const std::pair<char, const char*> cases[] = {
        {'O', "Oberfläche"},      {'I', "Info"},          {'P', "Postenanalyse"},
        {'R', "Renditeberechnung"}, {'U', "Umsatz"},       {'u', "Umsatz"},
        {'G', "GuV"},             {'Z', "Zins- und Dividendenzahlung"},
        {'N', "Neues Depot eröffnen"}, {'A', "...aufrufen"}, {'D', "Drucker"},
        {'F', "Depotrendite (IZF)"}, {'f', "Depotrendite (IZF)"},
        {'Q', "Q"},               {'1', "1"},             {'#', "#"},
        {'C', "Buchung stornieren"}, {'c', "Buchung stornieren"},
        {'M', "Euro-Umstellung"},    {'T', "Steuerangaben"},    {'V', "Wertpapierverwaltung"},
    };
    for (const auto& [c, expected] : cases) EXPECT_EQ(Cp437ToUtf8(FindHotkeyCommand(c)), expected) << c;
}

TEST_F(MenuBarTest, F10OpensDepotWithTheFirstEntryHighlightedAndItsHelpOnTheBottomRow) {
    // Marks columns 68 to 80 of the bottom row, where the clock has its place, to show that the
    // help text stays out of them. The buffer index is zero-based, hence row 24 and c - 1.
    for (int c = 68; c <= 80; ++c) VideoPage(0)[24 * 80 + c - 1].ch = 'K';
    PressExtended(kScanF10);
    ASSERT_TRUE(WaitUntilScriptEnds());
    EXPECT_EQ(ScreenText(2, 1, 25), "┌───────────────────────┐");
    EXPECT_EQ(ScreenText(3, 1, 25), "│ ...aufrufen           │");
    EXPECT_EQ(ScreenText(4, 2, 23), "───────────────────────");
    // Entry n stands on row n + 2, so the eleven entries of Depot, separators included, fill rows
    // 3 to 13 and the frame closes on row 14.
    EXPECT_EQ(ScreenText(14, 1, 25), "└───────────────────────┘");
    EXPECT_EQ(ScreenAttr(3, 3), 0x20);  // the cursor colour marks the selection
    // The text starts in column 3 with three dots, which puts the hotkey letter in column 6.
    EXPECT_EQ(ScreenAttr(3, 6), 0x2F);  // its hotkey a, bright
    EXPECT_EQ(ScreenAttr(5, 4), 0x07);
    EXPECT_EQ(ScreenAttr(1, 1), 0x70);  // the open menu's title in inverse
    EXPECT_EQ(ScreenRow(25).substr(0, 35), "Aufrufen, um dann damit zu arbeiten");
    // The help has 35 characters; the rest of its field up to column 67 is blanked, so a longer
    // help shown earlier cannot show through.
    EXPECT_EQ(ScreenText(25, 36, 32), std::string(32, ' '));
    EXPECT_EQ(ScreenText(25, 68, 13), std::string(13, 'K'));
    // Still 1 because the wait was broken off with the menu open; a menu that closes in the
    // ordinary way sets it back to 0.
    EXPECT_EQ(menuBusy, 1);
}

// One input sequence with the event it must end in. Kind 3 is a choice made in the menu, kind 2 an
// Alt key that opened no menu, and kind 0 here is the plain x typed after a menu closed without a
// choice.
struct Script {
    const char* name;
    std::function<void()> keys;
    int kind;
    const char* command;
};

TEST_F(MenuBarTest, KeyboardAndMouseChoicesReturnTheEntryText) {
    const auto down = [] { PressExtended(kScanDown); };
    const auto up = [] { PressExtended(kScanUp); };
    const auto right = [] { PressExtended(kScanRight); };
    const auto left = [] { PressExtended(kScanLeft); };
    const auto f10 = [] { PressExtended(kScanF10); };
    // Alt pressed and released with no key in between activates the bar without opening a
    // pull-down.
    const auto altAlone = [] {
        HeadlessShift(kShiftAlt);
        HeadlessShift(0);
    };
    // Commands come back cut to 20 characters, so "Stammdaten bearbeiten" loses its last letter.
    // Three times Down from entry 1 goes over 3 and 5 to 7, because separators are stepped over.
    // The first click on a title selects entry 0, hence Enter gives "Listen"; a second click moves
    // to entry 1. A click on row 5 means entry 5 - 2 = 3, GuV, and the top frame on row 2 means
    // entry 0. Scripts that close the menu end in x, since closing alone does not end the wait.
    const Script scripts[] = {
        {"Down skips the separator", [&] { f10(); down(); PressEnter(); }, 3, "Neues Depot eröffnen"},
        {"Up from the first entry wraps", [&] { f10(); up(); PressEnter(); }, 3, "Euro-Umstellung"},
        {"Down three times", [&] { f10(); down(); down(); down(); PressEnter(); }, 3, "Stammdaten bearbeite"},
        {"Down wraps to the first", [&] { f10(); up(); down(); PressEnter(); }, 3, "...aufrufen"},
        {"Right opens Eingaben", [&] { f10(); right(); PressEnter(); }, 3, "Umsatzeingabe"},
        {"Left wraps to System", [&] { f10(); left(); PressEnter(); }, 3, "Oberfläche"},
        {"Right keeps the entry number, off a separator",
         [&] { f10(); right(); right(); down(); down(); down(); right(); PressEnter(); }, 3, "Renditeberechnung"},
        {"entry hotkey chooses at once", [&] { f10(); TypeText("n"); }, 3, "Neues Depot eröffnen"},
        {"bar only, Enter opens at entry 1", [&] { altAlone(); right(); PressEnter(); PressEnter(); }, 3, "Umsatzeingabe"},
        {"bar only, Down opens at entry 1", [&] { altAlone(); right(); down(); PressEnter(); }, 3, "Umsatzeingabe"},
        {"bar only, title letter then entry letter", [&] { altAlone(); TypeText("L"); TypeText("g"); }, 3, "GuV"},
        {"letters in any case", [&] { altAlone(); TypeText("l"); TypeText("G"); }, 3, "GuV"},
        {"Alt+L opens Listen", [&] { PressAlt('L'); PressEnter(); }, 3, "Bestand"},
        {"Alt+S then E", [&] { PressAlt('S'); TypeText("e"); }, 3, "Ende des Programmes"},
        {"Alt+U runs Umsatz", [&] { PressAlt('U'); }, 2, "Umsatz"},
        {"Alt+Q comes back as itself", [&] { PressAlt('Q'); }, 2, "Q"},
        {"Alt+= has no character", [&] { HeadlessAltKey(131); }, 2, ""},
        {"Esc closes without a choice", [&] { f10(); PressEsc(); TypeText("x"); }, 0, ""},
        {"Alt closes without a choice", [&] { f10(); altAlone(); TypeText("x"); }, 0, ""},
        {"click on a title, Enter gives the title", [&] { HeadlessClick(18, 1); PressEnter(); }, 3, "Listen"},
        {"click on a title, click on an entry", [&] { HeadlessClick(19, 1); HeadlessClick(20, 5); }, 3, "GuV"},
        {"second click on the open title highlights entry 1",
         [&] { HeadlessClick(18, 1); HeadlessClick(20, 1); PressEnter(); }, 3, "Bestand"},
        {"click on the pull-down's top frame gives the title", [&] { HeadlessClick(40, 1); HeadlessClick(42, 2); }, 3, "System"},
        {"click on a separator chooses nothing new", [&] { HeadlessClick(1, 1); HeadlessClick(1, 1); HeadlessClick(5, 4); }, 3, "...aufrufen"},
        {"drag from the title and release on an entry",
         [&] { HeadlessMouse(kMouseLeft, 18, 1); HeadlessMouse(kMouseLeft, 19, 3); HeadlessMouse(kMouseLeft, 20, 5); HeadlessMouse(0, 20, 5); }, 3, "GuV"},
        {"right click closes", [&] { HeadlessClick(18, 1); HeadlessClick(18, 1); HeadlessMouse(kMouseRight, 20, 5); HeadlessMouse(0, 20, 5); TypeText("x"); }, 0, ""},
        {"click outside closes", [&] { HeadlessClick(18, 1); HeadlessClick(60, 15); TypeText("x"); }, 0, ""},
        {"click right of the last title closes", [&] { HeadlessClick(18, 1); HeadlessClick(70, 1); TypeText("x"); }, 0, ""},
        {"a click on row 1 right of the titles opens nothing", [&] { HeadlessClick(70, 1); TypeText("x"); }, 0, ""},
        {"click on another title switches", [&] { HeadlessClick(18, 1); HeadlessClick(2, 1); HeadlessClick(3, 1); PressEnter(); }, 3, "...aufrufen"},
        {"keys without meaning change nothing", [&] { f10(); TypeText("q"); PressExtended(71); PressTab(); PressEnter(); }, 3, "...aufrufen"},
    };
    for (const Script& s : scripts) {
        // A script that fails can leave its menu open, so the next one needs a fresh desktop.
        SetUp();
        s.keys();
        // The keys are only queued at this point, so the picture still shows the screen before the
        // menu opens.
        const std::string before = ScreenWithoutClock();
        try {
            WaitEvent(0);
        } catch (const HeadlessScriptExhausted&) {
            ADD_FAILURE() << s.name << ": still waiting\n" << ScreenRow(1) << "\n" << ScreenRow(25);
            // With the wait broken off the menu may still be open, and the checks below would
            // merely repeat the failure.
            continue;
        }
        EXPECT_EQ(inputEvent.kind, s.kind) << s.name;
        EXPECT_EQ(Command(), s.command) << s.name;
        // Nothing may be left over: a menu that returned too early would leave the rest of the
        // script in the queue.
        EXPECT_EQ(HeadlessPending(), 0u) << s.name;
        EXPECT_EQ(menuBusy, 0) << s.name;
        EXPECT_TRUE(keyText.empty() || keyText == "x") << s.name;
        // The menu leaves no trace.
        EXPECT_TRUE(ScreenWithoutClock() == before) << s.name << "\n" << ScreenDump();
    }
}

// F1 in an open menu without a help file shows a message over the menu; closing the menu
// afterwards must still give back the screen from before it opened.
TEST_F(MenuBarTest, HelpMessageInsideAnOpenMenuLeavesNoTrace) {
    InstallRunTimeHandlers();
    const std::string before = ScreenWithoutClock();
    PressExtended(kScanF10);
    PressExtended(kScanRight);
    PressExtended(kScanF1);
    TypeText("x");  // closes the message
    // Switches the pull-down once more after the message has gone, so that the saved screen is
    // used for a change of menu as well as for the final close.
    PressExtended(kScanLeft);
    PressEsc();
    // Esc closes the menu without ending the wait; this key does, and it must arrive as ordinary
    // text.
    TypeText("q");
    WaitEvent(0);
    EXPECT_EQ(keyText, "q");
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_TRUE(ScreenWithoutClock() == before) << ScreenDump();
}

TEST_F(MenuBarTest, AltAloneActivatesTheBarOnlyAndRightMovesTheHighlight) {
    HeadlessShift(kShiftAlt);
    HeadlessShift(0);
    ASSERT_TRUE(WaitUntilScriptEnds());
    EXPECT_EQ(ScreenAttr(1, 1), 0x70);
    // Column 9 is the second letter of Eingaben, which is not highlighted.
    EXPECT_EQ(ScreenAttr(1, 9), 0x07);
    EXPECT_EQ(ScreenText(25, 1, 32), "aufrufen, eröffnen, bearbeiten  ");
    EXPECT_EQ(ScreenText(2, 1, 5), "▒▒▒▒▒");  // no pull-down
}

// The clock that Alt starts on the bottom row goes on ticking while the bar waits, and after
// the menu has closed, as long as it stands there; the waits wake once a second for it.
TEST_F(MenuBarTest, TheClockTicksWhileTheBarWaitsAndAfterTheMenuCloses) {
    // The pauses add up to 60 + 3000 + 2000 + 1000 = 6060 ms, so a clock set to 23:15:23 must read
    // 23:15:29 at the end. Fewer seconds would mean that ticks were lost in the bar or after Esc.
    HeadlessSetClock(ClockReading{23, 15, 23, 20, 12, 2026});
    HeadlessShift(kShiftAlt);  // held a moment, as F12 holds it
    HeadlessPause(60);
    HeadlessShift(0);
    HeadlessPause(3000);
    PressExtended(kScanRight);
    HeadlessPause(2000);
    PressEsc();
    HeadlessPause(1000);
    HeadlessKey('x');
    WaitEvent(0);
    EXPECT_EQ(keyText, "x");
    EXPECT_EQ(ScreenText(25, 69, 12), "23:15:29 Uhr");
    // While the clock is on show the idle wait has a time limit of about a second at most, or the
    // next tick would come late.
    EXPECT_GT(IdleWaitMs(), 0);
    EXPECT_LE(IdleWaitMs(), 1001);

    // Drawn over, it is gone: no more ticks, and an idle wait sleeps until input.
    DrawBackdrop();
    HeadlessPause(5000);
    HeadlessKey('y');
    WaitEvent(0);
    EXPECT_EQ(ScreenText(25, 69, 12).find("Uhr"), std::string::npos);
    // -1 means no time limit: without a clock there is nothing to wake up for.
    EXPECT_EQ(IdleWaitMs(), -1);
}

TEST_F(MenuBarTest, RightInTheBarMovesTheHighlightToEingaben) {
    HeadlessShift(kShiftAlt);
    HeadlessShift(0);
    PressExtended(kScanRight);
    ASSERT_TRUE(WaitUntilScriptEnds());
    // The old highlight has to be taken back when the new one, starting at column 8, is set.
    EXPECT_EQ(ScreenAttr(1, 2), 0x07);
    EXPECT_EQ(ScreenAttr(1, 8), 0x70);
    EXPECT_EQ(ScreenText(25, 1, 20), "Eingabe von Umsätzen");
    EXPECT_EQ(ScreenText(2, 8, 5), "▒▒▒▒▒");
}

TEST_F(MenuBarTest, AltHeldShowsTheTitleHotkeysBright) {
    // Alt stays down here. Releasing it would activate the bar and replace the bright letters by
    // the highlight, so the script has to end at this point.
    HeadlessShift(kShiftAlt);
    ASSERT_TRUE(WaitUntilScriptEnds());
    EXPECT_EQ(ScreenAttr(1, 1), 0x0F);   // D
    EXPECT_EQ(ScreenAttr(1, 2), 0x07);
    EXPECT_EQ(ScreenAttr(1, 40), 0x0F);  // S
}

TEST_F(MenuBarTest, AltWindowCommandsNotOfferedByTheActiveWindowBeep) {
    OpenWindow(1, "Vermala - InfoFenster", 10, 10, 60, 6, StyleMovable);
    ActivateWindow(1);
    // The beep counter is compared with its value at this point, so beeps from setting up do not
    // matter.
    const int beeps = HeadlessBeepCount();
    HeadlessAltKey(107);  // Alt+F4: the main window has no close box
    WaitEvent(0);
    EXPECT_EQ(HeadlessBeepCount(), beeps + 1);
    EXPECT_EQ(inputEvent.kind, 2);
    // A positive state means the window is still open; a closed one has a negative state.
    EXPECT_GT(windowStack.windows[1].state, 0);
    HeadlessAltKey(14);  // Alt+Backspace
    WaitEvent(0);
    EXPECT_EQ(HeadlessBeepCount(), beeps + 2);
}

}  // namespace

}  // namespace vermala
