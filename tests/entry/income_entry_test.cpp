// "Zinsen, Dividenden, BezR" as the user drives it: the type question, the taxes computed on
// a DM dividend once per tick of the box, subscription rights and bond interest without
// them, and the booking into "ertrag.dat", "UM" and "AK".
#include "entry/income_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "console/input_events.h"
#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "platform/key_codes.h"
#include "shell/error_handler.h"
#include "support/depot_fixture.h"
#include "support/session.h"

namespace vermala {
namespace {

constexpr const char* kUmOpening = "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";

struct IncomeEntryTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        InstallRunTimeHandlers();
        MakeTestDepot();
        app.previousDepotPath = app.depotPath;
        const std::string list =
            "\"654321\",\"Beta AG\"\r\n\"300000\",\"Bund 95\"\r\n\"700000\",\"Gamma Inc\"\r\n";
        Put("aktienli.dat", list);
        Put("aktienso.dat", list);
        Put("ertrag.dat", "");
        app.securityCount = 3;
        Put("AK654321.dat", "200,50.5,\"020594\",50,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
        Put("UM654321.dat", std::string(kUmOpening) + "\"020594\",\"K\",200,50,100,10100,200,50.5,1,0,\"DM\",1,1\r\n");
        Put("AK300000.dat", "10000,99,\"020594\",99,2,0,\"DM\",1,.01,1,7,\"010795\"\r\n");
        Put("UM300000.dat", "\"\",\" \",0,0,0,0,0,0,2,0,\"DM\",1,.01\r\n");
        Put("AK700000.dat", "100,20,\"020594\",20,1,1,\"US\",1.5,1,1.5,0,\"010195\"\r\n");
        Put("UM700000.dat", "\"\",\" \",0,0,0,0,0,0,1,1,\"US\",1.5,1\r\n");
    }

    static void Put(const std::string& name, const std::string& bytes) { PutDepotFile(name, bytes); }
    static std::string File(const std::string& name) { return DepotFileBytes(name); }

    // The security, the type ("d" or "b"), the date and the amount per unit.
    static void Start(const std::string& wpk, const std::string& type, const std::string& amount) {
        TypeText(wpk);
        PressEnter();
        TypeText(type);
        TypeText("010694");
        PressTab();
        TypeText(amount);
    }
    static void Run() {
        EnterIncome();
        EXPECT_EQ(HeadlessPending(), 0u) << "keys left over";
    }
    static std::string RunToScreen() {
        EXPECT_THROW(EnterIncome(), HeadlessScriptExhausted);
        return ScreenDump();
    }
};

TEST_F(IncomeEntryTest, DividendWithTheBoxShowsTheTaxesAndTheCredits) {
    Start("654321", "d", "0.8");
    PressAlt('A');
    PressAlt('R');
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("Dividende für Beta AG  (WPK = 654321)   Bestand St      200,00"), std::string::npos) << screen;
    EXPECT_NE(screen.find("KÖSt in DM        [ 90"), std::string::npos) << screen;
    EXPECT_NE(screen.find("KESt in DM        [ 40"), std::string::npos) << screen;
    EXPECT_NE(screen.find("SOlZ in DM        [ 3 "), std::string::npos) << screen;
    EXPECT_NE(screen.find("==>Kontogutschrift in DM      117,00"), std::string::npos) << screen;
    EXPECT_NE(screen.find("autom. Berechnung KEST,KÖST,SOl [ ]"), std::string::npos) << "cleared: " << screen;
    EXPECT_NE(screen.find("Eingabe OK"), std::string::npos) << screen;
}

TEST_F(IncomeEntryTest, DividendWithTheBoxIsBookedIntoEveryFile) {
    Start("654321", "d", "0.8");
    PressAlt('A');
    PressAlt('R');
    PressAlt('O');
    Run();
    EXPECT_EQ(File("ertrag.dat"), "\"010694\",\"D\",200,\"Beta AG\",\"654321\",.8,90,40,3,0,117,0,\"DM\",1,1\r\n");
    EXPECT_EQ(File("UM654321.dat"), std::string(kUmOpening) +
                                        "\"020594\",\"K\",200,50,100,10100,200,50.5,1,0,\"DM\",1,1\r\n"
                                        "\"010694\",\"D\",200,.8,43,117,200,49.915,1,0,\"DM\",1,1\r\n");
    EXPECT_EQ(File("AK654321.dat"), "200,49.915,\"020594\",50,1,0,\"DM\",1,1,1,.8,\"010694\"\r\n");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// The user overwrites a computed tax; the box computes only once per tick.
TEST_F(IncomeEntryTest, ComputedTaxesMayBeOverwritten) {
    Start("654321", "d", "0.8");
    PressAlt('A');
    PressAlt('R');
    PressAlt('E');  // into the KESt field, emptied and typed
    for (int i = 0; i < 3; ++i) PressExtended(kScanDel);
    TypeText("30");
    PressAlt('R');
    PressAlt('O');
    Run();
    EXPECT_EQ(File("ertrag.dat"), "\"010694\",\"D\",200,\"Beta AG\",\"654321\",.8,90,30,3,0,127,0,\"DM\",1,1\r\n");
}

// The dialog reopened after a computation draws the box from its flag: ticked again it shows
// the tick, and the next computation takes the taxes from the new amount.
TEST_F(IncomeEntryTest, TheBoxTickedAgainAfterAComputationComputesAgain) {
    struct Case {
        bool computeAgain;
        const char* corporationTax;
        const char* box;
    };
    for (const Case& c : {Case{false, "KÖSt in DM        [ 90 ", "[X]"}, Case{true, "KÖSt in DM        [ 112.5 ", "[ ]"}}) {
        SetUp();
        Start("654321", "d", "0.8");
        PressAlt('A');
        PressAlt('R');
        PressAlt('B');
        for (int i = 0; i < 3; ++i) PressExtended(kScanDel);
        TypeText("1");
        PressAlt('A');
        if (c.computeAgain) PressAlt('R');
        const std::string screen = RunToScreen();
        EXPECT_NE(screen.find(std::string("autom. Berechnung KEST,KÖST,SOl ") + c.box), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.corporationTax), std::string::npos) << screen;
    }
}

TEST_F(IncomeEntryTest, SubscriptionRightsComputeNoTaxesAndClearTheirFields) {
    Start("654321", "b", "2");
    PressAlt('A');
    PressAlt('S');
    TypeText("5");
    PressAlt('R');
    PressAlt('O');
    Run();
    EXPECT_EQ(File("ertrag.dat"), "\"010694\",\"B\",200,\"Beta AG\",\"654321\",2,0,0,0,5,395,0,\"DM\",1,1\r\n");
    EXPECT_NE(File("UM654321.dat").find("\"010694\",\"B\",200,2,5,395,200,48.525,1,0,\"DM\",1,1\r\n"), std::string::npos)
        << File("UM654321.dat");
}

TEST_F(IncomeEntryTest, BondInterestIgnoresTheTaxFieldsAndKeepsTheCoupon) {
    Start("300000", "d", "7");
    PressAlt('A');
    PressAlt('E');
    TypeText("100");  // ignored for a bond
    PressAlt('S');
    TypeText("20");
    PressAlt('R');
    PressAlt('O');
    Run();
    EXPECT_EQ(File("ertrag.dat"), "\"010694\",\"D\",10000,\"Bund 95\",\"300000\",.07,0,0,0,20,680,0,\"DM\",1,.01\r\n");
    // 680 DM on 10,000 nominal lower the average of 99 % by 6.8 points.
    EXPECT_EQ(File("AK300000.dat"), "10000,92.2,\"020594\",99,2,0,\"DM\",1,.01,1,7,\"010795\"\r\n");
}

// A EUR depot with 801 EUR of allowance and 9 % church tax: 300 of the allowance went to a
// payment earlier in 2026, so 499 of the 1,000 are taxed at the reduced flat rate; the church
// tax goes into "Sonstiges" and the dialog says so.
TEST_F(IncomeEntryTest, From2009TheFlatTaxAfterTheAllowanceLeftWithChurchTaxInSonstiges) {
    app.depotSettings = {HomeCurrency::Eur, 801, 9};
    Put("ertrag.dat", "\"150326\",\"D\",100,\"Beta AG\",\"654321\",3,0,0,0,0,300,0,\"EU\",1,1\r\n");
    TypeText("654321");
    PressEnter();
    TypeText("d");
    TypeText("150626");
    PressTab();
    TypeText("5");
    PressAlt('A');
    PressAlt('R');
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("KESt in EUR       [ 122 "), std::string::npos) << screen;
    EXPECT_NE(screen.find("SOlZ in EUR       [ 6.71 "), std::string::npos) << screen;
    EXPECT_NE(screen.find("Sonstiges in EUR  [ 10.98 "), std::string::npos) << screen;
    EXPECT_NE(screen.find("KÖSt in EUR       [ 0 "), std::string::npos) << screen;
    EXPECT_NE(screen.find("Sonstiges = 0,00 Abzüge + 10,98 Kirchensteuer (9 %)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("==>Kontogutschrift in EUR     860,31"), std::string::npos) << screen;
}

// From 2009 the running withholding: a gain of 1,571.00 realised in March took the allowance
// of 1,000.00, so the June dividend of 300.00 bears the full tax (the allowance rule gave it
// none), and the booking stores the same figures in "steuer.dat".
TEST_F(IncomeEntryTest, From2009ASaleBeforeThePaymentUsesTheAllowanceFirst) {
    app.depotSettings = {HomeCurrency::Eur, 1000, 0};
    Put("AK654321.dat", "200,40,\"120326\",55.71,1,0,\"EU\",1,1,1,0,\"010195\"\r\n");
    Put("UM654321.dat", std::string(kUmOpening) +
                            "\"100225\",\"K\",300,40,0,12000,300,40,1,0,\"EU\",1,1\r\n"
                            "\"120326\",\"V\",100,55.71,0,5571,200,40,1,0,\"EU\",1,1\r\n");
    TypeText("654321");
    PressEnter();
    TypeText("d");
    TypeText("150626");
    PressTab();
    TypeText("1,5");
    PressAlt('A');
    PressAlt('R');
    PressAlt('O');
    Run();
    EXPECT_EQ(File("ertrag.dat"),
              "\"150626\",\"D\",200,\"Beta AG\",\"654321\",1.5,0,75,4.12,0,220.88,0,\"EU\",1,1\r\n");
    EXPECT_NE(File("steuer.dat").find("\"150626\",\"654321\",\"D\",\"0\",\"30000\",\"7500\",\"412\",\"0\",\"0\"\r\n"),
              std::string::npos)
        << File("steuer.dat");
}

// A dollar dividend from 2009: "Sonstiges" is the tax withheld abroad, credited up to 15 %.
TEST_F(IncomeEntryTest, From2009AForeignDividendIsTaxedWithTheForeignTaxCredited) {
    TypeText("700000");
    PressEnter();
    TypeText("d");
    TypeText("150626");
    PressTab();
    TypeText("10");
    PressAlt('S');
    TypeText("225");
    PressAlt('A');
    PressAlt('R');
    PressAlt('O');
    Run();
    EXPECT_EQ(File("ertrag.dat"),
              "\"150626\",\"D\",100,\"Gamma Inc\",\"700000\",10,0,150,8.25,225,1116.75,1,\"US\",1.5,1\r\n");
}

// From 2009 the bank taxes bonds' interest as well.
TEST_F(IncomeEntryTest, From2009BondInterestIsTaxedToo) {
    TypeText("300000");
    PressEnter();
    TypeText("d");
    TypeText("010709");
    PressTab();
    TypeText("7");
    PressAlt('A');
    PressAlt('R');
    PressAlt('O');
    Run();
    EXPECT_EQ(File("ertrag.dat"),
              "\"010709\",\"D\",10000,\"Bund 95\",\"300000\",.07,0,175,9.62,0,515.38,0,\"DM\",1,.01\r\n");
}

// 2002-2008 in a DM depot: 20 % KESt and 5.5 % SolZ of the dividend, no KÖSt.
TEST_F(IncomeEntryTest, From2002To2008TheDividendBearsTwentyPercent) {
    TypeText("654321");
    PressEnter();
    TypeText("d");
    TypeText("150605");
    PressTab();
    TypeText("5");
    PressAlt('A');
    PressAlt('R');
    PressAlt('O');
    Run();
    EXPECT_EQ(File("ertrag.dat"), "\"150605\",\"D\",200,\"Beta AG\",\"654321\",5,0,200,11,0,789,0,\"DM\",1,1\r\n");
}

// 2002-2008 bond interest bears the Zinsabschlag: 30 % of the 700 and 5.5 % SolZ of that.
TEST_F(IncomeEntryTest, From2002To2008BondInterestBearsTheZinsabschlag) {
    TypeText("300000");
    PressEnter();
    TypeText("d");
    TypeText("010705");
    PressTab();
    TypeText("7");
    PressAlt('A');
    PressAlt('R');
    PressAlt('O');
    Run();
    EXPECT_EQ(File("ertrag.dat"),
              "\"010705\",\"D\",10000,\"Bund 95\",\"300000\",.07,0,210,11.55,0,478.45,0,\"DM\",1,.01\r\n");
}

TEST_F(IncomeEntryTest, ForeignShareGetsNoAutomaticTaxesAndCreditsAtTheRate) {
    Start("700000", "d", "1");
    PressAlt('A');
    PressAlt('R');
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("==>Kontogutschrift in US      100,00"), std::string::npos) << screen;
    EXPECT_NE(screen.find("==>Kontogutschrift in DM      150,00"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Betrag pro Stück in US  [1 "), std::string::npos) << screen;
    EXPECT_NE(screen.find("KÖSt in DM        [            ]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("autom. Berechnung KEST,KÖST,SOl [ ]"), std::string::npos) << screen;
}

TEST_F(IncomeEntryTest, EscOrMainMenuInTheTypeQuestionWritesNothing) {
    for (const auto& answer : {std::string("\x1b"), std::string("h")}) {
        TypeText("654321");
        PressEnter();
        TypeText(answer);
        Run();
        EXPECT_EQ(File("ertrag.dat"), "");
        EXPECT_EQ(File("AK654321.dat"), "200,50.5,\"020594\",50,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    }
}

TEST_F(IncomeEntryTest, UnknownSecurityIsReported) {
    TypeText("111111");
    PressEnter();
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("Diese Gattung (WPK:111111) ist nicht vorhanden"), std::string::npos) << screen;
}

TEST_F(IncomeEntryTest, OkOnlyAfterAGoodComputationAndEnterComputes) {
    TypeText("654321");
    PressEnter();
    TypeText("d");
    TypeText("3201");
    PressAlt('O');  // nothing computed yet
    PressEnter();   // computes: both messages
    PressAlt('O');  // refused
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("/Datum ist falsch//Dividende= 0/"), std::string::npos) << screen;
    EXPECT_EQ(File("ertrag.dat"), "");
}

}  // namespace
}  // namespace vermala
