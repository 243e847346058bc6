// A depot read once as a value: its master data, settings and securities from the folder's
// files without writing any, stopping at the first damaged file; the undo plans on the folder
// the value was read from.
#include "portfolio/depot.h"

#include <gtest/gtest.h>

#include <string>

#include "portfolio/booking_history.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

using DepotValueTest = BookingDepotTest;

constexpr const char* kStamm =
    "2,\"1234\",\"Muster\",\"Max\",\"Weg 1\",\"80331 Ort\",\"Bank\",\"123\",6,1,.5,0,0,\"C:\\AAADEPOT\\D1234XXX\\\"\r\n";
constexpr const char* kList = "\"300300\",\"Gamma AG\"\r\n\"100100\",\"Alpha AG\"\r\n\"300300\",\"Gamma again\"\r\n";

TEST_F(DepotValueTest, ReadsMasterDataSettingsAndTheSortedSecuritiesWithoutWriting) {
    PutDepotFile("stamm.dat", kStamm);
    PutDepotFile("einstell.dat", "\"EUR\",801,9\r\n");
    PutDepotFile("aktienli.dat", kList);
    PutDepotFile("aktienso.dat", "old");
    ResetRaisedErrors();
    Depot depot;
    EXPECT_EQ(ReadDepotIn(kTestDepotPath, depot).code, 0);
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(depot.folder, kTestDepotPath);
    EXPECT_EQ(depot.master.ownerName, "Muster");
    EXPECT_EQ(depot.master.securityCount, 2);
    EXPECT_EQ(CurrencyOf(depot), HomeCurrency::Eur);
    EXPECT_EQ(depot.settings.churchTaxRate, 9);
    ASSERT_EQ(depot.securities.size(), 2U);
    EXPECT_EQ(depot.securities[0].wpk + depot.securities[1].wpk + depot.securities[1].name, "100100300300Gamma AG");
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), "old");
}

// The first damaged file ends the read: what comes after it is not read, and the failure
// names the file and line.
TEST_F(DepotValueTest, TheFirstDamagedFileEndsTheReadAndIsNamed) {
    const struct {
        const char* what;
        const char* stamm;
        const char* settings;  // nullptr: no settings file (a DM depot)
        const char* list;
        const char* failedFile;
        bool settingsRead;
    } cases[] = {
        {"stamm.dat damaged", "2,\"1234\",\"Muster\",\"Max\",\"Weg 1\",\"80331 Ort\",\"Bank\",\"123\",6x,1,.5,0,0,\"\"\r\n",
         "\"EUR\",801,9\r\n", kList, "stamm.dat", false},
        {"einstell.dat damaged", kStamm, "\"EUR\",-5,9\r\n", kList, "einstell.dat", true},
        {"aktienli.dat damaged", kStamm, nullptr, "\"300300\",\"Gamma AG\"\r\n\"100100\"x,\"Alpha AG\"\r\n",
         "aktienli.dat", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutDepotFile("stamm.dat", c.stamm);
        std::filesystem::remove(DepotHostPath("einstell.dat"));
        if (c.settings != nullptr) PutDepotFile("einstell.dat", c.settings);
        PutDepotFile("aktienli.dat", c.list);
        PutDepotFile("aktienso.dat", "old");
        ResetRaisedErrors();
        Depot depot;
        const ReadFailure failure = ReadDepotIn(kTestDepotPath, depot);
        EXPECT_NE(failure.code, 0);
        EXPECT_EQ(RaisedErrorCount(), 1);
        EXPECT_EQ(failure.dosPath, std::string(kTestDepotPath) + c.failedFile);
        EXPECT_EQ(failure.line, c.failedFile == std::string("aktienli.dat") ? 2 : 1);
        EXPECT_TRUE(depot.securities.empty());
        EXPECT_EQ(CurrencyOf(depot) == HomeCurrency::Eur, c.settingsRead && c.settings != nullptr);
        EXPECT_EQ(DepotFileBytes("aktienso.dat"), "old");
    }
    // A folder that is not there: told once, nothing read.
    ResetRaisedErrors();
    Depot depot;
    EXPECT_NE(ReadDepotIn("C:\\AAADEPOT\\D9999XXX\\", depot).code, 0);
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_TRUE(depot.securities.empty());
}

// A copied depot's "stamm.dat" names the folder it came from: the undo plans on the folder
// the value was read from, never on the one its path item names.
TEST_F(DepotValueTest, TheUndoPlansOnTheFolderTheDepotWasReadFrom) {
    RegisterTestSecurity("123456", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    Depot depot = OpenDepotValue();
    depot.master.depotPath = "C:\\AAADEPOT\\D9999XXX\\";
    UndoPlan plan;
    ASSERT_EQ(PlanUndo(depot, plan), UndoCheck::Ready);
    EXPECT_EQ(plan.entry.wpk, "123456");
    EXPECT_EQ(plan.booked.quantity, 100);
    // The other way round: a folder without a history has nothing to undo.
    std::filesystem::create_directories(DrivePath("AAADEPOT/D9999XXX"));
    depot.folder = "C:\\AAADEPOT\\D9999XXX\\";
    depot.master.depotPath = kTestDepotPath;
    EXPECT_EQ(PlanUndo(depot, plan), UndoCheck::NothingToUndo);
}

}  // namespace
}  // namespace vermala
