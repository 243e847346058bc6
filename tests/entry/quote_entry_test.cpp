// "Kurse einlesen" as the user drives it: the file name typed, the prices read into the
// history with a line per security, and a file with one bad line naming it and writing nothing.
#include "entry/quote_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "shell/error_handler.h"
#include "support/booking_fixture.h"
#include "support/session.h"

namespace vermala {
namespace {

// Types a file name into ImportQuotes by script, then compares the screen text and the bytes of
// kurse.dat with what is expected. SetUp lays out a depot with one security and one booked
// purchase, so the price history already holds a line before an import. Run queues its keys first
// and calls the import second, because the call itself reads them.
constexpr const char* kDepot = "AAADEPOT/D1234XXX/";

struct QuoteEntryTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        InstallRunTimeHandlers();
        app.depotPath = "C:\\AAADEPOT\\D1234XXX\\";
        app.previousDepotPath = app.depotPath;
        for (const char* name : {"aktienli.dat", "aktienso.dat", "ertrag.dat"}) WriteDriveFile(std::string(kDepot) + name, "");
        app.feeRateShares = 1;
        app.securityCount = 0;
        RegisterTestSecurity("515100", "BASF AG");
        // The purchase leaves the "U" line with 335 that the first test expects ahead of the
        // imported ones. If it fails, the test body is not run.
        ASSERT_TRUE(BookTestTrade("515100", true, "100124", 100, 335));
    }
    static std::string File(const std::string& name) { return ReadDriveFile(kDepot + name); }
    static std::string Run(const std::string& typed) {
        TypeText(typed);
        PressEnter();
        // The import asks for more keys after its report, so running out of script is the normal
        // end here and leaves the report on the screen.
        EXPECT_THROW(ImportQuotes(), HeadlessScriptExhausted);
        return ScreenDump();
    }
};

TEST_F(QuoteEntryTest, TheQuotesGoIntoTheHistoryAndEachSecurityIsCounted) {
    // The heading line is not counted: two prices are reported. 398,20 is stored as 398.2 and
    // 31.12.2024 as 311224, marked "I" where the booking's line has "U".
    WriteDriveFile("KURSE.CSV", "Datum;WKN;Kurs\r\n31.12.2024;515100;398,20\r\n31.12.2025;515100;402,80\r\n");
    const std::string screen = Run("kurse.csv");
    EXPECT_NE(screen.find("515100 BASF AG: 2 Kurse eingelesen"), std::string::npos) << screen;
    EXPECT_NE(screen.find("(ohne Laufwerk im Arbeitsordner, leer: zurück):"), std::string::npos) << screen;
    EXPECT_EQ(File("kurse.dat"), "\"100124\",\"515100\",335,1,\"U\"\r\n\"311224\",\"515100\",398.2,1,\"I\"\r\n"
                                 "\"311225\",\"515100\",402.8,1,\"I\"\r\n");
}

TEST_F(QuoteEntryTest, OneBadLineIsNamedAndNothingIsWritten) {
    const std::string before = File("kurse.dat");
    WriteDriveFile("KURSE.CSV", "31.12.2024;515100;398,20\r\n31.12.2025;515100;0\r\n");
    const std::string screen = Run("C:\\KURSE.CSV");
    EXPECT_NE(screen.find("C:\\KURSE.CSV, Zeile 2:"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Es wurde nichts eingelesen."), std::string::npos) << screen;
    EXPECT_EQ(File("kurse.dat"), before);
    const std::string missing = Run("fehlt.csv");
    EXPECT_NE(missing.find("Die Datei C:\\fehlt.csv ist nicht lesbar"), std::string::npos) << missing;
}

}  // namespace
}  // namespace vermala
