// "Wertpapierdaten": the ISIN and a fund's class of a security the depot knows, given later.
#include "entry/security_details.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "platform/key_codes.h"
#include "shell/error_handler.h"
#include "support/depot_fixture.h"
#include "support/session.h"

namespace vermala {
namespace {

// Runs EditSecurityDetails on a depot with one share and one fund and checks isin.dat or the
// message on the screen. Keys are queued before the dialog is called. Run is for scripts that
// bring the dialog to its end and must use up their keys; RunToScreen is for scripts that stop
// while it still waits, so that its text can be read.
struct SecurityDetailsTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        InstallRunTimeHandlers();
        MakeTestDepot();
        PutDepotFile("aktienli.dat", "\"840400\",\"Allianz\"\r\n\"A0RPWH\",\"iShares Core MSCI World\"\r\n");
        PutDepotFile("aktienso.dat", "");
        PutDepotFile("AK840400.dat", "10,252.5,\"020126\",250,1,0,\"EU\",1,1,1,0,\"010126\"\r\n");
        // The fifth field is the kind: 4 makes this security a fund, where 840400 has 1 for a
        // share. The tests of the class depend on that difference.
        PutDepotFile("AKA0RPWH.dat", "3,94.24332,\"150126\",93.31,4,0,\"EU\",1,1,1,0,\"010126\"\r\n");
        app.securityCount = 2;
    }
    static void Run() {
        EditSecurityDetails();
        // A key left over would be read by the next dialog of the same test, so it is reported
        // here.
        EXPECT_EQ(HeadlessPending(), 0u) << "keys left over";
    }
    static std::string RunToScreen() {
        EXPECT_THROW(EditSecurityDetails(), HeadlessScriptExhausted);
        return ScreenDump();
    }
};

TEST_F(SecurityDetailsTest, AFundGetsItsIsinAndClassAndAShareItsIsin) {
    TypeText("a0rpwh");
    PressEnter();
    TypeText("ie00b4l5y983");
    PressAlt('K');
    PressEnter();
    Run();
    TypeText("840400");
    PressEnter();
    TypeText("DE0008404005");
    PressAlt('M');  // a class means nothing for a share
    PressEnter();
    Run();
    // The ISIN typed small is stored in capitals. The last field is the class: 1 from Alt+K for
    // the fund, and 0 for the share although Alt+M was pressed.
    EXPECT_EQ(DepotFileBytes("isin.dat"), "\"A0RPWH\",\"IE00B4L5Y983\",1\r\n\"840400\",\"DE0008404005\",0\r\n");
    // Put right: the fund's class changed, its ISIN kept.
    TypeText("A0RPWH");
    PressEnter();
    PressAlt('S');  // "&sonstiger Fonds"
    PressAlt('O');
    Run();
    // Only the fund's last field goes from 1 to 5. Its ISIN was not typed again, and the share's
    // line stays as it was.
    EXPECT_EQ(DepotFileBytes("isin.dat"), "\"A0RPWH\",\"IE00B4L5Y983\",5\r\n\"840400\",\"DE0008404005\",0\r\n");
}

// The hint of a share's page is text of the screen's code page, umlaut included.
TEST_F(SecurityDetailsTest, AShareIsToldThatAClassIsForFundsOnly) {
    TypeText("840400");
    PressEnter();
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("Fondsklasse nur für Fonds"), std::string::npos) << screen;
}

TEST_F(SecurityDetailsTest, WrongInputIsNamedInTheMessageLine) {
    TypeText("A0RPWH");
    PressEnter();
    // The valid ISIN ends in 3, so only the check digit is wrong. No class is chosen either, which
    // is why two messages are expected, the ISIN's first.
    TypeText("IE00B4L5Y984");
    PressEnter();
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("iShares Core MSCI World (WPK A0RPWH, Fonds)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("/ISIN falsch//Fondsklasse wählen/"), std::string::npos) << screen;
    EXPECT_FALSE(DepotFileThere("isin.dat"));
}

TEST_F(SecurityDetailsTest, CancelWritesNothing) {
    TypeText("A0RPWH");
    PressEnter();
    TypeText("IE00B4L5Y983");
    // The ISIN is valid, so the missing file is due to the cancel and not to a refusal.
    PressAlt('B');
    Run();
    EXPECT_FALSE(DepotFileThere("isin.dat"));
}

TEST_F(SecurityDetailsTest, ASecurityTheDepotDoesNotKnowIsNamed) {
    TypeText("111111");
    PressEnter();
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("Diese Gattung (WPK:111111) ist nicht vorhanden"), std::string::npos) << screen;
}

}  // namespace
}  // namespace vermala
