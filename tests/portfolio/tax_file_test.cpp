// "steuer.dat": the worked example booked through the entry steps leaves one line per taxed
// booking with what the bank withholds or refunds; undos take the lines back newest first; a
// booking cut off by a crash loses its line with the rest of it; bookings before 2009 and
// purchases write none.
#include "portfolio/tax_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "core/run_time_error.h"
#include "portfolio/booking_files.h"
#include "portfolio/booking_history.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

struct TaxFileTest : BookingDepotTest {
    void SetUp() override {
        BookingDepotTest::SetUp();
        app.feeRateShares = 0;
        app.feeRateBonds = 0;
        app.depotSettings = {HomeCurrency::Eur, 1000, 0, ""};
    }
    static std::vector<StoredTaxEvent> Stored() {
        std::vector<StoredTaxEvent> events;
        EXPECT_TRUE(ReadTaxFileIn(kTestDepotPath, events));
        return events;
    }
    static std::string TaxBytes() { return DepotFileThere(std::string(kTaxFileName)) ? DepotFileBytes(std::string(kTaxFileName)) : "<none>"; }
    static void UndoLast() {
        UndoPlan plan;
        ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
        ASSERT_TRUE(UndoBooking(OpenMasterData(), plan));
    }
    // Share X in two lots of 2025, a bond bought 2026.
    static void BuyTheExample() {
        RegisterTestSecurity("100100", "Aktie X");
        RegisterTestSecurity("200200", "Anleihe Y", 2);
        ASSERT_TRUE(BookTestTrade("100100", true, "100225", 100, 40.1f));
        ASSERT_TRUE(BookTestTrade("100100", true, "050525", 50, 50.2f));
        ASSERT_TRUE(BookTestTrade("200200", true, "010226", 10000, 99.6f));
    }
};

struct Expected {
    const char* date;
    const char* wpk;
    const char* kind;
    Cents shareBase, generalBase, kest, solz;
};

void ExpectLines(const std::vector<StoredTaxEvent>& stored, const std::vector<Expected>& expected) {
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const StoredTaxEvent& s = stored[i];
        const Expected& e = expected[i];
        EXPECT_EQ(s.date, e.date);
        EXPECT_EQ(s.wpk, e.wpk);
        EXPECT_EQ(s.kind, e.kind);
        EXPECT_EQ(s.shareBase, e.shareBase) << e.date;
        EXPECT_EQ(s.generalBase, e.generalBase) << e.date;
        EXPECT_EQ(s.withheld.capitalYieldsTax, e.kest) << e.date;
        EXPECT_EQ(s.withheld.solidaritySurcharge, e.solz) << e.date;
        EXPECT_EQ(s.withheld.churchTax, 0);
    }
}

TEST_F(TaxFileTest, TheExampleStoresEachWithholdingAndUndoTakesThemBackNewestFirst) {
    BuyTheExample();
    EXPECT_EQ(TaxBytes(), "<none>") << "a purchase carries no tax";
    ASSERT_TRUE(BookTestTrade("100100", false, "120326", 120, 54.875f, "050525"));
    const std::string afterSale = TaxBytes();
    ASSERT_TRUE(BookTestIncome("100100", "D", "100426", 10, false));
    ASSERT_TRUE(BookTestTrade("200200", false, "010626", 10000, 97.6f, "010226"));
    const std::vector<Expected> all = {{"120326", "100100", "V", 157100, 0, 14275, 785},
                                       {"100426", "100100", "D", 0, 30000, 7500, 412},
                                       {"010626", "200200", "V", 0, -20000, -5000, -275}};
    ExpectLines(Stored(), all);

    // Each line names its booking's history line.
    std::string history;
    ASSERT_EQ(ReadFileBytes(DepotFileIn(kTestDepotPath, kBookingHistoryName), history), 0);
    std::vector<BookingHistoryEntry> entries;
    ASSERT_TRUE(ParseBookingHistory(history, entries));
    for (const StoredTaxEvent& s : Stored()) {
        bool named = false;
        for (const BookingHistoryEntry& h : entries)
            named = named || (h.position == s.position && h.date == s.date && h.wpk == s.wpk && h.kind == s.kind);
        EXPECT_TRUE(named) << s.date;
    }

    UndoLast();
    ExpectLines(Stored(), {all[0], all[1]});
    UndoLast();
    EXPECT_EQ(TaxBytes(), afterSale);
    UndoLast();
    EXPECT_EQ(TaxBytes(), "");
    UndoLast();  // a purchase: the file stays as it is
    EXPECT_EQ(TaxBytes(), "");
    // Booked again after the undos, the sale withholds as the first time.
    ASSERT_TRUE(BookTestTrade("100100", true, "050525", 50, 50.2f));
    ASSERT_TRUE(BookTestTrade("100100", false, "120326", 120, 54.875f, "050525"));
    ExpectLines(Stored(), {all[0]});
}

TEST_F(TaxFileTest, WithChurchTaxTheLineCarriesIt) {
    app.depotSettings.churchTaxRate = 8;
    BuyTheExample();
    ASSERT_TRUE(BookTestTrade("100100", false, "120326", 120, 54.875f, "050525"));
    const std::vector<StoredTaxEvent> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    // (1571.00 - 1000.00 allowance) / 4.08, SolZ 5.5 % and KiSt 8 % of it cut to the cent.
    EXPECT_EQ(stored[0].withheld.capitalYieldsTax, 13995);
    EXPECT_EQ(stored[0].withheld.solidaritySurcharge, 769);
    EXPECT_EQ(stored[0].withheld.churchTax, 1119);
}

TEST_F(TaxFileTest, BookingsBefore2009AndAnUndoOfAnUntaxedOneLeaveTheFileAlone) {
    app.depotSettings = {HomeCurrency::Dm, 0, 0, ""};
    RegisterTestSecurity("123456", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    ASSERT_TRUE(BookTestTrade("123456", false, "300494", 30, 70, "010394"));
    ASSERT_TRUE(BookTestIncome("123456", "D", "010594", 2, true));
    EXPECT_EQ(TaxBytes(), "<none>") << "a DM depot of the 1990s never gets the file";

    // A taxed sale, then an untaxed purchase: undoing the purchase keeps the sale's line.
    ASSERT_TRUE(BookTestTrade("123456", false, "010610", 10, 80, "010394"));
    const std::string taxed = TaxBytes();
    ASSERT_NE(taxed, "<none>");
    ASSERT_TRUE(BookTestTrade("123456", true, "020610", 10, 80));
    UndoLast();
    EXPECT_EQ(TaxBytes(), taxed);
}

// Cut off after its tax line, the booking is taken back with it; cut off after "AK", it stays.
TEST_F(TaxFileTest, AnInterruptedBookingOrUndoSettlesTheTaxLineWithTheRest) {
    BuyTheExample();
    SetDosFault({DosSysCall::Rename, 2, EIO, -1, true});  // killed before AK: the note stays
    SetDosFault({DosSysCall::Truncate, 1, EIO, -1, true});
    EXPECT_FALSE(BookTestTrade("100100", false, "120326", 120, 54.875f, "050525"));
    ClearDosFaults();
    EXPECT_EQ(Stored().size(), 1u) << "the line was written before the kill";
    EXPECT_EQ(SettleInterruptedBookingInMemory(OpenMasterData()), Recovery::TakenBack);
    EXPECT_TRUE(Stored().empty()) << "a reading run leaves it out";
    ClearFileReadLimits();
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::TakenBack);
    EXPECT_EQ(TaxBytes(), "");

    ASSERT_TRUE(BookTestTrade("100100", false, "120326", 120, 54.875f, "050525"));
    ASSERT_EQ(Stored().size(), 1u);
    // An undo killed after its trail line: the next start finishes it, the line goes.
    UndoPlan plan;
    ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
    SetDosFault({DosSysCall::Rename, 2, EIO, -1, true});
    SetDosFault({DosSysCall::Truncate, 1, EIO, -1, true});
    EXPECT_FALSE(UndoBooking(OpenMasterData(), plan));
    ClearDosFaults();
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_EQ(SettleInterruptedBookingInMemory(OpenMasterData()), Recovery::UndoCompleted);
    EXPECT_TRUE(Stored().empty());
    ClearFileReadLimits();
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::UndoCompleted);
    EXPECT_EQ(TaxBytes(), "");
}

TEST(TaxFileLineTest, LinesReadBackAndADamagedOneIsNamed) {
    StoredTaxEvent e{1234, "120326", "100100", "V", 157100, -2000, {14275, 785, 0, 150}};
    const std::string line = TaxFileLine(e);
    EXPECT_EQ(line, "\"1234\",\"120326\",\"100100\",\"V\",\"157100\",\"-2000\",\"14275\",\"785\",\"0\",\"150\"\r\n");
    std::vector<StoredTaxEvent> read;
    ASSERT_TRUE(ParseTaxFile(line + line, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].position, 1234u);
    EXPECT_EQ(read[1].generalBase, -2000);
    EXPECT_EQ(read[1].withheld.foreignTaxCredited, 150);
    EXPECT_EQ(LastLineStart(line + line), line.size());
    EXPECT_EQ(LastLineStart(line), 0u);

    const FailureWatch failures;
    EXPECT_FALSE(ParseTaxFile(line + "\"12x\",\"120326\",\"100100\",\"V\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"\r\n", read,
                              "C:\\DEPOT\\STEUER.DAT"));
    EXPECT_TRUE(failures.Failed());
    ClearReadFailure();
}

}  // namespace
}  // namespace vermala
