#pragma once
// Bookings as functions of values: a purchase or sale, an income and a new security each take
// the records they change and give the new records plus the lines to write (BookingChanges);
// WriteBooking writes them into the depot folder, all or nothing. Before the first write, the
// depot's "buchung.dat" notes the security, the sizes of the files to be appended to and the
// security record as in its "AK" file; the appends come next ("UM", then "ER" or
// "ertrag.dat"), the "AK" rewrite last (for a new security the "stamm.dat" rewrite), and the
// note is emptied at the end. A failing write makes the handler report it, cuts the appended
// files back and leaves every file as before. A booking cut off by a crash is found by its
// note: if "AK" (for a new security the count in "stamm.dat") is still the old one, the
// appends are cut back; otherwise the booking had reached every file.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "portfolio/booking_history.h"
#include "portfolio/bookings.h"
#include "portfolio/tax_file.h"

namespace vermala {

constexpr std::string_view kBookingNoteName = "buchung.dat";
// The note's kind of a registration.
constexpr std::string_view kNewSecurityKind = "N";

// The files a booking may append to, in the order of the note's items; the price history's
// size stands at the note's end, so that a note of an older program reads as before.
enum AppendedFile { kAppendUm, kAppendEr, kAppendIncome, kAppendList, kAppendPrices, kAppendedCount };

// What one booking changes in the depot's files.
struct BookingChanges {
    std::string kind;   // "K", "V", "D", "B" or "N" (a new security)
    std::string wpk;
    std::string date;   // of the booking, for its history line
    SecurityRecord before;    // as the caller has it; the note takes "AK" where there is one
    SecurityRecord security;  // the "AK" record written
    // Whole lines (CR LF included) by AppendedFile; empty: that file is left alone.
    std::array<std::string, kAppendedCount> lines;
    std::string masterDataLine;  // a new security's "stamm.dat", with the count one higher
    // The tax the booking withholds or refunds, for "steuer.dat" (its position is set on writing).
    std::optional<StoredTaxEvent> tax;
};

// Writes `changes` into the folder of `depot` (depotPath, and securityCount as in its
// "stamm.dat") under the booking note, settling an earlier unfinished one first. True when the
// booking is in every file; false when it is in none (the handler has reported why). A new
// security whose WPK already has files in the folder ("AK", "UM" or "ER" with anything in them)
// is refused with 58: they belong to a security the list or the count no longer shows.
bool WriteBooking(const MasterData& depot, const BookingChanges& changes);

// The computation the booking dialog makes on `security` and `trade` (date, quantity and price
// set): entryType "K" or "V", security.fxRate 1 for a DM security and |enteredFxRate|
// otherwise, the fee (`typedFee` when it is not 0, else at `feeRate` %) and the end amount.
// An amount of 10^10 or more raises 6.
void ComputeTrade(SecurityRecord& security, TransactionRecord& trade, bool purchase, Amount enteredFxRate,
                  Amount typedFee, Amount feeRate);

// A computed purchase or sale: the security after it, the average costs and the file changes.
struct TradeBooking {
    SecurityRecord security;
    AverageCosts costs;
    BookingChanges changes;
};
// `security` as read from "AK" + wpk (with the computation's fxRate), `costs` the working
// values before it; `lastPurchaseDate` starts a sale's holding period, `interestRate` (the
// master data's) prices it. False, 6 raised, when a number to be written is 10^10 or more.
bool PlanTrade(std::string_view wpk, const SecurityRecord& security, const TransactionRecord& trade,
               const AverageCosts& costs, std::string_view lastPurchaseDate, Amount interestRate,
               TradeBooking& booking);
// PlanTrade, then WriteBooking into `depot`.
bool BookTrade(const MasterData& depot, std::string_view wpk, const SecurityRecord& security,
               const TransactionRecord& trade, const AverageCosts& costs, std::string_view lastPurchaseDate,
               TradeBooking& booking);

// An income on a security for a payment date.
struct IncomeEntry {
    std::string type;         // "D" or "B"
    Amount amountPerUnit = 0; // in the security's currency
    Amount fxRate = 1;        // x: DM per unit of the currency (1 for DM)
    IncomeTaxes taxes;
    Amount otherDeductions = 0;
};
// A computed income: the security after it (lowered average cost; for shares the last dividend
// and its date), its "UM" fields, its "ertrag.dat" record and the file changes.
struct IncomeBooking {
    SecurityRecord security;
    TransactionRecord transaction;
    IncomeRecord record;
    BookingChanges changes;
};
// `security` as read from "AK" + wpk, `securityName` as in the list. False as PlanTrade.
bool PlanIncome(std::string_view wpk, std::string_view securityName, const SecurityRecord& security,
                std::string_view date, const IncomeEntry& income, IncomeBooking& booking);
bool BookIncome(const MasterData& depot, std::string_view wpk, std::string_view securityName,
                const SecurityRecord& security, std::string_view date, const IncomeEntry& income,
                IncomeBooking& booking);

// A split or reverse split ("UM" kind kSplitKind).
struct SplitBooking {
    SecurityRecord security;
    TransactionRecord transaction;
    BookingChanges changes;
};
// `newPieces` new for `oldPieces` old (both above 0) on `security` as read from "AK" + wpk: the
// holding multiplied, the average cost and the last price divided, the cost of the holding
// kept. False, 6 raised, when a number to be written is 10^10 or more.
bool PlanSplit(std::string_view wpk, const SecurityRecord& security, std::string_view date, int newPieces,
               int oldPieces, SplitBooking& booking);

// The units of the open lots of `wpk` in the folder `depotPath`, oldest first, from its "UM"
// lines (sales take the oldest first, splits scale them).
std::vector<double> OpenLotUnitsIn(std::string_view depotPath, std::string_view wpk);
// Whether `units` after a split `newPieces` : `oldPieces` stay whole pieces where they were
// whole, and within six decimals where they were not.
bool SplitKeepsPieces(double units, int newPieces, int oldPieces);

// A new security: its "AK" record (the kind, currency, foreignCurrency, fxRate, priceFactor
// and coupon of `security`, no amounts), the opening lines of "UM" and "ER" dated
// `openingDate`, its "aktienli.dat" line and `depot`'s "stamm.dat" with the count one higher.
struct Registration {
    SecurityRecord security;
    TransactionRecord opening;
    BookingChanges changes;
};
bool PlanRegistration(const MasterData& depot, std::string_view wpk, std::string_view securityName,
                      const SecurityRecord& security, std::string_view openingDate, Registration& registration);
bool RegisterSecurity(const MasterData& depot, std::string_view wpk, std::string_view securityName,
                      const SecurityRecord& security, std::string_view openingDate, Registration& registration);

// The first of `wpk`'s "AK", "UM" and "ER" files in the folder `depotPath` that exists with
// anything in it, empty when there is none (a security never registered, or a registration
// taken back).
std::string ExistingSecurityFile(std::string_view depotPath, std::string_view wpk);

// Takes back the registration of a security that the undo of its first purchase left without
// any booking (PlanUndo's takesRegistration): the count one lower in "stamm.dat" is the
// commit, then its "aktienli.dat" line (the list cut back to `listSizeBefore`) and its "UM",
// "ER" and "AK" files go, under a note ("R") that the next start finishes. True when it is
// gone; false when it stays registered or (a failed step after the commit) is left to the
// next start, the handler having said why. `depot` is the open depot's master data, `current`
// the record the note keeps; `committed` tells whether the lower count reached "stamm.dat".
bool TakeBackRegistration(const MasterData& depot, std::string_view wpk, std::uint64_t listSizeBefore,
                          const SecurityRecord& current, bool& committed);

enum class Recovery { NothingPending, WasComplete, TakenBack, UndoCompleted, UndoTakenBack };
// Settles a booking (or an undo) that an earlier run left unfinished in the folder of `depot`.
Recovery RecoverInterruptedBooking(const MasterData& depot);
// The same settlement for a run that writes nothing (the command line): a booking to be
// taken back is left out of every read instead (LimitFileReads), the files stay as they are.
Recovery SettleInterruptedBookingInMemory(const MasterData& depot);

// A purchase, sale or income also appends its line to "buchhist.dat", after its other appends
// and before "AK", noted in the note like them, so the line is there exactly when the booking is.
// A booking with a tax line appends it to "steuer.dat" just before, noted the same way.
//
// Takes back the booking of `plan` (PlanUndo, portfolio/booking_history.h) in the folder of
// `depot` through the same note: its "UM", "ER" and "ertrag.dat" lines are cut off, "AK" gets
// `plan.restored`, and "storno.dat" records the undo; the booking's line of "steuer.dat", the
// file's last, goes with it. The note ("S") holds the sizes to cut
// back to, the record to write and the size of "storno.dat"; the trail line is the commit: a
// run cut off before it leaves the booking (UndoTakenBack), one cut off after it is finished
// by the next start (UndoCompleted). True when the undo is in every file; false when it is in
// none or (a failed cut-back) is left to the next start, the handler having reported why.
bool UndoBooking(const MasterData& depot, const UndoPlan& plan);

}  // namespace vermala
