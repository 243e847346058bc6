// The tax statement read from a depot folder: the bank's lines of a year from the "UM" files
// and "ertrag.dat" through the tax engine, the page, the printer, the command line, and an
// old DM depot that gets nothing.
#include "reports/tax_statement.h"

#include <filesystem>

#include "output/printout.h"
#include "portfolio/depot_records.h"
#include "portfolio/depot_settings.h"
#include "reports/report_fixture.h"
#include "shell/command_line.h"

namespace vermala {

namespace {

constexpr const char* kOpening = R"("010125"," ",0,0,0,0,0,0,1,0,"EU",1,1)";

// The worked example of a EUR depot: a share bought twice and sold by FIFO, a dividend, a bond
// sold at a loss after taxed income, allowance 1,000.
struct TaxStatementTest : ReportTest {
    void SetUp() override {
        ReportTest::SetUp();
        PutSecurities({{"100100", "Aktie X"}, {"200200", "Anleihe Y"}});
        PutLines("UM100100.dat", {kOpening, R"("100225","K",100,40,10,4010,100,40.1,1,0,"EU",1,1)",
                                  R"("050525","K",50,50,10,2510,150,43.47,1,0,"EU",1,1)",
                                  R"("120326","V",120,55,15,6585,30,43.47,1,0,"EU",1,1)"});
        PutLines("UM200200.dat", {R"("010125"," ",0,0,0,0,0,0,2,0,"EU",1,.01)",
                                  R"("010226","K",10000,99.5,10,9960,10000,99.6,2,0,"EU",1,.01)",
                                  R"("010626","V",10000,97.7,10,9760,0,0,2,0,"EU",1,.01)"});
        PutLines("ertrag.dat", {R"("100426","D",30,"Aktie X","100100",10,0,75,4.12,0,220.88,0,"EU",1,1)"});
        app.depotSettings = {HomeCurrency::Eur, 1000, 0, ""};
    }

    static TaxStatementData Year(int year) {
        const TaxRecords records = ReadTaxRecordsIn(app.depotPath, ReadSecurityIndex("aktienso.dat"), app.depotSettings);
        std::vector<TaxStatementData> data = BuildTaxStatements(records, {year});
        EXPECT_EQ(data.size(), 1u);
        return data.front();
    }
};

TEST_F(TaxStatementTest, TheWorkedExampleGivesTheBanksFiguresWithAndWithoutChurchTax) {
    struct Case {
        Amount churchTax;
        Cents kest, solz, kist;
    };
    for (const Case& c : {Case{0, 16775, 922, 0}, Case{8, 16446, 904, 1315}}) {
        app.depotSettings.churchTaxRate = c.churchTax;
        const TaxStatementData data = Year(2026);
        const TaxStatement& s = data.statement;
        EXPECT_EQ(s.capitalIncome, 167100) << c.churchTax;
        EXPECT_EQ(s.shareGains, 157100);
        EXPECT_EQ(s.allowanceUsed, 100000);
        EXPECT_EQ(s.shareLossCarried, 0);
        EXPECT_EQ(s.generalLossCarried, 0);
        EXPECT_EQ(s.capitalYieldsTax, c.kest) << c.churchTax;
        EXPECT_EQ(s.solidaritySurcharge, c.solz) << c.churchTax;
        EXPECT_EQ(s.churchTax, c.kist) << c.churchTax;
        // The year's bookings withhold what the statement sums.
        Cents kest = 0, solz = 0, kist = 0;
        for (const TaxStatementLine& line : data.lines) {
            kest += line.result.withheld.capitalYieldsTax;
            solz += line.result.withheld.solidaritySurcharge;
            kist += line.result.withheld.churchTax;
        }
        EXPECT_EQ(kest, c.kest);
        EXPECT_EQ(solz, c.solz);
        EXPECT_EQ(kist, c.kist);
    }
}

TEST_F(TaxStatementTest, EachTaxedBookingIsALineInDateOrderAcrossItsFiles) {
    const TaxStatementData data = Year(2026);
    ASSERT_EQ(data.lines.size(), 3u);  // the purchases are taxed nowhere
    struct Expected {
        const char* date;
        const char* kind;
        Cents base, kest, solz;
    };
    const Expected expected[] = {{"120326", "Verkauf", 157100, 14275, 785},
                                 {"100426", "Dividende", 30000, 7500, 412},
                                 {"010626", "Verkauf", -20000, -5000, -275}};
    for (std::size_t i = 0; i < 3; ++i) {
        const TaxStatementLine& line = data.lines[i];
        EXPECT_EQ(line.booking.event.date, expected[i].date);
        EXPECT_EQ(TaxBookingKindText(line.booking), expected[i].kind);
        EXPECT_EQ(line.result.shareBase + line.result.generalBase, expected[i].base) << i;
        EXPECT_EQ(line.result.withheld.capitalYieldsTax, expected[i].kest) << i;
        EXPECT_EQ(line.result.withheld.solidaritySurcharge, expected[i].solz) << i;
    }
    EXPECT_EQ(data.lines[0].result.shareBase, 157100);   // the share pot
    EXPECT_EQ(data.lines[2].result.generalBase, -20000);  // the bond's loss in the other pot
}

TEST_F(TaxStatementTest, TheEuroPageShowsTheStatementTheBookingsAndTheNotes) {
    EXPECT_EQ(Page(TaxStatementPage(Year(2026))), R"(Steuerübersicht 2026 für Depot Nr.1234,   Muster, Hans
--------------------------------------------------------------------------------


Steuerbescheinigung 2026, Beträge in EUR

Höhe der Kapitalerträge                             :     1671,00
darin Gewinne aus Aktienveräußerungen               :     1571,00
nicht ausgeglichene Verluste aus Aktienveräußerungen:        0,00
nicht ausgeglichene sonstige Verluste               :        0,00
in Anspruch genommener Sparer-Pauschbetrag          :     1000,00
Kapitalertragsteuer                                 :      167,75
Solidaritätszuschlag                                :        9,22
Kirchensteuer                                       :        0,00
angerechnete ausländische Steuer                    :        0,00
noch nicht angerechnete ausländische Steuer         :        0,00

Datum  WPK    Gattung    Art       Bemessung Topf      KESt   SolZ   KiSt
120326 100100 Aktie X    Verkauf     1571,00 Aktien  142,75   7,85   0,00
100426 100100 Aktie X    Dividende    300,00 sonst.   75,00   4,12   0,00
010626 200200 Anleihe Y  Verkauf     -200,00 sonst.  -50,00  -2,75   0,00

Hinweise:
Gewinne nach der Reihenfolge der Käufe (zuerst gekauft, zuerst verkauft);
die anderen Listen rechnen mit dem Durchschnittskurs.
Steuer je Buchung: Steuer des Jahres bis zu ihr minus die der früheren.
Die Vorabpauschale der Fonds wird noch nicht berechnet.
)");
}

TEST_F(TaxStatementTest, EveryLineFitsTheViewersColumns) {
    PutLines("UM100100.dat", {kOpening, R"("120326","V",120,55,15,6585,0,0,1,0,"EU",1,1)"});
    PutSecurities({{"100100", "Aktie X mit einem sehr langen Namen"}});
    for (const int year : {2026, 2005, 1995}) {
        const ListBuffer page = TaxStatementPage(Year(year));
        for (int i = 1; i <= page.count; ++i) EXPECT_LE(ListLine(page, i).size(), 73u) << year << ": " << ListLine(page, i);
    }
}

TEST_F(TaxStatementTest, AYearOfPurchasesOnlyHasNoTaxedBookingAndASaleBeyondTheLotsANote) {
    const TaxStatementData purchases = Year(2025);
    EXPECT_EQ(purchases.statement.capitalIncome, 0);
    EXPECT_TRUE(purchases.lines.empty());
    EXPECT_NE(Page(TaxStatementPage(purchases)).find("Keine versteuerte Buchung in 2025\n"), std::string::npos);

    PutLines("UM100100.dat", {kOpening, R"("100225","K",100,40,10,4010,100,40.1,1,0,"EU",1,1)",
                              R"("120326","V",120,55,15,6585,0,0,1,0,"EU",1,1)"});
    const std::string page = Page(TaxStatementPage(Year(2026)));
    EXPECT_NE(page.find("120326 WPK 100100: mehr verkauft als gekauft, der Rest zählt mit Kosten 0\n"),
              std::string::npos)
        << page;
}

TEST_F(TaxStatementTest, OnThePrinterFromTheMenuTheTypedYearsPage) {
    StartUi();
    TypeText(" ");  // clears "oder &alle Jahre "
    PressExtended(kScanShiftTab);
    TypeText("26");
    PressEnter();
    TypeText("d");  // "&Drucker"
    ShowTaxStatement();
    EXPECT_EQ(HeadlessPending(), 0u);
    std::string expected;
    for (const std::string& line : PrintoutLines(TaxStatementPage(Year(2026)))) expected += line + "\r\n";
    EXPECT_EQ(ReadDriveFile("LPT1.PRN"), expected);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(TaxStatementTest, TheCommandLineGivesTheSameFiguresAsTextAndCsv) {
    PutDepotFile("stamm.dat", "2,\"1234\",\"Muster\",\"Hans\",\"\",\"\",\"\",\"\",5,1,.5,0,0,\"C:\\X\\\"\r\n");
    app.depotSettings.churchTaxRate = 8;
    PutDepotFile("einstell.dat", DepotSettingsLine(app.depotSettings));
    const auto run = [](const std::string& format, int& status) {
        testing::internal::CaptureStdout();
        status = RunCommandLine({"--list", "steuer", "--year", "26", "--path", "C:\\AAADEPOT\\D1234XXX", "--format",
                                 format});
        return testing::internal::GetCapturedStdout();
    };
    int status = -1;
    const std::string text = run("text", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("Kapitalertragsteuer                                 :      164,46\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Kirchensteuer                                       :       13,15\n"), std::string::npos);
    const std::string csv = run("csv", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "jahr,posten,datum,wpk,gattung,art,topf,betrag_eur,kest,solz,kist,text");
    for (const char* row : {"2026,kapitalertraege,,,,,,1671.00,,,,\n", "2026,aktiengewinne,,,,,,1571.00,,,,\n",
                            "2026,sparer_pauschbetrag,,,,,,1000.00,,,,\n", "2026,kapitalertragsteuer,,,,,,164.46,,,,\n",
                            "2026,solidaritaetszuschlag,,,,,,9.04,,,,\n", "2026,kirchensteuer,,,,,,13.15,,,,\n",
                            "2026,buchung,120326,100100,Aktie X,Verkauf,Aktien,1571.00,",
                            "2026,buchung,010626,200200,Anleihe Y,Verkauf,sonst.,-200.00,"})
        EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << csv;
}

// A DM depot of the 1990s: its sales and dividends are the old rules', booked with their
// taxes; the statement of each of its years computes nothing and writes nothing.
TEST_F(TaxStatementTest, ADmDepotOfTheNinetiesGetsAnEmptyStatementForEachOfItsYears) {
    PutSecurities({{"100100", "Bayer AG"}});
    PutLines("UM100100.dat", {R"("010194"," ",0,0,0,0,0,0,1,0,"DM",1,1)",
                              R"("150394","K",50,300,20,15020,50,300.4,1,0,"DM",1,1)",
                              R"("200695","V",50,360,20,17980,0,0,1,0,"DM",1,1)"});
    PutLines("ertrag.dat", {R"("100594","D",50,"Bayer AG","100100",1.5,32.14,18.75,0,0,56.25,0,"DM",1,1)"});
    app.depotSettings = {HomeCurrency::Dm, 1000, 9, ""};
    const auto before = std::filesystem::last_write_time(DepotHostPath("ertrag.dat"));
    const TaxRecords records = ReadTaxRecordsIn(app.depotPath, ReadSecurityIndex("aktienso.dat"), app.depotSettings);
    const std::vector<TaxStatementData> years = BuildTaxStatements(records, {});
    ASSERT_EQ(years.size(), 2u);
    for (const TaxStatementData& data : years) {
        const TaxStatement& s = data.statement;
        EXPECT_EQ(s.capitalIncome, 0) << s.year;
        EXPECT_EQ(s.allowanceUsed, 0) << s.year;
        EXPECT_EQ(s.capitalYieldsTax + s.solidaritySurcharge + s.churchTax, 0) << s.year;
        EXPECT_TRUE(data.lines.empty()) << s.year;
        const std::string page = Page(TaxStatementPage(data, PageFacts{HomeCurrency::Dm, "1234", "Muster", "Hans"}));
        EXPECT_NE(page.find("Beträge in DM\n"), std::string::npos) << page;
        EXPECT_NE(page.find("Bis 2001 berechnet die Übersicht nichts"), std::string::npos) << page;
    }
    EXPECT_EQ(years[0].statement.year, 1994);
    EXPECT_EQ(years[1].statement.year, 1995);
    EXPECT_EQ(std::filesystem::last_write_time(DepotHostPath("ertrag.dat")), before);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// The payments as the engine gets them from "ertrag.dat": the gross amount in the home
// currency, the kind from the price factor, a right as such, and the tax withheld abroad as
// "Sonstiges" less the church tax the income dialog put into it from 2009.
TEST_F(TaxStatementTest, PaymentsComeWithTheirGrossAmountKindAndForeignTax) {
    app.depotSettings.churchTaxRate = 8;
    PutLines("ertrag.dat",
             {// 100 US shares at 1.50 USD and 0.90 EUR: 135.00 gross, 20.25 withheld abroad, KiSt 8 % of 20.00.
              R"("150326","D",100,"Ford Motor","500500",1.5,0,20,1.1,21.85,91.8,1,"US",.9,1)",
              // Bond interest: 10,000 nominal at 5 %, stored per unit with the price factor in it.
              R"("010426","D",10000,"Anleihe Y","200200",.05,0,0,0,0,500,0,"EU",1,.01)",
              // Rights sold.
              R"("020526","B",50,"Aktie X","100100",.8,0,0,0,0,40,0,"EU",1,1)",
              // Before 2009 "Sonstiges" of a foreign payment is the foreign tax alone.
              R"("150305","D",100,"Ford Motor","500500",1,0,0,0,15,85,1,"US",1,1)"});
    PutLines("UM100100.dat", {kOpening});
    PutLines("UM200200.dat", {kOpening});
    const TaxRecords records = ReadTaxRecordsIn(app.depotPath, ReadSecurityIndex("aktienso.dat"), app.depotSettings);
    ASSERT_EQ(records.bookings.size(), 4u);
    struct Expected {
        const char* date;
        TaxEventKind kind;
        TaxAsset asset;
        bool foreign;
        Cents amount, foreignTax;
        const char* kindText;
    };
    const Expected expected[] = {
        {"150305", TaxEventKind::Payment, TaxAsset::Share, true, 10000, 1500, "Dividende"},
        {"150326", TaxEventKind::Payment, TaxAsset::Share, true, 13500, 2025, "Dividende"},
        {"010426", TaxEventKind::Payment, TaxAsset::Bond, false, 50000, 0, "Zinsen"},
        {"020526", TaxEventKind::SubscriptionRights, TaxAsset::Share, false, 4000, 0, "BezR"},
    };
    for (std::size_t i = 0; i < 4; ++i) {  // in date order, not file order
        const TaxBooking& b = records.bookings[i];
        EXPECT_EQ(b.event.date, expected[i].date);
        EXPECT_EQ(b.event.kind, expected[i].kind) << i;
        EXPECT_EQ(b.event.asset, expected[i].asset) << i;
        EXPECT_EQ(b.event.foreign, expected[i].foreign) << i;
        EXPECT_EQ(b.event.amount, expected[i].amount) << i;
        EXPECT_EQ(b.event.foreignTax, expected[i].foreignTax) << i;
        EXPECT_EQ(TaxBookingKindText(b), expected[i].kindText) << i;
    }
    EXPECT_EQ(records.settings.allowance, 100000);
    EXPECT_EQ(records.settings.churchTaxPercent, 8);
    // A DM depot's allowance counts at the euro's fixed rate.
    EXPECT_EQ(TaxSettingsOf({HomeCurrency::Dm, 1000, 0, ""}).allowance, 195583);
}

// The events reach the engine in date order however the files hold them: a file out of order
// is sorted, a day's events come security by security in the index's order and each file's
// order, the payments of "ertrag.dat" last; a reader that stops is given no more.
TEST_F(TaxStatementTest, TheEventsOfAllFilesAreMergedByDateInTheOrderRead) {
    PutLines("UM100100.dat", {kOpening, R"("100225","K",100,40,0,4000,100,40,1,0,"EU",1,1)",
                              R"("050125","K",10,40,0,400,110,40,1,0,"EU",1,1)",
                              R"("100225","V",50,30,0,1500,60,40,1,0,"EU",1,1)"});
    PutLines("UM200200.dat", {R"("010125"," ",0,0,0,0,0,0,2,0,"EU",1,.01)",
                              R"("100225","K",1000,99,0,990,1000,99,2,0,"EU",1,.01)"});
    PutLines("ertrag.dat", {R"("100225","D",10,"Aktie X","100100",10,0,25,1.37,0,73.63,0,"EU",1,1)",
                            R"("040125","D",10,"Aktie X","100100",1,0,0,0,0,10,0,"EU",1,1)"});
    std::vector<std::string> seen;
    ForEachTaxBookingIn(app.depotPath, ReadSecurityIndex("aktienso.dat"), app.depotSettings, [&](const TaxBooking& b) {
        seen.push_back(b.event.date + " " + b.event.wpk + " " + TaxBookingKindText(b) + " " +
                       std::to_string(b.event.amount));
        return true;
    });
    const std::vector<std::string> expected = {
        "040125 100100 Dividende 1000", "050125 100100 Kauf 40000",   "100225 100100 Kauf 400000",
        "100225 100100 Verkauf 150000", "100225 200200 Kauf 99000", "100225 100100 Dividende 10000"};
    EXPECT_EQ(seen, expected);
    // The records the sale dialog computes with hold the same events.
    const TaxRecords records = ReadTaxRecordsIn(app.depotPath, ReadSecurityIndex("aktienso.dat"), app.depotSettings);
    ASSERT_EQ(records.bookings.size(), expected.size());
    EXPECT_EQ(records.bookings[4].name, ReadSecurityIndex("aktienso.dat")[1].name);
    std::size_t given = 0;
    ForEachTaxBookingIn(app.depotPath, ReadSecurityIndex("aktienso.dat"), app.depotSettings,
                        [&given](const TaxBooking&) { return ++given < 2; });
    EXPECT_EQ(given, 2u);
}

// A share loss of one year cannot offset the next year's dividend but waits in its pot and is
// shown carried; the next year's share gain takes it up.
TEST_F(TaxStatementTest, AShareLossIsCarriedAndOffsetsOnlyALaterShareGain) {
    app.depotSettings.allowance = 0;
    PutLines("UM100100.dat", {kOpening, R"("100225","K",100,40,0,4000,100,40,1,0,"EU",1,1)",
                              R"("010925","V",50,30,0,1500,50,40,1,0,"EU",1,1)",
                              R"("010626","V",50,60,0,3000,0,0,1,0,"EU",1,1)"});
    PutLines("UM200200.dat", {R"("010125"," ",0,0,0,0,0,0,2,0,"EU",1,.01)"});
    PutLines("ertrag.dat", {R"("100426","D",10,"Aktie X","100100",10,0,25,1.37,0,73.63,0,"EU",1,1)"});
    const TaxStatementData y2025 = Year(2025), y2026 = Year(2026);
    EXPECT_EQ(y2025.statement.shareLossCarried, 50000);
    EXPECT_EQ(y2025.statement.capitalYieldsTax, 0);
    // 2026: the dividend of 100 taxed in full, the gain of 1,000 less the carried 500.
    EXPECT_EQ(y2026.statement.shareLossCarried, 0);
    EXPECT_EQ(y2026.statement.capitalIncome, 60000);
    EXPECT_EQ(y2026.statement.capitalYieldsTax, 15000);
}

TEST(TaxStatementYear, TwoDigitsAreAFullYearAndAnythingElseEveryYear) {
    struct Case {
        const char* text;
        int year;
    };
    for (const Case& c : {Case{"26", 2026}, Case{"00", 2000}, Case{"49", 2049}, Case{"50", 1950}, Case{"95", 1995},
                          Case{"alle", 0}, Case{"", 0}, Case{"2x", 0}})
        EXPECT_EQ(TaxStatementYear(c.text), c.year) << c.text;
}

}  // namespace

// A fund's trades and distributions reach the tax engine as a fund's, with the class that
// "isin.dat" keeps for it.
TEST_F(TaxStatementTest, AFundsBookingsCarryItsClassFromIsinDat) {
    PutSecurities({{"A0RPWH", "iShares Core MSCI World"}});
    PutLines("UMA0RPWH.dat", {R"("010125"," ",0,0,0,0,0,0,4,0,"EU",1,1)",
                              R"("100225","K",10,90,1,901,10,90.1,4,0,"EU",1,1)"});
    PutLines("ertrag.dat", {R"("100426","D",10,"iShares Core MSCI World","A0RPWH",1,0,0,0,0,10,0,"EU",1,1)"});
    PutLines("isin.dat", {R"("A0RPWH","IE00B4L5Y983",1)"});
    const TaxRecords records = ReadTaxRecordsIn(app.depotPath, ReadSecurityIndex("aktienso.dat"), app.depotSettings);
    ASSERT_EQ(records.bookings.size(), 2u);
    for (const TaxBooking& b : records.bookings) {
        EXPECT_EQ(b.event.asset, TaxAsset::Fund) << b.event.date;
        EXPECT_EQ(b.event.fundClass, FundClass::Equity) << b.event.date;
    }
}

}  // namespace vermala
