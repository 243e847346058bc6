// "aktienso.dat" comes out as the repeated-scan selection sort has always written it.
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_fs_faults.h"
#include "entry/open_depot.h"
#include "support/depot_fixture.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"

namespace vermala {

namespace {

struct SortedListTest : DepotTest {
    // Writes the unsorted source list and sets the security count to its length, enough passes for
    // all entries. A test that wants another count must set it after this call, or it is
    // overwritten.
    void List(const std::vector<SecurityListEntry>& entries) {
        std::string bytes;
        for (const auto& e : entries) bytes += "\"" + e.wpk + "\",\"" + e.name + "\"\r\n";
        PutDepotFile("aktienli.dat", bytes);
        app.securityCount = static_cast<Amount>(entries.size());
    }
    // The expected bytes of the sorted file, in the same line form as the source, so a test can
    // state its result as entries.
    static std::string Lines(const std::vector<SecurityListEntry>& entries) {
        std::string bytes;
        for (const auto& e : entries) bytes += "\"" + e.wpk + "\",\"" + e.name + "\"\r\n";
        return bytes;
    }
};

// True for exactly six characters of A to Z and 0 to 9 with at least one letter. Lower case or a
// hyphen sets the second flag and rules the number out.
bool LetterWkn(const std::string& wpk) {
    bool letter = false, other = false;
    for (char c : wpk) letter |= c >= 'A' && c <= 'Z', other |= !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9');
    return wpk.size() == 6 && letter && !other;
}

// The sort as it was first written: one full scan of the list per counted security, the
// smallest WPK above the last one chosen; a WKN with letters counts as below the upper bound.
std::string SelectionSortBytes(const std::vector<SecurityListEntry>& list, int count) {
    std::string out;
    // The lower bound is exclusive, so 000000 itself, the empty string and numbers starting with a
    // hyphen are never chosen.
    std::string low = "000000";
    // This value is both the exclusive upper bound for plain numbers and the mark for "nothing
    // found yet in this pass".
    const std::string none = "999999";
    for (int pass = 0; pass < count; ++pass) {
        std::string high = none, name;
        for (const auto& e : list) {
            // Comparison is by character code, where letters come after digits: 9ZZZZ9 and A0RPWH
            // are both above 999999 and would be lost without the exception.
            const bool below = e.wpk < "999999" || LetterWkn(e.wpk);
            // The first candidate of a pass is taken without comparing it to the mark, because
            // A0RPWH is not below 999999. After that a strictly smaller WPK is needed, so of equal
            // ones the first line keeps its name.
            if (e.wpk > low && below && (high == none || e.wpk < high)) {
                high = e.wpk;
                name = e.name;
            }
        }
        if (high == none) break;  // nothing above the last one: the later passes find nothing either
        out += "\"" + high + "\",\"" + name + "\"\r\n";
        // The next pass looks strictly above this WPK, which drops its repetitions.
        low = high;
    }
    return out;
}

TEST_F(SortedListTest, EntriesComeOutInWpkOrder) {
    List({{"654321", "Siemens"}, {"123456", "BASF"}, {"500000", "Daimler, Benz"}});
    RebuildSortedSecurityList();
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), Lines({{"123456", "BASF"}, {"500000", "Daimler, Benz"}, {"654321", "Siemens"}}));
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// Four entries are counted but two different numbers exist, so the passes left over must add
// nothing.
TEST_F(SortedListTest, RepeatedWpkIsWrittenOnceWithTheNameOfItsFirstLine) {
    List({{"500000", "erste"}, {"123456", "BASF"}, {"500000", "zweite"}, {"500000", "dritte"}});
    RebuildSortedSecurityList();
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), Lines({{"123456", "BASF"}, {"500000", "erste"}}));
}

// The order is that of text, not of numbers: 0000001 is above 000000 because it is longer, and 5
// comes after 123456. A1234, a0rpwh, A0RPWH7 and A-1234 are above 999999 and fail the form of a
// WKN with letters.
TEST_F(SortedListTest, WpksOutsideTheBoundsAreLeftOut) {
    List({{"-12345", "DTB"}, {"999999", "oben"}, {"000000", "unten"}, {"A1234", "Buchstabe"}, {"", "leer"},
          {"5", "kurz"}, {"0000001", "lang"}, {"123456", "BASF"}, {"a0rpwh", "klein"}, {"A0RPWH7", "sieben"},
          {"A-1234", "Strich"}});
    RebuildSortedSecurityList();
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), Lines({{"0000001", "lang"}, {"123456", "BASF"}, {"5", "kurz"}}));
}

TEST_F(SortedListTest, WknsWithLettersSortInCodeOrderAfterTheDigits) {
    List({{"A1EWWW", "Lyxor"}, {"840400", "Allianz"}, {"A0RPWH", "iShares Core MSCI World"}, {"9ZZZZ9", "neun"},
          {"1A2B3C", "eins"}, {"999999", "oben"}, {"A0RPWH", "doppelt"}, {"-12345", "DTB"}});
    RebuildSortedSecurityList();
    EXPECT_EQ(DepotFileBytes("aktienso.dat"),
              Lines({{"1A2B3C", "eins"}, {"840400", "Allianz"}, {"9ZZZZ9", "neun"}, {"A0RPWH", "iShares Core MSCI World"},
                     {"A1EWWW", "Lyxor"}}));
}

// The count is cut to a whole number: 2.7 gives two passes, where rounding would give three and
// bring in 300000. A count above the list's length does no harm.
TEST_F(SortedListTest, SecurityCountBoundsTheNumberOfPasses) {
    List({{"300000", "c"}, {"100000", "a"}, {"200000", "b"}});
    app.securityCount = 2.7f;
    RebuildSortedSecurityList();
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), Lines({{"100000", "a"}, {"200000", "b"}}));
    app.securityCount = 0;
    RebuildSortedSecurityList();
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), "");
    app.securityCount = 50;
    RebuildSortedSecurityList();
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), Lines({{"100000", "a"}, {"200000", "b"}, {"300000", "c"}}));
}

// An empty source is a valid list, unlike a missing one: the old sorted file is replaced by an
// empty one and no error is raised.
TEST_F(SortedListTest, EmptyListGivesAnEmptyFile) {
    PutDepotFile("aktienli.dat", "");
    PutDepotFile("aktienso.dat", "\"111111\",\"alt\"\r\n");
    app.securityCount = 0;
    RebuildSortedSecurityList();
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), "");
    EXPECT_EQ(RaisedErrorCount(), 0);
}

// The source is deliberately not created. The old sorted file must survive, so the source has to
// be read before the target is replaced.
TEST_F(SortedListTest, MissingListRaises53OnceAndKeepsTheOldSortedFile) {
    PutDepotFile("aktienso.dat", "\"111111\",\"alt\"\r\n");
    app.securityCount = 4;
    RebuildSortedSecurityList();
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 53);
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), "\"111111\",\"alt\"\r\n");
}

TEST_F(SortedListTest, AFailedReadOfTheListRaisesItsCodeOnceAndKeepsTheOldSortedFile) {
    List({{"654321", "Siemens"}, {"123456", "BASF"}});
    PutDepotFile("aktienso.dat", "\"111111\",\"alt\"\r\n");
    // Set after both files are in place, so that the failure meets the rebuild. EIO comes back as
    // error 57.
    SetDosFault({DosSysCall::Read, 1, EIO});
    RebuildSortedSecurityList();
    EXPECT_EQ(RaisedErrorCount(), 1);
    EXPECT_EQ(LastErrorCode(), 57);
    EXPECT_EQ(DepotFileBytes("aktienso.dat"), "\"111111\",\"alt\"\r\n");
}

TEST_F(SortedListTest, SameBytesAsTheSelectionSortForRandomLists) {
    // The fixed seed, with plain remainders in place of a library distribution, gives the same
    // lists on each run and platform.
    std::mt19937 rng(11);
    const std::vector<std::string> odd = {"-12345", "999999", "000000", "", "5",       "99999",
                                          "A00001", "0000000", "A0RPWH", "9A0000", "a00001", "A0001"};
    for (int round = 0; round < 40; ++round) {
        std::vector<SecurityListEntry> list;
        const int n = static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) {
            // About one entry in eight is an odd number; the others come from just 40 values, so
            // repetitions are frequent. The running number in the name shows which of the equal
            // lines was kept.
            std::string wpk = rng() % 8 == 0 ? odd[rng() % odd.size()] : std::to_string(100000 + rng() % 40);
            list.push_back({wpk, "Name " + std::to_string(i)});
        }
        List(list);
        // Drawn independently of the list's length, so the count falls below it in some rounds and
        // above it in others.
        const int count = static_cast<int>(rng() % 70);
        app.securityCount = static_cast<Amount>(count);
        RebuildSortedSecurityList();
        ASSERT_EQ(DepotFileBytes("aktienso.dat"), SelectionSortBytes(list, count)) << "round " << round;
    }
}


// What the command line lists from: the rebuilt file's entries, without writing it.
TEST_F(SortedListTest, InMemoryListIsWhatTheRebuiltFileReadsBackAs) {
    std::mt19937 rng(5);
    const std::vector<std::string> odd = {"-12345", "999999", "000000", "", "5", "A00001"};
    for (int round = 0; round < 20; ++round) {
        std::vector<SecurityListEntry> list;
        const int n = static_cast<int>(rng() % 30);
        for (int i = 0; i < n; ++i) {
            std::string wpk = rng() % 6 == 0 ? odd[rng() % odd.size()] : std::to_string(100000 + rng() % 20);
            // Names with a comma and with a byte above 127 must come through quoting and reading
            // back unchanged.
            list.push_back({wpk, i % 3 == 0 ? "Daimler, Benz " + std::to_string(i) : "M\x81ller " + std::to_string(i)});
        }
        List(list);
        app.securityCount = static_cast<Amount>(rng() % 35);
        // An old sorted file that no random list can produce shows whether the in-memory call
        // writes; it is checked before the rebuild replaces it.
        PutDepotFile("aktienso.dat", "\"111111\",\"alt\"\r\n");
        std::vector<SecurityListEntry> inMemory;
        ASSERT_TRUE(CurrentSortedSecurityList(inMemory));
        EXPECT_EQ(DepotFileBytes("aktienso.dat"), "\"111111\",\"alt\"\r\n") << "nothing written";
        RebuildSortedSecurityList();
        std::vector<SecurityListEntry> reread;
        DepotReader reader;
        OpenReader(DepotFileName("aktienso.dat"), reader);
        while (!ReaderAtEnd(reader)) {
            SecurityListEntry entry;
            ReadSecurityListEntry(reader, entry);
            reread.push_back(entry);
        }
        CloseReader(reader);
        // The sizes must agree before the loop below indexes both lists.
        ASSERT_EQ(inMemory.size(), reread.size()) << "round " << round;
        for (std::size_t i = 0; i < reread.size(); ++i) {
            EXPECT_EQ(inMemory[i].wpk, reread[i].wpk) << "round " << round;
            EXPECT_EQ(inMemory[i].name, reread[i].name) << "round " << round;
        }
        EXPECT_EQ(RaisedErrorCount(), 0);
    }
}

// On failure the caller's list is left as it was, so its one old entry is still there, and the
// missing source gives code 53.
TEST_F(SortedListTest, InMemoryListOfAMissingSourceIsAFailure) {
    std::vector<SecurityListEntry> inMemory = {{"111111", "alt"}};
    EXPECT_FALSE(CurrentSortedSecurityList(inMemory));
    EXPECT_EQ(LastErrorCode(), 53);
    EXPECT_EQ(inMemory.size(), 1u);
}

}  // namespace

}  // namespace vermala
