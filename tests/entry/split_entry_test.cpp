// "Kapitalmaßnahme" as the user drives it: the security, the date and the ratio typed on the
// plain screen; a split booked into "UM" and "AK", the refusals told and nothing written.
#include "entry/split_entry.h"
#include "entry/booking_undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/input_events.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "shell/error_handler.h"
#include "support/depot_fixture.h"
#include "support/session.h"

namespace vermala {
namespace {

// Books a share split through EnterSplit with typed lines and compares the "AK" and "UM" files
// byte for byte, then takes the booking back with UndoLastBooking. The depot holds a share with
// one purchase and a bond, which is there to be refused. The questions come in a fixed order: WPK,
// date, new pieces, old pieces. The constant is the opening line of the share's "UM" file, which a
// split must leave in place.
constexpr const char* kUmOpening = "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";

struct SplitEntryTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        InstallRunTimeHandlers();
        MakeTestDepot();
        app.previousDepotPath = app.depotPath;
        const std::string list = "\"654321\",\"Beta AG\"\r\n\"300000\",\"Bund 95\"\r\n";
        Put("aktienli.dat", list);
        Put("aktienso.dat", list);
        Put("ertrag.dat", "");
        app.securityCount = 2;
        Put("AK654321.dat", "200,50.5,\"020594\",50,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
        // The figures agree with the "AK" line: 200 at 50 plus a fee of 100 is 10100, and 10100 /
        // 200 gives the average of 50.5.
        Put("UM654321.dat", std::string(kUmOpening) + "\"020594\",\"K\",200,50,100,10100,200,50.5,1,0,\"DM\",1,1\r\n");
        Put("AK300000.dat", "10000,99,\"020594\",99,2,0,\"DM\",1,.01,1,7,\"010795\"\r\n");
        Put("UM300000.dat", "\"\",\" \",0,0,0,0,0,0,2,0,\"DM\",1,.01\r\n");
    }
    static void Put(const std::string& name, const std::string& bytes) { PutDepotFile(name, bytes); }
    static std::string File(const std::string& name) { return DepotFileBytes(name); }
    static void Line(const std::string& text) {
        TypeText(text);
        PressEnter();
    }
    static std::string RunToScreen() {
        // After its message the function waits for a key that is not in the script, so the
        // exception marks the point where the screen can be read.
        EXPECT_THROW(EnterSplit(), HeadlessScriptExhausted);
        return ScreenDump();
    }
};

TEST_F(SplitEntryTest, TenForOneIsBookedIntoUmAndAkAndTakenBack) {
    // Kept as whole files, so that taking the booking back is measured by the exact bytes of
    // before.
    const std::string um = File("UM654321.dat"), ak = File("AK654321.dat");
    Line("654321");
    Line("010295");
    Line("10");
    Line("1");
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("Kapitalmaßnahme für Beta AG  (WPK = 654321)   Bestand      200,00"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Datum (TTMMJJ, leer: zurück): 010295"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Neue Stücke: 10"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Gebucht: Bestand 2000,00, Durchschnittskurs 5,0500"), std::string::npos) << screen;
    // 200 pieces at 10 for 1 become 2000, the average 50.5 becomes 5.05 and the last price 50
    // becomes 5. The cost stays the same, 2000 x 5.05 = 10100. The date stays that of the
    // purchase, since a split is no trade.
    EXPECT_EQ(File("AK654321.dat"), "2000,5.05,\"020594\",5,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    // The "M" line is added behind the purchase, which is not rewritten. It holds the 1800 pieces
    // gained (2000 - 200) and the ratio 10, with fee and amount 0.
    EXPECT_EQ(File("UM654321.dat"), std::string(kUmOpening) +
                                        "\"020594\",\"K\",200,50,100,10100,200,50.5,1,0,\"DM\",1,1\r\n"
                                        "\"010295\",\"M\",1800,10,0,0,2000,5.05,1,0,\"DM\",1,1\r\n");

    // "Buchung stornieren" names it and brings back the files of before.
    EXPECT_THROW(UndoLastBooking(), HeadlessScriptExhausted);
    const std::string question = ScreenDump();
    for (const char* line : {"Kapitalmaßnahme vom 01.02.1995", "WPK 654321  Beta AG", "Verhältnis neu : alt 10,0000",
                             "Stücke: 1800,00   Bestand danach: 2000,00"})
        EXPECT_NE(question.find(line), std::string::npos) << line << "\n" << question;
    // The call above ran out of keys at the question and only showed it. Alt+J is queued before
    // the next call, which has to return for the files to be compared.
    PressAlt('J');
    UndoLastBooking();
    EXPECT_EQ(File("AK654321.dat"), ak);
    EXPECT_EQ(File("UM654321.dat"), um);
}

TEST_F(SplitEntryTest, RefusalsAreToldAndWriteNothing) {
    struct Case {
        const char* name;
        const char* wpk;
        // What is typed after the WPK; empty where the refusal comes before the date is asked.
        std::vector<std::string> lines;
        const char* message;
    };
    // The number of lines shows where a refusal comes: the bond right after its WPK, 1.5 before
    // the old pieces are asked. In the last case 1 new for 3 old would turn 200 pieces into 66.67.
    const Case cases[] = {
        {"bond", "300000", {}, "Eine Kapitalmaßnahme gibt es nur für Aktien und Fonds."},
        {"no such day", "654321", {"310295"}, "Datum ist falsch. Es wurde nichts gebucht."},
        {"ratio not whole", "654321", {"010295", "1.5"}, "Das Verhältnis braucht zwei ganze Zahlen über 0."},
        {"old pieces 0", "654321", {"010295", "2", "0"}, "Das Verhältnis braucht zwei ganze Zahlen über 0."},
        {"fraction of a piece", "654321", {"010295", "1", "3"}, "ergäbe Bruchteile eines Stücks."},
    };
    // Read once before the loop, so a write by one case also shows in those after it.
    const std::string um = File("UM654321.dat"), ak = File("AK654321.dat");
    for (const Case& c : cases) {
        Line(c.wpk);
        for (const std::string& line : c.lines) Line(line);
        const std::string screen = RunToScreen();
        EXPECT_NE(screen.find(c.message), std::string::npos) << c.name << "\n" << screen;
        EXPECT_EQ(File("UM654321.dat"), um) << c.name;
        EXPECT_EQ(File("AK654321.dat"), ak) << c.name;
        PressEnter();  // the key the message waits for
        // This call must return without an exception, or the remaining cases would not be run.
        EnterSplit();
    }
}

}  // namespace
}  // namespace vermala
