// The command line's lists and the journal over a depot read as a value: its securities,
// number, owner and currency are what they show, not what the program has open.
#include <gtest/gtest.h>

#include <string>

#include "reports/depot_development.h"
#include "reports/holdings_list.h"
#include "reports/journal.h"
#include "reports/report_common.h"
#include "reports/tax_statement.h"
#include "reports/transaction_list.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

struct DepotValueListsTest : BookingDepotTest {
    Depot depot;
    void SetUp() override {
        BookingDepotTest::SetUp();
        app.ownerName = "Offen";
        RegisterTestSecurity("123456", "Alpha AG");
        ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
        RegisterTestSecurity("654321", "Beta AG");
        depot = OpenDepotValue(true);
        // The value says otherwise than the open depot: the lists must show the value.
        depot.master.depotNumber = "777";
        depot.master.ownerName = "Wert";
        depot.settings.homeCurrency = HomeCurrency::Eur;
        depot.securities.erase(depot.securities.begin());  // 654321 alone
    }
};

TEST_F(DepotValueListsTest, ListsShowTheDepotTheyAreGiven) {
    ListOutput holdings;
    ListRequest request;
    request.depot = &depot;
    HoldingsListOutput(request, holdings);
    EXPECT_NE(holdings.bytes.find("Depot Nr.777,   Wert"), std::string::npos) << holdings.bytes;
    EXPECT_EQ(holdings.bytes.find("Offen"), std::string::npos);
    // The securities are read from the folder when the list asks (after a CSV's header).
    EXPECT_NE(holdings.bytes.find("Alpha AG"), std::string::npos);

    ListOutput trades;
    TransactionListOutput(request, trades);
    EXPECT_NE(trades.bytes.find("Alpha AG"), std::string::npos);
}

TEST_F(DepotValueListsTest, TheJournalNamesTheDepotAndRunsOverItsSecurities) {
    depot.securities = {{"123456", "Alpha AG"}};
    std::string text;
    BuildJournalText(depot, [&text](std::string& utf8) {
        text += utf8;
        utf8.clear();
    });
    EXPECT_EQ(text.substr(0, text.find('\n')), "; Vermala: Depot 777  Wert");
    EXPECT_NE(text.find("123456"), std::string::npos);
    depot.securities.clear();
    text.clear();
    BuildJournalText(depot, [&text](std::string& utf8) {
        text += utf8;
        utf8.clear();
    });
    EXPECT_EQ(text.find("123456"), std::string::npos) << "only the value's securities";
}

// The open depot moves elsewhere after the value was read: every list still reads the
// value's folder and names its currency, in the page and in the CSV's amount columns.
TEST_F(DepotValueListsTest, ListsReadTheValuesFolderAndCurrency) {
    depot.securities = {{"123456", "Alpha AG"}};
    app.depotPath = "C:\\NIRGENDS\\";
    ListRequest request;
    request.depot = &depot;
    const auto run = [&request](void (*build)(const ListRequest&, ListOutput&), bool csv) {
        ListOutput out;
        out.csv = csv;
        build(request, out);
        return out.bytes;
    };
    EXPECT_NE(run(TransactionListOutput, true).find("123456,Alpha AG,010394"), std::string::npos);
    const std::string development = run(DepotDevelopmentOutput, true);
    EXPECT_EQ(development.substr(0, development.find('\n')),
              "datum,zeile,wert_eur,einsatz_eur,ertraege_eur,gewinn_eur,rendite_prozent,kumuliert_prozent");
    EXPECT_NE(development.find(",monat,"), std::string::npos) << "the purchase is read from the value's folder";
    const std::string taxes = run(TaxStatementOutput, true);
    EXPECT_EQ(taxes.substr(0, taxes.find('\n')), "jahr,posten,datum,wpk,gattung,art,topf,betrag_eur,kest,solz,kist,text");

    std::string journal;
    BuildJournalText(depot, [&journal](std::string& utf8) {
        journal += utf8;
        utf8.clear();
    });
    EXPECT_NE(journal.find("commodity EUR\n"), std::string::npos) << journal;
    EXPECT_NE(journal.find(" EUR\n"), std::string::npos);
    EXPECT_EQ(journal.find(" DM"), std::string::npos) << journal;
}

}  // namespace
}  // namespace vermala
