// The handler reports a failure once per step of the user's, however many files fail in it,
// and names the depot file and line where a reader met it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/run_time_error.h"
#include "entry/open_depot.h"
#include "portfolio/depot_records.h"
#include "reports/holdings_list.h"
#include "reports/report_fixture.h"
#include "shell/error_handler.h"

namespace vermala {

namespace {

struct ErrorReportTest : ReportTest {
    void SetUp() override {
        ReportTest::SetUp();
        StartUi();
        InstallRunTimeHandlers();
        WriteDriveFile("VERMALA.HLP", ":Depot nicht auffindbar\r\nEine Datei fehlt.\r\n:Fehlercode 5\r\nKaputt.\r\n");
    }
};

// A depot whose every "AK" file is missing: one help window, then the list of what could be
// read (here nothing), not one window per security.
TEST_F(ErrorReportTest, EveryFileMissingIsReportedOnceAndTheListEnds) {
    std::vector<std::pair<std::string, std::string>> securities;
    for (int i = 0; i < 300; ++i) securities.emplace_back(std::to_string(100000 + i), "Papier " + std::to_string(i));
    PutSecurities(securities);
    TypeText("d");  // "&Drucker"
    PressEsc();     // the one help "Depot nicht auffindbar"
    BeginUserStep();
    ShowHoldingsList();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(RaisedErrorCount(), 300);
    EXPECT_NE(PrintedText().find("Posten : 0"), std::string::npos) << PrintedText();
    // A new step reports again.
    PressEsc();
    BeginUserStep();
    ReadSecurityRecord("100000");
    EXPECT_EQ(HeadlessPending(), 0u);
}

// A damaged value: the code, and under it the file and its line; the help follows.
TEST_F(ErrorReportTest, DamagedFileIsNamedUnderTheCode) {
    PutLines("AK100100.dat", {R"(50,3x2,"150394",320,1,0,"DM",1,1,1,1.5,"100594")"});
    PressEsc();
    BeginUserStep();
    ReadSecurityRecord("100100");
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(ScreenText(1, 1, 15), "Fehlercode : 5 ");
    EXPECT_EQ(ScreenText(2, 1, 48), "Datei C:\\AAADEPOT\\D1234XXX\\AK100100.dat, Zeile 1");
}

}  // namespace

}  // namespace vermala
