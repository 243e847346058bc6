// Moving windows by mouse drag and with Alt+F7, closing them by the close box.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/window_commands.h"
#include "console/window_stack.h"
#include "support/session.h"

namespace vermala {

namespace {

// Tests moving, closing and raising windows through the same path as the main loop: WaitEvent
// reports a click on a window, and WindowCommand then acts on it. A drag reads its pointer
// positions from the queue while the command runs, so the whole drag is queued beforehand. Moving
// by keyboard is different, as it takes place inside WaitEvent. The main window starts at column
// 10, row 10 with a size of 60 by 6, and most expected positions follow from that.
struct WindowCommandsTest : ::testing::Test {
    void SetUp() override {
        StartDesktop();
        OpenWindow(kMainWindow, "Vermala - InfoFenster", 10, 10, 60, 6, StyleMovable);
        ActivateWindow(kMainWindow);
    }
    // What the main loop does with a click on a window.
    static void WaitAndCommand() {
        WaitEvent(kWaitMenu);
        if (inputEvent.kind == kEventWindowClick) WindowCommand(inputEvent.window);
    }
    // Returns a reference into the global stack, so each call shows the window as it is now.
    static const Window& Main() { return windowStack.windows[1]; }
};

// The expected corner is the one after the button has been released at the last position of the
// path.
struct DragCase {
    const char* name;
    std::vector<std::pair<int, int>> path;  // pointer positions with the button held
    int left, top;
};

TEST_F(WindowCommandsTest, DraggingTheTopEdgeMovesTheWindowWithinTheScreen) {
    // The window may have its left edge in columns 1 to 80 - 60 + 1 = 21 and its top in rows 2 to
    // 19, where its last row is 19 + 6 - 1 = 24. Movement counts from one pointer position to the
    // next: at 79 the window has stopped at 21, and going back 9 columns to 70 moves it to 12 at
    // once, without first making up the distance beyond the edge.
    const DragCase cases[] = {
        {"plain move", {{30, 12}}, 20, 12},
        {"stops at the right edge", {{60, 10}}, 21, 10},
        {"far right, then back left at once", {{79, 10}, {70, 10}}, 12, 10},
        {"stops at the left edge", {{2, 10}}, 1, 10},
        {"top edge stays on row 2", {{20, 1}}, 10, 2},
        {"bottom edge stays above the product line", {{20, 25}}, 10, 19},
    };
    for (const DragCase& c : cases) {
        SetUp();
        // Row 10 is the top edge, the part that starts a drag; the pointer is 10 columns to the
        // right of the corner.
        HeadlessMouse(kMouseLeft, 20, 10);
        for (const auto& [x, y] : c.path) HeadlessMouse(kMouseLeft, x, y);
        const auto [lastX, lastY] = c.path.back();
        // Released where the pointer last stood, so letting go adds no movement.
        HeadlessMouse(0, lastX, lastY);
        WaitAndCommand();
        EXPECT_EQ(Main().left, c.left) << c.name;
        EXPECT_EQ(Main().top, c.top) << c.name;
        EXPECT_EQ(Main().state, 2) << c.name;
        // The command clears the window and the part, which marks the click as dealt with.
        EXPECT_EQ(inputEvent.window, 0) << c.name;
        EXPECT_EQ(inputEvent.part, kPartNone) << c.name;
        // The window's picture stands at its new place; where it was, the desktop shows.
        EXPECT_EQ(ScreenText(c.top, c.left, 1), "╔") << c.name;
        EXPECT_EQ(ScreenText(c.top + 5, c.left + 59, 1), "╝") << c.name;
        // Row 11, column 10 belonged to the old left edge. It is uncovered once the window has
        // moved right of column 11 or below row 11.
        if (c.left > 11 || c.top > 11) EXPECT_EQ(ScreenText(11, 10, 1), "▒") << c.name;
        // Page 0 must be the visible one again, with no frozen copy left on display.
        EXPECT_EQ(VisiblePage(), 0) << c.name;
    }
}

TEST_F(WindowCommandsTest, AltF7MovesWithTheCursorKeysAndShowsTheMessageLine) {
    HeadlessAltKey(kScanAltF7);
    // The move has no end key yet, so running out of input is the expected result and returning
    // would be the failure.
    try {
        WaitEvent(kWaitMenu);
        FAIL() << "the move should still wait for a key";
    } catch (const HeadlessScriptExhausted&) {
    }
    EXPECT_EQ(ScreenText(25, 1, 60), "Fenster verschieben mit den Cursortasten, Ende mit <Return> ");
    EXPECT_EQ(ScreenChar(10, 10), '*');
    // 0x80 for blinking, 0x10 for window colour 1 as background and 7 for the text.
    EXPECT_EQ(ScreenAttr(10, 10), 0x97);  // blinking text colour on the window colour
}

struct KeyMoveCase {
    const char* name;
    std::function<void()> keys;
    int left, top, state;
};

TEST_F(WindowCommandsTest, KeyboardMoveKeepsEnterAndUndoesEsc) {
    const auto right = [] { PressExtended(kScanRight); };
    // Enter leaves state 2 even when nothing moved, while Esc restores both position and state. M,
    // K, H and P have the character codes 77, 75, 72 and 80, the same numbers as the scan codes of
    // Right, Left, Up and Down, so the move must tell characters from extended keys. Twelve steps
    // from 10 would pass the edge and have to stop at row 2 or column 1.
    const KeyMoveCase cases[] = {
        {"Right then Enter", [&] { right(); PressEnter(); }, 11, 10, 2},
        {"Right, Down, Enter", [&] { right(); PressExtended(kScanDown); PressEnter(); }, 11, 11, 2},
        {"Esc puts it back", [&] { right(); right(); PressEsc(); }, 10, 10, 1},
        {"letters with cursor-key codes do not move", [&] { TypeText("MKHP"); PressEnter(); }, 10, 10, 2},
        {"Up stops at row 2", [&] { for (int i = 0; i < 12; ++i) PressExtended(kScanUp); PressEnter(); }, 10, 2, 2},
        {"Left stops at column 1", [&] { for (int i = 0; i < 12; ++i) PressExtended(kScanLeft); PressEnter(); }, 1, 10, 2},
    };
    for (const KeyMoveCase& c : cases) {
        SetUp();
        // Sets the state to 1 and leaves the corner at 10, 10. Enter ends in state 2, so the Esc
        // case can show that the old state comes back.
        SetWindowRect(kMainWindow, "", -1, -1, -1, -1, -1, 1);
        HeadlessAltKey(kScanAltF7);
        c.keys();
        WaitEvent(kWaitMenu);
        // The move was completed inside the wait, so the caller receives an event that calls for
        // no further command.
        EXPECT_EQ(inputEvent.kind, kEventAltHandled) << c.name;
        EXPECT_EQ(Main().left, c.left) << c.name;
        EXPECT_EQ(Main().top, c.top) << c.name;
        EXPECT_EQ(Main().state, c.state) << c.name;
        EXPECT_EQ(ScreenText(c.top, c.left, 1), "╔") << c.name;
        EXPECT_NE(ScreenText(25, 1, 7), "Fenster") << c.name;
        EXPECT_EQ(HeadlessPending(), 0u) << c.name;
    }
}

TEST_F(WindowCommandsTest, CloseBoxHidesTheWindowAndInteriorClicksChangeNothing) {
    OpenWindow(2, "Hilfe", 5, 3, 20, 6, StyleCloseBox | StyleMovable);
    ActivateWindow(2);
    // Window 2 covers columns 5 to 24 and rows 3 to 8, so this point lies inside the frame.
    HeadlessClick(15, 5);  // interior
    WaitAndCommand();
    EXPECT_EQ(inputEvent.part, kPartInterior);
    EXPECT_EQ(inputEvent.window, 0);
    EXPECT_EQ(windowStack.windows[2].left, 5);
    EXPECT_GT(windowStack.windows[2].state, 0);

    HeadlessClick(5, 3);  // close box
    WaitAndCommand();
    // Closing makes the state negative, and the main window becomes the active one again.
    EXPECT_LT(windowStack.windows[2].state, 0);
    EXPECT_EQ(windowStack.activeWindow, 1);
    EXPECT_EQ(inputEvent.part, kPartNone);
    EXPECT_EQ(ScreenText(3, 5, 3), "▒▒▒");
}

TEST_F(WindowCommandsTest, ClickOnTheMainWindowRaisesItWithoutMovingIt) {
    OpenWindow(2, "Liste", 30, 5, 30, 10, 0);
    ActivateWindow(2);
    // Window 2 begins at column 30, so column 12 belongs to the main window. Row 14 is above its
    // bottom edge on row 15 and away from the top edge, so the click raises the window without
    // starting a drag.
    HeadlessClick(12, 14);  // main window's interior, below window 2
    WaitAndCommand();
    EXPECT_EQ(windowStack.activeWindow, 1);
    EXPECT_EQ(Main().left, 10);
    EXPECT_EQ(Main().top, 10);
}

}  // namespace

}  // namespace vermala
