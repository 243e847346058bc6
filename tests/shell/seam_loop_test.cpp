// Every host call of each operation that writes a depot failed in turn, once and from then
// on: the files are as before or as after, never in between, and a failure is reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "core/app_state.h"
#include "core/run_time_error.h"
#include "platform/headless/headless.h"
#include "portfolio/booking_files.h"
#include "portfolio/booking_history.h"
#include "portfolio/depot_lock.h"
#include "portfolio/depot_records.h"
#include "shell/euro_changeover.h"
#include "shell/master_data.h"
#include "support/booking_fixture.h"
#include "support/seam_loop.h"

namespace vermala {
namespace {

namespace fs = std::filesystem;

// The test depot with Alpha AG registered and, unless `registeredOnly`, 40 bought.
void DepotWithAlpha(bool registeredOnly = false) {
    ResetSession();
    MakeTestDepot();
    ClearDosFaults();
    PutDepotFile("aktienli.dat", "");
    PutDepotFile("aktienso.dat", "");
    PutDepotFile("ertrag.dat", "");
    UseTestMasterData();
    app.securityCount = 0;
    RegisterTestSecurity("123456", "Alpha AG");
    if (!registeredOnly) ASSERT_TRUE(BookTestTrade("123456", true, "010394", 40, 25));
}

void SettleBooking() { RecoverInterruptedBooking(OpenMasterData()); }

// True when a lock on the file cannot be had beside the one this program holds.
bool HeldHere(const std::string& lockFile) {
    const int fd = ::open(DrivePath(lockFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

const SeamOperation kOperations[] = {
    {"a purchase", [] { DepotWithAlpha(); }, [] { return BookTestTrade("123456", true, "020394", 10, 26); },
     SettleBooking},
    {"a sale", [] { DepotWithAlpha(); }, [] { return BookTestTrade("123456", false, "300494", 10, 32, "010394"); },
     SettleBooking},
    {"an income payment", [] { DepotWithAlpha(); }, [] { return BookTestIncome("123456", "D", "010694", 1, true); },
     SettleBooking},
    {"a registration", [] { DepotWithAlpha(true); },
     [] {
         ClearTransactionFields();
         app.currentTransaction.date = "";
         app.currentSecurity.kind = 1;
         app.currentSecurity.priceFactor = 1;
         app.currentSecurity.currency = "DM";
         app.currentSecurity.fxRate = 1;
         app.currentSecurityName = "Beta AG";
         return RegisterCurrentSecurity("654321");
     },
     SettleBooking},
    {"an undo", [] { DepotWithAlpha(); },
     [] {
         UndoPlan plan;
         return PlanUndo(OpenMasterData(), plan) == UndoCheck::Ready && UndoBooking(OpenMasterData(), plan);
     },
     SettleBooking},
    {"a new depot",
     [] {
         DepotWithAlpha(true);
         app.depotNumber = "5678";
         app.ownerName = "Neu";
     },
     [] {
         // As the new-depot dialog ends: the folder made whole, then its lock taken.
         if (const int code = MakeNewDepotFolder("C:\\AAADEPOT\\D5678XXX"); code != 0) {
             RaiseError(code);
             return false;
         }
         DepotHolder holder;
         return LockDepot("C:\\AAADEPOT\\D5678XXX\\", holder) && HeldHere("AAADEPOT/D5678XXX/sperre.dat");
     },
     {}},
    {"the Euro-Umstellung",
     [] {
         StartDesktop(5);
         app.standardDrive = "C:\\";
         app.depotsDirectory = "AAADEPOT";
         fs::create_directories(DrivePath("AAADEPOT"));
         fs::copy(fs::path(VERMALA_SOURCE_DIR) / "data" / "demo" / "D1XXXXXX", DrivePath("AAADEPOT/D1XXXXXX"));
         app.depotPath = "C:\\AAADEPOT\\D1XXXXXX\\";
         app.previousDepotPath = app.depotPath;
         LoadMasterData();
         TypeText("u");  // "&Umstellen"
         PressEnter();   // the message that names the backup
     },
     [] {
         const FailureWatch failures;
         try {
             ConvertDepotToEuro();
         } catch (const HeadlessScriptExhausted&) {
             return false;
         }
         return !failures.Failed() && app.depotSettings.homeCurrency == HomeCurrency::Eur;
     },
     [] {
         // The next start opens the depot again.
         try {
             app.depotPath = "C:\\AAADEPOT\\D1XXXXXX\\";
             app.previousDepotPath = app.depotPath;
             LoadMasterData();
         } catch (const HeadlessScriptExhausted&) {
         }
     }},
};

struct SeamLoop : ::testing::TestWithParam<SeamOperation> {};

TEST_P(SeamLoop, EveryFailedCallLeavesTheFilesBeforeOrAfter) { ExpectEveryFailedCallLeavesBeforeOrAfter(GetParam()); }

// One test per operation, named by its table entry.
INSTANTIATE_TEST_SUITE_P(Operations, SeamLoop, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<SeamOperation>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
}  // namespace vermala
