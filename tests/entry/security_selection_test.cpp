// The selection of a security in "Kennummern": typed WPKs filled to six characters, the
// list's entry, "A&lle" and "&Abbruch", and an empty index.
#include "entry/security_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "console/input_events.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "platform/headless/headless.h"
#include "platform/key_codes.h"
#include "shell/error_handler.h"
#include "support/depot_fixture.h"
#include "support/session.h"

namespace vermala {

namespace {

// Covers how a typed entry, a list entry or a button becomes the six-character WPK that
// SelectSecurity hands back. The plain tests take SixCharacterWpk and IsNoWpk alone; the fixture
// drives the whole dialog with queued keys over an index of three securities. The index file and
// app.securityCount are set separately, so a test that writes another index has to set the count
// as well. Select checks that the script was used up and returns the WPK.
struct SecuritySelectionTest : ::testing::Test {
    // Starts as a text no selection gives, so a call that leaves it alone is noticed. A second
    // Select in the same test starts from the first one's result.
    std::string wpk = "unset";

    void SetUp() override {
        StartScreen(5);
        InstallRunTimeHandlers();
        MakeTestDepot();
        WriteIndex("\"123456\",\"Alpha AG\"\r\n\"500000\",\"Beta, Bank\"\r\n\"654321\",\"Gamma\"\r\n");
        app.securityCount = 3;
    }

    static void WriteIndex(const std::string& bytes) { PutDepotFile("aktienso.dat", bytes); }

    std::string Select() {
        SelectSecurity(wpk);
        EXPECT_EQ(HeadlessPending(), 0u) << "keys left over";
        // The help topic has to be back at its neutral value once the dialog is closed.
        EXPECT_EQ(app.helpTopic, "keine Hilfe");
        return wpk;
    }
};

// Zeros are added on the right: "5" becomes 500000 and not 000005. Trailing blanks go first, so
// "12  " gives 120000, and a minus sign counts as one of the six characters.
TEST(SixCharacterWpkTest, ShortEntriesAreFilledWithZerosAndLongOnesCut) {
    const struct {
        const char* entry;
        const char* wpk;
    } cases[] = {{"5", "500000"},     {"123", "123000"},   {"123456", "123456"}, {"1234567", "123456"},
                 {"12  ", "120000"},  {"", "000000"},      {"0", "000000"},      {"1", "100000"},
                 {"-12345", "-12345"}};
    for (const auto& c : cases) EXPECT_EQ(SixCharacterWpk(c.entry), c.wpk) << c.entry;
}

// With a letter in it an entry is neither filled nor cut; an empty result means refused. "1e5" is
// therefore not taken as a number, and "A0 RPW" and "A-1234" fail in spite of their six
// characters.
TEST(SixCharacterWpkTest, AWknWithALetterIsTakenInCapitalsAndMustHaveSixCharacters) {
    const struct {
        const char* entry;
        const char* wpk;
    } cases[] = {{"A0RPWH", "A0RPWH"}, {"a0rpwh", "A0RPWH"}, {"A0rpWh  ", "A0RPWH"}, {"12345a", "12345A"},
                 {"a0rpw", ""},        {"A0RPWH7", ""},      {"A0 RPW", ""},         {"1e5", ""},
                 {"A-1234", ""}};
    for (const auto& c : cases) EXPECT_EQ(SixCharacterWpk(c.entry), c.wpk) << c.entry;
}

// "A00000" and "0A0000" hold no digit but 0 and still name a security, because a letter makes the
// entry more than a number.
TEST(SixCharacterWpkTest, OnlyADigitNumberOfValueZeroNamesNoSecurity) {
    const std::pair<const char*, bool> cases[] = {{"000000", true}, {"0", true},       {"-00000", true},
                                                  {"100000", false}, {"A00000", false}, {"1E0000", false},
                                                  {"0A0000", false}, {"500000", false}};
    for (const auto& [wpk, none] : cases) EXPECT_EQ(IsNoWpk(wpk), none) << wpk;
}

TEST_F(SecuritySelectionTest, TypedWpkIsFilledWithZeros) {
    TypeText("5");
    PressEnter();
    EXPECT_EQ(Select(), "500000");
}

TEST_F(SecuritySelectionTest, EnterOnAnEmptyFieldMeansNone) {
    PressEnter();
    EXPECT_EQ(Select(), "000000");
}

// Enter and "&OK" differ on an empty field: Enter gives 000000, while Alt+O takes the highlighted
// entry, at the start the first of the list.
TEST_F(SecuritySelectionTest, OkOnAnEmptyFieldTakesTheHighlightedEntry) {
    PressAlt('O');
    EXPECT_EQ(Select(), "123456");
}

// 654321 is typed both times and both times ignored. Alt+L gives 100000, the same value a typed
// "1" is filled to, and Alt+A gives 000000.
TEST_F(SecuritySelectionTest, AllWinsOverATypedWpkAndCancelGivesNone) {
    TypeText("654321");
    PressAlt('L');
    EXPECT_EQ(Select(), "100000");
    TypeText("654321");
    PressAlt('A');
    EXPECT_EQ(Select(), "000000");
}

TEST_F(SecuritySelectionTest, ListEntryGivesItsWpkAndName) {
    PressExtended(kScanShiftTab);  // from the field to the list
    PressExtended(kScanDown);
    PressEnter();
    EXPECT_EQ(Select(), "500000");
    // The list shows "500000 Beta, Bank", and the name is what follows the six characters of the
    // WPK, so it keeps its leading blank. The comma inside the quotes does not end the name.
    EXPECT_EQ(app.currentSecurityName, " Beta, Bank");
}

TEST_F(SecuritySelectionTest, EntryLastSelectedInTheListIsTakenByOkOnAnEmptyField) {
    PressExtended(kScanShiftTab);
    PressExtended(kScanDown);
    PressExtended(kScanDown);
    PressTab();  // leaves the list; the field is emptied for the next round
    PressAlt('O');
    EXPECT_EQ(Select(), "654321");
    EXPECT_EQ(app.currentSecurityName, " Gamma");
}

TEST_F(SecuritySelectionTest, ListHoldsNoMoreThanTheKnownSecurities) {
    // The index still has three lines; with a count of 2 the third, 654321, must stay out of the
    // list.
    app.securityCount = 2;
    HeadlessSetIdleLimit(0);
    EXPECT_THROW(SelectSecurity(wpk), HeadlessScriptExhausted);
    const std::string screen = ScreenDump();
    EXPECT_NE(screen.find("500000 Beta, Bank"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("654321"), std::string::npos) << screen;
}

TEST_F(SecuritySelectionTest, AWknTypedSmallComesInCapitalsByEnterAndByOk) {
    WriteIndex("\"123456\",\"Alpha AG\"\r\n\"A0RPWH\",\"iShares Core MSCI World\"\r\n");
    app.securityCount = 2;
    TypeText("a0rpwh");
    PressEnter();
    EXPECT_EQ(Select(), "A0RPWH");
    TypeText("A1EWWW");  // unknown to the depot: "&OK" takes it, not the highlighted entry
    PressAlt('O');
    EXPECT_EQ(Select(), "A1EWWW");
}

TEST_F(SecuritySelectionTest, AShortWknIsRefusedWithABeepAndLeftToBePutRight) {
    const int beeps = HeadlessBeepCount();
    TypeText("a0rp");
    PressEnter();
    // The refused "a0rp" is still in the field. End puts the cursor behind it, so "wh" completes
    // it to a0rpwh.
    PressExtended(kScanEnd);
    TypeText("wh");
    PressEnter();
    EXPECT_EQ(Select(), "A0RPWH");
    EXPECT_EQ(HeadlessBeepCount(), beeps + 1);
}

TEST_F(SecuritySelectionTest, WknsWithLettersAreListedAfterTheDigits) {
    WriteIndex("\"123456\",\"Alpha AG\"\r\n\"A0RPWH\",\"iShares\"\r\n");
    app.securityCount = 2;
    PressExtended(kScanShiftTab);
    PressExtended(kScanDown);
    PressEnter();
    EXPECT_EQ(Select(), "A0RPWH");
    EXPECT_EQ(app.currentSecurityName, " iShares");
}

TEST_F(SecuritySelectionTest, AnIsinTypedFindsItsSecurity) {
    // The ISIN is looked up in this file, which leads to the WPK in its first field. As the
    // security is known, no ISIN is kept for a new one.
    PutDepotFile("isin.dat", "\"500000\",\"DE0005000004\",0\r\n\"A0RPWH\",\"IE00B4L5Y983\",1\r\n");
    TypeText("ie00b4l5y983");
    PressEnter();
    EXPECT_EQ(Select(), "A0RPWH");
    EXPECT_EQ(IsinTypedForNewSecurity(), "");
    TypeText("DE0005000004");
    PressAlt('O');
    EXPECT_EQ(Select(), "500000");
}

// There is no isin.dat here, so the WKN comes out of the ISIN itself: characters 6 to 11 of
// DE000A1EWWW0 are A1EWWW.
TEST_F(SecuritySelectionTest, AnUnknownGermanIsinProposesItsWknAndKeepsTheIsin) {
    TypeText("DE000A1EWWW0");
    PressEnter();
    EXPECT_EQ(Select(), "A1EWWW");
    EXPECT_EQ(IsinTypedForNewSecurity(), "DE000A1EWWW0");
    TypeText("5");
    PressEnter();
    EXPECT_EQ(Select(), "500000");
    EXPECT_EQ(IsinTypedForNewSecurity(), "") << "a later selection forgets it";
}

TEST_F(SecuritySelectionTest, AnUnknownForeignIsinOrAWrongCheckDigitIsRefusedWithABeep) {
    const int beeps = HeadlessBeepCount();
    TypeText("IE00B4L5Y983");  // the depot does not know it, and it names no WKN
    PressEnter();
    // Ctrl+Y empties the field; without it the next entry would be added to the refused one.
    TypeText(std::string(1, kKeyCtrlY));
    TypeText("DE0008404006");  // a wrong check digit: no ISIN, and no WKN of six characters
    PressEnter();
    TypeText(std::string(1, kKeyCtrlY));
    TypeText("840400");
    PressEnter();
    EXPECT_EQ(Select(), "840400");
    // The refused DE0008404006 contains 840400, the very WPK typed afterwards, so the result alone
    // would not show the refusal. The two beeps do.
    EXPECT_EQ(HeadlessBeepCount(), beeps + 2);
}

TEST_F(SecuritySelectionTest, EmptyIndexStillTakesATypedWpkAndOkGivesNone) {
    WriteIndex("");
    app.securityCount = 0;
    PressAlt('U');  // the empty list: nothing happens, the field comes again
    HeadlessPause(500);  // Alt is held a moment after its key: a user's second combination comes later
    PressAlt('O');
    // With no entry to highlight, "&OK" on an empty field has nothing to take and gives 000000.
    EXPECT_EQ(Select(), "000000");
    TypeText("-12345");  // a DTB contract is never in the index but can be typed
    PressAlt('O');
    EXPECT_EQ(Select(), "-12345");
}

TEST_F(SecuritySelectionTest, ListEntryWithAShortWpkAndNoNameIsChosenWithAnEmptyName) {
    // An index written by hand or cut short: its list text is shorter than a WPK and a blank.
    WriteIndex("\"12\",\"\"\r\n");
    app.securityCount = 1;
    PressExtended(kScanShiftTab);
    PressEnter();
    // The index's "12" is filled up like a typed entry.
    EXPECT_EQ(Select(), "120000");
    EXPECT_EQ(app.currentSecurityName, "");
}

}  // namespace

}  // namespace vermala
