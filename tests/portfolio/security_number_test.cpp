// Security numbers: the ISIN check, the WKN inside a German ISIN, and the depot's "isin.dat".
#include "portfolio/security_number.h"

#include <gtest/gtest.h>

#include <string>

#include "core/run_time_error.h"
#include "entry/open_depot.h"
#include "portfolio/security_isin.h"
#include "support/depot_fixture.h"

namespace vermala {
namespace {

TEST(IsinCheck, TwoLettersNineLettersOrDigitsAndTheCheckDigit) {
    // Besides wrong check digits, the table covers a wrong length, lower case, a digit in the
    // country code, a letter as check digit, a hyphen and a trailing space.
    const std::pair<const char*, bool> cases[] = {
        {"IE00B4L5Y983", true},   {"US0378331005", true},   {"DE0008404005", true},  {"DE000A1EWWW0", true},
        {"DE000BASF111", true},   {"LU0274208692", true},   {"IE00B4L5Y984", false}, {"US0378331006", false},
        {"DE0008404050", false},  // two digits swapped
        {"IE00B4L5Y98", false},   {"IE00B4L5Y9833", false}, {"", false},             {"ie00b4l5y983", false},
        {"1E00B4L5Y983", false},  {"IE00B4L5Y98X", false},  {"IE00B4L5-983", false}, {"IE00B4L5Y983 ", false},
    };
    for (const auto& [isin, valid] : cases) EXPECT_EQ(IsValidIsin(isin), valid) << isin;
    // The check itself takes neither lower case nor blanks, as the table shows, so typed text has
    // to go through TypedCapitals first.
    EXPECT_TRUE(IsValidIsin(TypedCapitals(" ie00b4l5y983 ")));
    // The digit is computed from the eleven characters before it; ten characters give -1, which
    // cannot be mistaken for a digit.
    EXPECT_EQ(IsinCheckDigit("IE00B4L5Y98"), 3);
    EXPECT_EQ(IsinCheckDigit("IE00B4L5Y9"), -1);
}

TEST(IsinCheck, AGermanIsinHoldsItsWkn) {
    // The WKN is the sixth to eleventh character: DE000 840400 5 gives 840400. A wrong check
    // digit, another country or a trailing space gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"DE0008404005", "840400"}, {"DE000A1EWWW0", "A1EWWW"}, {"DE000BASF111", "BASF11"},
        {"IE00B4L5Y983", ""},       {"DE0008404006", ""},       {"AT0000A0E9W5", ""},
        {"DE0008404005 ", ""},
    };
    for (const auto& [isin, wkn] : cases) EXPECT_EQ(WknOfGermanIsin(isin), wkn) << isin;
}

struct SecurityIsinFile : DepotTest {};

// A missing file counts as an empty list and raises no error. New lines go to the end in the order
// of writing, not sorted by WPK.
TEST_F(SecurityIsinFile, ADepotWithoutTheFileKnowsNoIsinAndTheFirstWriteMakesIt) {
    EXPECT_TRUE(ReadSecurityIsins().empty());
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_TRUE(WriteSecurityIsin({"A0RPWH", "IE00B4L5Y983", 1}));
    EXPECT_TRUE(WriteSecurityIsin({"840400", "DE0008404005", 0}));
    EXPECT_EQ(DepotFileBytes("isin.dat"), "\"A0RPWH\",\"IE00B4L5Y983\",1\r\n\"840400\",\"DE0008404005\",0\r\n");
    // A WPK's line is replaced where it stands.
    EXPECT_TRUE(WriteSecurityIsin({"A0RPWH", "IE00B4L5Y983", 2}));
    EXPECT_EQ(DepotFileBytes("isin.dat"), "\"A0RPWH\",\"IE00B4L5Y983\",2\r\n\"840400\",\"DE0008404005\",0\r\n");
    const std::vector<SecurityIsin> read = ReadSecurityIsins();
    ASSERT_EQ(read.size(), 2u);
    // The finders return a pointer, null when nothing matches, so the size is asserted before
    // these two are dereferenced.
    EXPECT_EQ(FindWpkOfIsin(read, "DE0008404005")->wpk, "840400");
    EXPECT_EQ(FindIsinOfWpk(read, "A0RPWH")->fundClass, 2.0f);
    EXPECT_EQ(FindIsinOfWpk(read, "123456"), nullptr);
}

// The second line lacks its third field. Reading keeps the intact first line and raises an error;
// writing refuses, since a rewrite from the one line read would lose the damaged one.
TEST_F(SecurityIsinFile, ADamagedFileIsReportedAndNotRewritten) {
    PutDepotFile("isin.dat", "\"A0RPWH\",\"IE00B4L5Y983\",1\r\n\"840400\",\"DE0008404005\"\r\n");
    EXPECT_EQ(ReadSecurityIsins().size(), 1u);
    EXPECT_GT(RaisedErrorCount(), 0);
    EXPECT_FALSE(WriteSecurityIsin({"123456", "DE0001234564", 0}));
    EXPECT_EQ(DepotFileBytes("isin.dat"), "\"A0RPWH\",\"IE00B4L5Y983\",1\r\n\"840400\",\"DE0008404005\"\r\n");
}

}  // namespace
}  // namespace vermala
