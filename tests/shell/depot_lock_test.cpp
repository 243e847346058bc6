// One program per depot: the lock a depot's opening takes, the depot kept when another
// program holds the lock, and the stale temporaries that go when a depot opens.
#include "portfolio/depot_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <filesystem>
#include <set>
#include <string>

#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "platform/dos_fs_faults.h"
#include "platform/headless/headless.h"
#include "platform/stale_temps.h"
#include "shell/depots.h"
#include "shell/error_handler.h"
#include "shell/master_data.h"
#include "support/session.h"
#include "support/test_depot_files.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

// Two depots' master data as the program writes them.
std::string Stamm5555() { return TestMasterDataLine(kSecondTestDepot); }
std::string Stamm1234() {
    return TestMasterDataLine({.securityCount = 4, .ownerFirstName = "Hans", .interestRate = 5.5f, .standardFeeKind = 2});
}

// Another program's hold on a lock file: an open descriptor of its own with flock().
struct ForeignLock {
    int fd = -1;
    explicit ForeignLock(const fs::path& file, const std::string& who = "4242,\"anderer\"\r\n") {
        fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            fd = -1;
        }
        if (fd >= 0) (void)!::write(fd, who.data(), who.size());
    }
    ~ForeignLock() {
        if (fd >= 0) ::close(fd);
    }
};

bool CanLock(const fs::path& file) { return ForeignLock(file).fd >= 0; }

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

struct DepotLockTest : ::testing::Test {
    void SetUp() override {
        StartScreen(5);
        InstallRunTimeHandlers();
        app.standardDrive = "C:\\";
        app.depotsDirectory = "AAADEPOT";
        WriteDriveFile("AAADEPOT/D5555XXX/stamm.dat", Stamm5555());
        WriteDriveFile("AAADEPOT/D1234XXX/stamm.dat", Stamm1234());
    }
    void TearDown() override { UnlockDepot(); }

    static void Open(const char* path) {
        app.previousDepotPath = app.depotPath;
        app.depotPath = path;
        LoadMasterData();
    }
};

TEST_F(DepotLockTest, DepotHeldByAnotherProgramStaysClosedAndThePreviousOneOpen) {
    Open("C:\\AAADEPOT\\D5555XXX\\");
    ASSERT_EQ(app.depotNumber, "5555");
    // This program holds 5555, with its process id in the lock file.
    EXPECT_FALSE(CanLock(DrivePath("AAADEPOT/D5555XXX/sperre.dat")));
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D5555XXX/sperre.dat").rfind(std::to_string(::getpid()) + ",\"", 0), 0u);

    {
        const ForeignLock other(DrivePath("AAADEPOT/D1234XXX/sperre.dat"));
        ASSERT_GE(other.fd, 0);
        PressEnter();  // the alert that 1234 is in use
        Open("C:\\AAADEPOT\\D1234XXX\\");
        EXPECT_EQ(HeadlessPending(), 0u);
        EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D5555XXX\\");
        EXPECT_EQ(app.depotNumber, "5555");
        EXPECT_EQ(app.ownerName, "Alt");
        EXPECT_EQ(RaisedErrorCount(), 0);
        // Still this program's.
        EXPECT_FALSE(CanLock(DrivePath("AAADEPOT/D5555XXX/sperre.dat")));
    }
    // The other program ended: 1234 opens, and 5555 is let go.
    Open("C:\\AAADEPOT\\D1234XXX\\");
    EXPECT_EQ(app.depotNumber, "1234");
    EXPECT_TRUE(CanLock(DrivePath("AAADEPOT/D5555XXX/sperre.dat")));
    EXPECT_FALSE(CanLock(DrivePath("AAADEPOT/D1234XXX/sperre.dat")));
    // Opening the open depot again keeps its lock.
    Open("C:\\AAADEPOT\\D1234XXX\\");
    EXPECT_EQ(app.depotNumber, "1234");
    EXPECT_FALSE(CanLock(DrivePath("AAADEPOT/D1234XXX/sperre.dat")));
}

TEST_F(DepotLockTest, AtTheStartADepotInUseOpensNone) {
    const ForeignLock other(DrivePath("AAADEPOT/D1234XXX/sperre.dat"));
    ASSERT_GE(other.fd, 0);
    app.previousDepotPath.clear();
    app.depotPath = "C:\\AAADEPOT\\D1234XXX\\";
    PressEnter();
    LoadMasterData();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(app.depotPath, "");
    EXPECT_EQ(app.depotNumber, "");
    EXPECT_EQ(app.securityCount, 0);
}

// What killed programs left goes when the depot opens, but only where the owner is provably
// gone: no such process, a zombie, or a process of that id that started after the file was
// written (the id used again). A living owner's temporaries and other names stay.
TEST_F(DepotLockTest, StaleTemporariesGoWhenTheDepotOpens) {
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const pid_t zombie = ::fork();
    if (zombie == 0) ::_exit(0);
    // Not reaped yet: the zombie keeps its id until waitpid below.
    for (int i = 0; i < 200; ++i) {
        char state = 0;
        if (FILE* f = std::fopen(("/proc/" + std::to_string(zombie) + "/stat").c_str(), "r")) {
            (void)!std::fscanf(f, "%*d (%*[^)]) %c", &state);
            std::fclose(f);
        }
        if (state == 'Z') break;
        ::usleep(5000);
    }
    const std::string folder = "AAADEPOT/D1234XXX/";
    const std::string living = std::to_string(static_cast<long>(::getppid()));
    const std::set<std::string> stay = {".stamm.dat." + living + ".1.tmp", ".stamm.dat." + std::to_string(::getpid()) + ".2.tmp",
                                        ".profile", "notes.1.tmp", "stamm.dat"};
    const std::set<std::string> go = {".AK123456.dat." + std::to_string(dead) + ".3.tmp",
                                      ".UM123456.dat." + std::to_string(zombie) + ".4.tmp",
                                      ".ER123456.dat.1.5.tmp"};
    for (const std::string& name : stay)
        if (name != "stamm.dat") WriteDriveFile(folder + name, "half");
    for (const std::string& name : go) WriteDriveFile(folder + name, "half");
    // Process 1 runs since the boot: a file it is named in that is older than that is not its own.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    ::utimensat(AT_FDCWD, DrivePath(folder + ".ER123456.dat.1.5.tmp").c_str(), old, 0);

    app.depotPath = "C:\\AAADEPOT\\D1234XXX\\";
    LoadMasterData();
    ::waitpid(zombie, nullptr, 0);
    EXPECT_EQ(app.depotNumber, "1234");
    std::set<std::string> expected = stay;
    expected.insert("sperre.dat");
    EXPECT_EQ(Names(DrivePath(folder)), expected);
}

// A "sperre.dat" that locks nothing (a folder, a link followed to a file no other program
// locks, a FIFO) or a lock the host refuses: the depot stays closed, the one open before stays
// open, and nothing is written where the name leads.
TEST_F(DepotLockTest, ALockFileThatLocksNothingKeepsTheDepotClosed) {
    Open("C:\\AAADEPOT\\D5555XXX\\");
    ASSERT_EQ(app.depotNumber, "5555");
    const fs::path lock = DrivePath("AAADEPOT/D1234XXX/sperre.dat");
    const fs::path target = DrivePath("elsewhere.dat");
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a folder", [&] { fs::create_directory(lock); }},
        {"a link to a file", [&] {
             WriteDriveFile("elsewhere.dat", "");
             fs::create_symlink(target, lock);
         }},
        {"a link that leads nowhere", [&] { fs::create_symlink(target, lock); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        c.make();
        std::string shown;
        HeadlessSetRefill([&] {
            if (shown.empty()) {
                shown = ScreenDump();
                PressEnter();
            }
        });
        Open("C:\\AAADEPOT\\D1234XXX\\");
        HeadlessSetRefill({});
        EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D5555XXX\\") << c.what;
        EXPECT_EQ(app.depotNumber, "5555") << c.what;
        EXPECT_NE(shown.find("C:\\AAADEPOT\\D1234XXX\\sperre.dat"), std::string::npos) << c.what << "\n" << shown;
        EXPECT_NE(shown.find("ist keine gewöhnliche Datei"), std::string::npos) << c.what << "\n" << shown;
        EXPECT_EQ(RaisedErrorCount(), 0) << c.what;
        EXPECT_EQ(ReadDriveFile("elsewhere.dat"), "") << c.what;
        EXPECT_FALSE(CanLock(DrivePath("AAADEPOT/D5555XXX/sperre.dat"))) << c.what << ": 5555 still held";
        fs::remove(lock);
        fs::remove(target);
    }
    // The lock the host refuses to take: the handler reports it and the depot stays closed.
    SetDosFault({DosSysCall::Flock, 1, EIO, -1, true});
    PressEnter();  // the handler's report
    Open("C:\\AAADEPOT\\D1234XXX\\");
    ClearDosFaults();
    EXPECT_EQ(LastErrorCode(), kErrDeviceIo);
    EXPECT_EQ(app.depotNumber, "5555");
    EXPECT_FALSE(CanLock(DrivePath("AAADEPOT/D5555XXX/sperre.dat")));
    // Once it is a file again, the depot opens with its lock.
    Open("C:\\AAADEPOT\\D1234XXX\\");
    EXPECT_EQ(app.depotNumber, "1234");
    EXPECT_FALSE(CanLock(lock));
}

}  // namespace

}  // namespace vermala
