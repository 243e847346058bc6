// "Euro-Umstellung" on a copy of the demo depot: the depot's path holds the EUR depot, the DM
// depot stays beside it byte for byte but for its own path, and it opens as the DM depot.
#include "shell/euro_changeover.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "core/app_state.h"
#include "core/run_time_error.h"
#include "platform/dos_fs_faults.h"
#include "platform/file_lock.h"
#include "shell/depots.h"
#include "shell/error_handler.h"
#include "shell/master_data.h"
#include "support/session.h"

namespace vermala {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(VERMALA_SOURCE_DIR) / "data" / "demo" / "D1XXXXXX";

std::string HostBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct EuroChangeoverTest : ::testing::Test {
    void SetUp() override {
        StartDesktop(5);
        InstallRunTimeHandlers();
        app.standardDrive = "C:\\";
        app.depotsDirectory = "AAADEPOT";
        fs::create_directories(DrivePath("AAADEPOT"));
        fs::copy(kDemo, DrivePath("AAADEPOT/D1XXXXXX"));
        app.depotPath = "C:\\AAADEPOT\\D1XXXXXX\\";
        app.previousDepotPath = app.depotPath;
        LoadMasterData();
    }
};

TEST_F(EuroChangeoverTest, TheDemoBecomesAEuroDepotAndTheDmDepotItsBackup) {
    TypeText("u");      // "&Umstellen"
    PressEnter();       // the message that names the backup
    ConvertDepotToEuro();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1XXXXXX\\");
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Eur);
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1XXXXXX/einstell.dat"), "\"EUR\",0,0,\"D1DMXXXX\"\r\n");
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1XXXXXX/AK515100.dat"),
              "90,143.1756,\"200995\",176.3957,1,0,\"EU\",1,1,1,6.646794,\"100595\"\r\n");

    // The backup: every file as it was, "stamm.dat" naming its own folder.
    for (const auto& entry : fs::directory_iterator(kDemo)) {
        const std::string name = entry.path().filename().string();
        const std::string backup = ReadDriveFile("AAADEPOT/D1DMXXXX/" + name);
        if (name == "stamm.dat")
            EXPECT_EQ(backup, "8,\"1\",\"Muster\",\"Max\",\"Musterweg 1\",\"12345 Musterstadt\",\"Musterbank\","
                              "\"1234567\",5,1,.5,0,0,\"C:\\AAADEPOT\\D1DMXXXX\\\"\r\n");
        else
            EXPECT_EQ(backup, HostBytes(entry.path())) << name;
    }
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D1DMXXXX/einstell.dat")));

    // The program holds the EUR depot's lock (another program is refused it) and none on the
    // backup, which a second program can open at once.
    for (const auto& [folder, held] : {std::pair{"C:\\AAADEPOT\\D1XXXXXX\\", true},
                                       std::pair{"C:\\AAADEPOT\\D1DMXXXX\\", false}}) {
        FileLock other;
        std::string holder;
        const LockResult result = LockFile(std::string(folder) + "sperre.dat", "1,\"other\"", other, holder);
        EXPECT_EQ(result, held ? LockResult::HeldByOther : LockResult::Taken) << folder;
        UnlockFile(other);
    }

    // Opened by its number the backup is the DM depot it was.
    app.depotPath = "C:\\AAADEPOT\\D1DMXXXX\\";
    LoadMasterData();
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1DMXXXX\\");
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);

    // A backup the user has removed is no failure of the EUR depot.
    fs::remove_all(DrivePath("AAADEPOT/D1DMXXXX"));
    app.depotPath = "C:\\AAADEPOT\\D1XXXXXX\\";
    const int failures = RaisedErrorCount();
    LoadMasterData();
    EXPECT_EQ(RaisedErrorCount(), failures);
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D1DMXXXX")));

    // A EUR depot is not converted again.
    app.depotPath = "C:\\AAADEPOT\\D1XXXXXX\\";
    LoadMasterData();
    PressEnter();
    ConvertDepotToEuro();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D1DMDMXX")));
}

TEST_F(EuroChangeoverTest, AbbruchChangesNothing) {
    PressEnter();  // the focus is on "&Abbruch"
    ConvertDepotToEuro();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D1DMXXXX")));
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D1XXXXXX/einstell.dat")));
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);
}

// A full disk while the EUR depot is written: one report, the DM depot as it was, nothing
// left beside it.
TEST_F(EuroChangeoverTest, AFullDiskLeavesTheDmDepotAsItWas) {
    TypeText("u");
    PressEsc();  // the help after "Fehlercode : 61"
    SetDosFault({DosSysCall::Write, 3, ENOSPC});
    ConvertDepotToEuro();
    ClearDosFaults();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 61);
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);
    for (const auto& entry : fs::directory_iterator(kDemo))
        EXPECT_EQ(ReadDriveFile("AAADEPOT/D1XXXXXX/" + entry.path().filename().string()), HostBytes(entry.path()));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(DrivePath("AAADEPOT"))) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"D1XXXXXX"});
}

// Cut off between the exchange and the rewrite of the backup's path: opening the EUR depot
// completes it. Cut off before the exchange: the next conversion builds its EUR depot anew
// in the place of the one left under the backup's name.
TEST_F(EuroChangeoverTest, WhatAnInterruptionLeftIsCompletedOrBuiltAgain) {
    TypeText("u");
    PressEnter();
    ConvertDepotToEuro();
    const std::string dmStamm = HostBytes(kDemo / "stamm.dat");
    WriteDriveFile("AAADEPOT/D1DMXXXX/stamm.dat", dmStamm);  // as the exchange left it
    app.depotPath = "C:\\AAADEPOT\\D1XXXXXX\\";
    LoadMasterData();
    EXPECT_NE(ReadDriveFile("AAADEPOT/D1DMXXXX/stamm.dat").find("\"C:\\AAADEPOT\\D1DMXXXX\\\""), std::string::npos);

    // Before the exchange: D1XXXXXX still the DM depot, D1DMXXXX the EUR one built for it.
    const fs::path tmp = DrivePath("AAADEPOT/SWAP");
    fs::rename(DrivePath("AAADEPOT/D1XXXXXX"), tmp);
    fs::rename(DrivePath("AAADEPOT/D1DMXXXX"), DrivePath("AAADEPOT/D1XXXXXX"));
    fs::rename(tmp, DrivePath("AAADEPOT/D1DMXXXX"));
    WriteDriveFile("AAADEPOT/D1XXXXXX/stamm.dat", dmStamm);
    app.depotPath = "C:\\AAADEPOT\\D1XXXXXX\\";
    LoadMasterData();
    ASSERT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);
    TypeText("u");
    PressEnter();
    ConvertDepotToEuro();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Eur);
    EXPECT_EQ(app.depotSettings.backupFolder, "D1DMXXXX") << "the leftover was taken, not a second name";
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D1DM2XXX")));
}

}  // namespace
}  // namespace vermala
