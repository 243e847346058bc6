// Depots: directory names, opening by number, list or path, creating a depot (and refusing
// to create one over another's folder), and the autostart generator's settings file.
#include "shell/depots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "platform/dos_fs_faults.h"
#include "portfolio/depot_records.h"
#include "core/app_state.h"
#include "shell/error_handler.h"
#include "shell/master_data.h"
#include "support/session.h"
#include "support/test_depot_files.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

constexpr const char* kOpenPath = "C:\\AAADEPOT\\D5555XXX\\";
// Two depots' master data as the program writes them.
std::string Stamm5555() { return TestMasterDataLine(kSecondTestDepot); }
std::string Stamm1234() {
    return TestMasterDataLine({.securityCount = 4, .ownerFirstName = "Hans", .street = "Hauptstr. 1",
                               .postcodeTown = "12345 Ort", .bank = "Sparkasse", .accountNumber = "4711", .interestRate = 5.5f, .standardFeeKind = 2});
}

struct DepotsTest : ::testing::Test {
    void SetUp() override {
        StartScreen(5);
        InstallRunTimeHandlers();
        app.standardDrive = "C:\\";
        app.depotsDirectory = "AAADEPOT";
        // Depot 5555 is open; 1234 exists beside it.
        WriteDriveFile("AAADEPOT/D5555XXX/stamm.dat", Stamm5555());
        WriteDriveFile("AAADEPOT/D1234XXX/stamm.dat", Stamm1234());
        app.depotPath = kOpenPath;
        app.depotNumber = "5555";
        app.ownerName = "Alt";
        app.securityCount = 2;
    }

    static void ExpectDepot5555StillOpen() {
        EXPECT_EQ(app.depotPath, kOpenPath);
        EXPECT_EQ(app.depotNumber, "5555");
        EXPECT_EQ(app.ownerName, "Alt");
    }
    // "Depotaufruf" starts in its list: Tab leaves it for "&OK" and puts the selected entry
    // into the number field when it is a depot (the first entry, "..", is none).
    static void LeaveList() { PressTab(); }
    static void GoToEmptyNumberField() {
        LeaveList();
        PressAlt('D');
    }
};

TEST(DepotNamesTest, NumberBecomesAnEightCharacterUpperCaseDirectoryName) {
    const struct {
        const char* number;
        const char* directory;
    } cases[] = {{"12", "D12XXXXX"},      {"1234", "D1234XXX"}, {"123456", "D123456X"}, {"1234567", "D1234567"},
                 {"123456789", "D1234567"}, {"abc", "DABCXXXX"}, {"12  ", "D12XXXXX"}, {"", "DXXXXXXX"},
                 // backups: a mark that does not fit goes into the extension
                 {"1DM", "D1DMXXXX"}, {"1234DM9", "D1234DM9"}, {"12345DM", "D12345DM"}, {"12345DM2", "D12345XX.DM2"},
                 {"123456DM", "D123456X.DM"}, {"1234567DM", "D1234567.DM"}, {"12345678", "D1234567"}};
    for (const auto& c : cases) EXPECT_EQ(DepotDirectoryName(c.number), c.directory) << c.number;
}

TEST(DepotNamesTest, ListEntriesAreCutBeforeTheirFirstXAndLoseALeadingD) {
    const struct {
        const char* entry;
        const char* shown;
    } cases[] = {{"D1234XXX", "1234"}, {"D123456X", "123456"}, {"D1234567", "1234567"}, {"..", ".."},
                 {"<-C->", "<-C->"},   {"ARCHIV", "ARCHIV"},    {"DATEN", "ATEN"},       {"TEXTE", "TE"},
                 {"D123456X.DM", "123456DM"}, {"D12345XX.DM2", "12345DM2"}, {"D1234567.DM", "1234567DM"},
                 {"D12XXXXX.TXT", "12"}};
    for (const auto& c : cases) EXPECT_EQ(ShortDepotEntry(c.entry), c.shown) << c.entry;
}

// Each depot number of one to seven digits has backup names DM, DM2 ... DM9 (as far as the
// number field takes them) of its own: no two share a folder, none is a depot's folder, and
// the list shows each as the number that opens it.
TEST(DepotNamesTest, EveryDepotNumberHasBackupFoldersOfItsOwn) {
    std::map<std::string, std::string> owner;  // folder -> number
    for (const std::string digits : {"1", "12", "123", "1234", "12345", "123456", "1234567", "2", "23456", "234567"}) {
        std::vector<std::string> names = {digits};
        for (int k = 1; k <= 9; ++k) {
            const std::string name = digits + "DM" + (k == 1 ? "" : std::to_string(k));
            if (name.size() <= 9) names.push_back(name);
        }
        EXPECT_GE(names.size(), 2u) << digits;
        for (const std::string& name : names) {
            const std::string folder = DepotDirectoryName(name);
            const auto [it, fresh] = owner.emplace(folder, name);
            EXPECT_TRUE(fresh) << name << " and " << it->second << " share " << folder;
            EXPECT_EQ(DepotDirectoryName(ShortDepotEntry(folder)), folder) << name;
        }
    }
}

TEST_F(DepotsTest, DepotListIsShortSortedAndCountedOnTheListCaption) {
    fs::create_directories(DrivePath("AAADEPOT/D42XXXXX"));
    std::vector<std::string> entries;
    int count = 0;
    ListDepots(entries, count);
    EXPECT_EQ(std::vector<std::string>(entries.begin() + 1, entries.begin() + 1 + count),
              (std::vector<std::string>{"..", "1234", "42", "5555", "<-A->", "<-B->", "<-C->"}));

    // The dialog waits in its list: caption, count and the entries are on the screen.
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(OpenDepot(), HeadlessScriptExhausted);
    const std::string screen = ScreenDump();
    EXPECT_NE(screen.find("┌Liste 7───────┐"), std::string::npos) << screen;
    EXPECT_NE(screen.find("│ 1234        ↕│"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Welches Depot soll jetzt"), std::string::npos) << screen;
}

TEST_F(DepotsTest, TypedNumberOpensThatDepotAndTakesItsMasterData) {
    LeaveList();
    PressAlt('D');
    TypeText("1234");
    PressEnter();
    OpenDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234XXX\\");
    // The depot now open is the one a later failure falls back on.
    EXPECT_EQ(app.previousDepotPath, "C:\\AAADEPOT\\D1234XXX\\");
    EXPECT_EQ(app.depotNumber, "1234");
    EXPECT_EQ(app.ownerName, "Muster");
    EXPECT_EQ(app.securityCount, 4);
    EXPECT_EQ(app.depotNotFound, 0);
}

TEST_F(DepotsTest, AMissingSecurityFileAfterAnOpenKeepsTheDepotJustOpened) {
    LeaveList();
    PressAlt('D');
    TypeText("1234");
    PressEnter();
    OpenDepot();
    ASSERT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234XXX\\");
    PressEsc();  // closes the "Depot nicht auffindbar" help
    ReadSecurityRecord("999999");
    EXPECT_EQ(LastErrorCode(), 53);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234XXX\\") << "a later write would land in depot 5555";
    EXPECT_EQ(HeadlessPending(), 0u);
}

TEST_F(DepotsTest, ChosenListEntryOpensItsDepot) {
    PressExtended(kScanDown);  // "..", then 1234
    PressEnter();
    OpenDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(app.depotNumber, "1234");
    EXPECT_EQ(app.ownerName, "Muster");
}

TEST_F(DepotsTest, NumberWithoutADepotShowsItsHelpAndKeepsTheOpenDepot) {
    for (const char* number : {"9999", "ab"}) {
        GoToEmptyNumberField();
        TypeText(number);
        PressEnter();
        PressEsc();  // the help "Depot nicht auffindbar"
        OpenDepot();
        EXPECT_EQ(HeadlessPending(), 0u) << number;
        EXPECT_EQ(app.helpTopic, "Depot nicht auffindbar");
        EXPECT_EQ(app.depotNotFound, 1);
        ExpectDepot5555StillOpen();
    }
}

TEST_F(DepotsTest, ListEntriesThatAreNoDepotsNeverFillTheNumberField) {
    // The list: "..", 1234, 5555, the drives <-A->, <-B->, <-C->, and the folder DATEN as "ATEN".
    fs::create_directories(DrivePath("AAADEPOT/DATEN"));
    for (int downs : {0, 4, 6}) {
        for (int i = 0; i < downs; ++i) PressExtended(kScanDown);
        PressEnter();
        OpenDepot();
        EXPECT_EQ(HeadlessPending(), 0u) << downs;
        EXPECT_EQ(app.depotNotFound, 0) << downs;
        EXPECT_EQ(ScreenRow(1).find("Fehlercode"), std::string::npos) << downs;
        ExpectDepot5555StillOpen();
    }
    // Leaving the list for the field: the number typed there is the whole number.
    LeaveList();
    PressAlt('D');
    TypeText("1234");
    PressEnter();
    OpenDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(app.depotNumber, "1234");
}

TEST_F(DepotsTest, EmptyNumberWithOkOrCancelKeepsTheOpenDepot) {
    GoToEmptyNumberField();
    PressAlt('O');
    OpenDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    ExpectDepot5555StillOpen();
    EXPECT_EQ(app.previousDepotPath, kOpenPath);

    app.previousDepotPath.clear();
    LeaveList();
    PressAlt('D');
    TypeText("1234");
    PressAlt('A');
    OpenDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    ExpectDepot5555StillOpen();
    EXPECT_EQ(app.previousDepotPath, "") << "cancel ends before anything is prepared";
}

TEST_F(DepotsTest, UnsavedMasterDataAreOfferedBeforeAnotherDepotOpens) {
    app.masterDataChanged = 1;
    LeaveList();
    PressAlt('D');
    TypeText("1234");
    PressEnter();
    PressEnter();  // "Ja": the open depot's data are saved first
    OpenDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D5555XXX/stamm.dat").substr(0, 14), "2,\"5555\",\"Alt\"");
    EXPECT_EQ(app.depotNumber, "1234");
    EXPECT_EQ(app.masterDataChanged, 0);
}

TEST_F(DepotsTest, SpecialPathGetsExactlyOneFinalBackslash) {
    WriteDriveFile("ANDERS/stamm.dat", Stamm1234());
    for (const char* typed : {"C:\\ANDERS", "C:\\ANDERS\\"}) {
        app.depotPath = kOpenPath;
        LeaveList();
        PressAlt('P');
        TypeText(typed);
        PressEnter();
        OpenDepot();
        EXPECT_EQ(HeadlessPending(), 0u) << typed;
        EXPECT_EQ(app.depotNumber, "1234");
        // The stored path replaces the one typed.
        EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234XXX\\");
    }
}

TEST_F(DepotsTest, SpecialPathWithoutADepotKeepsTheOpenDepot) {
    LeaveList();
    PressAlt('P');
    TypeText("C:\\NIRGENDS");
    PressAlt('O');
    PressEsc();
    OpenDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(app.depotNotFound, 1);
    ExpectDepot5555StillOpen();
}

TEST_F(DepotsTest, NewDepotGetsItsFolderMasterDataAndThreeEmptyFiles) {
    fs::remove_all(DrivePath("AAADEPOT/D1234XXX"));
    TypeText("1234");
    PressEnter();
    TypeText("d");  // "DM" to the currency question
    TypeText("Muster");
    PressTab();
    TypeText("Hans");
    PressTab();
    TypeText("Hauptstr. 1");
    PressTab();
    TypeText("12345 Ort");
    PressTab();
    TypeText("Sparkasse");
    PressTab();
    TypeText("4711");
    PressTab();
    TypeText("5.5");
    PressTab();
    TypeText("1");
    PressTab();
    TypeText(".5");
    PressTab();
    TypeText("2");
    PressTab();
    TypeText("2");
    PressAlt('E');
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/stamm.dat"),
              "0,\"1234\",\"Muster\",\"Hans\",\"Hauptstr. 1\",\"12345 Ort\",\"Sparkasse\",\"4711\",5.5,1,.5,0,2,"
              "\"C:\\AAADEPOT\\D1234XXX\\\"\r\n");
    for (const char* name : {"aktienli.dat", "aktienso.dat", "ertrag.dat"}) {
        ASSERT_TRUE(fs::exists(DrivePath(std::string("AAADEPOT/D1234XXX/") + name))) << name;
        EXPECT_EQ(fs::file_size(DrivePath(std::string("AAADEPOT/D1234XXX/") + name)), 0u) << name;
    }
    EXPECT_EQ(app.depotNumber, "1234");
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234XXX\\");
    EXPECT_EQ(app.securityCount, 0);
    EXPECT_EQ(app.newDepotMode, 0);
    EXPECT_EQ(app.masterDataChanged, 0);
}

TEST_F(DepotsTest, NewDepotNumberIsStoredInUpperCaseAndCancelInTheMasterDataStillCreates) {
    TypeText("12ab");
    PressEnter();
    TypeText("d");  // "DM" to the currency question
    PressAlt('H');
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(app.depotNumber, "12AB");
    EXPECT_EQ(app.ownerName, "");
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D12ABXXX/stamm.dat"),
              "0,\"12AB\",\"\",\"\",\"\",\"\",\"\",\"\",0,0,0,0,0,\"C:\\AAADEPOT\\D12ABXXX\\\"\r\n");
}

TEST_F(DepotsTest, NewDepotsFilesGoIntoItsNewFolderWhenAnotherDepotsPathWasTyped) {
    fs::remove_all(DrivePath("AAADEPOT/D1234XXX"));
    WriteDriveFile("AAADEPOT/D5555XXX/aktienli.dat", "\"123456\",\"Aktie\"\r\n");
    TypeText("1234");
    PressEnter();
    TypeText("d");  // "DM" to the currency question
    for (int i = 0; i < 11; ++i) PressTab();  // to "Standard Pfad"
    TypeText("C:\\AAADEPOT\\D5555XXX\\");
    PressAlt('E');
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    // Depot 5555 keeps its own master data and lists; 1234 gets its files in its folder.
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D1234XXX\\");
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D5555XXX/stamm.dat"), Stamm5555());
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D5555XXX/aktienli.dat"), "\"123456\",\"Aktie\"\r\n");
    EXPECT_NE(ReadDriveFile("AAADEPOT/D1234XXX/stamm.dat").find("\"1234\""), std::string::npos);
    for (const char* name : {"aktienli.dat", "aktienso.dat", "ertrag.dat"})
        EXPECT_TRUE(fs::exists(DrivePath(std::string("AAADEPOT/D1234XXX/") + name))) << name;
}

TEST_F(DepotsTest, NonNumericNumberCreatesNothing) {
    for (const char* number : {"abc", "0", "000", ""}) {
        TypeText(number);
        PressEnter();
        PressEnter();  // the message "Depotnummer ist nicht numerisch"
        CreateDepot();
        EXPECT_EQ(HeadlessPending(), 0u) << number;
        ExpectDepot5555StillOpen();
    }
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(DrivePath("AAADEPOT"))) folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"D1234XXX", "D5555XXX"}));
}

TEST_F(DepotsTest, ExistingFolderIsReportedAndAnotherDepotsFilesStayUntouched) {
    WriteDriveFile("AAADEPOT/D1234XXX/aktienli.dat", "\"123456\",\"Aktie\"\r\n");
    TypeText("1234");
    PressEnter();
    PressEsc();  // the help after "Fehlercode : 75"
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u) << "no master-data dialog after the failure";
    EXPECT_EQ(LastErrorCode(), 75);
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/stamm.dat"), Stamm1234());
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/aktienli.dat"), "\"123456\",\"Aktie\"\r\n");
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D1234XXX/ertrag.dat")));
    ExpectDepot5555StillOpen();
    EXPECT_EQ(app.securityCount, 2);
}

TEST_F(DepotsTest, MissingDepotRootIsReportedAndNothingIsCreated) {
    app.depotsDirectory = "FEHLT";
    app.previousDepotPath = "C:\\AAADEPOT\\D1234XXX\\";
    TypeText("77");
    PressEnter();
    PressEsc();  // the help "Depot nicht auffindbar"
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(LastErrorCode(), 76);
    EXPECT_FALSE(fs::exists(DrivePath("FEHLT")));
    ExpectDepot5555StillOpen();
}

TEST_F(DepotsTest, CancelledNewDepotCreatesNothing) {
    TypeText("77");
    PressAlt('A');
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D77XXXXX")));
    ExpectDepot5555StillOpen();
}

// Depot 777 typed with an owner, then "Änd&erungen übernehmen".
void ScriptNewDepot777() {
    TypeText("777");
    PressEnter();
    TypeText("d");  // "DM" to the currency question
    TypeText("Neu");
    PressAlt('E');
}

std::vector<std::string> HostNames(const std::string& relative) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(DrivePath(relative))) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A full disk, a refused rename or a folder that cannot be made while the new depot is built:
// one report, no folder and no temporary one, and the open depot with exactly its data, so
// nothing of the failed depot can be saved anywhere afterwards.
TEST_F(DepotsTest, FailedNewDepotReportsOnceAndLeavesTheOpenDepotAsItWas) {
    const struct {
        DosFaultInjection fault;
        int code;
    } cases[] = {
        {{DosSysCall::Write, 1, ENOSPC}, 61},
        {{DosSysCall::Open, 3, ENOSPC}, 61},
        {{DosSysCall::Fsync, 1, EIO}, 57},
        {{DosSysCall::Rename, 1, EACCES}, 70},
        {{DosSysCall::Mkdir, 1, ENOSPC}, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        app.interestRate = 7.5f;
        app.previousDepotPath = "C:\\AAADEPOT\\D1234XXX\\";
        const AppState before = app;
        ScriptNewDepot777();
        PressEsc();  // the one help after the code
        SetDosFault(c.fault);
        CreateDepot();
        ClearDosFaults();
        EXPECT_EQ(HeadlessPending(), 0u) << "reported more than once, or not at all";
        EXPECT_EQ(RaisedErrorCount(), 1);
        EXPECT_EQ(LastErrorCode(), c.code);
        EXPECT_EQ(HostNames("AAADEPOT"), (std::vector<std::string>{"D1234XXX", "D5555XXX"}));
        ExpectDepot5555StillOpen();
        EXPECT_EQ(app.previousDepotPath, before.previousDepotPath);
        EXPECT_EQ(app.interestRate, 7.5f);
        EXPECT_EQ(app.securityCount, 2);
        EXPECT_EQ(app.masterDataChanged, 0);
        SaveMasterData();  // "Stammdaten speichern" afterwards: 5555's data into 5555's folder
        EXPECT_NE(ReadDriveFile("AAADEPOT/D5555XXX/stamm.dat").find("2,\"5555\",\"Alt\""), std::string::npos);
        EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/stamm.dat"), Stamm1234());
    }
}

TEST_F(DepotsTest, NewDepotWithAMistypedPathLivesInItsOwnFolderAndNoOtherDepotChanges) {
    TypeText("777");
    PressEnter();
    TypeText("d");  // "DM" to the currency question
    TypeText("Neu");
    for (int i = 0; i < 11; ++i) PressTab();  // to "Standard Pfad"
    HeadlessKey(kKeyCtrlY);  // Ctrl+Y empties the field
    TypeText("C:\\NIRGENDS\\");
    PressAlt('E');
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(app.depotPath, "C:\\AAADEPOT\\D777XXXX\\");
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D777XXXX/stamm.dat"),
              "0,\"777\",\"Neu\",\"\",\"\",\"\",\"\",\"\",0,0,0,0,0,\"C:\\AAADEPOT\\D777XXXX\\\"\r\n");
    // The new depot is open, so this program holds its lock.
    EXPECT_EQ(HostNames("AAADEPOT/D777XXXX"),
              (std::vector<std::string>{"aktienli.dat", "aktienso.dat", "ertrag.dat", "sperre.dat", "stamm.dat"}));
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D5555XXX/stamm.dat"), Stamm5555());
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/stamm.dat"), Stamm1234());
    EXPECT_FALSE(fs::exists(DrivePath("NIRGENDS")));
}

// What an interrupted creation left (no "stamm.dat", only empty files) is made anew; a folder
// with anything else in it belongs to someone and is refused.
TEST_F(DepotsTest, HalfMadeDepotFolderIsCreatedOverAndAnyOtherIsRefused) {
    WriteDriveFile("AAADEPOT/D777XXXX/aktienli.dat", "");
    WriteDriveFile("AAADEPOT/D777XXXX/ertrag.dat", "");
    ScriptNewDepot777();
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_EQ(app.depotNumber, "777");
    EXPECT_NE(ReadDriveFile("AAADEPOT/D777XXXX/stamm.dat").find("\"777\",\"Neu\""), std::string::npos);
    // The new depot is open, so this program holds its lock.
    EXPECT_EQ(HostNames("AAADEPOT/D777XXXX"),
              (std::vector<std::string>{"aktienli.dat", "aktienso.dat", "ertrag.dat", "sperre.dat", "stamm.dat"}));

    const struct {
        const char* file;
        const char* bytes;
    } owned[] = {{"stamm.dat", ""}, {"ertrag.dat", "\"010194\""}, {"SUB/x.dat", ""}};
    for (const auto& c : owned) {
        SCOPED_TRACE(c.file);
        SetUp();
        WriteDriveFile(std::string("AAADEPOT/D888XXXX/") + c.file, c.bytes);
        TypeText("888");
        PressEnter();
        PressEsc();  // the help after "Fehlercode : 75"
        CreateDepot();
        EXPECT_EQ(HeadlessPending(), 0u) << "no master-data dialog for a folder that cannot be made";
        EXPECT_EQ(LastErrorCode(), 75);
        EXPECT_EQ(ReadDriveFile(std::string("AAADEPOT/D888XXXX/") + c.file), c.bytes);
        ExpectDepot5555StillOpen();
    }
}

TEST_F(DepotsTest, UnsavedDataWhoseSaveFailedKeepTheOpenDepot) {
    app.masterDataChanged = 1;
    GoToEmptyNumberField();
    TypeText("1234");
    PressEnter();
    PressEnter();  // "Ja" to the save question
    PressEsc();    // the help after "Fehlercode : 61"
    SetDosFault({DosSysCall::Write, 1, ENOSPC});
    OpenDepot();
    ClearDosFaults();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(LastErrorCode(), 61);
    EXPECT_EQ(app.masterDataChanged, 1);
    ExpectDepot5555StillOpen();
}

struct AutostartTest : DepotsTest {
    // Fields 2, 6-11 carry values of their own so a writer that loses them shows.
    const std::string kSettings =
        "\"Kein Autostartpfad\",7,0,\"AAADEPOT\",\"C:\\\",14,1,1,0,9,\"RESERVE\"\r\n";
    void SetUp() override {
        DepotsTest::SetUp();
        WriteDriveFile("startfil.dat", kSettings);
        app.foregroundColour = 3;
        app.soundOn = 0;
    }
};

TEST_F(AutostartTest, OkWithTheConfirmedPathWritesPathAndFlagAndKeepsTheOtherFields) {
    PressAlt('O');
    PressEnter();  // "Ist der Pfad richtig?" - Ja
    AutostartGenerator();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(ReadDriveFile("startfil.dat"), "\"C:\\AAADEPOT\\D5555XXX\\\",7,1,\"AAADEPOT\",\"C:\\\",14,1,1,0,9,\"RESERVE\"\r\n");
    EXPECT_EQ(app.autostartFlag, 1);
    // The running program keeps its own depot and settings.
    ExpectDepot5555StillOpen();
    EXPECT_EQ(app.foregroundColour, 3);
    EXPECT_EQ(app.soundOn, 0);
}

TEST_F(AutostartTest, ShownPathFollowsTheTypedNumber) {
    PressExtended(kScanDel);
    PressExtended(kScanDel);
    TypeText("12");
    PressEnter();
    PressAlt('O');
    PressEnter();
    AutostartGenerator();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(ReadDriveFile("startfil.dat"), "\"C:\\AAADEPOT\\D12XXXXX\\\",7,1,\"AAADEPOT\",\"C:\\\",14,1,1,0,9,\"RESERVE\"\r\n");
}

TEST_F(AutostartTest, PathShownInTheDialogAfterEnter) {
    PressEnter();
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(AutostartGenerator(), HeadlessScriptExhausted);
    EXPECT_NE(ScreenDump().find("C:\\AAADEPOT\\D5555XXX\\"), std::string::npos) << ScreenDump();
    EXPECT_NE(ScreenDump().find("zu finden in Pfad:"), std::string::npos);
}

TEST_F(AutostartTest, NoDepotStoresTheNoPathTextAndFlagZeroEvenWithATypedPath) {
    PressAlt('K');
    PressEnter();
    AutostartGenerator();
    EXPECT_EQ(ReadDriveFile("startfil.dat"), "\"Kein Autostartpfad\",7,0,\"AAADEPOT\",\"C:\\\",14,1,1,0,9,\"RESERVE\"\r\n");
    EXPECT_EQ(app.autostartFlag, 0);

    // Rejected: the typed path is stored as typed, its comma turned into a point.
    PressAlt('K');
    PressAlt('N');
    TypeText("D:\\DEPOT,1\\");
    PressEnter();
    AutostartGenerator();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(ReadDriveFile("startfil.dat"), "\"D:\\DEPOT.1\\\",7,0,\"AAADEPOT\",\"C:\\\",14,1,1,0,9,\"RESERVE\"\r\n");
}

TEST_F(AutostartTest, MissingSettingsFileIsCreatedWithTheOtherFieldsEmpty) {
    fs::remove(DrivePath("startfil.dat"));
    PressAlt('O');
    PressEnter();
    PressEsc();  // the help for the missing file
    AutostartGenerator();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(ReadDriveFile("startfil.dat"), "\"C:\\AAADEPOT\\D5555XXX\\\",0,1,\"AAADEPOT\",\"C:\\\",0,0,0,0,0,\"\"\r\n");
    ExpectDepot5555StillOpen();
    EXPECT_EQ(app.foregroundColour, 3);
}

// The currency question after the number: "EUR" by Enter writes the depot's settings file,
// Esc creates nothing.
TEST_F(DepotsTest, NewDepotAsksItsCurrencyOnceEurByDefaultAndEscCreatesNothing) {
    TypeText("77");
    PressEnter();
    PressEsc();
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D77XXXXX")));
    ExpectDepot5555StillOpen();

    TypeText("77");
    PressEnter();
    PressEnter();  // "EUR", the focused button
    TypeText("Neu");
    PressAlt('E');
    CreateDepot();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D77XXXXX/einstell.dat"), "\"EUR\",0,0\r\n");
    EXPECT_EQ(app.depotSettings.homeCurrency, HomeCurrency::Eur);
    EXPECT_EQ(HomeLabel().name, "EUR");
}

}  // namespace

}  // namespace vermala
