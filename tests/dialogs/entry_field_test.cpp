// The one-line editor: overwrite and insert, cursor keys, deletion, undo and clear, the
// number mode with its T/Z/H/M zeros, the free-text Tab, mouse positioning, the key that
// ends the editing and the text handed back.
#include <gtest/gtest.h>

#include <string>

#include "console/input_events.h"
#include "console/screen.h"
#include "dialogs/entry_field.h"
#include "platform/video.h"
#include "support/session.h"

namespace vermala {

namespace {

constexpr int kColumn = 10, kRow = 5;

struct EntryFieldTest : ::testing::Test {
    // gtest calls this once per test; tests that run several cases call it again by hand before
    // each further case. That restart brings the beep count back to 0 and keeps one case's keys
    // and screen out of the next.
    void SetUp() override {
        StartScreen(5);
    }

    // Edits `text` in a field at (10, 5) with the keys already scripted; returns the text.
    std::string Edit(std::string text, int width, int type, int cursor = 0) {
        // EditField works on the local copy of the text and on `cursor`, which both carry its
        // results back. It reads keys until one of them ends the editing, so the script must hold
        // such a key or click before this call.
        EditField(text, width, kColumn, kRow, type, cursor, 7, 0, 2);
        lastCursor = cursor;
        return text;
    }
    int lastCursor = 0;
};

// Turns a capital letter into its control code: 'U' gives 85 - 65 + 1 = 21. The letter must be a
// capital, since 'u' would give 53, the digit 5.
void Ctrl(char letter) { HeadlessKey(static_cast<std::uint8_t>(letter - 'A' + 1)); }

struct EditCase {
    const char* name;
    const char* start;
    int cursor;
    // A plain function pointer is enough because the lambdas in the table capture nothing. It
    // delays the scripting of the keys until the loop has restarted the screen for that row.
    void (*keys)();
    const char* expected;
};

TEST_F(EntryFieldTest, EditingKeysChangeTheTextAsTyped) {
    // The fields are 5 wide. In the undo row with cursor 2, x makes ABx, Ctrl+U brings ABC back
    // with the cursor at 0, and z then gives zBC. In the last row the cursor stays on the fifth
    // cell after x replaces E, so y replaces x and the result is ABCDy.
    const EditCase cases[] = {
        {"overwrite is the start mode", "ABC", 0, [] { TypeText("x"); }, "xBC"},
        {"Ins switches to insert", "ABC", 0, [] { PressExtended(kScanIns); TypeText("x"); }, "xABC"},
        {"Ins twice is overwrite again", "ABC", 0, [] { PressExtended(kScanIns); PressExtended(kScanIns); TypeText("x"); }, "xBC"},
        {"typing at the end appends", "AB", 2, [] { TypeText("cd"); }, "ABcd"},
        {"End then type", "AB", 0, [] { PressExtended(kScanEnd); TypeText("c"); }, "ABc"},
        {"Ctrl+Right then type", "AB", 0, [] { PressExtended(kScanCtrlRight); TypeText("c"); }, "ABc"},
        {"Home then type", "AB", 2, [] { PressExtended(kScanHome); TypeText("c"); }, "cB"},
        {"Ctrl+Left then type", "AB", 2, [] { PressExtended(kScanCtrlLeft); TypeText("c"); }, "cB"},
        {"Left and Right", "ABC", 0, [] { PressExtended(kScanRight); PressExtended(kScanRight); PressExtended(kScanLeft); TypeText("x"); }, "AxC"},
        {"Left at the start does nothing", "AB", 0, [] { PressExtended(kScanLeft); TypeText("x"); }, "xB"},
        {"Right at the end does nothing", "AB", 2, [] { PressExtended(kScanRight); TypeText("x"); }, "ABx"},
        {"Del takes the character under the cursor", "ABC", 1, [] { PressExtended(kScanDel); }, "AC"},
        {"Del at the end does nothing", "ABC", 3, [] { PressExtended(kScanDel); }, "ABC"},
        {"Backspace takes the one before it", "ABC", 2, [] { HeadlessKey(kKeyBackspace); }, "AC"},
        {"Backspace at the start does nothing", "ABC", 0, [] { HeadlessKey(kKeyBackspace); }, "ABC"},
        {"Ctrl+U undoes every change", "ABC", 0, [] { TypeText("xy"); PressExtended(kScanDel); Ctrl('U'); }, "ABC"},
        {"Ctrl+U then typing starts at 0", "ABC", 2, [] { TypeText("x"); Ctrl('U'); TypeText("z"); }, "zBC"},
        {"Ctrl+Y empties", "ABC", 1, [] { Ctrl('Y'); }, ""},
        {"Ctrl+Y then type", "ABC", 1, [] { Ctrl('Y'); TypeText("q"); }, "q"},
        {"Ctrl+K and Ctrl+L are ignored", "AB", 0, [] { Ctrl('K'); Ctrl('L'); TypeText("x"); }, "xB"},
        {"a negative cursor counts as 0", "AB", -4, [] { TypeText("x"); }, "xB"},
        {"a cursor behind the end counts as the end", "AB", 9, [] { TypeText("x"); }, "ABx"},
        {"trailing blanks are removed", "AB  ", 0, [] {}, "AB"},
        {"insert stops at the field's width", "ABCDE", 0, [] { PressExtended(kScanIns); TypeText("xy"); }, "ABCDE"},
        {"overwrite at the last cell replaces it", "ABCDE", 4, [] { TypeText("xy"); }, "ABCDy"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.keys();
        PressEnter();
        EXPECT_EQ(Edit(c.start, 5, kFieldText, c.cursor), c.expected);
        // The Enter that ended the editing is still in keyText, where the caller can see which key
        // it was.
        EXPECT_EQ(keyText, "\r");
    }
}

struct NumberCase {
    const char* start;
    int width;
    const char* typed;
    const char* expected;
    // Beeps expected for the row: 1 where a key is refused and the text stays as it was, 0 where
    // the typing is accepted.
    int beeps;
};

TEST_F(EntryFieldTest, NumberFieldsExpandTZHMAndRefuseOtherCharacters) {
    // T appends three zeros, Z four, H five and M six, in either case of the letter. With 12345 in
    // a width of 7, T would need 8 cells and is refused; 1234 in a width of 8 needs only 7 and
    // becomes 1234000.
    const NumberCase cases[] = {
        {"12", 8, "t", "12000", 0},      {"12", 8, "T", "12000", 0},  {"1", 8, "z", "10000", 0},
        {"1", 8, "h", "100000", 0},      {"1", 8, "M", "1000000", 0}, {"12", 8, "a", "12", 1},
        {"", 8, "-1.5", "-1.5", 0},      {"", 8, "x", "", 1},
        // A German decimal comma is the point the readers expect.
        {"", 8, "4,5", "4.5", 0},        {"12", 8, ",75", "12.75", 0},
        // A run of zeros that would not fit whole is refused: no amount loses a digit.
        {"12345", 7, "t", "12345", 1},   {"123", 8, "m", "123", 1},   {"1234", 8, "t", "1234000", 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.typed);
        SetUp();
        TypeText(c.typed);
        PressEnter();
        const std::string start = c.start;
        // The cursor starts behind the last character, so the typed keys append to the number
        // instead of overwriting it.
        EXPECT_EQ(Edit(start, c.width, kFieldNumber, static_cast<int>(start.size())), c.expected);
        EXPECT_EQ(HeadlessBeepCount(), c.beeps);
    }
}

TEST_F(EntryFieldTest, TheFieldShowsItsTextAndTheFillCharacter) {
    PressEnter();
    Edit("", 9, kFieldText);
    EXPECT_EQ(ScreenText(kRow, kColumn, 9), "_________");
    EXPECT_EQ(ScreenText(kRow, kColumn + 9, 1), " ");  // nothing beyond the field

    SetUp();
    PressEnter();
    Edit("AB", 9, kFieldFreeText);
    EXPECT_EQ(ScreenText(kRow, kColumn, 9), "AB       ");

    SetUp();
    PressEnter();
    // The text is longer than the field: four cells show ABCD, and the fifth column must stay
    // blank, which proves that drawing stops at the width.
    Edit("ABCDEFGHIJK", 4, kFieldText);
    EXPECT_EQ(ScreenText(kRow, kColumn, 5), "ABCD ");
    EXPECT_EQ(ScreenAttr(kRow, kColumn), MakeAttribute(7, 0));
}

TEST_F(EntryFieldTest, TabLeavesTextAndNumberFieldsButMovesInAFreeTextField) {
    for (int type : {kFieldText, kFieldNumber}) {
        SetUp();
        PressTab();
        EXPECT_EQ(Edit("12", 9, type), "12");
        EXPECT_EQ(keyText, "\t");
        SetUp();
        PressExtended(kScanShiftTab);
        EXPECT_EQ(Edit("12", 9, type), "12");
        EXPECT_EQ(scanCode, kScanShiftTab);
    }
    // Tab moves 8 columns on and Shift+Tab 8 back, counted from the cursor. From 0, Tab goes to 8
    // and x lands there; Shift+Tab goes from 9 to 1, where y replaces b. The last Tab goes from 2
    // to 10 and adds only blanks behind the x.
    SetUp();
    PressTab();
    TypeText("x");
    PressExtended(kScanShiftTab);
    TypeText("y");
    PressTab();
    PressEnter();
    // Tab pads with blanks up to the cursor; the blanks at the end go again on return.
    EXPECT_EQ(Edit("ab", 12, kFieldFreeText), "ay      x");
}

TEST_F(EntryFieldTest, FreeTextTabStaysInsideTheField) {
    // The first Tab reaches offset 8. The second would reach 16, but is held at 9, the last cell
    // of a field 10 wide, so z follows nine blanks.
    PressTab();
    PressTab();
    TypeText("z");
    PressEnter();
    EXPECT_EQ(Edit("", 10, kFieldFreeText), "         z");
}

TEST_F(EntryFieldTest, KeysThatStopTheEditingStayForTheCaller) {
    const struct {
        std::uint8_t ch, scan;
    } stops[] = {{27, 0}, {13, 0}, {3, 0}, {10, 0}, {16, 0}, {0, kScanUp}, {0, kScanDown}, {0, kScanPgDn}, {0, kScanF10}};
    for (const auto& s : stops) {
        SCOPED_TRACE(testing::Message() << int(s.ch) << "/" << int(s.scan));
        SetUp();
        HeadlessKey(s.ch, s.scan);
        EXPECT_EQ(Edit("AB", 5, kFieldText), "AB");
        // A key with a character code is left in keyText; one with character 0 is known only by
        // its scan code, so that is compared instead.
        if (s.ch != 0) EXPECT_EQ(keyText, std::string(1, static_cast<char>(s.ch)));
        else EXPECT_EQ(scanCode, s.scan);
    }
}

TEST_F(EntryFieldTest, AClickPlacesTheCursorInsideTheFieldOnly) {
    // The fifth column of a text field holding AB: the cursor goes behind the B.
    HeadlessClick(kColumn + 4, kRow);
    HeadlessPause(100);
    TypeText("x");
    PressEnter();
    EXPECT_EQ(Edit("AB", 9, kFieldText), "ABx");

    // In a free-text field the click may go behind the end.
    SetUp();
    HeadlessClick(kColumn + 4, kRow);
    HeadlessPause(100);
    TypeText("x");
    PressEnter();
    EXPECT_EQ(Edit("AB", 9, kFieldFreeText), "AB  x");

    // A click elsewhere ends the editing and is left to the caller.
    SetUp();
    // The field covers columns 10 to 18, so column 19 is the first one outside. No Enter is
    // scripted: the click alone has to end the call.
    HeadlessClick(kColumn + 9, kRow);
    EXPECT_EQ(Edit("AB", 9, kFieldText), "AB");
    EXPECT_EQ(mouseButtons, kMouseLeft);
    EXPECT_EQ(mouseX, kColumn + 9);

    // Any other button means Esc.
    SetUp();
    // The button is pressed and released over the field itself, so it is the button and not the
    // position that ends the editing.
    HeadlessMouse(kMouseRight, kColumn, kRow);
    HeadlessMouse(0, kColumn, kRow);
    EXPECT_EQ(Edit("AB", 9, kFieldText), "AB");
    EXPECT_EQ(keyText, "\x1b");
}

TEST_F(EntryFieldTest, TheCursorShowsTheModeAndIsPutAwayAtTheEnd) {
    PressExtended(kScanRight);
    PressEnter();
    Edit("ABC", 5, kFieldText);
    // Right moved the cursor from 0 to 1, and EditField hands that position back. The checks below
    // see the cursor only after the return: hidden, with the underline shape.
    EXPECT_EQ(lastCursor, 1);
    EXPECT_FALSE(CursorVisible());
    EXPECT_EQ(CurrentCursorShape(), CursorShape::Underline);
}

}  // namespace

}  // namespace vermala
