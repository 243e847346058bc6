// "Steuerangaben": the allowance and church tax of the open depot, kept in its settings file;
// "Abbruch" and Esc change nothing, and a DM depot stays a DM depot.
#include "shell/tax_settings.h"

#include <gtest/gtest.h>

#include "core/app_state.h"
#include "core/run_time_error.h"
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

TEST_F(TaxSettingsTest, WithoutAnOpenDepotItSaysSo) {
    app.depotPath.clear();
    EXPECT_THROW(EnterTaxSettings(), HeadlessScriptExhausted);
    EXPECT_NE(ScreenDump().find("Es ist kein Depot"), std::string::npos);
}

}  // namespace
}  // namespace vermala
