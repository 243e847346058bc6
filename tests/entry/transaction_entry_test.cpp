// "Umsatzeingabe" as the user drives it: a new security entered and booked, the computation
// on the screen, the messages in their order, "&OK" only after a good computation, the
// values of that computation booked, and the fee the program filled in computed again.
#include "entry/transaction_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/input_events.h"
#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "dialogs/dialog_tables.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "portfolio/booking_files.h"
#include "shell/error_handler.h"
#include "support/depot_fixture.h"
#include "support/session.h"

namespace vermala {
namespace {


// The dialog tests queue their keys first and only then call Run or RunToScreen, since
// EnterTransaction reads that queue. The helpers must therefore be called in the order in which
// the dialogs come up: Choose, NewSecurity if the WPK is not registered yet, Compute, Book.
struct TransactionEntryTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        InstallRunTimeHandlers();
        // With empty index files the first WPK a test chooses is unknown, and that is what brings
        // up the dialog for a new security.
        PutDepotFile("aktienli.dat", "");
        PutDepotFile("aktienso.dat", "");
        PutDepotFile("ertrag.dat", "");
        MakeTestDepot();
        app.previousDepotPath = app.depotPath;
        app.depotNumber = "1234";
        app.interestRate = 6;
        // Rates in percent: 40 shares at 25 make 1000 and a fee of 10, while bonds worth 15760 DM
        // cost 78.80.
        app.feeRateShares = 1;
        app.feeRateBonds = 0.5f;
    }

    static std::string File(const std::string& name) { return DepotFileBytes(name); }

    static void Choose(const std::string& wpk) {
        TypeText(wpk);
        PressEnter();
    }
    // "Neues Wertpapier erfassen": the name, then from field to field to the interest date.
    static void NewSecurity(const std::string& name, const std::string& couponDate) {
        TypeText(name);
        // Six Tabs pass over kind, currency and coupon rate, so these keep what the dialog has
        // preset for the WPK.
        for (int i = 0; i < 6; ++i) PressTab();
        TypeText(couponDate);
        PressEnter();
    }
    // Date, direction, quantity and price, computed with Enter.
    static void Compute(const std::string& date, bool purchase, const std::string& quantity, const std::string& price) {
        TypeText(date);
        if (purchase) {
            // From the date, Tab stops at both direction buttons before the quantity, hence three.
            // Purchase is the direction in force when neither button is touched.
            for (int i = 0; i < 3; ++i) PressTab();
        } else {
            PressAlt('V');  // the focus is then on "&Verkauf"
            PressTab();
        }
        TypeText(quantity);
        PressTab();
        TypeText(price);
        PressEnter();
    }
    // Books only if the last Enter in the dialog gave a good computation; otherwise the dialog
    // stays open and the next key goes to it.
    static void Book() { PressAlt('O'); }

    static void Run() {
        EnterTransaction();
        // A key left over means that the function returned earlier than the script expected, for
        // example because a dialog did not appear.
        EXPECT_EQ(HeadlessPending(), 0u) << "keys left over";
    }
    // The function still waits when the script ends: the screen then shows the dialog.
    static std::string RunToScreen() {
        // The exception is the expected end here: the dialog asks for a key when none is left. The
        // screen is not cleared on the way out, so it can still be read afterwards.
        EXPECT_THROW(EnterTransaction(), HeadlessScriptExhausted);
        return ScreenDump();
    }
};

TEST_F(TransactionEntryTest, NewShareIsRegisteredAndItsComputationShows) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    Compute("010394", true, "40", "25");
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("Name des Papiers   :Alpha AG    Aktueller Bestand : noch umsatzlos"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Letztes Handelsdatum war : noch nicht erfasst letzter Kauf : noch kein Kau"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Menge in Stück"), std::string::npos) << "labels by kind: " << screen;
    // 40 x 25 = 1000, of which 1 % is the fee of 10; a purchase adds it, so the total is 1010.
    EXPECT_NE(screen.find("Gebühr: 1,000%  [ 10"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[ 1010"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Eingabe OK"), std::string::npos) << screen;
    // Registered before the booking, and nothing booked yet.
    EXPECT_EQ(File("aktienli.dat"), "\"654321\",\"Alpha AG\"\r\n");
    // Registration writes an opening row with no date and no direction. The six zeros are
    // quantity, price, fee, total, holding and average; then come kind, foreign flag, currency,
    // rate and price factor.
    EXPECT_EQ(File("UM654321.dat"), "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(app.securityCount, 1.0f);
}

// Fees 1 %: 40 @ 25 and 60 @ 30 bought, all 100 sold @ 32 45 days after the last purchase.
TEST_F(TransactionEntryTest, WorkedExampleThroughTheDialogs) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    Compute("010394", true, "40", "25");
    Book();
    Run();
    Choose("654321");
    Compute("150394", true, "60", "30");
    Book();
    Run();
    Choose("654321");
    Compute("300494", false, "100", "32");
    Book();
    Run();
    // Purchases: 1000 + 10 = 1010, so 25.25 each; 1800 + 18 = 1818, so (1010 + 1818) / 100 = 28.28
    // each. The sale takes its fee off: 3200 - 32 = 3168, and leaves holding and average at 0.
    EXPECT_EQ(File("UM654321.dat"), "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                                    "\"010394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n"
                                    "\"150394\",\"K\",60,30,18,1818,100,28.28,1,0,\"DM\",1,1\r\n"
                                    "\"300494\",\"V\",100,32,32,3168,0,0,1,0,\"DM\",1,1\r\n");
    // Gain 3168 - 2828 = 340, which is 12.02 % in 45 days or 96.18 % in a year of 360 days.
    // Interest at 6 % on 2828 for the same time is 21.21; the gain beyond it comes to about 90.18
    // % a year. Months count 30 days: 15 March to 30 April is 45, not 46.
    EXPECT_EQ(File("ER654321.dat"), "\"\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                                    "\"300494\",\"V\",100,32,3168,2828,340,96.18104,21.21,90.18106,45,1,0,\"DM\",1,1\r\n");
    // Holding and average are back at 0 and the date is that of the sale. The fourth value is
    // still 25, the price of the first purchase, although 30 and 32 came later.
    EXPECT_EQ(File("AK654321.dat"), "0,0,\"300494\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(TransactionEntryTest, AWknTypedSmallIsRegisteredAsAShareInCapitalsAndFoundAgain) {
    Choose("a0rpwh");
    NewSecurity("iShares Core MSCI World", "010195");
    Compute("150126", true, "40", "25");
    Book();
    Run();
    EXPECT_EQ(File("aktienli.dat"), "\"A0RPWH\",\"iShares Core MSCI World\"\r\n");
    EXPECT_EQ(File("UMA0RPWH.dat"), "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                                    "\"150126\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(File("AKA0RPWH.dat"), "40,25.25,\"150126\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    EXPECT_TRUE(DepotFileThere("ERA0RPWH.dat"));  // the name as built, in capitals
    Choose("A0RPWH");
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("Letztes Handelsdatum war :150126 letzter Kauf :150126"), std::string::npos)
        << screen;
}

TEST_F(TransactionEntryTest, TheIsinOfANewSecurityIsCheckedAndKeptInIsinDat) {
    Choose("a0rpwh");
    TypeText("iShares Core MSCI World");
    for (int i = 0; i < 6; ++i) PressTab();
    TypeText("010195");
    PressAlt('I');
    TypeText("IE00B4L5Y984");  // a wrong check digit
    PressEnter();
    PressAlt('I');
    TypeText(std::string(1, kKeyCtrlY) + "ie00b4l5y983");
    PressEnter();
    Compute("150126", true, "40", "25");
    const std::string screen = RunToScreen();
    EXPECT_EQ(File("isin.dat"), "\"A0RPWH\",\"IE00B4L5Y983\",0\r\n");
    EXPECT_EQ(File("aktienli.dat"), "\"A0RPWH\",\"iShares Core MSCI World\"\r\n");
}

TEST_F(TransactionEntryTest, AWrongIsinIsNamedInTheMessageLine) {
    Choose("a0rpwh");
    TypeText("iShares");
    for (int i = 0; i < 6; ++i) PressTab();
    TypeText("010195");
    PressAlt('I');
    TypeText("IE00B4L5Y98");
    PressEnter();
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("/ISIN falsch/"), std::string::npos) << screen;
    EXPECT_EQ(File("aktienli.dat"), "");
}

TEST_F(TransactionEntryTest, AGermanIsinTypedForTheSecurityProposesItsWknAndItsIsin) {
    Choose("de0008404005");
    NewSecurity("Allianz", "010195");
    Compute("150126", true, "40", "25");
    Book();
    Run();
    EXPECT_EQ(File("aktienli.dat"), "\"840400\",\"Allianz\"\r\n");
    EXPECT_EQ(File("isin.dat"), "\"840400\",\"DE0008404005\",0\r\n");
    EXPECT_EQ(File("AK840400.dat"), "40,25.25,\"150126\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    // Found again by its ISIN.
    Choose("DE0008404005");
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("Letztes Handelsdatum war :150126 letzter Kauf :150126"), std::string::npos) << screen;
}

// "Fonds" ticked beside the kinds, its class chosen: kind 4 in the files, the share fee rate,
// pieces as a share's, and the class kept with the ISIN.
TEST_F(TransactionEntryTest, AFundIsRegisteredWithItsClassAndBookedAsAShare) {
    app.standardFeeKind = 1;  // the master data's fee kind, not the fund's kind code
    Choose("a0rpwh");
    TypeText("iShares Core MSCI World");
    for (int i = 0; i < 6; ++i) PressTab();
    TypeText("010195");
    PressAlt('I');
    TypeText("IE00B4L5Y983");
    PressAlt('F');
    PressAlt('K');  // "A&ktienfonds"
    PressEnter();
    Compute("150126", true, "40", "25");
    Book();
    Run();
    EXPECT_EQ(File("isin.dat"), "\"A0RPWH\",\"IE00B4L5Y983\",1\r\n");
    EXPECT_EQ(File("AKA0RPWH.dat"), "40,25.25,\"150126\",25,4,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    EXPECT_EQ(File("UMA0RPWH.dat"), "\"\",\" \",0,0,0,0,0,0,4,0,\"DM\",1,1\r\n"
                                    "\"150126\",\"K\",40,25,10,1010,40,25.25,4,0,\"DM\",1,1\r\n");
}

TEST_F(TransactionEntryTest, AFundWithoutItsClassIsAskedForIt) {
    Choose("a0rpwh");
    TypeText("Fonds ohne Klasse");
    for (int i = 0; i < 6; ++i) PressTab();
    TypeText("010195");
    PressAlt('F');
    PressEnter();
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("/Fondsklasse wählen/"), std::string::npos) << screen;
    EXPECT_EQ(File("aktienli.dat"), "");
}

TEST_F(TransactionEntryTest, AFundClassWithoutTheTickIsAShare) {
    Choose("a0rpwh");
    TypeText("Aktie");
    for (int i = 0; i < 6; ++i) PressTab();
    TypeText("010195");
    PressAlt('M');  // "&Mischfonds" without "&Fonds"
    PressEnter();
    Compute("150126", true, "40", "25");
    Book();
    Run();
    EXPECT_EQ(File("AKA0RPWH.dat"), "40,25.25,\"150126\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    EXPECT_FALSE(DepotFileThere("isin.dat"));
}

// On the second call the WPK is in the index, so no NewSecurity keys are queued: the transaction
// dialog must follow the selection directly.
TEST_F(TransactionEntryTest, KnownSecurityShowsItsHistoryAndHolding) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    Compute("010394", true, "40", "25");
    Book();
    Run();
    Choose("654321");
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("Name des Papiers   :Alpha AG    Aktueller Bestand : Stk/DM     40,00"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Letztes Handelsdatum war :010394 letzter Kauf :010394"), std::string::npos) << screen;
}

TEST_F(TransactionEntryTest, ChecksCollectTheirMessagesInOrder) {
    app.currentSecurity.holding = 30;
    const struct {
        const char* date;
        bool purchase;
        Amount quantity, price;
        const char* message;
    } cases[] = {
        {"010394", true, 10, 25, ""},
        {"320194", true, 0, 25, "/Datum falsch//Bitte mehr als 0 Stk/"},
        {"310494", true, 10, 25, "/Datum falsch/"},
        {"290295", true, 10, 25, "/Datum falsch/"},
        {"290296", true, 10, 25, ""},
        {"", false, 31, -1, "/Datum falsch//max 30 verkäuflich//Kurs falsch/"},
        {"010394", false, 30, 0, ""},
        {"010394", true, -5, 0, "/Bitte mehr als 0 Stk/"},
        {"010394", false, -0.01f, 0, "/Bitte mehr als 0 Stk/"},
        {"01039", false, 0, -0.5f, "/Datum falsch//Bitte mehr als 0 Stk//Kurs falsch/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckTradeInput(c.date, c.purchase, c.quantity, c.price), ToCp437(c.message)) << c.date;
        EXPECT_EQ(app.currentTransaction.entryType, c.purchase ? "K" : "V");
    }
}

// A security registered after a booking of another one carries none of that booking's
// dates: its opening lines and its "AK" are those of a security never booked.
TEST_F(TransactionEntryTest, ANewSecurityCarriesNoDateOfTheSecurityBookedBefore) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    Compute("010394", true, "40", "25");
    Book();
    Run();
    Choose("711111");
    NewSecurity("Beta AG", "010195");
    PressAlt('A');  // the booking cancelled: the security stays registered
    Run();
    EXPECT_EQ(File("UM711111.dat"), "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(File("ER711111.dat"), "\"\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(File("AK711111.dat"), "0,0,\"\",0,1,0,\"DM\",1,1,0,0,\"010195\"\r\n");
}

TEST_F(TransactionEntryTest, SeveralMessagesShowWholeAndOkBooksNothingThen) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    // One fault for each check: a date of four digits, 5 shares sold out of a holding of 0, and a
    // negative price.
    Compute("3201", false, "5", "-2");
    Book();  // refused: the computation found errors
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("/Datum falsch//max 0 verkäuflich//Kurs falsch/"), std::string::npos) << screen;
    // Still only the opening row from the registration.
    EXPECT_EQ(File("UM654321.dat"), "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
}

TEST_F(TransactionEntryTest, OkBeforeAnyComputationDoesNothingAndCancelWritesNothing) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    TypeText("010394");
    PressTab();
    PressTab();
    PressTab();
    TypeText("40");
    // No Enter came before this key, so there is no computation to book and the dialog stays open.
    // The Alt+A that follows is what ends it; if Alt+O had closed the dialog, Run would report a
    // key left over.
    Book();
    PressAlt('A');
    Run();
    EXPECT_EQ(File("UM654321.dat"), "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
    // The registration made before the cancel stays: holding, average, date and price are empty or
    // 0, and the interest date is kept.
    EXPECT_EQ(File("AK654321.dat"), "0,0,\"\",0,1,0,\"DM\",1,1,0,0,\"010195\"\r\n");
}

// Computed for 40, corrected to 60 without computing: the 40 are booked.
TEST_F(TransactionEntryTest, OkBooksTheLastComputationNotTheFieldsChangedSince) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    Compute("010394", true, "40", "25");
    // After a computation the focus is at the date again, so three Tabs lead to the quantity just
    // as in Compute.
    for (int i = 0; i < 3; ++i) PressTab();
    TypeText("60");
    Book();
    Run();
    // Booking the changed field would give 60 here; the fee of 10 and the total of 1010 belong to
    // the 40 as well.
    EXPECT_NE(File("UM654321.dat").find("\"010394\",\"K\",40,25,10,1010,40,25.25,"), std::string::npos)
        << File("UM654321.dat");
}

// The fee the program filled in follows a corrected quantity; a typed one stays.
TEST_F(TransactionEntryTest, FilledInFeeIsComputedAgainATypedOneIsKept) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    Compute("010394", true, "40", "25");
    for (int i = 0; i < 3; ++i) PressTab();
    TypeText("60");
    // This second Enter computes again, and the fee of 10 from the first round must not be taken
    // for a typed one: 60 x 25 = 1500 gives 15.
    PressEnter();
    Book();
    Run();
    Choose("654321");
    Compute("020394", true, "10", "25");
    // Into the fee field (7th place), cleared and typed.
    for (int i = 0; i < 6; ++i) PressTab();
    // The computation filled in 2.50 (1 % of 250); it is deleted so that none of it mixes with the
    // typed fee.
    for (int i = 0; i < 5; ++i) PressExtended(kScanDel);
    TypeText("7.5");
    PressEnter();
    for (int i = 0; i < 3; ++i) PressTab();
    TypeText("20");
    PressEnter();
    Book();
    Run();
    const std::string um = File("UM654321.dat");
    EXPECT_NE(um.find("\"010394\",\"K\",60,25,15,1515,60,25.25,"), std::string::npos) << um;
    // The fee filled in for 20 shares at 25 would be 5. The typed 7.5 stays, so the total is
    // 507.5, and the holding is 60 + 20 = 80.
    EXPECT_NE(um.find("\"020394\",\"K\",20,25,7.5,507.5,80,"), std::string::npos) << um;
}

TEST_F(TransactionEntryTest, NewSecurityDialogPresetsByWpkAndNeedsNameAndInterestDate) {
    Choose("-12345");
    PressEnter();  // nothing typed
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("/Gattung benennen//Zinstermin falsch/"), std::string::npos) << screen;
    EXPECT_NE(screen.find("WPK= -12345"), std::string::npos) << screen;
    // -12345 is both below 500000 and negative, so both marks are on the screen at once.
    EXPECT_NE(screen.find("Renten (X)"), std::string::npos) << "below 500000: " << screen;
    EXPECT_NE(screen.find("DTB    (X)"), std::string::npos) << "negative: " << screen;
    EXPECT_NE(screen.find("[Kt"), std::string::npos) << screen;
    // A refused entry must leave the index untouched; the security is written only once the name
    // and interest date are accepted.
    EXPECT_EQ(File("aktienli.dat"), "");
}

TEST_F(TransactionEntryTest, CancelInTheNewSecurityDialogWritesNothing) {
    Choose("200000");
    TypeText("Bund 99");
    PressAlt('B');
    Run();
    EXPECT_EQ(File("aktienli.dat"), "");
    // The name was typed, but Alt+B drops it: neither an index row nor a file for the WPK may
    // appear.
    EXPECT_FALSE(std::filesystem::exists(DepotHostPath("AK200000.dat")));
    EXPECT_EQ(app.securityCount, 0.0f);
}

TEST_F(TransactionEntryTest, NewSecurityFieldsGiveKindFactorAndCurrency) {
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
    const struct {
        int option;  // 0: none selected
        const char* currency;
        Amount kind, factor, foreign;
        const char* stored;
    } cases[] = {
        {kNewShares, "DM", 1, 1, 0, "DM"},     {kNewBonds, "DM  ", 2, 0.01f, 0, "DM"},
        {kNewDtb, "Kt", 3, 50, 1, "Kt"},       {kNewShares, "USD", 1, 1, 1, "US"},
        {kNewBonds, "F", 2, 0.01f, 1, "F "},   {0, "", 1, 1, 1, " ?"},
    };
    for (const auto& c : cases) {
        LoadDialog(kDialogNewSecurity, controls, title, width, height);
        if (c.option != 0) controls[static_cast<std::size_t>(c.option)].flag = -1;
        SetControlText(controls[kNewName], "Name");
        SetControlText(controls[kNewCurrency], c.currency);
        SetControlText(controls[kNewCouponRate], "5.5");
        SetControlText(controls[kNewCouponDate], "150795  ");
        NewSecurityDetails details;
        EXPECT_EQ(AcceptNewSecurity(controls, details), "") << c.currency;
        EXPECT_EQ(details.isin, "");
        EXPECT_EQ(app.currentSecurity.kind, c.kind) << c.currency;
        EXPECT_EQ(app.currentSecurity.priceFactor, c.factor) << c.currency;
        EXPECT_EQ(app.currentSecurity.foreignCurrency, c.foreign) << c.currency;
        EXPECT_EQ(app.currentSecurity.currency, c.stored) << c.currency;
        EXPECT_EQ(app.currentSecurity.couponRate, 5.5f);
        EXPECT_EQ(app.currentSecurity.couponDate, "150795");
    }
}

// A coupon rate of 10^10 or more (the number field expands "M" to six zeros): no "AK" file
// could be read back with it.
TEST_F(TransactionEntryTest, ACouponRateOf10To10OrMoreIsRefusedBeforeAnythingIsWritten) {
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
    for (const char* rate : {"10000000000", "9E+18", "-1E+10"}) {
        LoadDialog(kDialogNewSecurity, controls, title, width, height);
        SetControlText(controls[kNewName], "Name");
        SetControlText(controls[kNewCurrency], "DM");
        SetControlText(controls[kNewCouponRate], rate);
        SetControlText(controls[kNewCouponDate], "150795");
        NewSecurityDetails details;
        EXPECT_EQ(AcceptNewSecurity(controls, details), "/Zinssatz falsch/") << rate;
    }
}

TEST_F(TransactionEntryTest, SellingMoreThanHeldIsRefused) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    Compute("010394", true, "40", "25");
    Book();
    Run();
    Choose("654321");
    // One share more than the 40 held; the computation refuses it, so the Alt+O after it must not
    // write a sale.
    Compute("300494", false, "41", "30");
    Book();
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("/max 40 verkäuflich/"), std::string::npos) << screen;
    EXPECT_EQ(File("UM654321.dat").find("\"V\""), std::string::npos);
}

TEST_F(TransactionEntryTest, SellingAllEmptiesTheHoldingAndKeepsTheOldCostForTheSale) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    Compute("010394", true, "40", "25");
    Book();
    Run();
    Choose("654321");
    Compute("010494", false, "40", "30");
    Book();
    Run();
    // Holding and average are already 0 here, yet the sale below still needs the old average of
    // 25.25. The cost must be worked out before the average is cleared: 1200 - 12 = 1188, less
    // 1010, leaves a gain of 178.
    EXPECT_EQ(File("AK654321.dat"), "0,0,\"010494\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    // 40 x 25.25 of cost, 30 days after the purchase.
    EXPECT_NE(File("ER654321.dat").find("\"010494\",\"V\",40,30,1188,1010,178,"), std::string::npos)
        << File("ER654321.dat");
}

// A booking an earlier run left half done is taken back before the next one, and said so.
TEST_F(TransactionEntryTest, HalfDoneBookingIsTakenBackAndReported) {
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    Compute("010394", true, "40", "25");
    Book();
    Run();
    const std::string um = File("UM654321.dat");
    // Plays the part of the booking that got as far as its transaction row but no further.
    PutDepotFile("UM654321.dat", um + "\"020394\",\"K\",1,1,0,1,41,1,1,0,\"DM\",1,1\r\n");
    // The note names the WPK and the direction, and holds the length the transaction file had
    // before the booking, which is where it must be cut. It ends with the old record from the AK
    // file.
    PutDepotFile(std::string(kBookingNoteName),
                   "\"654321\",\"K\",\"" + std::to_string(um.size()) + "\",\"\",\"\",\"\",1," + File("AK654321.dat"));
    const std::string screen = RunToScreen();  // the message waits for a key
    EXPECT_NE(screen.find("Die letzte Buchung wurde nicht beendet"), std::string::npos) << screen;
    // Both files are put right before the message waits for its key, so stopping at the message
    // loses nothing.
    EXPECT_EQ(File("UM654321.dat"), um);
    EXPECT_EQ(File(std::string(kBookingNoteName)), "");
}

TEST_F(TransactionEntryTest, ForeignBondWithItsRateAndFactor) {
    Choose("300000");
    // 300000 lies below 500000, so the kind is already preset to bonds and only currency, coupon
    // rate and date need typing.
    TypeText("Weltbank 7 %");
    for (int i = 0; i < 4; ++i) PressTab();  // to the currency field
    for (int i = 0; i < 2; ++i) PressExtended(kScanDel);
    TypeText("US");
    PressTab();
    TypeText("7");
    PressTab();
    TypeText("010795");
    PressEnter();
    // Date, direction, nominal, price in %, then the rate.
    TypeText("010394");
    PressTab();
    PressTab();
    PressTab();
    TypeText("10000");
    PressTab();
    TypeText("98.5");
    PressTab();
    TypeText("1.6");
    PressEnter();
    Book();
    Run();
    // Price value 9850 US = 15760 DM, 0.5 % fee 78.80, average 98.5 + 78.8 / 1.6 / 100.
    EXPECT_EQ(File("UM300000.dat").substr(File("UM300000.dat").find("\r\n") + 2),
              "\"010394\",\"K\",10000,98.5,78.8,15838.8,10000,98.9925,2,1,\"US\",1.6,.01\r\n");
    // The average is kept as a price in percent of the nominal, like the 98.5 beside it, not as an
    // amount in DM.
    EXPECT_EQ(File("AK300000.dat"), "10000,98.9925,\"010394\",98.5,2,1,\"US\",1.6,.01,1.6,7,\"010795\"\r\n");
}

// 999999999999 shares at 999999999 DM: the computation reports the overflow (6) and says why
// in the message line, and "&OK" books nothing.
TEST_F(TransactionEntryTest, AmountOfTenToTheTenIsReportedAndCannotBeBooked) {
    // The error handler looks up its help under the code, so the topic must be called "Fehlercode
    // 6". \xe1 is the sharp s in code page 437; the full stop after it ends the hex escape.
    WriteDriveFile("VERMALA.HLP", ":Fehlercode 6\r\nZu gro\xe1.\r\n");
    Choose("654321");
    NewSecurity("Alpha AG", "010195");
    Compute("010394", true, "999999999999", "999999999");
    // The error's help opens in the middle of the computation and takes this key; without it, the
    // Alt+O would go to the help and not to the dialog.
    PressEsc();  // the help of code 6
    Book();
    const std::string screen = RunToScreen();
    EXPECT_EQ(LastErrorCode(), kErrOverflow);
    EXPECT_NE(screen.find("/Betrag zu groß/"), std::string::npos) << screen;
    EXPECT_EQ(File("UM654321.dat"), "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
}

}  // namespace
}  // namespace vermala

namespace vermala {
namespace {

// A EUR depot with allowance 1,000 and no fees: share X bought 2025 in two lots, a bond bought
// 2026. A sale from 2009 shows before "&OK" what the bank withholds on it, from the depot's
// bookings up to its day (the tax lines below the amounts), and books as before.
struct SaleTaxEntryTest : TransactionEntryTest {
    void SetUp() override {
        TransactionEntryTest::SetUp();
        app.feeRateShares = 0;
        app.feeRateBonds = 0;
        app.depotSettings = {HomeCurrency::Eur, 1000, 0, ""};
        PutDepotFile("aktienli.dat", "\"100100\",\"Aktie X\"\r\n\"200200\",\"Anleihe Y\"\r\n");
        PutDepotFile("aktienso.dat", File("aktienli.dat"));
        app.securityCount = 2;
        PutDepotFile("AK100100.dat", "150,43.4,\"050525\",50,1,0,\"EU\",1,1,1,0,\"010125\"\r\n");
        PutDepotFile("UM100100.dat", "\"\",\" \",0,0,0,0,0,0,1,0,\"EU\",1,1\r\n"
                                     "\"100225\",\"K\",100,40.1,0,4010,100,40.1,1,0,\"EU\",1,1\r\n"
                                     "\"050525\",\"K\",50,50.2,0,2510,150,43.4,1,0,\"EU\",1,1\r\n");
        PutDepotFile("ER100100.dat", "\"\",\"V\",0,0,0,0,0,0,0,0,0,1,0,\"EU\",1,1\r\n");
        PutDepotFile("ER200200.dat", "\"\",\"V\",0,0,0,0,0,0,0,0,0,2,0,\"EU\",1,.01\r\n");
        PutDepotFile("AK200200.dat", "10000,99.6,\"010226\",99.6,2,0,\"EU\",1,.01,1,5,\"010127\"\r\n");
        PutDepotFile("UM200200.dat", "\"\",\" \",0,0,0,0,0,0,2,0,\"EU\",1,.01\r\n"
                                     "\"010226\",\"K\",10000,99.6,0,9960,10000,99.6,2,0,\"EU\",1,.01\r\n");
    }
    // The share's sale and the dividend after it booked, so the bond's loss comes after taxed income.
    static void ShareSoldAndDividendPaid() {
        PutDepotFile("UM100100.dat", File("UM100100.dat") +
                                         "\"120326\",\"V\",120,54.875,0,6585,30,43.4,1,0,\"EU\",1,1\r\n");
        PutDepotFile("AK100100.dat", "30,43.4,\"120326\",54.875,1,0,\"EU\",1,1,1,0,\"010125\"\r\n");
        PutDepotFile("ertrag.dat",
                     "\"100426\",\"D\",30,\"Aktie X\",\"100100\",10,0,75,4.12,0,220.88,0,\"EU\",1,1\r\n");
    }
};

TEST_F(SaleTaxEntryTest, ASaleShowsTheTaxWithheldOrRefundedAndTheCreditAfterTax) {
    struct Case {
        bool shareSold;  // the share sale and the dividend already booked
        bool purchase;
        const char* wpk;
        const char* date;
        const char* quantity;
        const char* price;
        const char* taxLine;  // empty: none shown
        const char* creditLine;
    };
    const Case cases[] = {
        // FIFO: 100 of the first lot and 20 of the second, gain 1,571.00 above the allowance.
        {false, false, "100100", "120326", "120", "54,875", "Steuer: KESt    142,75  SolZ     7,85  KiSt     0,00",
         "Gutschrift nach Steuer (EUR):     6434,40"},
        // A loss in the general pot after taxed income gives tax back.
        {true, false, "200200", "010626", "10000", "97,6",
         "Steuer: KESt    -50,00  SolZ    -2,75  KiSt     0,00  (erstattet)", "Gutschrift nach Steuer (EUR):     9812,75"},
        // Before 2009 a sale is not taxed: no tax line.
        {false, false, "100100", "120308", "120", "54,875", "", ""},
        // A purchase is taxed nowhere.
        {false, true, "100100", "120326", "10", "50", "", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.shareSold) ShareSoldAndDividendPaid();
        Choose(c.wpk);
        Compute(c.date, c.purchase, c.quantity, c.price);
        const std::string screen = RunToScreen();
        if (*c.taxLine == 0) {
            EXPECT_EQ(screen.find("Steuer: KESt"), std::string::npos) << c.date << "\n" << screen;
            continue;
        }
        EXPECT_NE(screen.find(c.taxLine), std::string::npos) << c.wpk << "\n" << screen;
        EXPECT_NE(screen.find(c.creditLine), std::string::npos) << c.wpk << "\n" << screen;
        EXPECT_NE(screen.find("Eingabe OK"), std::string::npos) << screen;
    }
}

TEST_F(SaleTaxEntryTest, TheSaleBooksItsLinesAsBefore) {
    Choose("100100");
    Compute("120326", false, "120", "54,875");
    Book();
    Run();
    EXPECT_NE(File("UM100100.dat").find("\"120326\",\"V\",120,54.875,0,6585,30,"), std::string::npos)
        << File("UM100100.dat");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

}  // namespace
}  // namespace vermala
