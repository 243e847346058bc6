// The bookings as values: records in, the new records and the lines to write out, with no
// depot folder and nothing of the program's state; the writer then puts exactly those lines
// into a folder, and a booking refused before it touches no file at all.
#include "portfolio/booking_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "portfolio/depot_records.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

SecurityRecord DmShare() {
    SecurityRecord share;
    share.kind = 1;
    share.priceFactor = 1;
    share.currency = "DM";
    share.fxRate = 1;
    share.couponDate = "010195";
    return share;
}

std::string SecurityLineOf(const SecurityRecord& security) {
    LineWriter line;
    AddSecurityItems(line, security);
    EndLine(line);
    return line.bytes;
}

TransactionRecord Trade(const char* date, Amount quantity, Amount price) {
    TransactionRecord trade;
    trade.date = date;
    trade.quantity = quantity;
    trade.price = price;
    return trade;
}

// 40 @ 25 and 60 @ 30 at 1 %, all 100 sold @ 32 45 days later at 6 % interest, then a
// dividend on a second purchase: the same bytes the dialogs' bookings write.
TEST(BookingValuesTest, TradesAndIncomeAreTheirRecordsAndLines) {
    ResetApplicationState();
    const SecurityRecord share = DmShare();
    TradeBooking first, second, sale;
    TransactionRecord buy = Trade("010394", 40, 25);
    SecurityRecord working = share;
    ComputeTrade(working, buy, true, 1, 0, 1);
    ASSERT_TRUE(PlanTrade("123456", working, buy, {}, "", 6, first));
    EXPECT_EQ(first.changes.kind, "K");
    EXPECT_EQ(first.changes.lines[kAppendUm], "\"010394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(first.changes.lines[kAppendEr], "");
    EXPECT_EQ(working.holding, 0.0f) << "the record handed in stays as it was";

    TransactionRecord more = Trade("150394", 60, 30);
    working = first.security;
    ComputeTrade(working, more, true, 1, 0, 1);
    ASSERT_TRUE(PlanTrade("123456", working, more, first.costs, "", 6, second));
    EXPECT_EQ(second.security.averageCost, 28.28f);

    TransactionRecord sell = Trade("300494", 100, 32);
    working = second.security;
    ComputeTrade(working, sell, false, 1, 0, 1);
    ASSERT_TRUE(PlanTrade("123456", working, sell, second.costs, "150394", 6, sale));
    EXPECT_EQ(sale.changes.lines[kAppendUm], "\"300494\",\"V\",100,32,32,3168,0,0,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(sale.changes.lines[kAppendEr],
              "\"300494\",\"V\",100,32,3168,2828,340,96.18104,21.21,90.18106,45,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(sale.costs.soldAverageCost, 28.28f);
    EXPECT_EQ(SecurityLineOf(sale.security), "0,0,\"300494\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");

    TradeBooking bought;
    TransactionRecord lot = Trade("020594", 200, 50);
    working = share;
    ComputeTrade(working, lot, true, 1, 0, 1);
    ASSERT_TRUE(PlanTrade("654321", working, lot, {}, "", 6, bought));
    IncomeEntry dividend;
    dividend.type = "D";
    dividend.amountPerUnit = 0.8f;
    dividend.taxes = {90, 40, 3};
    IncomeBooking paid;
    ASSERT_TRUE(PlanIncome("654321", "Beta AG", bought.security, "010694", dividend, paid));
    EXPECT_EQ(paid.changes.lines[kAppendIncome],
              "\"010694\",\"D\",200,\"Beta AG\",\"654321\",.8,90,40,3,0,117,0,\"DM\",1,1\r\n");
    EXPECT_EQ(paid.changes.lines[kAppendUm], "\"010694\",\"D\",200,.8,43,117,200,49.915,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(SecurityLineOf(paid.security), "200,49.915,\"020594\",50,1,0,\"DM\",1,1,1,.8,\"010694\"\r\n");
    EXPECT_EQ(paid.transaction.fee, 43.0f);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// A registration gives the opening lines, the list line and "stamm.dat" one security more,
// from the master data handed in; a record left with amounts starts from none.
TEST(BookingValuesTest, RegistrationIsItsOpeningLinesAndTheNewCount) {
    ResetApplicationState();
    MasterData depot;
    depot.securityCount = 2;
    depot.depotNumber = "77";
    depot.depotPath = "C:\\AAADEPOT\\D77XXXXX\\";
    SecurityRecord share = DmShare();
    share.holding = 40;
    share.averageCost = 25;
    Registration registration;
    ASSERT_TRUE(PlanRegistration(depot, "123456", "Alpha AG", share, "010195", registration));
    const BookingChanges& changes = registration.changes;
    EXPECT_EQ(changes.kind, kNewSecurityKind);
    EXPECT_EQ(changes.lines[kAppendUm], "\"010195\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(changes.lines[kAppendEr], "\"010195\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(changes.lines[kAppendList], "\"123456\",\"Alpha AG\"\r\n");
    EXPECT_EQ(changes.masterDataLine,
              "3,\"77\",\"\",\"\",\"\",\"\",\"\",\"\",0,0,0,0,0,\"C:\\AAADEPOT\\D77XXXXX\\\"\r\n");
    EXPECT_EQ(registration.security.holding, 0.0f);
    EXPECT_EQ(registration.security.averageCost, 0.0f);
}

struct BookingWriterTest : BookingDepotTest {};

// What the plans give, the writer puts into the folder as it is, under the note; the next
// booking of the security starts from what was written.
TEST_F(BookingWriterTest, WritesThePlannedLinesUnderTheNote) {
    Registration registration;
    ASSERT_TRUE(RegisterSecurity(OpenMasterData(), "123456", "Alpha AG", DmShare(), "", registration));
    MasterData depot = OpenMasterData();
    depot.securityCount = 1;
    TransactionRecord buy = Trade("010394", 40, 25);
    SecurityRecord working = registration.security;
    ComputeTrade(working, buy, true, 1, 0, 1);
    TradeBooking booking;
    ASSERT_TRUE(BookTrade(depot, "123456", working, buy, {}, "", booking));
    EXPECT_EQ(DepotFileBytes("UM123456.dat"), registration.changes.lines[kAppendUm] + booking.changes.lines[kAppendUm]);
    EXPECT_EQ(DepotFileBytes("AK123456.dat"), SecurityLineOf(booking.security));
    EXPECT_EQ(DepotFileBytes("aktienli.dat"), registration.changes.lines[kAppendList]);
    EXPECT_EQ(DepotFileBytes("stamm.dat"), registration.changes.masterDataLine);
    EXPECT_EQ(DepotFileBytes(std::string(kBookingNoteName)), "");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// A booking whose numbers could not be read back is refused before the writer runs: not even
// the note is made, and the caller's records are as they were.
TEST_F(BookingWriterTest, ARefusedBookingTouchesNoFile) {
    RegisterTestSecurity("123456", "Alpha AG");
    std::filesystem::remove(DepotHostPath(std::string(kBookingNoteName)));
    const auto before = DepotFolderFiles();
    SecurityRecord working = app.currentSecurity;
    TransactionRecord huge = Trade("010394", 1e9f, 1e9f);
    huge.entryType = "K";
    huge.amount = 1e18f;
    TradeBooking booking;
    EXPECT_FALSE(BookTrade(OpenMasterData(), "123456", working, huge, {}, "", booking));
    EXPECT_EQ(LastErrorCode(), kErrOverflow);
    EXPECT_EQ(DepotFolderFiles(), before);
    EXPECT_EQ(working.holding, 0.0f);
}

}  // namespace
}  // namespace vermala
