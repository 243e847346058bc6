#include "platform/dos_fs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_folders.h"
#include "platform/dos_fs_faults.h"
#include "platform/dos_remove.h"
#include "platform/error_codes.h"
#include "platform/file_lock.h"
#include "support/seam_loop.h"
#include "support/session.h"

namespace vermala {

namespace fs = std::filesystem;

namespace {

// Drive C: on a fresh temporary folder.
class DosFsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSession();
        root = SessionDriveC();
    }
    void TearDown() override {
        ResetDosFileSystem();
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    // The names in a host folder, dot files (temporaries) included.
    std::set<std::string> HostNames(const fs::path& rel = {}) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(root / rel)) names.insert(e.path().filename().string());
        return names;
    }

    fs::path root;
};

std::string DosReadAll(std::string_view path, int* code = nullptr) {
    DosFile f;
    int c = DosOpen(path, DosOpenMode::Read, f);
    if (code != nullptr) *code = c;
    std::string out;
    char ch;
    while (DosReadByte(f, ch)) out += ch;
    DosClose(f);
    return out;
}

// Opens, writes and closes; the first failure.
int DosPut(std::string_view path, DosOpenMode mode, std::string_view bytes) {
    DosFile f;
    if (int c = DosOpen(path, mode, f)) return c;
    int w = DosWrite(f, bytes);
    int c = DosClose(f);
    return w != 0 ? w : c;
}

std::vector<std::string> FindAll(std::string_view pattern, int attributes, int* firstCode = nullptr) {
    std::vector<std::string> names;
    DosFindState state;
    DosDirEntry entry;
    int code = DosFindFirst(pattern, attributes, state, entry);
    if (firstCode != nullptr) *firstCode = code;
    while (code == 0) {
        names.push_back(entry.name);
        code = DosFindNext(state, entry);
    }
    return names;
}

using Names = std::vector<std::string>;

// ---------------------------------------------------------------------------------------
// Paths

TEST_F(DosFsTest, PathsMapOntoTheDriveRoot) {
    struct Case {
        const char* dos;
        const char* host;  // relative to C:'s root
    } cases[] = {
        {"C:\\AAADEPOT\\D1234XXX\\stamm.dat", "AAADEPOT/D1234XXX/stamm.dat"},
        {"c:\\AAADEPOT\\D1234XXX\\", "AAADEPOT/D1234XXX/"},
        {"AAADEPOT\\stamm.dat", "AAADEPOT/stamm.dat"},          // no drive: C:, from its root
        {"\\startfil.dat", "startfil.dat"},
        {"C:startfil.dat", "startfil.dat"},
        {"C:\\AAADEPOT\\.\\x.dat", "AAADEPOT/x.dat"},
        {"C:\\AAADEPOT\\..\\x.dat", "x.dat"},
        {"C:\\..\\..\\x.dat", "x.dat"},                        // ".." stops at the root
        {"C:\\A\\..\\..\\B\\..\\..\\x.dat", "x.dat"},
        {"C:/AAADEPOT/x.dat", "AAADEPOT/x.dat"},                // "/" separates, as in DOS
        {"C:\\NAME.", "NAME"},                                  // DOS drops an empty extension
        {"C:\\", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosHostPath(c.dos), root.string() + "/" + c.host) << c.dos;
}

TEST_F(DosFsTest, WorkingDirectoryIsDriveCByDefault) {
    ResetDosFileSystem();
    EXPECT_EQ(DosHostPath("C:\\AAADEPOT\\D1234XXX\\"), "./AAADEPOT/D1234XXX/");
    EXPECT_EQ(DosHostPath("startfil.dat"), "./startfil.dat");
}

TEST_F(DosFsTest, ExistingNamesMatchWithoutRegardToCaseAndTheExactSpellingWins) {
    WriteDriveFile("aaadepot/D1234XXX/STAMM.DAT", "upper");
    EXPECT_EQ(DosHostPath("C:\\AAADEPOT\\d1234xxx\\stamm.dat"),
              (root / "aaadepot/D1234XXX/STAMM.DAT").string());
    EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D1234XXX\\stamm.dat"), "upper");

    WriteDriveFile("aaadepot/D1234XXX/stamm.dat", "lower");
    WriteDriveFile("aaadepot/D1234XXX/Stamm.Dat", "mixed");
    EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D1234XXX\\stamm.dat"), "lower");
    EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D1234XXX\\Stamm.Dat"), "mixed");
    EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D1234XXX\\STAMM.DAT"), "upper");
}

TEST_F(DosFsTest, WithTheFolderCacheFilesResolveAsWithout) {
    WriteDriveFile("aaadepot/D1234XXX/UM1.dat", "one");
    WriteDriveFile("aaadepot/D1234XXX/UM2.DAT", "two");
    WriteDriveFile("aaadepot/D9XXXXXX/UM1.dat", "other");
    const fs::path d = fs::path(SessionDriveC()) / "D";
    fs::create_directories(d / "aaadepot/D1234XXX");
    SetDosDriveRoot('D', d.string());
    {
        std::ofstream(d / "aaadepot/D1234XXX/UM1.dat") << "on D";
    }
    SetDosFolderCache(true);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads through the cached folders
        EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D1234XXX\\UM1.DAT"), "one");
        EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D1234XXX\\um2.dat"), "two");
        int code = 0;
        DosReadAll("C:\\AAADEPOT\\D1234XXX\\UM3.DAT", &code);
        EXPECT_EQ(code, 53);  // file not found
        DosReadAll("C:\\AAADEPOT\\D5XXXXXX\\UM1.DAT", &code);
        EXPECT_EQ(code, 76);  // path not found
        EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D9XXXXXX\\UM1.DAT"), "other");
        EXPECT_EQ(DosReadAll("D:\\AAADEPOT\\D1234XXX\\UM1.DAT"), "on D");  // same folder, other drive
    }
    SetDosFolderCache(false);
}

TEST_F(DosFsTest, NewFilesGetTheNameAsBuilt) {
    fs::create_directories(root / "AAADEPOT/D1234XXX");
    EXPECT_EQ(DosPut("C:\\aaadepot\\d1234xxx\\AK123456.dat", DosOpenMode::Write, "x"), 0);
    EXPECT_EQ(DosPut("C:\\AAADEPOT\\D1234XXX\\UM-12345.dat", DosOpenMode::Append, "y"), 0);
    EXPECT_EQ(HostNames("AAADEPOT/D1234XXX"), (std::set<std::string>{"AK123456.dat", "UM-12345.dat"}));
}

TEST_F(DosFsTest, NamesThatAreNoDosNamesFailWith64AndCreateNothing) {
    const char* bad[] = {
        "C:\\TOOLONGNA.DAT", "C:\\A.DATA",   "C:\\A*B.DAT", "C:\\A?.DAT",  "C:\\A\"B.DAT",
        "C:\\A<B",           "C:\\A>B",      "C:\\A|B",     "C:\\A\x01" "B", "C:\\A B",
        "C:\\A.B.C",         "C:\\...",      "C:\\.DAT",    "C:\\A\\\\B",  "C:\\A+B",
        "C:\\A;B",           "C:\\A,B",      "C:\\A=B",     "C:\\A[B]",    "C:\\A:B",
        "C:\\\x8E" "RGER.DAT", "1:\\X.DAT",  "C:\\\\X.DAT",
    };
    for (const char* path : bad) {
        EXPECT_EQ(DosPut(path, DosOpenMode::Write, "x"), 64) << path;
        EXPECT_EQ(DosPut(path, DosOpenMode::Append, "x"), 64) << path;
        EXPECT_EQ(DosMakeDirectory(path), 64) << path;
        int code = 0;
        DosReadAll(path, &code);
        EXPECT_EQ(code, 64) << path;
        EXPECT_EQ(DosHostPath(path), "") << path;
        EXPECT_FALSE(DosFileExists(path)) << path;
    }
    EXPECT_TRUE(HostNames().empty());
}

TEST_F(DosFsTest, DotDotNeverLeavesTheDriveRoot) {
    fs::remove(root.parent_path() / "ESCAPE.DAT");
    EXPECT_EQ(DosPut("C:\\..\\..\\ESCAPE.DAT", DosOpenMode::Write, "x"), 0);
    EXPECT_EQ(DosPut("C:\\SUB\\..\\..\\ESCAPE.DAT", DosOpenMode::Append, "y"), 0);
    EXPECT_EQ(DosMakeDirectory("C:\\..\\..\\UP"), 0);
    EXPECT_EQ(HostNames(), (std::set<std::string>{"ESCAPE.DAT", "UP"}));
    EXPECT_EQ(ReadDriveFile("ESCAPE.DAT"), "xy");
    EXPECT_FALSE(fs::exists(root.parent_path() / "ESCAPE.DAT"));
    EXPECT_FALSE(fs::exists(root.parent_path() / "UP"));
}

// ---------------------------------------------------------------------------------------
// Drives

TEST_F(DosFsTest, FloppiesExistButAreNotReady) {
    for (char d : {'A', 'b'}) {
        EXPECT_TRUE(DosDriveExists(d));
        EXPECT_FALSE(DosDriveReady(d));
    }
    EXPECT_EQ(DosPut("A:\\X.DAT", DosOpenMode::Write, "x"), 71);
    int code = 0;
    DosReadAll("B:\\X.DAT", &code);
    EXPECT_EQ(code, 71);
    EXPECT_EQ(DosMakeDirectory("A:\\DIR"), 71);
    EXPECT_EQ(FindAll("A:\\*.*", 0x10, &code), Names{});
    EXPECT_EQ(code, 71);
    EXPECT_EQ(DosHostPath("A:\\X.DAT"), "");
}

TEST_F(DosFsTest, DriveCIsReadyAndOtherLettersNeedALaufwerkEntry) {
    EXPECT_TRUE(DosDriveExists('C'));
    EXPECT_TRUE(DosDriveReady('c'));
    EXPECT_FALSE(DosDriveExists('D'));
    EXPECT_FALSE(DosDriveExists('?'));
    EXPECT_EQ(DosPut("D:\\X.DAT", DosOpenMode::Write, "x"), 76);

    std::string tmpl = root.string() + "-d-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    fs::path dFolder = tmpl;
    fs::create_directory_symlink(dFolder, root / "LAUFWERK.D");
    fs::create_directory(root / "laufwerk.f");                  // any case
    fs::create_directory_symlink(root / "gone", root / "LAUFWERK.E");  // dangling: no disk
    WriteDriveFile("LAUFWERK.G", "a file, not a folder");

    EXPECT_TRUE(DosDriveExists('D'));
    EXPECT_TRUE(DosDriveReady('D'));
    EXPECT_EQ(DosPut("D:\\DEPOT.DAT", DosOpenMode::Write, "on d"), 0);
    std::ifstream in(dFolder / "DEPOT.DAT");
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "on d");
    int code = 0;
    EXPECT_EQ(FindAll("D:\\*.*", kDosAttrDirectory, &code), Names{"DEPOT.DAT"});  // a root: no ".."
    EXPECT_EQ(DosPut("D:\\..\\..\\UP.DAT", DosOpenMode::Write, "x"), 0);
    EXPECT_TRUE(fs::exists(dFolder / "UP.DAT"));

    EXPECT_TRUE(DosDriveExists('F'));
    EXPECT_TRUE(DosDriveReady('F'));
    for (char d : {'E', 'G'}) {
        EXPECT_TRUE(DosDriveExists(d)) << d;
        EXPECT_FALSE(DosDriveReady(d)) << d;
    }
    EXPECT_EQ(DosPut("E:\\X.DAT", DosOpenMode::Write, "x"), 71);
    fs::remove_all(dFolder);
}

TEST_F(DosFsTest, SetDosDriveRootMapsAnyLetterAndResetRestoresTheDefaults) {
    SetDosDriveRoot('A', (root / "floppy").string());
    EXPECT_FALSE(DosDriveReady('A'));  // the folder is not there yet
    fs::create_directory(root / "floppy");
    EXPECT_TRUE(DosDriveReady('A'));
    EXPECT_EQ(DosPut("A:\\X.DAT", DosOpenMode::Write, "x"), 0);
    EXPECT_TRUE(fs::exists(root / "floppy/X.DAT"));
    SetDosDriveRoot('A', "");
    EXPECT_FALSE(DosDriveReady('A'));

    SetDosDriveRoot('A', (root / "floppy").string());
    ResetDosFileSystem();
    EXPECT_FALSE(DosDriveReady('A'));
    EXPECT_EQ(DosHostPath("C:\\X.DAT"), "./X.DAT");
}

// ---------------------------------------------------------------------------------------
// Reading

TEST_F(DosFsTest, ReadGivesTheBytesAsStored) {
    std::string bytes = "\"1\",\"DM\"\r\n";
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    WriteDriveFile("DATA.DAT", bytes);
    EXPECT_EQ(DosReadAll("C:\\data.dat"), bytes);
}

TEST_F(DosFsTest, ReadOpenFailures) {
    fs::create_directories(root / "AAADEPOT/D1234XXX");
    WriteDriveFile("FILE.DAT", "x");
    struct Case {
        const char* path;
        int code;
    } cases[] = {
        {"C:\\AAADEPOT\\D1234XXX\\stamm.dat", 53},
        {"C:\\AAADEPOT\\D9999XXX\\stamm.dat", 76},
        {"C:\\NODIR\\D9999XXX\\stamm.dat", 76},
        {"C:\\FILE.DAT\\stamm.dat", 76},   // a file where a folder should be
        {"C:\\AAADEPOT\\D1234XXX", 75},     // a folder is no file
        {"C:\\AAADEPOT\\", 75},
        {"C:\\", 75},
        {"C:\\NODIR\\", 76},
        {"C:\\ZERO.DAT", 75},
    };
    // A device behind a depot file name would feed the reader zeros without end.
    fs::create_symlink("/dev/zero", root / "ZERO.DAT");
    for (const Case& c : cases) {
        DosFile f;
        EXPECT_EQ(DosOpen(c.path, DosOpenMode::Read, f), c.code) << c.path;
        EXPECT_FALSE(DosIsOpen(f)) << c.path;
        char ch;
        EXPECT_FALSE(DosReadByte(f, ch));
        EXPECT_TRUE(DosAtEnd(f));
        EXPECT_EQ(DosClose(f), 0);
    }
}

TEST_F(DosFsTest, ReadAcrossBufferBoundariesAndAtEnd) {
    std::string bytes;
    for (std::size_t i = 0; i < 2 * kDosReadBufferSize + 7; ++i) bytes += static_cast<char>(i * 7 + i / 251);
    WriteDriveFile("BIG.DAT", bytes);
    DosFile f;
    ASSERT_EQ(DosOpen("BIG.DAT", DosOpenMode::Read, f), 0);
    const char* const buffer = f.buffer.get();  // allocated once, not per refill
    std::string got;
    char ch;
    while (!DosAtEnd(f)) {
        ASSERT_TRUE(DosReadByte(f, ch));
        got += ch;
    }
    EXPECT_FALSE(DosReadByte(f, ch));
    EXPECT_TRUE(DosAtEnd(f));
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(f.buffer.get(), buffer);
    EXPECT_EQ(DosClose(f), 0);

    WriteDriveFile("EMPTY.DAT", "");
    ASSERT_EQ(DosOpen("EMPTY.DAT", DosOpenMode::Read, f), 0);
    EXPECT_TRUE(DosAtEnd(f));
    EXPECT_FALSE(DosReadByte(f, ch));
    DosClose(f);
}

TEST_F(DosFsTest, AReadErrorEndsTheFileAndIsKept) {
    WriteDriveFile("X.DAT", "abc");
    DosFile f;
    ASSERT_EQ(DosOpen("X.DAT", DosOpenMode::Read, f), 0);
    SetDosFault({DosSysCall::Read, 1, EIO});
    char ch;
    EXPECT_FALSE(DosReadByte(f, ch));
    EXPECT_TRUE(DosAtEnd(f));
    EXPECT_EQ(f.readError, 57);
    DosClose(f);
}

TEST_F(DosFsTest, HandleMisuse) {
    WriteDriveFile("X.DAT", "abc");
    DosFile f;
    EXPECT_EQ(DosWrite(f, "x"), 52);
    EXPECT_EQ(DosClose(f), 0);
    ASSERT_EQ(DosOpen("X.DAT", DosOpenMode::Read, f), 0);
    EXPECT_EQ(DosOpen("X.DAT", DosOpenMode::Read, f), 55);
    EXPECT_EQ(DosWrite(f, "x"), 54);
    char ch;
    EXPECT_TRUE(DosReadByte(f, ch));
    EXPECT_EQ(ch, 'a');
    DosClose(f);
    EXPECT_FALSE(DosIsOpen(f));

    DosFile w;
    ASSERT_EQ(DosOpen("Y.DAT", DosOpenMode::Write, w), 0);
    EXPECT_FALSE(DosReadByte(w, ch));
    DosClose(w);
    EXPECT_EQ(ReadDriveFile("X.DAT"), "abc");
}

// ---------------------------------------------------------------------------------------
// Writing and appending

TEST_F(DosFsTest, RewriteReplacesTheFileOnlyWhenClosed) {
    WriteDriveFile("AK123456.dat", "old contents, longer\r\n");
    DosFile f;
    ASSERT_EQ(DosOpen("C:\\ak123456.DAT", DosOpenMode::Write, f), 0);
    EXPECT_EQ(DosWrite(f, "new"), 0);
    EXPECT_EQ(DosWrite(f, "\r\n"), 0);
    EXPECT_EQ(ReadDriveFile("AK123456.dat"), "old contents, longer\r\n");  // readers still see it whole
    EXPECT_EQ(DosClose(f), 0);
    EXPECT_EQ(ReadDriveFile("AK123456.dat"), "new\r\n");
    EXPECT_EQ(HostNames(), std::set<std::string>{"AK123456.dat"});  // no temporary left

    ASSERT_EQ(DosOpen("C:\\AK123456.dat", DosOpenMode::Write, f), 0);
    EXPECT_EQ(DosClose(f), 0);
    EXPECT_EQ(ReadDriveFile("AK123456.dat"), "");  // opened and closed: truncated
}

TEST_F(DosFsTest, RewriteKeepsTheFilesPermissionsAndLinks) {
    WriteDriveFile("real/STAMM.DAT", "old");
    fs::permissions(root / "real/STAMM.DAT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(root / "real/STAMM.DAT", root / "STAMM.DAT");
    EXPECT_EQ(DosPut("C:\\STAMM.DAT", DosOpenMode::Write, "new"), 0);
    EXPECT_TRUE(fs::is_symlink(root / "STAMM.DAT"));
    EXPECT_EQ(ReadDriveFile("real/STAMM.DAT"), "new");
    EXPECT_EQ(fs::status(root / "real/STAMM.DAT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(HostNames("real"), std::set<std::string>{"STAMM.DAT"});
}

TEST_F(DosFsTest, AppendCreatesAndAppends) {
    EXPECT_EQ(DosPut("C:\\ertrag.dat", DosOpenMode::Append, "line 1\r\n"), 0);
    EXPECT_EQ(DosPut("C:\\ERTRAG.DAT", DosOpenMode::Append, "line 2\r\n"), 0);
    EXPECT_EQ(ReadDriveFile("ertrag.dat"), "line 1\r\nline 2\r\n");
    EXPECT_EQ(HostNames(), std::set<std::string>{"ertrag.dat"});
}

TEST_F(DosFsTest, WriteAndAppendOpenFailures) {
    fs::create_directories(root / "AAADEPOT/D1234XXX");
    WriteDriveFile("FILE.DAT", "x");
    struct Case {
        const char* path;
        int code;
    } cases[] = {
        {"C:\\AAADEPOT\\D9999XXX\\stamm.dat", 76},
        {"C:\\FILE.DAT\\stamm.dat", 76},
        {"C:\\AAADEPOT\\D1234XXX", 75},
        {"C:\\aaadepot", 75},
        {"C:\\AAADEPOT\\", 75},
    };
    for (DosOpenMode mode : {DosOpenMode::Write, DosOpenMode::Append})
        for (const Case& c : cases) {
            DosFile f;
            EXPECT_EQ(DosOpen(c.path, mode, f), c.code) << c.path;
            EXPECT_FALSE(DosIsOpen(f));
        }
    EXPECT_EQ(HostNames(), (std::set<std::string>{"AAADEPOT", "FILE.DAT"}));
    EXPECT_TRUE(HostNames("AAADEPOT/D1234XXX").empty());
}

TEST_F(DosFsTest, ADanglingLinkIsNeverFollowedOutOfTheDrive) {
    fs::path outside = root.string() + "-outside";
    fs::remove_all(outside);
    fs::create_symlink(outside / "TARGET.DAT", root / "LINK.DAT");
    EXPECT_EQ(DosPut("C:\\LINK.DAT", DosOpenMode::Append, "x"), 76);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(DosPut("C:\\LINK.DAT", DosOpenMode::Write, "y"), 0);  // replaces the link itself
    EXPECT_FALSE(fs::is_symlink(root / "LINK.DAT"));
    EXPECT_EQ(ReadDriveFile("LINK.DAT"), "y");
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(DosFsTest, HostErrorsBecomeRunTimeErrorCodes) {
    WriteDriveFile("OLD.DAT", "old");
    struct Case {
        DosOpenMode mode;
        int error;
        int code;
    } cases[] = {
        {DosOpenMode::Read, EACCES, 70},    {DosOpenMode::Read, EMFILE, 67},
        {DosOpenMode::Read, EIO, 57},       {DosOpenMode::Write, EACCES, 70},
        {DosOpenMode::Write, EROFS, 70},    {DosOpenMode::Write, ENOSPC, 61},
        {DosOpenMode::Write, ENFILE, 67},   {DosOpenMode::Append, EPERM, 70},
        {DosOpenMode::Append, ENAMETOOLONG, 64}, {DosOpenMode::Append, EDQUOT, 61},
    };
    for (const Case& c : cases) {
        SetDosFault({DosSysCall::Open, 1, c.error});
        DosFile f;
        EXPECT_EQ(DosOpen("C:\\OLD.DAT", c.mode, f), c.code) << static_cast<int>(c.mode) << " " << c.error;
        EXPECT_FALSE(DosIsOpen(f));
    }
    ClearDosFaults();
    EXPECT_EQ(ReadDriveFile("OLD.DAT"), "old");
    EXPECT_EQ(HostNames(), std::set<std::string>{"OLD.DAT"});
}

TEST_F(DosFsTest, AReadOnlyFileCannotBeRewrittenOrAppended) {
    WriteDriveFile("RO.DAT", "keep");
    fs::permissions(root / "RO.DAT", fs::perms::owner_read);
    std::ofstream probe(root / "RO.DAT", std::ios::app);
    if (probe.is_open()) GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_EQ(DosPut("C:\\RO.DAT", DosOpenMode::Write, "x"), 70);
    EXPECT_EQ(DosPut("C:\\RO.DAT", DosOpenMode::Append, "x"), 70);
    EXPECT_EQ(ReadDriveFile("RO.DAT"), "keep");
}

// A failed rewrite at any step keeps the old file byte for byte and leaves no temporary.
TEST_F(DosFsTest, FailedRewriteKeepsTheOldFile) {
    const std::string old = "\"old\",1\r\n\"second\",2\r\n";
    struct Case {
        DosFaultInjection fault;
        int code;
    } cases[] = {
        {{DosSysCall::Write, 1, ENOSPC}, 61}, {{DosSysCall::Write, 2, ENOSPC}, 61},
        {{DosSysCall::Write, 1, EIO}, 57},    {{DosSysCall::Write, 2, EDQUOT}, 61},
        {{DosSysCall::Fsync, 1, ENOSPC}, 61}, {{DosSysCall::Fsync, 1, EIO}, 57},
        {{DosSysCall::Rename, 1, EIO}, 57},   {{DosSysCall::Rename, 1, EACCES}, 70},
        {{DosSysCall::Rename, 1, ENOSPC}, 61},
    };
    for (const Case& c : cases) {
        WriteDriveFile("AK123456.dat", old);
        SetDosFault(c.fault);
        DosFile f;
        ASSERT_EQ(DosOpen("C:\\AK123456.dat", DosOpenMode::Write, f), 0);
        int first = DosWrite(f, "\"new\",1\r\n");
        int second = DosWrite(f, "\"new\",2\r\n");
        int closed = DosClose(f);
        ClearDosFaults();
        EXPECT_EQ(closed, c.code) << static_cast<int>(c.fault.call) << " " << c.fault.error;
        if (c.fault.call == DosSysCall::Write) {
            EXPECT_EQ(c.fault.failOnCall == 1 ? first : second, c.code);
            EXPECT_EQ(second, c.code);  // later writes keep reporting the failure
        }
        EXPECT_EQ(ReadDriveFile("AK123456.dat"), old);
        EXPECT_EQ(HostNames(), std::set<std::string>{"AK123456.dat"});
    }
}

TEST_F(DosFsTest, FailedFirstWriteOfANewFileLeavesNothing) {
    SetDosFault({DosSysCall::Write, 1, ENOSPC});
    EXPECT_EQ(DosPut("C:\\NEW.DAT", DosOpenMode::Write, "x"), 61);
    EXPECT_TRUE(HostNames().empty());
}

TEST_F(DosFsTest, ShortWritesOfARewriteAreCompleted) {
    SetDosFault({DosSysCall::Write, 1, 0, 3});
    EXPECT_EQ(DosPut("C:\\NEW.DAT", DosOpenMode::Write, "complete line\r\n"), 0);
    EXPECT_EQ(ReadDriveFile("NEW.DAT"), "complete line\r\n");
}

// A failed append leaves the file as it was, even after part of the line got through.
TEST_F(DosFsTest, FailedAppendLeavesTheFileAsItWas) {
    const std::string old = "\"01.01.95\",\"K\",10\r\n";
    struct Case {
        DosFaultInjection fault;
        int code;
    } cases[] = {
        {{DosSysCall::Write, 1, ENOSPC}, 61},
        {{DosSysCall::Write, 1, EIO}, 57},
        {{DosSysCall::Write, 1, 0, 5}, 61},  // part of the line written, then no more room
        {{DosSysCall::Write, 1, 0, 0}, 61},
    };
    for (const Case& c : cases) {
        WriteDriveFile("UM123456.dat", old);
        SetDosFault(c.fault);
        DosFile f;
        ASSERT_EQ(DosOpen("C:\\UM123456.dat", DosOpenMode::Append, f), 0);
        EXPECT_EQ(DosWrite(f, "\"02.01.95\",\"V\",5\r\n"), c.code);
        EXPECT_EQ(ReadDriveFile("UM123456.dat"), old);
        // The next line may go through again.
        EXPECT_EQ(DosWrite(f, "\"03.01.95\",\"K\",1\r\n"), 0);
        EXPECT_EQ(DosClose(f), c.code);  // the file's first failure
        ClearDosFaults();
        EXPECT_EQ(ReadDriveFile("UM123456.dat"), old + "\"03.01.95\",\"K\",1\r\n");
    }
}

TEST_F(DosFsTest, EachAppendIsOneWriteCall) {
    DosFile f;
    ASSERT_EQ(DosOpen("C:\\ERTRAG.DAT", DosOpenMode::Append, f), 0);
    SetDosFault({DosSysCall::Write, 0, 0});
    std::string line(10000, 'x');
    EXPECT_EQ(DosWrite(f, line), 0);
    EXPECT_EQ(DosWrite(f, "\r\n"), 0);
    EXPECT_EQ(DosSysCallCount(DosSysCall::Write), 2);
    DosClose(f);
}

// ---------------------------------------------------------------------------------------
// Directories

TEST_F(DosFsTest, MakeDirectory) {
    EXPECT_EQ(DosMakeDirectory("C:\\AAADEPOT"), 0);
    EXPECT_EQ(DosMakeDirectory("C:\\aaadepot\\D1234XXX\\"), 0);
    EXPECT_TRUE(fs::is_directory(root / "AAADEPOT/D1234XXX"));
    WriteDriveFile("AAADEPOT/FILE.DAT", "x");
    struct Case {
        const char* path;
        int code;
    } cases[] = {
        {"C:\\AAADEPOT\\D1234XXX", 75},
        {"C:\\AAADEPOT\\d1234xxx\\", 75},  // same name in another case
        {"C:\\AAADEPOT\\FILE.DAT", 75},    // a file of that name
        {"C:\\", 75},
        {"C:\\NODIR\\D1234XXX", 76},
        {"C:\\AAADEPOT\\FILE.DAT\\SUB", 76},
    };
    for (const Case& c : cases) EXPECT_EQ(DosMakeDirectory(c.path), c.code) << c.path;
    SetDosFault({DosSysCall::Mkdir, 1, EACCES});
    EXPECT_EQ(DosMakeDirectory("C:\\AAADEPOT\\D5XXXXXX"), 70);
    EXPECT_EQ(HostNames("AAADEPOT"), (std::set<std::string>{"D1234XXX", "FILE.DAT"}));
}

TEST_F(DosFsTest, FileAndDirectoryExistence) {
    WriteDriveFile("AAADEPOT/D1234XXX/stamm.dat", "x");
    struct Case {
        const char* path;
        bool file, dir;
    } cases[] = {
        {"C:\\AAADEPOT\\D1234XXX\\STAMM.DAT", true, false},
        {"C:\\AAADEPOT\\D1234XXX\\AK123456.DAT", false, false},
        {"C:\\AAADEPOT\\D1234XXX", false, true},
        {"C:\\aaadepot\\d1234xxx\\", false, true},
        {"C:\\", false, true},
        {"C:", false, true},
        {"C:\\NODIR", false, false},
        {"A:\\", false, false},
        {"C:\\AAADEPOT\\D1234XXX\\STAMM.DAT\\", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosFileExists(c.path), c.file) << c.path;
        EXPECT_EQ(DosDirectoryExists(c.path), c.dir) << c.path;
    }
}

// ---------------------------------------------------------------------------------------
// Find first / next

class DosFindTest : public DosFsTest {
protected:
    void SetUp() override {
        DosFsTest::SetUp();
        for (const char* d : {"AAADEPOT/D1234XXX", "AAADEPOT/D123456X", "AAADEPOT/d12xxxxx", "AAADEPOT/SUB.DIR",
                              "AAADEPOT/longdirectoryname"})
            fs::create_directories(root / d);
        WriteDriveFile("AAADEPOT/DFILE.TXT", "12345");
        WriteDriveFile("AAADEPOT/README", "");
        WriteDriveFile("AAADEPOT/Stamm.dat", "x");
        WriteDriveFile("AAADEPOT/longfilename.txt", "");
        WriteDriveFile("AAADEPOT/.hidden", "");
        WriteDriveFile("AAADEPOT/A B.DAT", "");
        WriteDriveFile("AAADEPOT/NAME.", "");
    }
};

TEST_F(DosFindTest, PatternsAndAttributes) {
    struct Case {
        const char* pattern;
        int attributes;
        Names names;
    } cases[] = {
        {"C:\\AAADEPOT\\????????.???", kDosAttrDirectory,
         {".", "..", "D123456X", "D1234XXX", "D12XXXXX", "DFILE.TXT", "README", "STAMM.DAT", "SUB.DIR"}},
        {"C:\\AAADEPOT\\????????.???", kDosAttrArchive, {"DFILE.TXT", "README", "STAMM.DAT"}},
        {"C:\\AAADEPOT\\*.*", 0, {"DFILE.TXT", "README", "STAMM.DAT"}},
        {"C:\\AAADEPOT\\D*.*", kDosAttrDirectory, {"D123456X", "D1234XXX", "D12XXXXX", "DFILE.TXT"}},
        {"C:\\AAADEPOT\\D*.*", kDosAttrArchive, {"DFILE.TXT"}},
        {"C:\\AAADEPOT\\*", kDosAttrDirectory, {".", "..", "D123456X", "D1234XXX", "D12XXXXX", "README"}},
        {"C:\\AAADEPOT\\*.dat", 0, {"STAMM.DAT"}},
        {"C:\\aaadepot\\st?mm.*", 0, {"STAMM.DAT"}},
        {"C:\\AAADEPOT\\D1234???", kDosAttrDirectory, {"D123456X", "D1234XXX"}},
        {"C:\\AAADEPOT\\D12?", kDosAttrDirectory, {}},
        {"C:\\AAADEPOT\\*.D*", kDosAttrDirectory, {"STAMM.DAT", "SUB.DIR"}},
        {"C:\\AAADEPOT\\..", kDosAttrDirectory, {".."}},
        {"C:\\AAADEPOT\\README", 0, {"README"}},
        {"AAADEPOT\\D*.*", kDosAttrArchive, {"DFILE.TXT"}},
        {"C:\\????????.???", kDosAttrDirectory, {"AAADEPOT"}},  // the root: no "." or ".."
        {"C:????????.???", kDosAttrDirectory, {"AAADEPOT"}},
        {"C:\\AAADEPOT\\D1234XXX\\????????.???", kDosAttrDirectory, {".", ".."}},
    };
    for (const Case& c : cases) {
        int code = -1;
        Names got = FindAll(c.pattern, c.attributes, &code);
        EXPECT_EQ(got, c.names) << c.pattern;
        EXPECT_EQ(code, c.names.empty() ? 53 : 0) << c.pattern;
    }
}

TEST_F(DosFindTest, WildcardsFollowDosFieldRules) {
    fs::remove_all(root / "AAADEPOT");
    for (const char* n : {"A", "AB", "ABC", "A.B", "AB.CD", "ABCDEFGH.XYZ"}) WriteDriveFile(std::string("W/") + n, "");
    struct Case {
        const char* pattern;
        Names names;
    } cases[] = {
        {"A?", {"A", "AB"}},             // "?" also matches the end of the name
        {"A?.*", {"A", "A.B", "AB", "AB.CD"}},
        {"*.?", {"A", "A.B", "AB", "ABC"}},
        {"*B.*", {"A", "A.B", "AB", "AB.CD", "ABC", "ABCDEFGH.XYZ"}},  // after "*" nothing counts
        {"????????.???", {"A", "A.B", "AB", "AB.CD", "ABC", "ABCDEFGH.XYZ"}},
        {"ABCDEFGH.X*", {"ABCDEFGH.XYZ"}},
        {"A.", {"A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindAll(std::string("C:\\W\\") + c.pattern, 0), c.names) << c.pattern;
}

TEST_F(DosFindTest, EntriesCarryAttributesAndSizes) {
    fs::permissions(root / "AAADEPOT/Stamm.dat", fs::perms::owner_read | fs::perms::group_read);
    DosFindState state;
    DosDirEntry e;
    ASSERT_EQ(DosFindFirst("C:\\AAADEPOT\\D*.*", kDosAttrDirectory, state, e), 0);
    EXPECT_EQ(e.name, "D123456X");
    EXPECT_EQ(e.attributes, kDosAttrDirectory);
    ASSERT_EQ(DosFindFirst("C:\\AAADEPOT\\DFILE.TXT", 0, state, e), 0);
    EXPECT_EQ(e.attributes, kDosAttrArchive);
    EXPECT_EQ(e.size, 5u);
    EXPECT_EQ(DosFindNext(state, e), 53);
    EXPECT_EQ(DosFindNext(state, e), 53);
    ASSERT_EQ(DosFindFirst("C:\\AAADEPOT\\STAMM.DAT", 0, state, e), 0);
    EXPECT_EQ(e.attributes, kDosAttrArchive | kDosAttrReadOnly);
}

TEST_F(DosFindTest, HostNamesDifferingOnlyInCaseAreOneEntry) {
    WriteDriveFile("AAADEPOT/STAMM.DAT", "y");
    EXPECT_EQ(FindAll("C:\\AAADEPOT\\STAMM.*", 0), Names{"STAMM.DAT"});
}

TEST_F(DosFindTest, Failures) {
    struct Case {
        const char* pattern;
        int code;
    } cases[] = {
        {"C:\\AAADEPOT\\X*.*", 53},
        {"C:\\NODIR\\*.*", 76},
        {"C:\\AAADEPOT\\DFILE.TXT\\*.*", 76},
        {"C:\\AAADEPOT\\*.TOOL", 64},
        {"C:\\AAADEPOT\\A|B", 64},
        {"C:\\AAA*\\*.*", 64},
        {"C:\\AAADEPOT\\", 53},
        {"A:\\*.*", 71},
        {"Q:\\*.*", 76},
    };
    for (const Case& c : cases) {
        int code = 0;
        EXPECT_EQ(FindAll(c.pattern, kDosAttrDirectory, &code), Names{}) << c.pattern;
        EXPECT_EQ(code, c.code) << c.pattern;
    }
}

TEST_F(DosFindTest, TemporariesOfARewriteAreNeverListed) {
    DosFile f;
    ASSERT_EQ(DosOpen("C:\\AAADEPOT\\NEW.DAT", DosOpenMode::Write, f), 0);
    EXPECT_EQ(FindAll("C:\\AAADEPOT\\*.*", 0), (Names{"DFILE.TXT", "README", "STAMM.DAT"}));
    DosClose(f);
    EXPECT_EQ(FindAll("C:\\AAADEPOT\\*.*", 0), (Names{"DFILE.TXT", "NEW.DAT", "README", "STAMM.DAT"}));
}

}  // namespace

namespace {

// The size of a file and cutting it back: what undoes an append a later step could not follow.
TEST_F(DosFsTest, FileSizeAndTruncationUndoAnAppend) {
    ASSERT_EQ(DosPut("DEPOT\\UM1.DAT", DosOpenMode::Append, "abc\r\n"), 76) << "no folder yet";
    fs::create_directories(root / "DEPOT");
    ASSERT_EQ(DosPut("DEPOT\\UM1.DAT", DosOpenMode::Append, "abc\r\n"), 0);
    std::uint64_t size = 99;
    ASSERT_EQ(DosFileSize("depot\\um1.dat", size), 0);
    EXPECT_EQ(size, 5u);
    ASSERT_EQ(DosPut("DEPOT\\UM1.DAT", DosOpenMode::Append, "defgh\r\n"), 0);
    EXPECT_EQ(DosTruncateFile("DEPOT\\UM1.DAT", size), 0);
    EXPECT_EQ(DosReadAll("DEPOT\\UM1.DAT"), "abc\r\n");
    EXPECT_EQ(DosTruncateFile("DEPOT\\UM1.DAT", 100), 0) << "never makes a file longer";
    EXPECT_EQ(DosReadAll("DEPOT\\UM1.DAT"), "abc\r\n");

    size = 7;
    EXPECT_EQ(DosFileSize("DEPOT\\ER1.DAT", size), 53);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(DosTruncateFile("DEPOT\\ER1.DAT", 0), 53);
    EXPECT_EQ(DosFileSize("NODIR\\ER1.DAT", size), 76);
    EXPECT_EQ(DosFileSize("DEPOT", size), 75);
    SetDosFault({DosSysCall::Truncate, 1, EIO});
    EXPECT_EQ(DosTruncateFile("DEPOT\\UM1.DAT", 2), 57);
    ClearDosFaults();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The folder name map, stale temporaries and folders made whole

namespace {

// The id of a process that has ended.
long DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

}  // namespace

TEST_F(DosFsTest, NameMapFollowsChangesMadeByThisProgramAndByOthers) {
    fs::create_directories(root / "AAADEPOT/D1234XXX");
    const std::string dir = "C:\\AAADEPOT\\D1234XXX\\";
    EXPECT_EQ(DosReadAll(dir + "um242592.dat"), "");  // lists the folder: nothing there yet
    // Made by another program after the listing, in upper case.
    WriteDriveFile("AAADEPOT/D1234XXX/UM242592.DAT", "dos");
    EXPECT_EQ(DosReadAll(dir + "um242592.dat"), "dos");
    // Made by this program: found in any case without another listing being needed.
    EXPECT_EQ(DosPut(dir + "AK242592.dat", DosOpenMode::Write, "ak"), 0);
    EXPECT_EQ(DosPut(dir + "ER242592.dat", DosOpenMode::Append, "er"), 0);
    EXPECT_EQ(DosReadAll(dir + "ak242592.DAT"), "ak");
    EXPECT_EQ(DosReadAll(dir + "er242592.DAT"), "er");
    // Renamed and removed by others: the old spelling is gone, the new one found.
    fs::rename(root / "AAADEPOT/D1234XXX/UM242592.DAT", root / "AAADEPOT/D1234XXX/Um242592.Dat");
    EXPECT_EQ(DosHostPath(dir + "UM242592.dat"), (root / "AAADEPOT/D1234XXX/Um242592.Dat").string());
    fs::remove(root / "AAADEPOT/D1234XXX/Um242592.Dat");
    int code = 0;
    DosReadAll(dir + "um242592.dat", &code);
    EXPECT_EQ(code, 53);
    // A folder removed and made again under the same name is a new folder.
    fs::remove_all(root / "AAADEPOT/D1234XXX");
    WriteDriveFile("AAADEPOT/D1234XXX/STAMM.DAT", "neu");
    EXPECT_EQ(DosReadAll(dir + "stamm.dat"), "neu");
}

TEST_F(DosFsTest, TemporariesOfDeadProcessesGoBeforeTheNextRewriteInTheirFolder) {
    fs::create_directories(root / "AAADEPOT/D1234XXX");
    const std::string dead = std::to_string(DeadPid());
    const std::string alive = std::to_string(static_cast<long>(::getppid()));
    const std::set<std::string> left = {".stamm.dat." + dead + ".3.tmp", ".AK123456.dat." + dead + ".17.tmp",
                                        ".stamm.dat." + alive + ".1.tmp", ".profile", "notes." + dead + ".1.tmp"};
    for (const std::string& name : left) WriteDriveFile("AAADEPOT/D1234XXX/" + name, "half");
    fs::create_directories(root / "AAADEPOT/D1234XXX" / (".D77XXXXX." + dead + ".2.tmp"));
    WriteDriveFile("AAADEPOT/D1234XXX/.D77XXXXX." + dead + ".2.tmp/stamm.dat", "x");

    // Reading removes nothing; the next rewrite in the folder does.
    EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D1234XXX\\stamm.dat"), "");
    EXPECT_EQ(HostNames("AAADEPOT/D1234XXX").size(), left.size() + 1);
    EXPECT_EQ(DosPut("C:\\AAADEPOT\\D1234XXX\\stamm.dat", DosOpenMode::Write, "new"), 0);
    EXPECT_EQ(HostNames("AAADEPOT/D1234XXX"),
              (std::set<std::string>{".stamm.dat." + alive + ".1.tmp", ".profile", "notes." + dead + ".1.tmp",
                                     "stamm.dat"}));
}

TEST_F(DosFsTest, WholeFolderAppearsWithAllItsFilesOrNotAtAll) {
    fs::create_directories(root / "AAADEPOT");
    const std::vector<DosNewFile> files = {{"stamm.dat", "line\r\n"}, {"aktienli.dat", ""}, {"ertrag.dat", ""}};
    EXPECT_EQ(DosMakeDirectoryWhole("C:\\AAADEPOT\\D77XXXXX", files), 0);
    EXPECT_EQ(HostNames("AAADEPOT"), (std::set<std::string>{"D77XXXXX"}));
    EXPECT_EQ(HostNames("AAADEPOT/D77XXXXX"), (std::set<std::string>{"aktienli.dat", "ertrag.dat", "stamm.dat"}));
    EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D77XXXXX\\STAMM.DAT"), "line\r\n");

    // Every failing step leaves no folder and no temporary one behind.
    const DosFaultInjection faults[] = {
        {DosSysCall::Write, 1, ENOSPC},  {DosSysCall::Open, 2, ENOSPC}, {DosSysCall::Fsync, 3, EIO},
        {DosSysCall::Rename, 1, EACCES}, {DosSysCall::Mkdir, 1, EDQUOT},
    };
    const int codes[] = {61, 61, 57, 70, 61};
    for (std::size_t i = 0; i < std::size(faults); ++i) {
        SetDosFault(faults[i]);
        EXPECT_EQ(DosMakeDirectoryWhole("C:\\AAADEPOT\\D88XXXXX", files), codes[i]) << i;
        ClearDosFaults();
        EXPECT_EQ(HostNames("AAADEPOT"), (std::set<std::string>{"D77XXXXX"})) << i;
    }

    // A half-made folder (only empty files) is made anew; one holding data is refused.
    WriteDriveFile("AAADEPOT/D88XXXXX/aktienli.dat", "");
    EXPECT_EQ(DosMakeDirectoryWhole("C:\\AAADEPOT\\D88XXXXX", files), 0);
    EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D88XXXXX\\stamm.dat"), "line\r\n");
    EXPECT_EQ(HostNames("AAADEPOT"), (std::set<std::string>{"D77XXXXX", "D88XXXXX"}));
    WriteDriveFile("AAADEPOT/D99XXXXX/ertrag.dat", "\"010194\"\r\n");
    fs::create_directories(root / "AAADEPOT/D66XXXXX/SUB");
    const struct {
        const char* path;
        int code;
    } refused[] = {{"C:\\AAADEPOT\\D77XXXXX", 75}, {"C:\\AAADEPOT\\d99xxxxx", 75}, {"C:\\AAADEPOT\\D66XXXXX", 75},
                   {"C:\\FEHLT\\D55XXXXX", 76},    {"C:\\AAADEPOT\\D 5", 64}};
    for (const auto& c : refused) EXPECT_EQ(DosMakeDirectoryWhole(c.path, files), c.code) << c.path;
    EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D99XXXXX\\ertrag.dat"), "\"010194\"\r\n");
    EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D77XXXXX\\stamm.dat"), "line\r\n");
}

}  // namespace vermala

namespace vermala {

// A folder sync that fails after the move is reported with its code, and the step is taken
// back: a rewritten file is old again, a new file or folder gone; a removal is reported too
// (the file is gone; trying again gives 53).
TEST_F(DosFsTest, AFailedFolderSyncAfterTheMoveIsReportedAndTheStepTakenBack) {
    WriteDriveFile("AK123456.dat", "old");
    WriteDriveFile("AAADEPOT/f.dat", "x");
    const std::vector<DosNewFile> files = {{"stamm.dat", "line\r\n"}};
    const struct {
        const char* what;
        int failOnCall;  // the sync after the move
        std::function<int()> step;
        std::function<void()> check;
    } cases[] = {
        {"rewrite", 1, [] { return DosPut("C:\\AK123456.dat", DosOpenMode::Write, "new"); },
         [this] { EXPECT_EQ(ReadDriveFile("AK123456.dat"), "old"); }},
        {"new file", 1, [] { return DosPut("C:\\UM123456.dat", DosOpenMode::Write, "new"); },
         [this] { EXPECT_FALSE(fs::exists(root / "UM123456.dat")); }},
        {"new folder", 2, [&files] { return DosMakeDirectoryWhole("C:\\AAADEPOT\\D88XXXXX", files); },
         [] { EXPECT_FALSE(DosDirectoryExists("C:\\AAADEPOT\\D88XXXXX")); }},
        {"removal", 1, [] { return DosRemoveFile("C:\\AAADEPOT\\f.dat"); },
         [] { EXPECT_EQ(DosRemoveFile("C:\\AAADEPOT\\f.dat"), 53); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetDosFault({DosSysCall::SyncFolder, c.failOnCall, EIO});
        EXPECT_EQ(c.step(), 57);
        EXPECT_EQ(DosSysCallCount(DosSysCall::SyncFolder), c.failOnCall);
        ClearDosFaults();
        c.check();
    }
    EXPECT_EQ(HostNames(), (std::set<std::string>{"AAADEPOT", "AK123456.dat"})) << "no hidden name left";
    EXPECT_TRUE(HostNames("AAADEPOT").empty());
    EXPECT_EQ(DosPut("C:\\AK123456.dat", DosOpenMode::Write, "new"), 0);
    EXPECT_EQ(ReadDriveFile("AK123456.dat"), "new");
}

// The clean-up steps go through the fault seam too: a failed removal of the temporary (or of
// the old file it holds after the move) leaves only a hidden name, and a failed restoring
// rename leaves the half-made folder aside, out of every listing.
TEST_F(DosFsTest, FailedCleanUpStepsLeaveOnlyHiddenNames) {
    WriteDriveFile("AK123456.dat", "old");
    SetDosFault({DosSysCall::Unlink, 1, EIO});
    EXPECT_EQ(DosPut("C:\\AK123456.dat", DosOpenMode::Write, "new"), 0);
    ClearDosFaults();
    EXPECT_EQ(ReadDriveFile("AK123456.dat"), "new");

    SetDosFault({DosSysCall::Rename, 1, EACCES});
    SetDosFault({DosSysCall::Unlink, 1, EIO});
    EXPECT_EQ(DosPut("C:\\AK123456.dat", DosOpenMode::Write, "newer"), 70);
    EXPECT_EQ(DosSysCallCount(DosSysCall::Unlink), 1);
    ClearDosFaults();
    EXPECT_EQ(ReadDriveFile("AK123456.dat"), "new");
    DosFindState state;
    DosDirEntry entry;
    ASSERT_EQ(DosFindFirst("C:\\*.*", 0, state, entry), 0);
    EXPECT_EQ(entry.name, "AK123456.DAT");
    EXPECT_EQ(DosFindNext(state, entry), 53);  // no more files

    fs::create_directories(root / "AAADEPOT");
    WriteDriveFile("AAADEPOT/D88XXXXX/aktienli.dat", "");
    const std::vector<DosNewFile> files = {{"stamm.dat", "line\r\n"}};
    SetDosFault({DosSysCall::Rename, 2, EACCES, -1, true});  // the move in and the move back
    EXPECT_EQ(DosMakeDirectoryWhole("C:\\AAADEPOT\\D88XXXXX", files), 70);
    EXPECT_EQ(DosSysCallCount(DosSysCall::Rename), 3);
    ClearDosFaults();
    EXPECT_FALSE(DosDirectoryExists("C:\\AAADEPOT\\D88XXXXX"));
    EXPECT_EQ(DosMakeDirectoryWhole("C:\\AAADEPOT\\D88XXXXX", files), 0);
    EXPECT_EQ(DosReadAll("C:\\AAADEPOT\\D88XXXXX\\stamm.dat"), "line\r\n");
}

// Removing a file, removing or exchanging folders, reading a folder whole and taking a lock:
// a host call of the step that fails from its first call on fails the step with its code,
// and no file changes.
TEST_F(DosFsTest, WholeFolderStepsAndTheLockFailWithTheirCodeAndChangeNothing) {
    const auto put = [] {
        WriteDriveFile("AAADEPOT/A/x.dat", "1");
        WriteDriveFile("AAADEPOT/B/y.dat", "2");
        WriteDriveFile("AAADEPOT/f.dat", "3");
    };
    std::vector<DosNewFile> read;
    const auto lock = [] {
        FileLock taken;
        std::string holder;
        const LockResult result = LockFile("C:\\AAADEPOT\\A\\sperre.dat", "1,\"x\"\r\n", taken, holder);
        const int code = result == LockResult::Failed ? DosCodeFromErrno(taken.error) : 0;
        UnlockFile(taken);
        return code;
    };
    // A path that cannot be looked up (stat, or the folder listing that matches its names)
    // is not found (76).
    const struct {
        DosSysCall call;
        std::function<int()> step;
        int code;
    } cases[] = {
        {DosSysCall::Unlink, [] { return DosRemoveFile("C:\\AAADEPOT\\f.dat"); }, kErrDeviceIo},
        {DosSysCall::Stat, [] { return DosRemoveFile("C:\\AAADEPOT\\f.dat"); }, kErrPathNotFound},
        // Where it cannot step aside it is removed file by file: both failing fail it.
        {DosSysCall::Rename, [] {
             SetDosFault({DosSysCall::Unlink, 1, EIO, -1, true});
             return DosRemoveDirectoryWhole("C:\\AAADEPOT\\A");
         },
         kErrDeviceIo},
        {DosSysCall::Exchange, [] { return DosExchangeDirectories("C:\\AAADEPOT\\A", "C:\\AAADEPOT\\B"); },
         kErrDeviceIo},
        {DosSysCall::Stat, [] { return DosExchangeDirectories("C:\\AAADEPOT\\A", "C:\\AAADEPOT\\B"); },
         kErrPathNotFound},
        {DosSysCall::ReadFolder, [&] { return DosReadDirectoryWhole("C:\\AAADEPOT\\A", read); }, kErrPathNotFound},
        {DosSysCall::Open, [&] { return DosReadDirectoryWhole("C:\\AAADEPOT\\A", read); }, kErrDeviceIo},
        {DosSysCall::Read, [&] { return DosReadDirectoryWhole("C:\\AAADEPOT\\A", read); }, kErrDeviceIo},
        {DosSysCall::Open, lock, kErrDeviceIo},
        {DosSysCall::Stat, lock, kErrDeviceIo},
        {DosSysCall::Flock, lock, kErrDeviceIo},
    };
    put();
    const auto before = DriveFiles();
    for (const auto& c : cases) {
        const std::string what = SeamCallName(c.call);
        put();
        SetDosFault({c.call, 1, EIO, -1, true});
        EXPECT_EQ(c.step(), c.code) << what;
        ClearDosFaults();
        EXPECT_EQ(DriveFiles(), before) << what;
        EXPECT_TRUE(read.empty()) << what << ": nothing read is handed on";
    }
}

// The folder whose lock this program holds is known without a look at it; the one beside it
// is looked at as before, and an exchange of the two takes the knowing along with the folder.
TEST_F(DosFsTest, AFolderWhoseLockIsHeldIsKnownWithoutALook) {
    WriteDriveFile("AAADEPOT/A/x.dat", "x");
    WriteDriveFile("AAADEPOT/B/y.dat", "y");
    FileLock lock;
    std::string holder;
    ASSERT_EQ(LockFile("C:\\AAADEPOT\\A\\sperre.dat", "1,\"x\"\r\n", lock, holder), LockResult::Taken);
    // The looks of the second of two reads in a row (the first may list the folder).
    const auto looksAt = [](const char* path, const char* bytes) {
        EXPECT_EQ(DosReadAll(path), bytes) << path;
        ClearDosFaults();
        EXPECT_EQ(DosReadAll(path), bytes) << path;
        return DosSysCallCount(DosSysCall::Stat) + DosSysCallCount(DosSysCall::ReadFolder);
    };
    EXPECT_EQ(looksAt("C:\\AAADEPOT\\A\\x.dat", "x"), 1) << "only the opened file's own look";
    EXPECT_GE(looksAt("C:\\AAADEPOT\\B\\y.dat", "y"), 2) << "and one at the folder not held";

    ASSERT_EQ(DosExchangeDirectories("C:\\AAADEPOT\\A", "C:\\AAADEPOT\\B"), 0);
    // What another hand puts into the folder not held is seen, whatever name it has now.
    looksAt("C:\\AAADEPOT\\A\\y.dat", "y");
    WriteDriveFile("AAADEPOT/A/Z.DAT", "z");
    looksAt("C:\\AAADEPOT\\A\\z.dat", "z");
    EXPECT_EQ(looksAt("C:\\AAADEPOT\\B\\x.dat", "x"), 1) << "known at its new name";
    UnlockFile(lock);
    EXPECT_GE(looksAt("C:\\AAADEPOT\\B\\x.dat", "x"), 2) << "let go: looked at again";
}

// In the folder whose lock this program holds a file looked at once is known: its size, the
// test for it and every kind of write need no look at it again, and what they answer follows
// the program's own appends, rewrites, truncations and removals. A failed write is forgotten,
// and once the lock goes what another hand changed is seen.
TEST_F(DosFsTest, TheFilesOfAHeldFolderAreKnownAfterOneLook) {
    WriteDriveFile("AAADEPOT/A/UM1.DAT", "ab");
    FileLock lock;
    std::string holder;
    ASSERT_EQ(LockFile("C:\\AAADEPOT\\A\\sperre.dat", "1,\"x\"\r\n", lock, holder), LockResult::Taken);
    const std::string um = "C:\\AAADEPOT\\A\\um1.dat", ak = "C:\\AAADEPOT\\A\\AK1.DAT";
    const auto sizeOf = [](const std::string& path) {
        std::uint64_t size = 0;
        const int code = DosFileSize(path, size);
        return code == 0 ? std::to_string(size) : "code " + std::to_string(code);
    };
    EXPECT_EQ(sizeOf(um), "2");  // the one look
    ClearDosFaults();
    EXPECT_EQ(DosPut(um, DosOpenMode::Append, "cd"), 0);
    EXPECT_EQ(sizeOf(um), "4");
    EXPECT_FALSE(DosFileExists(ak));
    EXPECT_EQ(sizeOf(ak), "code 53");
    EXPECT_EQ(DosPut(ak, DosOpenMode::Write, "record"), 0);
    EXPECT_TRUE(DosFileExists(ak));
    EXPECT_EQ(sizeOf(ak), "6");
    EXPECT_EQ(DosPut(ak, DosOpenMode::Write, "rec"), 0);
    EXPECT_EQ(sizeOf(ak), "3");
    EXPECT_EQ(DosTruncateFile(um, 1), 0);
    EXPECT_EQ(sizeOf(um), "1");
    EXPECT_EQ(DosReadAll(um), "a");
    EXPECT_EQ(DosRemoveFile(ak), 0);
    EXPECT_EQ(sizeOf(ak), "code 53");
    EXPECT_EQ(DosPut(ak, DosOpenMode::Append, "new"), 0);
    EXPECT_EQ(sizeOf(ak), "3");
    EXPECT_EQ(DosSysCallCount(DosSysCall::Stat) + DosSysCallCount(DosSysCall::Access) +
                  DosSysCallCount(DosSysCall::ReadFolder),
              0)
        << "no look at a known file";
    EXPECT_EQ(ReadDriveFile("AAADEPOT/A/UM1.DAT"), "a");
    EXPECT_EQ(ReadDriveFile("AAADEPOT/A/AK1.DAT"), "new");

    SetDosFault({DosSysCall::Write, 1, ENOSPC, 2});  // two bytes reach the file, then it is full
    EXPECT_EQ(DosPut(um, DosOpenMode::Append, "xyz"), 61);
    ClearDosFaults();
    EXPECT_EQ(sizeOf(um), "1");
    EXPECT_GT(DosSysCallCount(DosSysCall::Stat), 0) << "looked at again after the failure";

    UnlockFile(lock);
    WriteDriveFile("AAADEPOT/A/UM1.DAT", "changed");
    EXPECT_EQ(sizeOf(um), "7");
}

}  // namespace vermala
