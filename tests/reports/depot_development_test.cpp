// "Depotentwicklung": value, money invested, gain and the time-weighted return per month and
// year, on a hand-worked example (a purchase, a sale and a dividend in one year), over the
// depot's files as the bookings write them, and its page with the bar chart.
#include "reports/depot_development.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "portfolio/price_history.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

// By hand: 100 bought on 2 Jan 2024 at 50 (5000, fee 50); 60 on 30 June; 50 sold on 1 July at
// 60 (3000, fee 30); a dividend of 150 on 1 October; 66 at the year's end. The periods between
// the flows: 5000 -> 6000 (x 1.2), then 3000 -> 3000 + 150 on 1 October (x 1.05), then
// 3000 -> 3300 (x 1.1): 1.2 x 1.05 x 1.1 = 1.386, a TTWROR of 38.60 % for 2024. The
// flows themselves (the sale's 3000 at the day's 60) change nothing.
DevelopmentSecurity HandExample(PriceHistory& prices) {
    DevelopmentSecurity s{"515100", {}, {}};
    s.record.priceFactor = 1;
    s.record.fxRate = 1;
    s.record.lastPrice = 999;  // today's price: never the price of a day that has one
    s.bookings = {{"020124", "K", 100, 5050}, {"010724", "V", 50, 2970}, {"011024", "D", 50, 150}};
    for (const PriceRecord& p : std::vector<PriceRecord>{{"020124", "515100", 50, 1, "U"},
                                                         {"300624", "515100", 60, 1, "I"},
                                                         {"010724", "515100", 60, 1, "U"},
                                                         {"311224", "515100", 66, 1, "I"}})
        AddToHistory(prices, p);
    return s;
}

TEST(DepotDevelopmentTest, HandWorkedTtwrorOfAYearWithTwoFlowsAndADividend) {
    PriceHistory prices;
    const DepotDevelopment d = ComputeDevelopment({HandExample(prices)}, prices, "311224");
    ASSERT_EQ(d.months.size(), 12u);
    ASSERT_EQ(d.years.size(), 1u);
    const struct {
        std::size_t month;
        double value, invested, income, monthPercent, cumulatedPercent;
    } cases[] = {
        {0, 5000, 5050, 0, 0, 0},        // January: bought at 50, still 50
        {5, 6000, 5050, 0, 20, 20},      // June: 60
        {6, 3000, 2080, 0, 0, 20},       // July: half sold at the day's price
        {9, 3000, 2080, 150, 5, 26},     // October: the dividend is return
        {11, 3300, 2080, 150, 10, 38.6}, // December: 66
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        const DevelopmentRow& row = d.months[c.month];
        EXPECT_NEAR(row.value, c.value, 0.005);
        EXPECT_NEAR(row.invested, c.invested, 0.005);
        EXPECT_NEAR(row.income, c.income, 0.005);
        EXPECT_NEAR(row.periodReturn * 100, c.monthPercent, 0.01);
        EXPECT_NEAR(row.cumulated * 100, c.cumulatedPercent, 0.01);
    }
    EXPECT_EQ(d.months[11].date, "311224");
    EXPECT_NEAR(d.months[11].Gain(), 3300 - 2080 + 150, 0.005);
    EXPECT_NEAR(d.years[0].periodReturn * 100, 38.6, 0.01);

    // A Stichtag inside a month ends with that day; the next year starts its own return.
    const DepotDevelopment mid = ComputeDevelopment({HandExample(prices)}, prices, "150724");
    ASSERT_EQ(mid.months.size(), 7u);
    EXPECT_EQ(mid.months.back().date, "150724");
    EXPECT_NEAR(mid.years.back().periodReturn * 100, 20, 0.01);
    EXPECT_TRUE(ComputeDevelopment({HandExample(prices)}, prices, "010124").months.empty());
}

// A 10-for-1 split on 1 August: the same value in ten times the pieces, no flow and no return;
// the price of 60 recorded before it is one of the old pieces until the December price of 6.6.
TEST(DepotDevelopmentTest, ASplitKeepsTheValueAndTheReturn) {
    PriceHistory prices;
    DevelopmentSecurity s = HandExample(prices);
    s.bookings.insert(s.bookings.begin() + 2, DevelopmentBooking{"010824", "M", 450, 0});
    prices = PriceHistory{};
    for (const PriceRecord& p : std::vector<PriceRecord>{{"020124", "515100", 50, 1, "U"},
                                                         {"300624", "515100", 60, 1, "I"},
                                                         {"010724", "515100", 60, 1, "U"},
                                                         {"311224", "515100", 6.6f, 1, "I"}})
        AddToHistory(prices, p);
    const DepotDevelopment d = ComputeDevelopment({s}, prices, "311224");
    ASSERT_EQ(d.months.size(), 12u);
    EXPECT_NEAR(d.months[7].value, 3000, 0.005);
    EXPECT_NEAR(d.months[7].periodReturn, 0, 1e-6);
    EXPECT_NEAR(d.months[7].invested, 2080, 0.005);
    EXPECT_NEAR(d.months[11].value, 3300, 0.05);
    EXPECT_NEAR(d.years[0].periodReturn * 100, 38.6, 0.01);
}

// A second security held from 15 March to 15 April beside the first: its flows fall on days
// the first has none, its price after its sale and the first's after the Stichtag count for
// nothing. March 6000 -> 6100 (x 1.016667), 15 April 6100 -> 6200 before the sale (x 1.016393),
// then the first's year: 6200 / 6000 x 1.386 = 1.4322 for 2024.
TEST(DepotDevelopmentTest, SecuritiesAddUpOnEachOthersDays) {
    PriceHistory prices;
    DevelopmentSecurity second{"555000", {}, {}};
    second.record.priceFactor = 1;
    second.record.fxRate = 1;
    second.record.lastPrice = 999;
    second.bookings = {{"150324", "K", 10, 1000}, {"150424", "V", 10, 1200}};
    for (const PriceRecord& p : std::vector<PriceRecord>{{"150324", "555000", 100, 1, "U"},
                                                         {"310324", "555000", 110, 1, "I"},
                                                         {"150424", "555000", 120, 1, "U"},
                                                         {"300624", "555000", 500, 1, "I"},
                                                         {"150125", "515100", 99, 1, "I"}})
        AddToHistory(prices, p);
    const DepotDevelopment d = ComputeDevelopment({HandExample(prices), second}, prices, "311224");
    ASSERT_EQ(d.months.size(), 12u);
    const struct {
        std::size_t month;
        double value, invested, monthPercent, cumulatedPercent;
    } cases[] = {
        {1, 5000, 5050, 0, 0},
        {2, 6100, 6050, 1.6667, 1.6667},
        {3, 5000, 4850, 1.6393, 3.3333},
        {5, 6000, 4850, 20, 24},
        {11, 3300, 1880, 10, 43.22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        const DevelopmentRow& row = d.months[c.month];
        EXPECT_NEAR(row.value, c.value, 0.005);
        EXPECT_NEAR(row.invested, c.invested, 0.005);
        EXPECT_NEAR(row.periodReturn * 100, c.monthPercent, 0.01);
        EXPECT_NEAR(row.cumulated * 100, c.cumulatedPercent, 0.01);
    }
}

// The same year booked through the booking code (with its fees) and the prices imported:
// the list's year line shows 38,60 %.
struct DepotDevelopmentFilesTest : BookingDepotTest {};

TEST_F(DepotDevelopmentFilesTest, TheBookedDepotShowsTheHandWorkedReturn) {
    RegisterTestSecurity("515100", "BASF AG");
    ASSERT_TRUE(BookTestTrade("515100", true, "020124", 100, 50));
    AppendPriceRecord({"300624", "515100", 60, 1, "I"});
    ASSERT_TRUE(BookTestTrade("515100", false, "010724", 50, 60, "020124"));
    ASSERT_TRUE(BookTestIncome("515100", "D", "011024", 3, false));
    AppendPriceRecord({"311224", "515100", 66, 1, "I"});
    const DepotDevelopment d = ReadDepotDevelopment(app.depotPath, {{"515100", "BASF AG"}}, "311224");
    ASSERT_EQ(d.years.size(), 1u);
    EXPECT_NEAR(d.years[0].periodReturn * 100, 38.6, 0.01);
    const ListBuffer page = DepotDevelopmentPage(d, PageFacts{HomeCurrency::Dm, "1234", "Muster", "Max"});
    std::string all;
    for (int i = 1; i <= page.count; ++i) all += Cp437ToUtf8(std::string(ListLine(page, i))) + "\n";
    EXPECT_NE(all.find("2024            3300      2080      1370     38,60     38,60"), std::string::npos) << all;
    EXPECT_NE(all.find("12.2024         3300      2080      1370     10,00     38,60"), std::string::npos) << all;
    EXPECT_NE(all.find("Wert █ und Einsatz ▒ am Monatsende"), std::string::npos) << all;
    // The largest amount (June's value) fills the 50 characters, the others in proportion.
    const auto bar = [](int length, const char* block) {
        std::string text;
        for (int k = 0; k < length; ++k) text += block;
        return text;
    };
    EXPECT_NE(all.find("06.2024    " + bar(50, "█") + "\n           " + bar(42, "▒") + "\n"), std::string::npos) << all;
    EXPECT_NE(all.find("07.2024    " + bar(25, "█") + "\n           " + bar(17, "▒") + "\n"), std::string::npos) << all;
}

}  // namespace
}  // namespace vermala
