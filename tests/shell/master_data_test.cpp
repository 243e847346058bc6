// The master data: the dialog's acceptance rules, saving and loading "stamm.dat", and the
// prompt that protects unsaved changes.
#include "shell/master_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/input_events.h"
#include "console/screen.h"
#include "dialogs/dialog_tables.h"
#include "platform/cp437.h"
#include "core/app_state.h"
#include "shell/error_handler.h"
#include "core/run_time_error.h"
#include "support/session.h"

namespace vermala {

namespace {

namespace fs = std::filesystem;

// Spelt with the trailing backslash, because the tests compare `app.depotPath` with it byte for
// byte and file names are appended directly to the path.
constexpr const char* kDepotPath = "C:\\AAADEPOT\\D1234XXX\\";

// Every test starts with depot 1234 open, its folder present but holding no "stamm.dat", and the
// dialog's controls loaded but not filled. Tests of the accept and fill rules work on `controls`
// directly. Tests of `EditMasterData` queue their keys first, because the call runs the whole
// dialog before it returns.
struct MasterDataDialogTest : ::testing::Test {
    ControlArray controls;

    // May be called again within a test, as the last test does: `create_directories` accepts a
    // folder that is already there, and the fields set here are simply assigned anew.
    void SetUp() override {
        StartScreen(5);
        InstallRunTimeHandlers();
        fs::create_directories(DrivePath("AAADEPOT/D1234XXX"));
        app.standardDrive = "C:\\";
        app.depotsDirectory = "AAADEPOT";
        app.depotPath = kDepotPath;
        app.depotNumber = "1234";
        std::string title;
        int width = 0, height = 0;
        LoadDialog(kDialogMasterData, controls, title, width, height);
    }

    // Takes UTF-8 and stores CP437, while `Text` hands the control's bytes back unconverted.
    // Comparing `Text` with a literal therefore works for ASCII but not for umlauts.
    void Set(int control, const std::string& utf8) { SetControlText(controls[static_cast<std::size_t>(control)], ToCp437(utf8)); }
    std::string Text(int control) const { return ControlText(controls[static_cast<std::size_t>(control)]); }

    // The fractions 5.5 and 0.5 have exact binary forms, so the tests may compare the floats with
    // `EXPECT_EQ`. The DTB rate, the depot path and the changed mark are left as they were.
    static void FillOwner() {
        app.ownerName = "Muster";
        app.ownerFirstName = "Hans";
        app.street = "Hauptstr. 1";
        app.postcodeTown = "12345 Ort";
        app.bank = "Sparkasse";
        app.accountNumber = "4711";
        app.interestRate = 5.5f;
        app.feeRateShares = 1;
        app.feeRateBonds = 0.5f;
        app.standardFeeKind = 2;
        app.securityCount = 3;
    }
};

TEST_F(MasterDataDialogTest, FeeKindThreeAndAboveFourBecomeFourTheOthersStay) {
    // The order of the cases matters: "9" leaves 4 behind, so the 0 expected for the empty entry
    // after it must have been stored and cannot be a leftover.
    const struct {
        const char* entry;
        Amount stored;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 4}, {"4", 4}, {"5", 4}, {"7", 4}, {"9", 4}, {"", 0}, {"x", 0}};
    for (const auto& c : cases) {
        Set(kMasterStandardFeeKind, c.entry);
        AcceptMasterDataControls(controls);
        EXPECT_EQ(app.standardFeeKind, c.stored) << "entry '" << c.entry << "'";
    }
}

TEST_F(MasterDataDialogTest, RatesAreReadByTheirLeadingNumberAndTheDtbRateIsStoredAsZero) {
    // Reading stops at the first character that is no part of a number: "5.5%" gives 5.5, while
    // "abc" has no leading number and gives 0.
    Set(kMasterInterestRate, "5.5%");
    Set(kMasterFeeRateShares, "-1.25");
    Set(kMasterFeeRateBonds, "abc");
    Set(kMasterFeeRateDtb, "2");
    AcceptMasterDataControls(controls);
    EXPECT_EQ(app.interestRate, 5.5f);
    EXPECT_EQ(app.feeRateShares, -1.25f);
    EXPECT_EQ(app.feeRateBonds, 0);
    EXPECT_EQ(app.feeRateDtb, 0);
    EXPECT_EQ(app.masterDataChanged, 1);
}

// No reader takes a number of 10^10 or more back: such an entry keeps the value before it.
TEST_F(MasterDataDialogTest, ARateOf10To10OrMoreIsRefusedAndKeepsItsValue) {
    FillOwner();
    for (const char* typed : {"99999999999", "1E+38", "10000000000", "-1E+10"}) {
        SCOPED_TRACE(typed);
        // Without this reset, the code 6 of the round before would satisfy the check below even if
        // this round raised nothing.
        ResetRaisedErrors();
        Set(kMasterInterestRate, typed);
        Set(kMasterFeeRateShares, typed);
        // A valid entry beside the two refused ones: the refusal applies per field, so this rate
        // must still be taken.
        Set(kMasterFeeRateBonds, "2");
        // Queued before the call, since the help opens inside it and waits there for a key.
        PressEsc();  // the overflow's help
        AcceptMasterDataControls(controls);
        EXPECT_EQ(LastErrorCode(), 6);
        EXPECT_EQ(app.interestRate, 5.5f);
        EXPECT_EQ(app.feeRateShares, 1);
        EXPECT_EQ(app.feeRateBonds, 2);
    }
    // Below the limit of 10^10, and also below 2^24 = 16777216, so a float holds it exactly and
    // the comparison needs no tolerance.
    Set(kMasterInterestRate, "9999999");
    AcceptMasterDataControls(controls);
    EXPECT_EQ(app.interestRate, 9999999);
    // Set past the dialog's own check, so the save has to refuse the value itself. It then writes
    // nothing and leaves the changed mark at 1.
    app.interestRate = 1e20f;  // however it came there, it is not written
    SaveMasterData();
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/stamm.dat"), "");
    EXPECT_EQ(app.masterDataChanged, 1);
}

TEST_F(MasterDataDialogTest, DriveTakesTheFirstCharacterAndThePathEndsInOneBackslash) {
    // The first character is followed by a fixed ":\", so "C:\XYZ" loses its folder and becomes
    // "C:\". An empty entry has no first character and leaves just ":\".
    const struct {
        const char* entry;
        const char* drive;
    } drives[] = {{"C", "C:\\"}, {"C:", "C:\\"}, {"C:\\XYZ", "C:\\"}, {"D:\\", "D:\\"}, {"", ":\\"}};
    for (const auto& d : drives) {
        Set(kMasterStandardDrive, d.entry);
        AcceptMasterDataControls(controls);
        EXPECT_EQ(app.standardDrive, d.drive) << "entry '" << d.entry << "'";
    }
    // The depot's own folder, however it is spelt, ends in one backslash.
    for (const char* entry : {"C:\\AAADEPOT\\D1234XXX", "c:\\aaadepot\\d1234xxx\\", "C:\\AAADEPOT\\..\\AAADEPOT\\D1234XXX"}) {
        // An accepted spelling replaces the path, so each round starts again from the same one.
        app.depotPath = kDepotPath;
        Set(kMasterDepotPath, entry);
        EXPECT_EQ(AcceptMasterDataControls(controls), "") << entry;
        // The folder is compared by what it names, but the path is stored as typed: the third
        // entry keeps its ".." and only gains the closing backslash.
        EXPECT_EQ(app.depotPath, PathWithBackslash(ToCp437(entry))) << entry;
    }
    app.depotPath = kDepotPath;
}

// The path names where the data are saved and the next bookings go: any folder but the
// one the depot was opened (and locked) in is refused, the path stays and the user is told.
TEST_F(MasterDataDialogTest, APathNamingAnyOtherFolderIsRefusedAndThePathStays) {
    // This folder exists and holds a depot, so its refusal cannot come from a missing folder.
    // "C:\NEU\" and "Q:\X\" stand for folders that were not created.
    WriteDriveFile("AAADEPOT/D5555XXX/stamm.dat", "0,\"5555\"\r\n");
    for (const char* entry : {"C:\\AAADEPOT\\D5555XXX\\", "C:\\AAADEPOT\\D5555XXX", "C:\\NEU\\", "C:\\AAADEPOT\\", "", "Q:\\X\\"}) {
        Set(kMasterDepotPath, entry);
        Set(kMasterOwnerName, "Neu");
        const std::string refused = AcceptMasterDataControls(controls);
        EXPECT_EQ(app.depotPath, kDepotPath) << entry;
        EXPECT_EQ(refused.find("Standard Pfad " + PathWithBackslash(entry) + " ist nicht der Ordner"), 0u) << refused;
        EXPECT_EQ(app.ownerName, "Neu") << "the other fields are taken";
    }
    // The dialog shows the refusal; saving then writes the depot's own file only.
    const std::string other = ReadDriveFile("AAADEPOT/D5555XXX/stamm.dat");
    app.masterDataChanged = 0;
    PressAlt('P');
    for (int i = 0; i < 8; ++i) PressExtended(kScanRight);  // "C:\AAADEPOT\D" stays
    // Typed over "1234", this turns the path into "C:\AAADEPOT\D5555XXX\", the folder of the other
    // depot.
    TypeText("5555");
    PressAlt('E');
    // With no idle time allowed, the first wait without a queued key throws. The exception ends
    // the call while the message is still on the screen, where `ScreenDump` can find it.
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(EditMasterData(), HeadlessScriptExhausted);  // the message waits for a key
    EXPECT_NE(ScreenDump().find("ist nicht der Ordner"), std::string::npos) << ScreenDump();
    SaveMasterData();
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D5555XXX/stamm.dat"), other);
    EXPECT_NE(ReadDriveFile("AAADEPOT/D1234XXX/stamm.dat").find("\"C:\\AAADEPOT\\D1234XXX\\\""), std::string::npos);
}

TEST_F(MasterDataDialogTest, FieldsShowTheDataAndANewDepotStartsEmpty) {
    FillOwner();
    app.standardFeeKind = 4;
    FillMasterDataControls(controls);
    EXPECT_EQ(Text(kMasterDepotNumber), "1234");
    EXPECT_EQ(Text(kMasterOwnerName), "Muster");
    EXPECT_EQ(Text(kMasterAccountNumber), "4711");
    EXPECT_EQ(Text(kMasterInterestRate), "5.5");
    EXPECT_EQ(Text(kMasterFeeRateBonds), ".5");
    EXPECT_EQ(Text(kMasterStandardFeeKind), "4");
    EXPECT_EQ(Text(kMasterDepotPath), kDepotPath);

    ControlArray fresh;
    std::string title;
    int width = 0, height = 0;
    LoadDialog(kDialogMasterData, fresh, title, width, height);
    // `app` still holds Muster's data here, so the empty fields below come from this mode and not
    // from empty data. Only the depot number and path are shown.
    app.newDepotMode = 1;
    FillMasterDataControls(fresh);
    EXPECT_EQ(ControlText(fresh[kMasterDepotNumber]), "1234");
    EXPECT_EQ(ControlText(fresh[kMasterDepotPath]), kDepotPath);
    EXPECT_EQ(ControlText(fresh[kMasterOwnerName]), "");
    EXPECT_EQ(ControlText(fresh[kMasterInterestRate]), "");
    EXPECT_EQ(ControlText(fresh[kMasterStandardFeeKind]), "");
}

TEST_F(MasterDataDialogTest, AnUntouchedPathLongerThanItsFieldIsKeptWhole) {
    const std::string deep = "C:\\VERWALT\\PRIVAT\\DEPOTS\\BANKEINS\\";  // 34 characters
    app.depotPath = deep;
    FillMasterDataControls(controls);
    // The field holds 32 of the 34 characters, so its text names a different folder from the one
    // open. Accepting has to recognise an untouched field, or the path would be cut or refused.
    EXPECT_EQ(Text(kMasterDepotPath).size(), 32u);
    AcceptMasterDataControls(controls);
    EXPECT_EQ(app.depotPath, deep);
    Set(kMasterDepotPath, "C:\\KURZ");
    AcceptMasterDataControls(controls);
    EXPECT_EQ(app.depotPath, deep) << "another folder is refused";
}

TEST_F(MasterDataDialogTest, DialogTakesTheTypedDataOnAccept) {
    FillOwner();
    // Name: replace "Muster" by typing over it, then Tab to the DTB fee and the fee kind.
    TypeText("Meier ");
    for (int i = 0; i < 9; ++i) PressTab();
    TypeText("7");  // DTB fee
    PressTab();
    TypeText("3");  // fee kind over the shown 2
    PressAlt('E');
    EditMasterData();
    // Nothing left in the queue shows that the dialog took each key and did not close early.
    EXPECT_EQ(HeadlessPending(), 0u);
    // The blank typed after "Meier" overwrites the "r" of the six-letter "Muster"; the stored name
    // comes back without it.
    EXPECT_EQ(app.ownerName, "Meier");
    EXPECT_EQ(app.ownerFirstName, "Hans");
    EXPECT_EQ(app.feeRateDtb, 0);
    EXPECT_EQ(app.standardFeeKind, 4);
    EXPECT_EQ(app.depotPath, kDepotPath);
    EXPECT_EQ(app.masterDataChanged, 1);
    EXPECT_EQ(app.helpTopic, "Stammdaten");
}

TEST_F(MasterDataDialogTest, CancelChangesNothingExceptForANewDepot) {
    FillOwner();
    TypeText("Meier ");
    PressAlt('H');
    EditMasterData();
    EXPECT_EQ(app.ownerName, "Muster");
    EXPECT_EQ(app.masterDataChanged, 0);

    // A new depot's fields start empty, and cancelling accepts them like the accept button.
    app.newDepotMode = 1;
    TypeText("Neu");
    PressAlt('H');
    EditMasterData();
    EXPECT_EQ(app.ownerName, "Neu");
    // "Hans" and the rate 5.5 from `FillOwner` are replaced by the empty fields: cancelling a new
    // depot takes over untouched fields too.
    EXPECT_EQ(app.ownerFirstName, "");
    EXPECT_EQ(app.interestRate, 0);
    EXPECT_EQ(app.masterDataChanged, 1);
}

TEST_F(MasterDataDialogTest, EnterInAFieldRunsTheDialogAgainFromTheFirstField) {
    FillOwner();
    PressTab();
    TypeText("Otto");
    PressEnter();  // back to the name field
    // The second pass starts in the name field again and keeps what the first pass typed, so
    // "Otto" survives although it is not entered again.
    TypeText("Maier ");
    PressAlt('E');
    EditMasterData();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(app.ownerFirstName, "Otto");
    EXPECT_EQ(app.ownerName, "Maier");
}

TEST_F(MasterDataDialogTest, SaveWritesTheFourteenItemsAndLoadBringsThemBackWithTheStoredPath) {
    FillOwner();
    app.masterDataChanged = 1;
    SaveMasterData();
    // The security count comes first and the path last. Texts are quoted and numbers are not, a
    // fraction has no leading zero (".5"), and the 0 after it is the DTB rate.
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/stamm.dat"),
              "3,\"1234\",\"Muster\",\"Hans\",\"Hauptstr. 1\",\"12345 Ort\",\"Sparkasse\",\"4711\",5.5,1,.5,0,2,"
              "\"C:\\AAADEPOT\\D1234XXX\\\"\r\n");
    EXPECT_EQ(app.masterDataChanged, 0);

    // A depot moved to another folder still names its old one: loading takes the stored path.
    fs::create_directories(DrivePath("ANDERS"));
    fs::copy_file(DrivePath("AAADEPOT/D1234XXX/stamm.dat"), DrivePath("ANDERS/stamm.dat"));
    // Clears the fields, so the values checked below can only have come from the copied file.
    app = AppState{};
    app.depotPath = "C:\\ANDERS\\";
    app.masterDataChanged = 1;
    LoadMasterData();
    EXPECT_EQ(app.depotPath, kDepotPath);
    EXPECT_EQ(app.ownerName, "Muster");
    EXPECT_EQ(app.feeRateBonds, 0.5f);
    EXPECT_EQ(app.securityCount, 3);
    EXPECT_EQ(app.masterDataChanged, 1) << "loading keeps the next exit asking";
}

// A crash between a booking's appends and its "AK" rewrite: opening the depot takes it back
// and says so; a booking that had reached "AK" stands, and nothing is said.
TEST_F(MasterDataDialogTest, LoadingTakesBackABookingACrashCutOff) {
    FillOwner();
    SaveMasterData();
    const std::string ak = "40,25.25,\"010394\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n";
    const std::string um = "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";
    const std::string booked = um + "\"020394\",\"K\",1,1,0,1,41,1,1,0,\"DM\",1,1\r\n";
    // The note holds the length of the "UM" file before the booking, here 33 bytes, and the "AK"
    // line as it was then. Together they are enough to recognise and undo a booking that was cut
    // off.
    const std::string note = "\"654321\",\"K\",\"" + std::to_string(um.size()) + "\",\"\",\"\",\"\",3," + ak;
    // "AK" still equals the line in the note, which marks the booking as unfinished, so the "UM"
    // file goes back to its first 33 bytes.
    WriteDriveFile("AAADEPOT/D1234XXX/AK654321.dat", ak);
    WriteDriveFile("AAADEPOT/D1234XXX/UM654321.dat", booked);
    WriteDriveFile("AAADEPOT/D1234XXX/buchung.dat", note);
    EXPECT_THROW(LoadMasterDataCommand(), HeadlessScriptExhausted);  // the message waits for a key
    EXPECT_NE(ScreenDump().find("Die letzte Buchung wurde nicht beendet"), std::string::npos) << ScreenDump();
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/UM654321.dat"), um);
    // The note is emptied once it has been dealt with, so the next load does not act on it again.
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/buchung.dat"), "");
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/AK654321.dat"), ak);
}

TEST_F(MasterDataDialogTest, LoadingKeepsABookingThatReachedItsAkRewrite) {
    FillOwner();
    SaveMasterData();
    const std::string ak = "40,25.25,\"010394\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n";
    const std::string um = "\"\",\" \",0,0,0,0,0,0,1,0,\"DM\",1,1\r\n";
    const std::string booked = um + "\"020394\",\"K\",1,1,0,1,41,1,1,0,\"DM\",1,1\r\n";
    const std::string note = "\"654321\",\"K\",\"" + std::to_string(um.size()) + "\",\"\",\"\",\"\",3," + ak;
    // The "AK" line after the purchase of 1 at 1: 40 + 1 = 41 held, at (40 × 25.25 + 1 × 1) / 41 =
    // 24.65854 on average. It differs from the line in the note, so the booking stands.
    const std::string akAfter = "41,24.65854,\"020394\",25,1,0,\"DM\",1,1,1,0,\"010195\"\r\n";
    WriteDriveFile("AAADEPOT/D1234XXX/AK654321.dat", akAfter);
    WriteDriveFile("AAADEPOT/D1234XXX/UM654321.dat", booked);
    WriteDriveFile("AAADEPOT/D1234XXX/buchung.dat", note);
    // No key is queued and no exception expected: a message here would wait for a key and fail the
    // test.
    LoadMasterDataCommand();
    EXPECT_EQ(ScreenDump().find("nicht beendet"), std::string::npos) << ScreenDump();
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/UM654321.dat"), booked);
    EXPECT_EQ(ReadDriveFile("AAADEPOT/D1234XXX/buchung.dat"), "");
}

TEST_F(MasterDataDialogTest, AFailedSaveLeavesTheDataMarkedUnsaved) {
    // This folder is not created, so the save cannot open its file.
    app.depotPath = "C:\\FEHLT\\";
    app.previousDepotPath = "C:\\FEHLT\\";
    app.masterDataChanged = 1;
    PressEsc();  // the help "Depot nicht auffindbar"
    SaveMasterData();
    EXPECT_EQ(app.masterDataChanged, 1);
}

TEST_F(MasterDataDialogTest, MissingStammDatKeepsTheFieldsAndTheMenuLoadKeepsTheOpenPath) {
    FillOwner();
    // A different previous path makes a fallback visible: if the failed load switched to it, the
    // next save would put Muster's data into that folder.
    app.previousDepotPath = "C:\\AAADEPOT\\D5555XXX\\";
    PressEsc();
    LoadMasterDataCommand();
    EXPECT_EQ(HeadlessPending(), 0u) << "the help was not shown";
    EXPECT_EQ(app.depotPath, kDepotPath) << "another depot's path under these data";
    EXPECT_EQ(app.ownerName, "Muster");
    EXPECT_EQ(app.depotNotFound, 1);
}

TEST_F(MasterDataDialogTest, ShortStammDatLeavesTheFieldsNotReadAndTheStoredPathUnused) {
    FillOwner();
    // Thirteen items, without the path at the end. Values read before the failure are kept, so the
    // count becomes 7, while the path stays the one the depot was opened with.
    WriteDriveFile("AAADEPOT/D1234XXX/stamm.dat", "7,\"1234\",\"Neu\",\"Ida\",\"Weg 2\",\"1 Ort\",\"Bank\",\"1\",4,1,1,0,1\r\n");
    PressEsc();  // help after reading past the end
    LoadMasterData();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(app.ownerName, "Neu");
    EXPECT_EQ(app.standardFeeKind, 1);
    EXPECT_EQ(app.securityCount, 7);
    EXPECT_EQ(app.depotPath, kDepotPath);
}

TEST_F(MasterDataDialogTest, PromptSavesOnJaAndComesOncePerChange) {
    FillOwner();
    // With no key queued, a prompt would end in an exception, so a plain return shows that none
    // came.
    AskSaveMasterData();  // nothing changed: no prompt, no keys needed
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D1234XXX/stamm.dat")));

    app.masterDataChanged = 1;
    PressAlt('N');
    AskSaveMasterData();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_FALSE(fs::exists(DrivePath("AAADEPOT/D1234XXX/stamm.dat")));
    // "Nein" clears the mark as well, without writing a file, so the same change is not asked
    // about twice.
    EXPECT_EQ(app.masterDataChanged, 0);
    EXPECT_EQ(app.helpTopic, "Stammdaten retten");

    app.masterDataChanged = 1;
    PressEnter();  // the focus starts on "Ja"
    AskSaveMasterData();
    EXPECT_TRUE(fs::exists(DrivePath("AAADEPOT/D1234XXX/stamm.dat")));
    EXPECT_EQ(app.masterDataChanged, 0);
}

TEST_F(MasterDataDialogTest, PromptNamesTheDepotUnderTheTitle) {
    app.masterDataChanged = 1;
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(AskSaveMasterData(), HeadlessScriptExhausted);
    EXPECT_EQ(ScreenRow(6).find("Die momentanen Stammdaten des Depots 1234 sind verändert worden, und"), 0u)
        << ScreenDump();
    EXPECT_EQ(ScreenRow(7).find("seitdem nicht gespeichert worden."), 0u);
}

TEST_F(MasterDataDialogTest, DataWhoseSaveAtThePromptFailedStayUnsavedAndAreAskedForAgain) {
    FillOwner();
    app.depotPath = "C:\\FEHLT\\";
    app.previousDepotPath = kDepotPath;
    app.masterDataChanged = 1;
    PressEnter();  // "Ja"
    PressEsc();    // the help "Depot nicht auffindbar"
    AskSaveMasterData();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(app.masterDataChanged, 1) << "the edit would be lost at exit without another question";
    PressAlt('N');
    AskSaveMasterData();
    EXPECT_EQ(HeadlessPending(), 0u) << "the prompt did not come again";
    EXPECT_EQ(app.masterDataChanged, 0);
}

// Another depot's "stamm.dat" is read into empty data: what it cannot give never comes from
// the depot open before, and so is never saved into this one either.
TEST_F(MasterDataDialogTest, ADamagedValueOfAnotherDepotNeverShowsThePreviousDepotsValue) {
    FillOwner();
    // Differs both from the file's 3.25 and from the empty value 0, so the result tells the three
    // sources apart. Unlike the dialog, which reads "5.5%" as 5.5, the file reader rejects "3.25%"
    // with code 5 and the field stays 0.
    app.interestRate = 7.5f;
    app.previousDepotPath = "C:\\AAADEPOT\\D5555XXX\\";
    WriteDriveFile("AAADEPOT/D1234XXX/stamm.dat",
                   "0,\"1234\",\"Neu\",\"\",\"\",\"\",\"\",\"\",3.25%,1,1,0,1,\"C:\\AAADEPOT\\D1234XXX\\\"\r\n");
    PressEsc();  // the help after the damaged number
    LoadMasterData();
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(LastErrorCode(), 5);
    EXPECT_EQ(app.interestRate, 0.0f);
    EXPECT_EQ(app.street, "");
    EXPECT_EQ(app.securityCount, 0);
    EXPECT_EQ(app.ownerName, "Neu");
    EXPECT_EQ(app.depotPath, kDepotPath);
    EXPECT_EQ(app.previousDepotPath, kDepotPath) << "the depot just opened is the one to fall back on";
}

// With no depot open the three master-data entries say so plainly, change nothing and raise
// no code; the exit question can then never name an empty depot.
TEST_F(MasterDataDialogTest, WithoutAnOpenDepotTheMasterDataEntriesSaySo) {
    for (void (*entry)() : {&EditMasterData, &SaveMasterData, &LoadMasterDataCommand}) {
        for (const char* path : {"", "Kein Autostartpfad"}) {
            // The round before ended in an exception with its message still open, so the screen
            // and the handlers are set up afresh before the path is cleared.
            SetUp();
            app.depotPath = path;
            app.depotNumber.clear();
            HeadlessSetIdleLimit(0);
            EXPECT_THROW(entry(), HeadlessScriptExhausted);
            EXPECT_NE(ScreenDump().find("Es ist kein Depot geöffnet."), std::string::npos) << ScreenDump();
            EXPECT_EQ(RaisedErrorCount(), 0) << path;
            EXPECT_EQ(app.masterDataChanged, 0);
            EXPECT_EQ(app.depotPath, path);
            // The name that would result if "stamm.dat" were appended to the placeholder text as
            // if it were a folder.
            EXPECT_FALSE(fs::exists(DrivePath("Kein Autostartpfadstamm.dat")));
        }
    }
}

}  // namespace

}  // namespace vermala
