// The real program in a real terminal (tmux, 80 x 25): a new user opens a depot in euros,
// enters 9 % church tax, buys a share and books today's dividend with the automatic taxes;
// and the demo depot converted by "Euro-Umstellung", read back through the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

// Builds the local date as DDMMYY, the form the date fields take. tm_mon counts from 0 and tm_year
// from 1900, hence the + 1 and the % 100: 5 March 2026 has month 2 and year 126 and gives
// "050326". Six digits and the terminator fit in the 8 bytes.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", local.tm_mday, local.tm_mon + 1, local.tm_year % 100);
    return text;
}

struct EuroInTmux : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-euro"); }
    // The command line of the program in the scratch folder, its standard output.
    std::string Run(const std::string& arguments) const {
#ifndef VERMALA_BINARY
        // With no program path compiled in there is nothing to run; handing the arguments back
        // keeps the parameter used and the function compiling.
        return arguments;
#else
        const std::string out = (scratch / "out.txt").string();
        // The folder, the program and the output file are quoted, but the arguments are not, so
        // the shell splits them into words. 2>&1 puts error messages into the returned text too.
        const std::string command = "cd " + ShellQuote(scratch.string()) + " && " + ShellQuote(VERMALA_BINARY) + " " +
                                    arguments + " > " + ShellQuote(out) + " 2>&1";
        // EXPECT, because an ASSERT cannot be used in a function that returns a value; after a
        // failure the output is still read and returned.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(out, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
#endif
    }
};

TEST_F(EuroInTmux, ANewEuroDepotBooksTodaysDividendWithTheFlatTax) {
    if (IsSkipped()) return;
    Start();
    CreateDepot("2026", {"Muster", "Eva", "", "", "", "", "0", "1", ".5", "0", "1"}, "Depot-Nr.:2026", "EUR");
    // A failed ASSERT inside a helper leaves that helper alone, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    EXPECT_EQ(pane->File("AAADEPOT/D2026XXX/einstell.dat"), "\"EUR\",0,0\r\n");

    Send({"M-s"});
    ASSERT_TRUE(WaitFor("Steuerangaben")) << Screen();
    Send({"t"});
    ASSERT_TRUE(WaitFor("Freistellungsauftrag EUR/Jahr:")) << Screen();
    Send({"M-9", "M-o"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:2026")) << Screen();

    // 100 shares at 50 EUR with 1 % fee.
    Send({"M-e"});
    ASSERT_TRUE(WaitFor("Umsatzeingabe")) << Screen();
    Send({"u"});
    ASSERT_TRUE(WaitFor("Kennummern")) << Screen();
    Type("654321");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Neues Wertpapier erfassen")) << Screen();
    EXPECT_TRUE(WaitFor("Währung       [EU]")) << Screen();
    Type("Alpha AG");
    for (int i = 0; i < 6; ++i) Send({"Tab"});
    Type("010195");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Umsatzerfassung")) << Screen();
    Type("010109");
    // Three tabs pass over the direction, which keeps its preset value; the end amount below shows
    // that it is a purchase.
    Send({"Tab", "Tab", "Tab"});
    Type("100");
    Send({"Tab"});
    Type("50");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
    // 100 x 50 = 5000, and the 1 % fee of 50 is added on a purchase: 5050.
    EXPECT_TRUE(WaitFor("Endbetrag: (EUR)[ 5050 ")) << Screen();
    EXPECT_TRUE(WaitFor("Währungskurs /EUR      [ 1 ")) << Screen();
    Send({"M-o"});
    ASSERT_TRUE(WaitFor("bekannte Wertpapiere : 1")) << Screen();

    // Today's dividend of 10 EUR a share: the flat tax reduced by the church tax.
    Send({"M-e"});
    ASSERT_TRUE(WaitFor("Umsatzeingabe")) << Screen();
    Send({"z"});
    ASSERT_TRUE(WaitFor("Kennummern")) << Screen();
    Type("654321");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Welche Art von Ertrag")) << Screen();
    Send({"d"});
    ASSERT_TRUE(WaitFor("Dividenden und Bezugsrechte")) << Screen();
    // Taken once, so that the typed date and the one expected in ertrag.dat agree even if midnight
    // passes in between.
    const std::string today = Today();
    Type(today);
    Send({"Tab"});
    Type("10");
    Send({"M-a", "M-r"});
    ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
    // Gross 100 x 10 = 1000. With 9 % church tax the flat tax is 1000 / 4.09 = 244.50; 5.5 % of
    // that is 13.4475, cut to 13.44, not rounded up; 9 % of it is 22.00. This leaves 1000 - 244.50
    // - 13.44 - 22 = 720.06.
    EXPECT_TRUE(WaitFor("KESt in EUR       [ 244.5 ")) << Screen();
    EXPECT_TRUE(WaitFor("SOlZ in EUR       [ 13.44 ")) << Screen();
    EXPECT_TRUE(WaitFor("Sonstiges in EUR  [ 22 ")) << Screen();
    EXPECT_TRUE(WaitFor("Sonstiges = 0,00 Abzüge + 22,00 Kirchensteuer (9 %)")) << Screen();
    EXPECT_TRUE(WaitFor("==>Kontogutschrift in EUR     720,06")) << Screen();
    Send({"M-o"});
    // Waits for the dialog's text to go as well, so that the file is read after the dialog has
    // closed.
    ASSERT_TRUE(WaitFor("Depot-Nr.:2026") && pane->WaitFor("Kontogutschrift", false)) << Screen();
    // The 0 after the dividend of 10 is the KÖSt; the church tax stands in the place of
    // "Sonstiges", before the credit.
    EXPECT_EQ(pane->File("AAADEPOT/D2026XXX/ertrag.dat"),
              "\"" + today + "\",\"D\",100,\"Alpha AG\",\"654321\",10,0,244.5,13.44,22,720.06,0,\"EU\",1,1\r\n");

    // The holdings on the screen, in EUR.
    Send({"M-l"});
    ASSERT_TRUE(WaitFor("Bestand")) << Screen();
    Send({"b"});
    ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
    Send({"b"});
    EXPECT_TRUE(WaitFor("Alpha AG")) << Screen();
    EXPECT_TRUE(WaitFor(" EU ")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(pane->WaitFor("Alpha AG", false)) << Screen();

    // The program in the pane has not been ended, so the command line must be able to read a depot
    // that is open there.
    const std::string income = Run("--list ertrag --depot 2026");
    EXPECT_NE(income.find("Summe der Kontogutschriften         : EUR     720,06"), std::string::npos) << income;
    EXPECT_NE(income.find("Steuerpflichtige Erträge            : EUR    1000,00"), std::string::npos) << income;
    const std::string journal = Run("--journal --depot 2026");
    EXPECT_NE(journal.find("Konto                               720.06 EUR"), std::string::npos) << journal;
    EXPECT_EQ(journal.find(" DM"), std::string::npos) << journal;
}

TEST_F(EuroInTmux, TheDemoDepotConvertedKeepsItsFiguresInEurAndItsBackupInDm) {
    if (IsSkipped()) return;
    const fs::path data = fs::path(VERMALA_SOURCE_DIR) / "data";
    // Creates just the last folder level, so AAADEPOT must already exist in the scratch folder.
    fs::copy(data / "demo" / "D1XXXXXX", scratch / "AAADEPOT" / "D1XXXXXX");
    fs::copy_file(data / "startfil.dat", scratch / "startfil.dat", fs::copy_options::overwrite_existing);
    const std::string dmValuation = Run("--list depotwert");
    // Fatal, because the backup is compared with this text later: two equal error messages would
    // otherwise pass for equal valuations.
    ASSERT_NE(dmValuation.find("DM 31050,00"), std::string::npos) << dmValuation;
    Start("Name :Max Muster");
    Send({"M-d"});
    ASSERT_TRUE(WaitFor("Euro-Umstellung")) << Screen();
    Send({"m"});
    ASSERT_TRUE(WaitFor("Das DM-Depot bleibt als Depot 1DM erhalten.")) << Screen();
    Send({"u"});
    ASSERT_TRUE(WaitFor("als Depot 1DM erhalten: C:\\AAADEPOT\\D1DMXXXX\\")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(pane->WaitFor("erhalten", false)) << Screen();

    // The DM shares' averages and each value divided by 1.95583 to the cent; the DM bond's
    // nominal too, its % average unchanged; the dollar share's rate.
    const std::string valuation = Run("--list depotwert");
    // BASF: 31050,00 DM / 1.95583 = 15875,61, while 90 x the shown 176,40 would give 15876,00, so
    // the value must not be worked out from the rounded price. Likewise the dollar rate: 4138,40 /
    // (60 x 95) = 0.726, shown as 0,73.
    for (const char* line : {"  2556,46 6% Bunde   %   92,99  % 102,50 EU  2620,37 EU     243,06",
                             "    90,00 BASF AG   EU  143,18 EU 176,40 EU 15875,61 EU    2989,81",
                             "    60,00 Microsof  US   66,83 US  95,00 EU  4138,40 EU    1131,32   0,73",
                             " Stück/EU Gattung"})
        EXPECT_NE(valuation.find(line), std::string::npos) << line << "\n" << valuation;
    EXPECT_EQ(valuation.find("DM"), std::string::npos) << valuation;
    // The backup is the DM depot it was.
    EXPECT_EQ(Run("--list depotwert --depot 1DM"), dmValuation);
    const std::string journal = Run("--journal");
    EXPECT_NE(journal.find("EUR"), std::string::npos);
    EXPECT_EQ(journal.find(" DM"), std::string::npos) << journal;
    // hledger is optional: where it cannot be run, this check is left out and the test still
    // passes.
    if (std::system("hledger --version >/dev/null 2>&1") == 0) {
        // The unnamed stream is closed at the end of this statement, so the journal is written out
        // before hledger reads it.
        std::ofstream(scratch / "eur.journal", std::ios::binary) << journal;
        const std::string check = "hledger -f " + ShellQuote((scratch / "eur.journal").string()) + " bal >/dev/null 2>&1";
        EXPECT_EQ(std::system(check.c_str()), 0) << "hledger does not read the EUR journal";
    }
}

}  // namespace
}  // namespace vermala
