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
#include "entry/open_depot.h"
#include "platform/dos_fs_faults.h"
#include "platform/file_lock.h"
#include "platform/headless/headless.h"
#include "portfolio/depot_lock.h"
#include "portfolio/depot_records.h"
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

// Whether another program could take the lock of the depot in `folder` now.
bool HeldByThisProgram(const std::string& folder) {
    FileLock other;
    std::string holder;
    const LockResult result = LockFile(folder + "sperre.dat", "1,\"other\"", other, holder);
    UnlockFile(other);
    return result == LockResult::HeldByOther;
}

// Every screen the program waits on, each answered by Esc (a message, an alert, the help).
struct ScreensSeen {
    std::vector<std::string> screens;
    ScreensSeen() {
        HeadlessSetRefill([this] {
            if (screens.size() > 20) return;  // the program is looping: let the script end it
            screens.push_back(ScreenDump());
            PressEsc();
        });
    }
    ~ScreensSeen() { HeadlessSetRefill(nullptr); }
    bool Saw(const std::string& text) const {
        for (const std::string& screen : screens)
            if (screen.find(text) != std::string::npos) return true;
        return false;
    }
};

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

// A kill between the exchange and the rewrite of the backup's path: whichever program opens
// the backup first settles it, under the backup's own lock, and gets the DM depot.
TEST_F(EuroChangeoverTest, ABackupLeftNamingTheDepotIsSettledBeforeItOpens) {
    TypeText("u");
    PressEnter();
    ConvertDepotToEuro();
    ASSERT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Eur);
    WriteDriveFile("AAADEPOT/D1DMXXXX/stamm.dat", HostBytes(kDemo / "stamm.dat"));  // as the exchange left it
    // A program started afresh, opening 1DM.
    UnlockDepot();
    ResetRaisedErrors();
    app.previousDepotPath.clear();
    app.depotPath = "C:\\AAADEPOT\\" + DepotDirectoryName("1DM") + "\\";
    LoadMasterData();
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1DMXXXX\\");
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);
    EXPECT_NE(ReadDriveFile("AAADEPOT/D1DMXXXX/stamm.dat").find("\"C:\\AAADEPOT\\D1DMXXXX\\\""), std::string::npos);
    EXPECT_TRUE(HeldByThisProgram("C:\\AAADEPOT\\D1DMXXXX\\"));
    EXPECT_FALSE(HeldByThisProgram("C:\\AAADEPOT\\D1XXXXXX\\")) << "the EUR depot stays free for its own program";
}

// A "stamm.dat" naming another folder than its own (a copied depot) makes the program work in
// that folder: it holds the locks of both, and opens neither when another program has one.
TEST_F(EuroChangeoverTest, AStammDatNamingAnotherFolderTakesTheLockOfBoth) {
    fs::copy(kDemo, DrivePath("AAADEPOT/D7XXXXXX"));  // its stamm.dat names D1XXXXXX
    app.depotPath = "C:\\AAADEPOT\\D7XXXXXX\\";
    LoadMasterData();
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1XXXXXX\\");
    EXPECT_TRUE(HeldByThisProgram("C:\\AAADEPOT\\D7XXXXXX\\"));
    EXPECT_TRUE(HeldByThisProgram("C:\\AAADEPOT\\D1XXXXXX\\"));

    // Another program has D1XXXXXX: the copy does not open, and nothing stays locked.
    UnlockDepot();
    FileLock other;
    std::string holder;
    ASSERT_EQ(LockFile("C:\\AAADEPOT\\D1XXXXXX\\sperre.dat", "4711,\"elsewhere\"\r\n", other, holder),
              LockResult::Taken);
    app.previousDepotPath.clear();
    app.depotPath = "C:\\AAADEPOT\\D7XXXXXX\\";
    {
        const ScreensSeen seen;
        LoadMasterData();
        EXPECT_TRUE(seen.Saw("Depot C:\\AAADEPOT\\D1XXXXXX\\ wird gerade")) << seen.screens.front();
        EXPECT_TRUE(seen.Saw("(Programm 4711 auf elsewhere)"));
    }
    EXPECT_EQ(app.depotPath, "");
    EXPECT_FALSE(HeldByThisProgram("C:\\AAADEPOT\\D7XXXXXX\\"));
    UnlockFile(other);
}

// The backup's path cannot be written after the exchange (a read-only depot folder, a full
// disk): the folders change places again, the DM depot is as it was, and the message says
// so instead of announcing the EUR depot.
TEST_F(EuroChangeoverTest, ABackupThatCannotBeNamedTakesTheExchangeBack) {
    const struct {
        int error;
        int code;
    } cases[] = {{EACCES, 70}, {ENOSPC, 61}};
    for (const auto& c : cases) {
        ResetRaisedErrors();
        TypeText("u");
        // The first rename puts the EUR copy in place, the second is the backup's "stamm.dat".
        SetDosFault({DosSysCall::Rename, 2, c.error});
        {
            const ScreensSeen seen;
            ConvertDepotToEuro();
            ClearDosFaults();
            EXPECT_TRUE(seen.Saw("Die Euro-Umstellung ist nicht erfolgt:")) << c.code;
            EXPECT_TRUE(seen.Saw("das Depot wird weiter in DM gef")) << c.code;
            EXPECT_FALSE(seen.Saw("jetzt in EUR")) << c.code;
        }
        EXPECT_EQ(LastErrorCode(), c.code);
        EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);
        EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1XXXXXX\\");
        for (const auto& entry : fs::directory_iterator(kDemo))
            EXPECT_EQ(ReadDriveFile("AAADEPOT/D1XXXXXX/" + entry.path().filename().string()), HostBytes(entry.path()))
                << c.code;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(DrivePath("AAADEPOT")))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"D1XXXXXX"}) << c.code;
        EXPECT_TRUE(HeldByThisProgram("C:\\AAADEPOT\\D1XXXXXX\\"));
    }
}

// Depot numbers of every length have backup names of their own: a seven-digit depot is
// converted with 1234567DM (folder D1234567.DM), which opens as the DM depot; with that
// name taken the refusal names it.
TEST_F(EuroChangeoverTest, ASevenDigitDepotGetsABackupOfItsOwn) {
    fs::copy(kDemo, DrivePath("AAADEPOT/D1234567"));
    app.depotPath = "C:\\AAADEPOT\\D1234567\\";
    LoadMasterData();
    app.depotNumber = "1234567";
    app.depotPath = "C:\\AAADEPOT\\D1234567\\";
    WriteMasterData();
    LoadMasterData();
    ASSERT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234567\\");

    fs::create_directories(DrivePath("AAADEPOT/D1234567.DM"));
    WriteDriveFile("AAADEPOT/D1234567.DM/notiz.txt", "x");
    {
        const ScreensSeen seen;
        ConvertDepotToEuro();
        EXPECT_TRUE(seen.Saw("Der Name 1234567DM ist schon vergeben.")) << seen.screens.front();
    }
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);
    fs::remove_all(DrivePath("AAADEPOT/D1234567.DM"));

    TypeText("u");
    {
        const ScreensSeen seen;
        ConvertDepotToEuro();
        EXPECT_TRUE(seen.Saw("als Depot 1234567DM erhalten: C:\\AAADEPOT\\D1234567.DM\\")) << seen.screens.back();
    }
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Eur);
    EXPECT_EQ(app.depotSettings.backupFolder, "D1234567.DM");
    app.depotPath = "C:\\AAADEPOT\\" + DepotDirectoryName("1234567DM") + "\\";
    LoadMasterData();
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234567.DM\\");
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Dm);
}

}  // namespace
}  // namespace vermala
