/*
 * Checks ListDirectory against a real directory tree that stands in for drive C. Tests build
 * folders and files under root, call ListDirectory with a DOS path and a file pattern, and then
 * read back the path, the two lists and their counts, which the call changes in place. Both lists
 * start at index 1, and the directory list runs from the parent entry through subdirectories to
 * the drive entries. The fixture starts a new session before each test and resets the DOS file
 * system afterwards.
 */
#include "dialogs/directory_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_fs.h"
#include "support/session.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

class DirectoryListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSession();
        root = SessionDriveC();
    }
    void TearDown() override { ResetDosFileSystem(); }

    static void MakeFile(const std::string& relative) { WriteDriveFile(relative, "x"); }

    // Drops the unused slot 0 and whatever lies behind the last counted entry. The list must hold
    // at least count + 1 strings, and a count still at -1 would give an invalid range.
    static std::vector<std::string> Entries(const std::vector<std::string>& list, int count) {
        return std::vector<std::string>(list.begin() + 1, list.begin() + 1 + count);
    }

    fs::path root;
    std::vector<std::string> files, directories;
    // The start value -1 is no possible result, so a count of 0 must have come from the call.
    int fileCount = -1, directoryCount = -1;
};

TEST_F(DirectoryListingTest, SubdirectoryListsParentSubdirectoriesSortedFilesAndDrives) {
    MakeFile("AAADEPOT/d0003/stamm.dat");
    MakeFile("AAADEPOT/D0001/stamm.dat");
    fs::create_directories(root / "AAADEPOT" / "ARCHIV");
    // Created in mixed case and out of order, so the expected DA.DAT, DZ.TXT shows both
    // upper-casing and sorting.
    MakeFile("AAADEPOT/dz.txt");
    MakeFile("AAADEPOT/Da.dat");
    MakeFile("AAADEPOT/other.dat");

    std::string path = "C:\\AAADEPOT";
    ListDirectory(path, "D*.*", files, fileCount, directories, directoryCount);
    EXPECT_EQ(path, "C:\\AAADEPOT\\");
    // Files match the pattern only (directories never), sorted; D0001 and D0003 are folders.
    EXPECT_EQ(Entries(files, fileCount), (std::vector<std::string>{"DA.DAT", "DZ.TXT"}));
    // Four is the smallest count for which the range below is valid. Here it is 7: the parent at
    // 1, subdirectories at 2 to 4 and drives at 5 to 7, so the range ends before index 5.
    ASSERT_GE(directoryCount, 4);
    EXPECT_EQ(directories[1], "..");
    std::vector<std::string> subdirectories(directories.begin() + 2, directories.begin() + directoryCount - 2);
    std::sort(subdirectories.begin(), subdirectories.end());
    EXPECT_EQ(subdirectories, (std::vector<std::string>{"ARCHIV", "D0001", "D0003"}));
    EXPECT_EQ(Entries(directories, directoryCount).back(), "<-C->");
    EXPECT_TRUE(files[0].empty());
    EXPECT_TRUE(directories[0].empty());
}

TEST_F(DirectoryListingTest, RootHasNoParentEntryAndABareDriveGetsNoBackslash) {
    fs::create_directories(root / "AAADEPOT");
    // The loop variable is a copy because ListDirectory may write to it; the other spelling of the
    // root stays unaffected.
    for (std::string path : {"C:", "C:\\"}) {
        const std::string given = path;
        ListDirectory(path, "*.*", files, fileCount, directories, directoryCount);
        EXPECT_EQ(path, given);
        EXPECT_EQ(Entries(directories, directoryCount),
                  (std::vector<std::string>{"AAADEPOT", "<-A->", "<-B->", "<-C->"}));
    }
}

TEST_F(DirectoryListingTest, DriveEntriesRunUpToTheHighestDriveFromCToI) {
    const fs::path other = root / "ANDERS";
    fs::create_directories(other);
    std::string path = "C:\\";
    // Only F is assigned here, yet D and E are expected too, because the drive entries have no
    // gaps below the highest one.
    SetDosDriveRoot('F', other.string());
    ListDirectory(path, "*.*", files, fileCount, directories, directoryCount);
    EXPECT_EQ(Entries(directories, directoryCount),
              (std::vector<std::string>{"ANDERS", "<-A->", "<-B->", "<-C->", "<-D->", "<-E->", "<-F->"}));
}

TEST_F(DirectoryListingTest, ADriveLinkedInTheWorkingDirectoryCounts) {
    fs::create_directories(root / "disk_d");
    fs::create_directory_symlink(root / "disk_d", root / "LAUFWERK.D");
    std::string path = "C:";
    ListDirectory(path, "*.*", files, fileCount, directories, directoryCount);
    const auto all = Entries(directories, directoryCount);
    ASSERT_GE(all.size(), 4u);
    // Folders under root are listed ahead of the drives, so only the last four entries are
    // compared.
    EXPECT_EQ(std::vector<std::string>(all.end() - 4, all.end()),
              (std::vector<std::string>{"<-A->", "<-B->", "<-C->", "<-D->"}));
}

TEST_F(DirectoryListingTest, NoMatchingFileGivesCountZero) {
    MakeFile("AAADEPOT/stamm.dat");
    std::string path = "C:\\AAADEPOT\\";
    ListDirectory(path, "D*.*", files, fileCount, directories, directoryCount);
    EXPECT_EQ(path, "C:\\AAADEPOT\\");
    EXPECT_EQ(fileCount, 0);
    EXPECT_EQ(Entries(directories, directoryCount), (std::vector<std::string>{"..", "<-A->", "<-B->", "<-C->"}));
}

TEST_F(DirectoryListingTest, ArraysGrowBeyondTheirGivenSize) {
    for (int i = 0; i < 60; ++i) MakeFile("MANY/F" + std::to_string(100 + i) + ".DAT");
    // Room for slot 0 and 50 names, while 60 files need 61 strings. Numbering from 100 keeps three
    // digits, so text order is also number order.
    files.assign(51, std::string());
    std::string path = "C:\\MANY";
    ListDirectory(path, "*.DAT", files, fileCount, directories, directoryCount);
    ASSERT_EQ(fileCount, 60);
    EXPECT_EQ(files[1], "F100.DAT");
    EXPECT_EQ(files[60], "F159.DAT");
}

}  // namespace

}  // namespace vermala
