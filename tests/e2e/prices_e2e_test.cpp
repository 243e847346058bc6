// The real program in tmux at 80 x 25, as a new user tries prices with their dates: two
// purchases and a sale value the holding at the sale's price, quotes of 2024-2026 read from a
// file with decimal commas value a past Stichtag at its year-end price, "Depotentwicklung"
// shows the months with the chart, a file with one bad line names it and writes nothing, and
// an undo of the sale takes its price back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {
namespace {

namespace fs = std::filesystem;

struct PricesInTmux : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-kurse"); }
    std::string Prices() const { return pane->File("AAADEPOT/D1234XXX/kurse.dat"); }
    void Trade(const std::string& date, bool purchase, const std::string& quantity, const std::string& price) {
        ChooseSecurity("M-e", "Umsatzeingabe", "u", "515100");
        ASSERT_TRUE(WaitFor("Umsatzerfassung")) << Screen();
        TypeTrade(date, purchase, quantity, price);
        ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
        Send({"M-o"});
        ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    }
    // "Depotrendite (IZF)" of all securities at `stichtag` (empty: today) on the screen.
    void DepotReturn(const std::string& stichtag, const std::string& value) {
        Send({"M-b"});
        ASSERT_TRUE(WaitFor("Depotrendite (IZF)")) << Screen();
        Send({"f"});
        ASSERT_TRUE(WaitFor("Kennummern")) << Screen();
        Send({"M-l"});
        ASSERT_TRUE(WaitFor("Stichtag (TTMMJJ):")) << Screen();
        if (!stichtag.empty()) Type(stichtag);
        Send({"Enter"});
        ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
        Send({"Enter"});
        ASSERT_TRUE(WaitFor("Gesamtdepot")) << Screen();
        EXPECT_TRUE(WaitFor(value)) << value << "\n" << Screen();
        Send({"Enter"});
        ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    }
    void Import(const std::string& file, const std::string& shown) {
        Send({"M-e"});
        ASSERT_TRUE(WaitFor("Kurse einlesen")) << Screen();
        Send({"k"});
        ASSERT_TRUE(WaitFor("Kurse einlesen aus der Datei")) << Screen();
        Type(file);
        Send({"Enter"});
        ASSERT_TRUE(WaitFor(shown)) << Screen();
        Send({"Enter"});
        ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    }
};

TEST_F(PricesInTmux, TradesQuotesAStichtagTheDevelopmentAndAnUndo) {
    Start();
    CreateDepot("1234", {"Muster", "Hans", "Hauptstr. 1", "35037 Marburg", "Sparkasse", "4711", "6", "1", ".5", "0", "1"},
                "Depot-Nr.:1234   Name :Hans Muster");
    if (HasFatalFailure()) return;
    ChooseSecurity("M-e", "Umsatzeingabe", "u", "515100");
    ASSERT_TRUE(WaitFor("Neues Wertpapier erfassen")) << Screen();
    Type("BASF AG");
    for (int i = 0; i < 6; ++i) Send({"Tab"});
    Type("010195");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Umsatzerfassung")) << Screen();
    TypeTrade("100124", true, "100", "335");
    ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
    Send({"M-o"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    Trade("150324", true, "50", "390.5");
    Trade("200624", false, "30", "402.8");
    // 120 pieces at the sale's 402,80, without any "Depotwertberechnung".
    DepotReturn("", "48336");

    Put(scratch / "KURSE.CSV", "Datum;WKN;Schlusskurs\r\n30.12.2024;515100;398,20\r\n30.12.2025;515100;410,00\r\n"
                               "02.01.2026;515100;415,50\r\n");
    Import("kurse.csv", "515100 BASF AG: 3 Kurse eingelesen");
    const std::string imported = Prices();
    EXPECT_NE(imported.find("\"301225\",\"515100\",410,1,\"I\"\r\n"), std::string::npos) << imported;
    DepotReturn("311225", "49200");  // 120 x 410,00

    Send({"M-b"});
    ASSERT_TRUE(WaitFor("Depotentwicklung")) << Screen();
    Send({"w"});
    ASSERT_TRUE(WaitFor("Stichtag (TTMMJJ):")) << Screen();
    Type("311225");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("01.2024")) << Screen();
    EXPECT_TRUE(WaitFor("Monat %")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    Put(scratch / "KURSE.CSV", "30.06.2026;515100;420,00\r\n31.07.2026;515100;0\r\n");
    Import("kurse.csv", "Zeile 2:");
    EXPECT_EQ(Prices(), imported) << "nothing written";

    // The undo of the sale takes its price back; the imported prices stay.
    Send({"M-c"});
    ASSERT_TRUE(WaitFor("Soll diese Buchung storniert werden?")) << Screen();
    Send({"M-j"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    const std::string after = Prices();
    EXPECT_EQ(after.find("\"200624\""), std::string::npos) << after;
    EXPECT_NE(after.find("\"301225\",\"515100\",410,1,\"I\"\r\n"), std::string::npos) << after;
    Exit();
}

}  // namespace
}  // namespace vermala
