// The liquidity plan: expected amounts by holding x rate x price factor, foreign amounts at
// the last rate, the order of month and day across years, no contracts, and the two choices.
#include "reports/liquidity_plan.h"

#include "output/printout.h"
#include "reports/report_common.h"
#include "reports/report_fixture.h"

namespace vermala {

namespace {

// Builds the liquidity plan from seven stored securities and compares whole pages, selected names
// and printed bytes with fixed text. SetUp writes the security list and one record file per
// number; a test then opens that depot and hands it to BuildLiquidityPlan with a selection, or
// runs ShowLiquidityPlan on keys queued beforehand. Names cuts a built page down to the security
// names for the selection cases. Depot files, queued keys and screen are shared state, so a second
// run inside one test calls SetUp and StartUi again before it queues keys.
struct LiquidityPlanTest : ReportTest {
    void SetUp() override {
        ReportTest::SetUp();
        PutSecurities({{"100100", "Bayer AG"},
                       {"200200", "Bundesanleihe 94"},
                       {"300300", "Verkaufte Anleihe"},
                       {"400400", "DAX-Kontrakt"},
                       {"500500", "Ford Motor"},
                       {"600600", "US-Treasury 2004 7,25%"},
                       {"700700", "Neue Aktie"}});
        // A record holds, in order: holding, average cost, last trade date, last price, kind,
        // foreign flag, currency, last rate, price factor, average rate, interest or dividend,
        // payment date. Here 50 x 1.5 x 1 gives 75,00 DM.
        PutLines("AK100100.dat", {R"(50,312.46,"150394",320,1,0,"DM",1,1,1,1.5,"100594")"});
        PutLines("AK200200.dat", {R"(100,98.5,"010294",99,2,0,"DM",1,.01,1,6.5,"150199")"});
        // The holding is 0, so this bond must stay out of the plan although its 8 % and its
        // payment date are filled in.
        PutLines("AK300300.dat", {R"(0,0,"200494",99,2,0,"DM",1,.01,1,8,"010695")"});
        PutLines("AK400400.dat", {R"(2,2150,"170394",2150,3,0,"Kt",1,50,1,3,"010694")"});
        PutLines("AK500500.dat", {R"(120.5,48.2,"030394",50,1,1,"US",1.62,1,1.6,.6,"010394")"});
        PutLines("AK600600.dat", {R"(5000,101,"151293",101,2,1,"US",1.6,.01,1.55,7.25,"151294")"});
        // Without a payment date the share still gets a row, with blanks before the xx, and it
        // sorts ahead of the dated ones.
        PutLines("AK700700.dat", {R"(10,80,"010694",80,1,0,"DM",1,1,1,0,"")"});
    }
    static std::vector<std::string> Names(const LiquiditySelection& selection) {
        std::vector<std::string> names;
        const ListBuffer page = BuildLiquidityPlan(OpenListDepot(), selection);
        // Nine closing lines follow the plan rows: two blanks, four sums, a rule, the total and a
        // double rule. The name starts at offset 19 and is 15 characters wide. It is cut before
        // Utf8 converts it, because an umlaut takes two bytes in UTF-8 and would upset the width.
        for (int i = 1; i <= page.count - 9; ++i) names.push_back(Utf8(std::string(ListLine(page, i)).substr(19, 15)));
        return names;
    }
};

// Ford pays 120,5 x 0,6 = 72,30 US, which at the last rate 1,62 is 117,13 DM; the average rate 1,6
// must not be used. The Treasury pays 5000 x 7,25 x 0,01 = 362,50 US, at 1,60 that is 580,00 DM.
// The Bundesanleihe dated 150199 still precedes the payments of 94, as the year plays no part in
// the order and shows up only under Ende.
TEST_F(LiquidityPlanTest, PaymentsInOrderOfMonthAndDayWithTheirSums) {
    const ListBuffer page = BuildLiquidityPlan(OpenListDepot(), {});
    EXPECT_EQ(Page(page), R"( Liquiditätsplan für das Depot 1234  -  Muster, Hans

Termin Wä   Betrag Gattung        Zinss./Divid   Zinsbetrag  Ende Wä-Kurs
+----+ +---------+ +-------------++----------+ +-----------++----+--------+
    xx St    10,00 Neue Aktie     DM    0,000  DM       0,00
1501xx DM   100,00 Bundesanleihe 9DM    6,500% DM       6,50 '99
0103xx St   120,50 Ford Motor     US    0,600  US      72,30     ca  1,62
1005xx St    50,00 Bayer AG       DM    1,500  DM      75,00
1512xx US  5000,00 US-Treasury 200US    7,250% US     362,50 '94 ca  1,60


Zinserträge aus DM - Bestand                : DM       6,50
Zinserträge aus FW - Bestand (alte FW-Kurse): DM     580,00
Dividendenerträge aus DM - Bestand          : DM      75,00
Dividenden  aus FW - Bestand (alte FW-Kurse): DM     117,13
                                              -------------
insgesamt ca. (unter Vorbehalt FW-Kurse)    : DM     778,63
                                              =============
)");
    // Ten blanks stand behind every plan line.
    for (int i = 1; i <= 5; ++i) {
        const std::string line(ListLine(page, i));
        EXPECT_EQ(line.substr(line.size() - 10), std::string(10, ' ')) << i;
    }
}


TEST_F(LiquidityPlanTest, TheTwoChoicesSelectByKindAndCurrencyAndContractsNeverAppear) {
    using V = std::vector<std::string>;
    // The first letter selects the kind (Z interest, D dividends), the second the currency (F
    // foreign, D home); A lifts the limit.
    const struct {
        LiquiditySelection selection;
        V names;
    } cases[] = {
        {{"Z", "F"}, V{"US-Treasury 200"}},
        {{"Z", "D"}, V{"Bundesanleihe 9"}},
        {{"D", "D"}, V{"Neue Aktie", "Bayer AG"}},
        {{"D", "A"}, V{"Neue Aktie", "Ford Motor", "Bayer AG"}},
        {{"A", "F"}, V{"Ford Motor", "US-Treasury 200"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(c.selection), c.names) << c.selection.type << " " << c.selection.currency;
    // Sums outside the selection are still printed, as 0,00, and the total covers the selected
    // payments alone.
    const std::string page = Page(BuildLiquidityPlan(OpenListDepot(), {"Z", "F"}));
    EXPECT_NE(page.find("Zinserträge aus DM - Bestand                : DM       0,00"), std::string::npos) << page;
    EXPECT_NE(page.find("insgesamt ca. (unter Vorbehalt FW-Kurse)    : DM     580,00"), std::string::npos) << page;
}

TEST_F(LiquidityPlanTest, TheMenuEntryShowsTheIntroductionAsksTwiceAndPrintsThePlan) {
    StartUi();
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(ShowLiquidityPlan(), HeadlessScriptExhausted);  // waits in the first question
    const std::string screen = ScreenDump();
    EXPECT_NE(screen.find("Das Programm sucht alle zu erwartenden Erträge der im Bestand befindlichen"),
              std::string::npos) << screen;
    EXPECT_NE(screen.find("Welche Zahlungen ?"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Dividenden UND Zinsen"), std::string::npos) << screen;

    // The exception cut the first run off in the middle of a question, so the second one starts
    // from a fresh depot and user interface.
    SetUp();
    StartUi();
    PressExtended(kScanUp);  // "Nur Zinsen"
    PressEnter();
    PressEnter();  // "Alle Währungen"
    TypeText("d");
    ShowLiquidityPlan();
    // Nothing left in the queue shows that the entry asked no fewer questions than the script
    // answers.
    EXPECT_EQ(HeadlessPending(), 0u);
    std::string expected;
    // This text comes from the same builder, so it proves only that the keys led to the selection
    // Z and A. The fixed bytes that follow also catch a change in the builder itself; their total
    // is 6,50 + 580,00 = 586,50.
    for (const std::string& line : PrintoutLines(BuildLiquidityPlan(OpenListDepot(), {"Z", "A"}))) expected += line + "\r\n";
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"), expected);
    // The bytes the printer gets, pinned: code page 437, each line ended by CR LF.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"),
              " Liquidit\x84tsplan f\x81r das Depot 1234  -  Muster, Hans\r\n"
              "\r\n"
              "Termin W\x84   Betrag Gattung        Zinss./Divid   Zinsbetrag  Ende W\x84-Kurs\r\n"
              "+----+ +---------+ +-------------++----------+ +-----------++----+--------+\r\n"
              "1501xx DM   100,00 Bundesanleihe 9DM    6,500% DM       6,50 '99           \r\n"
              "1512xx US  5000,00 US-Treasury 200US    7,250% US     362,50 '94 ca  1,60          \r\n"
              "\r\n"
              "\r\n"
              "Zinsertr\x84ge aus DM - Bestand                : DM       6,50\r\n"
              "Zinsertr\x84ge aus FW - Bestand (alte FW-Kurse): DM     580,00\r\n"
              "Dividendenertr\x84ge aus DM - Bestand          : DM       0,00\r\n"
              "Dividenden  aus FW - Bestand (alte FW-Kurse): DM       0,00\r\n"
              "                                              -------------\r\n"
              "insgesamt ca. (unter Vorbehalt FW-Kurse)    : DM     586,50\r\n"
              "                                              =============\r\n"
              + kPrintoutFooter);
    EXPECT_EQ(PrintedText().find("Bayer AG"), std::string::npos);
}

// A EUR depot: its own bonds and shares are the home currency's, the sums in EUR.
TEST_F(LiquidityPlanTest, AEuroDepotsPlanIsInEur) {
    PutSecurities({{"100100", "Bayer AG"}, {"200200", "Bundesanleihe 94"}, {"500500", "Ford Motor"}});
    PutLines("AK100100.dat", {R"(50,159.76,"150394",163.61,1,0,"EU",1,1,1,.77,"100594")"});
    PutLines("AK200200.dat", {R"(100,98.5,"010294",99,2,0,"EU",1,.01,1,6.5,"150199")"});
    PutLines("AK500500.dat", {R"(120.5,48.2,"030394",50,1,1,"US",.83,1,.82,.6,"010394")"});
    // The currency is changed on a local copy, so the plan has to take it from the depot it is
    // given. Ford then yields 72,30 x 0,83 = 60,01 EUR, and the total is 6,50 + 38,50 + 60,01 =
    // 105,01.
    Depot eur = OpenListDepot();
    eur.settings.homeCurrency = HomeCurrency::Eur;  // the open depot stays a DM one
    EXPECT_EQ(Page(BuildLiquidityPlan(eur, {})), R"( Liquiditätsplan für das Depot 1234  -  Muster, Hans

Termin Wä   Betrag Gattung        Zinss./Divid   Zinsbetrag  Ende Wä-Kurs
+----+ +---------+ +-------------++----------+ +-----------++----+--------+
1501xx EU   100,00 Bundesanleihe 9EU    6,500% EU       6,50 '99
0103xx St   120,50 Ford Motor     US    0,600  US      72,30     ca  0,83
1005xx St    50,00 Bayer AG       EU    0,770  EU      38,50


Zinserträge aus EUR - Bestand               : EUR       6,50
Zinserträge aus FW - Bestand (alte FW-Kurse): EUR       0,00
Dividendenerträge aus EUR - Bestand         : EUR      38,50
Dividenden  aus FW - Bestand (alte FW-Kurse): EUR      60,01
                                              -------------
insgesamt ca. (unter Vorbehalt FW-Kurse)    : EUR     105,01
                                              =============
)");
}

}  // namespace

}  // namespace vermala
