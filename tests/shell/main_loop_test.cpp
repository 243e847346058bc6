// The main loop: the main window, dispatch, the exit question and the exit screen, and a
// long run of random input that must leave the program whole.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "shell/main_loop.h"
#include "support/session.h"

namespace vermala {

namespace {

struct MainLoopTest : ::testing::Test {
    void SetUp() override {
        StartMainWindow();
    }
    // True when the loop was still waiting as the script ran out; false when it ended.
    static bool RunLoop(int* status = nullptr) {
        try {
            const int result = MainLoop();
            if (status) *status = result;
        } catch (const HeadlessScriptExhausted&) {
            return true;
        }
        return false;
    }
    static void ChooseExit() {
        PressAlt('S');
        TypeText("e");
    }
};

TEST_F(MainLoopTest, MainWindowShowsTheKeyFiguresOfNoDepot) {
    ASSERT_TRUE(RunLoop());
    EXPECT_EQ(ScreenText(10, 10, 60).find("< Vermala - InfoFenster >") != std::string::npos, true);
    EXPECT_EQ(ScreenText(11, 11, 25), "bekannte Wertpapiere : 0 ");
    EXPECT_EQ(ScreenText(13, 11, 21), "Depot-Nr.:   Name :  ");
    EXPECT_EQ(app.helpTopic, "Hauptmenue");
    EXPECT_EQ(windowStack.activeWindow, 1);
    EXPECT_EQ(windowStack.windows[1].style, StyleMovable);
}

TEST_F(MainLoopTest, MainWindowShowsTheOpenDepot) {
    app.depotNumber = "1234";
    app.ownerFirstName = "Hans";
    app.ownerName = "Müller"_cp;
    app.securityCount = 12;
    ASSERT_TRUE(RunLoop());
    EXPECT_EQ(ScreenText(11, 11, 25), "bekannte Wertpapiere : 12");
    EXPECT_EQ(ScreenText(13, 11, 34), "Depot-Nr.:1234   Name :Hans Müller");
}

TEST_F(MainLoopTest, ExitQuestionFocusesNeinAndJaShowsTheExitScreen) {
    ChooseExit();
    ASSERT_TRUE(RunLoop());
    EXPECT_EQ(ScreenText(10, 28, 23), "Wollen Sie das Programm");
    EXPECT_EQ(ScreenText(11, 30, 18), "wirklich beenden ?");
    EXPECT_EQ(ScreenAttr(14, 43), 0x7F);  // the bright brackets of "< Nein >"

    SetUp();
    ChooseExit();
    TypeText("j");
    int status = -1;
    ASSERT_FALSE(RunLoop(&status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ScreenRow(1), Cp437ToUtf8(TitleText()));
    EXPECT_EQ(ScreenRow(2), std::string(80, '-'));
    EXPECT_EQ(ScreenText(6, 1, 50), " Vielen Dank für die Benutzung dieses Programmes. ");
    EXPECT_EQ(ScreenText(9, 1, 30), std::string(30, ' '));
    EXPECT_EQ(ScreenText(9, 31, static_cast<int>(MakerName().size())), Cp437ToUtf8(MakerName()));
    EXPECT_EQ(ScreenText(10, 31, static_cast<int>(MakerStreet().size())), Cp437ToUtf8(MakerStreet()));
    EXPECT_EQ(ScreenText(11, 31, static_cast<int>(MakerTown().size())), Cp437ToUtf8(MakerTown()));
    EXPECT_EQ(ScreenRow(12), std::string(80, ' '));
    EXPECT_EQ(ScreenText(13, 31, static_cast<int>(MakerTelephone().size())), Cp437ToUtf8(MakerTelephone()));
    EXPECT_EQ(ScreenText(14, 31, static_cast<int>(MakerVideotext().size())), Cp437ToUtf8(MakerVideotext()));
    EXPECT_EQ(CursorRow(), 21);
    EXPECT_FALSE(MousePointerShown());
    EXPECT_EQ(VideoRows(), 25);
}

TEST_F(MainLoopTest, ExitByMouseThroughTheSystemMenu) {
    HeadlessClick(41, 1);  // "System"
    HeadlessClick(44, 11);  // "Ende des Programmes"
    HeadlessClick(33, 14); // "< Ja >"
    EXPECT_FALSE(RunLoop());
}

TEST_F(MainLoopTest, AnswersOtherThanJaReturnToTheMainWindow) {
    const std::function<void()> answers[] = {
        [] { TypeText("n"); },
        [] { PressEnter(); },  // the focus is on Nein
        [] { PressEsc(); },
        [] { PressAlt('N'); },
    };
    for (const auto& answer : answers) {
        SetUp();
        ChooseExit();
        answer();
        ASSERT_TRUE(RunLoop());
        EXPECT_EQ(ScreenText(11, 11, 25), "bekannte Wertpapiere : 0 ");
        EXPECT_EQ(app.helpTopic, "Hauptmenue");
        EXPECT_EQ(app.chosenMenuEntry, "Ende des Programmes ");
    }
}

// The keys that end a dispatched function at once (functions not listed wait for nothing).
void ScriptClosingKeys(const std::string& entry) {
    const std::string utf8 = Cp437ToUtf8(entry);
    HeadlessPause(500);  // Alt stays held a moment after the previous function's Alt key
    if (utf8 == "Info                ") PressEsc();  // closes the help
    if (utf8 == "...aufrufen         ") {
        PressTab();  // out of the depot list, then "&Abbruch"
        PressAlt('A');
    }
    if (utf8 == "Neues Depot eröffnen") PressAlt('A');
    if (utf8 == "Oberfläche          ") TypeText("e");  // "&Exit ins Hauptmenue"
    if (utf8 == "Drucker             ") PressEnter();    // on "&Hauptmenue"
    if (utf8 == "Buchung stornieren  ") PressEnter();    // "Keine Buchung zum Stornieren vorhanden."
    // No depot is open: the three master-data entries say so and wait for a key.
    if (utf8.rfind("Stammdaten ", 0) == 0 || utf8 == "Steuerangaben       " || utf8 == "Euro-Umstellung     " ||
        utf8 == "Kurse einlesen      " || utf8 == "Kapitalmaßnahme     ")
        PressEnter();
    // The lists: "&Abbruch" in the security choice, or the screen as target and Enter in the viewer.
    if (utf8 == "Umsatz              " || utf8 == "GuV                 " || utf8 == "Zins- und Dividenden")
        PressAlt('A');
    if (utf8 == "Liquiditätsplan     ") {
        PressEnter();  // both questions keep their preset line
        PressEnter();
    }
    if (utf8 == "Steuerübersicht     ") PressEnter();  // the year question's preset "alle Jahre"
    if (utf8 == "Bestand             " || utf8 == "Liquiditätsplan     " || utf8 == "Steuerübersicht     ") {
        PressEsc();
        PressEnter();
    }
    // "&Abbruch" in the choice of the security.
    if (utf8 == "Umsatzeingabe       " || utf8 == "Zinsen, Dividenden, " || utf8 == "Renditeberechnung   " ||
        utf8 == "Postenanalyse       " || utf8 == "Depotrendite (IZF)  " || utf8 == "Wertpapierverwaltung")
        PressAlt('A');
    if (utf8 == "Depotentwicklung    ") PressEsc();  // the Stichtag question
    if (utf8 == "Depotwertberechnung ") {
        TypeText("n");  // no new prices
        PressEnter();   // on the screen
        PressEnter();   // closes the list
        TypeText(" ");  // the chart's key prompt
    }
    if (utf8 == "Autostartgenerator  ") {
        PressAlt('K');  // "&Kein Depot", and the path confirmed
        PressEnter();
    }
}

// Alt is still down a moment after Alt+N answered: that must not count as Alt pressed alone
// and leave the bar active, which would swallow the next Alt+S.
TEST_F(MainLoopTest, AnAltAnswerLeavesNoMenuBarActive) {
    ChooseExit();
    PressAlt('N');
    ChooseExit();
    TypeText("j");
    EXPECT_FALSE(RunLoop()) << ScreenDump();
}

TEST_F(MainLoopTest, EveryMenuEntryHasADispatchRowAndOthersHaveNone) {
    for (int m = 1; m <= menuBar.menuCount; ++m) {
        for (int e = 1; e <= kMaxMenuEntries; ++e) {
            std::string text = GetMenuEntry(m, e).text;
            if (text.empty()) break;
            if (text == "-" || text == "Ende des Programmes") continue;
            text.resize(20, ' ');
            ScriptClosingKeys(text);
            EXPECT_TRUE(DispatchMenuEntry(text)) << Cp437ToUtf8(text);
        }
    }
    EXPECT_FALSE(DispatchMenuEntry("Q                   "));
    EXPECT_FALSE(DispatchMenuEntry("Umsatz"));  // the comparison is exact, blanks included
    EXPECT_FALSE(DispatchMenuEntry("                    "));
    PressEsc();
    EXPECT_TRUE(DispatchMenuEntry("Info                "));
    EXPECT_EQ(app.helpTopic, "Info");
    EXPECT_EQ(HeadlessPending(), 0u);
}

// The entries that change the open depot's files say plainly that none is open, as the
// master-data entries do, instead of looking for its files in the working folder.
TEST_F(MainLoopTest, DepotEntriesWithoutAnOpenDepotSaySo) {
    for (const char* entry :
         {"Buchung stornieren  ", "Steuerangaben       ", "Euro-Umstellung     ", "Kurse einlesen      ",
          "Kapitalmaßnahme     "}) {
        app.depotPath.clear();
        EXPECT_THROW(DispatchMenuEntry(ToCp437(entry)), HeadlessScriptExhausted) << entry;
        EXPECT_NE(ScreenDump().find("Es ist kein Depot geöffnet."), std::string::npos) << entry << "\n" << ScreenDump();
    }
}

TEST_F(MainLoopTest, ACancelledListReturnsToTheMainWindow) {
    PressAlt('U');  // "Umsatz": the transaction list asks for the security first
    HeadlessPause(500);
    PressAlt('A');  // "&Abbruch"
    ASSERT_TRUE(RunLoop());
    EXPECT_EQ(app.chosenMenuEntry, "Umsatz              ");
    EXPECT_EQ(ScreenText(11, 11, 25), "bekannte Wertpapiere : 0 ");
}

// The tax statement's hotkey is the umlaut, the one letter of its name no menu uses: typed in
// the open "Listen" and with Alt from the main window, it asks for the year.
TEST_F(MainLoopTest, TheTaxStatementIsReachedByItsUmlautInTheMenuAndWithAlt) {
    for (const bool inMenu : {true, false}) {
        ResetWindowStack();
        DrawBackdrop();
        if (inMenu) {
            PressAlt('L');
            TypeText(ToCp437("ü"));
        } else {
            PressAlt("ü");
        }
        HeadlessPause(500);
        ASSERT_TRUE(RunLoop());
        EXPECT_EQ(app.chosenMenuEntry, ToCp437("Steuerübersicht     ")) << inMenu;
        EXPECT_NE(ScreenDump().find("Welches Jahr"), std::string::npos) << inMenu << "\n" << ScreenDump();
        PressEnter();                                       // "alle Jahre"
        PressEsc();
        PressEnter();
        ASSERT_TRUE(RunLoop());
        EXPECT_EQ(app.helpTopic, "Hauptmenue") << inMenu;
    }
}

TEST_F(MainLoopTest, SoundOnBeepsOnEveryReturnToTheMainWindow) {
    app.soundOn = 1;
    TypeText("x");
    HeadlessMouse(kMouseLeft, 30, 10);  // drag the main window by its top edge
    HeadlessMouse(kMouseLeft, 35, 12);
    HeadlessMouse(0, 35, 12);
    PressAlt('Q');
    ASSERT_TRUE(RunLoop());
    EXPECT_EQ(HeadlessBeepCount(), 3);
    EXPECT_EQ(windowStack.windows[1].left, 15);
    EXPECT_EQ(windowStack.windows[1].top, 12);
    EXPECT_EQ(ScreenText(13, 16, 24), "bekannte Wertpapiere : 0");
}

TEST_F(MainLoopTest, AltF7MovesTheMainWindowWithTheCursorKeys) {
    PressAlt('L');  // a menu first, so the move starts from a redrawn screen
    PressEsc();
    HeadlessAltKey(kScanAltF7);
    PressExtended(kScanDown);
    PressExtended(kScanDown);
    PressExtended(kScanLeft);
    PressEnter();
    ASSERT_TRUE(RunLoop());
    EXPECT_EQ(windowStack.windows[1].left, 9);
    EXPECT_EQ(windowStack.windows[1].top, 12);
    EXPECT_EQ(ScreenText(13, 10, 24), "bekannte Wertpapiere : 0");
    EXPECT_EQ(ScreenText(11, 10, 1), "▒");
}

// Thousands of random keys, Alt combinations, clicks and drags: whatever they open, the
// program must neither crash nor hang, and once the user backs out the screen is whole.
TEST_F(MainLoopTest, RandomInputLeavesTheMainScreenIntact) {
    std::mt19937 random(20261220);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr std::uint8_t kExtended[] = {15, 59, 68, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 115, 116, 133, 134};
    for (int i = 0; i < 6000; ++i) {
        switch (pick(0, 9)) {
            case 0:
            case 1: {
                const int c = pick(32, 255);
                if (c != 'j' && c != 'J') HeadlessKey(static_cast<std::uint8_t>(c));
                break;
            }
            case 2: HeadlessKey(static_cast<std::uint8_t>(pick(0, 3) == 0 ? kKeyEsc : pick(0, 1) ? kKeyEnter : kKeyTab)); break;
            case 3: HeadlessKey(0, kExtended[pick(0, static_cast<int>(std::size(kExtended)) - 1)]); break;
            case 4: {
                const int scan = pick(0, 2) == 0 ? pick(104, 131) : pick(14, 50);
                if (scan != 36) HeadlessAltKey(static_cast<std::uint8_t>(scan));  // never Alt+J
                break;
            }
            case 5:
                HeadlessShift(kShiftAlt);
                HeadlessShift(0);
                break;
            case 6: HeadlessClick(pick(1, 80), pick(0, 3) == 0 ? 1 : pick(1, 25)); break;
            case 7: {
                int x = pick(1, 80), y = pick(1, 25);
                HeadlessMouse(kMouseLeft, x, y);
                for (int step = pick(1, 6); step > 0; --step) {
                    x = std::clamp(x + pick(-9, 9), 1, 80);
                    y = std::clamp(y + pick(-4, 4), 1, 25);
                    HeadlessMouse(kMouseLeft, x, y);
                }
                HeadlessMouse(0, x, y);
                break;
            }
            case 8:
                HeadlessMouse(kMouseRight, pick(1, 80), pick(1, 25));
                HeadlessMouse(0, pick(1, 80), pick(1, 25));
                break;
            default: HeadlessMouse(0, pick(1, 80), pick(1, 25)); break;
        }
    }
    // Back out of whatever is open, then say "Nein" to the exit question. Esc closes most;
    // the selection and the calculation dialogs are left only by "&Abbruch" or their main-menu
    // buttons "Haupt&menue" and "&Hauptmenue".
    for (int i = 0; i < 4; ++i) PressEsc();
    for (const char key : {'A', 'M', 'H'}) {
        HeadlessPause(500);
        PressAlt(key);
    }
    for (int i = 0; i < 2; ++i) PressEsc();
    ChooseExit();
    TypeText("n");

    int exits = 0;
    while (!RunLoop()) {
        // A random click on "Ja" ended the program: start it again on what is left.
        ++exits;
        ResetWindowStack();
        DrawBackdrop();
    }
    EXPECT_LE(exits, 3);
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(menuBusy, 0);
    EXPECT_EQ(VisiblePage(), 0);
    EXPECT_EQ(app.helpTopic, "Hauptmenue");
    EXPECT_EQ(windowStack.shownCount, 1);
    EXPECT_EQ(windowStack.activeWindow, 1);
    const Window& w = windowStack.windows[1];
    EXPECT_GE(w.left, 1);
    EXPECT_LE(w.left + w.width - 1, 80);
    EXPECT_GE(w.top, 2);
    EXPECT_LE(w.top + w.height - 1, 24);
    EXPECT_EQ(ScreenText(1, 1, 46), "Depot  Eingaben  Listen  Berechnungen  System ");
    EXPECT_EQ(ScreenText(25, 1, 40), "Vermala V5.02 Depotverwaltung von Korvex");
    EXPECT_EQ(ScreenText(w.top, w.left, 1), "╔");
    EXPECT_EQ(ScreenText(w.top + 1, w.left + 1, 24), "bekannte Wertpapiere : 0");
    int wrong = 0;
    for (int r = 2; r <= 24; ++r)
        for (int c = 1; c <= 80; ++c)
            if (!PointInRect(c, r, w.left, w.top, w.width, w.height) && ScreenChar(r, c) != 177) ++wrong;
    EXPECT_EQ(wrong, 0) << ScreenDump();
}

}  // namespace

}  // namespace vermala
