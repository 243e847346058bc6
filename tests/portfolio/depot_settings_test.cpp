// The depot's settings file and the home-currency label: a depot without the file is the DM
// depot it always was, a EUR depot names its currency in every text and column.
#include <gtest/gtest.h>

#include "core/home_currency.h"
#include "entry/open_depot.h"
#include "portfolio/depot_records.h"
#include "portfolio/depot_settings.h"
#include "support/depot_fixture.h"

namespace vermala {

namespace {

using DepotSettingsTest = DepotTest;

TEST_F(DepotSettingsTest, NoFileIsADmDepotAndAWrittenFileReadsBack) {
    app.depotSettings = {HomeCurrency::Eur, 801, 9};
    ReadDepotSettings();
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);
    EXPECT_EQ(app.depotSettings.allowance, 0);
    EXPECT_EQ(app.depotSettings.churchTaxRate, 0);

    app.depotSettings = {HomeCurrency::Eur, 801, 9};
    WriteDepotSettings();
    EXPECT_EQ(DepotFileBytes("einstell.dat"), "\"EUR\",801,9\r\n");
    app.depotSettings = {};
    ReadDepotSettings();
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Eur);
    EXPECT_EQ(app.depotSettings.allowance, 801);
    EXPECT_EQ(app.depotSettings.churchTaxRate, 9);

    PutDepotFile("einstell.dat", "\"DM\",1000,8\r\n");
    ReadDepotSettings();
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);
    EXPECT_EQ(app.depotSettings.allowance, 1000);
}

// A damaged file is named with its line; a depot that has the file may be kept in EUR, so a
// currency it cannot tell is never taken for DM (a second Euro-Umstellung would divide again).
TEST_F(DepotSettingsTest, ADamagedFileIsReportedOnceWithItsLineAndNeverGivesDmForAnUnknownCurrency) {
    const struct {
        const char* bytes;
        HomeCurrency currency;
        int line;
    } cases[] = {
        {"\"USD\",0,0\r\n", HomeCurrency::Eur, 1},     {"\"EUR\",abc,0\r\n", HomeCurrency::Eur, 1},
        {"\"EUR\",100\r\n", HomeCurrency::Eur, 1},     {"\"EUR\",100,10\r\n", HomeCurrency::Eur, 1},
        {"\"DM\",0,10\r\n", HomeCurrency::Dm, 1},      {"\"EUR\",-100,9\r\n", HomeCurrency::Eur, 1},
        {"\"EUR\",\r\n1E+11,0\r\n", HomeCurrency::Eur, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ResetSession();
        MakeTestDepot();
        PutDepotFile("einstell.dat", c.bytes);
        const ReadFailure failure = ReadDepotSettings();
        EXPECT_EQ(RaisedErrorCount(), 1);
        EXPECT_EQ(app.depotSettings.homeCurrency, c.currency);
        EXPECT_EQ(failure.dosPath, DepotFileName("einstell.dat"));
        EXPECT_EQ(failure.line, c.line);
    }
}

TEST_F(DepotSettingsTest, ANewEurDepotGetsTheFileAndANewDmDepotOnlyItsFourFiles) {
    app.depotNumber = "1";
    app.depotSettings.homeCurrency = HomeCurrency::Dm;
    ASSERT_EQ(MakeNewDepotFolder("C:\\AAADEPOT\\D1XXXXXX"), 0);
    EXPECT_FALSE(std::filesystem::exists(DrivePath("AAADEPOT/D1XXXXXX/einstell.dat")));
    app.depotSettings.homeCurrency = HomeCurrency::Eur;
    ASSERT_EQ(MakeNewDepotFolder("C:\\AAADEPOT\\D2XXXXXX"), 0);
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D2XXXXXX/einstell.dat"), "\"EUR\",0,0\r\n");
}

TEST_F(DepotSettingsTest, HomeTextNamesTheDepotsCurrencyAndKeepsColumnsInPlace) {
    const struct {
        const char* text;
        const char* eur;   // HomeText in a EUR depot
        const char* code;  // HomeColumn in a EUR depot
    } cases[] = {
        {"K&ESt in DM", "K&ESt in EUR", "K&ESt in EU"},
        {"&Währungskurs /DM     |", "&Währungskurs /EUR    |", "&Währungskurs /EU     |"},
        {"Gesamtinvestition     in DM :", "Gesamtinvestition     in EUR :", "Gesamtinvestition     in EU :"},
        {"Zinserträge aus DM - Bestand      : DM", "Zinserträge aus EUR - Bestand     : EUR",
         "Zinserträge aus EU - Bestand      : EU"},
        {"DM-Investion des Bestandes", "EUR-Investion des Bestandes", "EU-Investion des Bestandes"},
        {" Stück/DM Gattung", " Stück/EUR Gattung", " Stück/EU Gattung"},
        {"DMX ADM", "DMX ADM", "DMX ADM"},  // no word of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        app.depotSettings.homeCurrency = HomeCurrency::Dm;
        EXPECT_EQ(HomeText(c.text), c.text);
        EXPECT_EQ(HomeColumn(c.text), c.text);
        app.depotSettings.homeCurrency = HomeCurrency::Eur;
        EXPECT_EQ(HomeText(c.text), c.eur);
        EXPECT_EQ(HomeColumn(c.text), c.code);
    }
}

}  // namespace

}  // namespace vermala
