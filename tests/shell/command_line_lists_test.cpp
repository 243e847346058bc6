// Every list on the command line gives the lines printing it from the menu writes into
// LPT1.PRN, apart from the encoding and the footer frame; on the delivered demo depot.
#include <gtest/gtest.h>

#include <filesystem>
#include <array>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "entry/open_depot.h"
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
#include "support/test_depot_files.h"

namespace vermala {
namespace {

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

// A CSV line split into its fields (quoted fields may hold commas).
std::vector<std::string> CsvFields(const std::string& row) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (c == '"') {
            if (quoted && i + 1 < row.size() && row[i + 1] == '"') fields.back() += row[++i];
            else quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A printed figure in the CSV's form: blanks gone, a decimal point.
std::string AsCsvNumber(std::string printed) {
    printed.erase(0, printed.find_first_not_of(' '));
    for (char& c : printed)
        if (c == ',') c = '.';
    return printed;
}

// Where a CSV column stands in the printed line: the printed figures with a decimal comma
// are read left to right, each with its column's decimals.
struct PrintedFigure {
    int column;
    int decimals;
    bool onlySometimes = false;  // printed for foreign currencies only
};

struct CsvCase {
    std::vector<std::string> args;
    std::string header;
    std::string bodyLine;  // what a printed body line looks like
    int nameColumn;        // the CSV column of the name the line shows cut, or -1
    std::size_t nameWidth;
    std::vector<PrintedFigure> figures;
    // Further fields that are printed as they stand: CSV column, start in the line, length
    // (from the line's end when the start is negative).
    std::vector<std::array<int, 3>> texts;
};

TEST(CommandLineLists, EveryCsvFieldIsThePrintedColumnRowForRow) {
    const CsvCase cases[] = {
        {{"bestand"}, "wpk,gattung,bestand,waehrung,durchschnittskurs,datum,isin", R"(,\d\d .*\d{6}$)", 1, 22,
         {{2, 2}, {4, 2}}, {{5, -6, 6}}},
        {{"umsatz"}, "wpk,gattung,datum,art,menge,kurs,gebuehr,betrag,bestand,dukurs,waehrung,devisenkurs",
         R"(^\d{6} [KVDB] )", -1, 0, {{4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}, {{2, 0, 6}, {3, 7, 1}}},
        {{"guv"},
         "wpk,gattung,datum,menge,verkaufskurs,erloes,kosten,ertrag,rendite_vor_zinsen,zinsaufwand,"
         "rendite_nach_zinsen,tage",
         R"(^\d{6}V)", -1, 0, {{3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 1}, {9, 2}, {10, 1}},
         {{2, 0, 6}, {11, -4, 4}}},
        {{"ertrag"},
         "datum,art,stueck,gattung,wpk,betrag_je_einheit,koest,kest,solz,sonstige_abzuege,gutschrift_dm,waehrung,"
         "devisenkurs",
         R"(^\d{6} [DB])", 3, 10, {{5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}}, {{0, 0, 6}, {1, 7, 1}, {2, 8, 5}}},
        {{"liquiditaet"}, "wpk,gattung,termin,bestand,satz,erwartet,waehrung,devisenkurs", R"(^.{4}xx )", 1, 15,
         {{3, 2}, {4, 3}, {5, 2}, {7, 2, true}}, {}},
        {{"depotwert"}, "wpk,gattung,bestand,waehrung,durchschnittskurs,kurs,devisenkurs,kurswert_dm,einsatz_dm,gewinn_dm",
         R"(^ *-?\d+,\d\d \S)", 1, 8, {{2, 2}, {4, 2}, {5, 2}, {7, 2}, {9, 2}, {6, 2, true}}, {}},
    };
    for (const CsvCase& c : cases) {
        const std::string& name = c.args.front();
        OpenDemoDepot();
        int status = -1;
        std::vector<std::string> args = {"--list", name, "--depot", "1"};
        const std::vector<std::string> printed = CommandLineLines(args, status);
        ASSERT_EQ(status, 0) << name;
        args.insert(args.end(), {"--format", "csv"});
        const std::vector<std::string> rows = CommandLineLines(args, status);
        ASSERT_EQ(status, 0) << name;
        ASSERT_FALSE(rows.empty()) << name;
        EXPECT_EQ(rows[0], c.header) << name;

        std::vector<std::string> body;
        const std::regex bodyLine(c.bodyLine);
        for (const std::string& line : printed)
            if (std::regex_search(line, bodyLine)) body.push_back(line);
        ASSERT_EQ(body.size() + 1, rows.size()) << name << ": one row per printed body line";
        EXPECT_GT(body.size(), 3u) << name << ": the demo depot shows something";

        for (std::size_t r = 1; r < rows.size(); ++r) {
            const std::vector<std::string> fields = CsvFields(rows[r]);
            ASSERT_EQ(fields.size(), CsvFields(c.header).size()) << name << " row " << r;
            std::string line = body[r - 1];
            const std::string context = name + " row " + std::to_string(r) + ": " + line + " | " + rows[r];
            if (c.nameColumn >= 0) {
                // The name may hold figures of its own ("7,25% Weltbank"): it is blanked out.
                const std::string shown = fields[static_cast<std::size_t>(c.nameColumn)].substr(0, c.nameWidth);
                const std::size_t at = line.find(shown);
                ASSERT_NE(at, std::string::npos) << context;
                line.replace(at, shown.size(), std::string(shown.size(), ' '));
            }
            for (const auto& [column, start, length] : c.texts) {
                const std::size_t from = start >= 0 ? static_cast<std::size_t>(start)
                                                    : line.size() - static_cast<std::size_t>(-start);
                EXPECT_EQ(AsCsvNumber(line.substr(from, static_cast<std::size_t>(length))),
                          fields[static_cast<std::size_t>(column)])
                    << context;
            }
            std::size_t at = 0;
            for (const PrintedFigure& figure : c.figures) {
                const std::regex number("-?\\d+,\\d{" + std::to_string(figure.decimals) + "}");
                std::smatch found;
                const std::string rest = line.substr(at);
                if (!std::regex_search(rest, found, number)) {
                    EXPECT_TRUE(figure.onlySometimes) << context << ": column " << figure.column << " not printed";
                    continue;
                }
                EXPECT_EQ(AsCsvNumber(found.str()), fields[static_cast<std::size_t>(figure.column)])
                    << context << ": column " << figure.column;
                at += static_cast<std::size_t>(found.position() + found.length());
            }
        }
    }
}

TEST(CommandLineLists, CsvNumbersAreRoundedAsPrinted) {
    OpenDemoDepot();
    int status = -1;
    const std::vector<std::string> rows = CommandLineLines({"--list", "bestand", "--format", "csv", "--depot", "1"}, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(rows.size(), 9u);  // the header and eight holdings
    // The demo's securities have no ISIN: the last column is empty.
    EXPECT_EQ(rows[1], "113492,6% Bundesanleihe 93/03,5000.00,DM,92.99,100196,");
    EXPECT_EQ(rows[2], "452001,\"7,25% Weltbank 92/02\",5000.00,US,95.26,010794,");

    const std::vector<std::string> income = CommandLineLines({"--list", "ertrag", "--year", "95", "--type", "B",
                                                              "--format", "csv", "--depot", "1"}, status);
    ASSERT_EQ(income.size(), 2u);
    EXPECT_EQ(income[1], "100795,B,20,Siemens AG,723610,2.50,0.00,0.00,0.00,0.00,50.00,DM,1.00");
}

}  // namespace
}  // namespace vermala
