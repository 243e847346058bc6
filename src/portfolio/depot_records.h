#pragma once
// Reading and writing the records of a depot's files and of the settings file. Each
// operation opens its file, does its work and closes it again; failures go to RaiseError and
// leave the fields that were not read unchanged.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/records.h"
#include "portfolio/line_format.h"

namespace vermala {

// The depot folder `depotPath` + name, e.g. DepotFileIn(path, "stamm.dat").
std::string DepotFileIn(std::string_view depotPath, std::string_view name);
// "AK" / "UM" / "ER" + wpk + ".dat" inside the depot folder `depotPath`.
std::string SecurityFileIn(std::string_view depotPath, std::string_view prefix, std::string_view wpk);
// The same inside the open depot.
std::string DepotFileName(std::string_view name);
std::string SecurityFileName(std::string_view prefix, std::string_view wpk);

constexpr std::string_view kSettingsFileName = "startfil.dat";

// "AK" + wpk + ".dat" to and from `currentSecurity`.
void ReadSecurityRecord(std::string_view wpk);
void WriteSecurityRecord(std::string_view wpk);
// The 12 items of a SecurityRecord on a line being built, and read back from a reader.
void AddSecurityItems(LineWriter& line, const SecurityRecord& security);
void ReadSecurityItems(DepotReader& reader, SecurityRecord& security);

// The next 13 items of an open "UM" file into `currentTransaction` (items 1-6) and
// `currentSecurity` (holding, averageCost, kind, foreignCurrency, currency, fxRate,
// priceFactor).
void ReadTransactionRecord(DepotReader& file);
// Appends one "UM" line from `currentTransaction` and `currentSecurity`.
void WriteTransactionRecord(std::string_view wpk);

// Appends one "ER" line; cost = quantity x previousAverageCost x priceFactor x averageFxRate
// in single precision. An overflow raises 6 and appends nothing.
void AppendSaleRecord(std::string_view wpk, Amount proceeds, Amount salePrice, Amount yieldBeforeInterest,
                      Amount interestCost, Amount yieldAfterInterest, Amount days);
// The next 16 items of an open "ER" file.
void ReadSaleRecord(DepotReader& file, SaleRecord& sale);

// The same items into the caller's records, leaving the working copies alone (the lists).
void ReadSecurityRecord(DepotReader& file, SecurityRecord& security);
void ReadTransactionRecord(DepotReader& file, TransactionRecord& transaction, SecurityRecord& security);

// The items of a "UM", "ER" and "ertrag.dat" line on a line being built.
void AddTransactionItems(LineWriter& line, const TransactionRecord& transaction, const SecurityRecord& security);
void AddSaleItems(LineWriter& line, const SaleRecord& sale);
void AddIncomeItems(LineWriter& line, const IncomeRecord& income);

// Working copies back to an empty booking; dates, coupon and master data stay.
void ClearTransactionFields();

// "aktienli.dat" / "aktienso.dat" lines.
void AppendSecurityListEntry(std::string_view wpk, std::string_view name);
void ReadSecurityListEntry(DepotReader& file, SecurityListEntry& entry);

// "ertrag.dat" lines.
void AppendIncomeRecord(const IncomeRecord& income);
void ReadIncomeRecord(DepotReader& file, IncomeRecord& income);

// ---- The readers of the record files ------------------------------------------------------
// One per file, all with one rule for a damaged line: the reading ends there, that line and
// every one after it are left out, and the handler has been told once, naming the file and
// the line. The records come in file order, each read into the same record (no copy per
// line), so a million bookings stream in bounded memory. False when the file could not be
// opened or ended at a damaged line.

// The one loop: `read` takes one record's items from the reader, `each` gets its position.
template <typename Read, typename Each>
bool ForEachWholeRecord(std::string_view dosPath, Read&& read, Each&& each) {
    DepotReader reader;
    OpenReader(dosPath, reader);
    int position = 0;
    while (!ReaderAtEnd(reader)) {
        read(reader);
        if (reader.reported) break;
        each(position++);
    }
    const bool whole = ReaderIsOpen(reader) && !reader.reported;
    CloseReader(reader);
    return whole;
}

// "UM" + wpk + ".dat": `each`(booking, after, position) for every line, position 0 being the
// opening line, which carries no booking; `after` holds the security's seven items of the
// line (holding and average cost after the booking, kind, foreignCurrency, currency, fxRate,
// priceFactor), its other fields stay empty.
template <typename Each>
bool ForEachTransactionLine(std::string_view wpk, Each&& each) {
    TransactionRecord booking;
    SecurityRecord after;
    return ForEachWholeRecord(
        SecurityFileName("UM", wpk), [&](DepotReader& r) { ReadTransactionRecord(r, booking, after); },
        [&](int position) { each(std::as_const(booking), std::as_const(after), position); });
}
// The same into the caller's records, for a loop that keeps them (`each`(position)).
template <typename Each>
bool ForEachTransactionLine(std::string_view wpk, TransactionRecord& booking, SecurityRecord& after, Each&& each) {
    return ForEachWholeRecord(
        SecurityFileName("UM", wpk), [&](DepotReader& r) { ReadTransactionRecord(r, booking, after); }, each);
}

// "ER" + wpk + ".dat": `each`(sale, position) for every line, position 0 the opening line.
template <typename Each>
bool ForEachSaleLine(std::string_view wpk, Each&& each) {
    SaleRecord sale;
    return ForEachWholeRecord(
        SecurityFileName("ER", wpk), [&](DepotReader& r) { ReadSaleRecord(r, sale); },
        [&](int position) { each(std::as_const(sale), position); });
}

// Each line of "ertrag.dat" in order; `each` may take the record over.
bool ForEachIncomeRecord(const std::function<void(IncomeRecord& income)>& each);

// "AK" + wpk + ".dat" into `security`, whole or not at all: false (the handler told, the
// record unchanged) so that no one shows a record half of which is another security's.
bool ReadSecurityFile(std::string_view wpk, SecurityRecord& security);
// The kind (1 shares, 2 bonds, 3 DTB) an income was paid on: the record holds no kind, its
// price factor tells.
Amount IncomeKind(const IncomeRecord& income);

// What reading "stamm.dat" met: its first failure (code 0 when it was read whole) and
// whether that was the count, which then says nothing of how many securities there are.
struct MasterDataRead {
    ReadFailure failure;
    bool countDamaged = false;
};
// The 14 items of `depotPath` + "stamm.dat" from and to AppState. A count that is no whole
// number of securities (-1, 2.5) is damage like an unreadable item (5, with its line).
MasterDataRead ReadMasterData();
void WriteMasterData();
// The entries of "aktienli.dat" that can be read, for a depot whose count is damaged.
Amount CountSecurityListEntries();
// The line WriteMasterData writes, CR LF included.
std::string MasterDataLine();
// The "stamm.dat" line of `master`, CR LF included; false (6 raised) when a number of it is
// 10^10 or more, which no reader takes back.
bool MasterDataLineOf(const MasterData& master, std::string& line);
// Makes `directory` (no final "\") a new depot of AppState's master data, whole or not at
// all: "stamm.dat" and the empty "aktienli.dat", "aktienso.dat" and "ertrag.dat". 0 or the
// code of the failure, which leaves the folder as it was.
int MakeNewDepotFolder(std::string_view directory);
// The 13 master-data fields other than depotPath back to empty texts and 0.
void ClearMasterData();

// The 11 items of "startfil.dat" in the working directory from and to AppState.
void ReadSettingsFile();
void WriteSettingsFile();

}  // namespace vermala
