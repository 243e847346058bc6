// Yield calculation: the result and error lines, and the dialog with its presets from a held
// security or a free constellation.
#include "reports/yield_calculation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "dialogs/dialog_engine.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "support/depot_fixture.h"
#include "support/session.h"

namespace vermala {
namespace {

// Checks the yield calculation in two ways: YieldResultLines is called directly with filled
// inputs, and the dialog is driven by scripted keys and read back from the screen. The dialog
// tests queue their keys before calling ShowYieldCalculation. When the keys run out while the
// dialog still waits, an exception ends the call and leaves the window standing for the checks.
// Result lines are in code page 437, so they are turned into UTF-8 wherever they are compared with
// plain literals.
std::string Utf8Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += Cp437ToUtf8(line) + "\n";
    return all;
}

// Sets the dates, the prices and an interest rate of 8 %; exchange rates and price factor keep the
// defaults of YieldInput unless a test changes them.
YieldInput Input(const char* from, Amount price, const char* to, Amount salePrice) {
    YieldInput in;
    in.purchaseDate = from;
    in.purchasePrice = price;
    in.saleDate = to;
    in.salePrice = salePrice;
    in.interestRate = 8;
    return in;
}

// Years count 360 days and months 30, so the same day a year later is exactly 1,0000 years. The
// gain is 8 / 80 = 10 %, the interest 8 % of 80 = 6,40, and 10 - 8 leaves 2 %.
TEST(YieldResultTest, AYearAtTenPercentLeavesTwoPercentAfterEightPercentInterest) {
    // Exchange rates left at 0 count as 1.
    EXPECT_EQ(Utf8Lines(YieldResultLines(Input("150394", 80, "150395", 88))),
              "Die Anlagezeit beträt   360 Tage, =    1,0000 Jahre\n"
              "\n"
              "Die Rendite daher     10,00 % p.a.\n"
              "\n"
              "Unter Berücksichtigung von Kreditzinsen bzw. entgangenem Zins in Höhe von\n"
              "   8,000 %, d.h. DM      6,40 auf die verkaufte Position ergibt sich eine \n"
              "Rendite von      2,00 % p.a.!\n");
}

TEST(YieldResultTest, BothSidesAreValuedInTheSameUnitWhateverThePriceFactor) {
    // A bond at 98 % sold at 101 % after half a year, foreign rates on both sides: the yield
    // is that of the prices; the interest is on one unit (1 of nominal) at its DM value.
    YieldInput bond = Input("010194", 98, "010794", 101);
    // With equal rates on both sides the rate cancels out of the yield: 3 / 98 = 3,06 % in half a
    // year, 6,12 % p.a. It does count for the interest: 98 * 0.01 * 2 = 1,96 DM, of which 8 % for
    // half a year is 0,08.
    bond.purchaseFxRate = 2;
    bond.saleFxRate = 2;
    bond.priceFactor = 0.01f;
    const std::vector<std::string> lines = YieldResultLines(bond);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Die Anlagezeit betr\x84t   180 Tage, =    0,5000 Jahre");
    EXPECT_EQ(lines[2], "Die Rendite daher      6,12 % p.a.");
    EXPECT_EQ(lines[5], "   8,000 %, d.h. DM      0,08 auf die verkaufte Position ergibt sich eine ");
    EXPECT_EQ(lines[6], "Rendite von     -1,88 % p.a.!");
    // The factor scales both prices alike, so the yield line must not change. The interest line is
    // left out of the comparison because its DM amount does depend on the factor.
    bond.priceFactor = 1;
    EXPECT_EQ(YieldResultLines(bond)[2], lines[2]);
}

// Two-digit years must be placed in their century before they are compared: 00, 25 and 26 lie
// after 1999. From 010799 to 150100 is 6 months and 14 days, 6 * 30 + 14 = 194 days. In the last
// case 00 is 2000 and 99 is 1999, so the purchase comes after the sale.
TEST(YieldResultTest, HoldingPeriodsAcrossTheTurnOfTheCentury) {
    const struct {
        const char* from;
        const char* to;
        const char* firstLine;
    } cases[] = {
        {"010799", "150100", "Die Anlagezeit beträt   194 Tage, =    0,5389 Jahre"},
        {"201225", "150126", "Die Anlagezeit beträt    25 Tage, =    0,0694 Jahre"},
        {"301299", "010100", "Die Anlagezeit beträt     1 Tage, =    0,0028 Jahre"},
        {"150100", "150199", "Berechnung aufgrund fehlerhafter Eingaben nicht möglich !"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp437ToUtf8(YieldResultLines(Input(c.from, 80, c.to, 88))[0]), c.firstLine) << c.from;
    EXPECT_EQ(Cp437ToUtf8(YieldResultLines(Input("150100", 80, "150199", 88))[1]),
              "Kaufdatum später als Verkaufdatum");
}

// The checks do not stop at the first fault: purchase date, sale date, their order and then the
// price each add a line. A faulty date still takes part in the comparison, so "15039" is reported
// both as faulty and as earlier than the purchase, and two empty dates count as equal.
TEST(YieldResultTest, FaultyInputListsEveryFaultInItsOrder) {
    const struct {
        YieldInput input;
        const char* lines;
    } cases[] = {
        {Input("150394", 80, "150394", 88), "Kaufdatum =Verkaufdatum\n"},
        {Input("150395", 80, "150394", 88), "Kaufdatum später als Verkaufdatum\n"},
        {Input("320194", 80, "150395", 88), "Kaufdatum fehlerhaft\n"},
        {Input("150394", 80, "15039", 88), "Verkaufdatum fehlerhaft\nKaufdatum später als Verkaufdatum\n"},
        {Input("", 0, "", 88), "Kaufdatum fehlerhaft\nVerkaufdatum fehlerhaft\nKaufdatum =Verkaufdatum\nKaufkurs = 0\n"},
        {Input("150394", 0, "150395", 88), "Kaufkurs = 0\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8Lines(YieldResultLines(c.input)),
                  std::string("Berechnung aufgrund fehlerhafter Eingaben nicht möglich !\n") + c.lines)
            << c.input.purchaseDate << " " << c.input.saleDate;
}


struct YieldDialogTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(20);
        MakeTestDepot();
        app.securityCount = 1;
        app.interestRate = 8;
        PutDepotFile("aktienli.dat", "\"550000\",\"Siemens\"\r\n");
        // The dialog takes its presets from this record: 40.8 as the cost price and 150394 as the
        // purchase date.
        PutDepotFile("AK550000.dat", "50,40.8,\"150394\",44,1,0,\"DM\",1,1,1,0,\"\"\r\n");
        HeadlessSetClock(ClockReading{9, 30, 0, 5, 3, 1996});
    }
    // The exception is the expected end here: it shows that the dialog was still open and asking
    // for input, and it keeps the window on the screen for WindowRow.
    static void RunUntilItWaits() { EXPECT_THROW(ShowYieldCalculation(), HeadlessScriptExhausted); }
    // Row `row` of the dialog window's interior (CP437).
    static std::string WindowRow(int row) {
        int left = 0, top = 0, width = 0, height = 0, style = 0;
        GetWindowRect(kDialogWindow, left, top, width, height, style);
        // Screen columns count from 1 and string positions from 0, so position left is the first
        // column inside the frame. Taking 2 off the width drops both side borders.
        return ScreenRowCp437(top + row).substr(static_cast<std::size_t>(left), static_cast<std::size_t>(width - 2));
    }
    // Alt stays held a moment after an earlier Alt key: the next one waits for its release.
    static void PressAltLater(char letter) {
        HeadlessPause(500);
        PressAlt(letter);
    }
    // Cuts blanks at the end only, so the indentation of a row is still checked.
    static std::string Trimmed(std::string text) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
};

TEST_F(YieldDialogTest, FreeConstellationStartsEmptyOnThePurchaseDateWithTodayAsSaleDate) {
    PressAlt('L');  // "A&lle"
    TypeText("150394");
    RunUntilItWaits();
    EXPECT_EQ(Trimmed(WindowRow(1)), "                   Eingabe einer freien Konstellation - WPK:");
    EXPECT_EQ(Trimmed(WindowRow(4)), " Kaufdatum    : [150394]               Verkaufdatum :   [050396]");
    EXPECT_EQ(Trimmed(WindowRow(5)), ToCp437(" Einstandskurs: [             ]        Verkaufskurs :   [             ]"));
}

// The second of the two Tabs in a row passes over the exchange rate and leaves it empty. Result
// line i stands in row 9 + i, so rows 11 and 15 are the two yield lines, and both empty rates are
// shown as 1 after the calculation.
TEST_F(YieldDialogTest, FreeYieldIsWrittenFromTheNinthRowAndAnEmptyRateShowsOne) {
    PressAlt('L');
    TypeText("150394");
    PressTab();
    TypeText("80");
    PressTab();
    PressTab();
    TypeText("150395");
    PressTab();
    TypeText("88");
    PressAltLater('R');
    RunUntilItWaits();
    EXPECT_EQ(Trimmed(WindowRow(9)), "Die Anlagezeit beträt   360 Tage, =    1,0000 Jahre"_cp);
    EXPECT_EQ(Trimmed(WindowRow(11)), "Die Rendite daher     10,00 % p.a.");
    EXPECT_EQ(Trimmed(WindowRow(15)), "Rendite von      2,00 % p.a.!");
    EXPECT_EQ(Trimmed(WindowRow(6)), " Währungskurs : [ 1           ]        Währungskurs :   [ 1           ]"_cp);
}

TEST_F(YieldDialogTest, HeldSecurityPresetsItsLastTradeAndAverageCost) {
    TypeText("550000");
    PressEnter();
    // The purchase side is already filled in, so input starts at the sale date.
    TypeText("150395");
    PressTab();
    TypeText("44");
    PressAlt('R');
    RunUntilItWaits();
    EXPECT_EQ(Trimmed(WindowRow(1)), "                   Siemens - WPK:550000");
    EXPECT_EQ(WindowRow(4).substr(16, 8), "[150394]");
    EXPECT_EQ(WindowRow(5).substr(16, 15), "[ 40.8        ]");
    EXPECT_EQ(WindowRow(6).substr(16, 15), "[ 1           ]");
    // 40,80 to 44 in a year: 7,84 %; less 8 % interest on 40,80.
    EXPECT_EQ(Trimmed(WindowRow(11)), "Die Rendite daher      7,84 % p.a.");
    // The result line itself ends in a blank, which Trimmed has removed here.
    EXPECT_EQ(Trimmed(WindowRow(14)), "   8,000 %, d.h. DM      3,26 auf die verkaufte Position ergibt sich eine");
}

TEST_F(YieldDialogTest, TodayIn2026AfterA1994PurchaseComputes) {
    // The sale date the dialog fills in is 211226; the last trade was on 150394.
    HeadlessSetClock(ClockReading{9, 30, 0, 21, 12, 2026});
    TypeText("550000");
    PressEnter();
    // The Tab leaves the sale date as filled in from the clock.
    PressTab();
    TypeText("44");
    PressAlt('R');
    RunUntilItWaits();
    EXPECT_EQ(WindowRow(4).substr(56, 8), "[211226]");
    // 32 years, 9 months and 6 days: 11796 days in full, not cut to four places.
    EXPECT_EQ(Trimmed(WindowRow(9)), "Die Anlagezeit beträt  11796 Tage, =   32,7667 Jahre"_cp);
    // The yield is spread evenly over the years, without compounding: 7,84 % / 32,7667 = 0,24 %.
    EXPECT_EQ(Trimmed(WindowRow(11)), "Die Rendite daher      0,24 % p.a.");
}

TEST_F(YieldDialogTest, UnknownSecurityEndsWithoutDialogAndMainMenuButtonCloses) {
    TypeText("777777");
    PressEnter();
    // An unknown number makes the call return by itself; had the dialog opened, it would have run
    // out of keys and thrown.
    ShowYieldCalculation();
    EXPECT_EQ(windowStack.windows[2].state, 0);

    // The second half starts again from a fresh desktop and depot.
    SetUp();
    PressAlt('L');
    PressAltLater('M');  // "Haupt&menue"
    ShowYieldCalculation();
    EXPECT_EQ(windowStack.windows[2].state, 0);
    EXPECT_EQ(app.helpTopic, "keine Hilfe");
}

TEST_F(YieldDialogTest, PrintButtonPrintsTheWindowInteriorRowForRow) {
    PressAlt('L');
    TypeText("150394");
    PressTab();
    TypeText("80");
    PressTab();
    PressTab();
    TypeText("150395");
    PressTab();
    TypeText("88");
    PressAltLater('R');
    PressAltLater('D');
    RunUntilItWaits();
    std::string expected;
    // The rows are compared untrimmed: each is printed at the full inner width, blank rows
    // included, and nothing follows row 21.
    for (int row = 1; row <= 21; ++row) expected += WindowRow(row) + "\r\n";
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"), expected);
}

// A EUR depot: the interest on the position in EUR.
TEST(YieldResultTest, AEuroDepotsInterestIsInEur) {
    // The same figures as in the DM case give the same amount, unconverted; just the currency sign
    // changes, and the amount keeps its column.
    const PageFacts eur{HomeCurrency::Eur, "1234", "Muster", "Hans"};  // the open depot stays a DM one
    EXPECT_EQ(Utf8Lines(YieldResultLines(Input("150394", 80, "150395", 88), eur)),
              "Die Anlagezeit beträt   360 Tage, =    1,0000 Jahre\n"
              "\n"
              "Die Rendite daher     10,00 % p.a.\n"
              "\n"
              "Unter Berücksichtigung von Kreditzinsen bzw. entgangenem Zins in Höhe von\n"
              "   8,000 %, d.h. EUR     6,40 auf die verkaufte Position ergibt sich eine \n"
              "Rendite von      2,00 % p.a.!\n");
}

}  // namespace
}  // namespace vermala
