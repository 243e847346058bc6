// The real program in a real terminal (tmux, 80 x 25): on a fresh depot a new user registers
// a share, books two purchases, a sale, a dividend with the automatic taxes and a subscription
// right, then takes all five back with "Buchung stornieren", reading each question; the
// first purchase goes with the share's registration, so every file is then as before the
// share was entered, and a sixth undo finds nothing left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

struct UndoInTmux : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-undo"); }

    // Every file of the depot but the sorted list and the two record files.
    std::map<std::string, std::string> DepotFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(scratch / "AAADEPOT" / "D1234XXX")) {
            const std::string name = entry.path().filename().string();
            if (name == "aktienso.dat" || name == "buchhist.dat" || name == "storno.dat") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    }

    void OpenTransactionEntry() {
        ChooseSecurity("M-e", "Umsatzeingabe", "u", "654321");
    }
    // Date, direction, quantity and price computed; "&OK" books.
    void Trade(const std::string& date, bool purchase, const std::string& quantity, const std::string& price) {
        ASSERT_TRUE(WaitFor("Umsatzerfassung")) << Screen();
        TypeTrade(date, purchase, quantity, price);
        ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
    }
    void Book() {
        Send({"M-o"});
        ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    }
    // "d" dividend or "b" right, with the box for the automatic taxes when asked.
    void Income(const std::string& type, const std::string& date, const std::string& perUnit, bool autoTaxes) {
        ChooseSecurity("M-e", "Zinsen, Dividenden, BezR", "z", "654321");
        ASSERT_TRUE(WaitFor("Welche Art von Ertrag")) << Screen();
        Send({type});
        ASSERT_TRUE(WaitFor("Dividenden und Bezugsrechte")) << Screen();
        Type(date);
        Send({"Tab"});
        Type(perUnit);
        if (autoTaxes) Send({"M-a"});
        Send({"M-r"});
        ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
        Book();
    }
    // The question of one undo, line by line, then "Ja".
    void Undo(std::initializer_list<std::string> lines,
              const std::string& question = "Soll diese Buchung storniert werden?") {
        ASSERT_TRUE(WaitFor(question)) << Screen();
        for (const std::string& line : lines) EXPECT_TRUE(WaitFor(line)) << line << "\n" << Screen();
        Send({"M-j"});
        ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    }
};

TEST_F(UndoInTmux, FiveBookingsTakenBackLeaveTheFilesOfBeforeTheFirstPurchase) {
    Start();
    CreateDepot("1234", {"Muster", "Hans", "Hauptstr. 1", "35037 Marburg", "Sparkasse", "4711", "6", "1", ".5", "0", "1"},
                "Depot-Nr.:1234   Name :Hans Muster");
    if (HasFatalFailure()) return;
    // The depot as made, but for the note every booking leaves (emptied) behind.
    std::map<std::string, std::string> beforeRegistration = DepotFiles();
    beforeRegistration["buchung.dat"] = "";

    OpenTransactionEntry();
    ASSERT_TRUE(WaitFor("Neues Wertpapier erfassen")) << Screen();
    Type("Alpha AG");
    for (int i = 0; i < 6; ++i) Send({"Tab"});
    Type("010195");
    Send({"Enter"});
    Trade("010394", true, "100", "50");
    Book();
    OpenTransactionEntry();
    Trade("150394", true, "50", "60");
    Book();
    OpenTransactionEntry();
    Trade("300494", false, "30", "70");
    Book();
    Income("d", "010594", "1", true);
    Income("b", "020594", ".5", false);

    // The first undo through the menu, the others by Alt+C.
    Send({"M-e"});
    ASSERT_TRUE(WaitFor("Buchung stornieren")) << Screen();
    Send({"Up"});
    ASSERT_TRUE(WaitFor("Zurücknehmen der zuletzt erfassten Buchung")) << Screen();
    Send({"Enter"});
    Undo({"Bezugsrecht vom 02.05.1994", "WPK 654321  Alpha AG", "Menge: 120,00   Betrag pro Stück: 0,50 DM",
          "Endbetrag: 60,00"});
    Send({"M-c"});
    Undo({"Dividende vom 01.05.1994", "WPK 654321  Alpha AG", "Menge: 120,00   Betrag pro Stück: 1,00 DM",
          "Endbetrag: 87,75"});
    Send({"M-c"});
    Undo({"Verkauf vom 30.04.1994", "WPK 654321  Alpha AG", "Menge: 30,00   Kurs: 70,00 DM", "Endbetrag: 2079,00"});
    Send({"M-c"});
    Undo({"Kauf vom 15.03.1994", "WPK 654321  Alpha AG", "Menge: 50,00   Kurs: 60,00 DM", "Endbetrag: 3030,00"});
    Send({"M-c"});
    Undo({"Kauf vom 01.03.1994", "WPK 654321  Alpha AG", "Menge: 100,00   Kurs: 50,00 DM", "Endbetrag: 5050,00"},
         "Soll diese Buchung samt Erfassung des Papiers storniert werden?");
    EXPECT_EQ(DepotFiles(), beforeRegistration);

    // The share is known no longer; the holdings list is empty.
    EXPECT_TRUE(WaitFor("bekannte Wertpapiere : 0")) << Screen();
    Send({"M-l"});
    ASSERT_TRUE(WaitFor("Liquiditätsplan")) << Screen();
    Send({"b"});
    ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
    Send({"b"});
    ASSERT_TRUE(WaitFor("Depot-Bestand")) << Screen();
    EXPECT_TRUE(WaitFor("Posten : 0")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    Send({"M-c"});
    ASSERT_TRUE(WaitFor("Keine Buchung zum Stornieren vorhanden.")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    EXPECT_EQ(DepotFiles(), beforeRegistration);

    Send({"M-s"});
    ASSERT_TRUE(WaitFor("Ende des Programmes")) << Screen();
    Send({"e"});
    ASSERT_TRUE(WaitFor("wirklich beenden")) << Screen();
    Send({"M-j"});
    ASSERT_TRUE(pane->WaitForFile("rc")) << Screen();
    EXPECT_EQ(pane->File("rc"), "rc=0\n") << pane->File("err");
}

}  // namespace

}  // namespace vermala
