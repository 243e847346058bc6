// The text screen: box styles, frames straight into video memory, shadows, scroll bars,
// rectangle and screen saves, the frozen display, the backdrop and the text helpers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console/backdrop.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "platform/cp437.h"
#include "platform/video.h"
#include "core/app_state.h"
#include "support/session.h"

namespace vermala {

namespace {

// Checks the text screen cell by cell: drawing routines write characters and attributes into video
// memory, and the tests read them back. Two coordinate systems meet here. The box, shadow and
// rectangle routines take a zero-based column and row, while the reading helpers take a one-based
// row and column, so DrawBox(4, 2, ...) has its corner at row 3, column 5. Colours, cursor and
// video pages are shared global state. SetUp resets the session before InitScreen, and tests that
// loop over cases reset it again themselves.
struct ScreenTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        InitScreen();
    }
};

// The piece is a string because a box character takes several bytes in UTF-8, which the filling
// constructor of std::string cannot repeat.
std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// Fills rows 1..25 with a recognisable pattern in attribute 0x07 + row.
void FillScreen(char base) {
    for (int r = 1; r <= 25; ++r) {
        // The foreground is the row number modulo 16 on background 0, so row 3 has attribute 0x03
        // and row 17 has 0x01.
        SetColours(r % 16, 0);
        SetCursor(r, 1);
        // Each row gets its own character: with base 'a', row 1 is filled with b and row 25 with
        // z. A row restored to the wrong place would therefore show.
        PrintText(std::string(80, static_cast<char>(base + r % 26)), false);
    }
}

struct BoxCase {
    int style;
    const char* top;
    const char* middle;
    const char* bottom;
};

TEST_F(ScreenTest, DrawBoxUsesTheStyleTableAndTheCallersFill) {
    // Style 7 and the out-of-range style -1 both give a blank frame; the fill is drawn regardless
    // of the style.
    const BoxCase cases[] = {
        {0, "┌───┐", "│###│", "└───┘"}, {1, "╔═══╗", "║###║", "╚═══╝"}, {2, "▒▒▒▒▒", "▒###▒", "▒▒▒▒▒"},
        {3, "*****", "*###*", "*****"}, {4, ":::::", ":###:", ":::::"}, {5, "!!!!!", "!###!", "!!!!!"},
        {6, "?????", "?###?", "?????"}, {7, "     ", " ### ", "     "}, {-1, "     ", " ### ", "     "},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.style);
        ResetSession();
        // Width and height count the interior only. An interior of 3 by 2 makes a box of 5 by 4,
        // here columns 5 to 9 and rows 3 to 6.
        DrawBox(4, 2, 3, 2, 0x1E, c.style, "#");
        EXPECT_EQ(ScreenText(3, 5, 5), c.top);
        EXPECT_EQ(ScreenText(4, 5, 5), c.middle);
        EXPECT_EQ(ScreenText(5, 5, 5), c.middle);
        EXPECT_EQ(ScreenText(6, 5, 5), c.bottom);
        EXPECT_EQ(ScreenAttr(3, 5), 0x1E);
        EXPECT_EQ(ScreenAttr(5, 7), 0x1E);
        // Nothing outside the box is touched.
        EXPECT_EQ(ScreenText(2, 4, 7), "       ");
        EXPECT_EQ(ScreenText(7, 4, 7), "       ");
        // Columns 4 and 10 are the direct neighbours of the frame on the left and the right.
        EXPECT_EQ(ScreenAttr(4, 4), 0x07);
        EXPECT_EQ(ScreenAttr(4, 10), 0x07);
    }
}

TEST_F(ScreenTest, EmptyFillLeavesTheInteriorUntouched) {
    FillScreen('a');
    // The frame drawn below starts at column 10, row 4, so its first interior row is row 5,
    // columns 11 to 16.
    const std::string interior = ScreenText(5, 11, 6);
    const std::uint8_t interiorAttr = ScreenAttr(5, 11);
    DrawBox(9, 3, 6, 3, 0x70, 0, "");
    EXPECT_EQ(ScreenText(5, 11, 6), interior);
    EXPECT_EQ(ScreenAttr(5, 11), interiorAttr);
    EXPECT_EQ(ScreenText(4, 10, 8), "┌──────┐");
    EXPECT_EQ(ScreenText(5, 10, 1), "│");
}

TEST_F(ScreenTest, FrameBoxSkipsNulCellsAndUsesTheLowAttributeByte) {
    FillScreen('a');
    const std::string before = ScreenRowCp437(1);
    const std::string row2Before = ScreenRowCp437(2);
    // The nine characters are the corners, edges and middle, row by row from the top left. They
    // are listed singly because a string made from a literal would end at the first NUL. Here the
    // top edge and the middle are NUL and must leave the cells beneath as they are.
    const std::string chars = {'A', '\0', 'C', 'D', '\0', 'F', 'G', 'H', 'I'};
    // Of 0x1F7 the low byte 0xF7 becomes the attribute; the higher bits are dropped.
    DrawFrameBox(0, 0, 4, 1, 0x1F7, chars);
    const std::string row1 = ScreenRowCp437(1), row2 = ScreenRowCp437(2), row3 = ScreenRowCp437(3);
    EXPECT_EQ(row1, "A" + before.substr(1, 4) + "C" + before.substr(6));
    EXPECT_EQ(row2, "D" + row2Before.substr(1, 4) + "F" + row2Before.substr(6));
    // The single bottom-edge character is repeated across the interior width of 4.
    EXPECT_EQ(row3.substr(0, 6), "GHHHHI");
    EXPECT_EQ(ScreenAttr(1, 1), 0xF7);
    EXPECT_EQ(ScreenAttr(3, 3), 0xF7);
    EXPECT_NE(ScreenAttr(2, 3), 0xF7);  // skipped cells keep their attribute too
}

TEST_F(ScreenTest, FrameBoxReachingPastColumn80IsCutNotWrapped) {
    // The box would cover columns 77 to 83. Without the cut the last three cells of the top edge
    // would run on into columns 1 to 3 of row 4.
    DrawBox(76, 2, 5, 1, 0x70, 0, " ");
    EXPECT_EQ(ScreenText(3, 77, 4), "┌───");
    EXPECT_EQ(ScreenText(4, 1, 3), "   ");
    EXPECT_EQ(ScreenAttr(4, 1), 0x07);
    // Rows beyond the page are not written either.
    DrawBox(0, 28, 3, 4, 0x70, 0, " ");
    // The video page is longer than the 25 rows on display, so a top edge on row 29 is still
    // stored.
    EXPECT_EQ(ScreenText(29, 1, 5), "┌───┐");
}

TEST_F(ScreenTest, ShadowDarkensTheColumnRightAndTheRowBelowKeepingCharacters) {
    FillScreen('a');
    for (int r = 1; r <= 25; ++r) {  // bright yellow on blue with the blink bit
        // Foreground 30 is yellow 14 plus 16 for blinking, giving the attribute 0x80 + 0x10 + 14 =
        // 0x9E. The shadow keeps the low four bits, which leaves 14 on black without blinking.
        SetColours(14 + 16, 1);
        SetCursor(r, 1);
        PrintText(std::string(80, 'x'), false);
    }
    // Colours unlike those of the screen, box and shadow, so that a shadow routine that left its
    // own colours set would be noticed.
    SetColours(3, 5);
    DrawBox(10, 4, 6, 3, 0x70, 0, " ");
    DrawShadow(10, 4, 6, 3);
    // Box: columns 11..18, rows 5..9. Shadow: column 19 rows 6..10, row 10 columns 12..18.
    for (int r = 6; r <= 10; ++r) {
        EXPECT_EQ(ScreenChar(r, 19), 'x') << r;
        EXPECT_EQ(ScreenAttr(r, 19), 14) << r;
    }
    for (int c = 12; c <= 18; ++c) EXPECT_EQ(ScreenAttr(10, c), 14) << c;
    // The shadow is offset by one cell in both directions: the cell beside the box's top row, the
    // one below its first column and the row under the shadow keep their old attribute.
    EXPECT_EQ(ScreenAttr(5, 19), 0x80 | 0x10 | 14);
    EXPECT_EQ(ScreenAttr(10, 11), 0x80 | 0x10 | 14);
    EXPECT_EQ(ScreenAttr(11, 19), 0x80 | 0x10 | 14);
    EXPECT_EQ(ScreenAttr(5, 11), 0x70);
    // The caller's colours survive.
    EXPECT_EQ(CurrentForeground(), 3);
    EXPECT_EQ(CurrentBackground(), 5);
}

TEST_F(ScreenTest, ShadowIsLeftOutAtTheRightEdgeAndAboveTheBottomRow) {
    // Covers columns 71 to 80 and rows 20 to 24, so a column shadow would fall off the screen and
    // a row shadow would land on the bottom row.
    DrawBox(70, 19, 8, 3, 0x70, 0, " ");  // right edge in column 80: no column shadow
    DrawShadow(70, 19, 8, 3);
    // row0 + innerHeight + 3 = 25 is not above the bottom row: no row shadow.
    for (int c = 72; c <= 80; ++c) EXPECT_EQ(ScreenAttr(25, c), 0x07) << c;
    for (int r = 20; r <= 24; ++r) EXPECT_EQ(ScreenAttr(r, 80), 0x70) << r;
}

// The thumb is counted from the upper arrow, so 1 is the first track cell. The stored value is
// what the caller's position must hold after drawing.
struct ScrollCase {
    int length;
    float position;
    int thumb;
    float stored;
};

TEST_F(ScreenTest, ScrollBarClampsThePositionAndPlacesTheThumb) {
    // The thumb is 1 + position * (length - 3), rounded to the nearest whole number with halves
    // going to the even one. Length 10 at 0.5 gives 1 + 3.5 = 4.5 and so 4; length 5 at 0.25 gives
    // 1.5 and so 2. Limiting the position to 0..1 keeps the thumb between the arrows.
    const ScrollCase cases[] = {
        {6, 0.5f, 2, 0.5f},   // 2.5 rounds to the even 2
        {6, 1.7f, 4, 1.0f},   // clamped, last track cell
        {6, -0.4f, 1, 0.0f},  // clamped, first track cell
        {5, 0.25f, 2, 0.25f}, // 1.5 rounds to 2
        {10, 1.0f, 8, 1.0f},
        {10, 0.5f, 4, 0.5f},  // 4.5 rounds to the even 4
        {6, std::numeric_limits<float>::quiet_NaN(), 1, 0.0f},  // no position at all: the top
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " " << c.position);
        ResetSession();
        // Needs a variable of its own because the routine writes the limited position back into
        // it.
        float position = c.position;
        const int thumb = c.thumb;
        DrawScrollBar(0, 40, 3, c.length, position);
        // Exact comparison works because the value is either left unchanged or replaced by 0 or 1.
        // NaN has to be replaced, as it would not even equal itself.
        EXPECT_EQ(position, c.stored);
        EXPECT_EQ(ScreenChar(3, 40), 24);
        // A bar of this length has an arrow at each end, leaving length - 2 track cells.
        for (int i = 1; i <= c.length - 2; ++i)
            EXPECT_EQ(ScreenChar(3 + i, 40), i == thumb ? 18 : 178) << i;
        EXPECT_EQ(ScreenChar(3 + c.length - 1, 40), 25);
        EXPECT_EQ(ScreenChar(3 + c.length, 40), ' ');
    }
}

TEST_F(ScreenTest, ScrollBarOfAWindowIsPlacedRelativeToItsCorner) {
    OpenWindow(2, "Liste", 10, 5, 30, 10, 0);
    SetColours(1, 7);
    float position = 0;
    // Column and row are added to the window's corner: 10 + 29 = 39 and 5 + 1 = 6. A length of 8
    // then reaches down to row 13. With window 0, as in the test above, the numbers are screen
    // positions.
    DrawScrollBar(2, 29, 1, 8, position);
    EXPECT_EQ(ScreenChar(6, 39), 24);
    EXPECT_EQ(ScreenChar(7, 39), 18);
    EXPECT_EQ(ScreenChar(13, 39), 25);
    EXPECT_EQ(ScreenAttr(6, 39), 0x71);  // the current colours
}

TEST_F(ScreenTest, SaveRectAndRestoreRectCopyRowAfterRow) {
    FillScreen('a');
    std::vector<ScreenCell> buffer;
    // Saves columns 6 to 9 of rows 3 to 5, twelve cells in row order. Index 4 therefore starts the
    // second row and index 11 is the last cell, row 5, column 9.
    SaveRect(5, 2, 4, 3, buffer);
    ASSERT_GE(buffer.size(), 12u);
    EXPECT_EQ(buffer[0].ch, ScreenChar(3, 6));
    EXPECT_EQ(buffer[4].ch, ScreenChar(4, 6));
    EXPECT_EQ(buffer[11].attr, ScreenAttr(5, 9));
    const std::string row3 = ScreenRowCp437(3), row5 = ScreenRowCp437(5);
    const std::uint8_t attr47 = ScreenAttr(4, 7);
    // Covers more than the saved rectangle, so the cells around it can show that restoring stays
    // within its bounds.
    DrawBox(3, 1, 10, 5, 0x4F, 1, "#");
    RestoreRect(5, 2, 4, 3, buffer);
    EXPECT_EQ(ScreenRowCp437(3).substr(5, 4), row3.substr(5, 4));
    EXPECT_EQ(ScreenRowCp437(5).substr(5, 4), row5.substr(5, 4));
    EXPECT_EQ(ScreenText(3, 5, 1), "#");  // only the rectangle comes back
    EXPECT_EQ(ScreenAttr(4, 7), attr47);
}

TEST_F(ScreenTest, RestoreRectWithAShortBufferPutsBackOnlyWhatItHolds) {
    // Three cells for a rectangle of four: the last cell has no source and must stay blank rather
    // than be read from beyond the buffer.
    std::vector<ScreenCell> buffer(3, ScreenCell{'Z', 0x20});
    RestoreRect(0, 0, 2, 2, buffer);
    EXPECT_EQ(ScreenText(1, 1, 2), "ZZ");
    EXPECT_EQ(ScreenText(2, 1, 2), "Z ");
}

TEST_F(ScreenTest, SecondScreenSaveReplacesTheFirstOnBothAdapters) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        ResetSession();
        // The adapter has to be set after the reset and before InitScreen, which chooses the video
        // segment by it.
        SetVideoMonochrome(mono);
        InitScreen();
        FillScreen('a');
        SaveScreen();
        FillScreen('k');
        const std::string second = ScreenDump();
        const std::uint8_t attr = ScreenAttr(7, 7);
        // There is one save slot, not a stack: this call overwrites the picture of the a rows, and
        // a single restore brings back the k rows.
        SaveScreen();
        ClearScreen();
        RestoreScreen();
        EXPECT_EQ(ScreenDump(), second);
        EXPECT_EQ(ScreenAttr(7, 7), attr);
    }
}

TEST_F(ScreenTest, FreezeDisplayShowsAStillCopyUntilReleased) {
    FillScreen('a');
    FreezeDisplay(true);
    EXPECT_EQ(VisiblePage(), 2);
    // A copy by value, so it can still be compared after the print below.
    const ScreenCell frozen = VideoPage(2)[0];
    SetCursor(1, 1);
    PrintText("NEU", false);
    EXPECT_EQ(VideoPage(2)[0].ch, frozen.ch);
    // Drawing goes on in page 0 while page 2 is on show; releasing the display then reveals all
    // changes at once.
    EXPECT_EQ(ScreenText(1, 1, 3), "NEU");
    FreezeDisplay(false);
    EXPECT_EQ(VisiblePage(), 0);
}

TEST_F(ScreenTest, FreezeDisplayOnMonochromeDoesNothing) {
    SetVideoMonochrome(true);
    FillScreen('a');
    FreezeDisplay(true);
    EXPECT_EQ(VisiblePage(), 0);
    // Page 2 is still blank, so the call did not even make the copy.
    EXPECT_EQ(VideoPage(2)[0].ch, ' ');
}

TEST_F(ScreenTest, InitScreenPicksColoursByAdapter) {
    // Cleared first, so that the 25 can only come from InitScreen.
    app.screenLines = 0;
    InitScreen();
    EXPECT_EQ(app.screenLines, 25);
    EXPECT_EQ(VideoSegment(), 0xB800);
    EXPECT_EQ((std::vector<int>{uiTextColour, uiBackColour, uiWindowColour, uiCursorColour}),
              (std::vector<int>{7, 0, 1, 2}));
    SetVideoMonochrome(true);
    InitScreen();
    EXPECT_EQ(VideoSegment(), 0xB000);
    // On monochrome the window colour falls back to 0 and the cursor colour to 7, since the colour
    // values 1 and 2 serve a colour adapter.
    EXPECT_EQ((std::vector<int>{uiTextColour, uiBackColour, uiWindowColour, uiCursorColour}),
              (std::vector<int>{7, 0, 0, 7}));
}

TEST_F(ScreenTest, BackdropFillsTheDesktopAndWritesTheProductLine) {
    FillScreen('a');
    // Drawing the backdrop has to bring the display back from 30 rows to 25, or the last line
    // would not stand on the bottom row.
    SetVideoRows(30);
    uiTextColour = 3;
    uiBackColour = 1;
    DrawBackdrop();
    EXPECT_EQ(VideoRows(), 25);
    // Rows 1 and 25 are left out: the pattern fills the rows between the menu bar and the product
    // line.
    for (int r = 2; r <= 24; ++r) {
        EXPECT_EQ(ScreenRow(r), Repeat("▒", 80)) << r;
        EXPECT_EQ(ScreenAttr(r, 1), 0x13);
        EXPECT_EQ(ScreenAttr(r, 80), 0x13);
    }
    const std::string product = "Vermala V5.02 Depotverwaltung von Korvex,";
    // The text is plain ASCII, so its size in bytes is also its width in columns.
    EXPECT_EQ(ScreenText(25, 1, static_cast<int>(product.size())), product);
    EXPECT_EQ(ScreenAttr(25, 1), 0x13);
    // The product line ends before the clock and nothing of the old screen stays behind it.
    EXPECT_EQ(ScreenText(25, 68, 13), std::string(13, ' '));
    EXPECT_EQ(CursorRow(), 25);
}

TEST_F(ScreenTest, FieldTextCutsAtNulOrTrailingBlanks) {
    // The explicit lengths keep the NUL inside the strings. A NUL ends the text even if characters
    // follow, so "Bestand", NUL, "  xy" gives "Bestand"; without one only the trailing blanks go,
    // and leading blanks stay.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("Bestand\0  xy", 12), "Bestand"},
        {"GuV                 ", "GuV"},
        {"  vorn blieb  ", "  vorn blieb"},
        {std::string("\0abc", 4), ""},
        {"     ", ""},
        {"", ""},
        {std::string("a b\0", 4), "a b"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(FieldText(text), expected) << text;
}

TEST_F(ScreenTest, FindLastGivesThePositionOfTheLastHit) {
    // Positions count from 1, which leaves 0 free for not found. The final backslash is the 21st
    // character. An empty search text also gives 0.
    EXPECT_EQ(FindLast("C:\\AAADEPOT\\D1234XXX\\", "\\"), 21);
    EXPECT_EQ(FindLast("abcabc", "bc"), 5);
    EXPECT_EQ(FindLast("aaaa", "aa"), 3);  // overlapping hits count
    EXPECT_EQ(FindLast("abc", "x"), 0);
    EXPECT_EQ(FindLast("", "x"), 0);
    EXPECT_EQ(FindLast("abc", ""), 0);
}

TEST_F(ScreenTest, PointInRectExcludesTheFarEdges) {
    // Left 10 and width 3 cover columns 10 to 12, top 5 and height 2 cover rows 5 and 6; 13 and 7
    // are already outside.
    EXPECT_TRUE(PointInRect(10, 5, 10, 5, 3, 2));
    EXPECT_TRUE(PointInRect(12, 6, 10, 5, 3, 2));
    EXPECT_FALSE(PointInRect(13, 6, 10, 5, 3, 2));
    EXPECT_FALSE(PointInRect(12, 7, 10, 5, 3, 2));
    EXPECT_FALSE(PointInRect(9, 5, 10, 5, 3, 2));
    EXPECT_FALSE(PointInRect(10, 4, 10, 5, 3, 2));
}

}  // namespace

}  // namespace vermala
