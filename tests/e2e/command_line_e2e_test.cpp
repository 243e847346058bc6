// A new user books two new securities in the real program (tmux, 80 x 25), leaves it, and the
// command line's lists and journal show both at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

struct CommandLineAfterTheProgram : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-cli"); }

    // "Eingaben" -> "Umsatzeingabe" for a security the depot does not know, entered as a
    // share, and one purchase computed and booked.
    void BuyNewShare(const std::string& wpk, const std::string& name, const std::string& date) {
        ChooseSecurity("M-e", "Umsatzeingabe", "u", wpk);
        ASSERT_TRUE(WaitFor("Neues Wertpapier erfassen")) << Screen();
        Type(name);
        for (int i = 0; i < 6; ++i) Send({"Tab"});
        Type("010195");
        Send({"Enter"});
        ASSERT_TRUE(WaitFor("Umsatzerfassung")) << Screen();
        Type(date);
        Send({"Tab", "Tab", "Tab"});
        Type("10");
        Send({"Tab"});
        Type("100");
        Send({"Enter"});
        ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
        Send({"M-o"});
        ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    }
    // The program's command line in the scratch folder: its standard output and error.
    std::string Run(const std::string& arguments, int& status) {
        const std::string command = "cd " + ShellQuote(scratch.string()) + " && " + ShellQuote(VERMALA_BINARY) + " " +
                                    arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[512];
        while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        status = pipe != nullptr ? pclose(pipe) : -1;
        return output;
    }
};

TEST_F(CommandLineAfterTheProgram, ListsAndJournalShowBothNewSecurities) {
    Start();
    CreateDepot("1234", {"Muster", "Hans", "Hauptstr. 1", "35037 Marburg", "Sparkasse", "4711", "6", "1", ".5", "0", "1"},
                "Depot-Nr.:1234   Name :Hans Muster");
    if (HasFatalFailure()) return;
    BuyNewShare("654321", "Alpha AG", "010394");
    if (HasFatalFailure()) return;
    BuyNewShare("514000", "Beta AG", "020394");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor("bekannte Wertpapiere : 2")) << Screen();
    Send({"M-s"});
    ASSERT_TRUE(WaitFor("Ende des Programmes")) << Screen();
    Send({"e"});
    ASSERT_TRUE(WaitFor("wirklich beenden")) << Screen();
    Send({"M-j"});
    ASSERT_TRUE(pane->WaitForFile("rc")) << Screen();
    ASSERT_EQ(pane->File("rc"), "rc=0\n") << pane->File("err");

    int status = -1;
    for (const std::string list : {"bestand", "umsatz"}) {
        const std::string output = Run("--list " + list + " --depot 1234", status);
        EXPECT_EQ(status, 0) << output;
        // In WPK order, as the menus list them.
        EXPECT_NE(output.find("Beta AG"), std::string::npos) << list << "\n" << output;
        EXPECT_NE(output.find("Alpha AG"), std::string::npos) << list << "\n" << output;
        EXPECT_LT(output.find("Beta AG"), output.find("Alpha AG")) << list << "\n" << output;
    }
    if (std::system("hledger --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "SKIPPED LOUDLY: hledger is not installed";
    const std::string balance = Run("--journal --depot 1234 | hledger -f - bal --flat", status);
    EXPECT_EQ(status, 0) << balance;
    EXPECT_NE(balance.find("10 \"654321\"  Depot:654321"), std::string::npos) << balance;
    EXPECT_NE(balance.find("10 \"514000\"  Depot:514000"), std::string::npos) << balance;
}

}  // namespace

}  // namespace vermala
