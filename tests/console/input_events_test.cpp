// The event loop, the Alt table, window hit tests, the clock and the mouse wrappers.
#include <gtest/gtest.h>

#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "core/app_state.h"
#include "support/session.h"

namespace vermala {

namespace {

struct InputEventsTest : ::testing::Test {
    void SetUp() override {
        StartDesktop();
    }
};

TEST_F(InputEventsTest, AltCombinationsBecomeTheCharactersOfAGermanKeyboard) {
    struct Case {
        int scan;
        const char* utf8;  // nullptr: the character is a control code
        int code;
    };
    const Case cases[] = {
        {14, nullptr, 8},  {16, "Q", 0},  {21, "Y", 0},   {25, "P", 0},   {26, "Ü", 0},   {30, "A", 0},
        {38, "L", 0},      {39, "Ö", 0},  {40, "Ä", 0},   {43, "#", 0},   {44, "Z", 0},   {50, "M", 0},
        {104, nullptr, 1}, {107, nullptr, 4}, {110, nullptr, 7}, {111, nullptr, 8}, {113, nullptr, 10},
        {120, "1", 0},     {129, "0", 0}, {130, "-", 0},
        // No character: Alt+= and the gaps between the rows.
        {131, nullptr, 0}, {27, nullptr, 0}, {41, nullptr, 0}, {51, nullptr, 0}, {15, nullptr, 0}, {0, nullptr, 0},
    };
    for (const Case& c : cases) {
        scanCode = static_cast<std::int16_t>(c.scan);
        AltKeyToChar();
        const std::string expected = c.utf8 ? ToCp437(c.utf8) : std::string(1, static_cast<char>(c.code));
        EXPECT_EQ(inputEvent.hotkey, expected) << "scan " << c.scan;
        EXPECT_EQ(keyText, expected) << "scan " << c.scan;
    }
}

struct HitCase {
    int style;
    int column, row;
    int kind, part;
};

// The test helper and the program read one Alt table: the keys that differ from a US
// keyboard, the umlauts included, come back as themselves.
TEST_F(InputEventsTest, PressAltReachesTheKeysOfTheGermanAltTable) {
    for (const char* key : {"Ü", "Ö", "Ä", "Y", "Z", "#", "-", "q", "0"}) {
        SCOPED_TRACE(key);
        PressAlt(std::string_view(key));
        KeyPress press;
        while (!ReadKeyNoWait(press)) {
        }
        EXPECT_EQ(press.ch, 0);
        EXPECT_EQ(AltKeyChar(press.scan), UpperCp437(ToCp437(key)[0]));
    }
}

TEST_F(InputEventsTest, HitTestReportsTheWindowPartAllowedByItsStyle) {
    // Window 2 at columns 10..29, rows 5..12.
    const HitCase cases[] = {
        {0, 15, 8, kEventWindowClick, kPartInterior},                             // interior, whatever the style
        {StyleMovable, 10, 5, kEventWindowClick, kPartNone},                      // top-left corner without a close box
        {StyleMovable | StyleCloseBox, 10, 5, kEventWindowClick, kPartCloseBox},
        {StyleMovable, 15, 5, kEventWindowClick, kPartMove},                      // top edge
        {StyleMovable, 29, 5, kEventWindowClick, kPartNone},                      // top-right corner
        {0, 15, 5, kEventWindowClick, kPartNone},                                 // top edge of a fixed window
        {StyleMovable | StyleCloseBox, 15, 12, kEventWindowClick, kPartNone},     // bottom edge
        {StyleMovable, 10, 8, kEventWindowClick, kPartNone},                      // left edge
        {StyleMovable, 30, 8, kEventNone, kPartNone},                             // outside
    };
    for (const HitCase& c : cases) {
        ResetWindowStack();
        OpenWindow(2, "Test", 10, 5, 20, 8, c.style);
        ActivateWindow(2);
        mouseX = static_cast<std::int16_t>(c.column);
        mouseY = static_cast<std::int16_t>(c.row);
        HitTestWindows();
        EXPECT_EQ(inputEvent.kind, c.kind) << c.column << "/" << c.row << " style " << c.style;
        EXPECT_EQ(inputEvent.part, c.part) << c.column << "/" << c.row << " style " << c.style;
        EXPECT_EQ(inputEvent.window, c.kind == 1 ? 2 : 0);
    }
}

TEST_F(InputEventsTest, ModalActiveWindowSwallowsClicksOnOtherWindows) {
    OpenWindow(1, "Haupt", 10, 10, 60, 6, StyleMovable);
    ActivateWindow(1);
    OpenWindow(2, "Hilfe", 5, 2, 20, 5, 0x0205);
    ActivateWindow(2);
    mouseX = 40;
    mouseY = 12;
    HitTestWindows();
    EXPECT_EQ(inputEvent.kind, kEventNone);
    EXPECT_EQ(inputEvent.window, 0);
    mouseX = 10;
    mouseY = 4;
    HitTestWindows();
    EXPECT_EQ(inputEvent.kind, kEventWindowClick);
    EXPECT_EQ(inputEvent.window, 2);
    EXPECT_EQ(inputEvent.part, kPartInterior);
}

TEST_F(InputEventsTest, TopWindowWinsWhereWindowsOverlap) {
    OpenWindow(1, "Unten", 10, 5, 30, 10, 0);
    ActivateWindow(1);
    OpenWindow(2, "Oben", 20, 8, 30, 10, StyleMovable);
    ActivateWindow(2);
    mouseX = 25;
    mouseY = 8;
    HitTestWindows();
    EXPECT_EQ(inputEvent.window, 2);
    EXPECT_EQ(inputEvent.part, kPartMove);
}

TEST_F(InputEventsTest, OnePassModeReturnsAtOnceEvenWithoutInput) {
    HeadlessPause(1000);
    WaitEvent(kWaitOnePass);
    EXPECT_TRUE(keyText.empty());
    EXPECT_EQ(scanCode, 0);
    EXPECT_EQ(inputEvent.key, " ");
}

TEST_F(InputEventsTest, KeysArriveOnePerPassAndAreCopiedIntoTheEvent) {
    HeadlessKey('a');
    HeadlessKey(0, 72);
    WaitEvent(kWaitPlain);
    EXPECT_EQ(keyText, "a");
    EXPECT_EQ(inputEvent.key, "a");
    EXPECT_EQ(inputEvent.eventScan, 0);
    WaitEvent(kWaitPlain);
    EXPECT_TRUE(keyText.empty());
    EXPECT_EQ(scanCode, 72);
    EXPECT_EQ(inputEvent.eventScan, 72);
    EXPECT_EQ(inputEvent.key, " ");
}

TEST_F(InputEventsTest, DialogModeHandsF10AndAloneAltBackWithoutTheMenu) {
    const std::string bar = ScreenRow(1);
    HeadlessShift(kShiftAlt);
    HeadlessShift(0);
    PressExtended(kScanF10);
    WaitEvent(kWaitPlain);
    EXPECT_EQ(scanCode, 68);
    EXPECT_EQ(ScreenRow(1), bar);
    EXPECT_EQ(HeadlessPending(), 0u);
}

TEST_F(InputEventsTest, AltWithShiftIsNotAltAlone) {
    HeadlessShift(kShiftAlt | kShiftLeft);
    HeadlessShift(0);
    HeadlessKey('x');
    // Had the menu bar opened, it would wait for more input and the script would run out.
    EXPECT_NO_THROW(WaitEvent(kWaitMenu));
    EXPECT_EQ(keyText, "x");
    EXPECT_EQ(inputEvent.kind, kEventNone);
}

TEST_F(InputEventsTest, ClickOnRowOneInDialogModeIsAnOrdinaryClick) {
    HeadlessClick(3, 1);
    WaitEvent(kWaitPlain);
    EXPECT_EQ(mouseButtons, kMouseLeft);
    EXPECT_EQ(inputEvent.kind, kEventNone);
    EXPECT_EQ(ScreenText(2, 1, 5), "▒▒▒▒▒");  // no pull-down was drawn
}

TEST_F(InputEventsTest, ClockIsShownOnlyInClockModesAndOnlyWhenTheSecondChanges) {
    HeadlessSetClock(ClockReading{9, 5, 7, 1, 1, 2026});
    SetCursor(5, 12);
    SetCursorVisible(true);
    SetColours(14, 1);
    HeadlessKey('x');
    WaitEvent(kWaitMenu);
    EXPECT_NE(ScreenText(25, 69, 12), "09:05:07 Uhr");

    WaitEvent(kWaitOnePass);
    EXPECT_EQ(ScreenText(25, 69, 12), "09:05:07 Uhr");
    // Within the same second the clock is not written again.
    VideoPage(0)[24 * 80 + 68].ch = 'Q';
    WaitEvent(kWaitOnePass);
    EXPECT_EQ(ScreenChar(25, 69), 'Q');
    HeadlessSetClock(ClockReading{9, 5, 8, 1, 1, 2026});
    WaitEvent(kWaitOnePass);
    EXPECT_EQ(ScreenText(25, 69, 12), "09:05:08 Uhr");
    EXPECT_EQ(ScreenAttr(25, 69), 0x07);
    // A waiting entry field keeps its cursor and colours.
    EXPECT_EQ(CursorRow(), 5);
    EXPECT_EQ(CursorColumn(), 12);
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(CurrentForeground(), 14);
    EXPECT_EQ(CurrentBackground(), 1);
}

TEST_F(InputEventsTest, ClearEventEmptiesEveryField) {
    inputEvent.kind = 3;
    inputEvent.window = 2;
    inputEvent.part = 4;
    inputEvent.command = "GuV                 ";
    inputEvent.hotkey = "?";
    ClearEvent();
    EXPECT_EQ(inputEvent.kind, kEventNone);
    EXPECT_EQ(inputEvent.window, 0);
    EXPECT_EQ(inputEvent.part, kPartNone);
    EXPECT_EQ(inputEvent.command, std::string(20, '\0'));
    EXPECT_EQ(inputEvent.hotkey, " ");
    EXPECT_EQ(FieldText(inputEvent.command), "");
}

TEST_F(InputEventsTest, WithoutAMouseDriverTheMouseCallsDoNothing) {
    ResetSession();
    HeadlessSetIdleLimit(20);
    HeadlessSetMouseHardware(false);
    MouseReset();
    EXPECT_FALSE(MousePresent());
    HeadlessMouse(kMouseLeft, 5, 5);
    mouseX = 7;
    mouseY = 9;
    ReadMouse();
    EXPECT_EQ(mouseButtons, 0);
    EXPECT_EQ(mouseX, 7);
    EXPECT_EQ(mouseY, 9);
    const std::size_t pending = HeadlessPending();
    EXPECT_GT(pending, 0u);
    WaitMouseChange();  // returns at once, taking nothing
    WaitMouseRelease();
    EXPECT_EQ(HeadlessPending(), pending);
    EXPECT_EQ(mouseButtons, 0);
}

TEST_F(InputEventsTest, MouseWaitsFollowTheButtonStatesInOrder) {
    HeadlessMouse(kMouseLeft, 12, 7);
    HeadlessMouse(kMouseLeft, 13, 7);
    HeadlessMouse(0, 13, 7);
    ReadMouse();
    EXPECT_EQ(mouseButtons, kMouseLeft);
    EXPECT_EQ(mouseX, 12);
    EXPECT_EQ(mouseY, 7);
    WaitMouseChange();
    EXPECT_EQ(mouseX, 13);
    EXPECT_EQ(mouseButtons, kMouseLeft);
    WaitMouseRelease();
    EXPECT_EQ(mouseButtons, 0);
}

TEST_F(InputEventsTest, ShiftStateMasksTheFlags) {
    HeadlessShift(kShiftAlt | kShiftRight);
    EXPECT_EQ(ShiftState(kShiftKeys), kShiftAlt | kShiftRight);
    EXPECT_EQ(ShiftState(kShiftAlt), kShiftAlt);
    EXPECT_EQ(ShiftState(kShiftLeft | kShiftCtrl), 0);
}

}  // namespace

}  // namespace vermala
