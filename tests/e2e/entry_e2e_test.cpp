// The real program in a real terminal (tmux, 80 x 25): on a fresh depot with fees of 1 % and
// 0.5 % a new user buys 40 shares at 25 and 60 at 30, sells all 100 at 32 45 days later, and
// books a dividend of 0.80 DM on 200 shares of another security with the automatic taxes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

struct EntryInTmux : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-entry"); }
    std::string File(const std::string& name) const { return pane->File("AAADEPOT/D1234XXX/" + name); }

    // "Eingaben" -> "Umsatzeingabe", the security chosen by its number.
    void OpenTransactionEntry(const std::string& wpk) {
        ChooseSecurity("M-e", "Umsatzeingabe", "u", wpk);
    }
    void NewShare(const std::string& name) {
        ASSERT_TRUE(WaitFor("Neues Wertpapier erfassen")) << Screen();
        Type(name);
        for (int i = 0; i < 6; ++i) Send({"Tab"});
        Type("010195");
        Send({"Enter"});
    }
    // Date, direction, quantity and price, computed with Enter; the fee and end amount shown.
    void Compute(const std::string& date, bool purchase, const std::string& quantity, const std::string& price,
                 const std::string& fee, const std::string& amount) {
        ASSERT_TRUE(WaitFor("Umsatzerfassung")) << Screen();
        TypeTrade(date, purchase, quantity, price);
        ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
        EXPECT_TRUE(WaitFor("[ " + fee + " ")) << Screen();
        EXPECT_TRUE(WaitFor("[ " + amount + " ")) << Screen();
        Send({"M-o"});
        ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    }
};

TEST_F(EntryInTmux, WorkedExampleOfPurchasesASaleAndADividend) {
    Start();
    CreateDepot("1234", {"Muster", "Hans", "Hauptstr. 1", "35037 Marburg", "Sparkasse", "4711", "6", "1", ".5", "0", "1"},
                "Depot-Nr.:1234   Name :Hans Muster");
    if (HasFatalFailure()) return;

    OpenTransactionEntry("654321");
    NewShare("Alpha AG");
    Compute("010394", true, "40", "25", "10", "1010");
    ASSERT_TRUE(WaitFor("bekannte Wertpapiere : 1")) << Screen();
    OpenTransactionEntry("654321");
    ASSERT_TRUE(WaitFor("letzter Kauf :010394")) << Screen();
    Compute("150394", true, "60", "30", "18", "1818");
    OpenTransactionEntry("654321");
    Compute("300494", false, "100", "32", "32", "3168");

    EXPECT_EQ(File("UM654321.dat"), "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                                    "\"010394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n"
                                    "\"150394\",\"K\",60,30,18,1818,100,28.28,1,0,\"DM\",1,1\r\n"
                                    "\"300494\",\"V\",100,32,32,3168,0,0,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(File("ER654321.dat"), "\"\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                                    "\"300494\",\"V\",100,32,3168,2828,340,96.18104,21.21,90.18106,45,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(File("AK654321.dat"), "0,0,\"300494\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");

    OpenTransactionEntry("514000");
    NewShare("Beta AG");
    Compute("020594", true, "200", "50", "100", "10100");

    // "Eingaben" -> "Zinsen, Dividenden, BezR": a dividend with the automatic taxes.
    ChooseSecurity("M-e", "Zinsen, Dividenden, BezR", "z", "514000");
    ASSERT_TRUE(WaitFor("Welche Art von Ertrag")) << Screen();
    Send({"d"});
    ASSERT_TRUE(WaitFor("Dividenden und Bezugsrechte")) << Screen();
    Type("010694");
    Send({"Tab"});
    Type("0.8");
    Send({"M-a", "M-r"});
    ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
    EXPECT_TRUE(WaitFor("KÖSt in DM        [ 90 ")) << Screen();
    EXPECT_TRUE(WaitFor("KESt in DM        [ 40 ")) << Screen();
    EXPECT_TRUE(WaitFor("SOlZ in DM        [ 3 ")) << Screen();
    EXPECT_TRUE(WaitFor("==>Kontogutschrift in DM      117,00")) << Screen();
    Send({"M-o"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    EXPECT_EQ(File("ertrag.dat"), "\"010694\",\"D\",200,\"Beta AG\",\"514000\",.8,90,40,3,0,117,0,\"DM\",1,1\r\n");
    EXPECT_EQ(File("AK514000.dat"), "200,49.915,\"020594\",50,1,0,\"DM\",1,1,1,.8,\"010694\"\r\n");
    EXPECT_EQ(File("buchung.dat"), "");

    Exit();
}

// A WKN with letters, typed small as a new user would: registered in capitals, as a share,
// under file names in capitals, and found again by its number.
TEST_F(EntryInTmux, AWknTypedSmallIsRegisteredAndBookedInCapitals) {
    Start();
    CreateDepot("1234", {"Muster", "Hans", "Hauptstr. 1", "35037 Marburg", "Sparkasse", "4711", "6", "1", ".5", "0", "1"},
                "Depot-Nr.:1234   Name :Hans Muster");
    if (HasFatalFailure()) return;
    OpenTransactionEntry("a0rpwh");
    ASSERT_TRUE(WaitFor("WPK= A0RPWH")) << Screen();
    NewShare("iShares Core MSCI World");
    Compute("150126", true, "40", "25", "10", "1010");
    EXPECT_EQ(File("aktienli.dat"), "\"A0RPWH\",\"iShares Core MSCI World\"\r\n");
    EXPECT_EQ(File("AKA0RPWH.dat"), "40,25.25,\"150126\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    OpenTransactionEntry("A0RPWH");
    ASSERT_TRUE(WaitFor("Letztes Handelsdatum war :150126 letzter Kauf :150126")) << Screen();
    Send({"M-a"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    Exit();
}

}  // namespace

}  // namespace vermala
