// The holdings list: one line per security above zero, units by kind, names cut and
// padded, the count, and the page on the printer.
#include "reports/holdings_list.h"

#include <algorithm>
#include <filesystem>

#include "output/printout.h"
#include "reports/report_fixture.h"

namespace vermala {

namespace {

// Five securities, each with one line in its "AK" file. In that line the first field is the
// holding, the second the price, the third the date, the fifth the kind and the seventh the
// currency. The kinds used here are 1 for a share, 2 for a bond and 3 for a contract; the fund
// test adds 4. Tests overwrite or remove single files on top of this set.
struct HoldingsListTest : ReportTest {
    void SetUp() override {
        ReportTest::SetUp();
        PutSecurities({{"100100", "Bayer AG"},
                       {"200200", "6,5% Bundesanleihe von 1994 bis 2004"},
                       {"300300", "Verkaufte Aktie"},
                       {"400400", "DAX-Kontrakt"},
                       {"500500", "Ford Motor"}});
        // The price has a third decimal so that the page must round: 312.456 is listed as 312,46.
        PutLines("AK100100.dat", {R"(50,312.456,"150394",320,1,0,"DM",1,1,1,1.5,"100594")"});
        PutLines("AK200200.dat", {R"(10000,98.5,"010294",99,2,0,"DM",1,.01,1,6.5,"010295")"});
        // Holding 0: the security stays in the list of securities but gets no line and is not
        // counted, which leaves 4 of the 5.
        PutLines("AK300300.dat", {R"(0,0,"200494",50,1,0,"DM",1,1,1,0,"")"});
        PutLines("AK400400.dat", {R"(2,2150,"170394",2150,3,0,"Kt",1,50,1,0,"")"});
        PutLines("AK500500.dat", {R"(120.5,48.2,"030394",50,1,1,"US",1.62,1,1.6,.6,"010394")"});
    }
};

TEST_F(HoldingsListTest, ListsHoldingsAboveZeroWithTheUnitsOfTheirKind) {
    // The kind decides the units: a share has "St" and the currency of its price, a bond its
    // currency before the nominal and "%" at the price, a contract neither. The name column is 22
    // characters wide with no gap after it, so the bond's name ends at "von" and its number
    // follows at once.
    EXPECT_EQ(Page(BuildHoldingsList(OpenListDepot())), R"(Depotbestand für Depot Nr.1234,   Muster, Hans
--------------------------------------------------------------------------------
Bestand     Gattung               WPK        DuKurs      Datum

St    50,00 Bayer AG              100100 DM  312,46     150394
DM 10000,00 6,5% Bundesanleihe von200200  %   98,50     010294
     2,00 DAX-Kontrakt          400400  2150,00     170394
St   120,50 Ford Motor            500500 US   48,20     030394

Posten : 4
Korvex Software
)");
    // The holding of nought is passed over without an error being raised.
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(HoldingsListTest, AFundIsListedAsAShare) {
    PutSecurities({{"100100", "Bayer AG"}, {"A0RPWH", "iShares Core MSCI World"}});
    PutLines("AKA0RPWH.dat", {R"(3.5,93.31,"150126",93.31,4,0,"EU",1,1,1,0,"010126")"});
    const ListBuffer list = BuildHoldingsList(OpenListDepot());
    EXPECT_EQ(Cp437ToUtf8(std::string(ListLine(list, 1))), "St    50,00 Bayer AG              100100 DM  312,46     150394");
    EXPECT_EQ(Cp437ToUtf8(std::string(ListLine(list, 2))), "St     3,50 iShares Core MSCI WorlA0RPWH EU   93,31     150126");
}

TEST_F(HoldingsListTest, ADepotWithoutHoldingsListsOnlyTheCountOfNought) {
    PutSecurities({{"300300", "Verkaufte Aktie"}});
    // The files of the other securities from SetUp are still in the depot; a security counts only
    // if the list of securities names it.
    const ListBuffer page = BuildHoldingsList(OpenListDepot());
    // The empty line, the count and the closing line; the four header lines are not part of count.
    EXPECT_EQ(page.count, 3);
    EXPECT_EQ(Page(page).substr(Page(page).find("Datum\n\n")), "Datum\n\n\nPosten : 0\nKorvex Software\n");
}

TEST_F(HoldingsListTest, AnUnreadableSecurityIsLeftOutAndNoOtherIsListedTwice) {
    std::filesystem::remove(DepotHostPath("AK200200.dat"));
    PutLines("AK400400.dat", {R"(2,2150,"170394")"});  // cut short after three items
    app.securityCount = 7;  // more than the sorted list holds, as with contracts numbered "-..."
    const std::string page = Page(BuildHoldingsList(OpenListDepot()));
    // The 7 skips "Datum" and the two line ends after it, so the comparison starts at the first
    // holding.
    EXPECT_EQ(page.substr(page.find("Datum\n\n") + 7), R"(St    50,00 Bayer AG              100100 DM  312,46     150394
St   120,50 Ford Motor            500500 US   48,20     030394

Posten : 2
Korvex Software
)");
    EXPECT_EQ(RaisedErrorCount(), 2);  // each damaged file once
}

TEST_F(HoldingsListTest, TheTitleIsCutAt78CharactersHoweverLongTheOwnersNames) {
    app.ownerName = std::string(40, 'N');
    app.ownerFirstName = std::string(40, 'V');
    const std::string title = BuildHoldingsList(OpenListDepot()).header1;
    // The fixed text with the number takes 34 characters, the name 40 and the comma with its space
    // 2, which leaves 2 of the 40 letters of the first name.
    EXPECT_EQ(title, "Depotbestand f\x81r Depot Nr.1234,   " + std::string(40, 'N') + ", VV");
    // The title is in code page 437, one byte for each character, so size() counts characters
    // here.
    EXPECT_EQ(title.size(), 78u);
}

TEST_F(HoldingsListTest, OnThePrinterThePageIsFollowedByTheFooterBlock) {
    StartUi();
    // Keys are queued before the call that reads them; the check for nothing pending shows that
    // the list took exactly this one.
    TypeText("d");  // "&Drucker"
    ShowHoldingsList();
    EXPECT_EQ(HeadlessPending(), 0u);
    std::string expected;
    // This comparison follows any change in the page itself; the pinned text after it does not,
    // and so catches one that alters both sides alike.
    for (const std::string& line : PrintoutLines(BuildHoldingsList(OpenListDepot()))) expected += line + "\r\n";
    const std::string printed = ReadDriveFile("LPT1.PRN");
    EXPECT_EQ(printed, expected);
    // The bytes the printer gets, pinned: code page 437, each line ended by CR LF.
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"),
              "Depotbestand f\x81r Depot Nr.1234,   Muster, Hans\r\n"
              "--------------------------------------------------------------------------------\r\n"
              "Bestand     Gattung               WPK        DuKurs      Datum\r\n"
              "\r\n"
              "St    50,00 Bayer AG              100100 DM  312,46     150394\r\n"
              "DM 10000,00 6,5% Bundesanleihe von200200  %   98,50     010294\r\n"
              "     2,00 DAX-Kontrakt          400400  2150,00     170394\r\n"
              "St   120,50 Ford Motor            500500 US   48,20     030394\r\n"
              "\r\n"
              "Posten : 4\r\n"
              "Korvex Software\r\n"
              + kPrintoutFooter);
    // 4 headers, 4 holdings and 3 closing lines, 5 empty lines, rule, footer, rule.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 4 + 4 + 3 + 5 + 3);
}

// A EUR depot: its securities in EU, the page otherwise as a DM depot's.
TEST_F(HoldingsListTest, AEuroDepotsHoldingsAreInEu) {
    // The page shows the depot it is given, not the open one (a DM depot 1234 of Hans Muster).
    const PageFacts eur{HomeCurrency::Eur, "77", "Ober", "Eva"};
    // The contract is no longer named. The file of 500500 is not written again, so it keeps its
    // line from SetUp and its price in US.
    PutSecurities({{"100100", "Bayer AG"}, {"200200", "6,5% Bundesanleihe von 1994 bis 2004"}, {"500500", "Ford Motor"}});
    PutLines("AK100100.dat", {R"(50,159.76,"150394",163.61,1,0,"EU",1,1,1,.77,"100594")"});
    PutLines("AK200200.dat", {R"(10000,98.5,"010294",99,2,0,"EU",1,.01,1,6.5,"010295")"});
    // Reading and page building are called one by one here, so that the page gets its owner,
    // number and currency from eur.
    EXPECT_EQ(Page(HoldingsListPage(ReadHoldings(app.depotPath, ReadSecurityIndex("aktienso.dat")), eur)), R"(Depotbestand für Depot Nr.77,   Ober, Eva
--------------------------------------------------------------------------------
Bestand     Gattung               WPK        DuKurs      Datum

St    50,00 Bayer AG              100100 EU  159,76     150394
EU 10000,00 6,5% Bundesanleihe von200200  %   98,50     010294
St   120,50 Ford Motor            500500 US   48,20     030394

Posten : 3
Korvex Software
)");
}

}  // namespace

}  // namespace vermala
