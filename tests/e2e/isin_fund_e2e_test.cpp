// The real program in a real terminal (tmux, 80 x 25): on a new EUR depot a user registers
// the ETF A0RPWH typed small, with its ISIN, as an Aktienfonds, registers Allianz by typing
// its German ISIN, finds the ETF again by its ISIN, and reads both ISINs back through the
// command line, whose journal hledger accepts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

struct IsinInTmux : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-isin"); }
    std::string File(const std::string& name) const { return pane->File("AAADEPOT/D2027XXX/" + name); }
    // The command line of the program in the scratch folder, its standard output.
    std::string Run(const std::string& arguments) const {
#ifndef VERMALA_BINARY
        return arguments;
#else
        const std::string out = (scratch / "out.txt").string();
        const std::string command = "cd " + ShellQuote(scratch.string()) + " && " + ShellQuote(VERMALA_BINARY) + " " +
                                    arguments + " > " + ShellQuote(out) + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(out, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
#endif
    }
    void Buy(const std::string& date, const std::string& quantity, const std::string& price, const std::string& amount) {
        ASSERT_TRUE(WaitFor("Umsatzerfassung")) << Screen();
        TypeTrade(date, true, quantity, price);
        ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
        EXPECT_TRUE(WaitFor("[ " + amount + " ")) << Screen();
        Send({"M-o"});
        ASSERT_TRUE(WaitFor("Depot-Nr.:2027")) << Screen();
    }
};

TEST_F(IsinInTmux, AnEtfWithItsIsinAndAGermanIsinTypedForTheWkn) {
    if (IsSkipped()) return;
    Start();
    CreateDepot("2027", {"Muster", "Eva", "", "", "", "", "0", "1", ".5", "0", "1"}, "Depot-Nr.:2027", "EUR");
    if (HasFatalFailure()) return;

    ChooseSecurity("M-e", "Umsatzeingabe", "u", "a0rpwh");
    ASSERT_TRUE(WaitFor("WPK= A0RPWH")) << Screen();
    Type("iShares Core MSCI World");
    for (int i = 0; i < 6; ++i) Send({"Tab"});
    Type("010126");
    Send({"M-i"});
    Type("IE00B4L5Y983");
    Send({"M-f", "M-k", "Enter"});
    Buy("150126", "3", "93.31", "282.73");
    EXPECT_EQ(File("isin.dat"), "\"A0RPWH\",\"IE00B4L5Y983\",1\r\n");
    EXPECT_EQ(File("AKA0RPWH.dat"), "3,94.24332,\"150126\",93.31,4,0,\"EU\",1,1,1,0,\"010126\"\r\n");

    // Allianz by its ISIN: the WKN comes from it, and so does the new security's ISIN.
    ChooseSecurity("M-e", "Umsatzeingabe", "u", "DE0008404005");
    ASSERT_TRUE(WaitFor("WPK= 840400")) << Screen();
    EXPECT_TRUE(WaitFor("[DE0008404005]")) << Screen();
    Type("Allianz");
    for (int i = 0; i < 6; ++i) Send({"Tab"});
    Type("010126");
    Send({"Enter"});
    Buy("160126", "25", "250", "6312.5");

    // The ETF found again by its ISIN, typed small.
    ChooseSecurity("M-e", "Umsatzeingabe", "u", "ie00b4l5y983");
    ASSERT_TRUE(WaitFor("Letztes Handelsdatum war :150126 letzter Kauf :150126")) << Screen();
    Send({"M-a"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:2027")) << Screen();
    Exit();

    const std::string csv = Run("--list bestand --format csv --depot 2027");
    EXPECT_NE(csv.find("840400,Allianz,25.00,EU,252.50,160126,DE0008404005\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("A0RPWH,iShares Core MSCI World,3.00,EU,94.24,150126,IE00B4L5Y983\n"), std::string::npos) << csv;
    if (std::system("hledger --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "SKIPPED LOUDLY: hledger is not installed";
    const std::string journal = Run("--journal --depot 2027 > depot.journal && hledger -f depot.journal check --strict");
    EXPECT_EQ(journal, "") << journal;
}

}  // namespace

}  // namespace vermala
