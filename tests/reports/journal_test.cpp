// The journal of a depot: what hledger and ledger read back must give the holdings and the
// realised gains the depot's lists show, in date order, with every account declared.
#include "reports/journal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "entry/open_depot.h"
#include "support/depot_fixture.h"
#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "portfolio/depot_records.h"
#include "portfolio/sorted_list.h"
#include "portfolio/tax_file.h"
#include "reports/profit_and_loss.h"

namespace vermala {
namespace {

// Every line gets its line end, the last one too; the loops that collect the headers rely on that,
// as they stop at the last line end they find.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The shell returns a non-zero status for a command it cannot find, so 0 means the tool is there
// and runs. What it prints is thrown away.
bool Have(const char* tool) { return std::system((std::string(tool) + " --version >/dev/null 2>&1").c_str()) == 0; }

// The command's standard output and error; `status` its exit status.
std::string Output(const std::string& command, int& status) {
    // The error output is joined in so that a failed check shows the tool's own complaint in the
    // test message.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return "";
    }
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // Reading goes on to the end before the pipe is closed. pclose gives the status in the form
    // wait uses, not the bare exit code, so the tests compare it with 0 only.
    status = pclose(pipe);
    return output;
}

// Writes the files of a depot by hand, builds its journal and hands it to the command line tools.
// WriteJournal has to come before Hledger, because it sets the path that Hledger reads from.
struct JournalTest : DepotTest {
    std::string journalPath;

    // One share bought twice and sold whole, one bond with interest, one dividend.
    void PutSmallDepot() {
        // The count is set by hand and matches the two lines of the list written below.
        app.securityCount = 2;
        // The unsorted list is what counts: the sorted copy on disk is stale.
        PutDepotFile("aktienli.dat", "\"123456\",\"Muster AG\"\r\n\"110000\",\"6% Bund 2001\"\r\n");
        PutDepotFile("aktienso.dat", "");
        // The fields are date, type, pieces, price, fee, amount, then the holding and the average
        // cost after the booking. Bought are 40 at 25 plus 10 and 60 at 30 plus 18, so 1010 + 1818
        // = 2828 for 100 pieces, an average of 28.28. The sale brings 3200 less 32, that is 3168.
        // The first line is the opening line and moves nothing.
        PutDepotFile("UM123456.dat",
                     "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                     "\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n"
                     "\"150494\",\"K\",60,30,18,1818,100,28.28,1,0,\"DM\",1,1\r\n"
                     "\"300594\",\"V\",100,32,32,3168,0,0,1,0,\"DM\",1,1\r\n");
        // The sale record repeats the sale with its proceeds 3168, its cost 2828 and the gain of
        // 340 between them.
        PutDepotFile("ER123456.dat",
                     "\"010194\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                     "\"300594\",\"V\",100,31.68,3168,2828,340,0,0,0,45,1,0,\"DM\",1,1\r\n");
        // A bond is quoted in per cent, hence the .01 at the end: 10000 at 98.5 is 9850, with the
        // fee 9899.25.
        PutDepotFile("UM110000.dat",
                     "\"010194\",\" \",0,0,0,0,0,0,2,0,\"DM\",1,.01\r\n"
                     "\"020295\",\"K\",10000,98.5,49.25,9899.25,10000,98.9925,2,0,\"DM\",1,.01\r\n");
        // The dividend is 200 times .80 = 160, of which 117 is credited after 40 KESt and 3 SOLZ.
        // The 90 is the corporation tax credit, which comes on top and is no part of the 160.
        PutDepotFile("ertrag.dat",
                     "\"010694\",\"D\",200,\"Muster AG\",\"123456\",.8,90,40,3,0,117,0,\"DM\",1,1\r\n"
                     "\"010296\",\"D\",10000,\"6% Bund 2001\",\"110000\",.06,0,0,0,0,600,0,\"DM\",1,.01\r\n");
    }
    std::string WriteJournal() {
        const std::string journal = Joined(BuildJournal());
        journalPath = DrivePath("depot.journal").string();
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a tool opens it. Binary mode keeps the line ends as they were built.
        std::ofstream(journalPath, std::ios::binary) << journal;
        return journal;
    }
    std::string Hledger(const std::string& arguments, int& status) {
        // The path is quoted for the shell, the arguments are not: they are split into words
        // there.
        return Output("hledger -f '" + journalPath + "' " + arguments, status);
    }
};

// Each transaction has to add up to nought at cost. "@@" gives the total cost of the pieces and
// not a price for one. A commodity whose name has digits in it must stand in double quotes, which
// is why the security numbers have them.
TEST_F(JournalTest, PurchasesAtCostSalesWithTheirGainIncomeWithItsTaxes) {
    PutSmallDepot();
    const std::string journal = WriteJournal();
    EXPECT_EQ(RaisedErrorCount(), 0);
    // The fees are part of the cost and come off the proceeds, as in the average cost.
    EXPECT_NE(journal.find("1994-03-15 * Kauf Muster AG  ; WPK 123456\n"
                           "    Depot:123456                        40 \"123456\" @@ 1010.00 DM  ; Gebühren 10.00 DM\n"
                           "    Konto                               -1010.00 DM\n\n"),
              std::string::npos)
        << journal;
    // The shares leave at their cost 2828, the gain of the sale record goes to income.
    EXPECT_NE(journal.find("1994-05-30 * Verkauf Muster AG  ; WPK 123456\n"
                           "    Konto                               3168.00 DM  ; Gebühren 32.00 DM\n"
                           "    Depot:123456                        -100 \"123456\" @@ 2828.00 DM\n"
                           "    Ertrag:Kursgewinne                  -340.00 DM\n\n"),
              std::string::npos)
        << journal;
    // 117 + 40 + 3 meets the 160 of the dividend. The tax credit of 90 is a pair of its own, a
    // claim against an income, so it does not touch the account.
    EXPECT_NE(journal.find("1994-06-01 * Dividende Muster AG  ; WPK 123456\n"
                           "    Konto                               117.00 DM\n"
                           "    Aufwand:Steuern:KESt                40.00 DM\n"
                           "    Aufwand:Steuern:SolZ                3.00 DM\n"
                           "    Ertrag:Dividenden:123456            -160.00 DM\n"
                           "    Forderungen:KÖSt                    90.00 DM\n"
                           "    Ertrag:KÖSt-Gutschrift              -90.00 DM\n\n"),
              std::string::npos)
        << journal;
    EXPECT_NE(journal.find("1996-02-01 * Zinsen 6% Bund 2001  ; WPK 110000\n"), std::string::npos) << journal;
    // The opening lines carry no booking; everything used is declared before the first transaction.
    EXPECT_EQ(journal.find("1994-01-01"), std::string::npos) << journal;
    // A declaration that is absent makes find return npos, the largest value, so the comparison
    // fails for it as well as for one that comes too late.
    for (const char* declaration : {"commodity DM\n", "commodity \"123456\"\n", "commodity \"110000\"\n",
                                    "account Konto\n", "account Depot:110000\n", "account Ertrag:Kursgewinne\n",
                                    "account Ertrag:Zinsen:110000\n", "account Forderungen:KÖSt\n"})
        EXPECT_LT(journal.find(declaration), journal.find("1994-03-15")) << declaration << journal;
}

TEST_F(JournalTest, SaleWithoutItsSaleRecordLeavesAtTheAverageCostBeforeIt) {
    PutSmallDepot();
    // Only the opening line is left in the file of sale records. The cost then has to come from
    // the booking before the sale, 100 pieces at 28.28 = 2828, since the sale's own line already
    // shows an average of 0. The gain is what remains of the 3168.
    PutDepotFile("ER123456.dat", "\"010194\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    const std::string journal = WriteJournal();
    EXPECT_NE(journal.find("    Depot:123456                        -100 \"123456\" @@ 2828.00 DM\n"
                           "    Ertrag:Kursgewinne                  -340.00 DM\n"),
              std::string::npos)
        << journal;
}

// Dates across securities and the income file; ties in the order of the securities, then of their bookings.
TEST_F(JournalTest, TransactionsComeInDateOrder) {
    // The bookings are out of order on purpose: the list names the securities unsorted, and the
    // second file has its booking of 2000 before that of 1999.
    app.securityCount = 3;
    PutDepotFile("aktienli.dat", "\"300000\",\"Dritte\"\r\n\"100000\",\"Erste\"\r\n\"200000\",\"Zweite\"\r\n");
    const std::string opening = "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";
    // The "D" line marks the place of the dividend among the bookings, before the purchase of the
    // same day. Its details come from the income file, and the two together give one transaction.
    PutDepotFile("UM100000.dat", opening + "\"150399\",\"K\",1,10,0,10,1,10,1,0,\"DM\",1,1\r\n"
                                           "\"100100\",\"D\",1,1,0,1,1,9,1,0,\"DM\",1,1\r\n"
                                           "\"100100\",\"K\",1,10,0,10,2,9.5,1,0,\"DM\",1,1\r\n");
    PutDepotFile("UM200000.dat", opening + "\"100100\",\"K\",1,10,0,10,1,10,1,0,\"DM\",1,1\r\n"
                                           "\"010199\",\"K\",1,10,0,10,2,10,1,0,\"DM\",1,1\r\n");
    PutDepotFile("UM300000.dat", opening + "\"300295\",\"K\",1,10,0,10,1,10,1,0,\"DM\",1,1\r\n");
    PutDepotFile("ertrag.dat", "\"100100\",\"D\",1,\"Erste\",\"100000\",1,0,0,0,0,1,0,\"DM\",1,1\r\n");
    const std::string journal = WriteJournal();
    std::vector<std::string> headers;
    // A line that starts with a digit is the head of a transaction, because postings are indented
    // and declarations start with a letter. The text is taken up to the remark with the WPK, which
    // leaves date and title.
    for (std::size_t start = 0, end; (end = journal.find('\n', start)) != std::string::npos; start = end + 1)
        if (journal[start] >= '0' && journal[start] <= '9')
            headers.push_back(journal.substr(start, journal.find("  ;", start) - start));
    const std::vector<std::string> expected = {
        "1995-02-28 * Kauf Dritte",  // a 30th of February is booked on the month's last day
        "1999-01-01 * Kauf Zweite",     "1999-03-15 * Kauf Erste",   "2000-01-10 * Dividende Erste",
        "2000-01-10 * Kauf Erste",      "2000-01-10 * Kauf Zweite",
    };
    EXPECT_EQ(headers, expected) << journal;
}

// An income is booked on its own day at the place of its line; one beyond its security's
// income lines follows that security's bookings of its day, one of an unknown WPK every
// security's, each under the name its line gives.
TEST_F(JournalTest, IncomesWithoutALineOfTheirOwnFollowTheirDay) {
    app.securityCount = 2;
    // The list has Zweite first, yet on the shared day Erste is expected first: the order of the
    // list file does not decide a tie.
    PutDepotFile("aktienli.dat", "\"200000\",\"Zweite\"\r\n\"100000\",\"Erste\"\r\n");
    const std::string opening = "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";
    PutDepotFile("UM100000.dat", opening + "\"050500\",\"K\",1,10,0,10,1,10,1,0,\"DM\",1,1\r\n"
                                           "\"050500\",\"D\",1,1,0,1,1,10,1,0,\"DM\",1,1\r\n"
                                           "\"060600\",\"K\",1,10,0,10,2,10,1,0,\"DM\",1,1\r\n");
    PutDepotFile("UM200000.dat", opening + "\"050500\",\"K\",1,10,0,10,1,10,1,0,\"DM\",1,1\r\n");
    // Two incomes belong to 100000, which has a single "D" line. They are paired in the order of
    // the files, not by date, so the income of 6 June takes that line and its place before the
    // June purchase. "Erste alt" is left without one and goes behind the purchase of Erste on 5
    // May. "Fremde" has a WPK that the list lacks and comes last on that day.
    PutDepotFile("ertrag.dat", "\"060600\",\"D\",1,\"Erste\",\"100000\",1,0,0,0,0,1,0,\"DM\",1,1\r\n"
                               "\"050500\",\"D\",1,\"Erste alt\",\"100000\",2,0,0,0,0,2,0,\"DM\",1,1\r\n"
                               "\"050500\",\"D\",1,\"Fremde\",\"999999\",3,0,0,0,0,3,0,\"DM\",1,1\r\n");
    const std::string journal = WriteJournal();
    std::vector<std::string> headers;
    // Takes the heads of the transactions only, as in the test before.
    for (std::size_t start = 0, end; (end = journal.find('\n', start)) != std::string::npos; start = end + 1)
        if (journal[start] >= '0' && journal[start] <= '9')
            headers.push_back(journal.substr(start, journal.find("  ;", start) - start));
    const std::vector<std::string> expected = {
        "2000-05-05 * Kauf Erste",       "2000-05-05 * Dividende Erste alt", "2000-05-05 * Kauf Zweite",
        "2000-05-05 * Dividende Fremde", "2000-06-06 * Dividende Erste",     "2000-06-06 * Kauf Erste",
    };
    EXPECT_EQ(headers, expected) << journal;
}

// hledger and ledger are Debian packages; the test command installs them, a machine without them skips loudly.
TEST_F(JournalTest, HledgerChecksItStrictlyAndGivesTheHoldings) {
    if (!Have("hledger")) GTEST_SKIP() << "SKIPPED LOUDLY: hledger is not installed";
    PutSmallDepot();
    WriteJournal();
    int status = -1;
    // The strict check wants every account and commodity declared, and ordereddates refuses a
    // transaction dated before its predecessor.
    std::string output = Hledger("check --strict ordereddates", status);
    EXPECT_EQ(status, 0) << output;
    // Without further options hledger leaves out accounts whose balance is nought, so a share sold
    // whole must not appear at all.
    output = Hledger("bal Depot --flat --no-total", status);
    EXPECT_EQ(status, 0) << output;
    // The share was sold whole; the bond is held at its nominal.
    EXPECT_EQ(output.find("\"123456\""), std::string::npos) << output;
    EXPECT_NE(output.find("10000 \"110000\"  Depot:110000"), std::string::npos) << output;
    // At cost: nothing of the share, the bond at what it cost with its fee.
    output = Hledger("bal Depot --cost --flat --no-total", status);
    // The cost of the share is 1010 + 1818 - 2828 = 0 only because the sale takes it out at cost.
    // Taken out at the proceeds it would leave a remainder here.
    EXPECT_NE(output.find("9899.25 DM  Depot:110000"), std::string::npos) << output;
    EXPECT_EQ(output.find("123456"), std::string::npos) << output;
    output = Hledger("bal Ertrag:Kursgewinne -p 1994 --no-total", status);
    // Income has a negative sign in double entry, so a gain of 340 is shown as -340.
    EXPECT_NE(output.find("-340.00 DM  Ertrag:Kursgewinne"), std::string::npos) << output;
}

// A split and a reverse split change the pieces at no cost: hledger still checks strictly, the
// holding is the one after both, and the cost of the holding is still the purchase's.
TEST_F(JournalTest, SplitsChangeTheHoldingAtNoCost) {
    if (!Have("hledger")) GTEST_SKIP() << "SKIPPED LOUDLY: hledger is not installed";
    app.securityCount = 1;
    PutDepotFile("aktienli.dat", "\"123456\",\"Muster AG\"\r\n");
    PutDepotFile("aktienso.dat", "");
    // The "M" lines carry the change in pieces, not the new holding: 40 + 360 = 400, then 400 -
    // 300 = 100. The average moves the other way, 2.525 and then 10.1, and both times the product
    // is still the 1010 of the purchase.
    PutDepotFile("UM123456.dat",
                 "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                 "\"150394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n"
                 "\"010494\",\"M\",360,10,0,0,400,2.525,1,0,\"DM\",1,1\r\n"
                 "\"010594\",\"M\",-300,.25,0,0,100,10.1,1,0,\"DM\",1,1\r\n");
    PutDepotFile("ER123456.dat", "\"010194\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    PutDepotFile("ertrag.dat", "");
    const std::string journal = WriteJournal();
    EXPECT_NE(journal.find("1994-04-01 * Kapitalmaßnahme Muster AG  ; WPK 123456"), std::string::npos) << journal;
    int status = -1;
    std::string output = Hledger("check --strict ordereddates", status);
    EXPECT_EQ(status, 0) << output;
    output = Hledger("bal Depot --flat --no-total", status);
    EXPECT_NE(output.find("100 \"123456\"  Depot:123456"), std::string::npos) << output;
    output = Hledger("bal Depot --cost --flat --no-total", status);
    // The changes must not book a cost of their own, or this figure would differ from the 1010.
    EXPECT_NE(output.find("1010.00 DM  Depot:123456"), std::string::npos) << output;
}

TEST_F(JournalTest, LedgerReadsItPedantically) {
    if (!Have("ledger")) GTEST_SKIP() << "SKIPPED LOUDLY: ledger is not installed";
    PutSmallDepot();
    WriteJournal();
    int status = -1;
    // With --pedantic ledger treats an undeclared account or commodity as an error, the
    // counterpart of the strict check in hledger.
    const std::string output = Output("ledger -f '" + journalPath + "' --pedantic bal Depot Kursgewinne", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("10000 \"110000\""), std::string::npos) << output;
    EXPECT_NE(output.find("-340.00 DM"), std::string::npos) << output;
}

// On the demo depot: per year the realised gains in hledger are the sale lines of the
// profit-and-loss list (to the pfennig each, so within a pfennig per sale of its totals),
// and every holding is there at its quantity.
TEST_F(JournalTest, DemoDepotGainsPerYearAreTheProfitAndLossLists) {
    if (!Have("hledger")) GTEST_SKIP() << "SKIPPED LOUDLY: hledger is not installed";
    const std::filesystem::path demo = std::filesystem::path(VERMALA_SOURCE_DIR) / "data" / "demo" / "D1XXXXXX";
    // The demo files replace those of the fixture's depot under the same names, and they must be
    // there before the journal is built from them.
    for (const auto& entry : std::filesystem::directory_iterator(demo))
        std::filesystem::copy_file(entry.path(), DepotHostPath(entry.path().filename().string()),
                                   std::filesystem::copy_options::overwrite_existing);
    ReadMasterData();
    app.depotPath = kTestDepotPath;
    WriteJournal();
    int status = -1;
    std::string output = Hledger("check --strict ordereddates", status);
    EXPECT_EQ(status, 0) << output;

    std::vector<SecurityListEntry> securities;
    // ASSERT ends the test here, as each comparison below goes through this list.
    ASSERT_TRUE(CurrentSortedSecurityList(securities));
    int years = 0;
    for (const std::string year : {"94", "95", "96"}) {
        long long lines = 0;
        double totals = 0;
        int sales = 0;
        for (const SecurityListEntry& security : securities) {
            const ProfitListData data = ReadSales(app.depotPath, security, year);
            // Each gain is rounded to a pfennig before it is added, because the journal can book
            // only whole pfennigs per sale. The total of the list is kept beside it and compared
            // less strictly.
            for (const SaleRecord& sale : data.sales) lines += ListPfennigs(sale.gain);
            totals += data.sums.gain;
            sales += static_cast<int>(data.sales.size());
        }
        output = Hledger("bal Ertrag:Kursgewinne -p 19" + year + " --flat --no-total", status);
        long long booked = 0;
        // With no gain booked in the year the account is missing from the output, and booked
        // rightly stays 0.
        if (const std::size_t at = output.find(" DM  Ertrag:Kursgewinne"); at != std::string::npos) {
            // Goes back from the currency to the blank or line end before the number. If there is
            // none, npos + 1 wraps round to 0, the start of the output.
            const std::size_t from = output.find_last_of(" \n", at - 1) + 1;
            // The sign is turned because income is negative in the journal: "-340.00" becomes
            // 34000.
            booked = -std::llround(std::stod(output.substr(from, at - from)) * 100);
        }
        EXPECT_EQ(booked, lines) << "19" << year << ": " << output;
        // Rounding shifts each sale by half a pfennig at most, and the total by another half. For
        // 3 sales that is 2 pfennigs, within the 3 allowed.
        EXPECT_LE(std::llabs(booked - std::llround(totals * 100)), sales) << "19" << year;
        years += sales > 0 ? 1 : 0;
    }
    // Keeps the loop from passing on nothing but years without a sale, where 0 is compared with 0.
    EXPECT_GE(years, 2) << "the demo depot sells in more than one year";

    output = Hledger("bal Depot --flat --no-total", status);
    for (const SecurityListEntry& security : securities) {
        // Cleared first, so that nothing of the security before it is left in the record when the
        // next one is read.
        app.currentSecurity = SecurityRecord{};
        ReadSecurityRecord(security.wpk);
        const Amount holding = app.currentSecurity.holding;
        // The blank before the quantity matters: without it a holding of 100 would also be found
        // in 1100. A security no longer held must not be listed, not even with nought.
        if (holding > 0)
            EXPECT_NE(output.find(" " + QuantityText(holding) + " \"" + security.wpk + "\"  Depot:" + security.wpk),
                      std::string::npos)
                << security.wpk << "\n" << output;
        else
            EXPECT_EQ(output.find("Depot:" + security.wpk), std::string::npos) << output;
    }
}

TEST(JournalTextTest, DatesAmountsAndQuantities) {
    EXPECT_EQ(JournalDate("311299"), "1999-12-31");
    EXPECT_EQ(JournalDate("010100"), "2000-01-01");
    // The century turns between 49 and 50: years up to 49 belong to 2000, from 50 on to 1900.
    EXPECT_EQ(JournalDate("150349"), "2049-03-15");
    EXPECT_EQ(JournalDate("150350"), "1950-03-15");
    // A day beyond the end of its month becomes the last day, with leap years observed: 29 in
    // February 1996, but 28 in 1995 as the test of the date order has it.
    EXPECT_EQ(JournalDate("300296"), "1996-02-29");
    EXPECT_EQ(JournalDate("310495"), "1995-04-30");
    // A month of 13 or a text too short for a date gives the fixed day 1900-01-01 instead of an
    // error.
    EXPECT_EQ(JournalDate("991399"), "1900-01-01");
    EXPECT_EQ(JournalDate("0"), "1900-01-01");
    EXPECT_EQ(PfennigText(Pfennigs(1010.0F)), "1010.00");
    // The whole part is 0 here and has no sign of its own, so the minus must be kept separately
    // from it.
    EXPECT_EQ(PfennigText(Pfennigs(-0.05F)), "-0.05");
    EXPECT_EQ(PfennigText(Pfennigs(9899.25F)), "9899.25");
    EXPECT_EQ(PfennigText(Pfennigs(2.675F)), "2.67");  // the float below 2.675
    // As the list shows it: the decimal the float stands for, halves up.
    EXPECT_EQ(ListPfennigs(2.675F), 268);
    EXPECT_EQ(ListPfennigs(-1352.0F), -135200);
    EXPECT_EQ(ListPfennigs(8093.9995F), 809400);
    EXPECT_EQ(QuantityText(0.5F), "0.5");
    EXPECT_EQ(QuantityText(10000.0F), "10000");
    // Large quantities are written out in full, with no exponent and no decimals.
    EXPECT_EQ(QuantityText(123456792.0F), "123456792");
}

}  // namespace
}  // namespace vermala

namespace vermala {
namespace {

// A EUR depot of 2026: a share sold at a gain with tax withheld, a bond sold at a loss with
// tax refunded, as "steuer.dat" keeps them; a second sale of the share on the same day has
// a tax line that withheld nothing.
struct JournalSaleTaxTest : JournalTest {
    void PutTaxedDepot() {
        // The records say "EU", but the journal takes its currency name from this setting and
        // writes "EUR".
        app.depotSettings.homeCurrency = HomeCurrency::Eur;
        app.securityCount = 2;
        PutDepotFile("aktienli.dat", "\"100100\",\"Aktie X\"\r\n\"200200\",\"Anleihe Y\"\r\n");
        PutDepotFile("aktienso.dat", "");
        // 150 pieces are bought at 40. The first sale brings 120 at 54.875 = 6585 against a cost
        // of 4800, a gain of 1785; the second sells 10 at their cost, so its gain is 0.
        PutDepotFile("UM100100.dat", "\"\",\" \",0,0,0,0,0,0,1,0,\"EU\",1,1\r\n"
                                     "\"100225\",\"K\",150,40,0,6000,150,40,1,0,\"EU\",1,1\r\n"
                                     "\"120326\",\"V\",120,54.875,0,6585,30,40,1,0,\"EU\",1,1\r\n"
                                     "\"120326\",\"V\",10,40,0,400,20,40,1,0,\"EU\",1,1\r\n");
        PutDepotFile("ER100100.dat", "\"\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"EU\",1,1\r\n"
                                     "\"120326\",\"V\",120,54.875,6585,4800,1785,0,0,0,0,1,0,\"EU\",1,1\r\n"
                                     "\"120326\",\"V\",10,40,400,400,0,0,0,0,0,1,0,\"EU\",1,1\r\n");
        // The bond costs 9960 and brings 9760, a loss of 200.
        PutDepotFile("UM200200.dat", "\"\",\" \",0,0,0,0,0,0,2,0,\"EU\",1,.01\r\n"
                                     "\"010226\",\"K\",10000,99.6,0,9960,10000,99.6,2,0,\"EU\",1,.01\r\n"
                                     "\"010626\",\"V\",10000,97.6,0,9760,0,0,2,0,\"EU\",1,.01\r\n");
        PutDepotFile("ER200200.dat", "\"\",\"V\",0,0,0,0,0,0,0,0,0,2,0,\"EU\",1,.01\r\n"
                                     "\"010626\",\"V\",10000,97.6,9760,9960,-200,0,0,0,0,2,0,\"EU\",1,.01\r\n");
        PutDepotFile("ertrag.dat", "");
        // The amounts are whole cents, so "14275" is 142.75. Both sales of the share have the same
        // date and WPK, and the tests expect the first line to go with the first sale and the line
        // of noughts with the second.
        PutDepotFile(std::string(kTaxFileName),
                     "\"300\",\"120326\",\"100100\",\"V\",\"157100\",\"0\",\"14275\",\"785\",\"1142\",\"0\"\r\n"
                     "\"600\",\"120326\",\"100100\",\"V\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"\r\n"
                     "\"900\",\"010626\",\"200200\",\"V\",\"0\",\"-20000\",\"-5000\",\"-275\",\"0\",\"0\"\r\n");
    }
};

TEST_F(JournalSaleTaxTest, ASalesTaxesArePostingsAndARefundIsNegative) {
    PutTaxedDepot();
    const std::string journal = WriteJournal();
    EXPECT_EQ(RaisedErrorCount(), 0);
    // 6585.00 less 142.75 + 7.85 + 11.42 withheld.
    EXPECT_NE(journal.find("2026-03-12 * Verkauf Aktie X  ; WPK 100100\n"
                           "    Konto                               6422.98 EUR\n"
                           "    Depot:100100                        -120 \"100100\" @@ 4800.00 EUR\n"
                           "    Ertrag:Kursgewinne                  -1785.00 EUR\n"
                           "    Aufwand:Steuern:KESt                142.75 EUR\n"
                           "    Aufwand:Steuern:SolZ                7.85 EUR\n"
                           "    Aufwand:Steuern:KiSt                11.42 EUR\n\n"
                           "2026-03-12 * Verkauf Aktie X  ; WPK 100100\n"
                           "    Konto                               400.00 EUR\n"
                           "    Depot:100100                        -10 \"100100\" @@ 400.00 EUR\n"
                           "    Ertrag:Kursgewinne                  0.00 EUR\n\n"),
              std::string::npos)
        << journal;
    // The refund raises the credit: 9760 + 50 + 2.75 = 9812.75. The loss appears as a positive
    // amount on the income account and the refunded taxes as negative expenses.
    EXPECT_NE(journal.find("    Konto                               9812.75 EUR\n"
                           "    Depot:200200                        -10000 \"200200\" @@ 9960.00 EUR\n"
                           "    Ertrag:Kursgewinne                  200.00 EUR\n"
                           "    Aufwand:Steuern:KESt                -50.00 EUR\n"
                           "    Aufwand:Steuern:SolZ                -2.75 EUR\n"),
              std::string::npos)
        << journal;
    EXPECT_LT(journal.find("account Aufwand:Steuern:KiSt\n"), journal.find("2026-")) << journal;

    // The skip comes only here, so that the checks of the text above run on a machine without
    // hledger too.
    if (!Have("hledger")) GTEST_SKIP() << "SKIPPED LOUDLY: hledger is not installed";
    int status = -1;
    std::string output = Hledger("check --strict ordereddates", status);
    EXPECT_EQ(status, 0) << output;
    output = Hledger("bal Aufwand:Steuern --flat --no-total", status);
    // Withheld less refunded: 142.75 - 50.00 = 92.75, and for the SolZ below 7.85 - 2.75 = 5.10.
    EXPECT_NE(output.find("92.75 EUR  Aufwand:Steuern:KESt"), std::string::npos) << output;
    EXPECT_NE(output.find("5.10 EUR  Aufwand:Steuern:SolZ"), std::string::npos) << output;
}

// Without the file (every depot of an older program) a sale has no tax postings.
TEST_F(JournalSaleTaxTest, WithoutTheTaxFileASaleIsAsBefore) {
    PutTaxedDepot();
    std::filesystem::remove(DepotHostPath(std::string(kTaxFileName)));
    const std::string journal = WriteJournal();
    // The search covers the declarations as well, so tax accounts that no transaction uses must
    // not be declared either. The income file of this depot is empty and brings none in.
    EXPECT_EQ(journal.find("Aufwand:Steuern"), std::string::npos) << journal;
    // With nothing withheld the account receives the full proceeds.
    EXPECT_NE(journal.find("    Konto                               6585.00 EUR\n"), std::string::npos) << journal;
}

}  // namespace
}  // namespace vermala
