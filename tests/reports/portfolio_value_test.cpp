// Portfolio valuation: the price entry on the plain screen, the valuation list with its
// totals, and the allocation chart by kind, currency and WPK range.
#include "reports/portfolio_value.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "portfolio/sorted_list.h"
#include "reports/report_fixture.h"
#include "support/depot_fixture.h"
#include "support/session.h"

namespace vermala {
namespace {

// Checks the valuation of a depot on two levels. The builder tests make holdings in memory with
// Record and pass them to BuildValuationList, SumAllocation, AllocationChartLines or RangeGroupOf,
// without files or keys. The session tests write a depot to disk, queue keys and run
// ShowPortfolioValuation, then look at the screen, the record files or the printer output. That
// run goes from the price question through the rebuilt sorted list to the valuation list and the
// chart. Both levels rely on the global app for the depot's number and owner, so the fixtures set
// it before a test starts.
SecurityRecord Record(Amount holding, Amount averageCost, Amount lastPrice, Amount kind, Amount foreign,
                      const char* currency, Amount fxRate, Amount priceFactor, Amount averageFxRate) {
    // The dividend and the payment date, which follow the average rate in a stored record, keep
    // their defaults here.
    SecurityRecord r;
    r.holding = holding;
    r.averageCost = averageCost;
    r.lastTradeDate = "150394";
    r.lastPrice = lastPrice;
    r.kind = kind;
    r.foreignCurrency = foreign;
    r.currency = currency;
    r.fxRate = fxRate;
    r.priceFactor = priceFactor;
    r.averageFxRate = averageFxRate;
    return r;
}

// A DM share, a foreign share, a bond, a DTB contract with a "-" number and a sold-out share.
std::vector<ValuationHolding> MixedDepot() {
    // Value is holding x last price x price factor x last rate; cost uses the average price and
    // the average rate instead. The bond gives 5000 x 101 x 0,01 = 5050 against 4925, a gain of
    // 125. The contract gives 2 x 25 x 50 = 2500 against 2000, a gain of 500.
    return {
        {"113500", "Bund 94", Record(5000, 98.5f, 101, 2, 0, "DM", 1, 0.01f, 1)},
        {"550000", "Siemens", Record(50, 40, 44, 1, 0, "DM", 1, 1, 1)},
        {"600000", "Verkauft", Record(0, 0, 70, 1, 0, "DM", 1, 1, 1)},
        {"871000", "US Fonds Inc.", Record(10, 100, 110, 1, 1, "US", 1.5f, 1, 1.6f)},
        {"-12345", "DAX-Call", Record(2, 20, 25, 3, 0, "Kt", 1, 50, 1)},
    };
}

std::string Utf8Lines(const std::vector<std::string>& lines) {
    std::string all;
    // The builders return code page 437 bytes; converting them lets the expected text be written
    // as readable UTF-8, umlauts and bar blocks included.
    for (const std::string& line : lines) all += Cp437ToUtf8(line) + "\n";
    return all;
}

// Puts the four header lines in front of the body, so body line i, which ListLine counts from 1,
// ends up at index i + 3.
std::vector<std::string> Page(const ListBuffer& list) {
    std::vector<std::string> page{list.header1, list.header2, list.header3, list.header4};
    for (int i = 1; i <= list.count; ++i) page.emplace_back(ListLine(list, i));
    return page;
}

// BuildValuationList called without PageFacts heads its page with the open depot's number and
// owner, so these app fields must be set. ResetSession comes first to clear what an earlier test
// left in the shared state.
struct PortfolioValueBuilderTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        app.depotNumber = "1234";
        app.ownerName = "Muster";
        app.ownerFirstName = "Hans";
    }
};

TEST_F(PortfolioValueBuilderTest, ListValuesEveryHoldingAboveZeroAtItsLastPrice) {
    // 50 Siemens bought at 40 and now at 44: 2200 DM, 200 DM gain; the bond's price is in %
    // of 5000 nominal; the foreign share is valued at today's rate against its average rate.
    const ListBuffer list = BuildValuationList(MixedDepot());
    EXPECT_EQ(list.title, "Depot-Bestand");
    // Four holdings above zero, then a blank line, the totals and the double rule. The sold-out
    // share has no row.
    EXPECT_EQ(list.count, 4 + 3);
    EXPECT_EQ(Utf8Lines(Page(list)),
              "Depotwertberechnung für das Depot Nr. 1234 -   Muster, Hans\n"
              "\n"
              " Stück/DM Gattung   DuKurs     akt.Kurs  KursWert      Gewinn        FWKurs\n"
              "+-------+ +--------++---------++--------++----------++-----------++-------+\n"
              "  5000,00 Bund 94    %   98,50  % 101,00 DM  5050,00 DM     125,00\n"
              "    50,00 Siemens   DM   40,00 DM  44,00 DM  2200,00 DM     200,00\n"
              "    10,00 US Fonds  US  100,00 US 110,00 DM  1650,00 DM      50,00   1,50\n"
              "     2,00 DAX-Call    20,00  25,00 DM  2500,00 DM     500,00\n"
              "\n"
              "                                       DM   11400,00 DM     875,00\n"
              "                                       ============= =============\n");
}

TEST_F(PortfolioValueBuilderTest, ChartSplitsTheDepotByKindCurrencyAndRange) {
    // The whole is 5050 + 2200 + 1650 + 2500 = 11400. Shares are 2200 + 1650 = 3850, or 33.77 %,
    // and 0.3377 x 24 = 8.1 draws 8 blocks. The contract's currency is "Kt", yet its 2500 count
    // towards the DM part: 5050 + 2200 + 2500 = 9750. The range rows add up to 8900 only, as the
    // contract falls into none of them.
    const AllocationTotals totals = SumAllocation(MixedDepot());
    // Kinds and currencies each add up to the whole; the DTB (number below 0) is in no range.
    EXPECT_FLOAT_EQ(totals.shares + totals.bonds + totals.dtb, totals.totalValue);
    EXPECT_FLOAT_EQ(totals.dmValue + (totals.totalValue - totals.dmValue), totals.totalValue);
    EXPECT_EQ(Utf8Lines(AllocationChartLines(totals)),
              "Prozentuale Portefeuilleaufteilung:\n"
              " Aktienanteil     :   33.77%   = DM    3850.00        ║▒▒▒▒▒▒▒▒\n"
              " Rentenanteil     :   44.30%   = DM    5050.00        ║▒▒▒▒▒▒▒▒▒▒\n"
              " DTB - Anteil     :   21.93%   = DM    2500.00        ║▒▒▒▒▒\n"
              " DM  - Anteil     :   85.53%   = DM    9750.00        ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
              " Währungsanteil   :   14.47%   = DM    1650.00        ║▒▒▒\n"
              "                                                      ║\n"
              "Rentenanteile in % und in DM am Gesamtdepotwert in DM ║\n"
              " öffentl. Anl.    :   44.30%   = DM    5050.00        ║▒▒▒▒▒▒▒▒▒▒\n"
              " Banken,Hypoth.   :    0.00%   = DM       0.00        ║\n"
              " Industrieanl.    :    0.00%   = DM       0.00        ║\n"
              " ausländische Anl.:    0.00%   = DM       0.00        ║\n"
              "                                                      ║\n"
              "Aktienanteile in % und in DM am Gesamtdepotwert in DM ║\n"
              " Industrie        :   19.30%   = DM    2200.00        ║▒▒▒▒\n"
              " Banken           :    0.00%   = DM       0.00        ║\n"
              " Verkehr          :    0.00%   = DM       0.00        ║\n"
              " Versicherung     :    0.00%   = DM       0.00        ║\n"
              " Investmentfonds  :    0.00%   = DM       0.00        ║\n"
              " sonstiges        :   14.47%   = DM    1650.00        ║▒▒▒\n"
              "                                                      +-----+-----+-----+-----+\n"
              "                                                      0%   25%   50%   75%  100%\n");
}

// A fund (kind 4) is valued as a share and counts as one, under "Investmentfonds" whatever
// its number.
TEST_F(PortfolioValueBuilderTest, AFundIsAShareRowAndAnInvestmentfonds) {
    // By its number alone A0RPWH would fall under the other shares, as the range test below shows.
    // Kind 4 has to win over the number, so the 10 x 100 = 1000 must appear under the funds and
    // the other shares must stay at 0.
    const std::vector<ValuationHolding> depot = {
        {"550000", "Siemens", Record(50, 40, 44, 1, 0, "DM", 1, 1, 1)},
        {"A0RPWH", "iShares", Record(10, 90, 100, 4, 0, "DM", 1, 1, 1)},
    };
    const std::vector<std::string> page = Page(BuildValuationList(depot));
    // Index 5 is the second body line, after four headers and the Siemens row.
    EXPECT_EQ(Cp437ToUtf8(page[5]), "    10,00 iShares   DM   90,00 DM 100,00 DM  1000,00 DM     100,00");
    const AllocationTotals totals = SumAllocation(depot);
    EXPECT_FLOAT_EQ(totals.shares, 3200);
    EXPECT_FLOAT_EQ(totals.ranges[kRangeFundShares], 1000);
    EXPECT_FLOAT_EQ(totals.ranges[kRangeOtherShares], 0);
}

TEST(PortfolioValueRangeTest, WpkRangesAreTestedFromTheTopWithTheirUpperBoundInside) {
    // The cases sit on both sides of the limits: 199999 is still a public bond and 200000 already
    // a bank bond; 846939 is insurance, 846940 a fund. Zero and negative numbers belong to no
    // group. A number with letters goes to the other shares, and so does 1E5000, which must not be
    // read as a number with an exponent.
    const struct {
        const char* wpk;
        WpkRangeGroup group;
    } cases[] = {
        {"000001", kRangePublicBonds},    {"199999", kRangePublicBonds},     {"200000", kRangeBankBonds},
        {"349999", kRangeBankBonds},      {"350000", kRangeIndustryBonds},   {"499999", kRangeForeignBonds},
        {"500000", kRangeIndustryShares}, {"789999", kRangeIndustryShares},  {"790000", kRangeBankShares},
        {"820000", kRangeTransportShares}, {"846939", kRangeInsuranceShares}, {"846940", kRangeFundShares},
        {"849939", kRangeFundShares},     {"849940", kRangeOtherShares},     {"999999", kRangeOtherShares},
        {"000000", kNoRangeGroup},        {"-12345", kNoRangeGroup},         {"A0RPWH", kRangeOtherShares},
        {"1E5000", kRangeOtherShares},    {"ABCDEF", kRangeOtherShares},
    };
    for (const auto& c : cases) EXPECT_EQ(RangeGroupOf(c.wpk), c.group) << c.wpk;
}

TEST(PortfolioValueChartTest, BarsTakeTheIntegerPartOfTwentyFourBlocks) {
    AllocationTotals totals;
    // Only the fields needed are set, without a depot, so the shares land just below and just
    // above 12 blocks. Rounding to the nearest would draw 12 blocks for both; cutting off the
    // fraction draws 11 and 12. The full 1000 fills all 24.
    totals.totalValue = 1000;
    totals.shares = 499;  // 49.9 %: 11.976 blocks
    totals.bonds = 501;   // 50.1 %: 12.024 blocks
    totals.dmValue = 1000;
    const std::vector<std::string> lines = AllocationChartLines(totals);
    EXPECT_EQ(Cp437ToUtf8(lines[1]), " Aktienanteil     :   49.90%   = DM     499.00        ║▒▒▒▒▒▒▒▒▒▒▒");
    EXPECT_EQ(Cp437ToUtf8(lines[2]), " Rentenanteil     :   50.10%   = DM     501.00        ║▒▒▒▒▒▒▒▒▒▒▒▒");
    EXPECT_EQ(Cp437ToUtf8(lines[4]),
              " DM  - Anteil     :  100.00%   = DM    1000.00        ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒");
}

TEST(PortfolioValueChartTest, ADepotWorthNothingDrawsEmptyBarsInsteadOfDividingByZero) {
    // The error count is shared by the whole test program, so it is cleared first; the check for 0
    // at the end then speaks for this test alone.
    ResetRaisedErrors();
    // Two ways to a total of zero: no holdings at all, and 50 shares whose last price is 0.
    for (const std::vector<ValuationHolding>& depot :
         {std::vector<ValuationHolding>{}, std::vector<ValuationHolding>{{"550000", "Siemens", Record(50, 40, 0, 1, 0, "DM", 1, 1, 1)}}}) {
        const std::vector<std::string> lines = AllocationChartLines(SumAllocation(depot));
        ASSERT_EQ(lines.size(), 22u);
        EXPECT_EQ(Cp437ToUtf8(lines[1]), " Aktienanteil     :    0.00%   = DM       0.00        ║");
        EXPECT_EQ(Cp437ToUtf8(lines[5]), " Währungsanteil   :    0.00%   = DM       0.00        ║");
        EXPECT_EQ(Cp437ToUtf8(lines[19]), " sonstiges        :    0.00%   = DM       0.00        ║");
    }
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// Record files as they stand on disk: one line, texts in quotes, numbers with a decimal point, CR
// LF at the end. Tests compare whole files with these constants, so even a rewrite with equal
// values but other formatting would be noticed.
const std::string kBondAk = "5000,98.5,\"150394\",101,2,0,\"DM\",1,.01,1,6.5,\"010795\"\r\n";
const std::string kSiemensAk = "50,40,\"150394\",44,1,0,\"DM\",1,1,1,1.2,\"100594\"\r\n";
// Holding 0 but a last price of 70: the price entry must not ask for it and the list must not show
// it.
const std::string kSoldAk = "0,0,\"010294\",70,1,0,\"DM\",1,1,1,0,\"\"\r\n";
const std::string kUsAk = "10,100,\"010394\",110,1,1,\"US\",1.5,1,1.6,0,\"\"\r\n";

// Depot 1234 with four securities, booked in another order than their numbers.
struct PortfolioValueSessionTest : ::testing::Test {
    // The security count has to match the lines of aktienli.dat. The sorted file aktienso.dat
    // starts empty, so whatever a test finds there was written by the valuation. Tests with
    // several runs call this again to get the records, the screen and the app fields back to their
    // starting point.
    void SetUp() override {
        StartDesktop(20);
        MakeTestDepot();
        app.depotNumber = "1234";
        app.ownerName = "Muster";
        app.ownerFirstName = "Hans";
        app.securityCount = 4;
        Put("aktienli.dat", "\"871000\",\"US Fonds Inc.\"\r\n\"550000\",\"Siemens\"\r\n\"600000\",\"Verkauft\"\r\n"
                            "\"113500\",\"Bund 94\"\r\n");
        Put("aktienso.dat", "");
        Put("AK113500.dat", kBondAk);
        Put("AK550000.dat", kSiemensAk);
        Put("AK600000.dat", kSoldAk);
        Put("AK871000.dat", kUsAk);
    }
    static void Put(const std::string& name, const std::string& bytes) { PutDepotFile(name, bytes); }
    static std::string Get(const std::string& name) { return DepotFileBytes(name); }
    // Runs the valuation until the script runs dry while it waits.
    static void RunUntilItWaits() { EXPECT_THROW(ShowPortfolioValuation(), HeadlessScriptExhausted); }
    static bool ScreenShows(const std::string& text) { return ScreenDump().find(text) != std::string::npos; }
};

TEST_F(PortfolioValueSessionTest, NoOrEscSkipsThePriceEntryAndGoesStraightToTheList) {
    // Both answers must have the same effect, so each runs on a fresh depot and goes through the
    // same checks.
    for (const bool esc : {false, true}) {
        SetUp();
        if (esc) PressEsc(); else TypeText("n");
        PressEnter();  // "Bildschirm"
        RunUntilItWaits();
        // 44,00 is the stored price, which shows that the list works from the records when no new
        // prices are entered.
        EXPECT_TRUE(ScreenShows("Siemens   DM   40,00 DM  44,00 DM  2200,00 DM     200,00")) << ScreenDump();
        EXPECT_FALSE(ScreenShows("aktueller Kurs"));
        EXPECT_EQ(Get("AK550000.dat"), kSiemensAk);
        // The sorted list is rebuilt whatever the answer.
        EXPECT_EQ(Get("aktienso.dat"), "\"113500\",\"Bund 94\"\r\n\"550000\",\"Siemens\"\r\n\"600000\",\"Verkauft\"\r\n"
                                       "\"871000\",\"US Fonds Inc.\"\r\n");
    }
}

TEST_F(PortfolioValueSessionTest, PriceEntryAsksAtRowFifteenOverTheOldFigureAndForTheRateAtRowSeventeen) {
    TypeText("j");
    // The script ends after the yes, so the run stops in the first price question and the screen
    // can be examined there.
    RunUntilItWaits();
    EXPECT_EQ(ScreenText(15, 1, 48), "aktueller Kurs für Bund 94    : %         101.00");
    EXPECT_EQ(CursorRow(), 15);
    // Entry starts at column 36, while the old figure 101.00 stands in columns 43 to 48.
    EXPECT_EQ(CursorColumn(), 36);

    SetUp();
    TypeText("j");
    // The 0 answers for the Bund, 46,5 for Siemens and the empty line for the US price. The
    // sold-out share takes no key, so the run now waits for the US rate.
    TypeText("0\r46,5\r\r");  // on to the foreign share's rate
    RunUntilItWaits();
    EXPECT_EQ(ScreenText(15, 1, 44), "aktueller Kurs für US Fonds Inc.    : US    ");
    EXPECT_EQ(ScreenText(17, 1, 32), "Neuer Währungskurs =US    1.50  ");
    EXPECT_EQ(CursorColumn(), 21);
}

TEST_F(PortfolioValueSessionTest, PriceEntryStoresOnlyNewPricesAndRatesOfHoldings) {
    // Bund: 0 keeps 101; Siemens: 46,5; sold-out share: not asked; US: empty keeps 110, rate 1,45.
    TypeText("j");
    // Prices are typed with a decimal comma but stored with a point, so 46,5 becomes 46.5 in the
    // record.
    TypeText("0\r46,5\r\r1,45\r");
    PressEnter();  // "Bildschirm"
    RunUntilItWaits();
    EXPECT_EQ(Get("AK113500.dat"), kBondAk);
    // Only the fourth field, the last price, has changed; average cost, trade date and dividend
    // stay as booked.
    EXPECT_EQ(Get("AK550000.dat"), "50,40,\"150394\",46.5,1,0,\"DM\",1,1,1,1.2,\"100594\"\r\n");
    EXPECT_EQ(Get("AK600000.dat"), kSoldAk);
    // The new rate replaces the eighth field alone. The average rate 1.6 must survive, because the
    // gain is measured against it.
    EXPECT_EQ(Get("AK871000.dat"), "10,100,\"010394\",110,1,1,\"US\",1.45,1,1.6,0,\"\"\r\n");
    // The list that follows values them at once.
    EXPECT_TRUE(ScreenShows("Siemens   DM   40,00 DM  46,50 DM  2325,00 DM     325,00")) << ScreenDump();
    // 10 x 110 x 1,45 = 1595 against a cost of 10 x 100 x 1,6 = 1600 gives -5: the price has
    // risen, but the weaker rate turns the gain into a loss.
    EXPECT_TRUE(ScreenShows("US  100,00 US 110,00 DM  1595,00 DM      -5,00   1,45")) << ScreenDump();
}

// A price or rate of 10^10 or more would make the record unreadable for every reader: it is
// refused (6) as a booking refuses it, and the stored figure stays.
TEST_F(PortfolioValueSessionTest, PricesAndRatesOf10To10OrMoreAreRefusedAndTheRecordStays) {
    ResetRaisedErrors();
    TypeText("j");
    // Bund, Siemens and the US rate get figures beyond the limit, the US price an empty line. A
    // refused figure is not asked for again; the entry moves on to the next question, so the four
    // answers are enough. The exponent forms show that the limit applies to the value and not to
    // the number of digits typed.
    TypeText("99999999999\r1e38\r\r1E+12\r");
    PressEnter();  // "Bildschirm"
    RunUntilItWaits();
    EXPECT_EQ(LastErrorCode(), 6);
    // One error for each refused figure; the empty line raises none.
    EXPECT_EQ(RaisedErrorCount(), 3);
    EXPECT_EQ(Get("AK113500.dat"), kBondAk);
    EXPECT_EQ(Get("AK550000.dat"), kSiemensAk);
    EXPECT_EQ(Get("AK871000.dat"), kUsAk);
    EXPECT_TRUE(ScreenShows("Siemens   DM   40,00 DM  44,00 DM  2200,00 DM     200,00")) << ScreenDump();
}

TEST_F(PortfolioValueSessionTest, ASecurityWithoutItsRecordIsLeftOutNotValuedTwice) {
    // The number remains in aktienli.dat, so the valuation still comes across Siemens and finds no
    // record behind it.
    std::filesystem::remove(DepotHostPath("AK550000.dat"));
    ResetRaisedErrors();
    TypeText("j");
    TypeText("0\r\r\r");  // Bund, US price and rate: Siemens is not asked
    PressEnter();         // "Bildschirm"
    RunUntilItWaits();
    // At least one, not an exact count, because the price entry and the list both go through the
    // securities.
    EXPECT_GE(RaisedErrorCount(), 1);  // the missing file went to the error handler
    // The failed read must not leave a new, empty record file behind.
    EXPECT_FALSE(std::filesystem::exists(DepotHostPath("AK550000.dat")));
    EXPECT_FALSE(ScreenShows("Siemens"));
    // 5050 + 1650 = 6700. Had the Bund's figures been carried over to Siemens, the total would be
    // 11750.
    EXPECT_TRUE(ScreenShows("DM    6700,00 DM     175,00")) << ScreenDump();  // Bund and US alone
}

// A DTB numbered "-..." never reaches the sorted file, which so holds fewer lines than
// securityCount: its end ends the valuation's securities (price entry and list), no error.
TEST_F(PortfolioValueSessionTest, ASortedFileShorterThanTheSecurityCountEndsWithoutAnError) {
    // Count and aktienli.dat are raised together to five, so that only the sorted file is short,
    // with four lines.
    app.securityCount = 5;
    Put("aktienli.dat", Get("aktienli.dat") + "\"-12345\",\"DAX-Call\"\r\n");
    Put("AK-12345.dat", "2,20,\"150394\",25,3,0,\"Kt\",1,50,1,0,\"\"\r\n");
    ResetRaisedErrors();
    TypeText("j");
    TypeText("0\r\r\r\r");  // Bund, Siemens, US price and rate
    PressEnter();             // "Bildschirm"
    RunUntilItWaits();
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_FALSE(ScreenShows("DAX-Call"));
    // 5050 + 2200 + 1650 = 8900; with the contract it would be 11400.
    EXPECT_TRUE(ScreenShows("DM    8900,00 DM     375,00")) << ScreenDump();
    // The same case without the screens. The sorted file must be rebuilt before
    // ReadValuationHoldings. The four entries include the sold-out share, so holdings of zero are
    // dropped later, not by this reader.
    RebuildSortedSecurityList();
    EXPECT_EQ(ReadValuationHoldings().size(), 4u);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(PortfolioValueSessionTest, ColourChartUsesThirtyRowsOnlyWhereTheTerminalHasThem) {
    // Each terminal height is run twice: once stopped at the chart to see the rows in use, once to
    // the end to see what is restored.
    for (const int terminalRows : {30, 25}) {
        SetUp();
        // The colours and the terminal height are set after SetUp, which puts the session back to
        // its starting state.
        app.colourMode = 1;
        app.foregroundColour = 14;
        app.backgroundColour = 1;
        HeadlessSetTerminalRows(terminalRows);
        TypeText("n");
        PressEnter();  // "Bildschirm"
        PressEnter();  // closes the viewer
        RunUntilItWaits();  // at the chart's key prompt
        // The mode can be seen only while the chart is up, which is why this run is left waiting
        // at its prompt.
        EXPECT_EQ(VideoRows(), terminalRows);
        EXPECT_EQ(ScreenRow(1).substr(0, 35), "Prozentuale Portefeuilleaufteilung:");
        // The 22 chart lines start in row 1, so the scale is in row 22 at either height. It begins
        // after 54 blanks and its 26 characters end in column 80.
        EXPECT_EQ(ScreenText(22, 55, 26), "0%   25%   50%   75%  100%");

        SetUp();
        app.colourMode = 1;
        app.foregroundColour = 14;
        app.backgroundColour = 1;
        HeadlessSetTerminalRows(terminalRows);
        TypeText("n");
        PressEnter();
        PressEnter();
        // This key answers the chart's prompt, so the call returns normally instead of running out
        // of input.
        TypeText(" ");  // the key prompt
        ShowPortfolioValuation();
        // Back to 25 rows and to the colours set above, even after a chart with 30 rows; the
        // screens that come next depend on it.
        EXPECT_EQ(VideoRows(), 25);
        EXPECT_EQ(CurrentForeground(), 14);
        EXPECT_EQ(CurrentBackground(), 1);
    }
}

TEST_F(PortfolioValueSessionTest, PrinterGetsTheListThenTheChartAsPlainLines) {
    TypeText("n");
    // Two keys are enough: on the printer there is neither a viewer to close nor a prompt after
    // the chart.
    TypeText("d");  // "Drucker"
    ShowPortfolioValuation();
    const std::string printed = ReadDriveFile("LPT1.PRN");
    const std::string title = "Depotwertberechnung für das Depot Nr. 1234 -   Muster, Hans";
    // The title heads both printouts, so the search includes the line of 80 dashes, which only the
    // chart has below its title. The text is converted first because the printer file holds code
    // page 437 bytes.
    const std::size_t chartAt = printed.find(ToCp437(title + "\r\n" + std::string(80, '-') + "\r\n\r\n\r\n\r\n\r\n"
                                                     "Prozentuale Portefeuilleaufteilung:\r\n"));
    ASSERT_NE(chartAt, std::string::npos) << Cp437ToUtf8(printed);
    EXPECT_EQ(printed.find(ToCp437(title)), 0u);  // the list printout comes first
    // The printout has to end with the scale and four blank lines. The full comparison that
    // follows splits some literals after an escape, as in "\x94" "ffentl.", because a hex escape
    // would otherwise swallow the letters a to f behind it.
    const std::string tail = ToCp437("                                                      0%   25%   50%   75%  100%\r\n"
                                     "\r\n\r\n\r\n\r\n");
    EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);
    // The bytes the printer gets, pinned: code page 437, each line ended by CR LF.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"),
              std::string("Depotwertberechnung f\x81r das Depot Nr. 1234 -   Muster, Hans\r\n"
              "\r\n"
              " St\x81" "ck/DM Gattung   DuKurs     akt.Kurs  KursWert      Gewinn        FWKurs\r\n"
              "+-------+ +--------++---------++--------++----------++-----------++-------+\r\n"
              "  5000,00 Bund 94    %   98,50  % 101,00 DM  5050,00 DM     125,00\r\n"
              "    50,00 Siemens   DM   40,00 DM  44,00 DM  2200,00 DM     200,00\r\n"
              "    10,00 US Fonds  US  100,00 US 110,00 DM  1650,00 DM      50,00   1,50\r\n"
              "\r\n"
              "                                       DM    8900,00 DM     375,00\r\n"
              "                                       ============= =============\r\n")
              + kPrintoutFooter
              + "Depotwertberechnung f\x81r das Depot Nr. 1234 -   Muster, Hans\r\n"
              "--------------------------------------------------------------------------------\r\n"
              "\r\n"
              "\r\n"
              "\r\n"
              "\r\n"
              "Prozentuale Portefeuilleaufteilung:\r\n"
              " Aktienanteil     :   43.26%   = DM    3850.00        \xba\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\r\n"
              " Rentenanteil     :   56.74%   = DM    5050.00        \xba\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\r\n"
              " DTB - Anteil     :    0.00%   = DM       0.00        \xba\r\n"
              " DM  - Anteil     :   81.46%   = DM    7250.00        \xba\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\r\n"
              " W\x84hrungsanteil   :   18.54%   = DM    1650.00        \xba\xb1\xb1\xb1\xb1\r\n"
              "                                                      \xba\r\n"
              "Rentenanteile in % und in DM am Gesamtdepotwert in DM \xba\r\n"
              " \x94" "ffentl. Anl.    :   56.74%   = DM    5050.00        \xba\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\r\n"
              " Banken,Hypoth.   :    0.00%   = DM       0.00        \xba\r\n"
              " Industrieanl.    :    0.00%   = DM       0.00        \xba\r\n"
              " ausl\x84ndische Anl.:    0.00%   = DM       0.00        \xba\r\n"
              "                                                      \xba\r\n"
              "Aktienanteile in % und in DM am Gesamtdepotwert in DM \xba\r\n"
              " Industrie        :   24.72%   = DM    2200.00        \xba\xb1\xb1\xb1\xb1\xb1\r\n"
              " Banken           :    0.00%   = DM       0.00        \xba\r\n"
              " Verkehr          :    0.00%   = DM       0.00        \xba\r\n"
              " Versicherung     :    0.00%   = DM       0.00        \xba\r\n"
              " Investmentfonds  :    0.00%   = DM       0.00        \xba\r\n"
              " sonstiges        :   18.54%   = DM    1650.00        \xba\xb1\xb1\xb1\xb1\r\n"
              "                                                      +-----+-----+-----+-----+\r\n"
              "                                                      0%   25%   50%   75%  100%\r\n"
              "\r\n"
              "\r\n"
              "\r\n"
              "\r\n");
}

// A EUR depot: the values, the gains and every share of the chart in EUR.
TEST_F(PortfolioValueBuilderTest, AEuroDepotsValuationAndChartAreInEur) {
    // The facts are passed in while app stays a DM depot, so any DM in the result would show that
    // a builder took its currency from the session.
    const PageFacts eur{HomeCurrency::Eur, "1234", "Muster", "Hans"};  // the open depot stays a DM one
    // The US share is worth 10 x 110 x 0,8 = 880 against 10 x 100 x 0,85 = 850, a gain of 30. The
    // total is 5050 + 2200 + 880 = 8130.
    const std::vector<ValuationHolding> depot{
        {"113500", "Bund 94", Record(5000, 98.5f, 101, 2, 0, "EU", 1, 0.01f, 1)},
        {"550000", "Siemens", Record(50, 40, 44, 1, 0, "EU", 1, 1, 1)},
        {"871000", "US Fonds Inc.", Record(10, 100, 110, 1, 1, "US", 0.8f, 1, 0.85f)},
    };
    // SumAllocation is given no PageFacts, yet the "EU" holdings must count as the home part: 7250
    // of 8130 is 89.18 %, and 0.8918 x 24 = 21.4 draws 21 blocks. The list and the chart's
    // headings use the short form EU, the chart's amounts and its home row EUR.
    EXPECT_EQ(Utf8Lines(Page(BuildValuationList(depot, eur))) + Utf8Lines(AllocationChartLines(SumAllocation(depot), eur)),
              R"(Depotwertberechnung für das Depot Nr. 1234 -   Muster, Hans

 Stück/EU Gattung   DuKurs     akt.Kurs  KursWert      Gewinn        FWKurs
+-------+ +--------++---------++--------++----------++-----------++-------+
  5000,00 Bund 94    %   98,50  % 101,00 EU  5050,00 EU     125,00
    50,00 Siemens   EU   40,00 EU  44,00 EU  2200,00 EU     200,00
    10,00 US Fonds  US  100,00 US 110,00 EU   880,00 EU      30,00   0,80

                                       EU    8130,00 EU     355,00
                                       ============= =============
Prozentuale Portefeuilleaufteilung:
 Aktienanteil     :   37.88%   = EUR   3080.00        ║▒▒▒▒▒▒▒▒▒
 Rentenanteil     :   62.12%   = EUR   5050.00        ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒
 DTB - Anteil     :    0.00%   = EUR      0.00        ║
 EUR - Anteil     :   89.18%   = EUR   7250.00        ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒
 Währungsanteil   :   10.82%   = EUR    880.00        ║▒▒
                                                      ║
Rentenanteile in % und in EU am Gesamtdepotwert in EU ║
 öffentl. Anl.    :   62.12%   = EUR   5050.00        ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒
 Banken,Hypoth.   :    0.00%   = EUR      0.00        ║
 Industrieanl.    :    0.00%   = EUR      0.00        ║
 ausländische Anl.:    0.00%   = EUR      0.00        ║
                                                      ║
Aktienanteile in % und in EU am Gesamtdepotwert in EU ║
 Industrie        :   27.06%   = EUR   2200.00        ║▒▒▒▒▒▒
 Banken           :    0.00%   = EUR      0.00        ║
 Verkehr          :    0.00%   = EUR      0.00        ║
 Versicherung     :    0.00%   = EUR      0.00        ║
 Investmentfonds  :    0.00%   = EUR      0.00        ║
 sonstiges        :   10.82%   = EUR    880.00        ║▒▒
                                                      +-----+-----+-----+-----+
                                                      0%   25%   50%   75%  100%
)");
}

}  // namespace
}  // namespace vermala
