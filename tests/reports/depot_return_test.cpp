// Depotrendite: actual calendar days, the internal rate of return, the line of a security and of
// the depot, the page, the menu entry with its Stichtag question, and the demo depot against an
// XIRR computed here from its files.
#include "reports/depot_return.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "entry/open_depot.h"
#include "platform/headless/headless.h"
#include "portfolio/depot_records.h"
#include "reports/report_common.h"
#include "reports/report_fixture.h"

namespace vermala {
namespace {

// Money put in is negative and money received positive, the sign convention of all flows in these
// tests.
DatedFlow Flow(const char* date, double amount) { return {CalendarDay(date), amount}; }

// Day 0 is 01.01.1970 and earlier days are negative. The pivot of the two-digit year shows at its
// ends: 50 is 1950, day -7305, and 49 is 2049, day 29219.
TEST(CalendarDayTest, CountsActualDaysAcrossLeapYearsAndTheCentury) {
    const std::pair<const char*, long> days[] = {
        {"010170", 0},      {"020170", 1},     {"010100", 10957}, {"311299", 10956},
        {"010150", -7305},  {"311249", 29219}, {"010195", 9131},
    };
    for (const auto& [date, day] : days) EXPECT_EQ(CalendarDay(date), day) << date;
    EXPECT_EQ(CalendarDay("010196") - CalendarDay("010195"), 365);
    EXPECT_EQ(CalendarDay("010197") - CalendarDay("010196"), 366);  // 1996 is a leap year
    EXPECT_EQ(CalendarDay("010300") - CalendarDay("280200"), 2);    // so is 2000
    EXPECT_EQ(CalendarDay("010399") - CalendarDay("280299"), 1);
}

// A day that its month does not have is moved back to the last one, leap years considered, not
// carried over into the next month. 310100 is a real date and stays the day before the first of
// February.
TEST(CalendarDayTest, ADayBeyondTheMonthsEndIsItsLastDay) {
    EXPECT_EQ(CalendarDay("310294"), CalendarDay("280294"));
    EXPECT_EQ(CalendarDay("300296"), CalendarDay("290296"));
    EXPECT_EQ(CalendarDay("310496"), CalendarDay("300496"));
    EXPECT_EQ(CalendarDay("310100"), CalendarDay("010200") - 1);
}

struct RateCase {
    const char* name;
    std::vector<DatedFlow> flows;
    std::optional<double> rate;  // empty: n.b.
};

TEST(InternalRateTest, HandWorkedFlows) {
    // The rate r makes the sum of amount / (1 + r)^(days / 365) zero, with the days counted from
    // the earliest flow. With one flow, or with all flows on one day, the equation does not fix r.
    // The flows need not be sorted, and those of one day add up: -500 - 500 against 600 + 500 is
    // again 1000 growing to 1100.
    const RateCase cases[] = {
        {"1000 grow to 1100 in a year", {Flow("010195", -1000), Flow("010196", 1100)}, 0.10},
        // 366 days: 1.1^(365/366) - 1.
        {"a leap year", {Flow("010196", -1000), Flow("010197", 1100)}, 0.0997135859341},
        {"two years to 1210", {Flow("010197", -1000), Flow("010199", 1210)}, 0.10},
        // 182 days: 1.05^(365/182) - 1.
        {"half a year", {Flow("010197", -1000), Flow("020797", 1050)}, 0.1027955954217},
        {"a loss", {Flow("010195", -1000), Flow("010196", 900)}, -0.10},
        {"order and flows of one day", {Flow("010196", 600), Flow("010195", -500), Flow("010196", 500),
                                        Flow("010195", -500)}, 0.10},
        {"everything lost", {Flow("010195", -1000), Flow("010196", 0)}, -1.0},
        {"put in twice, nothing back", {Flow("010195", -1000), Flow("010196", -500), Flow("010197", 0)}, -1.0},
        // -1000 + 2300 x - 1320 x^2 = 0 at x = 1/1.1 and x = 1/1.2: the root nearer 0 %.
        {"two roots", {Flow("010197", -1000), Flow("010198", 2300), Flow("010199", -1320)}, 0.10},
        // -1000 + 3000 x - 2500 x^2 has no real root (9 - 10 < 0).
        {"no root", {Flow("010197", -1000), Flow("010198", 3000), Flow("010199", -2500)}, std::nullopt},
        {"a single flow", {Flow("010195", -1000)}, std::nullopt},
        {"all on one day", {Flow("010195", -1000), Flow("010195", 1100)}, std::nullopt},
        {"nothing put in", {Flow("010195", 100), Flow("010196", 1100)}, std::nullopt},
        {"no money at all", {Flow("010195", 0), Flow("010196", 0)}, std::nullopt},
        // Doubled in a day: 2^365, far beyond what the column shows.
        {"beyond 99999 %", {Flow("010195", -1000), Flow("020195", 2000)}, std::nullopt},
    };
    for (const RateCase& c : cases) {
        const std::optional<double> rate = InternalRate(c.flows);
        // An assertion that ends the test, since the line below may look into both values only
        // when both are there or both are missing.
        ASSERT_EQ(rate.has_value(), c.rate.has_value()) << c.name;
        if (rate) EXPECT_NEAR(*rate, *c.rate, 1e-10) << c.name;
    }
}

TEST(InternalRateTest, SeveralPurchasesAtTenPercentGiveTenPercent) {
    // Three purchases of 1000 a year apart, all sold for what they grew to at 10 %.
    const double back = 1000 * 1.331 + 1000 * 1.21 + 1000 * 1.1;
    const std::vector<DatedFlow> flows{Flow("010197", -1000), Flow("010198", -1000), Flow("010199", -1000),
                                       Flow("010100", back)};
    // 1999 to 2000 has 365 days, so every step is one year.
    const std::optional<double> rate = InternalRate(flows);
    ASSERT_TRUE(rate);
    EXPECT_NEAR(*rate, 0.10, 1e-10);
}

TEST(InternalRateTest, AlmostEverythingLostPrintsAsMinusHundred) {
    // A millionth of a millionth is left after one day. Taken to the power of 365 this is far
    // below the smallest double, so the growth factor vanishes; the result must still be a rate
    // and not count as undeterminable.
    const std::optional<double> rate = InternalRate({Flow("010195", -1000), Flow("020195", 1e-9)});
    ASSERT_TRUE(rate);
    EXPECT_EQ(RateText(rate), " -100,00");
}

TEST(InternalRateTest, RateTextHasTwoDecimalsOrNb) {
    EXPECT_EQ(RateText(0.10), "   10,00");
    EXPECT_EQ(RateText(-1.0), " -100,00");
    EXPECT_EQ(RateText(0.0997135859), "    9,97");
    EXPECT_EQ(RateText(99.9999), " 9999,99");
    // From 10000 % the rate would touch the gain before it: stars, not other digits.
    EXPECT_EQ(RateText(99.99996), " *******");
    EXPECT_EQ(RateText(999.9999), " *******");
    EXPECT_EQ(RateText(std::nullopt), "    n.b.");
}

// A record with the fields the value depends on; the average exchange rate is set equal to the
// last one.
SecurityRecord Record(Amount holding, Amount lastPrice, Amount kind, Amount foreign, const char* currency,
                      Amount fxRate, Amount priceFactor) {
    SecurityRecord r;
    r.holding = holding;
    r.lastPrice = lastPrice;
    r.kind = kind;
    r.foreignCurrency = foreign;
    r.currency = currency;
    r.fxRate = fxRate;
    r.priceFactor = priceFactor;
    r.averageFxRate = fxRate;
    return r;
}
// 10 pieces at a last price of 110 with rate and factor 1, worth 1100.
const SecurityRecord kDmShare = Record(10, 110, 1, 0, "DM", 1, 1);

struct SecurityReturnTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        app.depotNumber = "1234";
        app.ownerName = "Muster";
        app.ownerFirstName = "Hans";
    }
    // SecurityReturn hands out the dated flows of the security through this, and the depot's rate
    // is worked out from the flows of all securities. Each test starts with an empty one.
    std::vector<DatedFlow> flows;
    std::optional<ReturnLine> Line(const SecurityRecord& record, const std::vector<ReturnBooking>& bookings,
                                   const char* stichtag) {
        return SecurityReturn({"123456", "Muster AG"}, record, bookings, stichtag, flows);
    }
    // Puts the line on a page with an empty depot line and takes it from there, so the real column
    // layout is tested. The page is in code page 437 and is converted to compare with the UTF-8
    // texts here. The date is a mere filler: the security's line does not show it.
    static std::string Text(const ReturnLine& line) {
        DepotReturnData data{"010199", {line}, {}, false};
        return Cp437ToUtf8(std::string(ListLine(DepotReturnPage(data), 1)));
    }
};

TEST_F(SecurityReturnTest, OnePurchaseOf1000WorthOf1100AYearLaterEarnsTenPercent) {
    // 1995 has 365 days, so the time is exactly one year and 1100 / 1000 gives the rate directly.
    const std::optional<ReturnLine> line = Line(kDmShare, {{"010195", "K", 1000, 10}}, "010196");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->invested, 1000);
    EXPECT_EQ(line->value, 1100);
    EXPECT_EQ(line->Gain(), 100);
    ASSERT_TRUE(line->rate);
    EXPECT_NEAR(*line->rate, 0.10, 1e-12);
    // The column takes eight characters of the name, so "Muster AG" loses its last letter.
    EXPECT_EQ(Text(*line), "123456 Muster A      1000         0         0      1100       100   10,00");
    EXPECT_EQ(flows.size(), 2u);  // the purchase and the value, for the depot line
}

TEST_F(SecurityReturnTest, PurchaseDividendAndPartialSaleOverTwoYears) {
    // 100 bought for 5000 on 010197; 550 dividend a year later; 50 sold for 2722,50 two years
    // later, the other 50 then worth 54,45 each: -5000 + 550 / 1.1 + 5445 / 1.21 = 0, so 10 %
    // (in whole DM 2722,50 shows as 2723).
    // The purchase after the Stichtag counts for nothing, not even for the holding.
    const std::vector<ReturnBooking> bookings{
        {"010197", "K", 5000, 100}, {"010198", "D", 550, 100}, {"010199", "V", 2722.5f, 50}, {"150299", "K", 1000, 70}};
    // The record holds 70 pieces from the purchase after the Stichtag; the value must use the 50
    // of the last booking before it, 50 * 54.45 = 2722.50. The gain is worked out before rounding:
    // 2722.50 + 550 + 2722.50 - 5000 = 995, while the printed columns would add up to 996.
    const std::optional<ReturnLine> line = Line(Record(70, 54.45f, 1, 0, "DM", 1, 1), bookings, "010199");
    ASSERT_TRUE(line);
    EXPECT_EQ(Text(*line), "123456 Muster A      5000      2723       550      2723       995   10,00");
    ASSERT_TRUE(line->rate);
    EXPECT_NEAR(*line->rate, 0.10, 1e-6);  // the value is a single-precision product
}

TEST_F(SecurityReturnTest, ValueIsTheHoldingOnTheStichtagAtTheStoredPriceRateAndFactor) {
    struct Case {
        const char* name;
        SecurityRecord record;
        std::vector<ReturnBooking> bookings;
        double value;
    };
    const Case cases[] = {
        {"DM share", kDmShare, {{"010195", "K", 1000, 10}}, 1100},
        // Foreign currency: the purchase as booked in DM, the value at the rate stored last.
        {"dollar share", Record(40, 95, 1, 1, "US", 1.42f, 1), {{"120994", "K", 3514.8f, 40}}, 95 * 40 * 1.42f},
        {"dollar bond in %", Record(5000, 99.5f, 2, 1, "US", 1.42f, 0.01f), {{"010794", "K", 7944.53f, 5000}},
         99.5f * 5000 * 0.01f * 1.42f},
        {"DTB contract", Record(2, 2210, 3, 0, "Kt", 1, 50), {{"150396", "K", 215000, 2}}, 221000},
        {"the holding on the Stichtag", kDmShare, {{"010195", "K", 2000, 20}, {"300695", "V", 1200, 10}}, 1100},
        {"sold out", kDmShare, {{"010195", "K", 1000, 10}, {"300695", "V", 1200, 0}}, 0},
        // Bookings entered out of date order: every trade up to the Stichtag counts.
        {"out of date order", kDmShare, {{"300695", "K", 1000, 10, 10}, {"010195", "K", 500, 15, 5}}, 1650},
    };
    for (const Case& c : cases) {
        const std::optional<ReturnLine> line = Line(c.record, c.bookings, "311296");
        ASSERT_TRUE(line) << c.name;
        EXPECT_FLOAT_EQ(static_cast<float>(line->value), static_cast<float>(c.value)) << c.name;
    }
}

TEST_F(SecurityReturnTest, ASecurityWithoutABookingUpToTheStichtagIsLeftOut) {
    // An empty result means that the security gets no line at all, which is different from a line
    // whose rate is missing.
    EXPECT_FALSE(Line(kDmShare, {}, "010196"));
    // The purchase is one day after the Stichtag; a booking on the day itself does count.
    EXPECT_FALSE(Line(kDmShare, {{"020196", "K", 1000, 10}}, "010196"));
    // Only the four kinds of booking count, written as the booking writes them.
    EXPECT_FALSE(Line(kDmShare, {{"010195", " ", 0, 0}, {"010195", "k", 1000, 10}}, "010196"));
    EXPECT_FALSE(Line(kDmShare, {{"320195", "K", 1000, 10}}, "010196"));  // no date at all
}

TEST_F(SecurityReturnTest, ADayBeyondTheMonthsEndCountsAsItsLastDay) {
    // 310294 is 28.02.1994: a year of 365 days to 280295.
    const std::optional<ReturnLine> line = Line(kDmShare, {{"310294", "K", 1000, 10}}, "280295");
    ASSERT_TRUE(line);
    EXPECT_EQ(RateText(line->rate), "   10,00");
}

TEST_F(SecurityReturnTest, AStichtagOrBookingPastTheMonthsEndIsThatMonthsLastDay) {
    // 300226 and 280226 both mean 28.02.2026, as Stichtag and as a booking's date.
    const std::vector<ReturnBooking> bookings{{"280225", "K", 1000, 10, 10}, {"300226", "D", 100, 10}};
    for (const char* stichtag : {"280226", "300226", "310226"}) {
        const std::optional<ReturnLine> line = Line(kDmShare, bookings, stichtag);
        ASSERT_TRUE(line) << stichtag;
        EXPECT_EQ(line->income, 100) << stichtag;
        EXPECT_EQ(RateText(line->rate), "   20,00") << stichtag;
    }
    EXPECT_EQ(Line(kDmShare, bookings, "270226")->income, 0);
    EXPECT_TRUE(Line(kDmShare, {{"310226", "K", 1000, 10, 10}}, "280226"));
}

// A booking dated before the last one (both dialogs take it): the holding on the Stichtag is
// every trade dated up to it, whichever line of the file it is on.
TEST_F(SecurityReturnTest, TheHoldingOnTheStichtagCountsBackDatedBookings) {
    struct Case {
        const char* name;
        std::vector<ReturnBooking> bookings;  // date, type, amount, holding after, quantity
        const char* stichtag;
        double value;  // the holding at 11 a piece
    };
    const std::vector<ReturnBooking> backDated{{"010195", "K", 1000, 100, 100}, {"010194", "K", 500, 150, 50}};
    const std::vector<ReturnBooking> soldOut{
        {"010195", "K", 1000, 100, 100}, {"010196", "V", 1200, 0, 100}, {"010194", "K", 500, 50, 50}};
    const Case cases[] = {
        {"both purchases", backDated, "010196", 150 * 11},
        {"only the back-dated purchase", backDated, "010794", 50 * 11},
        {"after the sale, the back-dated purchase", soldOut, "010197", 50 * 11},
        {"before the sale, both purchases", soldOut, "010795", 150 * 11},
        {"in file order as always", {{"010194", "K", 500, 50, 50}, {"010195", "K", 1000, 150, 100}}, "010196", 150 * 11},
    };
    for (const Case& c : cases) {
        const std::optional<ReturnLine> line = Line(Record(50, 11, 1, 0, "DM", 1, 1), c.bookings, c.stichtag);
        ASSERT_TRUE(line) << c.name;
        EXPECT_NEAR(line->value, c.value, 1e-3) << c.name;
    }
}

TEST_F(SecurityReturnTest, ALossOfEverythingAndAPatternWithoutRoot) {
    const std::optional<ReturnLine> lost =
        Line(Record(10, 0, 1, 0, "DM", 1, 1), {{"010195", "K", 1000, 10}}, "010196");
    ASSERT_TRUE(lost);
    // A worthless holding is a known result, -100 %, and not n.b.
    EXPECT_EQ(Text(*lost), "123456 Muster A      1000         0         0         0     -1000 -100,00");
    // Bought for 1000, sold for 3000, bought again for 2500 and worth nothing on that day.
    const std::optional<ReturnLine> none = Line(
        Record(25, 0, 1, 0, "DM", 1, 1),
        {{"010197", "K", 1000, 10}, {"010198", "V", 3000, 0}, {"010199", "K", 2500, 25}}, "010199");
    ASSERT_TRUE(none);
    // The flows -1000, 3000, -2500 have no real root. The amounts are shown all the same: both
    // purchases make 3500 put in, and 3000 - 3500 is the loss of 500. Only the rate is given up.
    EXPECT_EQ(Text(*none), "123456 Muster A      3500      3000         0         0      -500    n.b.");
}

// ---- The list over the depot's files ----

struct DepotReturnListTest : ReportTest {
    // Three shares bought for 1000 DM each on 010195; the third was entered but never booked.
    void SetUp() override {
        // The base class goes first, as the depot files below are put into what it sets up.
        ReportTest::SetUp();
        PutSecurities({{"111111", "Alpha AG"}, {"222222", "Beta Aktiengesellschaft"}, {"333333", "Gamma AG"}});
        for (const char* wpk : {"111111", "222222", "333333"})
            PutLines(std::string("UM") + wpk + ".dat", {"\"010195\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1"});
        // The two booked shares get their file anew, with the purchase behind the entry line. That
        // first line has a blank for its kind and is no booking; the third share keeps it alone.
        for (const char* wpk : {"111111", "222222"})
            PutLines(std::string("UM") + wpk + ".dat", {"\"010195\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1",
                                                         "\"010195\",\"K\",10,100,0,1000,10,100,1,0,\"DM\",1,1"});
        // Worth 1100 and 1210 a year later: 10 % and 21 %; together 2310 for 2000, 15,5 %.
        PutLines("AK111111.dat", {"10,100,\"010195\",110,1,0,\"DM\",1,1,1,0,\"010195\""});
        PutLines("AK222222.dat", {"10,100,\"010195\",121,1,0,\"DM\",1,1,1,0,\"010195\""});
        // It has a price but no booking, so it must be missing from the list even though its files
        // are there.
        PutLines("AK333333.dat", {"0,0,\"010195\",50,1,0,\"DM\",1,1,1,0,\"010195\""});
    }
};

TEST_F(DepotReturnListTest, TwoSecuritiesAndTheDepotWhoseRateLiesBetweenTheirs) {
    const DepotReturnData data = ReadDepotReturn(app.depotPath, ReadSecurityIndex("aktienso.dat"), "010196");
    const ListBuffer page = DepotReturnPage(data);
    EXPECT_EQ(page.title, "Depotrendite");
    EXPECT_EQ(Page(page),
              "Depotrendite für das Depot Nr. 1234 -   Muster, Hans\n"
              "Stichtag 01.01.96, Beträge in DM, Wert zum letzten erfassten Kurs\n"
              "WPK    Gattung    Einsatz    Erlöse   Erträge      Wert    Gewinn   IZF %\n"
              "-------------------------------------------------------------------------\n"
              "111111 Alpha AG      1000         0         0      1100       100   10,00\n"
              "222222 Beta Akt      1000         0         0      1210       210   21,00\n"
              "\n"
              "Gesamtdepot          2000         0         0      2310       310   15,50\n"
              "\n"
              "IZF: interner Zinsfuß in % p.a. (Tage/365), n.b.: nicht bestimmbar\n");
    ASSERT_TRUE(data.depot.rate);
    EXPECT_NEAR(*data.depot.rate, 0.155, 1e-9);
}

// A split after the last recorded price: that price is one of the old pieces, so the value on
// the Stichtag is the holding's, not ten times it; before the split the old holding counts.
TEST_F(DepotReturnListTest, APriceRecordedBeforeASplitValuesTheOldPieces) {
    PutLines("UM111111.dat", {"\"010195\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1",
                              "\"010195\",\"K\",10,100,0,1000,10,100,1,0,\"DM\",1,1",
                              "\"010795\",\"M\",90,10,0,0,100,10,1,0,\"DM\",1,1"});
    PutLines("AK111111.dat", {"100,10,\"010195\",11,1,0,\"DM\",1,1,1,0,\"010195\""});
    PutLines("kurse.dat", {"\"010695\",\"111111\",105,1,\"E\""});
    for (const auto& [stichtag, value] : {std::pair{"010196", 1050.0}, std::pair{"010795", 1050.0}, std::pair{"020695", 1050.0}}) {
        const DepotReturnData data = ReadDepotReturn(app.depotPath, ReadSecurityIndex("aktienso.dat"), stichtag);
        ASSERT_FALSE(data.securities.empty());
        EXPECT_NEAR(data.securities[0].value, value, 1e-3) << stichtag;
        EXPECT_NEAR(data.securities[0].invested, 1000, 1e-3) << stichtag;
    }
}

// A EUR depot's figures are euros, and its header says so (the columns keep their places).
TEST_F(DepotReturnListTest, AEuroDepotsHeaderNamesEur) {
    app.depotSettings.homeCurrency = HomeCurrency::Eur;
    const std::string page = Page(DepotReturnPage(ReadDepotReturn(app.depotPath, ReadSecurityIndex("aktienso.dat"), "010196")));
    EXPECT_NE(page.find("Stichtag 01.01.96, Beträge in EUR, Wert zum letzten erfassten Kurs\n"), std::string::npos)
        << page;
    EXPECT_EQ(page.find("DM"), std::string::npos) << page;
    EXPECT_NE(page.find("Gesamtdepot          2000         0         0      2310       310   15,50\n"),
              std::string::npos)
        << page;
}

TEST_F(DepotReturnListTest, TheMenuAsksTheSecurityAndTheStichtagAndPrints) {
    StartUi();
    PressAlt('L');         // "A&lle"
    TypeText("320196");    // no date: asked again
    PressEnter();
    HeadlessKey(kKeyCtrlY);
    TypeText("31.12.");    // nor this, though the program's date check would let it through
    PressEnter();
    HeadlessKey(kKeyCtrlY);  // empties the field
    TypeText("010196");
    PressEnter();
    TypeText("d");         // the printer
    ShowDepotReturn();
    EXPECT_EQ(HeadlessPending(), 0u);
    const std::string printed = PrintedText();
    EXPECT_NE(printed.find("Stichtag 01.01.96"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Gesamtdepot          2000         0         0      2310       310   15,50"),
              std::string::npos) << printed;
    // The bytes the printer gets, pinned: code page 437, each line ended by CR LF.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"),
              std::string("Depotrendite f\x81r das Depot Nr. 1234 -   Muster, Hans\r\n"
              "Stichtag 01.01.96, Betr\x84ge in DM, Wert zum letzten erfassten Kurs\r\n"
              "WPK    Gattung    Einsatz    Erl\x94se   Ertr\x84ge      Wert    Gewinn   IZF %\r\n"
              "-------------------------------------------------------------------------\r\n"
              "111111 Alpha AG      1000         0         0      1100       100   10,00\r\n"
              "222222 Beta Akt      1000         0         0      1210       210   21,00\r\n"
              "\r\n"
              "Gesamtdepot          2000         0         0      2310       310   15,50\r\n"
              "\r\n"
              "IZF: interner Zinsfu\xe1 in % p.a. (Tage/365), n.b.: nicht bestimmbar\r\n")
              + kPrintoutFooter);
    EXPECT_EQ(app.helpTopic, "keine Hilfe");
}

TEST_F(DepotReturnListTest, OneSecurityHasNoDepotLineAndEscLeavesWithoutOutput) {
    StartUi();
    TypeText("222222");
    PressEnter();
    PressEnter();          // empty: today, long after the purchase
    TypeText("d");
    ShowDepotReturn();
    const std::string printed = PrintedText();
    EXPECT_NE(printed.find("222222 Beta Akt      1000"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("111111"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Gesamtdepot"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Stichtag " + TodayDateText().substr(0, 2) + "."), std::string::npos) << printed;
    // The bytes the printer gets, pinned: code page 437, each line ended by CR LF.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"),
              std::string("Depotrendite f\x81r das Depot Nr. 1234 -   Muster, Hans\r\n"
              "Stichtag 20.12.26, Betr\x84ge in DM, Wert zum letzten erfassten Kurs\r\n"
              "WPK    Gattung    Einsatz    Erl\x94se   Ertr\x84ge      Wert    Gewinn   IZF %\r\n"
              "-------------------------------------------------------------------------\r\n"
              "222222 Beta Akt      1000         0         0      1210       210    0,60\r\n"
              "\r\n"
              "IZF: interner Zinsfu\xe1 in % p.a. (Tage/365), n.b.: nicht bestimmbar\r\n")
              + kPrintoutFooter);

    WriteDriveFile("LPT1.PRN", "");
    TypeText("111111");
    PressEnter();
    PressEsc();
    ShowDepotReturn();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"), "");
}

// ---- The demo depot against an XIRR of its own ----

// The items of a depot file line, quotes taken off.
std::vector<std::string> Items(const std::string& line) {
    // Starts with one empty item: a line with n commas gives n + 1 items, and there is always a
    // last one to add to.
    std::vector<std::string> items(1);
    for (const char c : line) {
        if (c == ',') items.emplace_back();
        else if (c != '"' && c != '\r') items.back() += c;
    }
    return items;
}
std::vector<std::vector<std::string>> FileLines(const std::filesystem::path& path) {
    // Opened as binary, so the CR of each line end stays in the line on all platforms; Items drops
    // it.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Items(line));
    return lines;
}
// Days of TTMMJJ by the calendar of the standard library; JJ below 50 is 20JJ.
long Days(const std::string& date) {
    using namespace std::chrono;
    const int jj = std::stoi(date.substr(4, 2));
    const year_month_day ymd{year{jj < 50 ? 2000 + jj : 1900 + jj}, month{unsigned(std::stoi(date.substr(2, 2)))},
                             day{unsigned(std::stoi(date.substr(0, 2)))}};
    // The standard library also counts from 01.01.1970, but the day is not corrected to the
    // month's end, so only real dates may be passed.
    return sys_days{ymd}.time_since_epoch().count();
}
// XIRR as a spreadsheet computes it: Newton's method from 10 %.
double Xirr(const std::map<long, double>& flows) {
    // The map is sorted by day, so its first entry is the earliest flow, and it must not be empty.
    // Flows on at least two days are needed: with all of them at t = 0 the derivative would be
    // zero.
    const long first = flows.begin()->first;
    double r = 0.1;
    for (int i = 0; i < 100; ++i) {
        double f = 0, df = 0;
        for (const auto& [day, amount] : flows) {
            const double t = static_cast<double>(day - first) / 365.0;
            f += amount / std::pow(1 + r, t);
            // The derivative of amount * (1 + r)^-t with respect to r is -t * amount * (1 + r)^-(t
            // + 1).
            df -= t * amount / std::pow(1 + r, t + 1);
        }
        const double next = r - f / df;
        // Stops once a step no longer changes the rate noticeably; if that does not happen within
        // 100 steps, the last value is returned.
        if (std::fabs(next - r) < 1e-12) return next;
        r = next;
    }
    return r;
}

TEST(DepotReturnDemoTest, EveryRateAgreesWithAnIndependentXirrAtStichtag311296) {
    ResetSession();
    const std::filesystem::path demo = std::filesystem::path(VERMALA_SOURCE_DIR) / "data" / "demo" / "D1XXXXXX";
    std::filesystem::create_directories(DrivePath("AAADEPOT"));
    std::filesystem::copy(demo, DrivePath("AAADEPOT/D1XXXXXX"));
    app.depotPath = "C:\\AAADEPOT\\D1XXXXXX\\";
    ReadMasterData();
    const DepotReturnData data = ReadDepotReturn(app.depotPath, ReadSecurityIndex("aktienso.dat"), "311296");

    std::map<long, double> depot;
    std::size_t checked = 0;
    for (const std::vector<std::string>& entry : FileLines(demo / "aktienso.dat")) {
        const std::string wpk = entry[0];
        std::map<long, double> flows;
        double holding = 0;
        const std::vector<std::vector<std::string>> um = FileLines(demo / ("UM" + wpk + ".dat"));
        for (std::size_t i = 1; i < um.size(); ++i) {
            const std::vector<std::string>& b = um[i];
            if (Days(b[0]) > Days("311296")) continue;
            const double amount = std::stod(b[5]);
            flows[Days(b[0])] += b[1] == "K" ? -amount : amount;
            holding = std::stod(b[6]);
        }
        if (flows.empty()) continue;
        const std::vector<std::string> ak = FileLines(demo / ("AK" + wpk + ".dat")).at(0);
        const double value = std::stod(ak[3]) * holding * std::stod(ak[8]) * std::stod(ak[7]);
        flows[Days("311296")] += value;
        for (const auto& [day, amount] : flows) depot[day] += amount;

        const ReturnLine* line = nullptr;
        for (const ReturnLine& l : data.securities)
            if (l.wpk == wpk) line = &l;
        ASSERT_NE(line, nullptr) << wpk;
        EXPECT_NEAR(line->value, value, 0.01) << wpk;
        ASSERT_TRUE(line->rate) << wpk;
        EXPECT_NEAR(*line->rate * 100, Xirr(flows) * 100, 0.01) << wpk;
        ++checked;
    }
    EXPECT_EQ(checked, data.securities.size());
    EXPECT_GE(checked, 5u);  // the demo's securities booked in 1994-96
    ASSERT_TRUE(data.depot.rate);
    EXPECT_NEAR(*data.depot.rate * 100, Xirr(depot) * 100, 0.01);
}

}  // namespace
}  // namespace vermala
