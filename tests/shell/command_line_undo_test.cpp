// The command line on a depot whose last undo a kill cut off: committed (its trail line
// written) it shows the undo finished, not committed the booking still standing; every list
// and the journal give what they give after the next start's real settlement, and the run
// writes nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/dos_fs_faults.h"
#include "portfolio/booking_files.h"
#include "portfolio/booking_history.h"
#include "portfolio/depot_records.h"
#include "shell/command_line.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

using Files = std::map<std::string, std::string>;

// The journal and every list, as text and as csv ("aufteilung" is text only).
const std::vector<std::vector<std::string>> kEveryRun = [] {
    std::vector<std::vector<std::string>> runs{{"--journal"}, {"--list", "aufteilung"}};
    for (const char* format : {"text", "csv"}) {
        for (const char* list : {"bestand", "umsatz", "guv", "ertrag", "liquiditaet", "depotwert"})
            runs.push_back({"--list", list, "--format", format});
        runs.push_back({"--list", "rendite", "--date", "311295", "--format", format});
    }
    return runs;
}();
constexpr std::size_t kUmsatzText = 3;

constexpr const char* kUndoSettled =
    "vermala: die letzte Stornierung wurde unterbrochen; sie ist hier ausgeführt, wie nach dem nächsten "
    "Programmstart\n";

struct CommandLineUndo : BookingDepotTest {
    static void Trade(const char* wpk, bool purchase, const char* date, Amount quantity, Amount price) {
        ASSERT_TRUE(BookTestTrade(wpk, purchase, date, quantity, price));
    }
    static void Dividend(const char* wpk, const char* date, Amount perUnit) {
        ASSERT_TRUE(BookTestIncome(wpk, "D", date, perUnit, true));
    }
    // Every file of the depot folder by name.
    static Files Snapshot() { return DepotFolderFiles(); }

    struct Shown {
        int status = -1;
        std::string out, err;
    };
    static Shown Run(std::vector<std::string> args) {
        args.insert(args.end(), {"--path", "C:\\AAADEPOT\\D1234XXX"});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Shown shown;
        shown.status = RunCommandLine(args);
        shown.out = testing::internal::GetCapturedStdout();
        shown.err = testing::internal::GetCapturedStderr();
        return shown;
    }
};

// Where the kill cut the undo off, made with the faults a kill amounts to (every later call of
// that kind fails): the note stays in each case.
struct Interruption {
    const char* stage;
    bool committed;
    std::vector<DosFaultInjection> faults;
};

const Interruption kInterruptions[] = {
    // The note written, the trail line not: the booking stands.
    {"note only", false,
     {{DosSysCall::Write, 2, ENOSPC, -1, true}, {DosSysCall::Truncate, 1, EIO, -1, true}}},
    // The trail line written, "AK" not rewritten, nothing cut.
    {"trail line", true, {{DosSysCall::Rename, 2, EIO, -1, true}, {DosSysCall::Truncate, 1, EIO, -1, true}}},
    // "AK" rewritten, no file cut back yet.
    {"AK rewritten", true, {{DosSysCall::Truncate, 1, EIO, -1, true}}},
    // The first appended file ("UM") cut back, the second not.
    {"one file cut", true, {{DosSysCall::Truncate, 2, EIO, -1, true}}},
};

// The undone booking: a sale (UM and ER), a dividend (UM and ertrag.dat), and the first
// purchase of a security (its holding 0 again, the security stays).
enum class Undone { Sale, Dividend, FirstPurchase };

TEST_F(CommandLineUndo, PendingUndoShowsAsAfterTheNextStartAndWritesNothing) {
    struct Case {
        Undone what;
        const char* name;
        const char* shownDate;  // the undone booking's date in the list of bookings
    };
    const Case undone[] = {{Undone::Sale, "sale", "150694"},
                           {Undone::Dividend, "dividend", "010794"},
                           {Undone::FirstPurchase, "first purchase", "010894"}};
    for (const auto& [what, whatName, shownDate] : undone) {
        for (const Interruption& cut : kInterruptions) {
            SCOPED_TRACE(std::string(whatName) + ", " + cut.stage);
            SetUp();  // a fresh depot for each case
            RegisterTestSecurity("123456", "Alpha AG");
            RegisterTestSecurity("234567", "Beta AG");
            Trade("123456", true, "010394", 100, 50);
            Trade("234567", true, "020394", 40, 20);
            if (what == Undone::Sale) Trade("123456", false, "150694", 30, 60);
            if (what == Undone::Dividend) Dividend("234567", "010794", 2);
            if (what == Undone::FirstPurchase) {
                RegisterTestSecurity("345678", "Gamma AG");
                Trade("345678", true, "010894", 10, 99);
            }
            if (HasFatalFailure()) return;

            UndoPlan plan;
            ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready);
            for (const DosFaultInjection& fault : cut.faults) SetDosFault(fault);
            EXPECT_FALSE(UndoBooking(OpenMasterData(), plan));
            ClearDosFaults();
            ASSERT_NE(DepotFileBytes(std::string(kBookingNoteName)), "") << "the kill leaves the note";

            const Files left = Snapshot();
            std::vector<Shown> asLeft;
            for (const std::vector<std::string>& run : kEveryRun) asLeft.push_back(Run(run));
            EXPECT_EQ(Snapshot(), left) << "the command line writes nothing";
            // The list of bookings ("umsatz", text) shows the booking exactly when it still stands.
            EXPECT_EQ(asLeft[kUmsatzText].out.find(shownDate) == std::string::npos, cut.committed) << asLeft[kUmsatzText].out;

            UseTestMasterData();
            ASSERT_EQ(RecoverInterruptedBooking(OpenMasterData()), cut.committed ? Recovery::UndoCompleted : Recovery::UndoTakenBack);
            ASSERT_EQ(DepotFileBytes(std::string(kBookingNoteName)), "");
            for (std::size_t i = 0; i < kEveryRun.size(); ++i) {
                std::string list;
                for (const std::string& arg : kEveryRun[i]) list += arg + " ";
                const Shown settled = Run(kEveryRun[i]);
                EXPECT_EQ(settled.status, 0) << list << settled.err;
                EXPECT_EQ(settled.err, "") << list;
                EXPECT_EQ(asLeft[i].status, 0) << list << asLeft[i].err;
                EXPECT_EQ(asLeft[i].err, cut.committed ? kUndoSettled : "") << list;
                EXPECT_EQ(asLeft[i].out, settled.out) << list;
            }
        }
    }
}

}  // namespace
}  // namespace vermala
