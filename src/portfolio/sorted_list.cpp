#include "portfolio/sorted_list.h"

#include <algorithm>
#include <cmath>

#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/security_number.h"

namespace vermala {

// The list has always been built by `securityCount` passes of a selection sort, each taking
// the smallest WPK above the one chosen before and keeping the first line that holds it. A
// stable sort by WPK followed by dropping repeats yields the same file in n log n.
std::vector<SecurityListEntry> SortSecurityList(std::vector<SecurityListEntry> entries, Amount securityCount) {
    std::erase_if(entries, [](const SecurityListEntry& e) { return !IsIndexedWpk(e.wpk); });
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SecurityListEntry& a, const SecurityListEntry& b) { return a.wpk < b.wpk; });
    const auto last = std::unique(entries.begin(), entries.end(),
                                  [](const SecurityListEntry& a, const SecurityListEntry& b) { return a.wpk == b.wpk; });
    entries.erase(last, entries.end());
    // One pass per counted security: a count below the number of WPKs cuts the list.
    const double passes = std::isnan(securityCount) ? 0.0 : std::floor(static_cast<double>(securityCount));
    if (passes < static_cast<double>(entries.size()))
        entries.resize(passes > 0 ? static_cast<std::size_t>(passes) : 0);
    return entries;
}

bool CurrentSortedSecurityListIn(std::string_view depotPath, Amount securityCount,
                                 std::vector<SecurityListEntry>& sorted) {
    std::vector<SecurityListEntry> entries;
    // A list cut short by a damaged line or a failed read would lose securities from the
    // sorted copy: it stays as it is (the failure was reported).
    if (!ForEachSecurityListEntryIn(depotPath, "aktienli.dat",
                                    [&](const SecurityListEntry& entry, int) { entries.push_back(entry); }))
        return false;
    sorted = SortSecurityList(std::move(entries), securityCount);
    return true;
}

void RebuildSortedSecurityListIn(std::string_view depotPath, Amount securityCount, bool readOnly) {
    std::vector<SecurityListEntry> sorted;
    // Without its source the old sorted list stays as it is.
    if (!CurrentSortedSecurityListIn(depotPath, securityCount, sorted)) return;
    LineWriter lines;
    for (const SecurityListEntry& e : sorted) {
        AddText(lines, e.wpk);
        AddText(lines, e.name);
        EndLine(lines);
    }
    // A depot open for reading only: the lists read the sorted list as it would be written.
    if (readOnly) {
        ReplaceFileReads(DepotFileIn(depotPath, "aktienso.dat"), std::move(lines.bytes));
        return;
    }
    RewriteFile(DepotFileIn(depotPath, "aktienso.dat"), lines);
}

}  // namespace vermala
