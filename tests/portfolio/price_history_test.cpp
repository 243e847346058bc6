// The price history "kurse.dat": its reader on the one rule for a damaged line, the price of a
// day (the last recorded up to it, the later line of a day, else the record's own), the price
// a trade writes inside its booking and the undo that takes it back, later prices kept.
#include "portfolio/price_history.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos_fs_faults.h"
#include "portfolio/booking_files.h"
#include "portfolio/booking_history.h"
#include "portfolio/depot_records.h"
#include "reports/depot_return.h"
#include "reports/portfolio_value.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

struct PriceHistoryTest : BookingDepotTest {
    static std::vector<PriceRecord> ReadAllPrices(bool* whole = nullptr) {
        std::vector<PriceRecord> prices;
        const bool read = ForEachPriceRecordIn(kTestDepotPath, [&](const PriceRecord& p) { prices.push_back(p); });
        if (whole != nullptr) *whole = read;
        return prices;
    }
    static UndoCheck Undo() {
        UndoPlan plan;
        const UndoCheck check = PlanUndo(OpenMasterData(), plan);
        if (check == UndoCheck::Ready) EXPECT_TRUE(UndoBooking(OpenMasterData(), plan));
        return check;
    }
};

TEST_F(PriceHistoryTest, ADepotWithoutTheFileHasNoPricesAndNoFailure) {
    ClearReadFailure();
    bool whole = false;
    EXPECT_TRUE(ReadAllPrices(&whole).empty());
    EXPECT_TRUE(whole);
    EXPECT_EQ(LastReadFailure().code, 0);
    SecurityRecord record;
    record.lastPrice = 335;
    EXPECT_EQ(WithPriceOn(ReadPriceHistory(), "515100", record, "010126").lastPrice, 335);
}

TEST_F(PriceHistoryTest, LinesWrittenReadBackWithEveryField) {
    const PriceRecord written{"311225", "452001", 101.25f, 1.9558f, std::string(kPriceImported)};
    AppendPriceRecord(written);
    EXPECT_EQ(DepotFileBytes("kurse.dat"), "\"311225\",\"452001\",101.25,1.9558,\"I\"\r\n");
    const std::vector<PriceRecord> read = ReadAllPrices();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].date, "311225");
    EXPECT_EQ(read[0].wpk, "452001");
    EXPECT_EQ(read[0].price, 101.25f);
    EXPECT_EQ(read[0].fxRate, 1.9558f);
    EXPECT_EQ(read[0].source, "I");
}

// A damaged line ends the reading there, naming the file's line; the lines before it count.
TEST_F(PriceHistoryTest, ADamagedLineStopsTheReadingAtItsLine) {
    const std::string good = "\"020126\",\"515100\",335,1,\"U\"\r\n";
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"\"320126\",\"515100\",335,1,\"U\"", "no date"},
        {"\"030126\",\"515100\",0,1,\"E\"", "price 0"},
        {"\"030126\",\"515100\",-5,1,\"E\"", "negative price"},
        {"\"030126\",\"515100\",335,0,\"E\"", "rate 0"},
        {"\"030126\",\"515100\",335,1,\"X\"", "unknown source"},
        {"\"030126\",\"\",335,1,\"E\"", "no WPK"},
        {"\"030126\",\"515100\",33x5,1,\"E\"", "garbage in the price"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ClearReadFailure();
        PutDepotFile("kurse.dat", good + c.line + "\r\n" + good);
        bool whole = true;
        const std::vector<PriceRecord> read = ReadAllPrices(&whole);
        EXPECT_FALSE(whole);
        EXPECT_EQ(read.size(), 1u);
        EXPECT_EQ(LastReadFailure().line, 2);
        EXPECT_NE(LastReadFailure().dosPath.find("kurse.dat"), std::string::npos);
    }
    // A line cut short at the end of the file is damage of that last line.
    ClearReadFailure();
    PutDepotFile("kurse.dat", good + "\"030126\",\"515100\",335\r\n");
    bool whole = true;
    EXPECT_EQ(ReadAllPrices(&whole).size(), 1u);
    EXPECT_FALSE(whole);
    EXPECT_EQ(LastReadFailure().line, 2);
}

// The price of a day: the last line up to that day, of one day the later line; before the
// first line the record's own price and rate.
TEST_F(PriceHistoryTest, PriceOfADayIsTheLastRecordedUpToIt) {
    PriceHistory history;
    for (const PriceRecord& p : std::vector<PriceRecord>{{"150325", "870747", 20, 1.5f, "U"},
                                                         {"311225", "870747", 25, 1.6f, "I"},
                                                         {"311225", "870747", 26, 1.7f, "E"},
                                                         {"010725", "870747", 22, 1.55f, "I"},  // back-dated
                                                         {"311225", "515100", 400, 1, "I"}}) {
        AddToHistory(history, p);
        AppendPriceRecordIn(kTestDepotPath, p);
    }
    SecurityRecord record;
    record.lastPrice = 19;
    record.fxRate = 1.4f;
    record.foreignCurrency = 1;
    const struct {
        const char* day;
        Amount price, fxRate;
    } cases[] = {
        {"140325", 19, 1.4f},    // before any line: the record's
        {"150325", 20, 1.5f},    // the day itself
        {"300625", 20, 1.5f},    // between two lines
        {"010725", 22, 1.55f},   // a back-dated line counts on its own day
        {"301225", 22, 1.55f},
        {"311225", 26, 1.7f},    // two lines of one day: the later one
        {"010130", 26, 1.7f},    // after the last line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        const SecurityRecord priced = WithPriceOn(history, "870747", record, c.day);
        EXPECT_EQ(priced.lastPrice, c.price);
        EXPECT_EQ(priced.fxRate, c.fxRate);
        // The file read for that day alone gives the same price.
        const SecurityRecord ofDay = WithPriceOn(ReadPriceHistoryOn(kTestDepotPath, c.day), "870747", record, c.day);
        EXPECT_EQ(ofDay.lastPrice, c.price);
        EXPECT_EQ(ofDay.fxRate, c.fxRate);
    }
    EXPECT_TRUE(HasPriceOfDay(history, "870747", "311225"));
    EXPECT_FALSE(HasPriceOfDay(history, "870747", "301225"));
    EXPECT_FALSE(HasPriceOfDay(history, "999999", "311225"));
    // A DM security keeps its rate of 1 whatever a line says.
    SecurityRecord dm;
    dm.fxRate = 1;
    AddToHistory(history, {"010126", "515100", 410, 2, "E"});
    EXPECT_EQ(WithPriceOn(history, "515100", dm, "020126").fxRate, 1);
    EXPECT_EQ(WithPriceOn(history, "515100", dm, "020126").lastPrice, 410);
}

// The new user's case: two purchases and a sale write their prices; the holding is valued at
// the sale's price although "AK" keeps the first one, and an undo of the sale takes its price.
TEST_F(PriceHistoryTest, TradesRecordTheirPricesAndAnUndoTakesTheSalesBack) {
    RegisterTestSecurity("515100", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("515100", true, "100124", 100, 335));
    ASSERT_TRUE(BookTestTrade("515100", true, "150324", 50, 390.5f));
    ASSERT_TRUE(BookTestTrade("515100", false, "200624", 30, 402.8f, "150324"));
    EXPECT_EQ(DepotFileBytes("kurse.dat"),
              "\"100124\",\"515100\",335,1,\"U\"\r\n"
              "\"150324\",\"515100\",390.5,1,\"U\"\r\n"
              "\"200624\",\"515100\",402.8,1,\"U\"\r\n");
    SecurityRecord record;
    ASSERT_TRUE(ReadSecurityFile("515100", record));
    EXPECT_EQ(record.lastPrice, 335);  // a booking sets it only while it is 0
    const std::vector<ValuationHolding> holdings =
        ReadValuationHoldings(app.depotPath, {{"515100", "Alpha AG"}}, ReadPriceHistory(), "010725");
    ASSERT_EQ(holdings.size(), 1u);
    EXPECT_EQ(holdings[0].record.lastPrice, 402.8f);

    // A price entered after the sale stays when the sale is taken back.
    AppendPriceRecord({"010725", "515100", 410, 1, std::string(kPriceEntered)});
    EXPECT_EQ(Undo(), UndoCheck::Ready);
    EXPECT_EQ(DepotFileBytes("kurse.dat"),
              "\"100124\",\"515100\",335,1,\"U\"\r\n"
              "\"150324\",\"515100\",390.5,1,\"U\"\r\n"
              "\"010725\",\"515100\",410,1,\"E\"\r\n");
    EXPECT_EQ(Undo(), UndoCheck::Ready);
    EXPECT_EQ(Undo(), UndoCheck::Ready);
    EXPECT_EQ(DepotFileBytes("kurse.dat"), "\"010725\",\"515100\",410,1,\"E\"\r\n");
}

// The price line is one more append of the booking: a failure at any write of the purchase
// leaves no price behind, and a depot without prices before has no price file after.
TEST_F(PriceHistoryTest, AFailedPurchaseLeavesNoPriceLine) {
    RegisterTestSecurity("515100", "Alpha AG");
    // The record files keep the undos of the bookings that went through.
    const auto files = [] {
        return DepotFolderFiles([](const std::string& name) {
            return name == "aktienso.dat" || name == kBookingHistoryName || name == kUndoTrailName;
        });
    };
    const auto before = files();
    int failed = 0;
    for (const DosSysCall call : {DosSysCall::Write, DosSysCall::Fsync, DosSysCall::Rename}) {
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(call)) + " call " + std::to_string(n));
            SetDosFault({call, n, ENOSPC});
            const bool booked = BookTestTrade("515100", true, "100124", 100, 335);
            ClearDosFaults();
            if (booked) {
                ASSERT_EQ(Undo(), UndoCheck::Ready);
                continue;
            }
            ++failed;
            RecoverInterruptedBooking(OpenMasterData());
            EXPECT_EQ(files(), before);
            EXPECT_FALSE(DepotFileThere("kurse.dat"));
        }
    }
    EXPECT_GT(failed, 3);
}

// "Depotrendite" at a past Stichtag values the holding at the price of that day.
TEST_F(PriceHistoryTest, DepotReturnAtAStichtagUsesThatDaysPrice) {
    RegisterTestSecurity("515100", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("515100", true, "020124", 100, 50));
    AppendPriceRecord({"311224", "515100", 60, 1, std::string(kPriceImported)});
    AppendPriceRecord({"300625", "515100", 70, 1, std::string(kPriceImported)});
    const std::vector<SecurityListEntry> list{{"515100", "Alpha AG"}};
    EXPECT_DOUBLE_EQ(ReadDepotReturn(app.depotPath, list, "311224").depot.value, 6000.0);
    EXPECT_DOUBLE_EQ(ReadDepotReturn(app.depotPath, list, "010325").depot.value, 6000.0);
    EXPECT_DOUBLE_EQ(ReadDepotReturn(app.depotPath, list, "300625").depot.value, 7000.0);
    EXPECT_DOUBLE_EQ(ReadDepotReturn(app.depotPath, list, "150124").depot.value, 5000.0);
}

}  // namespace
}  // namespace vermala
