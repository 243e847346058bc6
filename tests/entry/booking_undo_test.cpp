// "Buchung stornieren" as the user drives it: the question shows what will be taken back,
// only "Ja" takes it back, and the messages for nothing to undo, a file changed by hand and
// an undo a kill interrupted.
#include "entry/booking_undo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/run_time_error.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "platform/dos_fs_faults.h"
#include "portfolio/booking_files.h"
#include "portfolio/booking_history.h"
#include "portfolio/depot_records.h"
#include "shell/command_line.h"
#include "shell/error_handler.h"
#include "support/booking_fixture.h"
#include "support/session.h"

namespace vermala {
namespace {

// Drives the undo of the last booking through the dialog, through the plan and settle calls
// beneath it, and through the command line. The fixture keeps the security's two files as bytes
// from before and after one purchase, so nearly every test decides "undone" or "still booked" by
// comparing against these two strings. Interrupted undos are staged by making chosen file calls
// fail between planning and execution; the faults must be cleared and the handlers put back before
// the next start is played. The last test touches no files and checks only the wording built from
// a hand-filled plan.
constexpr const char* kDepot = "AAADEPOT/D1234XXX/";

struct BookingUndoTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        InstallRunTimeHandlers();
        // The same directory as kDepot, in the DOS form the program works with; the two must be
        // changed together.
        app.depotPath = "C:\\AAADEPOT\\D1234XXX\\";
        app.previousDepotPath = app.depotPath;
        WriteDriveFile(std::string(kDepot) + "aktienli.dat", "");
        WriteDriveFile(std::string(kDepot) + "aktienso.dat", "");
        WriteDriveFile(std::string(kDepot) + "ertrag.dat", "");
        // One percent: 40 x 25 = 1000 plus a fee of 10 gives the 1010,00 that the question shows.
        app.feeRateShares = 1;
        app.securityCount = 0;
        RegisterTestSecurity("654321", "Alpha AG");
        // Taken before the trade and again after it. Moving either line makes the comparisons in
        // the tests meaningless.
        registered = File("UM654321.dat") + File("AK654321.dat");
        EXPECT_TRUE(BookTestTrade("654321", true, "010394", 40, 25));
        booked = File("UM654321.dat") + File("AK654321.dat");
    }
    static std::string File(const std::string& name) { return ReadDriveFile(kDepot + name); }
    // With no key queued the dialog runs out of input and throws while it is still drawn, which is
    // what lets the dump show it. A key left over from an earlier step would answer the box
    // instead.
    static std::string RunToScreen() {
        EXPECT_THROW(UndoLastBooking(), HeadlessScriptExhausted);
        return ScreenDump();
    }
    std::string registered, booked;
};

TEST_F(BookingUndoTest, TheQuestionShowsTheBookingAndOnlyJaTakesItBack) {
    const std::string screen = RunToScreen();
    for (const char* line : {"Soll diese Buchung samt Erfassung des Papiers storniert werden?", "Kauf vom 01.03.1994",
                             "WPK 654321  Alpha AG", "Menge: 40,00   Kurs: 25,00 DM", "Endbetrag: 1010,00", "< Ja >",
                             "< Nein >"})
        EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
    EXPECT_EQ(File("UM654321.dat") + File("AK654321.dat"), booked) << "nothing before the answer";

    // "Nein", Esc and Enter (on "Nein") leave the booking; Alt+J takes it back.
    for (auto answer : {+[] { TypeText("n"); }, +[] { PressEsc(); }, +[] { PressEnter(); }}) {
        answer();
        UndoLastBooking();
        EXPECT_EQ(File("UM654321.dat") + File("AK654321.dat"), booked);
    }
    // The purchase was the one the security was registered for: the registration goes too.
    PressAlt('J');
    UndoLastBooking();
    for (const char* name : {"UM654321.dat", "ER654321.dat", "AK654321.dat"})
        EXPECT_FALSE(std::filesystem::exists(DrivePath(std::string(kDepot) + name))) << name;
    EXPECT_EQ(File("aktienli.dat"), "");
    EXPECT_EQ(app.securityCount, 0);
    EXPECT_EQ(File("stamm.dat").substr(0, 2), "0,");
    EXPECT_EQ(File("buchung.dat"), "");
    EXPECT_EQ(app.helpTopic, "keine Hilfe");
    EXPECT_EQ(HeadlessPending(), 0u);

    const std::string nothing = RunToScreen();
    EXPECT_NE(nothing.find("Keine Buchung zum Stornieren vorhanden."), std::string::npos) << nothing;
    EXPECT_EQ(app.helpTopic, "Buchung stornieren") << "F1 in the box shows its topic";
}

TEST_F(BookingUndoTest, AFileCutShortByHandIsNamedAndLeftAlone) {
    const std::string um = File("UM654321.dat");
    // Twenty bytes off the end damage the record that the undo would have to remove.
    WriteDriveFile(std::string(kDepot) + "UM654321.dat", um.substr(0, um.size() - 20));
    const std::string screen = RunToScreen();
    EXPECT_NE(screen.find("Die letzte Buchung kann nicht storniert werden:"), std::string::npos) << screen;
    EXPECT_NE(screen.find("UM654321.dat ist nicht mehr so, wie sie"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Es wurde nichts verändert."), std::string::npos) << screen;
    PressEnter();
    UndoLastBooking();
    EXPECT_EQ(File("UM654321.dat"), um.substr(0, um.size() - 20));
    // The refusal comes before the undo's own file is created, so nothing is left for a later
    // start to settle.
    EXPECT_FALSE(std::filesystem::exists(DrivePath(std::string(kDepot) + "storno.dat")));
}

// The registration goes with its purchase only when nothing else refers to the security: a
// price entered since, or a security registered after it, keep it registered.
TEST_F(BookingUndoTest, TheRegistrationStaysWhereSomethingElseRefersToIt) {
    const struct {
        const char* what;
        void (*since)();
    } cases[] = {
        {"a price entered since",
         [] {
             ReadSecurityRecord("654321");
             app.currentSecurity.lastPrice = 27;
             WriteSecurityRecord("654321");
         }},
        {"a security registered after it", [] { RegisterTestSecurity("711111", "Beta AG"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.since();
        const std::string list = File("aktienli.dat");
        const float count = app.securityCount;
        const std::string screen = RunToScreen();
        EXPECT_NE(screen.find("Soll diese Buchung storniert werden?"), std::string::npos) << screen;
        PressAlt('J');
        UndoLastBooking();
        EXPECT_EQ(File("aktienli.dat"), list);
        EXPECT_EQ(app.securityCount, count);
        EXPECT_NE(File("AK654321.dat"), "");
        EXPECT_EQ(File("UM654321.dat"), "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n");
        ASSERT_TRUE(BookTestTrade("654321", true, "010394", 40, 25));
    }
}

// The registration's own step, cut off: before its commit (the lower count) the security stays
// registered; after it the next start finishes taking it back.
TEST_F(BookingUndoTest, AnInterruptedWithdrawalOfTheRegistrationIsLeftOrFinishedWhole) {
    UndoPlan plan;
    ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
    ASSERT_TRUE(plan.takesRegistration);
    ASSERT_TRUE(UndoBooking(OpenMasterData(), plan));
    const std::string list = File("aktienli.dat");
    SetDosFault({DosSysCall::Rename, 2, ENOSPC});  // the note, then "stamm.dat"
    PressEsc();                                    // the help of code 61
    EXPECT_FALSE(TakeBackCurrentRegistration(plan.entry.wpk, plan.listSizeBefore));
    ClearDosFaults();
    EXPECT_EQ(File("aktienli.dat"), list);
    EXPECT_EQ(File("UM654321.dat") + File("AK654321.dat"), registered);
    EXPECT_EQ(app.securityCount, 1);
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::NothingPending);

    SetDosFault({DosSysCall::Truncate, 1, EIO, -1, true});  // neither the list nor the note is cut
    BeginUserStep();
    PressEsc();  // the help of code 57
    EXPECT_FALSE(TakeBackCurrentRegistration(plan.entry.wpk, plan.listSizeBefore));
    ClearDosFaults();
    EXPECT_EQ(File("stamm.dat").substr(0, 2), "0,");
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::UndoCompleted);
    EXPECT_EQ(File("aktienli.dat"), "");
    for (const char* name : {"UM654321.dat", "ER654321.dat", "AK654321.dat"})
        EXPECT_FALSE(std::filesystem::exists(DrivePath(std::string(kDepot) + name))) << name;
    EXPECT_EQ(File("buchung.dat"), "");
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::NothingPending);
    EXPECT_EQ(HeadlessPending(), 0u);
}

// A booking without a history line (an older version's) after the last one in it: the
// refusal names that booking and its security.
TEST_F(BookingUndoTest, ALaterBookingWithoutHistoryIsNamedAndNothingIsTakenBack) {
    RegisterTestSecurity("111111", "Beta AG");
    const std::string history = File("buchhist.dat");
    ASSERT_TRUE(BookTestTrade("111111", true, "050394", 7, 30));
    WriteDriveFile(std::string(kDepot) + "buchhist.dat", history);
    const std::string um = File("UM654321.dat");
    const std::string screen = RunToScreen();
    for (const char* line : {"Die letzte Buchung kann nicht storniert werden:", "nach ihr wurde ohne Buchungsprotokoll gebucht",
                             "Kauf vom 05.03.1994, WPK 111111  Beta AG", "Es wurde nichts verändert."})
        EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
    PressEnter();
    UndoLastBooking();
    EXPECT_EQ(File("UM654321.dat"), um);
    EXPECT_FALSE(std::filesystem::exists(DrivePath(std::string(kDepot) + "storno.dat")));
}

// An undo a kill cut off after its trail line is finished by the next settle, and the user
// is told; one cut off before it leaves the booking, and the user is told that.
TEST_F(BookingUndoTest, AnInterruptedUndoIsSettledAndTold) {
    UndoPlan plan;
    ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
    // The kill, without the handler's reports of the writes it stopped.
    InstallErrorHandler(nullptr);
    SetDosFault({DosSysCall::Rename, 2, EIO, -1, true});  // the note, then nothing
    SetDosFault({DosSysCall::Truncate, 1, EIO, -1, true});
    EXPECT_FALSE(UndoBooking(OpenMasterData(), plan));
    ClearDosFaults();
    InstallRunTimeHandlers();
    EXPECT_THROW(ReportInterruptedBooking(), HeadlessScriptExhausted);
    EXPECT_NE(ScreenDump().find("Die letzte Stornierung wurde unterbrochen"), std::string::npos) << ScreenDump();
    EXPECT_NE(ScreenDump().find("und ist jetzt in allen Dateien ausgeführt"), std::string::npos) << ScreenDump();
    EXPECT_EQ(File("UM654321.dat") + File("AK654321.dat"), registered);

    ASSERT_TRUE(BookTestTrade("654321", true, "010394", 40, 25));
    ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
    InstallErrorHandler(nullptr);
    SetDosFault({DosSysCall::Write, 2, ENOSPC, -1, true});  // the note, then the trail line
    SetDosFault({DosSysCall::Truncate, 1, EIO, -1, true});  // the note is not emptied
    EXPECT_FALSE(UndoBooking(OpenMasterData(), plan));
    ClearDosFaults();
    InstallRunTimeHandlers();
    EXPECT_THROW(ReportInterruptedBooking(), HeadlessScriptExhausted);
    EXPECT_NE(ScreenDump().find("die Buchung bleibt unverändert bestehen"), std::string::npos) << ScreenDump();
    EXPECT_EQ(File("UM654321.dat") + File("AK654321.dat"), booked);
    EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready) << "the booking can be undone as before";
}

// The command line on a depot whose undo a kill cut off after its trail line reads it as the
// next start leaves it (the booking gone), says so, and writes nothing.
TEST_F(BookingUndoTest, TheCommandLineReadsAnInterruptedUndoAsTheNextStartWould) {
    UndoPlan plan;
    ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
    InstallErrorHandler(nullptr);
    SetDosFault({DosSysCall::Rename, 2, EIO, -1, true});  // the note and the trail, then nothing
    SetDosFault({DosSysCall::Truncate, 1, EIO, -1, true});
    EXPECT_FALSE(UndoBooking(OpenMasterData(), plan));
    ClearDosFaults();
    InstallRunTimeHandlers();
    ASSERT_EQ(File("UM654321.dat") + File("AK654321.dat"), booked) << "the undo is still pending";
    const auto run = [](const std::vector<std::string>& list, std::string& err) {
        std::vector<std::string> args = list;
        args.insert(args.end(), {"--path", "C:\\AAADEPOT\\D1234XXX"});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunCommandLine(args), 0) << list[0];
        err = testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    };
    const std::vector<std::vector<std::string>> lists = {
        {"--list", "bestand"}, {"--list", "umsatz"}, {"--list", "rendite", "--date", "311294"}, {"--journal"}};
    const std::string files = File("UM654321.dat") + File("AK654321.dat") + File("buchung.dat") + File("storno.dat");
    std::vector<std::string> pending;
    for (const auto& list : lists) {
        std::string err;
        pending.push_back(run(list, err));
        EXPECT_EQ(err, "vermala: die letzte Stornierung wurde unterbrochen; sie ist hier ausgeführt, wie nach dem "
                       "nächsten Programmstart\n")
            << list[1];
        EXPECT_EQ(pending.back().find("010394"), std::string::npos) << pending.back();
        EXPECT_EQ(pending.back().find("01.03.94"), std::string::npos) << pending.back();
        EXPECT_EQ(pending.back().find("1994-03-01"), std::string::npos) << pending.back();
    }
    EXPECT_EQ(File("UM654321.dat") + File("AK654321.dat") + File("buchung.dat") + File("storno.dat"), files);

    EXPECT_THROW(ReportInterruptedBooking(), HeadlessScriptExhausted);
    ASSERT_EQ(File("UM654321.dat") + File("AK654321.dat"), registered);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        std::string err;
        EXPECT_EQ(run(lists[i], err), pending[i]) << lists[i][1];
        EXPECT_EQ(err, "");
    }
}

// What the question says for each kind of booking.
TEST_F(BookingUndoTest, KindNamesAndAmountsPerUnit) {
    struct Case {
        const char* kind;
        Amount securityKind, priceFactor, price;
        const char* name;
        const char* unitLine;
    };
    // A trade shows its price as stored, even for a bond (98,50), while a payment is divided by
    // the price factor: 0.07 / 0.01 = 7,00. "D" reads "Dividende" for security kind 1 and "Zinsen"
    // for kind 2.
    const Case cases[] = {
        {"K", 1, 1, 25, "Kauf", "Menge: 10,00   Kurs: 25,00 DM"},
        {"V", 2, 0.01f, 98.5f, "Verkauf", "Menge: 10,00   Kurs: 98,50 DM"},
        {"D", 1, 1, 0.8f, "Dividende", "Menge: 10,00   Betrag pro Stück: 0,80 DM"},
        {"D", 2, 0.01f, 0.07f, "Zinsen", "Menge: 10,00   Betrag pro Stück: 7,00 DM"},
        {"B", 1, 1, 1.5f, "Bezugsrecht", "Menge: 10,00   Betrag pro Stück: 1,50 DM"},
    };
    for (const Case& c : cases) {
        UndoPlan plan;
        plan.entry.kind = c.kind;
        plan.entry.wpk = "123456";
        // The total of 12.5 is deliberately not quantity times price: the question must take it
        // from the record and not work it out.
        plan.booked = {"311299", c.kind, 10, c.price, 0, 12.5f};
        plan.bookedSecurity.kind = c.securityKind;
        plan.bookedSecurity.priceFactor = c.priceFactor;
        plan.bookedSecurity.currency = "DM";
        EXPECT_EQ(BookingKindName(plan), c.name);
        // The question is built in code page 437, the expected text here is UTF-8; without the
        // conversion "Stück" would not match.
        EXPECT_EQ(Cp437ToUtf8(UndoQuestion(plan, "Name")),
                  std::string("Soll diese Buchung storniert werden?|") + c.name + " vom 31.12.1999|WPK 123456  Name|" +
                      c.unitLine + "|Endbetrag: 12,50");
    }
}

}  // namespace
}  // namespace vermala
