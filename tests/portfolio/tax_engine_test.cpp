// The tax a bank withholds on each booking and the year's statement: the worked example of a
// 2026 depot, hand-worked cases of each rule, and the withholdings of random depots adding up
// to their statements.
#include "portfolio/tax_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vermala {
namespace {

// Dates are DDMMYY text and amounts are cents: Buy("100225", "X", 100, 401000) is 100 units on 10
// February 2025 for 4,010.00. The fund class keeps its default here, so fund events go through
// Fund().
TaxEvent Buy(const char* date, const char* wpk, double quantity, Cents cost, TaxAsset asset = TaxAsset::Share) {
    TaxEvent e;
    e.kind = TaxEventKind::Purchase;
    e.date = date;
    e.wpk = wpk;
    e.asset = asset;
    e.quantity = quantity;
    e.amount = cost;
    return e;
}
// Built as a purchase with the kind swapped, so amount now holds the proceeds and the quantity
// stays positive.
TaxEvent Sell(const char* date, const char* wpk, double quantity, Cents proceeds, TaxAsset asset = TaxAsset::Share) {
    TaxEvent e = Buy(date, wpk, quantity, proceeds, asset);
    e.kind = TaxEventKind::Sale;
    return e;
}
// The foreign flag follows from the tax: a foreign payment on which no tax was taken cannot be
// built with this helper.
TaxEvent Pay(const char* date, const char* wpk, Cents amount, TaxAsset asset = TaxAsset::Share, Cents foreignTax = 0) {
    TaxEvent e;
    e.kind = TaxEventKind::Payment;
    e.date = date;
    e.wpk = wpk;
    e.asset = asset;
    e.amount = amount;
    e.foreign = foreignTax > 0;
    e.foreignTax = foreignTax;
    return e;
}
// Takes the event by value so that it can wrap Buy or Sell directly. It must override the asset,
// since both default to Share, and the equity class is what brings the 30 % exemption the expected
// figures rely on.
TaxEvent Fund(TaxEvent e) {
    e.asset = TaxAsset::Fund;
    e.fundClass = FundClass::Equity;
    return e;
}
// The year is the one whose prices are given, while the date falls on the first working day of the
// year after, so the event counts for year + 1. No quantity is set, because the units come from
// the lots held. An end price of -1 means that it is missing.
TaxEvent Vorab(int year, const char* wpk, double startPrice, double endPrice) {
    TaxEvent e;
    e.kind = TaxEventKind::Vorabpauschale;
    e.date = VorabpauschaleDate(year);
    e.wpk = wpk;
    e.asset = TaxAsset::Fund;
    e.fundClass = FundClass::Equity;
    e.startPrice = startPrice;
    e.endPrice = endPrice;
    return e;
}

// Filled by position throughout the tests, so the order of the fields matters. A negative amount
// is a refund.
struct Withheld {
    Cents tax, surcharge, church, credited;
};
// The checks do not stop at the first mismatch, so one run shows all four amounts. A failure
// points into this helper, which is why callers looping over cases set a SCOPED_TRACE first.
void ExpectWithheld(const TaxEventResult& r, Withheld w) {
    EXPECT_EQ(r.withheld.capitalYieldsTax, w.tax);
    EXPECT_EQ(r.withheld.solidaritySurcharge, w.surcharge);
    EXPECT_EQ(r.withheld.churchTax, w.church);
    EXPECT_EQ(r.withheld.foreignTaxCredited, w.credited);
}

// Share X bought twice in 2025 and sold in part in 2026, a dividend, a bond sold at a loss.
const std::vector<TaxEvent> kWorkedExample = {
    Buy("100225", "X", 100, 401000),
    Buy("050525", "X", 50, 251000),
    Sell("120326", "X", 120, 658500),
    Pay("100426", "X", 30000),
    Buy("010226", "BOND", 10000, 996000, TaxAsset::Bond),
    Sell("010626", "BOND", 10000, 976000, TaxAsset::Bond),
};

TEST(TaxEngineTest, AFundsKindAndItsStoredClassAreTheEnginesValues) {
    EXPECT_EQ(TaxAssetOf(4), TaxAsset::Fund);
    EXPECT_EQ(TaxAssetOf(1), TaxAsset::Share);
    const std::pair<FundClass, float> codes[] = {{FundClass::Equity, 1},    {FundClass::Mixed, 2},
                                                 {FundClass::RealEstate, 3}, {FundClass::ForeignRealEstate, 4},
                                                 {FundClass::Other, 5}};
    for (const auto& [fundClass, code] : codes) {
        EXPECT_EQ(FundClassCode(fundClass), code);
        EXPECT_EQ(FundClassOfCode(code), fundClass);
    }
    // The codes on either side of the range 1 to 5 fall back to Other.
    EXPECT_EQ(FundClassOfCode(0), FundClass::Other);
    EXPECT_EQ(FundClassOfCode(6), FundClass::Other);
}

// Without church tax the sale leaves 157100 - 100000 = 57100 to tax: 57100 / 4 = 14275, and 5.5 %
// of that, 785.125, is cut to 785. With 8 % church tax the divisor is 4.08. Each booking withholds
// the difference between running totals of the year: after the dividend 87100 / 4.08 = 21348,
// whose surcharge is 1174, and 1174 - 769 = 405. Taking 5.5 % of the dividend's own 7353 would
// give 404, so the bookings must not be rounded one by one.
TEST(TaxEngineTest, TheWorkedExampleWithholdsOnTheGainFirstAndRefundsOnTheLoss) {
    const struct {
        int church;
        Withheld sale, dividend, bondSale;
        Cents tax, surcharge, churchTax;
    } cases[] = {
        {0, {14275, 785, 0, 0}, {7500, 412, 0, 0}, {-5000, -275, 0, 0}, 16775, 922, 0},
        {8, {13995, 769, 1119, 0}, {7353, 405, 588, 0}, {-4902, -270, -392, 0}, 16446, 904, 1315},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.church);
        const TaxComputation t = ComputeTaxes(kWorkedExample, {100000, c.church});
        // Every event has a result at its own index, purchases included, so index 2 is the sale.
        // The assertion stops the test before the indexing below could run past the end.
        ASSERT_EQ(t.events.size(), kWorkedExample.size());
        EXPECT_EQ(t.events[2].shareBase, 157100) << "FIFO cost 4,010.00 + 20/50 of 2,510.00";
        ExpectWithheld(t.events[2], c.sale);
        ExpectWithheld(t.events[3], c.dividend);
        EXPECT_EQ(t.events[5].generalBase, -20000);
        ExpectWithheld(t.events[5], c.bondSale);
        const TaxStatement s = StatementOfYear(t, 2026);
        // 157100 + 30000 - 20000: the bond loss is netted within the year, which is also why
        // neither pot carries anything over.
        EXPECT_EQ(s.capitalIncome, 167100);
        EXPECT_EQ(s.shareGains, 157100);
        EXPECT_EQ(s.allowanceUsed, 100000);
        EXPECT_EQ(s.capitalYieldsTax, c.tax);
        EXPECT_EQ(s.solidaritySurcharge, c.surcharge);
        EXPECT_EQ(s.churchTax, c.churchTax);
        EXPECT_EQ(s.shareLossCarried + s.generalLossCarried, 0);
        EXPECT_TRUE(t.notes.empty());
    }
}

// The lot of 2024 counts in full, 50 x 1.4168 = 70.84. The lot of September 2025 counts four
// months, September to December, which gives 4.72. Together that is 75.56, of which 70 % is 52.89;
// a quarter of it is 13.22 and the surcharge of 0.727 is cut to 0.72.
TEST(TaxEngineTest, TheEtfsVorabpauschaleCountsTwelfthsFromTheMonthOfPurchase) {
    const std::vector<TaxEvent> events = {
        Fund(Buy("150624", "ETF", 50, 400000)),
        Fund(Buy("150925", "ETF", 10, 82000)),
        Vorab(2025, "ETF", 80.00, 86.00),
    };
    const TaxComputation t = ComputeTaxes(events, {0, 0});
    const TaxEventResult& v = t.events[2];
    EXPECT_EQ(v.year, 2026);
    EXPECT_EQ(events[2].date, "020126");
    EXPECT_EQ(v.vorabpauschale, 7556) << "50 x 1.4168 + 10 x 1.4168 x 4/12";
    EXPECT_EQ(v.generalBase, 5289) << "after the equity fund's 30 %";
    ExpectWithheld(v, {1322, 72, 0, 0});
}

// 1 January is skipped as a holiday and weekends are passed over: 1 January 2021 was a Friday, so
// the day is Monday the 4th, and 1 January 2022 was a Saturday, so it is Monday the 3rd.
TEST(TaxEngineTest, TheDayOfTheVorabpauschaleIsTheFirstWorkingDayOfTheNextYear) {
    const struct {
        int year;
        const char* date;
    } cases[] = {{2025, "020126"}, {2020, "040121"}, {2021, "030122"}, {2023, "020124"}};
    for (const auto& c : cases) EXPECT_EQ(VorabpauschaleDate(c.year), c.date) << c.year;
}

struct HandCase {
    const char* what;
    std::vector<TaxEvent> events;
    TaxSettings settings;
    // The key is the index into events, counting purchases too. Events without an entry are not
    // checked.
    std::map<std::size_t, Withheld> withheld;  // by event
};

// Foreign tax: the dividend of 50000 fits the allowance, so its creditable 15 %, 7500, waits. The
// later gain of 100000 leaves 50000 taxable, and 50000 / 4 - 7500 = 5000. For 2005, half the
// dividend uses 20000 of the allowance, the interest the other 80000, and 30 % of the remaining
// 70000 is 21000.
TEST(TaxEngineTest, HandWorkedCasesOfEachRule) {
    // Shares from before 2009: of the 150 sold at 30.00 the first 100 are free, and the other 50
    // gain 150000 - 100000 = 50000, taxed 12500. Fund sale: the gain of 150000 less the 12824
    // already taxed is 137176, of which 70 % is 96023 and a quarter 24006.
    const HandCase cases[] = {
        {"a share loss of 2025 offsets a share gain of 2026",
         {Buy("020125", "A", 10, 100000), Sell("020625", "A", 10, 50000), Buy("020126", "A", 10, 100000),
          Sell("020626", "A", 10, 180000)},
         {0, 0},
         {{1, {0, 0, 0, 0}}, {3, {7500, 412, 0, 0}}}},
        {"a bond loss of 2025 offsets a dividend of 2026",
         {Buy("020125", "B", 1000, 100000, TaxAsset::Bond), Sell("020625", "B", 1000, 60000, TaxAsset::Bond),
          Pay("010326", "D", 100000)},
         {0, 0},
         {{2, {15000, 825, 0, 0}}}},
        {"a share loss cannot offset a dividend",
         {Pay("010326", "D", 100000), Buy("020126", "A", 10, 100000), Sell("020626", "A", 10, 70000)},
         {0, 0},
         {{0, {25000, 1375, 0, 0}}, {2, {0, 0, 0, 0}}}},
        {"foreign tax waits within the allowance and is credited on the next gain",
         {Pay("010326", "US", 50000, TaxAsset::Share, 10000), Buy("020126", "A", 10, 200000),
          Sell("020626", "A", 10, 300000)},
         {100000, 0},
         {{0, {0, 0, 0, 0}}, {2, {5000, 275, 0, 7500}}}},
        {"a loss after taxed income refunds",
         {Pay("010326", "D", 100000), Buy("020126", "B", 1000, 100000, TaxAsset::Bond),
          Sell("020626", "B", 1000, 60000, TaxAsset::Bond)},
         {0, 0},
         {{0, {25000, 1375, 0, 0}}, {2, {-10000, -550, 0, 0}}}},
        {"shares bought before 2009 are free, the later ones taxed",
         {Buy("020108", "A", 100, 100000), Buy("020110", "A", 100, 200000), Sell("020626", "A", 150, 450000)},
         {0, 0},
         {{2, {12500, 687, 0, 0}}}},
        {"a sale before 2009 is not taxed but takes its lots",
         {Buy("020107", "A", 10, 10000), Buy("020110", "A", 10, 20000), Sell("020608", "A", 10, 90000),
          Sell("020626", "A", 10, 30000)},
         {0, 0},
         {{2, {0, 0, 0, 0}}, {3, {2500, 137, 0, 0}}}},
        {"lots go by trade date, ties in booking order",
         {Buy("050525", "A", 10, 30000), Buy("100225", "A", 10, 10000), Buy("100225", "A", 10, 20000),
          Sell("010626", "A", 10, 40000)},
         {0, 0},
         {{3, {7500, 412, 0, 0}}}},
        {"subscription rights are a gain with cost 0",
         {Buy("020125", "B", 1000, 100000, TaxAsset::Bond), Sell("020625", "B", 1000, 90000, TaxAsset::Bond),
          TaxEvent{TaxEventKind::SubscriptionRights, "010326", "A", TaxAsset::Share, FundClass::Other, false, 0, 30000}},
         {0, 0},
         {{2, {5000, 275, 0, 0}}}},
        {"interest of 2005: 30 % on what the allowance and a half-counted dividend leave",
         {Pay("010305", "D", 40000), Pay("010605", "B", 150000, TaxAsset::Bond)},
         {100000, 0},
         {{0, {0, 0, 0, 0}}, {1, {21000, 1155, 0, 0}}}},
        {"a fund sale is reduced by the Vorabpauschale already taxed",
         {Fund(Buy("100124", "F", 100, 800000)), Vorab(2024, "F", 80.00, 90.00),
          Fund(Sell("010725", "F", 100, 950000))},
         {0, 0},
         {{1, {2244, 123, 0, 0}}, {2, {24006, 1320, 0, 0}}}},
        {"the Vorabpauschale stays with its lot when older units are booked after it",
         {Fund(Buy("100124", "F", 100, 800000)), Vorab(2024, "F", 80.00, 90.00), Fund(Buy("050125", "F", 50, 400000)),
          Fund(Buy("010123", "F", 50, 400000)), Fund(Sell("010725", "F", 150, 1425000))},
         {0, 0},
         {{1, {2244, 123, 0, 0}}, {4, {37131, 2042, 0, 0}}}},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TaxComputation t = ComputeTaxes(c.events, c.settings);
        for (const auto& [index, w] : c.withheld) {
            SCOPED_TRACE(index);
            // at() throws on a wrong index in the table instead of reading past the results.
            ExpectWithheld(t.events.at(index), w);
        }
    }
}

// The dividend of 20000 is set against the general pot of 50000, leaving 30000. Losses go before
// the allowance, so that stays unused, and the share pot stays untouched because it offsets share
// gains only.
TEST(TaxEngineTest, TheStatementCarriesThePotsAndTheForeignTaxNotYetCredited) {
    const std::vector<TaxEvent> events = {
        Buy("020125", "A", 10, 100000),
        Sell("020625", "A", 10, 70000),                    // share pot 300
        Buy("020125", "B", 1000, 100000, TaxAsset::Bond),
        Sell("020625", "B", 1000, 50000, TaxAsset::Bond),  // general pot 500
        Pay("010925", "US", 20000, TaxAsset::Share, 5000),  // 200 of it, 30 creditable
    };
    const TaxComputation t = ComputeTaxes(events, {80100, 0});
    const TaxStatement s = StatementOfYear(t, 2025);
    EXPECT_EQ(s.capitalIncome, 0);
    EXPECT_EQ(s.shareLossCarried, 30000);
    EXPECT_EQ(s.generalLossCarried, 30000);
    EXPECT_EQ(s.allowanceUsed, 0);
    EXPECT_EQ(s.foreignTaxCredited, 0);
    // Only 15 % of the 20000 is creditable, not the 5000 withheld abroad, and with no tax due
    // there is nothing to credit it against.
    EXPECT_EQ(s.foreignTaxNotCredited, 3000);

    // The pots open 2026; a year without bookings is empty.
    std::vector<TaxEvent> next = events;
    next.push_back(Pay("010326", "D", 100000));
    // Dropping the allowance leaves 2025 as it was, since none of it was used there. In 2026 the
    // dividend of 100000 less the carried 30000 gives 70000.
    const TaxComputation u = ComputeTaxes(next, {0, 0});
    const TaxStatement s26 = StatementOfYear(u, 2026);
    EXPECT_EQ(s26.capitalIncome, 70000);
    EXPECT_EQ(s26.shareLossCarried, 30000);
    EXPECT_EQ(s26.generalLossCarried, 0);
    EXPECT_EQ(StatementOfYear(u, 2027).capitalYieldsTax, 0);
}

TEST(TaxEngineTest, WhatIsNotComputedIsNamed) {
    const std::vector<TaxEvent> events = {
        Fund(Buy("020107", "OLD", 10, 10000)),  Fund(Buy("020110", "OLD", 10, 10000)),
        Fund(Sell("010626", "OLD", 20, 30000)),  // the old half is not computed
        Fund(Buy("020124", "F", 10, 80000)),    Vorab(2024, "F", 80.00, -1),
        Vorab(2021, "F", 80.00, 70.00),  // a negative Basiszins: nothing, no note
        Sell("010626", "A", 5, 5000),           // nothing held
    };
    const TaxComputation t = ComputeTaxes(events, {0, 0});
    // The notes come in the order of the events, so the indexes below depend on the order of the
    // list above.
    ASSERT_EQ(t.notes.size(), 3u);
    EXPECT_EQ(t.notes[0].kind, TaxNoteKind::OldFundUnits);
    EXPECT_EQ(t.notes[0].wpk, "OLD");
    EXPECT_EQ(t.notes[1].kind, TaxNoteKind::MissingPrice);
    EXPECT_EQ(t.notes[1].year, 2024);
    EXPECT_EQ(t.notes[2].kind, TaxNoteKind::SoldMoreThanHeld);
    EXPECT_EQ(t.events[2].generalBase, 3500) << "the new half: 10 units, gain 50.00 less 30 %";
    EXPECT_EQ(t.events[4].vorabpauschale, 0);
    // With no lot to take a cost from, the whole proceeds count as gain, and the note tells that
    // they do.
    EXPECT_EQ(t.events[6].shareBase, 5000);
}

// The seed is fixed, so a failing depot comes up again on the next run and can be found by the
// number in the trace.
TEST(TaxEngineTest, EachYearsWithholdingsAddUpToItsStatementInRandomDepots) {
    std::mt19937 random(20260412);
    const char* wpks[] = {"S1", "S2", "B1", "F1", "C1"};
    const TaxAsset assets[] = {TaxAsset::Share, TaxAsset::Share, TaxAsset::Bond, TaxAsset::Fund, TaxAsset::Contract};
    for (int depot = 0; depot < 200; ++depot) {
        std::vector<TaxEvent> events;
        std::map<int, double> held;
        for (int n = 0; n < 60; ++n) {
            const int which = static_cast<int>(random() % 5);
            // Integer division gives eight bookings to a year, so 60 of them run from 2007 to 2014
            // and cross the change of 2009. Within a year the dates are not sorted.
            const int year = 2007 + static_cast<int>(n / 8);
            char date[7];
            // Days stop at 28 so that the date exists in every month.
            std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + static_cast<int>(random() % 28),
                          1 + static_cast<int>(random() % 12), year % 100);
            TaxEvent e;
            e.date = date;
            e.wpk = wpks[which];
            e.asset = assets[which];
            e.fundClass = static_cast<FundClass>(random() % 5);
            const int action = static_cast<int>(random() % 4);
            // Nothing held forces a purchase. Comparing with 0 is exact because quantities are
            // whole numbers, and the sale below is capped at what is held.
            if (action == 0 || held[which] == 0) {
                e.kind = TaxEventKind::Purchase;
                e.quantity = 1 + static_cast<double>(random() % 50);
                held[which] += e.quantity;
            } else if (action == 1) {
                e.kind = TaxEventKind::Sale;
                e.quantity = std::min(held[which], 1 + static_cast<double>(random() % 50));
                held[which] -= e.quantity;
            } else if (action == 2) {
                e.kind = random() % 5 == 0 ? TaxEventKind::SubscriptionRights : TaxEventKind::Payment;
                e.foreign = random() % 3 == 0;
                if (e.foreign) e.foreignTax = static_cast<Cents>(random() % 5000);
            } else {
                // Replaces the whole event, so the security drawn above is dropped in favour of
                // the fund. With year - 1 the date falls in January of the current year.
                e = Vorab(year - 1, wpks[3], 50 + static_cast<double>(random() % 50), 40 + static_cast<double>(random() % 70));
                if (random() % 10 == 0) e.endPrice = -1;
            }
            if (e.kind != TaxEventKind::Vorabpauschale) e.amount = static_cast<Cents>(random() % 500000);
            events.push_back(e);
        }
        const TaxSettings settings{static_cast<Cents>(random() % 3) * 50000, static_cast<int>(random() % 3) == 0 ? 0 : 8};
        const TaxComputation t = ComputeTaxes(events, settings);
        std::map<int, TaxWithheld> sums;
        for (const TaxEventResult& r : t.events) {
            // Summed by the year of the result, the same year the statements are kept by.
            TaxWithheld& w = sums[r.year];
            w.capitalYieldsTax += r.withheld.capitalYieldsTax;
            w.solidaritySurcharge += r.withheld.solidaritySurcharge;
            w.churchTax += r.withheld.churchTax;
            w.foreignTaxCredited += r.withheld.foreignTaxCredited;
        }
        for (const TaxStatement& s : t.years) {
            SCOPED_TRACE(testing::Message() << "depot " << depot << ", year " << s.year);
            const TaxWithheld& w = sums[s.year];
            EXPECT_EQ(w.capitalYieldsTax, s.capitalYieldsTax);
            EXPECT_EQ(w.solidaritySurcharge, s.solidaritySurcharge);
            EXPECT_EQ(w.churchTax, s.churchTax);
            EXPECT_EQ(w.foreignTaxCredited, s.foreignTaxCredited);
            // Refunds can only return what the year has withheld, so its total never drops below
            // zero.
            EXPECT_GE(s.capitalYieldsTax, 0);
            EXPECT_LE(s.allowanceUsed, settings.allowance);
            // Earlier years are taxed by other rules, such as the 30 % on interest in 2005, so the
            // formula below does not hold for them.
            if (s.year >= 2009) {
                // 25 % of what the allowance leaves, less the foreign tax credited.
                const Cents taxed = s.capitalIncome - s.allowanceUsed;
                // The quarter is rounded half up to the cent: 57102 / 4 = 14275.5 becomes 14276.
                // With church tax the divisor is no longer 4, so those depots skip this check.
                if (settings.churchTaxPercent == 0)
                    EXPECT_EQ(s.capitalYieldsTax, taxed / 4 - s.foreignTaxCredited + (taxed % 4 >= 2 ? 1 : 0));
                // Share gains are a part of the capital income, so other losses that pull the
                // income below them must lower them too.
                EXPECT_LE(s.shareGains, s.capitalIncome);
            }
        }
    }
}

}  // namespace
}  // namespace vermala
