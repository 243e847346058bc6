// The transaction list: the opening line dropped by position, the units by kind, the
// exchange-rate line of a foreign security, the booking count, and the run over all
// securities with the output target asked once.
#include "reports/transaction_list.h"

#include "output/printout.h"
#include "reports/report_common.h"
#include "reports/report_fixture.h"

namespace vermala {

namespace {

// Runs the transaction list against small depot files, both as pages built for one security and as
// a complete run through the user interface. The fixture writes one booking file per security, and
// BuildTransactionList turns such a file into a ListBuffer whose text the tests compare. The tests
// of the user interface queue their keys first and then call ShowTransactionList, which uses them
// up as it asks its questions. What it prints is read back from LPT1.PRN, and what it leaves on
// the display from a screen dump. Tests that need other bookings write the same file names again
// before building the page.
struct TransactionListTest : ReportTest {
    void SetUp() override {
        // The override replaces the base fixture's SetUp, so the base has to be called by hand,
        // and before the files below are put into its depot.
        ReportTest::SetUp();
        PutSecurities({{"100100", "Bayer AG"},
                       {"200200", "Bundesanleihe 94"},
                       {"400400", "DAX-Kontrakt"},
                       {"500500", "Ford Motor"},
                       {"600600", "Neu erfasst"}});
        // The opening line carries values of its own here: it must not show.
        PutLines("UM100100.dat", {R"("311293"," ",7,7,7,7,7,7,1,0,"DM",1,1)",
                                  R"("150394","K",50,300,15,15015,50,300.3,1,0,"DM",1,1)",
                                  R"("100594","D",50,1.5,18.75,56.25,50,300.3,1,0,"DM",1,1)",
                                  R"("200694","V",20,320,6.4,6393.6,30,300.3,1,0,"DM",1,1)"});
        // The last field scales a percent price to money: 10000 * 98.5 * .01 = 9850, plus fees of
        // 49.25 gives the booked 9899.25. The average cost is again a percentage: 9899.25 / 10000
        // / .01 = 98.99.
        PutLines("UM200200.dat", {R"("010294"," ",0,0,0,0,0,0,2,0,"DM",1,.01)",
                                  R"("010294","K",10000,98.5,49.25,9899.25,10000,98.99,2,0,"DM",1,.01)"});
        // Here the last field is 50 money units per point: 2 * 2150 * 50 = 215000, with no fees.
        PutLines("UM400400.dat", {R"("170394"," ",0,0,0,0,0,0,3,0,"Kt",1,50)",
                                  R"("170394","K",2,2150,0,215000,2,2150,3,0,"Kt",1,50)"});
        // The 1 before "US" marks the foreign security, and the field after the currency is the
        // rate of that booking, so it may change from line to line. The holding runs along with
        // the units: 100 + 20.5 = 120.5, then 120.5 - 50 = 70.5.
        PutLines("UM500500.dat", {R"("030394"," ",0,0,0,0,0,0,1,1,"US",1.62,1)",
                                  R"("030394","K",100,48.2,78.08,7886.6,100,48.68,1,1,"US",1.62,1)",
                                  R"("010494","K",20.5,47,15.61,1576.28,120.5,48.49,1,1,"US",1.6,1)",
                                  R"("150594","V",50,52,42.12,4169.88,70.5,48.49,1,1,"US",1.65,1)"});
        PutLines("UM600600.dat", {R"("311293"," ",0,0,0,0,0,0,1,0,"DM",1,1)"});
    }
    // Builds by hand the entry that the index would supply, so that a page can be built without
    // going through the dialog.
    static SecurityListEntry Security(const std::string& wpk, const std::string& name) { return {wpk, name}; }
};

// Fees are added to a purchase and taken off credits and sales: 50 * 300 + 15 = 15015, 50 * 1.5 -
// 18.75 = 56.25 and 20 * 320 - 6.4 = 6393.6. The average cost 300.30 is 15015 / 50 and stays as it
// is after the credit and the sale. A currency sign in a row belongs to the figure behind it, not
// to the price before it.
TEST_F(TransactionListTest, SharesListPurchasesCreditsAndSalesInFileOrderWithoutTheOpeningLine) {
    EXPECT_EQ(Page(BuildTransactionList(app.depotPath, Security("100100", "Bayer AG"))), R"(Umsätze in Bayer AG  -  WPK = 100100
      KV                                   ausm.        neuer     neuer
Datum DB     Umsatz   Kurs  Gebühren      Betrag      Bestand    DuKurs
+----++++---------++------++-------+ +---------+  +---------++--------+
150394 K St    50,00 300,00 DM  15,00 DM 15015,00  St    50,00DM  300,30
100594 D St    50,00   1,50 DM  18,75 DM    56,25  St    50,00DM  300,30
200694 V St    20,00 320,00 DM   6,40 DM  6393,60  St    30,00DM  300,30

Umsatzposten : 3
Korvex Software
)");
}

TEST_F(TransactionListTest, AForeignSecurityGetsARateLineBehindEachBookingAndCountsEachBookingOnce) {
    const ListBuffer page = BuildTransactionList(app.depotPath, Security("500500", "Ford Motor"));
    // Three bookings of two lines each make 6; the blank line, the booking count and the closing
    // name make the other 3. The title, the two heading lines and the ruler are not part of count.
    EXPECT_EQ(page.count, 6 + 3);
    // The ruler is the first line to end in a plus sign, so the cut leaves just the bookings and
    // the closing lines. Fees and amount carry the home currency, while the average cost carries
    // the security's own US.
    EXPECT_EQ(Page(page).substr(Page(page).find("+\n") + 2), R"(030394 K St   100,00  48,20 DM  78,08 DM  7886,60  St   100,00US   48,68
             Währungskurs=DM    1,62
010494 K St    20,50  47,00 DM  15,61 DM  1576,28  St   120,50US   48,49
             Währungskurs=DM    1,60
150594 V St    50,00  52,00 DM  42,12 DM  4169,88  St    70,50US   48,49
             Währungskurs=DM    1,65

Umsatzposten : 3
Korvex Software
)");
}

TEST_F(TransactionListTest, BondsShowThePercentPriceAndContractsNoUnitsAtAll) {
    EXPECT_EQ(Utf8(std::string(ListLine(BuildTransactionList(app.depotPath, Security("200200", "Bundesanleihe 94")), 1))),
              "010294 K DM 10000,00  98,50%DM  49,25 DM  9899,25   10000,00 %   98,99");
    EXPECT_EQ(Utf8(std::string(ListLine(BuildTransactionList(app.depotPath, Security("400400", "DAX-Kontrakt")), 1))),
              "170394 K      2,002150,00DM   0,00 DM215000,00     2,00 2150,00");
}

// With no booking behind the opening line, the blank line follows the ruler directly and the count
// is still printed, as 0.
TEST_F(TransactionListTest, ASecurityWithOnlyItsOpeningLineListsNoBookings) {
    const std::string page = Page(BuildTransactionList(app.depotPath, Security("600600", "Neu erfasst")));
    EXPECT_EQ(page.substr(page.find("+\n") + 2), "\nUmsatzposten : 0\nKorvex Software\n");
}

TEST_F(TransactionListTest, ADamagedLineEndsTheBookingsThere) {
    // The units of the third line are spelled with the letter O, "5O", and so are no number. The
    // purchase before it stays in the list; the sale behind it is well formed but must not appear,
    // since reading does not resume after the fault.
    PutLines("UM100100.dat", {R"("311293"," ",0,0,0,0,0,0,1,0,"DM",1,1)",
                              R"("150394","K",50,300,15,15015,50,300.3,1,0,"DM",1,1)",
                              R"("100594","D",5O,1.5,18.75,56.25,50,300.3,1,0,"DM",1,1)",
                              R"("200694","V",20,320,6.4,6393.6,30,300.3,1,0,"DM",1,1)"});
    const std::string page = Page(BuildTransactionList(app.depotPath, Security("100100", "Bayer AG")));
    EXPECT_EQ(page.substr(page.find("+\n") + 2), R"(150394 K St    50,00 300,00 DM  15,00 DM 15015,00  St    50,00DM  300,30

Umsatzposten : 1
Korvex Software
)");
    // The fault is reported as well as ending the list, and reported once, though the page is
    // still finished with its closing lines.
    EXPECT_EQ(RaisedErrorCount(), 1);
}

TEST_F(TransactionListTest, AlleListsEverySecurityInWpkOrderAndAsksForTheTargetOnce) {
    StartUi();
    PressAlt('L');  // "A&lle"
    TypeText("d");  // "&Drucker", asked once for all five
    ShowTransactionList();
    // The single "d" has to serve all five lists. A second question about the target would find no
    // key left and end the test with HeadlessScriptExhausted; an unused key would show up here as
    // pending.
    EXPECT_EQ(HeadlessPending(), 0u);
    std::string expected;
    // This expectation comes from the same builder as the printout, so it checks the order, the
    // completeness and the line ends of the run. The literal text further down checks the content
    // itself.
    for (const SecurityListEntry& security : ReadSecurityIndex("aktienso.dat"))
        for (const std::string& line : PrintoutLines(BuildTransactionList(app.depotPath, security))) expected += line + "\r\n";
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"), expected);
    // The bytes the printer gets, pinned: code page 437, each line ended by CR LF.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"),
              "Ums\x84tze in Bayer AG  -  WPK = 100100\r\n"
              "      KV                                   ausm.        neuer     neuer\r\n"
              "Datum DB     Umsatz   Kurs  Geb\x81hren      Betrag      Bestand    DuKurs\r\n"
              "+----++++---------++------++-------+ +---------+  +---------++--------+\r\n"
              "150394 K St    50,00 300,00 DM  15,00 DM 15015,00  St    50,00DM  300,30\r\n"
              "100594 D St    50,00   1,50 DM  18,75 DM    56,25  St    50,00DM  300,30\r\n"
              "200694 V St    20,00 320,00 DM   6,40 DM  6393,60  St    30,00DM  300,30\r\n"
              "\r\n"
              "Umsatzposten : 3\r\n"
              "Korvex Software\r\n"
              + kPrintoutFooter +
              "Ums\x84tze in Bundesanleihe 94  -  WPK = 200200\r\n"
              "      KV                                   ausm.        neuer     neuer\r\n"
              "Datum DB     Umsatz   Kurs  Geb\x81hren      Betrag      Bestand    DuKurs\r\n"
              "+----++++---------++------++-------+ +---------+  +---------++--------+\r\n"
              "010294 K DM 10000,00  98,50%DM  49,25 DM  9899,25   10000,00 %   98,99\r\n"
              "\r\n"
              "Umsatzposten : 1\r\n"
              "Korvex Software\r\n"
              + kPrintoutFooter +
              "Ums\x84tze in DAX-Kontrakt  -  WPK = 400400\r\n"
              "      KV                                   ausm.        neuer     neuer\r\n"
              "Datum DB     Umsatz   Kurs  Geb\x81hren      Betrag      Bestand    DuKurs\r\n"
              "+----++++---------++------++-------+ +---------+  +---------++--------+\r\n"
              "170394 K      2,002150,00DM   0,00 DM215000,00     2,00 2150,00\r\n"
              "\r\n"
              "Umsatzposten : 1\r\n"
              "Korvex Software\r\n"
              + kPrintoutFooter +
              "Ums\x84tze in Ford Motor  -  WPK = 500500\r\n"
              "      KV                                   ausm.        neuer     neuer\r\n"
              "Datum DB     Umsatz   Kurs  Geb\x81hren      Betrag      Bestand    DuKurs\r\n"
              "+----++++---------++------++-------+ +---------+  +---------++--------+\r\n"
              "030394 K St   100,00  48,20 DM  78,08 DM  7886,60  St   100,00US   48,68\r\n"
              "             W\x84hrungskurs=DM    1,62\r\n"
              "010494 K St    20,50  47,00 DM  15,61 DM  1576,28  St   120,50US   48,49\r\n"
              "             W\x84hrungskurs=DM    1,60\r\n"
              "150594 V St    50,00  52,00 DM  42,12 DM  4169,88  St    70,50US   48,49\r\n"
              "             W\x84hrungskurs=DM    1,65\r\n"
              "\r\n"
              "Umsatzposten : 3\r\n"
              "Korvex Software\r\n"
              + kPrintoutFooter +
              "Ums\x84tze in Neu erfasst  -  WPK = 600600\r\n"
              "      KV                                   ausm.        neuer     neuer\r\n"
              "Datum DB     Umsatz   Kurs  Geb\x81hren      Betrag      Bestand    DuKurs\r\n"
              "+----++++---------++------++-------+ +---------+  +---------++--------+\r\n"
              "\r\n"
              "Umsatzposten : 0\r\n"
              "Korvex Software\r\n"
              + kPrintoutFooter);
    // The expected text equals the printout by now, so the positions of the titles in it give the
    // order in which the lists were printed.
    EXPECT_LT(expected.find("WPK = 100100"), expected.find("WPK = 200200"));
    EXPECT_LT(expected.find("WPK = 500500"), expected.find("WPK = 600600"));
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(TransactionListTest, AWpkNotInTheDepotEndsTheListWithTheMessage) {
    StartUi();
    // The keys answer the questions in turn: the number, Enter, then the printer as target. The
    // security is looked up after that, so no key is left when the message asks for one. The
    // exception thrown there leaves the message on the screen, where the dump can find it.
    TypeText("777777");
    PressEnter();
    TypeText("d");
    EXPECT_THROW(ShowTransactionList(), HeadlessScriptExhausted);  // the message waits
    const std::string screen = ScreenDump();
    EXPECT_NE(screen.find("Diese Gattung (WPK:777777) ist nicht vorhanden"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Bitte eine Taste oder Maus drücken"), std::string::npos) << screen;
    // The lookup fails before any heading is printed, so nothing may have reached the printer.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"), "");
}

// A EUR depot: fees, amounts and the average cost in EU, the foreign rate in EUR.
TEST_F(TransactionListTest, AEuroDepotsBookingsAreInEu) {
    const PageFacts eur{HomeCurrency::Eur, "1234", "Muster", "Hans"};  // the open depot stays a DM one
    PutLines("UM100100.dat", {R"("311293"," ",0,0,0,0,0,0,1,0,"EU",1,1)",
                              R"("150394","K",50,153.39,7.67,7677.17,50,153.54,1,0,"EU",1,1)",
                              R"("200694","V",20,163.61,3.27,3268.93,30,153.54,1,0,"EU",1,1)"});
    PutLines("UM500500.dat", {R"("030394"," ",0,0,0,0,0,0,1,1,"US",.83,1)",
                              R"("030394","K",100,48.2,39.92,4032.42,100,48.68,1,1,"US",.83,1)"});
    // The page facts handed in, not those of the open depot, choose the signs for fees and amount.
    // Ford keeps US at its average cost and gets its rate line, with .83 printed as 0,83; Bayer is
    // a domestic security and gets none. The sums follow the same rule as in DM: 50 * 153.39 +
    // 7.67 = 7677.17.
    EXPECT_EQ(Page(BuildTransactionList(app.depotPath, Security("100100", "Bayer AG"), eur)) +
                  Page(BuildTransactionList(app.depotPath, Security("500500", "Ford Motor"), eur)),
              R"(Umsätze in Bayer AG  -  WPK = 100100
      KV                                   ausm.        neuer     neuer
Datum DB     Umsatz   Kurs  Gebühren      Betrag      Bestand    DuKurs
+----++++---------++------++-------+ +---------+  +---------++--------+
150394 K St    50,00 153,39 EU   7,67 EU  7677,17  St    50,00EU  153,54
200694 V St    20,00 163,61 EU   3,27 EU  3268,93  St    30,00EU  153,54

Umsatzposten : 2
Korvex Software
Umsätze in Ford Motor  -  WPK = 500500
      KV                                   ausm.        neuer     neuer
Datum DB     Umsatz   Kurs  Gebühren      Betrag      Bestand    DuKurs
+----++++---------++------++-------+ +---------+  +---------++--------+
030394 K St   100,00  48,20 EU  39,92 EU  4032,42  St   100,00US   48,68
             Währungskurs=EUR    0,83

Umsatzposten : 1
Korvex Software
)");
}

}  // namespace

}  // namespace vermala
