// The real program in a real terminal (tmux, 80 x 25): on a depot holding 50 shares bought at
// 40, the user values it at a new price of 44, computes a free yield and stores a new price
// in the position analysis.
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

struct CalculationsInTmux : ProgramInTmux {
    void SetUp() override {
        OpenPane("vermala-calcs");
        if (IsSkipped()) return;
        const fs::path depot = scratch / "AAADEPOT" / "D1234XXX";
        fs::create_directories(depot);
        // Depot 1234 opens at start-up; Siemens bought twice (30 at 40 with fees), 10 sold.
        Put(scratch / "startfil.dat", "\"C:\\AAADEPOT\\D1234XXX\\\",0,1,\"AAADEPOT\",\"C:\\\",7,1,0,0,0,\"\"\r\n");
        Put(depot / "stamm.dat",
            "1,\"1234\",\"Muster\",\"Hans\",\"Weg 1\",\"35037 Marburg\",\"Bank\",\"4711\",8,1,.5,0,4,"
            "\"C:\\AAADEPOT\\D1234XXX\\\"\r\n");
        Put(depot / "aktienli.dat", "\"550000\",\"Siemens\"\r\n");
        Put(depot / "aktienso.dat", "");
        Put(depot / "ertrag.dat", "");
        Put(depot / "AK550000.dat", "50,40,\"010394\",40,1,0,\"DM\",1,1,1,0,\"\"\r\n");
        Put(depot / "UM550000.dat",
            "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
            "\"150194\",\"K\",30,39.6,12,1200,30,40,1,0,\"DM\",1,1\r\n"
            "\"150294\",\"K\",30,39.6,12,1200,60,40,1,0,\"DM\",1,1\r\n"
            "\"010394\",\"V\",10,45,5,445,50,40,1,0,\"DM\",1,1\r\n");
    }
    // Depot 1234 opens at start-up.
    void Start() { ProgramInTmux::Start("Depot-Nr.:1234   Name :Hans Muster"); }
    // Berechnungen, then the entry `downs` rows below the first.
    void Calculation(int downs) {
        Send({"M-b"});
        ASSERT_TRUE(WaitFor("Depotwertberechnung")) << Screen();
        for (int i = 0; i < downs; ++i) Send({"Down"});
        Send({"Enter"});
    }
};

TEST_F(CalculationsInTmux, ValuationYieldAndAnalysisOnABookedPosition) {
    Start();

    // Depotwertberechnung: the new price 44 for the 50 shares, then list and chart.
    Calculation(1);
    ASSERT_TRUE(WaitFor("jetzt nötig?")) << Screen();
    Send({"j"});
    ASSERT_TRUE(WaitFor("aktueller Kurs für Siemens    : DM")) << Screen();
    Type("44");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("50,00 Siemens   DM   40,00 DM  44,00 DM  2200,00 DM     200,00")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor(" Aktienanteil     :  100.00%   = DM    2200.00")) << Screen();
    EXPECT_NE(Screen().find(" Währungsanteil   :    0.00%   = DM       0.00"), std::string::npos) << Screen();
    Send({"Space"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    EXPECT_EQ(pane->File("AAADEPOT/D1234XXX/AK550000.dat"), "50,40,\"010394\",44,1,0,\"DM\",1,1,1,0,\"\"\r\n");

    // Renditeberechnung of a free constellation: a year from 80 to 88 at 8 % interest.
    Calculation(2);
    ASSERT_TRUE(WaitFor("Kennummern")) << Screen();
    Send({"M-l"});
    ASSERT_TRUE(WaitFor("Eingabe einer freien Konstellation")) << Screen();
    Type("150394");
    Send({"Tab"});
    Type("80");
    Send({"Tab", "Tab"});
    Type("150395");
    Send({"Tab"});
    Type("88");
    Send({"M-r"});
    ASSERT_TRUE(WaitFor("Die Anlagezeit beträt   360 Tage, =    1,0000 Jahre")) << Screen();
    EXPECT_NE(Screen().find("Die Rendite daher     10,00 % p.a."), std::string::npos) << Screen();
    EXPECT_NE(Screen().find("Rendite von      2,00 % p.a.!"), std::string::npos) << Screen();
    Send({"M-m"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    // Postenanalyse: bought twice, sold once; break-even (2400 - 445) / 50 = 39,10; then 48.
    Calculation(0);
    ASSERT_TRUE(WaitFor("Kennummern")) << Screen();
    Type("550000");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Analyse des Depotpostens :Siemens")) << Screen();
    EXPECT_NE(Screen().find("Gesamtinvestition     in DM :     2400,00    (  2 Posten)"), std::string::npos) << Screen();
    EXPECT_NE(Screen().find("Gesamtgewinn/-verlust in DM :      245,00"), std::string::npos) << Screen();
    EXPECT_NE(Screen().find("Breakevenkurs für neutrales Ergebnis: DM      39,10"), std::string::npos) << Screen();
    Send({"BTab", "BTab"});
    for (int i = 0; i < 9; ++i) Send({"DC"});
    Type("48");
    Send({"M-n"});
    ASSERT_TRUE(WaitFor("Gesamtgewinn/-verlust in DM :      445,00")) << Screen();
    EXPECT_EQ(pane->File("AAADEPOT/D1234XXX/AK550000.dat"), "50,40,\"010394\",48,1,0,\"DM\",1,1,1,0,\"\"\r\n");
    Send({"M-h"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    Exit();
}

}  // namespace
}  // namespace vermala
