// The real program in a real terminal (tmux, 80 x 25): the start-up depot's holdings in the
// viewer, and its profit and loss of all securities on the printer, through the menu "Listen".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>
#include <thread>

#include "support/program_in_tmux.h"
#include "support/tmux_pane.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

struct ListsInTmux : ProgramInTmux {
    void SetUp() override {
        OpenPane("vermala-lists");
        if (IsSkipped()) return;
        const fs::path depot = scratch / "AAADEPOT" / "D1234XXX";
        fs::create_directories(depot);
        PutLine(scratch / "startfil.dat", R"("C:\AAADEPOT\D1234XXX\",0,1,"AAADEPOT","C:\",7,1,0,0,0,"")");
        PutLine(depot / "stamm.dat",
            R"(2,"1234","Muster","Hans","Hauptstr. 1","35037 Marburg","Sparkasse","4711",5.5,1,.5,0,4,"C:\AAADEPOT\D1234XXX\")");
        PutLine(depot / "aktienli.dat", "\"500500\",\"Ford Motor\"\r\n\"100100\",\"Bayer AG\"");
        PutLine(depot / "aktienso.dat", "");
        PutLine(depot / "ertrag.dat", R"("150594","D",30,"Bayer AG","100100",1.5,20.25,11.25,0,0,30,0,"DM",1,1)");
        PutLine(depot / "UM100100.dat", "\"010394\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                                    "\"150394\",\"K\",50,300,150,15150,50,303,1,0,\"DM\",1,1\r\n"
                                    "\"200694\",\"V\",20,320,32,6368,30,303,1,0,\"DM\",1,1");
        PutLine(depot / "AK100100.dat", R"(30,300.3,"200694",320,1,0,"DM",1,1,1,1.5,"100594")");
        PutLine(depot / "AK500500.dat", R"(0,0,"150594",50,1,1,"US",1.65,1,1.6,.6,"010394")");
        PutLine(depot / "ER100100.dat", "\"150394\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                                    "\"200694\",\"V\",20,320,6393.6,6006,387.6,117.5,66.07,97.5,95,1,0,\"DM\",1,1");
        PutLine(depot / "ER500500.dat", "\"030394\",\"V\",0,0,0,0,0,0,0,0,0,1,1,\"US\",1.62,1\r\n"
                                    "\"150594\",\"V\",120,52,10240,9360,880,56.1,52.5,52.9,72,1,1,\"US\",1.65,1");
    }
    static void PutLine(const fs::path& path, const std::string& line) { Put(path, line + "\r\n"); }

    // Depot 1234 opens at start-up.
    void Start() { ProgramInTmux::Start("Depot-Nr.:1234   Name :Hans Muster"); }
};

TEST_F(ListsInTmux, HoldingsOnScreenAndProfitAndLossOfAllSecuritiesOnThePrinter) {
    Start();

    // Listen -> Bestand, on the screen: the one security still held, and the count.
    Send({"M-l"});
    ASSERT_TRUE(WaitFor("Liquiditätsplan")) << Screen();
    Send({"b"});
    ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
    Send({"b"});
    ASSERT_TRUE(WaitFor("Depot-Bestand")) << Screen();
    EXPECT_TRUE(WaitFor("St    30,00 Bayer AG              100100 DM  300,30     200694")) << Screen();
    EXPECT_NE(Screen().find("Posten : 1"), std::string::npos) << Screen();
    EXPECT_EQ(Screen().find("Ford Motor"), std::string::npos) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();

    // Listen -> GuV, all securities, all years, on the printer: two pages and the totals.
    Send({"M-l"});
    ASSERT_TRUE(WaitFor("Liquiditätsplan")) << Screen();
    Send({"g"});
    ASSERT_TRUE(WaitFor("Kennummern")) << Screen();
    Send({"M-l"});
    ASSERT_TRUE(WaitFor("Welches Jahr ?")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
    Send({"d"});
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    const std::string printed = pane->File("LPT1.PRN");
    const std::size_t bayer = printed.find("200694V  20,00  320,00  6393,60  6006,00   387,60 117,5  66,07   97,5  95\r\n");
    const std::size_t ford = printed.find("150594V 120,00   52,00 10240,00  9360,00   880,00  56,1  52,50   52,9  72\r\n");
    const std::size_t totals = printed.find("Summenseite der Ertr\x84ge f\x81r das Depot Nr. 1234 im Jahre :alle\r\n");
    ASSERT_NE(bayer, std::string::npos) << printed;
    ASSERT_NE(ford, std::string::npos) << printed;
    ASSERT_NE(totals, std::string::npos) << printed;
    EXPECT_LT(bayer, ford);  // ascending WPK
    EXPECT_LT(ford, totals);
    EXPECT_NE(printed.find("Saldo der Ertr\x84ge                               : DM    1267,60\r\n", totals),
              std::string::npos) << printed;
    EXPECT_NE(printed.find("ergibt ein Spekulationssteuerpflicht von          DM    1149,03\r\n", totals),
              std::string::npos) << printed;

    Exit();
}

// Listen -> Umsatz of one security, Zins- und Dividendenzahlung of all years and
// Liquiditätsplan, each on the screen with its lines and totals.
TEST_F(ListsInTmux, TransactionsIncomeAndLiquidityPlanOnTheScreen) {
    // A key (or typed text) and what the screen shows next.
    struct Step {
        const char* keys;
        bool typed;
        const char* then;
    };
    struct ListRun {
        std::vector<Step> steps;  // from the menu "Listen" up to the output question
        const char* title;        // of the viewer
        std::vector<const char*> shown;
    };
    const ListRun runs[] = {
        {{{"u", false, "Kennummern"}, {"100100", true, ""}, {"Enter", false, ""}},
         "Depot-Umsätze",
         {"Umsätze in Bayer AG  -  WPK = 100100",
          "│ 150394 K St    50,00 300,00 DM 150,00 DM 15150,00  St    50,00DM  303,00",
          "│ 200694 V St    20,00 320,00 DM  32,00 DM  6368,00  St    30,00DM  303,00", "Umsatzposten : 2"}},
        // All securities, all years, dividends only.
        {{{"z", false, "Kennummern"}, {"M-l", false, "Welches Jahr ?"}, {"Enter", false, "Welche Zahlungen ?"},
          {"Enter", false, ""}},
         "Divi-Liste",
         {"│ 150594 D   30 Bayer AG   DM  1,50   20,25   11,25   0,00    0,00    30,00",
          "Summe der Bardividenden             : DM      45,00", "Summe der Kontogutschriften         : DM      30,00"}},
        // Dividends only, DM only: Bayer's last dividend on the 30 shares held.
        {{{"l", false, "Nur Zinsen"}, {"Enter", false, "Nur DM-Erträge"}, {"Enter", false, ""}},
         "Liquiditätsplan",
         {"Liquiditätsplan für das Depot 1234  -  Muster, Hans",
          "│ 1005xx St    30,00 Bayer AG       DM    1,500  DM      45,00",
          "insgesamt ca. (unter Vorbehalt FW-Kurse)    : DM      45,00"}},
    };
    Start();
    for (const ListRun& run : runs) {
        Send({"M-l"});
        ASSERT_TRUE(WaitFor("Liquiditätsplan")) << Screen();
        for (const Step& step : run.steps) {
            if (step.typed)
                Type(step.keys);
            else
                Send({step.keys});
            if (*step.then != '\0') ASSERT_TRUE(WaitFor(step.then)) << Screen();
        }
        ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
        Send({"b"});
        ASSERT_TRUE(WaitFor("< " + std::string(run.title) + " >")) << Screen();
        for (const char* line : run.shown) EXPECT_TRUE(WaitFor(line)) << run.title << "\n" << Screen();
        Send({"Enter"});
        ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
    }
    Exit();
}

// A printer that takes its time (a FIFO whose buffer is full, read only once the test has
// seen the message): "Der Ausdruck erfolgt jetzt." is on the terminal while the printout
// waits for it, not only in video memory until the next wait for input.
TEST_F(ListsInTmux, TheMessageIsShownWhileASlowPrinterBlocks) {
    const std::string fifo = (scratch / "LPT1.PRN").string();
    const std::string drain = (scratch / "drain").string();
    ASSERT_EQ(Shell("mkfifo " + ShellQuote(fifo) + " && echo ok"), "ok\n");
    // Holds both ends, fills the pipe, lets it drain once the file "drain" is there (after
    // 10 s at the latest), and ends by itself.
    Shell("nohup sh -c 'exec 3<>" + fifo + "; head -c 65536 /dev/zero >&3; i=0; while [ ! -e " + drain +
          " ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i + 1)); done; timeout 10 cat <&3 >/dev/null'"
          " >/dev/null 2>&1 &");
    Start();
    Send({"M-l"});
    ASSERT_TRUE(WaitFor("Liquiditätsplan")) << Screen();
    Send({"g"});
    ASSERT_TRUE(WaitFor("Kennummern")) << Screen();
    Send({"M-l"});
    ASSERT_TRUE(WaitFor("Welches Jahr ?")) << Screen();
    Send({"Enter"});
    ASSERT_TRUE(WaitFor("Wo soll die Ausgabe erfolgen")) << Screen();
    const auto asked = std::chrono::steady_clock::now();
    Send({"d"});
    ASSERT_TRUE(WaitFor("Der Ausdruck erfolgt jetzt.")) << Screen();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2)) << "shown only once printed";
    EXPECT_EQ(Screen().find("Wo soll die Ausgabe erfolgen"), std::string::npos) << Screen();
    std::ofstream(drain) << "";
    // Once the printer has taken it all, the main window is back.
    ASSERT_TRUE(WaitFor("Vermala - InfoFenster")) << Screen();
}

}  // namespace

}  // namespace vermala
