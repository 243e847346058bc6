// The journal of a depot: what hledger reads back must give the holdings the depot files hold.
#include "reports/journal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/depot_fixture.h"
#include "core/app_state.h"
#include "core/run_time_error.h"

namespace vermala {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct JournalTest : DepotTest {
    // One share bought twice and sold whole, one bond with interest, one dividend.
    void PutSmallDepot() {
        PutDepotFile("aktienso.dat", "\"123456\",\"Muster AG\"\r\n\"110000\",\"6% Bund 2001\"\r\n");
        PutDepotFile("UM123456.dat",
                     "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                     "\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n"
                     "\"150494\",\"K\",60,30,18,1818,100,28.28,1,0,\"DM\",1,1\r\n"
                     "\"300594\",\"V\",100,32,32,3168,0,0,1,0,\"DM\",1,1\r\n");
        PutDepotFile("UM110000.dat",
                     "\"010194\",\" \",0,0,0,0,0,0,2,0,\"DM\",1,.01\r\n"
                     "\"020295\",\"K\",10000,98.5,49.25,9899.25,10000,98.9925,2,0,\"DM\",1,.01\r\n");
        PutDepotFile("ertrag.dat",
                     "\"010694\",\"D\",200,\"Muster AG\",\"123456\",.8,90,40,3,0,117,0,\"DM\",1,1\r\n"
                     "\"010296\",\"D\",10000,\"6% Bund 2001\",\"110000\",.06,0,0,0,0,600,0,\"DM\",1,.01\r\n");
    }
};

TEST_F(JournalTest, EachBookingIsOneBalancedTransaction) {
    PutSmallDepot();
    const std::string journal = Joined(BuildJournal());
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_NE(journal.find("1994-03-15 * Kauf Muster AG  ; WPK 123456\n"
                           "    Depot:123456                        40 \"123456\" @@ 1000.00 DM\n"
                           "    Aufwand:Gebühren                    10.00 DM\n"
                           "    Konto                               -1010.00 DM\n\n"),
              std::string::npos)
        << journal;
    EXPECT_NE(journal.find("1994-05-30 * Verkauf Muster AG  ; WPK 123456\n"
                           "    Konto                               3168.00 DM\n"
                           "    Aufwand:Gebühren                    32.00 DM\n"
                           "    Depot:123456                        -100 \"123456\" @@ 3200.00 DM\n\n"),
              std::string::npos)
        << journal;
    EXPECT_NE(journal.find("1994-06-01 * Dividende Muster AG  ; WPK 123456\n"
                           "    Konto                               117.00 DM\n"
                           "    Aufwand:Steuern:KESt                40.00 DM\n"
                           "    Aufwand:Steuern:SolZ                3.00 DM\n"
                           "    Ertrag:Dividenden:123456            -160.00 DM\n"
                           "    Forderungen:KÖSt                    90.00 DM\n"
                           "    Ertrag:KÖSt-Gutschrift              -90.00 DM\n\n"),
              std::string::npos)
        << journal;
    EXPECT_NE(journal.find("1996-02-01 * Zinsen 6% Bund 2001  ; WPK 110000\n"), std::string::npos) << journal;
    // The opening lines carry no booking.
    EXPECT_EQ(journal.find("1994-01-01"), std::string::npos) << journal;
}

TEST(JournalTextTest, DatesAmountsAndQuantities) {
    EXPECT_EQ(JournalDate("311299"), "1999-12-31");
    EXPECT_EQ(JournalDate("010100"), "2000-01-01");
    EXPECT_EQ(JournalDate("150349"), "2049-03-15");
    EXPECT_EQ(JournalDate("150350"), "1950-03-15");
    EXPECT_EQ(PfennigText(Pfennigs(1010.0F)), "1010.00");
    EXPECT_EQ(PfennigText(Pfennigs(-0.05F)), "-0.05");
    EXPECT_EQ(PfennigText(Pfennigs(9899.25F)), "9899.25");
    EXPECT_EQ(PfennigText(Pfennigs(2.675F)), "2.67");  // the float below 2.675
    EXPECT_EQ(QuantityText(0.5F), "0.5");
    EXPECT_EQ(QuantityText(10000.0F), "10000");
    EXPECT_EQ(QuantityText(123456792.0F), "123456792");
}

// hledger is a Debian package; the test command installs it, a machine without it skips loudly.
TEST_F(JournalTest, HledgerBalanceGivesTheHoldings) {
    if (std::system("hledger --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "hledger is not installed";
    PutSmallDepot();
    const std::string journalPath = DrivePath("depot.journal").string();
    {
        std::ofstream out(journalPath, std::ios::binary);
        out << Joined(BuildJournal());
    }
    const std::string command = "hledger -f '" + journalPath + "' bal Depot --flat --no-total 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    // The share was sold whole; the bond is held at its nominal.
    EXPECT_EQ(output.find("\"123456\""), std::string::npos) << output;
    EXPECT_NE(output.find("10000 \"110000\"  Depot:110000"), std::string::npos) << output;
}

}  // namespace
}  // namespace vermala
