// Bookings into a real depot folder without a dialog: the files grow byte for byte in the
// line format, and a booking whose write fails (or that a crash cut off) is in no file.
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "portfolio/booking_files.h"
#include "portfolio/depot_lock.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

#include "platform/dos_fs_faults.h"
#include "portfolio/depot_records.h"
#include "portfolio/income_taxes.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

constexpr const char* kUmOpening = "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";
constexpr const char* kErOpening = "\"\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";

struct BookingFilesTest : BookingDepotTest {
    // Every file of the depot, to prove a failed booking changed none.
    static std::string AllFiles(const char* wpk) {
        const std::string w = wpk;
        return DepotFileBytes("AK" + w + ".dat") + "|" + DepotFileBytes("UM" + w + ".dat") + "|" +
               DepotFileBytes("ER" + w + ".dat") + "|" + DepotFileBytes("ertrag.dat") + "|" +
               DepotFileBytes("aktienli.dat") + "|" + DepotFileBytes("stamm.dat") + "|" +
               DepotFileBytes(std::string(kBookingNoteName));
    }
};

TEST_F(BookingFilesTest, NewSecurityGetsItsFilesAndTheCountIsSaved) {
    app.masterDataChanged = 1;
    RegisterTestSecurity("123456", "Alpha AG");
    EXPECT_EQ(DepotFileBytes("aktienli.dat"), "\"123456\",\"Alpha AG\"\r\n");
    EXPECT_EQ(DepotFileBytes("AK123456.dat"), "0,0,\"\",0,1,0,\"DM\",1,1,0,0,\"010195\"\r\n");
    EXPECT_EQ(DepotFileBytes("UM123456.dat"), kUmOpening);
    EXPECT_EQ(DepotFileBytes("ER123456.dat"), kErOpening);
    EXPECT_EQ(DepotFileBytes("stamm.dat").substr(0, 8), "1,\"1234\"");
    EXPECT_EQ(app.securityCount, 1.0f);
    EXPECT_EQ(app.masterDataChanged, 0.0f);
    EXPECT_EQ(DepotFileBytes(std::string(kBookingNoteName)), "") << "the note is emptied";
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// Fees 1 % / 0.5 %: 40 @ 25, 60 @ 30, all 100 sold @ 32 45 days later, a dividend of 0.80 DM
// with the automatic taxes on 200 shares of another security.
TEST_F(BookingFilesTest, WorkedExampleFileBytes) {
    RegisterTestSecurity("123456", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 40, 25));
    EXPECT_EQ(app.currentTransaction.fee, 10.0f);
    ASSERT_TRUE(BookTestTrade("123456", true, "150394", 60, 30));
    ASSERT_TRUE(BookTestTrade("123456", false, "300494", 100, 32, "150394"));
    EXPECT_EQ(DepotFileBytes("UM123456.dat"), std::string(kUmOpening) +
                                                  "\"010394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n"
                                                  "\"150394\",\"K\",60,30,18,1818,100,28.28,1,0,\"DM\",1,1\r\n"
                                                  "\"300494\",\"V\",100,32,32,3168,0,0,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(DepotFileBytes("ER123456.dat"),
              std::string(kErOpening) +
                  "\"300494\",\"V\",100,32,3168,2828,340,96.18104,21.21,90.18106,45,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(DepotFileBytes("AK123456.dat"), "0,0,\"300494\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");

    RegisterTestSecurity("654321", "Beta AG");
    ASSERT_TRUE(BookTestTrade("654321", true, "020594", 200, 50));
    ReadSecurityRecord("654321");
    app.currentTransaction.date = "010694";
    IncomeEntry dividend;
    dividend.type = "D";
    dividend.amountPerUnit = 0.8f;
    AutomaticIncomeTaxes(0.8f, app.currentSecurity.holding, 1, dividend.taxes);
    ASSERT_TRUE(BookCurrentIncome("654321", dividend));
    EXPECT_EQ(DepotFileBytes("ertrag.dat"), "\"010694\",\"D\",200,\"Beta AG\",\"654321\",.8,90,40,3,0,117,0,\"DM\",1,1\r\n");
    EXPECT_EQ(DepotFileBytes("UM654321.dat"), std::string(kUmOpening) +
                                                  "\"020594\",\"K\",200,50,100,10100,200,50.5,1,0,\"DM\",1,1\r\n"
                                                  "\"010694\",\"D\",200,.8,43,117,200,49.915,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(DepotFileBytes("AK654321.dat"), "200,49.915,\"020594\",50,1,0,\"DM\",1,1,1,.8,\"010694\"\r\n");
    EXPECT_EQ(DepotFileBytes("aktienli.dat"), "\"123456\",\"Alpha AG\"\r\n\"654321\",\"Beta AG\"\r\n");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// A fund's distribution is booked as a share's dividend: its last payment per unit and date
// kept in "AK" for the liquidity plan.
TEST_F(BookingFilesTest, AFundsDistributionIsBookedAsADividend) {
    RegisterTestSecurity("A0RPWH", "iShares Core MSCI World", 4);
    ASSERT_TRUE(BookTestTrade("A0RPWH", true, "150126", 100, 90));
    ReadSecurityRecord("A0RPWH");
    app.currentTransaction.date = "150626";
    IncomeEntry distribution;
    distribution.type = "D";
    distribution.amountPerUnit = 0.5f;
    ASSERT_TRUE(BookCurrentIncome("A0RPWH", distribution));
    EXPECT_EQ(DepotFileBytes("AKA0RPWH.dat"), "100,90.4,\"150126\",90,4,0,\"DM\",1,1,1,.5,\"150626\"\r\n");
    EXPECT_EQ(DepotFileBytes("ertrag.dat"),
              "\"150626\",\"D\",100,\"iShares Core MSCI World\",\"A0RPWH\",.5,0,0,0,0,50,0,\"DM\",1,1\r\n");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(BookingFilesTest, TypedFeeAndFeeKindFour) {
    RegisterTestSecurity("123456", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50, "", 1, 7.5f));
    EXPECT_EQ(app.currentTransaction.fee, 7.5f);
    EXPECT_EQ(app.currentTransaction.amount, 5007.5f);
    app.standardFeeKind = 4;
    ASSERT_TRUE(BookTestTrade("123456", true, "020394", 100, 50));
    EXPECT_EQ(app.currentTransaction.fee, 0.0f);
    EXPECT_EQ(app.currentTransaction.amount, 5000.0f);
}

TEST_F(BookingFilesTest, ForeignPurchaseTakesTheRateAsAbsoluteValue) {
    RegisterTestSecurity("123456", "Alpha AG");
    app.currentSecurity.foreignCurrency = 1;
    app.currentSecurity.currency = "US";
    WriteSecurityRecord("123456");
    ReadSecurityRecord("123456");
    app.currentTransaction.date = "010394";
    app.currentTransaction.quantity = 10;
    app.currentTransaction.price = 100;
    ComputeCurrentTrade(true, -1.6f, 0);
    EXPECT_EQ(app.currentSecurity.fxRate, 1.6f);
    EXPECT_EQ(app.currentTransaction.fee, 16.0f);
    EXPECT_EQ(app.currentTransaction.amount, 1616.0f);
    ASSERT_TRUE(BookCurrentTrade("123456", ""));
    EXPECT_EQ(DepotFileBytes("AK123456.dat"), "10,101,\"010394\",100,1,1,\"US\",1.6,1,1.6,0,\"010195\"\r\n");
}

// Each write of a sale failing in turn: the UM append, the ER append, the AK rewrite.
TEST_F(BookingFilesTest, FailedWriteLeavesEveryFileAsBefore) {
    RegisterTestSecurity("123456", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 40, 25));
    const std::string before = AllFiles("123456");
    const struct {
        const char* what;
        DosFaultInjection fault;
    } cases[] = {
        {"UM append", {DosSysCall::Write, 2, ENOSPC}},  // the note is write 1
        {"ER append", {DosSysCall::Write, 3, ENOSPC}},
        {"ER append cut short", {DosSysCall::Write, 3, ENOSPC, 10}},
        {"AK rewrite", {DosSysCall::Write, 4, ENOSPC}},
        {"AK rename", {DosSysCall::Rename, 2, EIO}},
    };
    for (const auto& c : cases) {
        ResetRaisedErrors();
        SetDosFault(c.fault);
        EXPECT_FALSE(BookTestTrade("123456", false, "300494", 10, 32, "010394")) << c.what;
        ClearDosFaults();
        EXPECT_GT(RaisedErrorCount(), 0) << c.what;
        EXPECT_EQ(AllFiles("123456"), before) << c.what;
        EXPECT_EQ(app.currentSecurity.holding, 40.0f) << c.what;
    }
    ResetRaisedErrors();
    EXPECT_TRUE(BookTestTrade("123456", false, "300494", 10, 32, "010394")) << "the depot is whole";
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(BookingFilesTest, FailedIncomeAndRegistrationLeaveNoTrace) {
    RegisterTestSecurity("654321", "Beta AG");
    ASSERT_TRUE(BookTestTrade("654321", true, "020594", 200, 50));
    const std::string before = AllFiles("654321");
    ReadSecurityRecord("654321");
    app.currentTransaction.date = "010694";
    IncomeEntry dividend;
    dividend.type = "D";
    dividend.amountPerUnit = 1;
    SetDosFault({DosSysCall::Write, 3, ENOSPC});  // note, UM, then ertrag.dat
    EXPECT_FALSE(BookCurrentIncome("654321", dividend));
    ClearDosFaults();
    EXPECT_EQ(AllFiles("654321"), before);

    // The count in "stamm.dat" is the last write of a registration.
    const std::string listBefore = DepotFileBytes("aktienli.dat");
    ClearTransactionFields();
    app.currentSecurity.kind = 1;
    app.currentSecurity.priceFactor = 1;
    app.currentSecurity.currency = "DM";
    app.currentSecurityName = "Gamma";
    SetDosFault({DosSysCall::Rename, 3, EIO});  // note, AK, then stamm.dat
    EXPECT_FALSE(RegisterCurrentSecurity("111111"));
    ClearDosFaults();
    EXPECT_EQ(DepotFileBytes("aktienli.dat"), listBefore);
    EXPECT_EQ(app.securityCount, 1.0f);
    // The folder is as it was: no file of a WPK that is in no list.
    for (const char* name : {"UM111111.dat", "ER111111.dat", "AK111111.dat"}) EXPECT_FALSE(DepotFileThere(name)) << name;
    EXPECT_EQ(DepotFileBytes(std::string(kBookingNoteName)), "");
    // Tried again, its files start with their opening lines.
    ASSERT_TRUE(RegisterCurrentSecurity("111111"));
    EXPECT_EQ(DepotFileBytes("UM111111.dat"), "\"010694\",\" \",0,0,0,0,0,0,1,0,\"DM\",0,1\r\n");
}

TEST_F(BookingFilesTest, VanishedFilesAreNotRecreated) {
    RegisterTestSecurity("123456", "Alpha AG");
    std::filesystem::remove(DepotHostPath("UM123456.dat"));
    EXPECT_FALSE(BookTestTrade("123456", true, "010394", 40, 25));
    EXPECT_EQ(LastErrorCode(), kErrFileNotFound);
    EXPECT_FALSE(DepotFileThere("UM123456.dat"));
    EXPECT_EQ(DepotFileBytes("AK123456.dat"), "0,0,\"\",0,1,0,\"DM\",1,1,0,0,\"010195\"\r\n");
}

// A crash after the appends but before the "AK" rewrite leaves the note: the next booking
// (or the next start of an entry) cuts the appends back. After the rewrite it just clears it.
TEST_F(BookingFilesTest, InterruptedBookingIsTakenBackOrConfirmed) {
    RegisterTestSecurity("123456", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 40, 25));
    const std::string before = AllFiles("123456");
    // What a crash between the appends and the AK rewrite leaves: the note and two lines.
    const std::string um = DepotFileBytes("UM123456.dat");
    const std::string er = DepotFileBytes("ER123456.dat");
    PutDepotFile("UM123456.dat", um + "\"300494\",\"V\",10,32,3.2,316.8,30,25.25,1,0,\"DM\",1,1\r\n");
    PutDepotFile("ER123456.dat", er + "\"300494\",\"V\",10,32,316.8,252.5,64.3,0,0,0,0,1,0,\"DM\",1,1\r\n");
    const std::string note = "\"123456\",\"V\",\"" + std::to_string(um.size()) + "\",\"" +
                             std::to_string(er.size()) +
                             "\",\"\",\"\",1,40,25.25,\"010394\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n";
    PutDepotFile(std::string(kBookingNoteName), note);
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::TakenBack);
    EXPECT_EQ(AllFiles("123456"), before);
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::NothingPending);

    // The AK rewrite went through: the booking stands.
    ASSERT_TRUE(BookTestTrade("123456", false, "300494", 10, 32, "010394"));
    const std::string after = AllFiles("123456");
    PutDepotFile(std::string(kBookingNoteName), note);
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::WasComplete);
    EXPECT_EQ(AllFiles("123456"), after);
}

// A price value, fee or end amount of 10^10 DM and more is refused with the overflow code
// (at the computation and again at the booking), and no file changes; below it books.
TEST_F(BookingFilesTest, AmountsOfTenToTheTenAreRefusedWithOverflow) {
    RegisterTestSecurity("123456", "Alpha AG");
    const std::string before = AllFiles("123456");
    struct Case {
        Amount quantity, price, fee;
    };
    const Case refused[] = {{999999999999.0f, 999999999.0f, 0}, {100000, 100000, 0}, {1, 1, 1e10f}, {99999, 99999, 0}};
    for (const Case& c : refused) {
        ReadSecurityRecord("123456");
        app.currentTransaction.date = "010394";
        app.currentTransaction.quantity = c.quantity;
        app.currentTransaction.price = c.price;
        const int failures = RaisedErrorCount();
        ComputeCurrentTrade(true, 1, c.fee);
        EXPECT_EQ(RaisedErrorCount(), failures + 1) << c.quantity;
        EXPECT_EQ(LastErrorCode(), kErrOverflow);
        EXPECT_FALSE(BookCurrentTrade("123456", "")) << c.quantity;
        EXPECT_EQ(LastErrorCode(), kErrOverflow);
        EXPECT_EQ(AllFiles("123456"), before) << c.quantity;
    }
    // 9 * 10^9 and a fee of 1 %: just below.
    EXPECT_TRUE(BookTestTrade("123456", true, "010394", 90000, 100000));
    EXPECT_EQ(app.currentTransaction.amount, 9.09e9f);
}

// A kill after a registration's "AK" rename and list line, before the count in "stamm.dat":
// taking it back removes the files the registration made, not only their lines.
TEST_F(BookingFilesTest, RegistrationCutOffByACrashIsTakenBackWithItsFiles) {
    RegisterTestSecurity("123456", "Alpha AG");
    const std::string list = DepotFileBytes("aktienli.dat"), stamm = DepotFileBytes("stamm.dat");
    RegisterTestSecurity("111111", "Gamma AG");
    const std::string listAfter = DepotFileBytes("aktienli.dat");
    // As the kill left it: every file of 111111, the list line, the old count and the note.
    PutDepotFile("stamm.dat", stamm);
    app.securityCount = 1;
    PutDepotFile(std::string(kBookingNoteName), "\"111111\",\"N\",\"0\",\"0\",\"\",\"" + std::to_string(list.size()) +
                                                    "\",1,0,0,\"\",0,1,0,\"DM\",1,1,0,0,\"010195\"\r\n");
    ASSERT_EQ(listAfter.substr(0, list.size()), list);
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::TakenBack);
    EXPECT_EQ(DepotFileBytes("aktienli.dat"), list);
    EXPECT_EQ(DepotFileBytes("stamm.dat"), stamm);
    for (const char* name : {"UM111111.dat", "ER111111.dat", "AK111111.dat"}) EXPECT_FALSE(DepotFileThere(name)) << name;
    EXPECT_TRUE(DepotFileThere("AK123456.dat"));
    EXPECT_EQ(DepotFileBytes(std::string(kBookingNoteName)), "");
}

// The note is emptied where it is (truncated and synced), so settling a booking needs no
// free inode: a full inode table must not leave a note that looks like an unfinished booking.
TEST_F(BookingFilesTest, NoteIsEmptiedInPlace) {
    RegisterTestSecurity("123456", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 40, 25));
    const auto inode = [] {
        struct stat st {};
        ::stat(DepotHostPath(std::string(kBookingNoteName)).c_str(), &st);
        return st.st_ino;
    };
    const std::string um = DepotFileBytes("UM123456.dat");
    PutDepotFile("UM123456.dat", um + "\"300494\",\"K\",10,32,3.2,323.2,50,25,1,0,\"DM\",1,1\r\n");
    const auto before = inode();
    PutDepotFile(std::string(kBookingNoteName), "\"123456\",\"K\",\"" + std::to_string(um.size()) +
                                                    "\",\"\",\"\",\"\",1,40,25.25,\"010394\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    ASSERT_EQ(inode(), before);
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::TakenBack);
    EXPECT_EQ(DepotFileBytes("UM123456.dat"), um);
    EXPECT_EQ(DepotFileBytes(std::string(kBookingNoteName)), "");
    EXPECT_EQ(inode(), before);
    // A booking whose every later rename would fail (no inode for a new file after the note's)
    // still ends with its note emptied.
    SetDosFault({DosSysCall::Rename, 3, ENOSPC, -1, true});  // the note, AK, then none
    EXPECT_TRUE(BookTestTrade("123456", true, "020394", 5, 25));
    ClearDosFaults();
    EXPECT_EQ(DepotFileBytes(std::string(kBookingNoteName)), "");
}

// A foreign share whose "AK" rate the price entry changed: the booking's working copy holds
// the rate the user entered, the file the old one. A crash between the "UM" append and the
// "AK" rewrite must still be taken back, not mistaken for a booking that reached "AK".
TEST_F(BookingFilesTest, InterruptedForeignPurchaseAtANewRateIsTakenBack) {
    RegisterTestSecurity("123456", "Alpha AG");
    app.currentSecurity.foreignCurrency = 1;
    app.currentSecurity.currency = "US";
    app.currentSecurity.fxRate = 1.42f;
    WriteSecurityRecord("123456");
    const std::string before = AllFiles("123456");
    ReadSecurityRecord("123456");
    app.currentTransaction.date = "010394";
    app.currentTransaction.quantity = 10;
    app.currentTransaction.price = 100;
    ComputeCurrentTrade(true, 1.58f, 0);
    // What a kill after the append leaves: the AK rename fails, and so does every cut-back.
    SetDosFault({DosSysCall::Rename, 2, EIO});  // the note, then AK
    SetDosFault({DosSysCall::Truncate, 1, EIO, -1, true});
    ASSERT_FALSE(BookCurrentTrade("123456", ""));
    ClearDosFaults();
    ASSERT_NE(DepotFileBytes("UM123456.dat").find("\"010394\",\"K\""), std::string::npos) << "the append stays";
    ASSERT_NE(DepotFileBytes(std::string(kBookingNoteName)), "");
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::TakenBack);
    EXPECT_EQ(AllFiles("123456"), before);
}

// In a depot whose lock this program holds, a booking looks at the folder as often into a
// security of a thousand lines as into one of a few: the folder's names are known, and what
// the booking itself creates and renames it notes as it goes.
TEST_F(BookingFilesTest, AHeldDepotIsLookedAtAsOftenWhateverTheFilesSize) {
    DepotHolder holder;
    ASSERT_TRUE(LockDepot(kTestDepotPath, holder));
    RegisterTestSecurity("123456", "Alpha AG");
    RegisterTestSecurity("654321", "Beta AG");
    SetDosDurableWrites(false);  // the thousand lines need not wait for the disk
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(BookTestTrade("654321", true, "010394", 1, 25));
    SetDosDurableWrites(true);
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 1, 25));
    const auto looks = [](const char* wpk) {
        ClearDosFaults();
        EXPECT_TRUE(BookTestTrade(wpk, true, "020394", 1, 25));
        return std::pair{DosSysCallCount(DosSysCall::Stat) + DosSysCallCount(DosSysCall::Access),
                         DosSysCallCount(DosSysCall::ReadFolder)};
    };
    EXPECT_EQ(looks("654321"), looks("123456"));
    EXPECT_EQ(looks("654321").second, 0) << "no listing of a held folder it knows";
    EXPECT_LE(looks("654321").first, 10) << "stat-like calls of a booking";
    UnlockDepot();
}

}  // namespace
}  // namespace vermala
