#pragma once
// Reading and writing the records of a depot's files, in the folder or file the caller names
// (the open depot's names are in entry/open_depot.h). Each operation opens its file, does its
// work and closes it again; failures go to RaiseError and leave the fields that were not read
// unchanged.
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
// An "AK" file (its path `dosPath`) to and from `security`; a record with a number of 10^10
// or more is not written (6 raised).
void ReadSecurityRecord(std::string_view dosPath, SecurityRecord& security);
void WriteSecurityRecord(std::string_view dosPath, const SecurityRecord& security);
// The 12 items of a SecurityRecord on a line being built, and read back from a reader.
void AddSecurityItems(LineWriter& line, const SecurityRecord& security);
void ReadSecurityItems(DepotReader& reader, SecurityRecord& security);

// The "ER" record of the sale `t` on `s` (as after it): cost = quantity x previousAverageCost
// x priceFactor x averageFxRate in single precision, gain = proceeds - cost.
SaleRecord SaleRecordOf(const TransactionRecord& t, const SecurityRecord& s, Amount previousAverageCost,
                        Amount proceeds, Amount salePrice, Amount yieldBeforeInterest, Amount interestCost,
                        Amount yieldAfterInterest, Amount days);
// The next 16 items of an open "ER" file.
void ReadSaleRecord(DepotReader& file, SaleRecord& sale);

// The same items into the caller's records, leaving the working copies alone (the lists).
void ReadSecurityRecord(DepotReader& file, SecurityRecord& security);
void ReadTransactionRecord(DepotReader& file, TransactionRecord& transaction, SecurityRecord& security);

// The items of a "UM", "ER" and "ertrag.dat" line on a line being built.
void AddTransactionItems(LineWriter& line, const TransactionRecord& transaction, const SecurityRecord& security);
void AddSaleItems(LineWriter& line, const SaleRecord& sale);
void AddIncomeItems(LineWriter& line, const IncomeRecord& income);

// "aktienli.dat" / "aktienso.dat" lines.
void ReadSecurityListEntry(DepotReader& file, SecurityListEntry& entry);

// "ertrag.dat" lines.
void ReadIncomeRecord(DepotReader& file, IncomeRecord& income);

// ---- The readers of the record files ------------------------------------------------------
// One per file, all with one rule for a damaged line: the reading ends there, that line and
// every one after it are left out, and the handler has been told once, naming the file and
// the line. The records come in file order, each read into the same record (no copy per
// line), so a million bookings stream in bounded memory. False when the file could not be
// opened or ended at a damaged line.

// The one loop, over a reader already open (a file or bytes in memory): while `more`() asks
// for another record and one is left, `read` takes its items from the reader and `each` gets
// its position. The reader stays open.
template <typename More, typename Read, typename Each>
bool ForEachWholeRecordOf(DepotReader& reader, More&& more, Read&& read, Each&& each) {
    int position = 0;
    while (more() && !ReaderAtEnd(reader)) {
        read(reader);
        if (reader.reported) break;
        each(position++);
    }
    return ReaderIsOpen(reader) && !reader.reported;
}
template <typename Read, typename Each>
bool ForEachWholeRecordOf(DepotReader& reader, Read&& read, Each&& each) {
    return ForEachWholeRecordOf(reader, [] { return true; }, read, each);
}
// The same over the file `dosPath`, opened and closed here.
template <typename Read, typename Each>
bool ForEachWholeRecord(std::string_view dosPath, Read&& read, Each&& each) {
    DepotReader reader;
    OpenReader(dosPath, reader);
    const bool whole = ForEachWholeRecordOf(reader, read, each);
    CloseReader(reader);
    return whole;
}

// "aktienli.dat" or "aktienso.dat" (`fileName`) of the folder `depotPath`: `each`(entry,
// position) for every line in file order while `more`() asks for another. A damaged line
// ends the reading as in every other file, so no caller sorts or lists what follows it.
// The same over an open reader (the file's bytes read before, say), which stays open.
template <typename More, typename Each>
bool ForEachSecurityListEntryOf(DepotReader& reader, More&& more, Each&& each) {
    SecurityListEntry entry;
    return ForEachWholeRecordOf(
        reader, more, [&](DepotReader& r) { ReadSecurityListEntry(r, entry); },
        [&](int position) { each(std::as_const(entry), position); });
}
template <typename More, typename Each>
bool ForEachSecurityListEntryIn(std::string_view depotPath, std::string_view fileName, More&& more, Each&& each) {
    DepotReader reader;
    OpenReader(DepotFileIn(depotPath, fileName), reader);
    const bool whole = ForEachSecurityListEntryOf(reader, more, each);
    CloseReader(reader);
    return whole;
}
template <typename Each>
bool ForEachSecurityListEntryIn(std::string_view depotPath, std::string_view fileName, Each&& each) {
    return ForEachSecurityListEntryIn(depotPath, fileName, [] { return true; }, each);
}

// "UM" + wpk + ".dat" in the folder `depotPath`: `each`(booking, after, position) for every
// line, position 0 being the opening line, which carries no booking; `after` holds the
// security's seven items of the line (holding and average cost after the booking, kind,
// foreignCurrency, currency, fxRate, priceFactor), its other fields stay empty.
template <typename Each>
bool ForEachTransactionLineIn(std::string_view depotPath, std::string_view wpk, Each&& each) {
    TransactionRecord booking;
    SecurityRecord after;
    return ForEachWholeRecord(
        SecurityFileIn(depotPath, "UM", wpk), [&](DepotReader& r) { ReadTransactionRecord(r, booking, after); },
        [&](int position) { each(std::as_const(booking), std::as_const(after), position); });
}
// The same over an open reader of a "UM" file's bytes, which stays open.
template <typename Each>
bool ForEachTransactionLineOf(DepotReader& reader, Each&& each) {
    TransactionRecord booking;
    SecurityRecord after;
    return ForEachWholeRecordOf(
        reader, [&](DepotReader& r) { ReadTransactionRecord(r, booking, after); },
        [&](int position) { each(std::as_const(booking), std::as_const(after), position); });
}
// The same into the caller's records, for a loop that keeps them (`each`(position)).
template <typename Each>
bool ForEachTransactionLineIn(std::string_view depotPath, std::string_view wpk, TransactionRecord& booking,
                              SecurityRecord& after, Each&& each) {
    return ForEachWholeRecord(
        SecurityFileIn(depotPath, "UM", wpk), [&](DepotReader& r) { ReadTransactionRecord(r, booking, after); },
        each);
}

// "ER" + wpk + ".dat": `each`(sale, position) for every line, position 0 the opening line.
template <typename Each>
bool ForEachSaleLineIn(std::string_view depotPath, std::string_view wpk, Each&& each) {
    SaleRecord sale;
    return ForEachWholeRecord(
        SecurityFileIn(depotPath, "ER", wpk), [&](DepotReader& r) { ReadSaleRecord(r, sale); },
        [&](int position) { each(std::as_const(sale), position); });
}
// The same over an open reader of an "ER" file's bytes, which stays open.
template <typename Each>
bool ForEachSaleLineOf(DepotReader& reader, Each&& each) {
    SaleRecord sale;
    return ForEachWholeRecordOf(
        reader, [&](DepotReader& r) { ReadSaleRecord(r, sale); },
        [&](int position) { each(std::as_const(sale), position); });
}

// Each line of "ertrag.dat" in order; `each` may take the record over.
bool ForEachIncomeRecordIn(std::string_view depotPath, const std::function<void(IncomeRecord& income)>& each);

// "AK" + wpk + ".dat" into `security`, whole or not at all: false (the handler told, the
// record unchanged) so that no one shows a record half of which is another security's.
bool ReadSecurityFileIn(std::string_view depotPath, std::string_view wpk, SecurityRecord& security);
// The kind (1 shares, 2 bonds, 3 DTB) an income was paid on: the record holds no kind, its
// price factor tells.
Amount IncomeKind(const IncomeRecord& income);

// What reading "stamm.dat" met: its first failure (code 0 when it was read whole) and
// whether that was the count, which then says nothing of how many securities there are.
struct MasterDataRead {
    ReadFailure failure;
    bool countDamaged = false;
};
// The 14 items of `depotPath` + "stamm.dat" into `master`. A count that is no whole number of
// securities (-1, 2.5) is damage like an unreadable item (5, with its line).
MasterDataRead ReadMasterDataIn(std::string_view depotPath, MasterData& master);
// Rewrites `master.depotPath` + "stamm.dat"; a number of 10^10 or more, which no reader takes
// back, raises 6 and writes nothing.
void WriteMasterDataIn(const MasterData& master);
bool MasterDataWithinLimit(const MasterData& master);
// The line of "stamm.dat", CR LF included.
std::string MasterDataLine(const MasterData& master);
// The entries of "aktienli.dat" that can be read, for a depot whose count is damaged.
Amount CountSecurityListEntriesIn(std::string_view depotPath);
// Makes `directory` (no final "\") a new depot of `master` and `settings`, whole or not at
// all: "stamm.dat" and the empty "aktienli.dat", "aktienso.dat" and "ertrag.dat" ("einstell.dat"
// for a depot not in DM). 0 or the code of the failure, which leaves the folder as it was.
int MakeNewDepotFolder(std::string_view directory, const MasterData& master, const DepotSettings& settings);

}  // namespace vermala
