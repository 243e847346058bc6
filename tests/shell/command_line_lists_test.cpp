// Every list on the command line gives the lines printing it from the menu writes into
// LPT1.PRN, apart from the encoding and the footer frame; on the delivered demo depot.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "output/printout.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "portfolio/depot_records.h"
#include "reports/holdings_list.h"
#include "reports/income_list.h"
#include "reports/liquidity_plan.h"
#include "reports/portfolio_value.h"
#include "reports/profit_and_loss.h"
#include "reports/transaction_list.h"
#include "shell/command_line.h"
#include "support/session.h"

namespace vermala {
namespace {

constexpr const char* kDemoFolder = "AAADEPOT/D1XXXXXX";

void OpenDemoDepot() {
    ResetSession();
    const std::filesystem::path demo = std::filesystem::path(VERMALA_SOURCE_DIR) / "data" / "demo" / "D1XXXXXX";
    std::filesystem::create_directories(DrivePath("AAADEPOT"));
    std::filesystem::copy(demo, DrivePath(kDemoFolder));
    WriteDriveFile("startfil.dat", "\"C:\\AAADEPOT\\D1XXXXXX\\\",0,1,\"AAADEPOT\",\"C:\\\",7,1,0,0,0,\"\"\r\n");
    app.depotPath = "C:\\AAADEPOT\\D1XXXXXX\\";
    ReadMasterData();
    InitScreen();
    MouseReset();
    HeadlessSetIdleLimit(20);
}

// The printer file as UTF-8 lines, each printout's five empty lines and framed footer left out.
std::vector<std::string> PrintedWithoutFooters() {
    const std::string bytes = ReadDriveFile("LPT1.PRN");
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    const std::string footer = PrintFooterLine();
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == footer) {
            kept.resize(kept.size() >= 6 ? kept.size() - 6 : 0);  // five empty lines and the rule above
            ++i;                                                   // the rule below
            continue;
        }
        kept.push_back(Cp437ToUtf8(lines[i]));
    }
    return kept;
}

std::vector<std::string> CommandLineLines(const std::vector<std::string>& args, int& status) {
    testing::internal::CaptureStdout();
    status = RunCommandLine(args);
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(out.substr(start, end - start));
    return lines;
}

struct MenuCase {
    std::vector<std::string> names;  // the command-line lists that together give the printout
    std::function<void()> keys;  // the menu's questions answered for all securities, the printer
    void (*menu)();
};

TEST(CommandLineLists, TextEqualsThePrintoutOfTheMenu) {
    const MenuCase cases[] = {
        {{"bestand"}, [] { TypeText("d"); }, ShowHoldingsList},
        {{"umsatz"}, [] { PressAlt('L'); TypeText("d"); }, ShowTransactionList},
        {{"guv"}, [] { PressAlt('L'); PressEnter(); TypeText("d"); }, ShowProfitAndLoss},
        {{"ertrag"}, [] { PressAlt('L'); PressEnter(); PressEnter(); TypeText("d"); }, ShowIncomeList},
        {{"liquiditaet"}, [] { PressEnter(); PressEnter(); TypeText("d"); }, ShowLiquidityPlan},
        // No new prices; the valuation list, then the chart on the same printer.
        {{"depotwert", "aufteilung"}, [] { PressEnter(); TypeText("d"); }, ShowPortfolioValuation},
    };
    for (const MenuCase& c : cases) {
        OpenDemoDepot();
        c.keys();
        c.menu();
        const std::string name = c.names.front();
        EXPECT_EQ(HeadlessPending(), 0u) << name;
        const std::vector<std::string> printed = PrintedWithoutFooters();
        std::vector<std::string> listed;
        for (const std::string& list : c.names) {
            int status = -1;
            const std::vector<std::string> lines = CommandLineLines({"--list", list, "--depot", "1"}, status);
            EXPECT_EQ(status, 0) << list;
            listed.insert(listed.end(), lines.begin(), lines.end());
        }
        EXPECT_GT(printed.size(), 8u) << name << ": the demo depot shows something";
        EXPECT_EQ(listed, printed) << name;
    }
}

TEST(CommandLineLists, CsvHasAHeaderAndOneRowPerBodyLine) {
    OpenDemoDepot();
    int status = -1;
    const std::vector<std::string> rows = CommandLineLines({"--list", "bestand", "--format", "csv", "--depot", "1"}, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(rows.size(), 9u);  // the header and eight holdings
    EXPECT_EQ(rows[0], "wpk,gattung,bestand,waehrung,durchschnittskurs,datum");
    EXPECT_EQ(rows[1], "113492,6% Bundesanleihe 93/03,5000,DM,92.9925,100196");
    EXPECT_EQ(rows[2], "452001,\"7,25% Weltbank 92/02\",5000,US,95.2601,010794");

    const std::vector<std::string> income = CommandLineLines({"--list", "ertrag", "--year", "95", "--type", "B",
                                                              "--format", "csv", "--depot", "1"}, status);
    ASSERT_EQ(income.size(), 2u);
    EXPECT_EQ(income[1], "100795,B,20,Siemens AG,723610,2.5,0,0,0,0,50,DM,1");
}

}  // namespace
}  // namespace vermala
