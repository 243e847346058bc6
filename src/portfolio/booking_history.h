#pragma once
// The booking history "buchhist.dat" and the undo trail "storno.dat" of a depot. Each
// purchase, sale or income appends one history line: the files it appended to with their
// sizes before and after, and the "AK" record before and after the booking. Each undo appends
// one trail line naming the history line it took back, with the date of the undo and the
// figures of the booking. Both files only ever grow; the lists never read them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "portfolio/depot.h"
#include "portfolio/line_format.h"

namespace vermala {

// The "UM" kind of a split or reverse split: quantity the pieces added (below 0 for a reverse
// split), price the ratio new : old, fee and amount 0; the line's security items the new holding.
constexpr std::string_view kSplitKind = "M";

constexpr std::string_view kBookingHistoryName = "buchhist.dat";
constexpr std::string_view kUndoTrailName = "storno.dat";

// The files a booking appends to, in the order of the history's size items.
// The price history comes last: its sizes stand at the end of the line.
enum HistoryFile { kHistoryUm, kHistoryEr, kHistoryIncome, kHistoryPrices, kHistoryFileCount };
// "UM" / "ER" + wpk + ".dat", "ertrag.dat" or "kurse.dat" inside the depot folder `depotPath`.
std::string HistoryFileName(std::string_view depotPath, int file, std::string_view wpk);

// A file's size before and after the booking; `used` false: the booking left it alone.
struct HistorySpan {
    bool used = false;
    std::uint64_t before = 0;
    std::uint64_t after = 0;
};

// One line of "buchhist.dat" (33 or 35 items): wpk, kind ("K", "V", "D", "B"), booking date,
// the sizes before and after of "UM", "ER" and "ertrag.dat" (texts, empty when untouched), the
// 12 items of "AK" before and the 12 after, then those of "kurse.dat" when the booking
// recorded its price (a line of an older program ends after the records).
struct BookingHistoryEntry {
    std::uint64_t position = 0;  // where its line starts in "buchhist.dat": its name in the trail
    std::string wpk;
    std::string kind;
    std::string date;
    std::array<HistorySpan, kHistoryFileCount> files{};
    SecurityRecord before;
    SecurityRecord after;
};
void AddHistoryItems(LineWriter& line, const BookingHistoryEntry& entry);
void ReadHistoryItems(DepotReader& reader, BookingHistoryEntry& entry);

// One line of "storno.dat" (10 items): the date of the undo, the position of the history line
// taken back (text), wpk, kind, booking date, then quantity, price, fee and end amount of its
// "UM" line.
struct UndoTrailEntry {
    std::string undoDate;
    std::uint64_t position = 0;
    std::string wpk;
    std::string kind;
    std::string date;
    Amount quantity = 0;
    Amount price = 0;
    Amount fee = 0;
    Amount amount = 0;
};
void AddTrailItems(LineWriter& line, const UndoTrailEntry& entry);
void ReadTrailItems(DepotReader& reader, UndoTrailEntry& entry);

// Every line of the history's / the trail's bytes; false (raised 5 or 62, with `dosPath` and
// the line as the place) when one does not read whole, the lines before it given.
bool ParseBookingHistory(std::string_view bytes, std::vector<BookingHistoryEntry>& entries,
                         std::string_view dosPath = {});
bool ParseUndoTrail(std::string_view bytes, std::vector<UndoTrailEntry>& entries, std::string_view dosPath = {});

// "buchhist.dat" / "storno.dat" of the folder `depotPath`, every line, by the rule of every
// reader: a damaged line named with its file and line, nothing after it read. 0; 53 when the
// file is not there (nothing raised: no booking had a history line yet); otherwise the code
// raised.
int ReadBookingHistoryIn(std::string_view depotPath, std::vector<BookingHistoryEntry>& entries);
int ReadUndoTrailIn(std::string_view depotPath, std::vector<UndoTrailEntry>& entries);

// The most recent history entry that no trail line took back; nullptr when none is left.
const BookingHistoryEntry* LastBookingNotUndone(const std::vector<BookingHistoryEntry>& history,
                                                const std::vector<UndoTrailEntry>& trail);

// The "AK" record an undo writes: the one before the booking, with the price and its rate of
// `now` when they were entered after the booking (they differ from those it left).
SecurityRecord RestoredSecurityRecord(const BookingHistoryEntry& entry, const SecurityRecord& now);
// Whether `now` is what the booking left, a later price and rate aside.
bool SecurityAsBookingLeftIt(const BookingHistoryEntry& entry, const SecurityRecord& now);

// The length of the line at `at` of the price history's bytes when it is the price a booking of
// `wpk` recorded (source trade; dated `date` unless that is empty), else 0.
std::size_t BookedPriceLineLength(std::string_view bytes, std::uint64_t at, std::string_view wpk, std::string_view date);

// The bytes of a file: 0, or the code of the failure (53 missing).
int ReadFileBytes(std::string_view dosPath, std::string& bytes);

// A booking written without a history line of its own (by an older version of the program)
// after the newest history line.
struct LaterBooking {
    std::string wpk;
    std::string entryType;  // "K", "V", "D", "B"
    std::string date;
    Amount securityKind = 0;  // of its "UM" line: a "D" of a bond is interest
};

// What an undo of the most recent booking of the depot of `depot` (its folder and count)
// needs, checked against its files.
enum class UndoCheck { Ready, NothingToUndo, FilesChanged, LaterBookingFound, Unreadable };
struct UndoPlan {
    BookingHistoryEntry entry;
    TransactionRecord booked;        // its "UM" line
    SecurityRecord bookedSecurity;   // items 7-13 of that line (kind, currency, priceFactor ...)
    SecurityRecord restored;         // the "AK" record the undo writes
    std::string changedFile;         // FilesChanged: the file that is no longer as the booking left it
    LaterBooking later;              // LaterBookingFound: the booking that came after it
    // The purchase that followed the security's registration, with nothing else referring to
    // the security: the undo takes the registration back too (its files, its "aktienli.dat"
    // line, which is the list's last, and the count), leaving the list `listSizeBefore` long.
    bool takesRegistration = false;
    std::uint64_t listSizeBefore = 0;
};
// Ready: `plan` is filled. NothingToUndo: no history, or everything in it taken back.
// FilesChanged: a file of the booking was cut, extended or rewritten since (by hand);
// `changedFile` names it. LaterBookingFound: another security's files (or "ertrag.dat") hold
// a booking that came after the newest history line without one of its own: undoing would
// take back an older booking than the last; `later` names it. It came after when it lies
// beyond what the history and the trail left in a file they know, or, in a security's "UM"
// they never touched, when it is dated after every booking of the history. Unreadable: the
// history or the trail is damaged (raised).
UndoCheck PlanUndo(const MasterData& depot, UndoPlan& plan);
// The same on the depot as read once (its folder and count).
UndoCheck PlanUndo(const Depot& depot, UndoPlan& plan);

}  // namespace vermala
