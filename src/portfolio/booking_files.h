#pragma once
// Bookings into a depot's files, without any dialog: the computation of a purchase or sale,
// booking it, booking an income and registering a new security. Each booking is all or
// nothing. Before the first write, the depot's "buchung.dat" notes the security, the sizes
// of the files to be appended to and the security record as in its "AK" file; the appends come next
// ("UM", then "ER" or "ertrag.dat"), the "AK" rewrite last (for a new security the "stamm.dat"
// rewrite), and the note is emptied at the end. A failing write makes the handler report it,
// cuts the appended files back and leaves every file as before. A booking cut off by a crash
// is found by its note: if "AK" (for a new security the count in "stamm.dat") is still the
// old one, the appends are cut back; otherwise the booking had reached every file.
#include <string>
#include <string_view>

#include "core/records.h"
#include "portfolio/booking_history.h"
#include "portfolio/bookings.h"

namespace vermala {

constexpr std::string_view kBookingNoteName = "buchung.dat";

// The computation the booking dialog makes, on currentSecurity and currentTransaction
// (date, quantity and price set): entryType "K" or "V", currentSecurity.fxRate 1 for a DM
// security and |enteredFxRate| otherwise, the fee (`typedFee` when it is not 0, else at the
// master data's rate for the kind) and the end amount.
void ComputeTrade(bool purchase, Amount enteredFxRate, Amount typedFee);

// Books the computed currentTransaction on currentSecurity (as read from "AK" + wpk, with
// the computation's fxRate): the "UM" line, for a sale the "ER" line, the new "AK" record.
// `lastPurchaseDate` starts the sale's holding period. True when the booking is in every
// file; false when it is in none (the handler has reported why), currentSecurity as before.
bool BookTransaction(std::string_view wpk, std::string_view lastPurchaseDate);

// An income on currentSecurity (as read) for currentTransaction.date.
struct IncomeEntry {
    std::string type;         // "D" or "B"
    Amount amountPerUnit = 0; // in the security's currency
    Amount fxRate = 1;        // x: DM per unit of the currency (1 for DM)
    IncomeTaxes taxes;
    Amount otherDeductions = 0;
};
// Books it: the "UM" line, the "ertrag.dat" line (name currentSecurityName), the lowered
// average cost and, for shares, the last dividend and its date in "AK". True / false as
// BookTransaction.
bool BookIncome(std::string_view wpk, const IncomeEntry& income);

// Registers currentSecurity (kind, currency, foreignCurrency, fxRate, priceFactor, coupon
// set) under `wpk` and currentSecurityName: opening lines of "UM" and "ER", the "AK" file,
// the "aktienli.dat" line and "stamm.dat" with the count one higher. True / false as above.
// A WPK that already has files in the folder ("AK", "UM" or "ER" with anything in them) is
// refused with 58: they belong to a security the list or the count no longer shows.
bool RegisterNewSecurity(std::string_view wpk);
// The first of `wpk`'s "AK", "UM" and "ER" files that exists with anything in it, empty when
// there is none (a security never registered, or a registration taken back).
std::string ExistingSecurityFile(std::string_view wpk);

// Takes back the registration of a security that the undo of its first purchase left without
// any booking (PlanUndo's takesRegistration): the count one lower in "stamm.dat" is the
// commit, then its "aktienli.dat" line (the list cut back to `listSizeBefore`) and its "UM",
// "ER" and "AK" files go, under a note ("R") that the next start finishes. True when it is
// gone; false when it stays registered or (a failed step after the commit) is left to the
// next start, the handler having said why.
bool TakeBackRegistration(std::string_view wpk, std::uint64_t listSizeBefore);

enum class Recovery { NothingPending, WasComplete, TakenBack, UndoCompleted, UndoTakenBack };
// Settles a booking (or an undo) that an earlier run left unfinished in the open depot.
Recovery RecoverInterruptedBooking();
// The same settlement for a run that writes nothing (the command line): a booking to be
// taken back is left out of every read instead (LimitFileReads), the files stay as they are.
Recovery SettleInterruptedBookingInMemory();

// A purchase, sale or income also appends its line to "buchhist.dat", after its other appends
// and before "AK", noted in the note like them, so the line is there exactly when the booking is.
//
// Takes back the booking of `plan` (PlanUndo, portfolio/booking_history.h) through the same
// note: its "UM", "ER" and "ertrag.dat" lines are cut off, "AK" gets `plan.restored`, and
// "storno.dat" records the undo. The note ("S") holds the sizes to cut back to, the record
// to write and the size of "storno.dat"; the trail line is the commit: a run cut off before
// it leaves the booking (UndoTakenBack), one cut off after it is finished by the next start
// (UndoCompleted). True when the undo is in every file; false when it is in none or (a
// failed cut-back) is left to the next start, the handler having reported why.
bool UndoBooking(const UndoPlan& plan);

}  // namespace vermala
