#include "dialogs/list_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "platform/cp437.h"
#include "support/session.h"

namespace vermala {

namespace {

// Window 2 at column 1, row 3; the list at window column 2, row 2: its lines start on screen
// column 3, row 5, the text one column further right.
constexpr int kLeft = 1, kTop = 3, kX = 2, kY = 2;

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSession();
        InitScreen();
        MouseReset();
        OpenWindow(kDialogWindow, "Liste", kLeft, kTop, 60, 20, 0);
        ActivateWindow(kDialogWindow);
    }

    static std::vector<std::string> Items(std::initializer_list<const char*> texts) {
        std::vector<std::string> items{std::string()};
        for (const char* t : texts) items.push_back(ToCp437(t));
        return items;
    }

    static std::vector<std::string> Numbered(int n) {
        std::vector<std::string> items{std::string()};
        for (int i = 1; i <= n; ++i) items.push_back("Zeile " + std::to_string(i));
        return items;
    }

    // Text of visible line i (1-based) of a list `width` wide, blanks cut off the end.
    static std::string LineText(int i, int width) {
        std::string text = ScreenText(kTop + kY + i - 1, kLeft + kX + 1, width - 4);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    static int ScreenRowOfLine(int i) { return kTop + kY + i - 1; }
    static int LineColumn() { return kLeft + kX + 1; }
    static int BarColumn(int width) { return kLeft + kX + width - 1; }

    int selected = 1, top = 0;
};

TEST(SortStringsTest, IgnoresLetterCaseAndPutsUmlautsBehindZ) {
    struct Case {
        std::vector<std::string> in, out;
    };
    const std::vector<Case> cases = {
        {{"beta", "Alpha", "alpha2"}, {"Alpha", "alpha2", "beta"}},
        {{"Zebra", "\x8E" "pfel", "apfel", "zz"}, {"apfel", "Zebra", "zz", "\x8E" "pfel"}},  // Ä = 0x8E
        {{"D0003", "d0001", "D0002"}, {"d0001", "D0002", "D0003"}},
        {{"b", "a"}, {"a", "b"}},
        {{"same", "SAME"}, {}},  // equal keys: only the order of keys is checked below
    };
    for (const Case& c : cases) {
        std::vector<std::string> items{"x"};
        items.insert(items.end(), c.in.begin(), c.in.end());
        SortStrings(items, 1, static_cast<int>(c.in.size()));
        EXPECT_EQ(items[0], "x");
        if (!c.out.empty()) EXPECT_EQ(std::vector<std::string>(items.begin() + 1, items.end()), c.out);
    }
}

TEST(SortStringsTest, SortsOnlyTheGivenRange) {
    std::vector<std::string> items{"", "z", "c", "b", "a", "y"};
    SortStrings(items, 2, 4);
    EXPECT_EQ(items, (std::vector<std::string>{"", "z", "a", "b", "c", "y"}));
    SortStrings(items, 3, 3);
    SortStrings(items, 4, 2);
    EXPECT_EQ(items, (std::vector<std::string>{"", "z", "a", "b", "c", "y"}));
}

TEST(SortStringsTest, LongRangesWithManyEqualKeysComeOutOrdered) {
    // Far beyond the 2047 items a stack of ten pairs would manage.
    std::mt19937 random(7);
    std::vector<std::string> items{""};
    for (int i = 0; i < 5000; ++i) {
        std::string s;
        for (int k = 0, n = 1 + static_cast<int>(random() % 3); k < n; ++k)
            s.push_back("aAbBz\x81"[random() % 6]);
        items.push_back(s);
    }
    std::vector<std::string> before = items;
    SortStrings(items, 1, 5000);
    auto key = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return s;
    };
    for (std::size_t i = 2; i < items.size(); ++i) ASSERT_LE(key(items[i - 1]), key(items[i])) << i;
    std::sort(before.begin(), before.end());
    std::vector<std::string> after = items;
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
}

TEST_F(ListBoxTest, ShortListLeavesBlankRowsAndDownStopsAtTheLastItem) {
    const auto items = Items({"Erster", "Zweiter", "Dritter"});
    for (int i = 0; i < 4; ++i) PressExtended(kScanDown);
    PressEnter();
    RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 3, selected, top);
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(keyText, "\r");
    EXPECT_EQ(LineText(1, 30), "Erster");
    EXPECT_EQ(LineText(3, 30), "Dritter");
    for (int i = 4; i <= 6; ++i) EXPECT_EQ(ScreenText(ScreenRowOfLine(i), kLeft + kX, 28), std::string(28, ' '));
    // The scroll bar: arrows at both ends, the thumb at 3/3 on the last track cell.
    EXPECT_EQ(ScreenChar(ScreenRowOfLine(1), BarColumn(30)), 24);
    EXPECT_EQ(ScreenChar(ScreenRowOfLine(5), BarColumn(30)), 18);
    EXPECT_EQ(ScreenChar(ScreenRowOfLine(6), BarColumn(30)), 25);
}

TEST_F(ListBoxTest, SelectionBarIsInverseWhileRunningAndGoneAfterwards) {
    const auto items = Items({"Erster", "Zweiter", "Dritter"});
    const std::uint8_t plain = MakeAttribute(uiTextColour, uiWindowColour);
    const std::uint8_t bar = MakeAttribute(uiWindowColour, uiTextColour);
    // A key that means nothing to the list, then Tab: the screen is looked at in between.
    PressExtended(kScanDown);
    PressTab();
    RunListBox(kListSelect, 2, kX, kY, 30, 6, items, 3, selected, top);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(keyText, "\t");
    // After leaving, the list is drawn without the bar; mode 1 has no scroll bar.
    EXPECT_EQ(ScreenAttr(ScreenRowOfLine(2), LineColumn()), plain);
    EXPECT_NE(ScreenChar(ScreenRowOfLine(1), BarColumn(30)), 24);
    // Drawing only shows the bar on the selected line and returns without waiting.
    RunListBox(kListDrawOnly, 2, kX, kY, 30, 6, items, 3, selected, top);
    EXPECT_EQ(ScreenAttr(ScreenRowOfLine(2), LineColumn()), bar);
    EXPECT_EQ(ScreenAttr(ScreenRowOfLine(1), LineColumn()), plain);
    EXPECT_EQ(HeadlessPending(), 0u);
}

TEST_F(ListBoxTest, LongItemsAreCutToTheLineWidth) {
    const auto items = Items({"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"});
    RunListBox(kListDrawOnly, 2, kX, kY, 20, 3, items, 1, selected, top);
    // " " + 16 characters + " " in columns 3..20; column 21 is left alone.
    EXPECT_EQ(ScreenText(ScreenRowOfLine(1), kLeft + kX, 18), " ABCDEFGHIJKLMNOP ");
}

TEST_F(ListBoxTest, LetterSearchGoesToTheNextMatchAndWraps) {
    const auto items = Items({"Adam", "Berta", "Bruno", "C\xC3\xA4sar", "berta2", "Dora"});
    struct Step {
        const char* key;
        int expected;
    };
    const std::vector<Step> steps = {{"b", 2}, {"B", 3}, {"b", 5}, {"b", 2}, {"d", 6}, {"a", 1},
                                     {"x", 1}, {"c", 4}, {"c", 4}};
    for (const Step& s : steps) {
        TypeText(s.key);
        PressTab();
        RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 4, items, 6, selected, top);
        EXPECT_EQ(selected, s.expected) << "key " << s.key;
        EXPECT_LE(top, selected - 1);
        EXPECT_GE(top, selected - 4);
    }
}

TEST_F(ListBoxTest, SecondClickOnTheSelectedLineIsEnter) {
    const auto items = Items({"Erster", "Zweiter", "Dritter"});
    HeadlessClick(LineColumn(), ScreenRowOfLine(3));  // selects only
    PressTab();
    RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 3, selected, top);
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(keyText, "\t");

    HeadlessClick(LineColumn(), ScreenRowOfLine(3));
    RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 3, selected, top);
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(keyText, "\r");
    EXPECT_EQ(HeadlessPending(), 0u);
}

TEST_F(ListBoxTest, ClickOnABlankRowSelectsTheLastItem) {
    const auto items = Items({"Erster", "Zweiter"});
    HeadlessClick(LineColumn(), ScreenRowOfLine(5));
    PressEsc();
    RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 2, selected, top);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(keyText, "\x1b");
}

TEST_F(ListBoxTest, ClicksOutsideTheListAndRightClicksLeaveIt) {
    const auto items = Items({"Erster", "Zweiter", "Dritter"});
    struct Case {
        int buttons, column, row;
    };
    const std::vector<Case> cases = {
        {kMouseLeft, LineColumn(), ScreenRowOfLine(7)},  // below the rows
        {kMouseLeft, LineColumn(), ScreenRowOfLine(1) - 1},
        {kMouseLeft, kLeft + kX + 30 - 2, ScreenRowOfLine(1)},  // between the lines and the bar
        {kMouseRight, LineColumn(), ScreenRowOfLine(2)},  // right button on a line
    };
    for (const Case& c : cases) {
        selected = 1;
        HeadlessMouse(c.buttons, c.column, c.row);
        HeadlessMouse(0, c.column, c.row);
        RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 3, selected, top);
        EXPECT_EQ(selected, 1);
        if (c.buttons == kMouseLeft) {
            EXPECT_EQ(mouseButtons, kMouseLeft) << "the caller's dialog sees the click";
            WaitMouseRelease();
        } else {
            EXPECT_EQ(mouseButtons, 0) << "a right click is taken by the list";
        }
        EXPECT_EQ(HeadlessPending(), 0u);
    }
}

TEST_F(ListBoxTest, ScrollBarArrowsStepAndTheThumbFollowsTheDrag) {
    const auto items = Numbered(50);
    const int bar = BarColumn(30);
    // 6 rows: up arrow, track of 4 cells, down arrow.
    HeadlessClick(bar, ScreenRowOfLine(6));
    HeadlessClick(bar, ScreenRowOfLine(6));
    PressTab();
    RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 50, selected, top);
    EXPECT_EQ(selected, 3);
    HeadlessClick(bar, ScreenRowOfLine(1));
    PressTab();
    RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 50, selected, top);
    EXPECT_EQ(selected, 2);

    // Press on the track's last cell, drag to its second cell, release there:
    // 50 * (row - first - 1) / 3: last cell 50, second cell round(16.67) = 17.
    HeadlessMouse(kMouseLeft, bar, ScreenRowOfLine(5));
    HeadlessMouse(kMouseLeft, bar, ScreenRowOfLine(3));
    HeadlessMouse(0, bar, ScreenRowOfLine(3));
    PressTab();
    RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 50, selected, top);
    EXPECT_EQ(selected, 17);
    EXPECT_EQ(top, 16);
    EXPECT_EQ(LineText(1, 30), "Zeile 17");

    // Dragged above the track: never below the first item.
    HeadlessMouse(kMouseLeft, bar, ScreenRowOfLine(2));
    HeadlessMouse(0, bar, ScreenRowOfLine(2));
    PressTab();
    RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 50, selected, top);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(top, 0);
}

TEST_F(ListBoxTest, ViewModeKeepsTheLastRowsInViewAtTheEnd) {
    const auto items = Numbered(100);
    selected = 1;
    top = 0;
    for (int i = 0; i < 120; ++i) PressExtended(kScanDown);
    PressEsc();
    RunListBox(kListView, 2, kX, kY, 40, 11, items, 100, selected, top);
    EXPECT_EQ(top, 89);
    EXPECT_EQ(selected, 90);
    EXPECT_EQ(LineText(1, 40), "Zeile 90");
    EXPECT_EQ(LineText(11, 40), "Zeile 100");
    // View mode shows every line in the inverse colours and puts a scroll bar beside them.
    EXPECT_EQ(ScreenAttr(ScreenRowOfLine(5), LineColumn()), MakeAttribute(uiWindowColour, uiTextColour));
    EXPECT_EQ(ScreenChar(ScreenRowOfLine(1), BarColumn(40)), 24);

    PressExtended(kScanUp);
    TypeText("z");  // the next line behind the first visible one (89): line 90
    PressExtended(kScanShiftTab);
    RunListBox(kListView, 2, kX, kY, 40, 11, items, 100, selected, top);
    EXPECT_EQ(top, 89);  // 91 - 1 is more than 100 - 11
    EXPECT_EQ(scanCode, 15);
}

TEST_F(ListBoxTest, ViewModeWithFewLinesHasNoScrollBarAndDoesNotScroll) {
    const auto items = Items({"eins", "zwei"});
    PressExtended(kScanDown);
    PressEnter();
    selected = 1;
    top = 0;
    RunListBox(kListView, 2, kX, kY, 30, 6, items, 2, selected, top);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(selected, 1);
    EXPECT_NE(ScreenChar(ScreenRowOfLine(1), BarColumn(30)), 24);
}

TEST_F(ListBoxTest, AltLeavesTheListForTheDialogsHotkeys) {
    const auto items = Items({"Erster", "Zweiter"});
    PressAlt('O');
    // Nothing else is scripted: returning at all means the Alt combination ended the list.
    RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 2, selected, top);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(scanCode, 24);
}

// A press on a scroll-bar arrow steps once; held, it repeats after 0.4 s, then every 0.1 s.
TEST_F(ListBoxTest, ArrowPressStepsOnceAndRepeatsOnlyWhenHeld) {
    const auto items = Numbered(50);
    const int bar = BarColumn(30);
    struct Case {
        const char* what;
        int arrowLine;  // 6: the down arrow, 1: the up arrow
        int startSelected;
        int heldMs;
        int selected;
    };
    const Case cases[] = {
        {"a click", 6, 1, 0, 2},
        {"a click held 0.3 s", 6, 1, 300, 2},
        // Steps at 0, 0.4, 0.5 ... 0.9 s; the release at 1 s comes before a step.
        {"held 1 s", 6, 1, 1000, 8},
        {"up, held 1 s", 1, 20, 1000, 13},
        {"up, held at the top", 1, 3, 2000, 1},
    };
    for (const Case& c : cases) {
        selected = c.startSelected;
        top = 0;
        HeadlessMouse(kMouseLeft, bar, ScreenRowOfLine(c.arrowLine));
        if (c.heldMs > 0) HeadlessPause(c.heldMs);
        HeadlessMouse(0, bar, ScreenRowOfLine(c.arrowLine));
        PressTab();
        RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 50, selected, top);
        EXPECT_EQ(selected, c.selected) << c.what;
        EXPECT_EQ(HeadlessPending(), 0u) << c.what;
    }
}

// Held, the arrow stops while the pointer is off it and goes on when it comes back.
TEST_F(ListBoxTest, HeldArrowPausesWhileThePointerIsOffIt) {
    const auto items = Numbered(50);
    const int bar = BarColumn(30);
    HeadlessMouse(kMouseLeft, bar, ScreenRowOfLine(6));
    HeadlessPause(450);                             // steps at 0 and 0.4 s
    HeadlessMouse(kMouseLeft, bar - 5, ScreenRowOfLine(6));  // off the arrow for 1 s
    HeadlessPause(1000);
    HeadlessMouse(kMouseLeft, bar, ScreenRowOfLine(6));  // back: the next step is due at once
    HeadlessMouse(0, bar, ScreenRowOfLine(6));
    PressTab();
    RunListBox(kListSelectWithScrollBar, 2, kX, kY, 30, 6, items, 50, selected, top);
    EXPECT_EQ(selected, 4);
}

// PgUp/PgDn move by the rows shown, the wheel by three lines a notch, in the text view
// (help) and in the selection list (list viewer); both stop at the ends.
TEST_F(ListBoxTest, PageKeysMoveByAPageAndTheWheelByThreeLines) {
    const auto items = Numbered(40);
    struct Case {
        const char* what;
        int mode;
        void (*script)();
        int selected, top;
    };
    const Case cases[] = {
        {"view: PgDn", kListView, [] { PressExtended(kScanPgDn); }, 12, 11},
        {"view: PgDn x3 stops at the last page", kListView,
         [] { for (int i = 0; i < 3; ++i) PressExtended(kScanPgDn); }, 30, 29},
        {"view: PgDn x2, PgUp", kListView,
         [] { PressExtended(kScanPgDn); PressExtended(kScanPgDn); PressExtended(kScanPgUp); }, 12, 11},
        {"view: wheel down 2, up 1", kListView, [] { HeadlessWheel(1); HeadlessWheel(1); HeadlessWheel(-1); }, 4, 3},
        {"view: wheel up at the top", kListView, [] { HeadlessWheel(-1); }, 1, 0},
        {"list: PgDn", kListSelectWithScrollBar, [] { PressExtended(kScanPgDn); }, 12, 11},
        {"list: PgDn x4 ends on the last item", kListSelectWithScrollBar,
         [] { for (int i = 0; i < 4; ++i) PressExtended(kScanPgDn); }, 40, 29},
        {"list: PgDn, PgUp", kListSelectWithScrollBar,
         [] { PressExtended(kScanPgDn); PressExtended(kScanPgUp); }, 1, 0},
        {"list: wheel down 5 keeps the selection in view", kListSelectWithScrollBar,
         [] { for (int i = 0; i < 5; ++i) HeadlessWheel(1); }, 16, 15},
    };
    for (const Case& c : cases) {
        selected = 1;
        top = 0;
        c.script();
        PressTab();
        RunListBox(c.mode, 2, kX, kY, 40, 11, items, 40, selected, top);
        EXPECT_EQ(selected, c.selected) << c.what;
        EXPECT_EQ(top, c.top) << c.what;
    }
}

// Outside a list the wheel is no input: a wait goes on.
TEST_F(ListBoxTest, WheelOutsideAListDoesNotEndAWait) {
    HeadlessWheel(1);
    HeadlessKey('x');
    WaitEvent(kWaitPlain);
    EXPECT_EQ(keyText, "x");
}

}  // namespace

}  // namespace vermala
