#pragma once
// The master data and the settings file of a test depot, written by the program's own
// writers rather than as literal lines, so a test's depot always has the bytes the program
// would write. AppState is left as it was: what the program under test knows, it reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/input_events.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "entry/open_depot.h"
#include "portfolio/depot_records.h"
#include "shell/settings_file.h"
#include "platform/headless/headless.h"
#include "support/depot_fixture.h"
#include "support/session.h"

namespace vermala {

// "stamm.dat": a depot "1234" of Max Muster at 5 % interest, fees 1 % and 0.5 %.
struct TestMasterData {
    Amount securityCount = 0;
    std::string depotNumber = "1234";
    std::string ownerName = "Muster";
    std::string ownerFirstName = "Max";
    std::string street, postcodeTown, bank, accountNumber;
    Amount interestRate = 5;
    Amount feeRateShares = 1;
    Amount feeRateBonds = 0.5f;
    Amount feeRateDtb = 0;
    Amount standardFeeKind = 0;
    std::string depotPath = kTestDepotPath;  // the path the line stores
};

// A second depot beside the test depot: "5555" of Anna Alt in C:\AAADEPOT\D5555XXX.
inline const TestMasterData kSecondTestDepot{.securityCount = 2, .depotNumber = "5555", .ownerName = "Alt",
                                             .ownerFirstName = "Anna", .street = "Weg 1", .postcodeTown = "1 Ort",
                                             .bank = "Bank", .accountNumber = "1", .interestRate = 4,
                                             .feeRateShares = 1, .feeRateBonds = 1, .standardFeeKind = 1,
                                             .depotPath = "C:\\AAADEPOT\\D5555XXX\\"};

// "startfil.dat" in drive C:'s root: `depotPath` opened at start-up, depots below
// C:\AAADEPOT, white on blue, no sound, text mode.
struct TestSettings {
    std::string depotPath = kTestDepotPath;
    Amount autostartFlag = 1;
    std::string depotsDirectory = "AAADEPOT";
    std::string standardDrive = "C:\\";
    Amount foregroundColour = 7, backgroundColour = 1, soundOn = 0, colourMode = 0;
};

// The line the program writes for `m`.
inline std::string TestMasterDataLine(const TestMasterData& m) {
    return MasterDataLine(MasterData{m.securityCount, m.depotNumber, m.ownerName, m.ownerFirstName, m.street,
                                     m.postcodeTown, m.bank, m.accountNumber, m.interestRate, m.feeRateShares,
                                     m.feeRateBonds, m.feeRateDtb, m.standardFeeKind, m.depotPath});
}
// That line as the test depot's "stamm.dat".
inline void WriteTestMasterData(const TestMasterData& m) { PutDepotFile("stamm.dat", TestMasterDataLine(m)); }

inline void WriteTestSettings(const TestSettings& s) {
    const AppState saved = app;
    app.depotPath = s.depotPath;
    app.reservedNumber2 = 0;
    app.autostartFlag = s.autostartFlag;
    app.depotsDirectory = s.depotsDirectory;
    app.standardDrive = s.standardDrive;
    app.foregroundColour = s.foregroundColour;
    app.backgroundColour = s.backgroundColour;
    app.soundOn = s.soundOn;
    app.colourMode = s.colourMode;
    app.reservedNumber10 = 0;
    app.reservedText11 = "";
    const FailureWatch failures;
    WriteSettingsFile();
    app = saved;
    ASSERT_FALSE(failures.Failed()) << "startfil.dat not written";
}

// The demo depot of the source tree, copied below drive C: of a fresh session and opened as
// the start-up opens it: the settings file names it, its master data are read.
inline constexpr const char* kDemoFolder = "AAADEPOT/D1XXXXXX";
inline constexpr const char* kDemoPath = "C:\\AAADEPOT\\D1XXXXXX\\";

inline void OpenDemoDepot() {
    ResetSession();
    const std::filesystem::path demo = std::filesystem::path(VERMALA_SOURCE_DIR) / "data" / "demo" / "D1XXXXXX";
    std::filesystem::create_directories(DrivePath("AAADEPOT"));
    std::filesystem::copy(demo, DrivePath(kDemoFolder));
    WriteTestSettings({.depotPath = kDemoPath});
    app.depotPath = kDemoPath;
    ReadMasterData();
    InitScreen();
    MouseReset();
    HeadlessSetIdleLimit(20);
}

}  // namespace vermala
