// The real program in a real terminal (tmux, 80 x 25) on a fresh depot, across the turn of
// the century: bought 010799 and sold in part 150100 (194 days, not speculative, listed for
// the year 00), the yield from the last trade to today, bought 201225 and sold 150126 (25
// days, speculative), the position analysis, a negative quantity refused, and the command
// line's year 26.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

struct CenturyInTmux : ProgramInTmux {
    void SetUp() override { OpenPane("vermala-century"); }
    std::string File(const std::string& name) const { return pane->File("AAADEPOT/D1234XXX/" + name); }

    // "Eingaben" -> "Umsatzeingabe" for `wpk`; a new share is first named (interest date 010195).
    void OpenBooking(const std::string& wpk, const std::string& newName = "") {
        ChooseSecurity("M-e", "Umsatzeingabe", "u", wpk);
        if (HasFatalFailure()) return;
        if (!newName.empty()) {
            ASSERT_TRUE(WaitFor("Neues Wertpapier erfassen")) << Screen();
            Type(newName);
            for (int i = 0; i < 6; ++i) Send({"Tab"});
            Type("010195");
            Send({"Enter"});
        }
        ASSERT_TRUE(WaitFor("Umsatzerfassung")) << Screen();
    }
    // The booking dialog's fields, computed with Enter, until `message` shows.
    void Fill(const std::string& date, bool purchase, const std::string& quantity, const std::string& price,
              const std::string& message) {
        TypeTrade(date, purchase, quantity, price);
        ASSERT_TRUE(WaitFor(message)) << Screen();
    }
    void Book(const std::string& date, bool purchase, const std::string& quantity, const std::string& price) {
        Fill(date, purchase, quantity, price, "Eingabe OK");
        if (HasFatalFailure()) return;
        Send({"M-o"});
        ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    }
    // "Listen" -> "GuV" for `wpk` and the year `year`, on the screen.
    void ShowProfitForYear(const std::string& wpk, const std::string& year) {
        ChooseSecurity("M-l", "Liquiditätsplan", "g", wpk);
        ASSERT_TRUE(WaitFor("Welches Jahr ?")) << Screen();
        Send({"M-a", "M-j"});  // the box cleared, the year typed
        Type(year);
        Send({"Enter"});
        ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
        Send({"b"});
        ASSERT_TRUE(WaitFor("Gewinn und Verlust-Liste")) << Screen();
    }
    // The command line's output in the scratch folder.
    std::string CommandLine(const std::string& arguments) const {
#ifndef VERMALA_BINARY
        return arguments;
#else
        const std::string command = "cd " + ShellQuote(scratch.string()) + " && " + ShellQuote(VERMALA_BINARY) + " " + arguments;
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            std::array<char, 4096> chunk{};
            for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) out.append(chunk.data(), n);
            ::pclose(pipe);
        }
        return out;
#endif
    }
};

TEST_F(CenturyInTmux, HoldingPeriodsYearsAndYieldFrom1999To2026) {
    Start();
    CreateDepot("1234", {"Muster", "Hans", "Hauptstr. 1", "35037 Marburg", "Sparkasse", "4711", "6", "1", ".5", "0", "1"},
                "Depot-Nr.:1234   Name :Hans Muster");
    if (HasFatalFailure()) return;

    // 100 bought in the 1990s, 40 of them sold in 2000; a negative quantity is refused first.
    OpenBooking("654321", "Alpha AG");
    Book("010799", true, "100", "50");
    OpenBooking("654321");
    Fill("150100", false, "-40", "60", "/Bitte mehr als 0 Stk/");
    Send({"M-o"});  // refused: the dialog stays
    Send({"M-m", "End", "BSpace", "BSpace", "BSpace"});
    Type("40");
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Eingabe OK")) << Screen();
    Send({"M-o"});
    ASSERT_TRUE(WaitFor("Depot-Nr.:1234")) << Screen();
    EXPECT_EQ(File("ER654321.dat").substr(File("ER654321.dat").find("\r\n") + 2),
              "\"150100\",\"V\",40,60,2376,2020,356,32.7039,65.31333,26.7039,194,1,0,\"DM\",1,1\r\n");

    // The year 00 lists the sale, held 194 days and so not liable to speculation tax.
    ShowProfitForYear("654321", "00");
    EXPECT_TRUE(WaitFor("150100V  40,00   60,00  2376,00  2020,00   356,00  32,7  65,31   26,7 194")) << Screen();
    EXPECT_TRUE(WaitFor("Erträge ist DM      0,00")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    // The yield from the last trade (150100) to today, both filled in by the dialog.
    ChooseSecurity("M-b", "Renditeberechnung", "r", "654321");
    ASSERT_TRUE(WaitFor("[150100]")) << Screen();
    Send({"Tab"});
    Type("70");
    Send({"M-r"});
    EXPECT_TRUE(WaitFor("Die Anlagezeit beträt")) << Screen();
    EXPECT_TRUE(WaitFor("% p.a.!")) << Screen();
    EXPECT_EQ(Screen().find("fehlerhafter Eingaben"), std::string::npos) << Screen();
    Send({"M-m"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    // The position analysis shows the last purchase and sale on either side of the turn.
    ChooseSecurity("M-b", "Postenanalyse", "p", "654321");
    EXPECT_TRUE(WaitFor("Datum letzter KAUF    :01.07.99            Datum letzter VERKAUF :15.01.00")) << Screen();
    EXPECT_TRUE(WaitFor("Gesamtgewinn/-verlust in DM :      326,00")) << Screen();
    Send({"M-h"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    // Bought at Christmas 2025, sold in January 2026: 25 days, speculative.
    OpenBooking("654322", "Beta AG");
    Book("201225", true, "10", "100");
    OpenBooking("654322");
    Book("150126", false, "10", "120");
    EXPECT_NE(File("ER654322.dat").find("\"150126\",\"V\",10,120,1188,1010,178,253.7822,4.208333,247.7822,25,"),
              std::string::npos)
        << File("ER654322.dat");
    ShowProfitForYear("654322", "26");
    EXPECT_TRUE(WaitFor("150126V  10,00  120,00  1188,00  1010,00   178,00 253,8   4,21  247,8  25")) << Screen();
    EXPECT_TRUE(WaitFor("Erträge ist DM    178,00")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    // The command line asks for 2026 as "26": the 2026 sale, and not the one of 2000.
    const std::string listed = CommandLine("--list guv --depot 1234 --year 26");
    EXPECT_NE(listed.find("150126V  10,00  120,00  1188,00  1010,00   178,00 253,8   4,21  247,8  25"), std::string::npos)
        << listed;
    EXPECT_EQ(listed.find("150100V"), std::string::npos) << listed;
    EXPECT_NE(listed.find("im Jahre :26"), std::string::npos) << listed;

    Exit();
}

}  // namespace

}  // namespace vermala
