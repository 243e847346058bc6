// The dialog engine: drawing every kind of control, the focus order and its wrap, hotkeys
// (an entry field takes the one of its label), how Enter, Esc, Space and clicks end a dialog,
// the default button and its marker, option groups, window commands.
#include <gtest/gtest.h>

#include <string>

#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "platform/cp437.h"
#include "platform/video.h"
#include "support/session.h"

namespace vermala {

namespace {

struct DialogEngineTest : ::testing::Test {
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;

    void SetUp() override {
        StartScreen(5);
    }

    // Loads a table, opens it as window 2 (centred, `style`) and draws it (focus 0).
    void Show(const DialogDefinition& definition, int style = 0) {
        ReadDialog(definition, controls, title, width, height);
        CloseWindow(kDialogWindow);
        OpenWindow(kDialogWindow, title, 0, 0, width, height, style);
        ActivateWindow(kDialogWindow);
        int focus = 0;
        ASSERT_EQ(RunDialog(kDialogWindow, controls, focus), 0);
    }
    void Show(int number, int style = 0) { Show(DialogTable(number), style); }

    const Window& Win() const { return windowStack.windows[2]; }
    // Screen text of window-relative row y from window column x.
    std::string At(int x, int y, int length) const { return ScreenText(Win().top + y, Win().left + x, length); }
    std::uint8_t AttrAt(int x, int y) const { return ScreenAttr(Win().top + y, Win().left + x); }
    void ClickAt(int x, int y) const { HeadlessClick(Win().left + x, Win().top + y); }
    std::string Text(int index) const { return ControlText(controls[static_cast<std::size_t>(index)]); }

    int Run(int& focus) { return RunDialog(kDialogWindow, controls, focus); }
};

TEST_F(DialogEngineTest, FocusZeroDrawsEveryControlAndReturnsWithoutWaiting) {
    Show(kDialogDepotCall);  // no script: any wait would throw
    EXPECT_EQ(Win().state, 1);
    EXPECT_EQ(At(2, 2, 24), "Welches Depot soll jetzt");
    EXPECT_EQ(At(2, 5, 13), "Depot-Nummer:");
    EXPECT_EQ(At(18, 5, 9), "[       ]");
    EXPECT_EQ(At(18, 7, 8), "< Pfad >");
    EXPECT_EQ(At(42, 1, 16), "┌Liste─────────┐");
    EXPECT_EQ(At(42, 8, 16), "└──────────────┘");
    EXPECT_EQ(At(18, 11, 6), "< OK >");
    EXPECT_EQ(At(30, 11, 11), "< Abbruch >");
    // The hotkey letter is highlighted, the rest in the window colours.
    EXPECT_EQ(AttrAt(18, 11), MakeAttribute(uiTextColour, uiWindowColour));
    EXPECT_EQ(AttrAt(20, 11), MakeAttribute(uiTextColour + 8, uiWindowColour));
}

TEST_F(DialogEngineTest, CheckBoxOptionAndAlignedStaticTextsAreDrawnAtTheirPlaces) {
    Show(kAppearanceDialog);
    EXPECT_EQ(At(17, 2, 11), "Ton  an ( )");
    EXPECT_EQ(At(2, 8, 22), "VGA bzw. EGA Modus [ ]");
    controls[1].flag = -1;
    controls[5].flag = -1;
    DrawControl(kDialogWindow, controls[1]);
    DrawControl(kDialogWindow, controls[5]);
    EXPECT_EQ(At(17, 2, 11), "Ton  an (X)");
    EXPECT_EQ(At(2, 8, 22), "VGA bzw. EGA Modus [X]");

    // Centred: (40 - 31 - 1) / 2 = 4; right-aligned: 40 - 5 - 1 = 34.
    Show(kDialogAutostartDepot);
    EXPECT_EQ(At(4, 2, 31), "Welches Depot soll künftig beim");
    Control right;
    SetControlText(right, "rechts");
    right.flag = 2;
    right.y = 4;
    DrawControl(kDialogWindow, right);
    EXPECT_EQ(At(33, 4, 6), "rechts");
}

TEST_F(DialogEngineTest, ATextOf33CharactersShowsItsFirst32) {
    Show(kDialogIncome);
    EXPECT_EQ(At(38, 3, 35), "autom. Berechnung KEST,KÖST,SOl [ ]");
}

TEST_F(DialogEngineTest, ASeparatorFillsExactlyTheInteriorOfItsWindow) {
    Show(kDialogDepotCall);  // "═" of width 60 in a window 60 wide
    EXPECT_EQ(At(0, 9, 1), "║");
    std::string rule;
    for (int i = 0; i < 58; ++i) rule += "═";
    EXPECT_EQ(At(1, 9, 58), rule);
    EXPECT_EQ(At(59, 9, 1), "║");
}

TEST_F(DialogEngineTest, ALabelsHotkeyMovesTheFocusIntoTheEntryFieldAfterIt) {
    for (bool withAlt : {true, false}) {
        SCOPED_TRACE(withAlt ? "Alt+D" : "d");
        SetUp();
        Show(kDialogDepotCall);
        if (withAlt) PressAlt('D'); else TypeText("d");
        TypeText("4711");
        PressEnter();
        int focus = 4;  // "&OK"
        EXPECT_EQ(Run(focus), 4);
        EXPECT_EQ(focus, 1);
        EXPECT_EQ(Text(4), "4711");
        EXPECT_EQ(keyText, "\r");
        EXPECT_EQ(At(18, 5, 9), "[4711   ]");
    }
}

TEST_F(DialogEngineTest, AButtonsHotkeyPressesItAtOnce) {
    Show(kDialogDepotCall);
    TypeText("a");
    int focus = 2;  // "&Pfad"
    EXPECT_EQ(Run(focus), 10);
    EXPECT_EQ(controls[10].flag, -1);
    EXPECT_EQ(keyText, "");
}

struct NavigationCase {
    int start;
    std::uint8_t scan;  // 0: Tab
    int expectedFocus;
};

TEST_F(DialogEngineTest, TabAndTheArrowsWrapAroundTheFocusOrder) {
    // "Druckerjustierung": four buttons at focus positions 1..4.
    const NavigationCase cases[] = {
        {4, 0, 1}, {1, 0, 2}, {4, kScanDown, 1}, {1, kScanShiftTab, 4}, {1, kScanUp, 4}, {3, kScanUp, 2},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " scan " << int(c.scan));
        SetUp();
        Show(kDialogPrinterAdjust);
        if (c.scan == 0) PressTab(); else PressExtended(c.scan);
        PressEsc();
        int focus = c.start;
        EXPECT_EQ(Run(focus), ControlAtFocus(controls, c.expectedFocus));
        EXPECT_EQ(focus, c.expectedFocus);
        EXPECT_EQ(keyText, "\x1b");
    }
}

TEST_F(DialogEngineTest, TheArrowsAndTabLeaveAnEntryFieldToo) {
    // The year question: field, check box, "&OK".
    const NavigationCase cases[] = {{1, kScanDown, 2}, {1, kScanUp, 3}, {1, kScanShiftTab, 3}, {1, 0, 2}};
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(int(c.scan));
        SetUp();
        Show(kDialogYear);
        if (c.scan == 0) PressTab(); else PressExtended(c.scan);
        PressEsc();
        int focus = c.start;
        EXPECT_EQ(Run(focus), ControlAtFocus(controls, c.expectedFocus));
    }
}

TEST_F(DialogEngineTest, EnterAndEscInAnEntryFieldReturnTheField) {
    for (int key : {13, 27}) {
        SetUp();
        Show(kDialogYear);
        HeadlessKey(static_cast<std::uint8_t>(key));
        int focus = 1;
        EXPECT_EQ(Run(focus), 2);
        EXPECT_EQ(keyText, std::string(1, static_cast<char>(key)));
    }
}

TEST_F(DialogEngineTest, SpaceOrEnterOnAButtonTogglesItsFlagButAClickDoesNot) {
    for (int key : {32, 13}) {
        SCOPED_TRACE(key);
        SetUp();
        Show(kDialogPrinterAdjust);
        HeadlessKey(static_cast<std::uint8_t>(key));
        int focus = 2;
        EXPECT_EQ(Run(focus), 2);
        EXPECT_EQ(controls[2].flag, -1);
        EXPECT_EQ(keyText, "");
        HeadlessKey(static_cast<std::uint8_t>(key));
        EXPECT_EQ(Run(focus), 2);
        EXPECT_EQ(controls[2].flag, 0);
    }
    SetUp();
    Show(kDialogPrinterAdjust);
    ClickAt(8, 4);  // inside "< Zeilenvorschub >"
    int focus = 4;
    EXPECT_EQ(Run(focus), 2);
    EXPECT_EQ(focus, 2);
    EXPECT_EQ(controls[2].flag, 0);
}

TEST_F(DialogEngineTest, EscOnAButtonReturnsItWithoutPressingIt) {
    Show(kDialogPrinterAdjust);
    PressEsc();
    int focus = 1;
    EXPECT_EQ(Run(focus), 1);
    EXPECT_EQ(controls[1].flag, 0);
    EXPECT_EQ(keyText, "\x1b");
}

TEST_F(DialogEngineTest, OnlyTheLastKindTwoButtonIsTheDefaultButton) {
    ReadDialog(DialogTable(kDialogPrinterAdjust), controls, title, width, height);
    for (int i : {1, 2, 3, 5}) EXPECT_EQ(controls[static_cast<std::size_t>(i)].kind, kDefaultButton);
    Show(kDialogPrinterAdjust);
    for (int i : {1, 2, 3}) EXPECT_EQ(controls[static_cast<std::size_t>(i)].kind, kPushButton);
    EXPECT_EQ(controls[5].kind, kDefaultButton);
    EXPECT_EQ(At(8, 10, 14), "< Hauptmenue >");
    EXPECT_EQ(AttrAt(8, 10), MakeAttribute(uiTextColour + 8, uiWindowColour));  // marked bracket
    EXPECT_EQ(AttrAt(6, 2), MakeAttribute(uiTextColour, uiWindowColour));

    // The marker follows the focus and goes back to the default button at the end.
    PressEsc();
    int focus = 1;
    EXPECT_EQ(Run(focus), 1);
    EXPECT_EQ(controls[1].kind, kPushButton);
    EXPECT_EQ(controls[5].kind, kDefaultButton);
    EXPECT_EQ(AttrAt(6, 2), MakeAttribute(uiTextColour, uiWindowColour));
    EXPECT_EQ(AttrAt(8, 10), MakeAttribute(uiTextColour + 8, uiWindowColour));
}

TEST_F(DialogEngineTest, WithoutADefaultButtonTheMarkerIsOnlyOnTheFocusedButton) {
    Show(kDialogSecurityNumbers);
    for (int i = 1; i <= 7; ++i) EXPECT_NE(controls[static_cast<std::size_t>(i)].kind, kDefaultButton);
    PressTab();  // from "&OK" to "&Abbruch"
    PressEsc();
    int focus = 4;
    EXPECT_EQ(Run(focus), 7);
    for (int i = 1; i <= 7; ++i) EXPECT_NE(controls[static_cast<std::size_t>(i)].kind, kDefaultButton);
    EXPECT_EQ(AttrAt(8, 13), MakeAttribute(uiTextColour, uiWindowColour));
    EXPECT_EQ(AttrAt(22, 13), MakeAttribute(uiTextColour, uiWindowColour));
}

TEST_F(DialogEngineTest, SelectingAnOptionClearsTheOthersOfItsGroupAndRedrawsTheDialog) {
    Show(kAppearanceDialog);
    controls[1].flag = -1;
    controls[2].flag = 0;
    // A mark on the screen that only a full redraw of the controls puts right.
    SetCursor(Win().top + 4, Win().left + 2);
    PrintText("XXXXXXXX", false);
    HeadlessKey(' ');
    PressEsc();
    int focus = 2;  // "Ton &aus"
    EXPECT_EQ(Run(focus), 2);
    EXPECT_EQ(controls[1].flag, 0);
    EXPECT_EQ(controls[2].flag, -1);
    EXPECT_EQ(At(17, 2, 11), "Ton  an ( )");
    EXPECT_EQ(At(32, 2, 11), "Ton aus (X)");
    EXPECT_EQ(At(2, 4, 7), "< Vorde");
    EXPECT_EQ(Win().state, 1);

    // A selected option stays selected.
    HeadlessKey(' ');
    PressEsc();
    EXPECT_EQ(Run(focus), 2);
    EXPECT_EQ(controls[2].flag, -1);
}

// Alt with a box's letter acts once: the box does not wait for a key, so a combination left
// in scanCode would tick it again on every pass and the dialog would spin without end.
TEST_F(DialogEngineTest, AltWithTheHotkeyOfABoxActsOnceAndTheDialogWaitsAgain) {
    Show(kAppearanceDialog);
    controls[kAppearanceSoundOn].flag = -1;
    PressAlt('G');  // ticks "V&GA bzw. EGA Modus"
    PressAlt('T');  // "&Ton  an", already selected: nothing changes
    PressEsc();
    int focus = kAppearanceExit;
    EXPECT_EQ(Run(focus), kAppearanceSoundOn);
    EXPECT_EQ(controls[kAppearanceColourMode].flag, -1);
    EXPECT_EQ(controls[kAppearanceSoundOn].flag, -1);
    EXPECT_EQ(HeadlessPending(), 0u);
}

TEST_F(DialogEngineTest, ClicksOnMarksFieldsAndListsMoveTheFocusThere) {
    Show(kAppearanceDialog);
    ClickAt(2 + 18 + 2, 8);  // the mark of "V&GA bzw. EGA Modus [ ]"
    PressEsc();
    int focus = 1;
    EXPECT_EQ(Run(focus), 5);
    EXPECT_EQ(controls[5].flag, -1);

    Show(kDialogDepotCall);
    ClickAt(50, 4);  // inside the list frame
    focus = 1;
    EXPECT_EQ(Run(focus), 7);
    EXPECT_EQ(focus, 3);

    ClickAt(20, 5);  // into the number field, then type
    HeadlessPause(100);
    TypeText("12");
    PressEnter();
    focus = 4;
    EXPECT_EQ(Run(focus), 4);
    EXPECT_EQ(Text(4), "12");

    ClickAt(5, 3);  // nothing focusable there
    PressEsc();
    focus = 5;
    EXPECT_EQ(Run(focus), 10);
    EXPECT_EQ(focus, 5);
}

// A click inside the field being edited only moves its cursor: Tab, Esc and the arrows still
// act in the dialog instead of ending it with 0 (which sent the focus back to the first field).
TEST_F(DialogEngineTest, AClickInsideTheEditedFieldIsConsumedAndEditingGoesOn) {
    Show(kDialogMasterData);
    struct Case {
        const char* what;
        void (*leave)();
        int result, focus;
    };
    const Case cases[] = {
        {"Tab", [] { PressTab(); PressEsc(); }, 14, 6},
        {"Down", [] { PressExtended(kScanDown); PressEsc(); }, 14, 6},
        {"Up", [] { PressExtended(kScanUp); PressEsc(); }, 10, 4},
        {"Esc", [] { PressEsc(); }, 12, 5},
    };
    for (const Case& c : cases) {
        SetControlText(controls[12], "");
        ClickAt(30, 8);  // into "Bank" while "Name" has the focus
        TypeText("Spk");
        ClickAt(29, 8);  // again, in front of the text
        TypeText("X");
        c.leave();
        int focus = 1;
        EXPECT_EQ(Run(focus), c.result) << c.what;
        EXPECT_EQ(focus, c.focus) << c.what;
        EXPECT_EQ(Text(12), "Xpk") << c.what;
    }
}

TEST_F(DialogEngineTest, ACloseBoxClickEndsTheDialogWithZero) {
    Show(kHelpViewerDialog, StyleCloseBox | StyleMovable | StyleModal);
    ClickAt(0, 0);
    int focus = 3;
    EXPECT_EQ(Run(focus), 0);
    EXPECT_EQ(keyText, "\x1b");
    EXPECT_LT(Win().state, 0);
}

TEST_F(DialogEngineTest, AListBoxWithTheFocusEndsTheDialogAtOnce) {
    Show(kHelpViewerDialog);
    int focus = 1;
    EXPECT_EQ(Run(focus), 1);  // no script needed
}

TEST_F(DialogEngineTest, AnEntryFieldKeepsAtMost32Characters) {
    Show(kDialogMasterData);  // fields of 35 columns would show 33
    TypeText(std::string(40, 'a'));
    PressEnter();
    int focus = 1;
    EXPECT_EQ(Run(focus), 4);
    EXPECT_EQ(Text(4), std::string(32, 'a'));
}

}  // namespace

namespace {

// Alt with a box's hotkey ticks it once; the same key must not tick it again on the passes
// that follow (which waited for nothing and spun for ever).
TEST_F(DialogEngineTest, AnAltHotkeyTicksACheckBoxOrSelectsAnOptionOnce) {
    Show(kDialogIncome);
    PressAlt('A');  // "&autom. Berechnung ..."
    PressEsc();
    int focus = 1;
    EXPECT_EQ(Run(focus), 11);
    EXPECT_EQ(controls[11].flag, -1);

    Show(kDialogTransaction);
    PressAlt('V');  // "&Verkauf"
    PressEsc();
    focus = 1;
    EXPECT_EQ(Run(focus), 4);
    EXPECT_EQ(controls[3].flag, 0);
    EXPECT_EQ(controls[4].flag, -1);
}

}  // namespace

}  // namespace vermala
