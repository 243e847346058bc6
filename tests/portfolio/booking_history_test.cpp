// Taking bookings back through their history: each undo leaves every file of the depot as it
// was before that booking (the sorted list and the two record files aside), last in first out;
// a file changed by hand since is refused without touching anything; an interrupted undo is
// finished or dropped whole by the next start.
#include "portfolio/booking_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "entry/open_depot.h"
#include "platform/dos_fs.h"
#include "platform/dos_fs_faults.h"
#include "portfolio/booking_files.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

using Files = std::map<std::string, std::string>;

struct BookingHistoryTest : BookingDepotTest {
    // Every file of the depot folder by name; `all` false leaves out what an undo may change.
    static Files Snapshot(bool all = false) {
        return DepotFolderFiles([all](const std::string& name) {
            return !all && (name == "aktienso.dat" || name == kBookingHistoryName || name == kUndoTrailName);
        });
    }

    static UndoCheck Undo(UndoPlan& plan) {
        const UndoCheck check = PlanUndo(OpenMasterData(), plan);
        if (check == UndoCheck::Ready) EXPECT_TRUE(UndoBooking(OpenMasterData(), plan));
        return check;
    }
    static int Lines(const std::string& name) {
        const std::string bytes = DepotFileBytes(name);
        return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    }
};

// The scenario a user tries: two purchases, a sale, a dividend with the automatic taxes and a
// subscription right, then five undos, each bringing back the files of before its booking.
TEST_F(BookingHistoryTest, FiveUndosBringBackEveryFileOfBeforeEachBooking) {
    RegisterTestSecurity("123456", "Alpha AG");
    std::vector<Files> before{Snapshot()};
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    before.push_back(Snapshot());
    ASSERT_TRUE(BookTestTrade("123456", true, "150394", 50, 60));
    before.push_back(Snapshot());
    ASSERT_TRUE(BookTestTrade("123456", false, "300494", 30, 70, "150394"));
    before.push_back(Snapshot());
    ASSERT_TRUE(BookTestIncome("123456", "D", "010594", 1, true));
    before.push_back(Snapshot());
    ASSERT_TRUE(BookTestIncome("123456", "B", "020594", 0.5f, false));
    EXPECT_EQ(Lines(std::string(kBookingHistoryName)), 5);

    struct Expected {
        const char* kind;
        const char* date;
        Amount quantity, price, amount;
    };
    const Expected undone[] = {
        {"B", "020594", 120, 0.5f, 60},     {"D", "010594", 120, 1, 87.75f}, {"V", "300494", 30, 70, 2079},
        {"K", "150394", 50, 60, 3030},      {"K", "010394", 100, 50, 5050},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(undone[i].kind + std::string(" ") + undone[i].date);
        UndoPlan plan;
        ASSERT_EQ(Undo(plan), UndoCheck::Ready);
        EXPECT_EQ(plan.entry.kind, undone[i].kind);
        EXPECT_EQ(plan.booked.date, undone[i].date);
        EXPECT_EQ(plan.booked.quantity, undone[i].quantity);
        EXPECT_EQ(plan.booked.price, undone[i].price);
        EXPECT_EQ(plan.booked.amount, undone[i].amount);
        EXPECT_EQ(Snapshot(), before[static_cast<std::size_t>(4 - i)]);
    }
    UndoPlan plan;
    EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::NothingToUndo);
    EXPECT_EQ(DepotFileBytes("AK123456.dat"), "0,0,\"\",0,1,0,\"DM\",1,1,0,0,\"010195\"\r\n") << "registered, holding 0";
    EXPECT_EQ(Lines(std::string(kBookingHistoryName)), 5) << "the history only grows";
    EXPECT_EQ(Lines(std::string(kUndoTrailName)), 5);
    // The first undo's trail line: its date, the position of the right's history line, its figures.
    const std::string trail = DepotFileBytes(std::string(kUndoTrailName));
    const std::string position = std::to_string(DepotFileBytes(std::string(kBookingHistoryName)).rfind("\"123456\",\"B\""));
    EXPECT_EQ(trail.substr(0, trail.find('\n') + 1).substr(9),
              "\"" + position + "\",\"123456\",\"B\",\"020594\",120,.5,0,60\r\n");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// New bookings after an undo are undone first; the one undone before is not offered again.
TEST_F(BookingHistoryTest, UndoIsLastInFirstOutAcrossSecuritiesAndLaterBookings) {
    RegisterTestSecurity("123456", "Alpha AG");
    RegisterTestSecurity("300000", "Bund 95", 2);
    const Files empty = Snapshot();
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    const Files one = Snapshot();
    ASSERT_TRUE(BookTestTrade("300000", true, "020394", 10000, 98));
    UndoPlan plan;
    ASSERT_EQ(Undo(plan), UndoCheck::Ready);
    EXPECT_EQ(plan.entry.wpk, "300000");
    EXPECT_EQ(Snapshot(), one);
    ASSERT_TRUE(BookTestIncome("123456", "D", "010594", 2, false));
    ASSERT_EQ(Undo(plan), UndoCheck::Ready);
    EXPECT_EQ(plan.entry.kind, "D");
    EXPECT_EQ(Snapshot(), one);
    ASSERT_EQ(Undo(plan), UndoCheck::Ready);
    EXPECT_EQ(plan.entry.kind, "K");
    EXPECT_EQ(plan.entry.wpk, "123456");
    EXPECT_EQ(Snapshot(), empty);
    EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::NothingToUndo);
}

// Bookings made before the history existed stay; there is nothing to undo and nothing is written.
TEST_F(BookingHistoryTest, DepotWithoutHistoryHasNothingToUndo) {
    PutDepotFile("aktienli.dat", "\"123456\",\"Alpha AG\"\r\n");
    PutDepotFile("AK123456.dat", "40,25.25,\"010394\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n");
    PutDepotFile("UM123456.dat", "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n"
                                 "\"010394\",\"K\",40,25,10,1010,40,25.25,1,0,\"DM\",1,1\r\n");
    app.securityCount = 1;
    const Files files = Snapshot(true);
    UndoPlan plan;
    EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::NothingToUndo);
    EXPECT_EQ(Snapshot(true), files);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// A file of the last booking changed by hand since: refused, the file named, nothing written.
TEST_F(BookingHistoryTest, FileChangedByHandIsRefusedAndNothingChanges) {
    RegisterTestSecurity("123456", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    ASSERT_TRUE(BookTestTrade("123456", false, "300494", 30, 70, "010394"));
    struct Case {
        const char* what;
        const char* file;
        std::string (*edit)(const std::string& bytes);
    };
    const Case sale[] = {
        {"UM cut short by one byte", "UM123456.dat", [](const std::string& b) { return b.substr(0, b.size() - 1); }},
        {"UM without its last line", "UM123456.dat",
         [](const std::string& b) { return b.substr(0, b.rfind('\n', b.size() - 2) + 1); }},
        {"UM with a line added", "UM123456.dat",
         [](const std::string& b) { return b + "\"010594\",\"K\",1,1,0,1,71,1,1,0,\"DM\",1,1\r\n"; }},
        {"ER cut short", "ER123456.dat", [](const std::string& b) { return b.substr(0, b.size() - 10); }},
        {"AK with another holding", "AK123456.dat", [](const std::string& b) { return "69" + b.substr(2); }},
    };
    auto check = [](const Case& c) {
        SCOPED_TRACE(c.what);
        const std::string bytes = DepotFileBytes(c.file);
        PutDepotFile(c.file, c.edit(bytes));
        const Files files = Snapshot(true);
        UndoPlan plan;
        EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::FilesChanged);
        EXPECT_EQ(plan.changedFile, c.file);
        EXPECT_EQ(Snapshot(true), files);
        PutDepotFile(c.file, bytes);
    };
    for (const Case& c : sale) check(c);
    ASSERT_TRUE(BookTestIncome("123456", "D", "010594", 1, false));
    check({"ertrag.dat cut short", "ertrag.dat", [](const std::string& b) { return b.substr(0, b.size() / 2); }});
    check({"UM of the dividend cut short", "UM123456.dat", [](const std::string& b) { return b.substr(0, b.size() - 2); }});
    EXPECT_EQ(RaisedErrorCount(), 0) << "a refusal is no run-time error";
    // A byte changed inside the line: the reader reports it, and the file is named as changed.
    const std::string um = DepotFileBytes("UM123456.dat");
    std::string garbled = um;
    garbled[garbled.size() - 4] = 'x';
    PutDepotFile("UM123456.dat", garbled);
    UndoPlan plan;
    EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::FilesChanged);
    EXPECT_EQ(plan.changedFile, "UM123456.dat");
    EXPECT_EQ(LastErrorCode(), kErrIllegalFunctionCall);
    PutDepotFile("UM123456.dat", um);
    EXPECT_EQ(Undo(plan), UndoCheck::Ready) << "the files as the booking left them again";
}

// A damaged line of the history or the trail stops the undo and is reported with its file
// and line, as a damaged line of any other depot file.
TEST_F(BookingHistoryTest, ADamagedHistoryOrTrailIsNamedWithItsLine) {
    RegisterTestSecurity("123456", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    ASSERT_TRUE(BookTestTrade("123456", true, "150394", 50, 60));
    ASSERT_TRUE(BookTestTrade("123456", true, "200394", 10, 61));
    UndoPlan plan;
    ASSERT_EQ(Undo(plan), UndoCheck::Ready);
    ASSERT_EQ(Undo(plan), UndoCheck::Ready);
    const struct {
        const char* what;
        std::string_view file;
        int line;
        int code;
        std::string (*edit)(const std::string& bytes);
    } cases[] = {
        {"a size item not a number", kBookingHistoryName, 2, kErrIllegalFunctionCall,
         [](const std::string& b) {
             const std::size_t second = b.find('\n') + 1;
             return b.substr(0, second) + "\"123456\",\"K\",\"150394\",\"1x\"" + b.substr(b.find(',', second + 22));
         }},
        {"the last line cut short", kBookingHistoryName, 3, kErrInputPastEnd,
         [](const std::string& b) { return b.substr(0, b.size() - 40) + "\r\n"; }},
        {"a trail line cut short", kUndoTrailName, 2, kErrInputPastEnd,
         [](const std::string& b) { return b.substr(0, b.size() - 12) + "\r\n"; }},
        {"a trail line with an item too many", kUndoTrailName, 1, kErrIllegalFunctionCall,
         [](const std::string& b) {
             const std::size_t end = b.find('\r');
             return b.substr(0, end) + ",1" + b.substr(end);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name(c.file);
        const std::string bytes = DepotFileBytes(name);
        PutDepotFile(name, c.edit(bytes));
        ClearReadFailure();
        EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Unreadable);
        EXPECT_EQ(LastErrorCode(), c.code);
        EXPECT_EQ(LastReadFailure().dosPath, DepotFileName(name));
        EXPECT_EQ(LastReadFailure().line, c.line);
        PutDepotFile(name, bytes);
    }
    EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
}

// A booking an older version wrote (no history line) after the newest history line: the
// undo would take back an older booking than the last, so it is refused, naming the later
// one, and nothing is written. It is found beyond what the history left in a file it knows,
// or, in a security the history never booked, by a date after all of it.
TEST_F(BookingHistoryTest, ABookingWithoutAHistoryLineAfterTheNewestOneIsNamedAndNothingIsUndone) {
    RegisterTestSecurity("123456", "Alpha AG");
    RegisterTestSecurity("300000", "Bund 95", 2);
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    ASSERT_TRUE(BookTestTrade("300000", true, "020394", 10000, 98));
    const Files start = Snapshot(true);
    auto withoutHistoryLine = [](const std::function<bool()>& book) {
        const std::string history = DepotFileBytes(std::string(kBookingHistoryName));
        ASSERT_TRUE(book());
        PutDepotFile(std::string(kBookingHistoryName), history);
    };
    auto restore = [&start] {
        for (const auto& entry : std::filesystem::directory_iterator(DepotHostPath("")))
            if (!start.count(entry.path().filename().string())) std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : start) PutDepotFile(name, bytes);
        app.securityCount = 2;
    };
    const struct {
        const char* what;
        std::function<void()> before;  // registrations the older version made first
        std::function<bool()> book;
        LaterBooking later;  // empty wpk: the undo is ready
    } cases[] = {
        {"a purchase of a security the history booked", [] {},
         [] { return BookTestTrade("123456", true, "030394", 10, 51); }, {"123456", "K", "030394", 1}},
        {"a dividend of a security the history booked", [] {},
         [] { return BookTestIncome("123456", "D", "040394", 1, false); }, {"123456", "D", "040394", 1}},
        {"a purchase of a security the history never booked, dated after it",
         [] { RegisterTestSecurity("777777", "Gamma AG"); },
         [] { return BookTestTrade("777777", true, "050394", 5, 20); }, {"777777", "K", "050394", 1}},
        {"a purchase of a security the history never booked, dated before it",
         [] { RegisterTestSecurity("777777", "Gamma AG"); },
         [] { return BookTestTrade("777777", true, "150294", 5, 20); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        withoutHistoryLine(c.book);
        const Files files = Snapshot(true);
        UndoPlan plan;
        if (c.later.wpk.empty()) {
            EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
            EXPECT_EQ(plan.entry.wpk, "300000");
        } else {
            EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::LaterBookingFound);
            EXPECT_EQ(plan.later.wpk, c.later.wpk);
            EXPECT_EQ(plan.later.entryType, c.later.entryType);
            EXPECT_EQ(plan.later.date, c.later.date);
            EXPECT_EQ(plan.later.securityKind, c.later.securityKind);
        }
        EXPECT_EQ(Snapshot(true), files);
        restore();
    }
    // Taken back by an undo, a booking leaves nothing beyond what the history knows.
    UndoPlan plan;
    ASSERT_EQ(Undo(plan), UndoCheck::Ready);
    ASSERT_TRUE(BookTestTrade("300000", true, "060394", 5000, 99));
    ASSERT_EQ(Undo(plan), UndoCheck::Ready);
    EXPECT_EQ(plan.booked.date, "060394");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// The history is on disk: a depot opened anew (all working copies gone) undoes as well.
TEST_F(BookingHistoryTest, UndoAfterTheDepotWasReopened) {
    RegisterTestSecurity("123456", "Alpha AG");
    const Files files = Snapshot();
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    const std::string driveC = SessionDriveC();
    ResetApplicationState();
    SetDosDriveRoot('C', driveC);
    app.depotPath = kTestDepotPath;
    ReadMasterData();
    ASSERT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::NothingPending);
    UndoPlan plan;
    ASSERT_EQ(Undo(plan), UndoCheck::Ready);
    EXPECT_EQ(Snapshot(), files);
}

// A price and rate entered after the booking (Depotwertberechnung, Postenanalyse) stay in "AK";
// everything else of the record is as before the booking.
TEST_F(BookingHistoryTest, PriceEnteredAfterTheBookingSurvivesItsUndo) {
    RegisterTestSecurity("870747", "Gamma Inc", 1, "US", 1.5f);
    const std::string akBefore = DepotFileBytes("AK870747.dat");
    ASSERT_TRUE(BookTestTrade("870747", true, "010394", 10, 100, "", 1.6f));
    EXPECT_EQ(DepotFileBytes("AK870747.dat"), "10,101,\"010394\",100,1,1,\"US\",1.6,1,1.6,0,\"010195\"\r\n");
    ReadSecurityRecord("870747");
    app.currentSecurity.lastPrice = 120;
    app.currentSecurity.fxRate = 1.7f;
    WriteSecurityRecord("870747");
    UndoPlan plan;
    ASSERT_EQ(Undo(plan), UndoCheck::Ready);
    EXPECT_EQ(akBefore, "0,0,\"\",0,1,1,\"US\",1.5,1,0,0,\"010195\"\r\n");
    EXPECT_EQ(DepotFileBytes("AK870747.dat"), "0,0,\"\",120,1,1,\"US\",1.7,1,0,0,\"010195\"\r\n");
}

// Interruptions of an undo, as a kill leaves them (every later write, rename and cut fails):
// before its trail line the booking stays, after it the next start finishes the undo.
TEST_F(BookingHistoryTest, InterruptedUndoIsFinishedOrDroppedWhole) {
    RegisterTestSecurity("123456", "Alpha AG");
    const Files beforeBooking = Snapshot();
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    const Files booked = Snapshot(true);

    // Killed after the trail line: "AK" not rewritten, nothing cut.
    UndoPlan plan;
    ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
    SetDosFault({DosSysCall::Rename, 2, EIO, -1, true});  // the note goes through, then nothing
    SetDosFault({DosSysCall::Truncate, 1, EIO, -1, true});
    EXPECT_FALSE(UndoBooking(OpenMasterData(), plan));
    ClearDosFaults();
    EXPECT_EQ(DepotFileBytes("UM123456.dat"), booked.at("UM123456.dat"));
    EXPECT_EQ(Lines(std::string(kUndoTrailName)), 1);
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::UndoCompleted);
    EXPECT_EQ(Snapshot(), beforeBooking);
    EXPECT_EQ(Lines(std::string(kUndoTrailName)), 1);
    EXPECT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::NothingToUndo);

    // Killed before the trail line: only the note is there.
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    const Files bookedAgain = Snapshot(true);
    ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
    SetDosFault({DosSysCall::Write, 2, ENOSPC, -1, true});  // the note, then the trail line
    SetDosFault({DosSysCall::Truncate, 1, EIO, -1, true});  // the note is not emptied
    EXPECT_FALSE(UndoBooking(OpenMasterData(), plan));
    ClearDosFaults();
    EXPECT_NE(DepotFileBytes(std::string(kBookingNoteName)), "");
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::UndoTakenBack);
    Files now = Snapshot(true);
    EXPECT_EQ(now, bookedAgain);

    // A full disk at the "AK" rewrite: the undo takes itself back at once.
    SetDosFault({DosSysCall::Rename, 2, ENOSPC});  // the note, then AK
    EXPECT_FALSE(UndoBooking(OpenMasterData(), plan));
    ClearDosFaults();
    EXPECT_EQ(Snapshot(true), bookedAgain);
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::NothingPending);
    ASSERT_EQ(Undo(plan), UndoCheck::Ready);
    EXPECT_EQ(Snapshot(), beforeBooking);
}

// A booking that fails leaves no history line; one cut off by a crash loses it with its appends.
TEST_F(BookingHistoryTest, FailedOrInterruptedBookingLeavesNoHistoryLine) {
    RegisterTestSecurity("123456", "Alpha AG");
    ASSERT_TRUE(BookTestTrade("123456", true, "010394", 100, 50));
    const std::string history = DepotFileBytes(std::string(kBookingHistoryName));
    SetDosFault({DosSysCall::Rename, 2, ENOSPC});  // the note, then AK
    EXPECT_FALSE(BookTestTrade("123456", true, "020394", 10, 50));
    ClearDosFaults();
    EXPECT_EQ(DepotFileBytes(std::string(kBookingHistoryName)), history);
    const std::string um = DepotFileBytes("UM123456.dat");
    SetDosFault({DosSysCall::Write, 3, ENOSPC});  // the note, UM, then the history line
    EXPECT_FALSE(BookTestTrade("123456", true, "020394", 10, 50));
    ClearDosFaults();
    EXPECT_EQ(DepotFileBytes(std::string(kBookingHistoryName)), history);
    EXPECT_EQ(DepotFileBytes("UM123456.dat"), um) << "the booking goes with its history line";
    EXPECT_EQ(LastErrorCode(), kErrDiskFull);

    SetDosFault({DosSysCall::Rename, 2, EIO, -1, true});  // killed before AK: the note stays
    SetDosFault({DosSysCall::Truncate, 1, EIO, -1, true});
    EXPECT_FALSE(BookTestTrade("123456", true, "020394", 10, 50));
    ClearDosFaults();
    EXPECT_GT(DepotFileBytes(std::string(kBookingHistoryName)).size(), history.size());
    EXPECT_EQ(RecoverInterruptedBooking(OpenMasterData()), Recovery::TakenBack);
    EXPECT_EQ(DepotFileBytes(std::string(kBookingHistoryName)), history);
}

}  // namespace
}  // namespace vermala
