// A damaged line of a "UM" file, as every list, calculation and the journal meet it: the
// booking before it counts, the line and every one after it are left out, in all of them
// alike (a damaged quantity once became a phantom purchase of the 40 pieces before it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portfolio/line_format.h"
#include "reports/depot_return.h"
#include "reports/journal.h"
#include "reports/position_analysis.h"
#include "reports/report_fixture.h"
#include "reports/transaction_list.h"

namespace vermala {
namespace {

struct DamagedLineTest : ReportTest {
    void SetUp() override {
        ReportTest::SetUp();
        PutSecurities({{"100100", "Muster AG"}});
        PutLines("AK100100.dat", {R"(40,101,"020195",110,1,0,"DM",1,1,1,0,"")"});
        PutDepotFile("ER100100.dat", "\"010195\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
        PutDepotFile("ertrag.dat", "");
    }
};

TEST_F(DamagedLineTest, EveryListCalculationAndTheJournalSeeTheOneBookingBeforeIt) {
    const std::string opening = R"("010195"," ",0,0,0,0,0,0,1,0,"DM",1,1)";
    const std::string purchase = R"("020195","K",40,100,40,4040,40,101,1,0,"DM",1,1)";
    const std::string second = R"("030195","K",10,100,10,1010,50,101,1,0,"DM",1,1)";
    struct Case {
        const char* damage;
        std::string line;
    };
    const Case cases[] = {
        {"letters for the quantity", R"("025195","K",4x,100,40,4040,80,101,1,0,"DM",1,1)"},
        {"a text for the quantity", R"("025195","K","40",100,40,4040,80,101,1,0,"DM",1,1)"},
        {"an amount beyond every amount", R"("025195","K",40,100,40,1E+38,80,101,1,0,"DM",1,1)"},
        {"two items short", R"("025195","K",40,100,40,4040,80,101,1,0,"DM")"},
    };
    for (const Case& c : cases) {
        PutLines("UM100100.dat", {opening, purchase, c.line, second});
        ResetRaisedErrors();

        const TransactionListData list = ReadTransactions(app.depotPath, {"100100", "Muster AG"});
        ASSERT_EQ(list.rows.size(), 1u) << c.damage;
        EXPECT_EQ(list.rows[0].booking.date, "020195") << c.damage;

        const DepotReturnData ret = ReadDepotReturn(app.depotPath, {{"100100", "Muster AG"}}, "311295");
        ASSERT_EQ(ret.securities.size(), 1u) << c.damage;
        EXPECT_EQ(ret.securities[0].invested, 4040) << c.damage;

        const PositionSums sums = SumPositionTransactions(ReadPositionTransactions(app.depotPath, "100100"));
        EXPECT_EQ(sums.purchaseCount, 1) << c.damage;
        EXPECT_EQ(sums.purchases, 4040) << c.damage;

        int transactions = 0;
        for (const std::string& line : BuildJournal())
            transactions += !line.empty() && line[0] >= '0' && line[0] <= '9';
        EXPECT_EQ(transactions, 1) << c.damage;

        // Each read told the handler once, of the same file.
        EXPECT_EQ(RaisedErrorCount(), 4) << c.damage;
        EXPECT_EQ(LastReadFailure().dosPath, std::string(kTestDepotPath) + "UM100100.dat") << c.damage;
    }
}

}  // namespace
}  // namespace vermala
