// A split or reverse split: the holding multiplied and the average cost and last price divided
// with the cost of the holding kept, one "UM" line of its own that "Buchung stornieren" takes
// back to the bytes of before; refused where pieces would break; the tax lots follow it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "entry/open_depot.h"
#include "entry/split_entry.h"
#include "portfolio/booking_files.h"
#include "portfolio/booking_history.h"
#include "portfolio/depot_records.h"
#include "portfolio/tax_engine.h"
#include "portfolio/tax_records.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

using Files = std::map<std::string, std::string>;

struct SplitBookingTest : BookingDepotTest {
    static Files Snapshot() {
        return DepotFolderFiles([](const std::string& name) {
            return name == "aktienso.dat" || name == kBookingHistoryName || name == kUndoTrailName;
        });
    }
    // The record is read first because PlanSplit works on app.currentSecurity. A refused plan
    // writes nothing, since the second call is reached only when the first succeeds. The booking
    // is handed back to the caller, and app.currentSecurity has to be read again to see the new
    // holding.
    static bool Split(const char* wpk, const char* date, int newPieces, int oldPieces, SplitBooking& booking) {
        ReadSecurityRecord(wpk);
        return PlanSplit(wpk, app.currentSecurity, date, newPieces, oldPieces, booking) &&
               WriteBooking(OpenMasterData(), booking.changes);
    }
};

TEST_F(SplitBookingTest, SplitAndReverseSplitKeepTheCostAndUndoToTheBytesOfBefore) {
    struct Case {
        const char* name;
        const char* wpk;
        Amount bought;
        int newPieces, oldPieces;
        Amount holding, added, ratio;
    };
    // The ratio is new pieces divided by old ones, and the added pieces are the new holding minus
    // the old: 25 times 10 is 250, so 225 are added; 300 divided by 10 is 30, so -270. Each case
    // has its own WPK, because all of them run in the same depot.
    const Case cases[] = {
        {"10 for 1", "840400", 25, 10, 1, 250, 225, 10},
        {"1 for 10", "840401", 300, 1, 10, 30, -270, 0.1f},
        {"3 for 2", "840402", 40, 3, 2, 60, 20, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterTestSecurity(c.wpk, "Allianz");
        ASSERT_TRUE(BookTestTrade(c.wpk, true, "150110", c.bought, 250));
        ReadSecurityRecord(c.wpk);
        // This must be a copy: the next ReadSecurityRecord overwrites app.currentSecurity, and a
        // reference would compare the new record with itself.
        const SecurityRecord before = app.currentSecurity;
        // Taken after the purchase and before the split, this is the state that the undo has to
        // restore.
        const Files files = Snapshot();

        SplitBooking booking;
        ASSERT_TRUE(Split(c.wpk, "010210", c.newPieces, c.oldPieces, booking));
        ReadSecurityRecord(c.wpk);
        const SecurityRecord& after = app.currentSecurity;
        EXPECT_FLOAT_EQ(after.holding, c.holding);
        // Holding and average cost move in opposite directions, so their product stays: ten times
        // the pieces at a tenth of the cost. The comparison allows for float rounding.
        EXPECT_FLOAT_EQ(after.holding * after.averageCost, before.holding * before.averageCost) << "cost unchanged";
        EXPECT_FLOAT_EQ(after.lastPrice * c.ratio, before.lastPrice);
        // A split is not a trade, so the date of the last trade must stay that of the purchase.
        EXPECT_EQ(after.lastTradeDate, before.lastTradeDate);

        std::vector<TransactionRecord> lines;
        ForEachTransactionLineIn(kTestDepotPath, c.wpk,
                                 [&](const TransactionRecord& t, const SecurityRecord&, int) { lines.push_back(t); });
        ASSERT_EQ(lines.size(), 3u);
        // The split's line uses the ordinary fields in its own way: the quantity holds the pieces
        // added, negative for a reverse split, and the price field holds the ratio. Amount and fee
        // are 0 because no money moves.
        EXPECT_EQ(lines[2].entryType, kSplitKind);
        EXPECT_EQ(lines[2].date, "010210");
        EXPECT_FLOAT_EQ(lines[2].quantity, c.added);
        EXPECT_FLOAT_EQ(lines[2].price, c.ratio);
        EXPECT_EQ(lines[2].amount, 0);
        EXPECT_EQ(lines[2].fee, 0);

        UndoPlan plan;
        // The plan has to be ready before UndoBooking may use it, and it must name the split, not
        // the purchase before it, as the booking to take back.
        ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
        EXPECT_EQ(plan.entry.kind, kSplitKind);
        ASSERT_TRUE(UndoBooking(OpenMasterData(), plan));
        EXPECT_EQ(Snapshot(), files);
    }
}

// The open lots oldest first: a sale takes from the oldest, a split scales the rest.
TEST_F(SplitBookingTest, OpenLotsFollowSalesAndSplits) {
    RegisterTestSecurity("840400", "Allianz");
    ASSERT_TRUE(BookTestTrade("840400", true, "150110", 25, 250));
    ASSERT_TRUE(BookTestTrade("840400", true, "150210", 5, 260));
    ASSERT_TRUE(BookTestTrade("840400", false, "150310", 10, 270, "150210"));
    // The sale of 10 comes wholly out of the first lot of 25, leaving 15 and 5. The split of 2 for
    // 1 then doubles each lot separately, to 30 and 10, so the lots and their order remain.
    EXPECT_EQ(OpenLotUnitsIn(kTestDepotPath, "840400"), (std::vector<double>{15, 5}));
    SplitBooking booking;
    ASSERT_TRUE(Split("840400", "010410", 2, 1, booking));
    EXPECT_EQ(OpenLotUnitsIn(kTestDepotPath, "840400"), (std::vector<double>{30, 10}));
}

// Read back from the files, the split is one event with its ratio between the purchase and
// the sale: the sale of every split piece realises proceeds minus the purchase, no note.
TEST_F(SplitBookingTest, TheTaxEventsOfTheFilesCarryTheSplit) {
    RegisterTestSecurity("840400", "Allianz");
    ASSERT_TRUE(BookTestTrade("840400", true, "150110", 25, 250));
    SplitBooking booking;
    // One for five turns the 25 pieces into 5, so the sale below closes the whole holding.
    ASSERT_TRUE(Split("840400", "010210", 1, 5, booking));
    ASSERT_TRUE(BookTestTrade("840400", false, "010310", 5, 1300, "150110"));
    const TaxRecords records = ReadTaxRecordsIn(kTestDepotPath, {{"840400", "Allianz"}}, app.depotSettings);
    ASSERT_EQ(records.bookings.size(), 3u);
    EXPECT_EQ(records.bookings[1].event.kind, TaxEventKind::Split);
    // For a split event the quantity is the ratio, here 1 / 5. The tolerance covers the rounding
    // of a ratio that has passed through the file.
    EXPECT_NEAR(records.bookings[1].event.quantity, 0.2, 1e-6);
    const TaxComputation computation = ComputeTaxes(TaxEventsOf(records), records.settings);
    EXPECT_TRUE(computation.notes.empty());
    // The whole purchase amount must be set against the sale although 25 pieces were bought and 5
    // sold. Taking both amounts from the records keeps the check free of assumptions about fees.
    EXPECT_EQ(computation.events.back().shareBase,
              records.bookings[2].event.amount - records.bookings[0].event.amount);
}

TEST(SplitRefusalTest, OnlySharesAndFundsInWholeOrSixDecimalPieces) {
    SecurityRecord share;
    share.kind = 1;
    share.holding = 30;
    SecurityRecord bond = share;
    bond.kind = 2;
    SecurityRecord contract = share;
    contract.kind = 3;
    SecurityRecord none = share;
    none.holding = 0;
    SecurityRecord fund = share;
    fund.kind = 4;
    fund.holding = 3.214567f;
    struct Case {
        const char* name;
        // A reference, so the records above must outlive the table; the lots are given separately
        // because the holding alone does not decide.
        const SecurityRecord& security;
        std::vector<double> lots;
        int newPieces, oldPieces;
        bool refused;
    };
    // Each lot has to come out whole, not just the total: 30 in one lot gives 3, but 25 + 5 gives
    // 2.5 and 0.5 and is refused. For 31 pieces, 3 for 2 would give 46.5. Fund units may have six
    // decimals: 3.214567 times 10 fits, while a tenth of it, 0.3214567, needs seven. An empty
    // refusal text means the split is allowed.
    const Case cases[] = {
        {"1 for 10 of one lot of 30", share, {30}, 1, 10, false},
        {"1 for 10 of 25 + 5", share, {25, 5}, 1, 10, true},
        {"3 for 2 of 31", share, {31}, 3, 2, true},
        {"bond", bond, {30}, 10, 1, true},
        {"contract", contract, {30}, 10, 1, true},
        {"nothing held", none, {}, 10, 1, true},
        {"1 for 1", share, {30}, 1, 1, true},
        {"fund units times 10", fund, {3.214567}, 10, 1, false},
        {"fund units beyond six decimals", fund, {3.214567}, 1, 10, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!SplitRefusal(c.security, c.lots, c.newPieces, c.oldPieces).empty(), c.refused) << c.name;
}

// The lots keep their cost: a sale of every split piece realises proceeds minus the purchase.
TEST(SplitTaxTest, LotsScaleByTheRatioAndKeepTheirCost) {
    struct Case {
        const char* name;
        std::vector<double> bought;
        double ratio, sold;
    };
    // The engine is tested here without the refusal check, so the second case may pass through
    // lots of 2.5 and 0.5, which together make the 3 pieces sold.
    const Case cases[] = {{"10 for 1", {25}, 10, 250}, {"1 for 10 of 25 + 5", {25, 5}, 0.1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TaxEvent> events;
        for (const double units : c.bought) {
            TaxEvent e;
            e.kind = TaxEventKind::Purchase;
            e.date = "150110";
            e.wpk = "840400";
            e.quantity = units;
            // Each piece costs 10000 cents, which makes the purchase of 25 pieces 250000.
            e.amount = static_cast<Cents>(units * 10000);
            events.push_back(e);
        }
        TaxEvent split;
        split.kind = TaxEventKind::Split;
        split.date = "010210";
        split.wpk = "840400";
        // The ratio goes into the quantity; the split needs no amount, as it leaves the cost of
        // the lots alone.
        split.quantity = c.ratio;
        events.push_back(split);
        // Copied from the split to take over the WPK; kind, date, quantity and amount are then
        // replaced, above all the quantity, which would otherwise still be the ratio.
        TaxEvent sale = split;
        sale.kind = TaxEventKind::Sale;
        sale.date = "010310";
        sale.quantity = c.sold;
        sale.amount = 400000;
        events.push_back(sale);
        const TaxComputation computation = ComputeTaxes(events, TaxSettings{});
        EXPECT_TRUE(computation.notes.empty());
        double cost = 0;
        for (const double units : c.bought) cost += units * 10000;
        // The cost is summed from the pieces bought, before the split: 400000 - 250000 = 150000 in
        // the first case and 400000 - 300000 = 100000 in the second. The empty notes above go with
        // a sale fully covered by the scaled lots.
        EXPECT_EQ(computation.events.back().shareBase, 400000 - static_cast<Cents>(cost));
    }
}

}  // namespace
}  // namespace vermala
