// `vermala --list rendite [--date TTMMJJ]`: the lines the menu's printout of "Depotrendite" gives,
// the same figures as CSV, and the options it takes and refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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
#include "reports/depot_return.h"
#include "shell/command_line.h"
#include "support/session.h"
#include "support/test_depot_files.h"

namespace vermala {
namespace {

// Checks the rendite list of the command line in three ways: its text against the menu's printout,
// its CSV against its text, and its options against the messages of ParseCommandLine. Tests that
// run a list open the demo depot first, then call CommandLineLines, which captures standard output
// around RunCommandLine and has Lines cut it at a given end marker. The tests then pick rows and
// columns out of the result by position, so a changed list layout shows up as shifted indices
// here.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    // A piece counts when its end marker follows: "a\nb" gives just "a", and an empty text gives
    // no lines. Stepping on by end.size() skips both characters of "\r\n".
    for (std::size_t start = 0, stop; (stop = text.find(end, start)) != std::string::npos; start = stop + end.size())
        lines.push_back(text.substr(start, stop - start));
    return lines;
}

std::vector<std::string> CommandLineLines(const std::vector<std::string>& args, int& status) {
    // GoogleTest allows one capture of standard output at a time, so it has to be ended by
    // GetCapturedStdout before the next run. Standard error is not captured, so an error line
    // stays visible in the test's own output.
    testing::internal::CaptureStdout();
    status = RunCommandLine(args);
    return Lines(testing::internal::GetCapturedStdout(), "\n");
}

TEST(CommandLineReturn, TextEqualsThePrintoutOfTheMenu) {
    OpenDemoDepot();
    // The keys are queued before ShowDepotReturn starts, in the order of its questions: which
    // securities, the date closed with Enter, the output device.
    PressAlt('L');  // "A&lle"
    TypeText("311296");
    PressEnter();
    TypeText("d");  // the printer
    ShowDepotReturn();
    // Keys left over would mean the menu asked fewer questions than are answered here, and the
    // printout could belong to another choice.
    ASSERT_EQ(HeadlessPending(), 0u);
    std::vector<std::string> printed;
    for (const std::string& line : Lines(ReadDriveFile("LPT1.PRN"), "\r\n")) printed.push_back(Cp437ToUtf8(line));
    // Without the five empty lines, the rules and the maker's line of the printout.
    ASSERT_GT(printed.size(), 8u);
    // Pins the end of the printout before it is cut: five empty lines, a rule, the footer and a
    // rule make the eight lines removed next. The size check above keeps both unsigned
    // subtractions from wrapping.
    ASSERT_EQ(printed[printed.size() - 2], Cp437ToUtf8(PrintFooterLine()));
    printed.resize(printed.size() - 8);

    int status = -1;
    EXPECT_EQ(CommandLineLines({"--list", "rendite", "--depot", "1", "--date", "311296"}, status), printed);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed[1], "Stichtag 31.12.96, Beträge in DM, Wert zum letzten erfassten Kurs");
}

// The fields of a list line: WPK and name by position, then the figures between blanks.
std::vector<std::string> TextFields(const std::string& line) {
    std::vector<std::string> fields;
    // Six places of WPK, a blank and eight of the name make 15, as in "100100 Muster A". A line
    // with fewer characters makes substr throw.
    std::string rest = line.substr(15), field;
    // The added blank closes the last figure, which has no blank of its own behind it. Further
    // blanks in a row find field empty and add nothing.
    for (const char c : rest + " ") {
        if (c != ' ') {
            field += c == ',' ? '.' : c;
        } else if (!field.empty()) {
            fields.push_back(field);
            field.clear();
        }
    }
    return fields;
}

TEST(CommandLineReturn, CsvHasTheFiguresOfTheTextRoundedAsPrinted) {
    OpenDemoDepot();
    int status = -1;
    const std::vector<std::string> text = CommandLineLines({"--list", "rendite", "--depot", "1", "--date", "311296"}, status);
    const std::vector<std::string> csv =
        CommandLineLines({"--list", "rendite", "--depot", "1", "--date", "311296", "--format", "csv"}, status);
    EXPECT_EQ(status, 0);
    // Header, one security and the total are the least that can be compared; it also keeps the
    // subtraction of 2 below from wrapping.
    ASSERT_GE(csv.size(), 3u);
    EXPECT_EQ(csv[0], "wpk,gattung,einsatz_dm,erloese_dm,ertraege_dm,wert_dm,gewinn_dm,izf_prozent");
    // One row per security line, then the depot's.
    const std::size_t securities = csv.size() - 2;
    // Four lines stand above the securities and four behind them, the second of those being the
    // total. With 8 securities the CSV has 10 rows, the text 16 lines, and the total is text[13].
    ASSERT_EQ(text.size(), 4 + securities + 4);
    for (std::size_t i = 0; i <= securities; ++i) {
        const std::string& line = i < securities ? text[4 + i] : text[4 + securities + 1];
        std::string figures;
        // Each figure gets a comma in front, so the comparison below also covers the separator
        // before the first one. A rate printed as "n.b." is an empty field in the CSV.
        for (const std::string& field : TextFields(line)) figures += "," + (field == "n.b." ? std::string() : field);
        const std::string& row = csv[1 + i];
        ASSERT_GT(row.size(), figures.size()) << line;
        // Compares from the row's end, since the name in front is cut in the text and may be
        // quoted and hold commas in the CSV.
        EXPECT_EQ(row.substr(row.size() - figures.size()), figures) << row << " / " << line;
        // Seven characters are the six of the WPK and its comma, or, for the total, the comma
        // after an empty WPK and "Gesamt".
        EXPECT_EQ(row.substr(0, 7), i < securities ? line.substr(0, 6) + "," : std::string(",Gesamt")) << row;
    }
}

// In a EUR depot the CSV's amount columns are named in euros, as its lists and journal are.
TEST(CommandLineReturn, CsvColumnsOfAEuroDepotNameEur) {
    OpenDemoDepot();
    // The folder is "D" and the depot number, filled up with X to eight characters, so this
    // reaches the depot that --depot 1 opens below.
    WriteDriveFile("AAADEPOT/D1XXXXXX/einstell.dat", "\"EUR\",0,0\r\n");
    const struct {
        std::vector<std::string> list;
        std::string header;
    } cases[] = {
        {{"rendite", "--date", "311296"}, "wpk,gattung,einsatz_eur,erloese_eur,ertraege_eur,wert_eur,gewinn_eur,izf_prozent"},
        {{"depotwert"},
         "wpk,gattung,bestand,waehrung,durchschnittskurs,kurs,devisenkurs,kurswert_eur,einsatz_eur,gewinn_eur"},
        {{"ertrag"},
         "datum,art,stueck,gattung,wpk,betrag_je_einheit,koest,kest,solz,sonstige_abzuege,gutschrift_eur,waehrung,"
         "devisenkurs"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--list"};
        args.insert(args.end(), c.list.begin(), c.list.end());
        args.insert(args.end(), {"--depot", "1", "--format", "csv"});
        int status = -1;
        const std::vector<std::string> csv = CommandLineLines(args, status);
        EXPECT_EQ(status, 0);
        ASSERT_FALSE(csv.empty()) << c.list[0];
        EXPECT_EQ(csv[0], c.header);
    }
}

// Doubled in 45 days, some 27,000 % a year: the list's column shows stars, the CSV the rate.
TEST(CommandLineReturn, ARateTooWideForItsColumnIsStarsInTheTextAndTheNumberInTheCsv) {
    OpenDemoDepot();
    const std::string folder = "AAADEPOT/D2XXXXXX";
    std::filesystem::create_directories(DrivePath(folder));
    WriteDriveFile(folder + "/stamm.dat",
                   TestMasterDataLine({.securityCount = 1, .depotNumber = "2", .ownerFirstName = "Hans", .interestRate = 0,
                                       .feeRateShares = 0, .feeRateBonds = 0, .standardFeeKind = 4,
                                       .depotPath = "C:\\AAADEPOT\\D2XXXXXX\\"}));
    WriteDriveFile(folder + "/aktienli.dat", "\"100100\",\"Muster AG\"\r\n");
    WriteDriveFile(folder + "/aktienso.dat", "\"100100\",\"Muster AG\"\r\n");
    WriteDriveFile(folder + "/ertrag.dat", "");
    // Ten pieces bought at 100 and now priced at 200 give the value 10 × 200 = 2000 against an
    // outlay of 1000, so the gain is 1000.
    WriteDriveFile(folder + "/AK100100.dat", "10,100,\"010195\",200,1,0,\"DM\",1,1,1,0,\"\"\r\n");
    WriteDriveFile(folder + "/UM100100.dat", "\"010195\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                                             "\"010195\",\"K\",10,100,0,1000,10,100,1,0,\"DM\",1,1\r\n");
    WriteDriveFile(folder + "/ER100100.dat", "\"010195\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    int status = -1;
    // From 010195 to 150295 are 30 days to the end of January and 15 more, hence the 45 in the
    // expected rate.
    const std::vector<std::string> text = CommandLineLines({"--list", "rendite", "--depot", "2", "--date", "150295"}, status);
    EXPECT_EQ(status, 0);
    ASSERT_GT(text.size(), 4u);
    EXPECT_EQ(text[4], "100100 Muster A      1000         0         0      2000      1000 *******");
    const std::vector<std::string> csv =
        CommandLineLines({"--list", "rendite", "--depot", "2", "--date", "150295", "--format", "csv"}, status);
    ASSERT_GT(csv.size(), 1u);
    const double rate = std::stod(csv[1].substr(csv[1].rfind(',') + 1));
    // A yearly compounded rate over 365 days: 2^(365/45) is about 276.5, less 1 and times 100
    // about 27,550 %. The rate is the row's last field, so commas in a name cannot shift it.
    EXPECT_NEAR(rate, (std::pow(2.0, 365.0 / 45.0) - 1) * 100, 0.01) << csv[1];
}

TEST(CommandLineReturn, DateIsTheStichtagOfRenditeOnly) {
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    // An empty problem means accepted. 290296 passes because 1996 is a leap year, while 310294 has
    // six digits but names no day; "31.12." has six characters that are not all digits. The year
    // 00 is taken, and leaving out --date is allowed.
    const Case cases[] = {
        {{"--list", "rendite"}, ""},
        {{"--list", "rendite", "--date", "311296", "--format", "csv"}, ""},
        {{"--list", "rendite", "--date", "290296"}, ""},
        {{"--list", "rendite", "--date", "310294"}, "der Stichtag ist als TTMMJJ anzugeben: 310294"},
        {{"--list", "rendite", "--date", "010100"}, ""},
        {{"--list", "rendite", "--date", "3112"}, "der Stichtag ist als TTMMJJ anzugeben: 3112"},
        {{"--list", "rendite", "--date", "321296"}, "der Stichtag ist als TTMMJJ anzugeben: 321296"},
        {{"--list", "rendite", "--date", "31.12."}, "der Stichtag ist als TTMMJJ anzugeben: 31.12."},
        {{"--list", "bestand", "--date", "311296"}, "--date gilt nicht für die Liste bestand (nur für rendite, entwicklung)"},
        {{"--journal", "--date", "311296"}, "--date gilt nicht für --journal"},
        {{"--list", "rendite", "--year", "96"}, "--year gilt nicht für die Liste rendite (nur für guv, ertrag, steuer)"},
        {{"--list", "rendite", "--type", "D"}, "--type gilt nicht für die Liste rendite (nur für ertrag)"},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so that nothing set by an earlier one can count as given.
        CommandLineOptions options;
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        EXPECT_EQ(ParseCommandLine(c.args, options), c.problem) << joined;
    }
    EXPECT_NE(CommandLineHelp().find("rendite"), std::string::npos);
    EXPECT_NE(CommandLineHelp().find("--date TTMMJJ"), std::string::npos);
}

}  // namespace
}  // namespace vermala
