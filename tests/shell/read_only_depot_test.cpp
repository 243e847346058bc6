// A depot whose "stamm.dat" or "einstell.dat" is damaged opens for reading only: its lists
// see every security, and nothing the user does writes into its folder until it is mended.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "entry/booking_undo.h"
#include "entry/income_entry.h"
#include "entry/open_depot.h"
#include "entry/transaction_entry.h"
#include "portfolio/depot_records.h"
#include "portfolio/depot_settings.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"
#include "reports/portfolio_value.h"
#include "shell/depots.h"
#include "shell/error_handler.h"
#include "shell/euro_changeover.h"
#include "shell/master_data.h"
#include "shell/tax_settings.h"
#include "support/booking_fixture.h"
#include "support/session.h"

namespace vermala {
namespace {

constexpr const char* kRest = "\"1234\",\"Muster\",\"Hans\",\"\",\"\",\"\",\"\",6,1,.5,0,2,\"C:\\AAADEPOT\\D1234XXX\\\"\r\n";

struct ReadOnlyDepotTest : ::testing::Test {
    void SetUp() override {
        StartScreen(5);
        InstallRunTimeHandlers();
        MakeTestDepot();
        PutDepotFile("aktienli.dat", "");
        PutDepotFile("aktienso.dat", "");
        PutDepotFile("ertrag.dat", "");
        UseTestMasterData();
        app.securityCount = 0;
        // Three securities, a purchase of 100 in the second.
        RegisterTestSecurity("111111", "Eins");
        RegisterTestSecurity("222222", "Zwei");
        RegisterTestSecurity("333333", "Drei");
        ASSERT_TRUE(BookTestTrade("222222", true, "020394", 100, 10));
        app.previousDepotPath.clear();
    }

    // Opens the depot as "...aufrufen" does; the report of the damage waits for one key.
    static void Open() {
        app.depotPath = kTestDepotPath;
        BeginUserStep();
        PressEsc();
        LoadMasterData();
        EXPECT_EQ(HeadlessPending(), 0u) << ScreenDump();
    }

    // Every entry that would write says why it does not, and the folder stays as it was.
    static void ExpectEveryWriterRefused(const std::string& reason) {
        const auto before = DepotFolderFiles();
        int index = 0;
        for (void (*entry)() : {&EnterTransaction, &EnterIncome, &UndoLastBooking, &EditMasterData, &SaveMasterData,
                                &EnterTaxSettings, &ConvertDepotToEuro}) {
            SCOPED_TRACE(index++);
            HeadlessSetIdleLimit(0);
            EXPECT_THROW(entry(), HeadlessScriptExhausted);  // the message waits for a key
            EXPECT_NE(ScreenDump().find("nur zum Lesen"), std::string::npos) << ScreenDump();
            EXPECT_NE(ScreenDump().find(reason), std::string::npos) << ScreenDump();
        }
        RebuildSortedSecurityList();
        EXPECT_EQ(DepotFolderFiles(), before);
    }
};

TEST_F(ReadOnlyDepotTest, ADamagedCountOpensTheDepotForReadingWithEverySecurityOfItsList) {
    for (const char* count : {"abc", "-1", "2.5", "\"3\""}) {
        SCOPED_TRACE(count);
        PutDepotFile("stamm.dat", std::string(count) + "," + kRest);
        Open();
        EXPECT_EQ(app.readOnlyReason, "Datei C:\\AAADEPOT\\D1234XXX\\stamm.dat, Zeile 1");
        EXPECT_EQ(app.securityCount, 3);
        EXPECT_EQ(app.ownerName, "Muster");
        ExpectEveryWriterRefused("stamm.dat, Zeile 1");
        // The lists read the sorted list as it would be written.
        std::vector<SecurityListEntry> sorted;
        ASSERT_TRUE(CurrentSortedSecurityList(sorted));
        EXPECT_EQ(sorted.size(), 3u);
        DepotReader reader;
        OpenReader(DepotFileName("aktienso.dat"), reader);
        int entries = 0;
        for (SecurityListEntry entry; !ReaderAtEnd(reader); ++entries) ReadSecurityListEntry(reader, entry);
        CloseReader(reader);
        EXPECT_EQ(entries, 3);
    }
    // A new depot made from the one open for reading is written as any other.
    app.standardDrive = "C:\\";
    app.depotsDirectory = "AAADEPOT";
    TypeText("5678");
    PressEnter();
    PressEnter();  // "EUR"
    PressAlt('E');
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u) << ScreenDump();
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D5678XXX\\");
    EXPECT_EQ(app.readOnlyReason, "");
    // Mended, the depot may be written again.
    PutDepotFile("stamm.dat", std::string("3,") + kRest);
    app.depotPath = kTestDepotPath;
    LoadMasterData();
    EXPECT_EQ(app.readOnlyReason, "");
}

TEST_F(ReadOnlyDepotTest, ADamagedSettingsFileOpensTheDepotForReadingNamingFileAndLine) {
    const struct {
        const char* bytes;
        HomeCurrency currency;
    } cases[] = {{"\"EURO\",0,0\r\n", HomeCurrency::Eur}, {"\"EUR\",0,10\r\n", HomeCurrency::Eur},
                 {"\"DM\",801,10\r\n", HomeCurrency::Dm}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        PutDepotFile("einstell.dat", c.bytes);
        Open();
        EXPECT_EQ(app.readOnlyReason, "Datei C:\\AAADEPOT\\D1234XXX\\einstell.dat, Zeile 1");
        EXPECT_EQ(app.depotSettings.homeCurrency, c.currency) << "never DM where it may be EUR";
        ExpectEveryWriterRefused("einstell.dat, Zeile 1");
    }
}

// Files of a WPK that the list does not show (a damaged count, a list cut by hand) are the
// security's holding: registering it again would start it from 0 beside them.
TEST_F(ReadOnlyDepotTest, RegisteringAWpkThatHasFilesInTheFolderIsRefused) {
    app.depotPath = kTestDepotPath;
    app.securityCount = 1;  // the list shows "111111" only
    PutDepotFile("aktienli.dat", "\"111111\",\"Eins\"\r\n");
    const auto sortedListAside = [](const std::string& name) { return name == "aktienso.dat"; };
    const auto before = DepotFolderFiles(sortedListAside);
    EXPECT_EQ(ExistingSecurityFile(app.depotPath, "222222"), DepotFileName("AK222222.dat"));
    EXPECT_EQ(ExistingSecurityFile(app.depotPath, "444444"), "");
    ClearTransactionFields();
    app.currentSecurity.kind = 1;
    app.currentSecurity.priceFactor = 1;
    app.currentSecurityName = "Zwei";
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(RegisterCurrentSecurity("222222"), HeadlessScriptExhausted);  // the handler's report of 58
    EXPECT_EQ(LastErrorCode(), 58);
    EXPECT_EQ(DepotFolderFiles(sortedListAside), before);

    // "Umsatzeingabe" says so before it asks for the new security.
    TypeText("222222");
    PressEnter();
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(EnterTransaction(), HeadlessScriptExhausted);
    EXPECT_NE(ScreenDump().find("steht nicht in der Liste"), std::string::npos) << ScreenDump();
    EXPECT_EQ(DepotFolderFiles(sortedListAside), before);
}

}  // namespace
}  // namespace vermala
