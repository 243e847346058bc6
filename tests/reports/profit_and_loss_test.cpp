// Profit and loss: the sale lines, the sums and the speculation summary (held below 181
// days), the year filter and its texts, "no sales", and the totals page after all securities.
#include "reports/profit_and_loss.h"

#include "output/printout.h"
#include "reports/report_common.h"
#include "reports/report_fixture.h"

namespace vermala {

namespace {

// One security has four sales after its opening line, the other only an opening line, so a run
// over both meets a filled page and an empty one. The tests build pages directly with
// BuildProfitList or drive the whole dialog by queued keys and read what was printed.
struct ProfitAndLossTest : ReportTest {
    void SetUp() override {
        ReportTest::SetUp();
        // The order matters to the printing test: the security without sales comes last, and its
        // page has to stand before the totals page.
        PutSecurities({{"100100", "Bayer AG"}, {"200200", "Bundesanleihe 94"}});
        // The opening line's figures must stay out of lines and sums.
        PutLines("ER100100.dat", {R"("311293","V",9,9,9,9,999,9,999,9,9,1,0,"DM",1,1)",
                                  R"("200694","V",20,320,6393.6,6006,387.6,117.5,66.07,97.5,60,1,0,"DM",1,1)",
                                  R"("150195","V",10,330,3290,3003,287,56.3,100.1,36.7,180,1,0,"DM",1,1)",
                                  R"("160195","V",10,280,2790,3003,-213,-41.8,100.65,-61.6,181,1,0,"DM",1,1)",
                                  R"("100600","V",5,400,1990,1501.5,488.5,9.9,600,-2.3,2190,1,0,"DM",1,1)"});
        // An opening line alone, which carries the type "V" like a sale. The page must still say
        // that there are no sales.
        PutLines("ER200200.dat", {R"("010294","V",0,0,0,0,0,0,0,0,0,2,0,"DM",1,.01)"});
    }
    // Builds the page for the first security with sums that start from nothing and are dropped
    // afterwards. Tests that look at the totals page or the accumulated sums keep a ProfitSums of
    // their own.
    static ListBuffer Bayer(const std::string& year) {
        ProfitSums totals;
        return BuildProfitList(app.depotPath, {"100100", "Bayer AG"}, year, totals);
    }
};

// The gains add up to 387.60 + 287.00 - 213.00 + 488.50 = 950.10 and the interest to 66.07 +
// 100.10 + 100.65 + 600.00 = 866.82. For the speculation summary only the sales held 60 and 180
// days count: 387.60 + 287.00 = 674.60, less 66.07 + 100.10 = 166.17, leaves 508.43. The loss at
// 181 days sits just past the limit; counted in, it would bring the 674.60 down to 461.60.
TEST_F(ProfitAndLossTest, AllYearsListEverySaleAndCountSalesBelow181DaysAsSpeculative) {
    // In the last sale line "-2,3" and "2190" touch, as the days fill their four places. This is
    // the expected layout and not a missing blank in the test.
    EXPECT_EQ(Page(Bayer("alle")), R"(Gewinn-und Verlustrechnung für Bayer AG auf DM-Basis!
      K                                          vorZins      nachZins
Datum V  Stück    Kurs    Erlös  Einsatz   GewinnRendite  ZinsRenditeTage

200694V  20,00  320,00  6393,60  6006,00   387,60 117,5  66,07   97,5  60
150195V  10,00  330,00  3290,00  3003,00   287,00  56,3 100,10   36,7 180
160195V  10,00  280,00  2790,00  3003,00  -213,00 -41,8 100,65  -61,6 181
100600V   5,00  400,00  1990,00  1501,50   488,50   9,9 600,00   -2,32190
                               -------------------------------
                               Summen:     950,10       866,82
                               ===============================



Die Summe der spekulationssteuerpflichtigen Erträge ist DM    674,60
Dafür der anrechenbare Zinsaufwand                      DM    166,17
                                                        ------------
ergibt also eine Spekulationssteuerpflicht von          DM    508,43
                                                        ============


)");
}

TEST_F(ProfitAndLossTest, AYearNarrowsLinesAndSumsAlike) {
    const std::string page = Page(Bayer("95"));
    // The six characters skipped are "Tage" and the two newlines that end the heading, so the
    // comparison begins at the first sale line.
    EXPECT_EQ(page.substr(page.find("Tage\n\n") + 6), R"(150195V  10,00  330,00  3290,00  3003,00   287,00  56,3 100,10   36,7 180
160195V  10,00  280,00  2790,00  3003,00  -213,00 -41,8 100,65  -61,6 181
                               -------------------------------
                               Summen:      74,00       200,75
                               ===============================



Die Summe der spekulationssteuerpflichtigen Erträge ist DM    287,00
Dafür der anrechenbare Zinsaufwand                      DM    100,10
                                                        ------------
ergibt also eine Spekulationssteuerpflicht von          DM    186,90
                                                        ============


)");
    // "00" is a year like any other; a one-digit year matches no two-digit date.
    EXPECT_NE(Page(Bayer("00")).find("100600V   5,00"), std::string::npos);
    // The other half of the check: a "00" taken to mean all years would list the 1995 sales too.
    EXPECT_EQ(Page(Bayer("00")).find("150195V"), std::string::npos);
    // The "5" is not matched against the last digit of 95, so none of the sales fits. The searched
    // text stops before the umlaut of its last word.
    EXPECT_NE(Page(Bayer("5")).find("Es gibt noch keine Verk"), std::string::npos);
}

TEST_F(ProfitAndLossTest, NoSalesInTheYearGiveTheNoSalesLineAndSumsOfNought) {
    // The opening line is dated 311293 and has the type "V", so 93 is the very year in which it
    // would turn up as a sale if it were not left out.
    const std::string page = Page(Bayer("93"));
    EXPECT_EQ(page.substr(page.find("Tage\n\n") + 6), R"(Es gibt noch keine Verkäufe in Bayer AG

                               -------------------------------
                               Summen:       0,00         0,00
                               ===============================



Die Summe der spekulationssteuerpflichtigen Erträge ist DM      0,00
Dafür der anrechenbare Zinsaufwand                      DM      0,00
                                                        ------------
ergibt also eine Spekulationssteuerpflicht von          DM      0,00
                                                        ============


)");
    // The list needs sums to add to; this test does not look at them.
    ProfitSums totals;
    // Two rows are the no-sales line and the blank one after it. The other 13 run from the first
    // rule through the sums and the speculation summary to the two blank rows at the end. The four
    // heading rows are not part of this count.
    EXPECT_EQ(BuildProfitList(app.depotPath, {"200200", "Bundesanleihe 94"}, "alle", totals).count, 2 + 13);
}

// A bond sale of 10,000 nominal held 10,740 days: cut to 4 places they read as 0000,00 and
// 0740; a column too narrow for its number shows stars.
TEST(SaleLineTest, AFigureWiderThanItsColumnIsStarsNotOtherDigits) {
    // The quantity would need eight characters, "10000,00", in a column of seven, and the days
    // five in a column of four. Proceeds and cost have the room, so they are printed in full
    // beside the stars: one overflow does not spoil the neighbouring columns or shift them.
    const SaleRecord sale{"010120", "V", 10000, 101, 10100, 10000, 100, 0.3f, 50.5f, 0.1f, 10740, 2, 0, "DM", 1, .01f};
    EXPECT_EQ(SaleLine(sale), "010120V*******  101,00 10100,00 10000,00   100,00   0,3  50,50    0,1****");
}

// The ticked box wins over whatever the field holds, so {true, "95"} still means all years. Of
// "1995" the last two digits count, and blanks after the year are dropped. "5" is passed on as it
// is; it then matches no date, as the test for a narrowed year shows. Words come out as the small
// "alle", whatever their case, since that text is printed on the totals page.
TEST(ProfitYearTextTest, EmptyNoughtAndWordsMeanAllYearsButNoughtNoughtIsAYear) {
    const struct {
        bool box;
        const char* field;
        const char* year;
    } cases[] = {{true, "95", "alle"}, {false, "", "alle"},    {false, "0", "alle"},   {false, "00", "00"},
                 {false, "95", "95"},  {false, "1995", "95"},  {false, "95  ", "95"},  {false, "alle", "alle"},
                 {false, "ALLE", "alle"}, {false, "xy", "alle"}, {false, "5", "5"}};
    // The message names both box and field, since a field such as "95" occurs with the box ticked
    // and unticked and would not tell which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(ProfitYearText({c.box, c.field}), c.year) << c.box << " '" << c.field << "'";
}

// The year questions and --year ask for a full year: 00-49 the 2000s, 50-99 the 1900s.
TEST(DateInYearTest, TwoDigitYearsNameTheirCentury) {
    // Besides right and wrong years the table holds malformed input, which must be refused and not
    // half matched. "15012" ends in the wanted "12" but is a digit short of a date, "0" is no date
    // at all, and "5", "2 " and an empty text are not two-digit years. None of them may count as
    // "any year"; that meaning belongs to ProfitYearText.
    const struct {
        const char* date;
        const char* year;
        bool in;
    } cases[] = {{"150100", "00", true},  {"150126", "26", true},  {"311299", "99", true},
                 {"150195", "95", true},  {"150199", "00", false}, {"010100", "99", false},
                 {"150105", "5", false},  {"150126", "", false},   {"0", "00", false},
                 {"150126", "2 ", false}, {"15012", "12", false}};
    for (const auto& c : cases) EXPECT_EQ(DateInYear(c.date, c.year), c.in) << c.date << " '" << c.year << "'";
}

TEST_F(ProfitAndLossTest, AlleEndsWithTheTotalsPageOfEverySecurityListed) {
    StartUi();
    PressAlt('L');  // "A&lle"
    // Placed between the two answers on purpose. If Esc ended the year question, nothing would be
    // printed and the search for the totals page would fail.
    PressEsc();     // does not cancel the year question
    PressEnter();   // the year dialog as it opens: all years
    // Answers the question of where the output goes; the text then arrives in LPT1.PRN, which is
    // read below.
    TypeText("d");
    ShowProfitAndLoss();
    // No key may be left over. A question that was skipped would otherwise go unnoticed as long as
    // the printed text happened to be right.
    EXPECT_EQ(HeadlessPending(), 0u);
    const std::string printed = PrintedText();
    const std::size_t totals = printed.find("Summenseite der Erträge für das Depot Nr. 1234 im Jahre :alle");
    ASSERT_NE(totals, std::string::npos) << printed;
    // The line for the second security has to stand before the totals, so that page is printed
    // once, after the last security, and not in between.
    EXPECT_LT(printed.find("Es gibt noch keine Verkäufe in Bundesanleihe 94"), totals);
    // Cuts the page out of the whole print by stopping at the first run of six newlines after its
    // heading. The three blank lines inside the page make only four in a row, so they do not end
    // it too early.
    EXPECT_EQ(printed.substr(totals, printed.find("\n\n\n\n\n\n", totals) - totals), R"(Summenseite der Erträge für das Depot Nr. 1234 im Jahre :alle



Saldo der Erträge                               : DM     950,10
Zinsaufwand, bzw. entgangene Zinsen darauf      : DM     866,82
                                                  -------------
daraus ergibt sich nach Zinsen ein Ertrag von   : DM      83,28
                                                  =============

evtl. spekulationssteuerpflichtiger Saldo       : DM     674,60
abzgl. dafür anzusetzender Zinsaufwand          : DM     166,17
                                                  -------------
ergibt ein Spekulationssteuerpflicht von          DM     508,43
                                                  =============)");
    // The bytes the printer gets, pinned: code page 437, each line ended by CR LF.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"),
              std::string("Gewinn-und Verlustrechnung f\x81r Bayer AG auf DM-Basis!\r\n"
              "      K                                          vorZins      nachZins\r\n"
              "Datum V  St\x81" "ck    Kurs    Erl\x94s  Einsatz   GewinnRendite  ZinsRenditeTage\r\n"
              "\r\n"
              "200694V  20,00  320,00  6393,60  6006,00   387,60 117,5  66,07   97,5  60\r\n"
              "150195V  10,00  330,00  3290,00  3003,00   287,00  56,3 100,10   36,7 180\r\n"
              "160195V  10,00  280,00  2790,00  3003,00  -213,00 -41,8 100,65  -61,6 181\r\n"
              "100600V   5,00  400,00  1990,00  1501,50   488,50   9,9 600,00   -2,32190\r\n"
              "                               -------------------------------\r\n"
              "                               Summen:     950,10       866,82\r\n"
              "                               ===============================\r\n"
              "\r\n"
              "\r\n"
              "\r\n"
              "Die Summe der spekulationssteuerpflichtigen Ertr\x84ge ist DM    674,60\r\n"
              "Daf\x81r der anrechenbare Zinsaufwand                      DM    166,17\r\n"
              "                                                        ------------\r\n"
              "ergibt also eine Spekulationssteuerpflicht von          DM    508,43\r\n"
              "                                                        ============\r\n"
              "\r\n"
              "\r\n")
              + kPrintoutFooter
              + "Gewinn-und Verlustrechnung f\x81r Bundesanleihe 94 auf DM-Basis!\r\n"
              "      K                                          vorZins      nachZins\r\n"
              "Datum V  St\x81" "ck    Kurs    Erl\x94s  Einsatz   GewinnRendite  ZinsRenditeTage\r\n"
              "\r\n"
              "Es gibt noch keine Verk\x84ufe in Bundesanleihe 94\r\n"
              "\r\n"
              "                               -------------------------------\r\n"
              "                               Summen:       0,00         0,00\r\n"
              "                               ===============================\r\n"
              "\r\n"
              "\r\n"
              "\r\n"
              "Die Summe der spekulationssteuerpflichtigen Ertr\x84ge ist DM      0,00\r\n"
              "Daf\x81r der anrechenbare Zinsaufwand                      DM      0,00\r\n"
              "                                                        ------------\r\n"
              "ergibt also eine Spekulationssteuerpflicht von          DM      0,00\r\n"
              "                                                        ============\r\n"
              "\r\n"
              "\r\n"
              + kPrintoutFooter
              + "Summenseite der Ertr\x84ge f\x81r das Depot Nr. 1234 im Jahre :alle\r\n"
              "\r\n"
              "\r\n"
              "\r\n"
              "Saldo der Ertr\x84ge                               : DM     950,10\r\n"
              "Zinsaufwand, bzw. entgangene Zinsen darauf      : DM     866,82\r\n"
              "                                                  -------------\r\n"
              "daraus ergibt sich nach Zinsen ein Ertrag von   : DM      83,28\r\n"
              "                                                  =============\r\n"
              "\r\n"
              "evtl. spekulationssteuerpflichtiger Saldo       : DM     674,60\r\n"
              "abzgl. daf\x81r anzusetzender Zinsaufwand          : DM     166,17\r\n"
              "                                                  -------------\r\n"
              "ergibt ein Spekulationssteuerpflicht von          DM     508,43\r\n"
              "                                                  =============\r\n"
              + kPrintoutFooter);
}

TEST_F(ProfitAndLossTest, OneSecurityAndATypedYearGiveItsPageAndNoTotalsPage) {
    StartUi();
    TypeText("100100");
    PressEnter();
    // The dialog opens with the box for all years ticked and the focus on it. It must be cleared,
    // since a ticked box outweighs the year typed into the field; without this step the page would
    // list the sales of each year.
    TypeText(" ");  // clears "oder &alle Jahre "
    // The year field lies before the box, so the focus goes one step back to reach it.
    PressExtended(kScanShiftTab);
    TypeText("95");
    PressEnter();
    TypeText("d");
    ShowProfitAndLoss();
    EXPECT_EQ(HeadlessPending(), 0u);
    std::string expected;
    // PrintoutLines also supplies the footer, as the pinned text below confirms. Comparing the
    // entire file shows in addition that nothing follows the one page, so no totals page is
    // printed for a single security. This check ties the print to the list; the literal one after
    // it ties both to fixed bytes.
    for (const std::string& line : PrintoutLines(Bayer("95"))) expected += line + "\r\n";
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"), expected);
    // The bytes the printer gets, pinned: code page 437, each line ended by CR LF.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"),
              "Gewinn-und Verlustrechnung f\x81r Bayer AG auf DM-Basis!\r\n"
              "      K                                          vorZins      nachZins\r\n"
              "Datum V  St\x81" "ck    Kurs    Erl\x94s  Einsatz   GewinnRendite  ZinsRenditeTage\r\n"
              "\r\n"
              "150195V  10,00  330,00  3290,00  3003,00   287,00  56,3 100,10   36,7 180\r\n"
              "160195V  10,00  280,00  2790,00  3003,00  -213,00 -41,8 100,65  -61,6 181\r\n"
              "                               -------------------------------\r\n"
              "                               Summen:      74,00       200,75\r\n"
              "                               ===============================\r\n"
              "\r\n"
              "\r\n"
              "\r\n"
              "Die Summe der spekulationssteuerpflichtigen Ertr\x84ge ist DM    287,00\r\n"
              "Daf\x81r der anrechenbare Zinsaufwand                      DM    100,10\r\n"
              "                                                        ------------\r\n"
              "ergibt also eine Spekulationssteuerpflicht von          DM    186,90\r\n"
              "                                                        ============\r\n"
              "\r\n"
              "\r\n"
              + kPrintoutFooter);
}

// A EUR depot: the sale lines as they are, every sum and the totals page in EUR.
TEST_F(ProfitAndLossTest, AEuroDepotsPageAndTotalsPageAreInEur) {
    const PageFacts eur{HomeCurrency::Eur, "1234", "Muster", "Hans"};  // the open depot stays a DM one
    // Replaces the DM lines of the fixture. The amounts are already in EUR in the file and appear
    // in the list unconverted, so 163.61 is printed as 163,61.
    PutLines("ER100100.dat", {R"("311293","V",0,0,0,0,0,0,0,0,0,1,0,"EU",1,1)",
                              R"("200694","V",20,163.61,3269.02,3070.82,198.2,117.5,33.78,97.5,60,1,0,"EU",1,1)",
                              R"("100600","V",5,204.52,1017.48,767.71,249.77,9.9,306.78,-2.3,2190,1,0,"EU",1,1)"});
    // BuildProfitList adds the security's figures to this, and ProfitTotalsPage then prints them.
    // The list must therefore be built before the totals page, as done here in two statements.
    ProfitSums totals;
    const std::string page = Page(BuildProfitList(app.depotPath, {"100100", "Bayer AG"}, "alle", totals, eur));
    // The sums are 198.20 + 249.77 = 447.97 and 33.78 + 306.78 = 340.56, which leaves 107.41 on
    // the totals page. Only the sale held 60 days is speculative: 198.20 - 33.78 = 164.42. Both
    // pages get the same facts; with the defaults of the open depot they would be labelled DM.
    EXPECT_EQ(page + Page(ProfitTotalsPage(totals, "alle", eur)), R"(Gewinn-und Verlustrechnung für Bayer AG auf EUR-Basis!
      K                                          vorZins      nachZins
Datum V  Stück    Kurs    Erlös  Einsatz   GewinnRendite  ZinsRenditeTage

200694V  20,00  163,61  3269,02  3070,82   198,20 117,5  33,78   97,5  60
100600V   5,00  204,52  1017,48   767,71   249,77   9,9 306,78   -2,32190
                               -------------------------------
                               Summen:     447,97       340,56
                               ===============================



Die Summe der spekulationssteuerpflichtigen Erträge ist EUR    198,20
Dafür der anrechenbare Zinsaufwand                      EUR     33,78
                                                        ------------
ergibt also eine Spekulationssteuerpflicht von          EUR    164,42
                                                        ============


Summenseite der Erträge für das Depot Nr. 1234 im Jahre :alle



Saldo der Erträge                               : EUR     447,97
Zinsaufwand, bzw. entgangene Zinsen darauf      : EUR     340,56
                                                  -------------
daraus ergibt sich nach Zinsen ein Ertrag von   : EUR     107,41
                                                  =============

evtl. spekulationssteuerpflichtiger Saldo       : EUR     198,20
abzgl. dafür anzusetzender Zinsaufwand          : EUR      33,78
                                                  -------------
ergibt ein Spekulationssteuerpflicht von          EUR     164,42
                                                  =============
)");
}

}  // namespace

}  // namespace vermala
