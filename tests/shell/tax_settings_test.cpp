// "Steuerangaben": the allowance and church tax of the open depot, kept in its settings file;
// "Abbruch" and Esc change nothing, and a DM depot stays a DM depot.
#include "shell/tax_settings.h"

#include <gtest/gtest.h>

#include "core/app_state.h"
#include "core/run_time_error.h"
#include "entry/open_depot.h"
#include "platform/key_codes.h"
#include "portfolio/depot_settings.h"
#include "shell/error_handler.h"
#include "support/depot_fixture.h"

namespace vermala {
namespace {

struct TaxSettingsTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        InstallRunTimeHandlers();
        MakeTestDepot();
    }
};

TEST_F(TaxSettingsTest, TheDialogStoresAllowanceAndChurchTaxInTheDepot) {
    TypeText("801");
    PressAlt('9');
    PressAlt('O');
    EnterTaxSettings();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(DepotFileBytes("einstell.dat"), "\"DM\",801,9\r\n");
    EXPECT_EQ(app.depotSettings.allowance, 801);
    EXPECT_EQ(app.depotSettings.churchTaxRate, 9);
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);
    EXPECT_EQ(app.helpTopic, "keine Hilfe");

    // Shown again as stored; Enter keeps them, a new rate replaces the old.
    app.depotSettings.homeCurrency = HomeCurrency::Eur;
    PressAlt('8');
    PressEnter();
    EnterTaxSettings();
    EXPECT_EQ(DepotFileBytes("einstell.dat"), "\"EUR\",801,8\r\n");
}

TEST_F(TaxSettingsTest, AbbruchAndEscChangeNothing) {
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        TypeText("1000");
        if (esc)
            PressEsc();
        else
            PressAlt('A');
        EnterTaxSettings();
        EXPECT_EQ(HeadlessPending(), 0u);
        EXPECT_FALSE(DepotFileThere("einstell.dat"));
        EXPECT_EQ(app.depotSettings.allowance, 0);
    }
}

// A wrong allowance is refused with a message and the file stays as it was; it is never
// stored as 0 (letters leave the number field empty), and never as a number no reader
// takes back ("1E+11").
TEST_F(TaxSettingsTest, AnAllowanceThatIsNoNumberOf0OrMoreIsRefusedWithAMessage) {
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {{"-100", "Freistellungsauftrag unter 0"},
                   {"abc", "Freistellungsauftrag ist keine Zahl"},  // the number field takes no letter
                   {"", "Freistellungsauftrag ist keine Zahl"},
                   {"1-2", "Freistellungsauftrag ist keine Zahl"},
                   {"1.2.3", "Freistellungsauftrag ist keine Zahl"},
                   {"99999999999", "Freistellungsauftrag zu groß"},
                   {"10000000T", "Freistellungsauftrag zu groß"}};
    PutDepotFile("einstell.dat", "\"EUR\",801,8\r\n");
    ReadDepotSettings();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        PressAlt('F');
        for (int i = 0; i < 3; ++i) PressExtended(kScanDel);
        TypeText(c.typed);
        PressAlt('O');
        HeadlessSetIdleLimit(0);
        EXPECT_THROW(EnterTaxSettings(), HeadlessScriptExhausted);  // the message waits for a key
        EXPECT_NE(ScreenDump().find(c.message), std::string::npos) << ScreenDump();
        EXPECT_EQ(DepotFileBytes("einstell.dat"), "\"EUR\",801,8\r\n");
        EXPECT_EQ(app.depotSettings.allowance, 801);
    }
    const struct {
        const char* typed;
        const char* file;
    } taken[] = {{"801.5", "\"EUR\",801.5,8\r\n"}, {"0", "\"EUR\",0,8\r\n"}, {"1T", "\"EUR\",1000,8\r\n"}};
    for (const auto& c : taken) {
        SCOPED_TRACE(c.typed);
        PressAlt('F');
        for (int i = 0; i < 6; ++i) PressExtended(kScanDel);
        TypeText(c.typed);
        PressAlt('O');
        HeadlessSetIdleLimit(5);
        EnterTaxSettings();
        EXPECT_EQ(HeadlessPending(), 0u);
        EXPECT_EQ(DepotFileBytes("einstell.dat"), c.file);
    }
}

TEST_F(TaxSettingsTest, WithoutAnOpenDepotItSaysSo) {
    app.depotPath.clear();
    EXPECT_THROW(EnterTaxSettings(), HeadlessScriptExhausted);
    EXPECT_NE(ScreenDump().find("Es ist kein Depot"), std::string::npos);
}

}  // namespace
}  // namespace vermala
