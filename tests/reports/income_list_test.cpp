// The income list: the booking lines, the six sums with "B" outside the taxes, the taxable
// income and tax credits, the selection by security, year and type, and the empty result.
#include "reports/income_list.h"

#include "output/printout.h"
#include "reports/report_common.h"
#include "reports/report_fixture.h"

namespace vermala {

namespace {

// Four payments, two of them for the same share. The fields used most are the date, the type, the
// pieces, the name, the number, the payment per piece, then KSt, KESt, SOLZ, other deductions and
// the amount credited. The last line of the file is older than the one before it, which shows that
// the list keeps the order of the file.
struct IncomeListTest : ReportTest {
    void SetUp() override {
        ReportTest::SetUp();
        PutSecurities({{"100100", "Bayer AG"}, {"200200", "Bundesanleihe 94"}, {"500500", "Ford Motor"}});
        // The subscription right carries tax figures here only to show that they stay out of the sums.
        PutLines("ertrag.dat",
                 {R"("100594","D",50,"Bayer AG","100100",1.5,32.14,18.75,0,0,56.25,0,"DM",1,1)",
                  R"("010295","D",10000,"Bundesanleihe 94","200200",.065,0,195,14.63,0,440.37,0,"DM",1,.01)",
                  R"("150695","B",50,"Bayer AG","100100",.8,5,3,1,1.5,38.5,0,"DM",1,1)",
                  R"("010395","D",120.5,"Ford Motor","500500",.6,0,10.84,0,0,106.29,1,"US",1.62,1)"});
    }
    // Goes through ReadIncome alone, so a selection can be checked by its dates without the layout
    // of the page.
    static std::vector<std::string> Dates(const IncomeSelection& selection) {
        std::vector<std::string> dates;
        for (const IncomeRecord& income : ReadIncome(app.depotPath, selection, "").bookings) dates.push_back(income.date);
        return dates;
    }
};

TEST_F(IncomeListTest, AllPaymentsWithTheirSumsTaxableIncomeAndTaxCredits) {
    // The dividends are 75 + 650 + 40 + 117.126 (120.5 pieces at .60 US and a rate of 1.62),
    // together 882,13 with the subscription right in it. The taxes leave its 5, 3 and 1 out, so
    // KESt is 18.75 + 195 + 10.84 = 224,59. Taxable income is the dividends plus that KESt,
    // 1106,72; the tax credits are 32.14 + 224.59 + 14.63 = 271,36. In the lines names are cut at
    // 10 characters, 120.5 pieces are rounded to 121, and the bond's .065 reads 6,50.
    EXPECT_EQ(Page(BuildIncomeList(app.depotPath, {}, "alle Gattungen")), R"(Dividenden und Bezugsrechte für alle Gattungen

                             Divi                           Sonst.   Konto
Datum B/D Stück             dende     KSt    KESt    SOLZ   Abzüge  DM-Ums
100594 D   50 Bayer AG   DM  1,50   32,14   18,75   0,00    0,00    56,25
010295 D10000 Bundesanle DM  6,50    0,00  195,00  14,63    0,00   440,37
150695 B   50 Bayer AG   DM  0,80    5,00    3,00   1,00    1,50    38,50
010395 D  121 Ford Motor US  0,60    0,00   10,84   0,00    0,00   106,29


Zusammenfassung der gewählten Konstellation:

 Summe der Bardividenden             : DM     882,13
 Summe der anrechenbaren KST         : DM      32,14
 Summe der anrechenbaren KESt        : DM     224,59
 Summe der Solidaritätszuschläge     : DM      14,63
 Summe der sonstige Abzüge           : DM       1,50
 Summe der Kontogutschriften         : DM     641,41

 Steuerpflichtige Erträge            : DM    1106,72
 Steuerguthaben (KST+KESt+SOLZ)      : DM     271,36
)");
}


// A EUR depot names its currency; 2002-2008 half a dividend is taxable income but bond interest
// in full, from 2009 the payment itself, before 2002 the dividend with its KESt as always.
TEST_F(IncomeListTest, AEuroDepotsListSaysEurAndCountsTaxableIncomeByTheRegime) {
    // BuildIncomeList is not given a currency, so the setting has to be in place before the page
    // is built.
    app.depotSettings.homeCurrency = HomeCurrency::Eur;
    PutLines("ertrag.dat",
             {R"("100594","D",50,"Bayer AG","100100",1.5,32.14,18.75,0,0,56.25,0,"EU",1,1)",
              R"("150605","D",100,"Bayer AG","100100",10,0,200,11,0,789,0,"EU",1,1)",
              R"("010705","D",10000,"Bundesanleihe 94","200200",.05,0,60,3.3,0,436.7,0,"EU",1,.01)",
              R"("150626","D",100,"Bayer AG","100100",10,0,250,13.75,0,736.25,0,"EU",1,1)"});
    const std::string page = Page(BuildIncomeList(app.depotPath, {}, "alle Gattungen"));
    // The column heading keeps the two-letter "EU", while the lines of the sums say "EUR".
    EXPECT_NE(page.find("Abzüge  EU-Ums\n"), std::string::npos) << page;
    // 75 + 1000 + 500 + 1000: the payments in full, whatever part of them is taxable.
    EXPECT_NE(page.find(" Summe der Bardividenden             : EUR    2575,00\n"), std::string::npos) << page;
    // 75.00 + 18.75 (1994) + 500 of the 2005 dividend + the 2005 interest of 500 + 1000 (2026)
    EXPECT_NE(page.find(" Steuerpflichtige Erträge            : EUR    2093,75\n"), std::string::npos) << page;
}

TEST_F(IncomeListTest, SecurityYearAndTypeEachNarrowTheBookings) {
    using V = std::vector<std::string>;
    // The selection is security, year and type, with "A" for no restriction. The year is compared
    // with the last two digits of the date, and a booking must pass all three: the subscription
    // right belongs to 100100, so asking for "B" of 200200 finds nothing.
    const struct {
        IncomeSelection selection;
        V dates;
    } cases[] = {
        {{"A", "A", "A"}, V{"100594", "010295", "150695", "010395"}},
        {{"100100", "A", "A"}, V{"100594", "150695"}},
        {{"A", "95", "A"}, V{"010295", "150695", "010395"}},
        {{"A", "A", "B"}, V{"150695"}},
        {{"100100", "94", "D"}, V{"100594"}},
        {{"A", "", "A"}, V{}},  // an empty year matches no booking
        {{"200200", "95", "B"}, V{}},
    };
    // The selection goes into the message, since all cases share one line of the test.
    for (const auto& c : cases)
        EXPECT_EQ(Dates(c.selection), c.dates)
            << c.selection.security << " '" << c.selection.year << "' " << c.selection.type;
}

TEST_F(IncomeListTest, SumsCoverOnlyTheListedBookings) {
    const std::string page = Page(BuildIncomeList(app.depotPath, {"100100", "A", "A"}, "Bayer AG"));
    // Dividends 75 + 40 = 115 and credits 56.25 + 38.50 = 94,75 include the subscription right, as
    // do the deductions of 1,50. KSt and KESt come from the dividend alone, so taxable income is
    // 115 + 18.75 = 133,75 and the tax credits 32.14 + 18.75 = 50,89.
    EXPECT_EQ(page.substr(page.find("Zusammenfassung")), R"(Zusammenfassung der gewählten Konstellation:

 Summe der Bardividenden             : DM     115,00
 Summe der anrechenbaren KST         : DM      32,14
 Summe der anrechenbaren KESt        : DM      18,75
 Summe der Solidaritätszuschläge     : DM       0,00
 Summe der sonstige Abzüge           : DM       1,50
 Summe der Kontogutschriften         : DM      94,75

 Steuerpflichtige Erträge            : DM     133,75
 Steuerguthaben (KST+KESt+SOLZ)      : DM      50,89
)");
}

TEST_F(IncomeListTest, NothingSelectedGivesTheOneLineList) {
    const ListBuffer page = BuildIncomeList(app.depotPath, {"A", "93", "A"}, "alle Gattungen");
    // The message stands in the list as its only line, with no sums after it.
    EXPECT_EQ(page.count, 1);
    EXPECT_EQ(Utf8(std::string(ListLine(page, 1))), "Es sind keine entsprechenden Zahlungen registriert");
    PutDepotFile("ertrag.dat", "");  // as a new depot has it
    EXPECT_EQ(BuildIncomeList(app.depotPath, {}, "alle Gattungen").count, 1);
    // Neither a selection without a match nor an empty file counts as an error.
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST(IncomeYearTextTest, OnlyTheBoxAndATypedAlleMeanAllYears) {
    // A ticked box wins over whatever the field holds. Otherwise "alle" in either case means all
    // years, trailing blanks are dropped and the last two digits count: "1995" gives "95". An
    // empty field stays empty and so, as the selection test shows, matches no booking; "0" and
    // "00" are passed on as typed.
    const struct {
        bool box;
        const char* field;
        const char* year;
    } cases[] = {{true, "", "A"},      {true, "95", "A"},     {false, "alle", "A"}, {false, "Alle", "A"},
                 {false, "", ""},       {false, "0", "0"},      {false, "00", "00"},  {false, "95", "95"},
                 {false, "1995", "95"}, {false, "95  ", "95"}};
    for (const auto& c : cases)
        EXPECT_EQ(IncomeYearText({c.box, c.field}), c.year) << c.box << " '" << c.field << "'";
}

TEST_F(IncomeListTest, TheMenuEntryAsksSecurityYearAndTypeAndPrintsTheChosenPayments) {
    // The whole dialogue is queued first, in the order in which it is asked: security, year, type,
    // and last the printer. A new question in between would shift every later key.
    StartUi();
    PressAlt('L');  // "A&lle"
    PressEnter();   // all years
    PressExtended(kScanUp);  // "Nur &Bezugsrechte"
    PressEnter();
    TypeText("d");
    ShowIncomeList();
    EXPECT_EQ(HeadlessPending(), 0u);
    std::string expected;
    // The keys above must amount to this selection: all securities, all years, type "B".
    for (const std::string& line : PrintoutLines(BuildIncomeList(app.depotPath, {"A", "A", "B"}, "alle Gattungen")))
        expected += line + "\r\n";
    // With only the subscription right listed its KESt stays out of the taxable income too, which
    // is 40,00, just the 50 pieces at .80. In the pinned text "St\x81" and "ck" are separate
    // literals because the c would otherwise be read as a further hex digit of the escape.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"), expected);
    // The bytes the printer gets, pinned: code page 437, each line ended by CR LF.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"),
              "Dividenden und Bezugsrechte f\x81r alle Gattungen\r\n"
              "\r\n"
              "                             Divi                           Sonst.   Konto\r\n"
              "Datum B/D St\x81" "ck             dende     KSt    KESt    SOLZ   Abz\x81ge  DM-Ums\r\n"
              "150695 B   50 Bayer AG   DM  0,80    5,00    3,00   1,00    1,50    38,50\r\n"
              "\r\n"
              "\r\n"
              "Zusammenfassung der gew\x84hlten Konstellation:\r\n"
              "\r\n"
              " Summe der Bardividenden             : DM      40,00\r\n"
              " Summe der anrechenbaren KST         : DM       0,00\r\n"
              " Summe der anrechenbaren KESt        : DM       0,00\r\n"
              " Summe der Solidarit\x84tszuschl\x84ge     : DM       0,00\r\n"
              " Summe der sonstige Abz\x81ge           : DM       1,50\r\n"
              " Summe der Kontogutschriften         : DM      38,50\r\n"
              "\r\n"
              " Steuerpflichtige Ertr\x84ge            : DM      40,00\r\n"
              " Steuerguthaben (KST+KESt+SOLZ)      : DM       0,00\r\n"
              + kPrintoutFooter);
    EXPECT_NE(PrintedText().find("150695 B   50 Bayer AG"), std::string::npos);
}

TEST_F(IncomeListTest, ASecurityMissingFromTheListGetsTheMessageAndNoList) {
    StartUi();
    TypeText("777777");
    PressEnter();
    PressEnter();
    PressEnter();
    TypeText("d");
    // The script holds no key for the message, so the call ends by running out of keys. That
    // leaves the message on the screen, where the next check can find it.
    EXPECT_THROW(ShowIncomeList(), HeadlessScriptExhausted);  // the message waits
    EXPECT_NE(ScreenDump().find("Diese Gattung (WPK:777777) ist nicht vorhanden"), std::string::npos);
    // Nothing reached the printer, although it was the output asked for.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"), "");
}

}  // namespace

}  // namespace vermala
