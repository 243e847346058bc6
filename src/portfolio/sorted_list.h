#pragma once
// The sorted copy "aktienso.dat" of the securities list "aktienli.dat".
#include <string_view>
#include <vector>

#include "core/records.h"

namespace vermala {

// WPKs strictly between these two (in code order) are sorted, and so are WKNs with letters
// (IsIndexedWpk); the others never appear.
constexpr std::string_view kLowestWpk = "000000";
constexpr std::string_view kHighestWpk = "999999";

// Rewrites `depotPath` + "aktienso.dat" from "aktienli.dat": sorted by WPK, each WPK once
// (with the name of its first line), at most `securityCount` lines. A depot open for reading
// only (`readOnly`) is not written: its lists read the sorted list as it would be written.
void RebuildSortedSecurityListIn(std::string_view depotPath, Amount securityCount, bool readOnly);
// The entries that rebuild would write, in memory, from "aktienli.dat" and `securityCount`;
// nothing is written. False (the failure reported, `sorted` untouched) when "aktienli.dat"
// cannot be read whole.
bool CurrentSortedSecurityListIn(std::string_view depotPath, Amount securityCount,
                                 std::vector<SecurityListEntry>& sorted);

// The same selection on entries in memory (the order of the file they came from).
std::vector<SecurityListEntry> SortSecurityList(std::vector<SecurityListEntry> entries, Amount securityCount);

}  // namespace vermala
