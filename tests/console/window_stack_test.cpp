// The window stack: defining, showing, raising, hiding and freeing windows, their frames and
// titles, the repaint of what a window covered, and window text output with its clipping.
#include <gtest/gtest.h>

#include <string>

#include "console/backdrop.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "core/app_state.h"
#include "support/session.h"

namespace vermala {

namespace {

// In a text-mode attribute byte the high nibble is the background and the low nibble the
// foreground, so the frame's 0x71 is the interior's 0x17 with its nibbles swapped.
constexpr std::uint8_t kFrameAttr = 0x71;        // uiWindowColour on uiTextColour
constexpr std::uint8_t kInteriorAttr = 0x17;     // uiTextColour on uiWindowColour
constexpr std::uint8_t kActiveTitleAttr = 0x1F;  // bright text on window colour
constexpr std::uint8_t kDesktopAttr = 0x07;

// Each test starts from a reset session and a bare backdrop. A test that calls ResetSession itself
// must repeat InitScreen and DrawBackdrop before it compares screen cells.
struct WindowStackTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        InitScreen();
        DrawBackdrop();
    }
};

// Window numbers index the array directly, without subtracting 1. The result is a reference, so
// tests can also write fields such as state and topLine through it.
Window& Win(int number) { return windowStack.windows[static_cast<std::size_t>(number)]; }

// Takes a string because box and shade characters are several bytes long in UTF-8, which
// std::string(count, char) cannot repeat.
std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// Opens and shows a window, its contents marked as drawn by the owner.
void Show(int number, const char* title, int left, int top, int width, int height, int style = 0) {
    // A failing ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(OpenWindow(number, title, left, top, width, height, style), number);
    ActivateWindow(number);
    // A full draw leaves state 2. Setting 1 here lets a test tell later whether the window was
    // redrawn: it reads 2 again if so and stays 1 if not.
    Win(number).state = 1;
}

TEST_F(WindowStackTest, OpenWindowRefusesNumberFourWithABeepOnly) {
    const std::string screen = ScreenDump();
    EXPECT_EQ(OpenWindow(4, "Zuviel", 10, 5, 20, 6, 0), 0);
    EXPECT_EQ(HeadlessBeepCount(), 1);
    EXPECT_EQ(ScreenDump(), screen);
    // State 0 marks a free number, so the refused call must not have claimed any of the three.
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Win(n).state, 0);
}

TEST_F(WindowStackTest, OpenWindowOfANumberInUseLeavesTheWindowAlone) {
    Show(2, "Erster", 10, 5, 30, 8);
    const std::string screen = ScreenDump();
    // The key has to be queued before the call, which waits for it; HeadlessPending() being 0
    // afterwards proves that the message consumed it.
    PressEnter();  // the message waits for a key
    EXPECT_EQ(OpenWindow(2, "Zweiter", 1, 1, 40, 10, 4), 0);
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(HeadlessBeepCount(), 1);
    EXPECT_EQ(FieldText(Win(2).title), "Erster");
    EXPECT_EQ(Win(2).left, 10);
    EXPECT_EQ(Win(2).width, 30);
    EXPECT_EQ(Win(2).state, 1);
    EXPECT_EQ(windowStack.shownCount, 1);
    EXPECT_EQ(ScreenDump(), screen);
}

// The expected positions fit (82 - width) / 2 and (27 - height) / 2 with halves going to the even
// number: width 61 gives 10.5 and so 10, width 63 gives 9.5 and also 10, height 20 gives 3.5 and
// so 4.
TEST_F(WindowStackTest, ZeroPositionsCentreWithHalvesToEven) {
    const struct {
        int width, height, left, top;
    } cases[] = {{60, 20, 11, 4}, {61, 15, 10, 6}, {63, 20, 10, 4}, {20, 6, 31, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Every case opens number 3, and an open on a number still in use would be refused.
        ResetWindowStack();
        ASSERT_EQ(OpenWindow(3, "Mitte", 0, 0, c.width, c.height, 0), 3);
        EXPECT_EQ(Win(3).left, c.left);
        EXPECT_EQ(Win(3).top, c.top);
        // State -1 means defined but not shown. The output position already stands at 1,1, the
        // first interior cell.
        EXPECT_EQ(Win(3).state, -1);
        EXPECT_EQ(Win(3).cursorX, 1);
        EXPECT_EQ(Win(3).cursorY, 1);
    }
}

// Closing frees the number but leaves its title in place, and an empty title passed to OpenWindow
// does not overwrite it.
TEST_F(WindowStackTest, EmptyTitleOnAReusedNumberShowsTheOldTitle) {
    OpenWindow(2, "Vorher", 10, 5, 30, 8, 0);
    CloseWindow(2);
    OpenWindow(2, "", 10, 5, 30, 8, 0);
    ActivateWindow(2);
    // "< Vorher >" is 10 characters wide, so in a window of 30 it starts 10 columns in, at column
    // 20.
    EXPECT_EQ(ScreenText(5, 10 + (30 - 10) / 2, 10), "< Vorher >");
}

TEST_F(WindowStackTest, ShowingDrawsFrameBlankInteriorAndBrightTitle) {
    // Row 8, column 15 lies inside the coming window (rows 5 to 10, columns 10 to 29), so the
    // blank rows checked below prove that drawing clears what was there. The colours set here must
    // be current again at the end.
    SetCursor(8, 15);
    SetColours(7, 0);
    PrintText("alt", false);
    OpenWindow(1, "Test", 10, 5, 20, 6, 0);
    ActivateWindow(1);
    EXPECT_EQ(windowStack.activeWindow, 1);
    EXPECT_EQ(windowStack.shownCount, 1);
    EXPECT_EQ(windowStack.order[1], 1);
    EXPECT_EQ(Win(1).state, 2);
    EXPECT_EQ(ScreenText(5, 10, 20), "╔═════< Test >═════╗");
    for (int r = 6; r <= 9; ++r) {
        EXPECT_EQ(ScreenText(r, 10, 20), "║" + std::string(18, ' ') + "║") << r;
        EXPECT_EQ(ScreenAttr(r, 10), kFrameAttr);
        EXPECT_EQ(ScreenAttr(r, 11), kInteriorAttr);
        EXPECT_EQ(ScreenAttr(r, 28), kInteriorAttr);
    }
    EXPECT_EQ(ScreenText(10, 10, 20), "╚" + Repeat("═", 18) + "╝");
    // The 8 characters of "< Test >" start at 10 + (20 - 8) / 2 = 16, so this cell is the opening
    // bracket.
    EXPECT_EQ(ScreenAttr(5, 16), kActiveTitleAttr);
    EXPECT_EQ(ScreenAttr(5, 10), kFrameAttr);
    EXPECT_EQ(ScreenText(11, 10, 20), Repeat("▒", 20));
    EXPECT_EQ(CurrentForeground(), 7);
    EXPECT_EQ(CurrentBackground(), 0);
}

// The close box replaces the top left corner, and the movable style blanks the top edge. The last
// case sets further bits as well and must show both marks.
TEST_F(WindowStackTest, FrameMarksFollowTheStyleBits) {
    const struct {
        int style;
        const char* corner;
    } cases[] = {{0, "╔══"}, {StyleCloseBox, "♦══"}, {StyleMovable, "╔  "}, {0x0205, "♦  "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        ResetWindowStack();
        OpenWindow(1, "", 10, 5, 30, 6, c.style);
        ActivateWindow(1);
        EXPECT_EQ(ScreenText(5, 10, 3), c.corner);
        EXPECT_EQ(ScreenText(5, 39, 1), "╗");
        EXPECT_EQ(ScreenText(10, 11, 1), "═");  // the bottom edge is never blank
    }
    // The nine characters are three rows of three, with a NUL as the middle cell. It is appended
    // separately because a NUL inside a literal would end the text for anything that reads it as a
    // C string.
    EXPECT_EQ(WindowFrameChars(0), "╔═╗║"_cp + std::string(1, '\0') + "║╚═╝"_cp);
}

TEST_F(WindowStackTest, LongTitleIsCutWithAPointAndEmptyTitleIsBareBrackets) {
    OpenWindow(1, "ABCDEFGHIJKLMNO", 10, 5, 20, 6, 0);
    ActivateWindow(1);
    // The 15 letters would need 19 columns with brackets and blanks, but the interior has 18.
    // Twelve letters and the point make 17, which leaves one edge character after the left corner
    // and one before the right.
    EXPECT_EQ(ScreenText(5, 11, 17), "< ABCDEFGHIJKL. >");
    EXPECT_EQ(ScreenText(5, 10, 1), "╔");
    EXPECT_EQ(ScreenText(5, 28, 2), "═╗");

    OpenWindow(2, "", 40, 12, 20, 6, 0);
    ActivateWindow(2);
    EXPECT_EQ(ScreenText(12, 48, 4), "<  >");

    OpenWindow(3, std::string(40, 'T'), 5, 14, 60, 6, 0);
    // The stored title holds 32 characters at most; the cut happens when the window is opened,
    // before anything is drawn.
    EXPECT_EQ(Win(3).title, std::string(32, 'T'));
}

TEST_F(WindowStackTest, ActivatingTheActiveWindowDrawsNothing) {
    Show(1, "Eins", 10, 5, 30, 8);
    PutWindowText(1, 1, 1, "Inhalt");
    const std::string screen = ScreenDump();
    ActivateWindow(1);
    EXPECT_EQ(ScreenDump(), screen);
    // State still 1 shows that no full draw took place, which would also have wiped the text.
    EXPECT_EQ(Win(1).state, 1);
}

TEST_F(WindowStackTest, RaisingTheBottomWindowRedrawsItOnlyWhenCovered) {
    // Apart: only the titles change brightness.
    Show(1, "A", 5, 3, 20, 6);
    Show(2, "B", 40, 12, 20, 6);
    PutWindowText(1, 1, 1, "inhalt A");
    // -1 stands for the bottom window of the order, here window 1, which moves to the top.
    ActivateWindow(-1);
    EXPECT_EQ(windowStack.order[1], 2);
    EXPECT_EQ(windowStack.order[2], 1);
    EXPECT_EQ(windowStack.activeWindow, 1);
    EXPECT_EQ(ScreenText(4, 6, 8), "inhalt A");
    EXPECT_EQ(Win(1).state, 1);
    // "< A >" is 5 wide and (20 - 5) / 2 is 7 in whole numbers, so the bracket stands at column
    // 12. The window that lost the top has its title back in the plain interior colours.
    EXPECT_EQ(ScreenAttr(3, 5 + (20 - 5) / 2), kActiveTitleAttr);
    EXPECT_EQ(ScreenAttr(12, 40 + (20 - 5) / 2), kInteriorAttr);

    // Overlapping: the raised window is drawn in full over the other, interior cleared.
    ResetSession();
    InitScreen();
    DrawBackdrop();
    Show(1, "A", 5, 3, 30, 10);
    // A covers columns 5 to 34 and rows 3 to 12, B columns 20 to 49 and rows 8 to 17, so B's top
    // left corner lies in A.
    Show(2, "B", 20, 8, 30, 10);
    PutWindowText(1, 1, 1, "inhalt A");
    ActivateWindow(-1);
    EXPECT_EQ(windowStack.activeWindow, 1);
    // State 2 tells the owner that its contents are gone and must be drawn again.
    EXPECT_EQ(Win(1).state, 2);
    EXPECT_EQ(ScreenText(4, 6, 8), std::string(8, ' '));
    EXPECT_EQ(ScreenText(12, 5, 1), "╚");
    EXPECT_EQ(ScreenText(12, 20, 1), "═");  // A's bottom edge now lies over B
}

// The order goes from 1, 2, 3 to 1, 3, 2: the raised number is taken out, those above it move down
// one place, and it is appended at the top.
TEST_F(WindowStackTest, RaisingTheMiddleOfThreeKeepsTheOrderOfTheRest) {
    Show(1, "A", 2, 3, 15, 5);
    Show(2, "B", 22, 3, 15, 5);
    Show(3, "C", 42, 3, 15, 5);
    ActivateWindow(2);
    EXPECT_EQ(windowStack.order[1], 1);
    EXPECT_EQ(windowStack.order[2], 3);
    EXPECT_EQ(windowStack.order[3], 2);
    EXPECT_EQ(windowStack.activeWindow, 2);
    EXPECT_EQ(Win(2).state, 1);  // covered by nothing: title only
}

// Window 1 covers columns 30 to 39 and rows 3 to 22, window 2 columns 10 to 59 and rows 8 to 12.
// They cross, yet no corner of one lies in the other, and the overlap test looks at corners only.
// Raising or hiding therefore takes the path for windows that stand apart.
TEST_F(WindowStackTest, WindowsCrossingWithoutCornersDoNotOverlap) {
    Show(1, "Hoch", 30, 3, 10, 20);
    Show(2, "Breit", 10, 8, 50, 5);
    EXPECT_FALSE(WindowsOverlap(1, 2));
    EXPECT_FALSE(WindowsOverlap(2, 1));
    PutWindowText(1, 1, 1, "oben");
    ActivateWindow(1);
    EXPECT_EQ(Win(1).state, 1);
    EXPECT_EQ(ScreenText(4, 31, 4), "oben");
    HideWindow(1);
    EXPECT_EQ(Win(2).state, 1);  // not redrawn
    EXPECT_EQ(ScreenText(4, 30, 10), Repeat("▒", 10));
}

TEST_F(WindowStackTest, OverlapCountsACornerOfEitherWindow) {
    OpenWindow(1, "", 10, 5, 20, 10, 0);
    // Window 1 ends at column 10 + 20 - 1 = 29 and row 5 + 10 - 1 = 14, so a single shared cell is
    // enough to overlap.
    OpenWindow(2, "", 29, 14, 20, 6, 0);  // its top-left corner is A's bottom-right cell
    EXPECT_TRUE(WindowsOverlap(1, 2));
    EXPECT_TRUE(WindowsOverlap(2, 1));
    OpenWindow(3, "", 30, 14, 20, 6, 0);  // one column further: apart
    EXPECT_FALSE(WindowsOverlap(1, 3));
    CloseWindow(2);
    // No corner of window 1 lies in this small one, so the answer is the same both ways only if
    // the corners of both windows are checked.
    OpenWindow(2, "", 12, 7, 5, 4, 0);  // wholly inside A
    EXPECT_TRUE(WindowsOverlap(1, 2));
    EXPECT_TRUE(WindowsOverlap(2, 1));
}

TEST_F(WindowStackTest, HidingALoneWindowPaintsDesktopAndRedrawsNothingElse) {
    Show(1, "Eins", 5, 3, 20, 6);
    Show(2, "Zwei", 40, 12, 20, 6);
    PutWindowText(1, 1, 1, "bleibt");
    HideWindow(2);
    for (int r = 12; r <= 17; ++r) {
        EXPECT_EQ(ScreenText(r, 40, 20), Repeat("▒", 20)) << r;
        EXPECT_EQ(ScreenAttr(r, 40), kDesktopAttr);
    }
    EXPECT_EQ(Win(2).state, -1);
    EXPECT_EQ(windowStack.shownCount, 1);
    // The order is kept dense from index 1, and the slot given up is set back to 0.
    EXPECT_EQ(windowStack.order[2], 0);
    EXPECT_EQ(windowStack.activeWindow, 1);
    EXPECT_EQ(Win(1).state, 1);
    EXPECT_EQ(ScreenText(4, 6, 6), "bleibt");
    EXPECT_EQ(ScreenAttr(3, 5 + (20 - 8) / 2), kActiveTitleAttr);  // its title turns bright
}

// One overlap is enough to redraw all remaining windows, not just the one that was covered: window
// 2 starts at column 50, right beside window 3's last column 49, and still loses its text.
TEST_F(WindowStackTest, HidingAnOverlappingWindowRedrawsEveryOtherShownWindow) {
    Show(1, "Eins", 5, 3, 30, 10);
    Show(2, "Zwei", 50, 3, 20, 6);  // overlaps nothing
    Show(3, "Drei", 20, 8, 30, 10);  // overlaps window 1
    PutWindowText(1, 1, 1, "eins");
    PutWindowText(2, 1, 1, "zwei");
    HideWindow(3);
    EXPECT_EQ(Win(1).state, 2);
    EXPECT_EQ(Win(2).state, 2);
    EXPECT_EQ(ScreenText(4, 6, 4), "    ");
    EXPECT_EQ(ScreenText(4, 51, 4), "    ");
    EXPECT_EQ(ScreenText(12, 5, 30), "╚" + Repeat("═", 28) + "╝");
    EXPECT_EQ(ScreenText(14, 40, 10), Repeat("▒", 10));
    // The window next below in the order becomes active.
    EXPECT_EQ(windowStack.activeWindow, 2);
}

TEST_F(WindowStackTest, HiddenAndFreeWindowsIgnoreHideActivateAndText) {
    const std::string screen = ScreenDump();
    HideWindow(2);
    ActivateWindow(2);
    WriteWindowText(2, "nichts", true);
    EXPECT_EQ(ScreenDump(), screen);
    EXPECT_EQ(windowStack.shownCount, 0);

    // The second half repeats the calls on a window that is defined but not shown. Its text is
    // dropped, and the output position does not move either.
    OpenWindow(2, "Versteckt", 10, 5, 30, 8, 0);
    HideWindow(2);
    WriteWindowText(2, "nichts", false);
    EXPECT_EQ(ScreenDump(), screen);
    EXPECT_EQ(Win(2).state, -1);
    EXPECT_EQ(Win(2).cursorX, 1);
}

TEST_F(WindowStackTest, CloseFreesShownAndHiddenWindowsAndFreeNumberFindsTheLowest) {
    EXPECT_EQ(FreeWindowNumber(), 1);
    Show(1, "Eins", 5, 3, 20, 6);
    OpenWindow(2, "Zwei", 30, 3, 20, 6, 0);
    OpenWindow(3, "Drei", 55, 3, 20, 6, 0);
    // 0 means that no number is free; windows merely defined count as taken.
    EXPECT_EQ(FreeWindowNumber(), 0);
    CloseWindow(2);  // defined, never shown
    EXPECT_EQ(Win(2).state, 0);
    EXPECT_EQ(FreeWindowNumber(), 2);
    CloseWindow(1);
    EXPECT_EQ(Win(1).state, 0);
    EXPECT_EQ(windowStack.shownCount, 0);
    EXPECT_EQ(windowStack.activeWindow, 0);
    EXPECT_EQ(FreeWindowNumber(), 1);
    EXPECT_EQ(ScreenText(3, 5, 20), Repeat("▒", 20));
}

TEST_F(WindowStackTest, HiddenWindowShownAgainIsDrawnInFull) {
    Show(1, "Eins", 5, 3, 20, 6);
    PutWindowText(1, 1, 1, "x");
    HideWindow(1);
    EXPECT_EQ(Win(1).state, -1);
    ActivateWindow(1);
    EXPECT_EQ(Win(1).state, 2);
    EXPECT_EQ(windowStack.activeWindow, 1);
    // Hiding saves no contents, so the text is blank until the owner writes it again.
    EXPECT_EQ(ScreenText(4, 6, 1), " ");
}

TEST_F(WindowStackTest, WindowDrawnWhileHiddenGoesOnTopWithoutLosingTheOthers) {
    Show(1, "Eins", 2, 3, 15, 5);
    Show(2, "Zwei", 22, 3, 15, 5);
    ASSERT_EQ(OpenWindow(3, "Drei", 42, 3, 15, 5, 0), 3);
    DrawWindow(3, false);  // drawn before it was shown: state 2, not yet in the order
    // The state already reads 2, so activation must go by the order to see that window 3 still has
    // to be added on top.
    ActivateWindow(3);
    EXPECT_EQ(windowStack.shownCount, 3);
    EXPECT_EQ(windowStack.order[1], 1);
    EXPECT_EQ(windowStack.order[2], 2);
    EXPECT_EQ(windowStack.order[3], 3);
    EXPECT_EQ(windowStack.activeWindow, 3);
    HideWindow(3);
    EXPECT_EQ(windowStack.activeWindow, 2);
    ActivateWindow(-1);
    EXPECT_EQ(windowStack.activeWindow, 1);
}

TEST_F(WindowStackTest, FullDrawMovesAWindowUpThatWouldReachTheProductLine) {
    OpenWindow(1, "Tief", 10, 20, 30, 6, 0);  // 20 + 6 = 26 = screenLines + 1
    ActivateWindow(1);
    // Height 6 from row 19 ends at row 24, just above the product line on row 25.
    EXPECT_EQ(Win(1).top, 19);
    EXPECT_EQ(ScreenText(24, 10, 1), "╚");
    EXPECT_EQ(ScreenText(25, 1, 7), "Vermala");

    OpenWindow(2, "Riesig", 5, 4, 40, 30, 0);
    ActivateWindow(2);
    // Moving up is not enough for 30 rows: the window goes to row 2 and its height is cut to 23,
    // so that it too ends at row 24.
    EXPECT_EQ(Win(2).top, 2);
    EXPECT_EQ(Win(2).height, 23);
    EXPECT_EQ(ScreenText(2, 5, 1), "╔");
    EXPECT_EQ(ScreenText(24, 5, 1), "╚");
    // Drawn again, it keeps that size.
    DrawWindow(2, false);
    EXPECT_EQ(Win(2).top, 2);
    EXPECT_EQ(Win(2).height, 23);
}

TEST_F(WindowStackTest, SetWindowRectStoresOnlyGivenValuesAndStateAlways) {
    OpenWindow(2, "Alt", 10, 5, 30, 8, 4);
    // Negative numbers, -5 as well as -1, and an empty title mean "keep the old value". Only the
    // top, 7, is given here; the last argument, the state, is stored whatever its value.
    SetWindowRect(2, "", -1, 7, -1, -5, -1, 1);
    int left = 0, top = 0, width = 0, height = 0, style = 0;
    GetWindowRect(2, left, top, width, height, style);
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 7);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(style, 4);
    EXPECT_EQ(Win(2).state, 1);
    EXPECT_EQ(FieldText(Win(2).title), "Alt");
    // Zero is a given value and overwrites, and -1 as the state is stored as it stands.
    SetWindowRect(2, "Neu", 0, 0, 0, 0, 0, -1);
    EXPECT_EQ(FieldText(Win(2).title), "Neu");
    EXPECT_EQ(Win(2).left, 0);
    EXPECT_EQ(Win(2).state, -1);
}

TEST_F(WindowStackTest, WindowTextStartsAtTheOutputPositionAndHomesWithBackslashC) {
    Show(1, "Text", 10, 5, 30, 8);
    WriteWindowText(1, "abc", false);
    // Window positions count from 1 inside the frame, so 1,1 is row 5 + 1 and column 10 + 1 on the
    // screen.
    EXPECT_EQ(ScreenText(6, 11, 3), "abc");
    EXPECT_EQ(ScreenAttr(6, 11), kInteriorAttr);
    EXPECT_EQ(Win(1).cursorX, 4);
    WriteWindowText(1, "def", true);
    EXPECT_EQ(ScreenText(6, 14, 3), "def");
    EXPECT_EQ(Win(1).cursorX, 1);
    EXPECT_EQ(Win(1).cursorY, 2);
    // Set by hand so that the reset by \c can be seen.
    Win(1).topLine = 5;
    WriteWindowText(1, "\\cX", false);
    // Homing does not clear: only the a is overwritten and "bc" stays.
    EXPECT_EQ(ScreenText(6, 11, 3), "Xbc");
    EXPECT_EQ(Win(1).topLine, 0);
    EXPECT_EQ(Win(1).cursorY, 1);
    PutWindowText(1, 5, 3, "put");
    EXPECT_EQ(ScreenText(8, 15, 3), "put");
}

TEST_F(WindowStackTest, LineBreaksInTheTextWriteABlankAndContinueOnTheNextRow) {
    Show(1, "Text", 10, 5, 30, 8);
    // The filler makes the blank written at a break visible: it replaces the fifth # and leaves
    // the sixth.
    PutWindowText(1, 1, 1, "########");
    PutWindowText(1, 1, 2, "########");
    SetWindowCursor(1, 1, 1);
    // Two kinds of break are mixed here: a backslash followed by the letter n, and a real carriage
    // return.
    WriteWindowText(1, "eins\\nzwei\rdrei", false);
    EXPECT_EQ(ScreenText(6, 11, 6), "eins #");
    EXPECT_EQ(ScreenText(7, 11, 6), "zwei #");
    EXPECT_EQ(ScreenText(8, 11, 4), "drei");
    EXPECT_EQ(Win(1).cursorY, 3);
    EXPECT_EQ(Win(1).cursorX, 5);
}

TEST_F(WindowStackTest, TextIsCutBeforeTheRightFrameButTheOutputPositionMovesOnAll) {
    Show(1, "Text", 10, 5, 30, 8);
    WriteWindowText(1, std::string(40, 'x'), false);
    EXPECT_EQ(ScreenText(6, 11, 28), std::string(28, 'x'));
    EXPECT_EQ(ScreenText(6, 39, 1), "║");
    // The position counts all 40 characters, 1 + 40 = 41, although only the 28 interior columns
    // were printed.
    EXPECT_EQ(Win(1).cursorX, 41);
}

TEST_F(WindowStackTest, TextOnOrBelowTheBottomRowIsDroppedAndTheCursorStays) {
    Show(1, "Unten", 10, 20, 30, 5);
    const std::string row25 = ScreenRow(25);
    SetWindowCursor(1, 3, 5);
    WriteWindowText(1, "weg", true);
    EXPECT_EQ(ScreenRow(25), row25);
    EXPECT_EQ(Win(1).cursorX, 3);
    EXPECT_EQ(Win(1).cursorY, 5);
}

// Text at x, y goes to column 5 + x and row 3 + y. In the second case x = 30 puts "abcdefgh" on
// columns 35 to 42; a to e fall under window 2, which ends at column 39, and "fgh" appears from
// column 40. Only one unbroken piece is printed, so text that has begun left of window 2 does not
// resume behind it.
TEST_F(WindowStackTest, TextOfALowerWindowIsClippedAgainstTheWindowsAbove) {
    struct Case {
        int x, y;
        std::string text;
        int column, length;   // screen cells compared on row 3 + y
        const char* shown;
    };
    // Window 1: columns 5..64, rows 3..12. Window 2 above it: columns 30..39, rows 4..8.
    const Case cases[] = {
        {26, 2, "abc", 30, 10, "║        ║"},                         // wholly under: nothing printed
        {30, 2, "abcdefgh", 36, 7, "   ║fgh"},                     // starts under: resumes right of it
        {20, 2, "abcdefgh", 25, 6, "abcde║"},                      // runs into it: ends at its left edge
        {20, 2, std::string(30, 'x'), 25, 21, "xxxxx║        ║      "},  // across it: the rest is lost
        {20, 8, "abcdefgh", 25, 8, "abcdefgh"},                    // a row below window 2: all of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        ResetSession();
        InitScreen();
        DrawBackdrop();
        Show(1, "Unten", 5, 3, 60, 10);
        Show(2, "Oben", 30, 4, 10, 5);
        SetWindowCursor(1, c.x, c.y);
        WriteWindowText(1, c.text, false);
        EXPECT_EQ(ScreenText(3 + c.y, c.column, c.length), c.shown);
        // Clipping does not shorten the advance: the position moves by the whole text even where
        // nothing was printed.
        EXPECT_EQ(Win(1).cursorX, c.x + static_cast<int>(c.text.size()));
    }
}

TEST_F(WindowStackTest, OnlyShownWindowsAboveClipText) {
    Show(1, "Unten", 5, 3, 60, 10);
    Show(2, "Mitte", 30, 4, 10, 5);
    Show(3, "Oben", 5, 16, 20, 6);  // on top, rows apart
    SetWindowCursor(2, 1, 1);
    WriteWindowText(2, "12345678", false);  // window 1 lies below: no cut
    EXPECT_EQ(ScreenText(5, 31, 8), "12345678");
    HideWindow(2);
    // Columns 29 to 32 cross column 30, where the left frame of window 2 stood, so a hidden window
    // that still clipped would cut this text.
    SetWindowCursor(1, 24, 2);
    WriteWindowText(1, "frei", false);  // where the hidden window was
    EXPECT_EQ(ScreenText(5, 29, 4), "frei");
}

// The line end after L3 finds no row below, so the interior moves up one line. The position stays
// on row 3, and topLine counts the line that left at the top.
TEST_F(WindowStackTest, LineEndOnTheLastInteriorRowScrollsTheActiveWindow) {
    Show(1, "Rolle", 10, 5, 30, 5);  // interior rows 6..8
    WriteWindowText(1, "L1", true);
    WriteWindowText(1, "L2", true);
    WriteWindowText(1, "L3", true);
    EXPECT_EQ(ScreenText(6, 11, 2), "L2");
    EXPECT_EQ(ScreenText(7, 11, 2), "L3");
    EXPECT_EQ(ScreenText(8, 11, 28), std::string(28, ' '));
    EXPECT_EQ(ScreenAttr(8, 11), kInteriorAttr);
    EXPECT_EQ(Win(1).cursorY, 3);
    EXPECT_EQ(Win(1).topLine, 1);
    WriteWindowText(1, "L4", false);
    EXPECT_EQ(ScreenText(8, 11, 2), "L4");
    // The frame is not scrolled.
    EXPECT_EQ(ScreenText(5, 10, 1), "╔");
    EXPECT_EQ(ScreenText(9, 10, 1), "╚");
}

// Window 2 is active, so window 1's picture stays as it is, but topLine still goes up by one as it
// would with a scroll.
TEST_F(WindowStackTest, LineEndOnTheLastRowOfALowerWindowCountsTheLineWithoutScrolling) {
    Show(1, "Unten", 10, 5, 30, 5);
    Show(2, "Oben", 50, 12, 20, 6);
    SetWindowCursor(1, 1, 3);
    WriteWindowText(1, "letzte", true);
    EXPECT_EQ(ScreenText(8, 11, 6), "letzte");
    EXPECT_EQ(Win(1).topLine, 1);
    EXPECT_EQ(Win(1).cursorY, 3);
}

// Number 0 is the plain screen: \c has no special meaning there and is printed as two characters,
// and the line end goes to column 1 of the next screen row.
TEST_F(WindowStackTest, WindowZeroWritesAtTheScreenCursor) {
    SetCursor(3, 7);
    SetColours(2, 0);
    WriteWindowText(0, "\\cfrei", true);
    EXPECT_EQ(ScreenText(3, 7, 6), "\\cfrei");
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(WindowStackTest, ScrollWindowMovesTheInteriorOfTheActiveWindowOnly) {
    Show(1, "Unten", 5, 3, 20, 6);
    Show(2, "Oben", 40, 3, 20, 6);
    PutWindowText(1, 1, 1, "eins");
    ScrollWindow(1, 1);  // not active
    EXPECT_EQ(ScreenText(4, 6, 4), "eins");
    EXPECT_EQ(Win(1).topLine, 0);

    PutWindowText(2, 1, 1, "oben");
    // A positive count moves the contents down and lowers topLine by as much; a negative count
    // moves them up and raises it.
    ScrollWindow(2, 2);
    EXPECT_EQ(ScreenText(4, 41, 4), "    ");
    EXPECT_EQ(ScreenText(6, 41, 4), "oben");
    EXPECT_EQ(Win(2).topLine, -2);
    ScrollWindow(2, -1);
    EXPECT_EQ(ScreenText(5, 41, 4), "oben");
    EXPECT_EQ(Win(2).topLine, -1);
    // A count of 0 clears the interior and leaves the frame standing.
    ScrollWindow(2, 0);
    EXPECT_EQ(ScreenText(5, 41, 4), "    ");
    EXPECT_EQ(ScreenText(3, 40, 1), "╔");
}

// The window is only defined, not shown, yet the screen cursor moves: row 6 + 2 = 8, column 12 + 4
// = 16.
TEST_F(WindowStackTest, SetWindowCursorPlacesTheTextCursorInsideTheWindow) {
    OpenWindow(3, "", 12, 6, 30, 8, 0);
    SetWindowCursor(3, 4, 2);
    EXPECT_EQ(CursorRow(), 8);
    EXPECT_EQ(CursorColumn(), 16);
    EXPECT_EQ(Win(3).cursorX, 4);
    EXPECT_EQ(Win(3).cursorY, 2);
}

TEST_F(WindowStackTest, RedrawScreenDrawsTheBackdropAndEveryWindowBottomToTop) {
    Show(1, "Eins", 5, 3, 30, 10);
    Show(2, "Zwei", 20, 8, 30, 10);
    // Row 20, column 70 is outside both windows, so only a fresh backdrop can remove the leftover
    // text.
    SetCursor(20, 70);
    PrintText("Reste", false);
    RedrawScreen();
    EXPECT_EQ(ScreenText(20, 70, 5), Repeat("▒", 5));
    EXPECT_EQ(ScreenText(8, 20, 1), "╔");   // window 2 lies over window 1
    EXPECT_EQ(ScreenText(12, 20, 1), "║");  // window 1's bottom edge is covered there
    EXPECT_EQ(Win(1).state, 2);
    EXPECT_EQ(Win(2).state, 2);
}

}  // namespace

}  // namespace vermala
