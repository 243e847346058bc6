/*
 * Keeps a small table of WPK, ISIN and fund class in one text file of the depot. Reading gives the
 * whole table as a vector, and changing one entry means reading all, replacing or adding the line
 * and rewriting all. The two lookups search such a vector from the front.
 */
#include "portfolio/security_isin.h"

#include "core/run_time_error.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"

namespace vermala {

std::vector<SecurityIsin> ReadSecurityIsinsIn(std::string_view depotPath) {
    std::vector<SecurityIsin> entries;
    const std::string path = DepotFileIn(depotPath, kSecurityIsinFileName);
    if (!DosFileExists(path)) return entries;
    DepotReader reader;
    OpenReader(path, reader);
    const FailureWatch failures;
    while (ReaderIsOpen(reader) && !ReaderAtEnd(reader)) {
        SecurityIsin entry;
        ReadText(reader, entry.wpk);
        ReadText(reader, entry.isin);
        ReadNumber(reader, entry.fundClass);
        // Checked after all three items, so a line damaged in any of them adds no half-filled
        // entry. The loop is left by break so that the reader is still closed.
        if (failures.Failed()) break;
        entries.push_back(std::move(entry));
    }
    CloseReader(reader);
    return entries;
}

bool WriteSecurityIsinIn(std::string_view depotPath, const SecurityIsin& entry) {
    // Stands before the reading so that one watch covers both the read and the rewrite.
    const FailureWatch failures;
    std::vector<SecurityIsin> entries = ReadSecurityIsinsIn(depotPath);
    // A file that cannot be read whole is not rewritten: the lines after the damage would go.
    if (failures.Failed()) return false;
    bool replaced = false;
    for (SecurityIsin& e : entries)
        if (e.wpk == entry.wpk) e = entry, replaced = true;
    if (!replaced) entries.push_back(entry);
    LineWriter lines;
    for (const SecurityIsin& e : entries) {
        AddText(lines, e.wpk);
        AddText(lines, e.isin);
        AddNumber(lines, e.fundClass);
        EndLine(lines);
    }
    RewriteFile(DepotFileIn(depotPath, kSecurityIsinFileName), lines);
    return !failures.Failed();
}

// The result points into `entries` and holds only as long as that vector lives unchanged.
const SecurityIsin* FindIsinOfWpk(const std::vector<SecurityIsin>& entries, std::string_view wpk) {
    for (const SecurityIsin& e : entries)
        if (e.wpk == wpk) return &e;
    return nullptr;
}

const SecurityIsin* FindWpkOfIsin(const std::vector<SecurityIsin>& entries, std::string_view isin) {
    // A fund entered without an ISIN has a line all the same.
    for (const SecurityIsin& e : entries)
        if (!e.isin.empty() && e.isin == isin) return &e;
    return nullptr;
}

}  // namespace vermala
