// Alert boxes, yes/no questions, messages, the printer check and hotkey text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "dialogs/alerts.h"
#include "platform/cp437.h"
#include "core/app_state.h"
#include "support/session.h"

namespace vermala {

namespace {

struct AlertsTest : ::testing::Test {
    void SetUp() override {
        StartDesktop();
    }
    // Runs `show` until the script ends while it still waits; the box is then on screen.
    static void ShowUntilScriptEnds(const std::function<void()>& show) {
        try {
            show();
            ADD_FAILURE() << "expected the box to wait for input";
        } catch (const HeadlessScriptExhausted&) {
        }
    }
};

TEST_F(AlertsTest, ExitQuestionIsCentredWithPaddedButtonsAndTheFocusOnNein) {
    int focus = 2;
    ShowUntilScriptEnds([&] { AskYesNo("Wollen Sie das Programm|wirklich beenden ?", focus); });
    // W = 23, X = round(25.5) = 26, T = round(8.5) = 8: 27 columns, 8 rows.
    EXPECT_EQ(ScreenText(8, 26, 27), "┌─────────────────────────┐");
    EXPECT_EQ(ScreenText(9, 26, 27), "│                         │");
    EXPECT_EQ(ScreenText(10, 28, 23), "Wollen Sie das Programm");
    EXPECT_EQ(ScreenText(11, 30, 18), "wirklich beenden ?");
    EXPECT_EQ(ScreenText(13, 26, 27), "├─────────────────────────┤");
    EXPECT_EQ(ScreenText(14, 26, 27), "│     < Ja >     < Nein > │");
    EXPECT_EQ(ScreenText(15, 26, 27), "└─────────────────────────┘");
    EXPECT_EQ(ScreenText(7, 26, 1), "▒");
    // Alert colours are the inverse of normal text; the focused brackets and hotkeys bright.
    EXPECT_EQ(ScreenAttr(10, 28), 0x70);
    EXPECT_EQ(ScreenAttr(14, 32), 0x70);  // "<" of Ja, not focused
    EXPECT_EQ(ScreenAttr(14, 34), 0x7F);  // J
    EXPECT_EQ(ScreenAttr(14, 43), 0x7F);  // "<" of Nein, focused
    EXPECT_EQ(ScreenAttr(14, 45), 0x7F);  // N
    EXPECT_EQ(ScreenAttr(14, 50), 0x7F);  // ">" of Nein
    EXPECT_EQ(ScreenAttr(14, 46), 0x70);
}

struct AnswerCase {
    const char* name;
    std::function<void()> keys;
    int result;
};

TEST_F(AlertsTest, SingleOkButtonAnswersToEveryWayOfChoosingIt) {
    // "[Fertig][&OK]": W = 8 (B = 7, so W = B + 1), X = 33, T = round(9.5) = 10; "<OK>" at 36..39.
    const AnswerCase cases[] = {
        {"Enter", [] { PressEnter(); }, 1},
        {"o", [] { TypeText("o"); }, 1},
        {"O", [] { TypeText("O"); }, 1},
        {"Alt+O", [] { PressAlt('O'); }, 1},
        {"click on <", [] { HeadlessClick(36, 15); }, 1},
        {"click on >", [] { HeadlessClick(39, 15); }, 1},
        {"Esc", [] { PressEsc(); }, 0},
        {"Tab keeps the focus", [] { PressTab(); PressEnter(); }, 1},
        {"meaningless key beeps, box stays", [] { TypeText("x"); PressExtended(kScanDown); PressEnter(); }, 1},
        {"click beside the button does nothing", [] { HeadlessClick(35, 15); HeadlessClick(40, 15); PressEsc(); }, 0},
    };
    for (const AnswerCase& c : cases) {
        SetUp();
        const std::string before = ScreenDump();
        c.keys();
        int focus = 1;
        EXPECT_EQ(ShowAlert("[Fertig][&OK]", focus), c.result) << c.name;
        EXPECT_EQ(focus, 1) << c.name;
        EXPECT_TRUE(keyText.empty()) << c.name;
        EXPECT_TRUE(ScreenDump() == before) << c.name << ": the box left a trace";
        EXPECT_EQ(HeadlessPending(), 0u) << c.name;
    }
}

TEST_F(AlertsTest, OkBoxGeometryFollowsTheButtonRowWhenItIsWider) {
    int focus = 1;
    ShowUntilScriptEnds([&] { ShowAlert("[Fertig][&OK]", focus); });
    EXPECT_EQ(ScreenText(10, 33, 12), "┌──────────┐");
    EXPECT_EQ(ScreenText(12, 36, 6), "Fertig");
    EXPECT_EQ(ScreenText(14, 33, 12), "├──────────┤");
    EXPECT_EQ(ScreenText(15, 33, 12), "│  <OK>    │");
    EXPECT_EQ(ScreenText(16, 33, 12), "└──────────┘");
}

TEST_F(AlertsTest, ButtonsCountInTheirOrderAndTabMovesTheFocus) {
    const char* box = "[Wo soll die Ausgabe erfolgen][&Bildschirm|&Drucker]";
    const AnswerCase cases[] = {
        {"hotkey of the second", [] { TypeText("d"); }, 2},
        {"Enter on the focus", [] { PressEnter(); }, 1},
        {"Tab then Enter", [] { PressTab(); PressEnter(); }, 2},
        {"Tab wraps around", [] { PressTab(); PressTab(); PressEnter(); }, 1},
        {"Alt+B", [] { PressAlt('B'); }, 1},
    };
    for (const AnswerCase& c : cases) {
        SetUp();
        c.keys();
        int focus = 1;
        EXPECT_EQ(ShowAlert(box, focus), c.result) << c.name;
    }
    int focus = 1;
    PressTab();
    PressEsc();
    EXPECT_EQ(ShowAlert(box, focus), 0);
    EXPECT_EQ(focus, 2);  // the focus the user left
}

TEST_F(AlertsTest, ClickOnAButtonChoosesIt) {
    int focus = 2;
    HeadlessClick(44, 14);  // inside "< Nein >" (43..50)
    EXPECT_EQ(AskYesNo("Wollen Sie das Programm|wirklich beenden ?", focus), 2);
    HeadlessClick(32, 14);  // the "<" of "< Ja >"
    EXPECT_EQ(AskYesNo("Wollen Sie das Programm|wirklich beenden ?", focus), 1);
    HeadlessClick(39, 14);  // between the two buttons, then J
    TypeText("j");
    EXPECT_EQ(AskYesNo("Wollen Sie das Programm|wirklich beenden ?", focus), 1);
    const int beeps = HeadlessBeepCount();
    HeadlessClick(5, 20);  // outside the box
    PressEsc();
    EXPECT_EQ(AskYesNo("Wollen Sie das Programm|wirklich beenden ?", focus), 0);
    EXPECT_EQ(HeadlessBeepCount(), beeps + 1);
}

// Alt is still down a moment after the Alt combination that closed a box; the next wait
// with the menu bar reachable must not take that for Alt pressed alone.
TEST_F(AlertsTest, AnAltCombinationIsOverWhenTheBoxCloses) {
    const AnswerCase cases[] = {
        {"alert, Alt+O", [] { int focus = 1; ShowAlert("[Fertig][&OK]", focus); }, 0},
        {"message, Alt+X", [] { ShowMessage("Fehler: Fenster 2 noch aktiv!", kMessageDropKey); }, 0},
    };
    for (const AnswerCase& c : cases) {
        SetUp();
        PressAlt(c.name[0] == 'a' ? 'O' : 'X');
        TypeText("q");
        c.keys();
        WaitEvent(kWaitMenu);
        EXPECT_EQ(keyText, "q") << c.name;
        EXPECT_EQ(inputEvent.kind, kEventNone) << c.name;
        EXPECT_EQ(HeadlessPending(), 0u) << c.name;
    }
}

TEST_F(AlertsTest, UnbracketedBoxBeepsAndShowsNothing) {
    const std::string before = ScreenDump();
    for (const char* box : {"Wo soll die Ausgabe erfolgen][&OK]", "[Text][&OK", "", "[nur Text]"}) {
        const int beeps = HeadlessBeepCount();
        int focus = 1;
        EXPECT_EQ(ShowAlert(box, focus), 0) << box;
        EXPECT_EQ(HeadlessBeepCount(), beeps + 1) << box;
    }
    EXPECT_TRUE(ScreenDump() == before);
}

// Texts wider than the screen are cut: the frame stands whole from column 1 to 80, and an
// alert keeps its first four lines and three buttons.
TEST_F(AlertsTest, OverlongTextsStayOnTheScreen) {
    int focus = 1;
    const std::string line(120, 'x');
    auto frameRow = [](char left, char right) {
        std::string row;
        row += left;
        for (int i = 0; i < 78; ++i) row += "\xc4";
        row += right;
        return row;
    };
    ShowUntilScriptEnds([&] { ShowAlert("[" + line + "|a|b|c|d|e|f][&A|&B|&C|&D]", focus); });
    int top = 0, bottom = 0;
    for (int row = 1; row <= 25; ++row) {
        if (top == 0 && ScreenRowCp437(row) == frameRow('\xda', '\xbf')) top = row;
        if (top != 0 && bottom == 0 && ScreenRowCp437(row) == frameRow('\xc0', '\xd9')) bottom = row;
    }
    ASSERT_NE(top, 0) << ScreenDump();
    ASSERT_NE(bottom, 0) << ScreenDump();
    for (int row = top + 1; row < bottom; ++row) {
        EXPECT_EQ(ScreenText(row, 1, 1), row == bottom - 2 ? "├" : "│") << row << ScreenDump();
        EXPECT_EQ(ScreenText(row, 80, 1), row == bottom - 2 ? "┤" : "│") << row;
    }
    // The line cut to the 76 columns a message may have, inside the frame with a blank each side.
    EXPECT_EQ(ScreenRow(top + 2), "│ " + std::string(76, 'x') + " │") << ScreenDump();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ScreenText(top + 3 + i, 1, 39), "│" + std::string(36, ' ') + std::string(1, "abcd"[i]) + " ")
            << ScreenDump();
    EXPECT_EQ(ScreenDump().find("    e  "), std::string::npos) << ScreenDump();
    EXPECT_NE(ScreenRow(bottom - 1).find("<A>     <B>     <C>  "), std::string::npos) << ScreenDump();
    EXPECT_EQ(ScreenRow(bottom - 1).find("<D>"), std::string::npos) << ScreenDump();

    StartDesktop();
    ShowUntilScriptEnds([&] { ShowMessage("[4" + line, kMessageDropKey); });
    int textRow = 0;
    for (int row = 1; row <= 25; ++row)
        if (ScreenRow(row) == "│ " + std::string(76, 'x') + " │") textRow = row;
    ASSERT_NE(textRow, 0) << ScreenDump();
    EXPECT_EQ(ScreenRowCp437(textRow - 2), frameRow('\xda', '\xbf')) << ScreenDump();
    EXPECT_EQ(ScreenRowCp437(textRow + 2), frameRow('\xc0', '\xd9')) << ScreenDump();
}

// A line too wide to be centred on the screen: the box stands at column 1 and the line keeps
// one blank from either frame instead of running into the left one.
TEST_F(AlertsTest, WideLinesStayInsideTheFrame) {
    for (int length = 72; length <= 76; ++length) {
        StartDesktop();
        int focus = 1;
        const std::string line(static_cast<std::size_t>(length), 'x');
        ShowUntilScriptEnds([&] { ShowAlert("[" + line + "][&OK]", focus); });
        int textRow = 0;
        for (int row = 1; row <= 25; ++row)
            if (ScreenRow(row).find(line) != std::string::npos) textRow = row;
        ASSERT_NE(textRow, 0) << length << ScreenDump();
        EXPECT_EQ(ScreenText(textRow, 1, length + 4), "│ " + line + " │")
            << length << ScreenDump();
        EXPECT_EQ(ScreenText(textRow - 2, 1, 1), "┌") << length << ScreenDump();
    }
}

struct MessageCase {
    const char* name;
    const char* text;
    int left, top, width, height;
};

TEST_F(AlertsTest, MessageBoxWidthsAndPositions) {
    const MessageCase cases[] = {
        // "|" at position 23 of 42 characters: W = 23.
        {"two lines, first longer", "Hilfe nicht verfügbar!|HELPTEXT.ASC fehlt!", 28, 10, 27, 6},
        // "|" at position 5 of 21: W = 16, the second line's length.
        {"two lines, second longer", "Kurz|Der zweite Teil!", 31, 10, 20, 6},
        {"one line", "Bitte warten", 33, 10, 16, 5},
        {"prefix 1", "[1Drucke", 1, 1, 10, 5},
        {"prefix 4", "[4Drucke", 69, 15, 10, 5},
        {"prefix A", "[AOben", 38, 1, 8, 5},
        // Row 22 would put the bottom edge below the screen: the box stays on it.
        {"prefix V", "[VUnten", 38, 21, 9, 5},
        {"no prefix code", "[ZText", 36, 10, 10, 5},
    };
    for (const MessageCase& c : cases) {
        SetUp();
        ShowMessage(ToCp437(c.text), kMessageStays);
        const int right = c.left + c.width - 1, bottom = c.top + c.height - 1;
        EXPECT_EQ(ScreenText(c.top, c.left, 1), "┌") << c.name;
        EXPECT_EQ(ScreenText(c.top, right, 1), "┐") << c.name;
        EXPECT_EQ(ScreenText(bottom, c.left, 1), "└") << c.name;
        EXPECT_EQ(ScreenText(bottom, right, 1), "┘") << c.name;
        if (right < 80) EXPECT_NE(ScreenText(c.top, right + 1, 1), "─") << c.name;
        EXPECT_EQ(ScreenAttr(c.top + 2, c.left + 2), 0x70) << c.name;
    }
    SetUp();
    ShowMessage("Hilfe nicht verfügbar!|HELPTEXT.ASC fehlt!"_cp, kMessageStays);
    EXPECT_EQ(ScreenText(12, 30, 22), "Hilfe nicht verfügbar!");
    EXPECT_EQ(ScreenText(13, 30, 19), "HELPTEXT.ASC fehlt!");
}

TEST_F(AlertsTest, MessageWaitModes) {
    const std::string before = ScreenDump();
    PressExtended(kScanDown);
    ShowMessage("Fehler: Fenster 2 noch aktiv!", kMessageDropKey);
    EXPECT_TRUE(keyText.empty());
    EXPECT_TRUE(ScreenDump() == before);

    HeadlessMouse(kMouseRight, 10, 10);
    HeadlessMouse(0, 10, 10);
    ShowMessage("Fehler: Fenster 2 noch aktiv!", kMessageDropKey);
    EXPECT_TRUE(keyText.empty());
    EXPECT_TRUE(ScreenDump() == before);
    EXPECT_EQ(HeadlessPending(), 0u);

    TypeText("k");
    ShowMessage("Weiter mit einer Taste", kMessageKeepKey);
    EXPECT_EQ(keyText, "k");
    HeadlessClick(41, 12);  // on the message's own text: the character under the pointer
    ShowMessage("Weiter mit einer Taste", kMessageKeepKey);
    EXPECT_EQ(keyText, "e");
    HeadlessMouse(kMouseRight, 1, 1);
    HeadlessMouse(0, 1, 1);
    ShowMessage("Weiter mit einer Taste", kMessageKeepKey);
    EXPECT_EQ(keyText, std::string(1, '\x1B'));
    EXPECT_TRUE(ScreenDump() == before);
}

TEST_F(AlertsTest, PrinterCheckOffersRetryUntilTheUserGivesUp) {
    EXPECT_TRUE(CheckPrinterReady());
    EXPECT_EQ(app.helpTopic, "Drucker nicht bereit");
    // A folder where the printer file should be makes LPT1 not ready.
    std::filesystem::create_directory(DrivePath("LPT1.PRN"));
    TypeText("w");
    TypeText("a");
    EXPECT_FALSE(CheckPrinterReady());
    EXPECT_EQ(HeadlessPending(), 0u);
    int shown = 0;
    try {
        PressEnter();  // Wiederholen has the focus
        CheckPrinterReady();
    } catch (const HeadlessScriptExhausted&) {
        shown = 1;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ScreenText(10, 28, 21), "Drucker nicht bereit!");
    // The box is as wide as its button row and holds both buttons inside its frame.
    EXPECT_EQ(ScreenText(8, 22, 35), "┌─────────────────────────────────┐");
    EXPECT_EQ(ScreenText(14, 22, 35), "│ < Wiederholen >     < Abbruch > │");
}

// However long the labels, the buttons stand inside the frame, one blank from it at least.
TEST_F(AlertsTest, EveryButtonRowFitsInsideItsBox) {
    const char* boxes[] = {
        "[Drucker nicht bereit!|Was nun ?][ &Wiederholen | &Abbruch ]",
        "[Welche Art von Ertrag|soll erfasst werden?][&Dividenden|&Bezugsrechte|&Hauptmenue]",
        "[x][ &Erster Knopf | &Zweiter Knopf | &Dritter Knopf ]",
        "[Ein recht langer Text, der breiter ist als alle Knoepfe][&A|&B]",
    };
    for (const char* box : boxes) {
        int focus = 1;
        ShowUntilScriptEnds([&] { ShowAlert(box, focus); });
        // Find the button row: the one with a "<"; its frame cells are the first and last "│".
        int row = 0;
        for (int r = 2; r < 25 && row == 0; ++r)
            if (ScreenRow(r).find('<') != std::string::npos) row = r;
        ASSERT_NE(row, 0) << box;
        const std::string line = ScreenRowCp437(row);
        const std::size_t left = line.find('\xB3'), right = line.rfind('\xB3');
        ASSERT_NE(left, right) << box;
        EXPECT_GT(line.find('<'), left + 1) << box << "\n" << ScreenDump();
        EXPECT_LT(line.rfind('>'), right - 1) << box << "\n" << ScreenDump();
        ClearScreen();
    }
}

TEST_F(AlertsTest, HotkeyTextHighlightsEveryMarkedCharacter) {
    DrawHotkeyText(5, 3, 7, 1, "&<&Hallo&>");
    EXPECT_EQ(ScreenText(3, 5, 7), "<Hallo>");
    EXPECT_EQ(ScreenAttr(3, 5), 0x1F);
    EXPECT_EQ(ScreenAttr(3, 6), 0x1F);
    EXPECT_EQ(ScreenAttr(3, 7), 0x17);
    EXPECT_EQ(ScreenAttr(3, 11), 0x1F);
    // Foreground 0 highlights as the bright background colour.
    DrawHotkeyText(5, 4, 0, 7, "a&b");
    EXPECT_EQ(ScreenAttr(4, 5), 0x70);
    EXPECT_EQ(ScreenAttr(4, 6), 0x7F);
    // Column and row 0: at the cursor.
    SetCursor(6, 20);
    DrawHotkeyText(0, 0, 7, 0, "xy&");
    EXPECT_EQ(ScreenText(6, 20, 3), "xy▒");
}

}  // namespace

}  // namespace vermala

namespace vermala {

namespace {

// The layout alone, without a screen: where the box, its lines and its buttons go.
TEST(AlertLayoutTest, BoxTextAndButtonsArePlacedFromTheTextAlone) {
    struct Case {
        const char* box;
        int screenLines;
        int lines, buttons, width, left, top, buttonRow, firstButtonStart;
    } cases[] = {
        // W = 23, X = round(25.5) = 26, T = round(8.5) = 8 (the exit question).
        {"[Wollen Sie das Programm|wirklich beenden ?][ &Ja | &Nein ]", 25, 2, 2, 23, 26, 8, 14, 30},
        // The buttons wider than the text: the width is theirs and one more.
        {"[Stammdaten sichern][&Ja|&Nein]", 25, 1, 2, 18, 28, 10, 15, 32},
        // 50 rows: the box moves down with the middle of the screen.
        {"[Drucker nicht bereit!|Was nun ?][ &Wiederholen | &Abbruch ]", 50, 2, 2, 31, 22, 21, 27, 22},
        // Five lines and three buttons at most; the rest is dropped.
        {"[a|b|c|d|e|f|g][&A|&B|&C|&D]", 25, 5, 3, 19, 28, 6, 15, 28},
    };
    for (const Case& c : cases) {
        AlertLayout layout;
        ASSERT_TRUE(LayoutAlert(c.box, c.screenLines, layout)) << c.box;
        EXPECT_EQ(static_cast<int>(layout.lines.size()), c.lines) << c.box;
        EXPECT_EQ(static_cast<int>(layout.buttons.size()), c.buttons) << c.box;
        EXPECT_EQ(layout.width, c.width) << c.box;
        EXPECT_EQ(layout.left, c.left) << c.box;
        EXPECT_EQ(layout.top, c.top) << c.box;
        EXPECT_EQ(layout.buttonRow, c.buttonRow) << c.box;
        EXPECT_EQ(layout.firstButtonStart, c.firstButtonStart) << c.box;
    }
    AlertLayout layout;
    for (const char* box : {"Wo soll die Ausgabe erfolgen][&OK]", "[Text][&OK", "", "[nur Text]"})
        EXPECT_FALSE(LayoutAlert(box, 25, layout)) << box;
}

}  // namespace

}  // namespace vermala
