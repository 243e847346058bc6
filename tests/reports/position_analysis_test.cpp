// Position analysis: the sums of a security's transaction lines, the window's rows for each
// kind, and the dialog that stores a new price and computes the analysis anew.
#include "reports/position_analysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/window_stack.h"
#include "core/app_state.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "support/depot_fixture.h"
#include "support/session.h"

namespace vermala {
namespace {

// Rows come in code page 437, while this source writes its expected texts in UTF-8, so the umlauts
// only compare after the conversion. The newline after each row makes an empty row visible as an
// empty line, and one long string gives a readable diff when a test fails.
std::string Utf8Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += Cp437ToUtf8(line) + "\n";
    return all;
}

// Fills only the four fields that the expected sums in these tests are worked out from. The rest
// keep the defaults of TransactionRecord, so a test that depends on another field has to set it
// itself.
TransactionRecord Line(const char* date, const char* type, Amount fee, Amount amount) {
    TransactionRecord t;
    t.date = date;
    t.entryType = type;
    t.fee = fee;
    t.amount = amount;
    return t;
}

// Bought twice for 100 and 200 DM, a dividend, sold once for 180 DM, a subscription right.
std::vector<TransactionRecord> BoughtTwiceSoldOnce() {
    // The blank type is the opening line: it counts as neither purchase nor sale. The fees are
    // spread so that a skipped kind would show: 0 + 2 + 3 + 4 + 1.5 + 0 = 10.5, where purchases
    // and sale alone would give 6.5.
    return {Line("010194", " ", 0, 0),      Line("150194", "K", 2, 100), Line("150294", "K", 3, 200),
            Line("100594", "D", 4, 26),     Line("010694", "V", 1.5f, 180), Line("200694", "B", 0, 5)};
}

// With 10 pieces, cost and price are both 15, so investment and present value both come to 150 DM.
// Rates and price factor are 1, which keeps the expected figures free of any conversion.
SecurityRecord Siemens() {
    SecurityRecord r;
    r.holding = 10;
    r.averageCost = 15;
    r.lastTradeDate = "010694";
    r.lastPrice = 15;  // 150 DM now
    r.kind = 1;
    r.currency = "DM";
    r.fxRate = 1;
    r.priceFactor = 1;
    r.averageFxRate = 1;
    return r;
}

TEST(PositionAnalysisTest, SumsGainSuccessAndBreakEvenOfAPositionBoughtTwiceAndSoldOnce) {
    // The present value in the gain comes from the record (10 pieces at 15), the purchases and
    // sales from the summed lines. The two must describe the same position, or the expected gain
    // means nothing.
    const PositionAnalysis a = AnalysePosition("550000", "Siemens", Siemens(), SumPositionTransactions(BoughtTwiceSoldOnce()));
    // Gain 150 - 300 + 180 = 30, 10 % of the purchases; dividends and rights stay out of it;
    // the fees count every line; break-even (300 - 180) / 10 pieces.
    EXPECT_EQ(Utf8Lines(a.rows),
              "Analyse des Depotpostens :Siemens      WPK:550000\n"
              "Bestand  :St     10,00\n"
              "zu DuKurs:       15,00 DM\n"
              "DM-Investion des Bestandes : DM    150,00\n"
              "DM-Gegenwert des Bestandes : DM    150,00 letzter erfasster Kurs:DM     15.00\n"
              "DuWährungskurs =   1,0000  DM/DM          letzter Währungskurs=    1.0000 /DM\n"
              "Datum letzter KAUF    :15.02.94            Datum letzter VERKAUF :01.06.94\n"
              "\n"
              "Gesamtinvestition     in DM :      300,00    (  2 Posten)\n"
              "Gesamterlös bisher    in DM :      180,00    (  1 Posten)\n"
              "Bezugsrechtserlöse    in DM :        5,00    (  1 Posten)\n"
              "Zinsen, Dividenden    in DM :       26,00    (  1 Posten)\n"
              "Gesamtgewinn/-verlust in DM :       30,00\n"
              "prozentualer Erfolg   in %  :       10,00 während der Zeit des Bestandes.\n"
              "verursachte Gebühren  in DM :       10,50\n"
              "\n"
              "Breakevenkurs für neutrales Ergebnis: DM      12,00 bei    1,0000 DM/DM\n");
    // The field is nine characters wide, six places before the point and two after it. It uses a
    // decimal point where most amounts in the rows have a comma, and the row on the screen shows
    // the same point.
    EXPECT_EQ(a.priceField, "    15.00");
    EXPECT_EQ(a.fxRateField, "   1.0000");
}

// The price field is read back by "Neu berechnen": wider than its six places it keeps its
// digits (cut ones, or stars, would be stored as another price).
TEST(PositionAnalysisTest, APriceWiderThanItsFieldKeepsItsDigits) {
    SecurityRecord r = Siemens();
    // Seven digits before the point, one more than the field has room for. The expected text is
    // therefore ten characters long instead of nine.
    r.lastPrice = 1234567;
    const PositionAnalysis a = AnalysePosition("550000", "Siemens", r, SumPositionTransactions(BoughtTwiceSoldOnce()));
    EXPECT_EQ(a.priceField, "1234567.00");
}

// Covers the branches for a position with nothing in it. Kind 3 shows no "St" before the holding,
// the empty dates leave only their two points, and the success is a plain 0.00 although the
// purchases it is a percentage of are 0. With no pieces to divide by, the break-even row gives a
// text in place of a price.
TEST(PositionAnalysisTest, EmptyDtbPositionRunsItsCostRowOnAndHasNoBreakEven) {
    // Holding, average cost, price and last trade date are left at their defaults. The expected
    // rows rely on those being zero and empty.
    SecurityRecord dtb;
    dtb.kind = 3;
    dtb.currency = "Kt";
    dtb.fxRate = 1;
    dtb.priceFactor = 50;
    dtb.averageFxRate = 1;
    // Only an opening line with a blank type goes in, so each count of the sums stays 0 and
    // neither last date gets set.
    const PositionAnalysis a = AnalysePosition("-12345", "DAX-Call", dtb, SumPositionTransactions({Line("010194", " ", 0, 0)}));
    EXPECT_EQ(Utf8Lines(a.rows),
              "Analyse des Depotpostens :DAX-Call      WPK:-12345\n"
              "Bestand  :      0,00\n"
              "zu DuKurs:        0,00DM-Investion des Bestandes : DM      0,00\n"
              "DM-Gegenwert des Bestandes : DM      0,00 letzter erfasster Kurs:Kt      0.00\n"
              "DuWährungskurs =   1,0000  DM/Kt          letzter Währungskurs=    1.0000 /Kt\n"
              "Datum letzter KAUF    :..            Datum letzter VERKAUF :..\n"
              "\n"
              "Gesamtinvestition     in DM :        0,00    (  0 Posten)\n"
              "Gesamterlös bisher    in DM :        0,00    (  0 Posten)\n"
              "Bezugsrechtserlöse    in DM :        0,00    (  0 Posten)\n"
              "Zinsen, Dividenden    in DM :        0,00    (  0 Posten)\n"
              "Gesamtgewinn/-verlust in DM :        0,00\n"
              "prozentualer Erfolg   in %  :       0.00 während der Zeit des Bestandes.\n"
              "verursachte Gebühren  in DM :        0,00\n"
              "\n"
              "Breakevenkurs für neutrales Ergebnis: Kt    Posten ohne Bestand!!!\n");
}

// The small "k" moves the last purchase date on to 200194, yet its 50 stays out of the purchases,
// which remain 100 with a count of 1. In the same way "v" sets the sale date but leaves the sale
// count at 0. Fees ignore the type: three lines of 1 make 3.
TEST(PositionAnalysisTest, LastDatesTakeAnyCaseButSumsOnlyCapitals) {
    const PositionSums sums = SumPositionTransactions(
        {Line("150194", "K", 1, 100), Line("200194", "k", 1, 50), Line("010294", "v", 1, 70)});
    EXPECT_EQ(sums.lastPurchaseDate, "200194");
    EXPECT_EQ(sums.lastSaleDate, "010294");
    EXPECT_FLOAT_EQ(sums.purchases, 100);
    EXPECT_EQ(sums.purchaseCount, 1);
    EXPECT_EQ(sums.saleCount, 0);
    EXPECT_FLOAT_EQ(sums.fees, 3);
}

// The stored form of the record that Siemens() builds; the fourth field is the price. Tests
// compare the whole line, so a store that changes any field besides the price, or the line end, is
// noticed.
const std::string kSiemensAk = "10,15,\"010694\",15,1,0,\"DM\",1,1,1,1.5,\"100594\"\r\n";

// Each test queues its keys first and only then runs the dialog, which reads them in that order.
// Several tests call SetUp again in their middle to get a new desktop and the original files for
// another run.
struct PositionDialogTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(20);
        MakeTestDepot();
        // Has to agree with the number of lines put into aktienli.dat just below, here one.
        app.securityCount = 1;
        Put("aktienli.dat", "\"550000\",\"Siemens\"\r\n");
        Put("AK550000.dat", kSiemensAk);
        // The same trades as in BoughtTwiceSoldOnce without the subscription right, which is no
        // part of the gain. The dialog must therefore also arrive at 150 - 300 + 180 = 30.
        Put("UM550000.dat",
            "\"010194\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
            "\"150194\",\"K\",10,9.8,2,100,10,10,1,0,\"DM\",1,1\r\n"
            "\"150294\",\"K\",10,19.7,3,200,20,15,1,0,\"DM\",1,1\r\n"
            "\"100594\",\"D\",20,1.5,4,26,20,15,1,0,\"DM\",1,1\r\n"
            "\"010694\",\"V\",10,18.15,1.5,180,10,15,1,0,\"DM\",1,1\r\n");
    }
    static void Put(const std::string& name, const std::string& bytes) { PutDepotFile(name, bytes); }
    static std::string Get(const std::string& name) { return DepotFileBytes(name); }
    // The dialog goes on asking for keys until it is closed. Once the queued keys are used up the
    // headless platform throws, and the window stays on the screen to be looked at. A dialog that
    // returns by itself fails the expectation.
    static void RunUntilItWaits() { EXPECT_THROW(ShowPositionAnalysis(), HeadlessScriptExhausted); }
    static std::string WindowRow(int row) {
        int left = 0, top = 0, width = 0, height = 0, style = 0;
        GetWindowRect(kDialogWindow, left, top, width, height, style);
        // The cut is made in code page 437, where one byte is one column, and only then converted.
        // The other way round, each umlaut's two bytes would shift the columns. Trailing blanks
        // are kept, so expected rows need them too.
        return Cp437ToUtf8(ScreenRowCp437(top + row).substr(static_cast<std::size_t>(left), static_cast<std::size_t>(width - 2)));
    }
    static void PressAltLater(char letter) {
        HeadlessPause(500);
        PressAlt(letter);
    }
    // From "&Hauptmenue" back to the price field, emptied.
    static void EmptyPriceField() {
        PressExtended(kScanShiftTab);
        PressExtended(kScanShiftTab);
        // Nine deletions match the nine characters of a field such as "    15.00". Fewer would
        // leave old digits behind the text typed next.
        for (int i = 0; i < 9; ++i) PressExtended(kScanDel);
    }
};

TEST_F(PositionDialogTest, AllIsNotAcceptedAndTheChosenPositionFillsTheWindow) {
    // Were "Alle" accepted, the number typed next would not reach the selection and the Siemens
    // rows below would not appear.
    PressAlt('L');  // "A&lle": the selection comes again
    TypeText("550000");
    PressEnter();
    RunUntilItWaits();
    EXPECT_EQ(WindowRow(1), "Analyse des Depotpostens :Siemens      WPK:550000                             ");
    // The brackets of the input fields stand in the blanks that the row leaves around price and
    // rate, so the row keeps its length.
    EXPECT_EQ(WindowRow(5), "DM-Gegenwert des Bestandes : DM    150,00 letzter erfasster Kurs:DM[    15.00]");
    EXPECT_EQ(WindowRow(6), "DuWährungskurs =   1,0000  DM/DM          letzter Währungskurs=[   1.0000]/DM ");
    EXPECT_EQ(WindowRow(14), "prozentualer Erfolg   in %  :       10,00 während der Zeit des Bestandes.     ");
    EXPECT_EQ(app.helpTopic, "Analyse");
}

// A changed price is today's in the price history too; the price kept or emptied records none.
TEST_F(PositionDialogTest, NewPriceIsStoredAndTheFiguresFollowAtOnce) {
    // Only the present value changes between the cases: 10 x 16.5 - 300 + 180 = 45, 10 x 15 - 300
    // + 180 = 30, and for the emptied field 0 - 300 + 180 = -120. An emptied field is thus stored
    // as price 0, but is not recorded as a price of today.
    const struct {
        const char* typed;
        const char* stored;
        const char* gainRow;
        bool recorded;
    } cases[] = {
        {"16.5", "10,15,\"010694\",16.5,1,0,\"DM\",1,1,1,1.5,\"100594\"\r\n", "Gesamtgewinn/-verlust in DM :       45,00", true},
        {"15", kSiemensAk.c_str(), "Gesamtgewinn/-verlust in DM :       30,00", false},
        {"", "10,15,\"010694\",0,1,0,\"DM\",1,1,1,1.5,\"100594\"\r\n", "Gesamtgewinn/-verlust in DM :     -120,00", false},
    };
    for (const auto& c : cases) {
        // The case before has rewritten the price in AK550000.dat and left its dialog open, so
        // each case starts from fresh files and a fresh desktop.
        SetUp();
        // Taken away first so that a price history found at the end can only come from this case.
        std::filesystem::remove(DepotHostPath("kurse.dat"));
        TypeText("550000");
        PressEnter();
        EmptyPriceField();
        TypeText(c.typed);
        PressAlt('N');  // "&Neue Daten übernehmen, berechnen"
        RunUntilItWaits();
        EXPECT_EQ(Get("AK550000.dat"), c.stored) << c.typed;
        EXPECT_EQ(WindowRow(13).substr(0, 41), c.gainRow) << c.typed;
        // The purchase date comes from the transaction lines, not from the price field. It shows
        // that the renewed analysis still has its sums.
        EXPECT_EQ(WindowRow(7).substr(0, 31), "Datum letzter KAUF    :15.02.94");
        EXPECT_EQ(std::filesystem::exists(DepotHostPath("kurse.dat")), c.recorded) << c.typed;
        if (c.recorded) EXPECT_EQ(Get("kurse.dat"), "\"" + TodayDateText() + "\",\"550000\",16.5,1,\"E\"\r\n");
    }
}

TEST_F(PositionDialogTest, ARecordThatCannotBeReadIsNotWrittenFromTheFields) {
    std::filesystem::remove(DepotHostPath("AK550000.dat"));
    TypeText("550000");
    PressEnter();
    // With no record to read, the fields hold nothing worth storing. Taking over the data must not
    // create a record from them.
    PressAlt('N');
    RunUntilItWaits();
    EXPECT_FALSE(std::filesystem::exists(DepotHostPath("AK550000.dat")));
    EXPECT_EQ(WindowRow(2).substr(0, 20), "Bestand  :      0,00");  // nothing of another security
}

TEST_F(PositionDialogTest, UnknownSecurityIsReportedAndMainMenuButtonCloses) {
    TypeText("777777");
    PressEnter();
    RunUntilItWaits();
    EXPECT_NE(ScreenDump().find("Diese Gattung (WPK:777777) ist nicht vorhanden"), std::string::npos) << ScreenDump();

    // The first run ended by the exception with its windows still open, so the second needs a new
    // start.
    SetUp();
    TypeText("550000");
    PressEnter();
    PressAltLater('H');  // "&Hauptmenue"
    // Called directly, since the button has to make it return. If the dialog kept waiting, the
    // exception for used-up keys would escape and fail the test.
    ShowPositionAnalysis();
    EXPECT_EQ(windowStack.windows[2].state, 0);
    // Leaving through the main menu button stores nothing: the record is still the original, byte
    // for byte.
    EXPECT_EQ(Get("AK550000.dat"), kSiemensAk);
}

TEST_F(PositionDialogTest, PrintButtonPrintsTheWindowRowForRow) {
    TypeText("550000");
    PressEnter();
    PressAltLater('D');
    RunUntilItWaits();
    const std::string printed = ReadDriveFile("LPT1.PRN");
    std::string expected;
    // WindowRow has turned the row into UTF-8, so it goes back to code page 437 to match the
    // printer's bytes. The analysis fills 17 rows; the four below it are printed as well, and
    // blanks at the row ends stay.
    for (int row = 1; row <= 21; ++row) expected += ToCp437(WindowRow(row)) + "\r\n";
    EXPECT_EQ(printed, expected);
}

// A EUR depot: every amount of the window in EUR, the rates per EUR.
TEST(PositionAnalysisTest, AEuroDepotsAnalysisIsInEur) {
    // Passed as the last argument, which the other tests leave out. The home currency must be
    // taken from here and not from the open depot, or the rows would say DM.
    const PageFacts eur{HomeCurrency::Eur, "1234", "Muster", "Hans"};  // the open depot stays a DM one
    SecurityRecord r = Siemens();
    r.currency = "EU";
    const PositionAnalysis a = AnalysePosition("550000", "Siemens", r, SumPositionTransactions(BoughtTwiceSoldOnce()), eur);
    // The numbers equal those of the DM test because the rates are 1; only the currency names
    // differ. "EUR" is the depot's own and "EU" comes from the security's record, so a mix-up of
    // the two would show.
    EXPECT_EQ(Utf8Lines(a.rows), R"(Analyse des Depotpostens :Siemens      WPK:550000
Bestand  :St     10,00
zu DuKurs:       15,00 EU
EUR-Investion des Bestandes : EUR    150,00
EUR-Gegenwert des Bestandes : EUR    150,00 letzter erfasster Kurs:EU     15.00
DuWährungskurs =   1,0000  EUR/EU          letzter Währungskurs=    1.0000 /EU
Datum letzter KAUF    :15.02.94            Datum letzter VERKAUF :01.06.94

Gesamtinvestition     in EUR :      300,00    (  2 Posten)
Gesamterlös bisher    in EUR :      180,00    (  1 Posten)
Bezugsrechtserlöse    in EUR :        5,00    (  1 Posten)
Zinsen, Dividenden    in EUR :       26,00    (  1 Posten)
Gesamtgewinn/-verlust in EUR :       30,00
prozentualer Erfolg   in %  :       10,00 während der Zeit des Bestandes.
verursachte Gebühren  in EUR :       10,50

Breakevenkurs für neutrales Ergebnis: EU      12,00 bei    1,0000 EUR/EU
)");
}

}  // namespace
}  // namespace vermala
