#pragma once
// All bookings of the open depot as a plain-text accounting journal that hledger and ledger
// read: purchases at cost and sales with their realised gain, the security's WPK as
// commodity, income payments with the German taxes as postings of their own, amounts in DM;
// a sale's taxes withheld or refunded (as "steuer.dat" keeps them) as postings of the sale.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "portfolio/depot.h"

namespace vermala {

// The accounts the journal books to; the holding of security WPK is "Depot:" + WPK.
inline constexpr std::string_view kJournalDepotAccount = "Depot";
inline constexpr std::string_view kJournalCashAccount = "Konto";
// Where a sale's realised gain (or loss) goes.
inline constexpr std::string_view kJournalGainAccount = "Ertrag:Kursgewinne";

// The day a TTMMJJ date is booked on, as full year x 10000 + month x 100 + day: a day past
// the month's end (the 30/360 months) is its last day, a text that is no date 1900-01-01.
long JournalDayKey(std::string_view date);
// That day as "JJJJ-MM-TT".
std::string JournalDate(std::string_view date);
// Whole pfennigs of a DM amount, halves away from zero.
long long Pfennigs(Amount value);
// Whole pfennigs as a list column with two decimals shows the amount.
long long ListPfennigs(Amount value);
// Pfennigs as "-1234.50".
std::string PfennigText(long long pfennigs);
// A quantity with a decimal point, as few digits as its single-precision value needs.
std::string QuantityText(Amount value);

// The transaction of one "UM" line (purchase or sale, with the sale's realised gain in
// pfennigs; other lines give none) and of one "ertrag.dat" line, each as UTF-8 lines ending
// with an empty line.
void AddTradeTransaction(std::vector<std::string>& out, std::string_view wpk, std::string_view name,
                         const TransactionRecord& booking, long long saleGain = 0);
void AddIncomeTransaction(std::vector<std::string>& out, const IncomeRecord& income);

// The journal of `securities` (in their order) and of every "ertrag.dat" line of the open
// depot: the commodity and account declarations, then every transaction in date
// order (a day's in the order of the securities, then of their bookings). Reads each "UM",
// "ER" file and "ertrag.dat" once; a read failure goes to the error handler. `emit` gets the
// lines built so far, every few thousand lines, and may take them out of the vector.
void BuildJournal(const std::vector<SecurityListEntry>& securities,
                  const std::function<void(std::vector<std::string>& lines)>& emit);
// The same as UTF-8 text: `emit` gets pieces of whole lines, each line ending with '\n', and
// may take them out of the string.
void BuildJournalText(const std::vector<SecurityListEntry>& securities,
                      const std::function<void(std::string& utf8)>& emit);
void BuildJournalText(const std::function<void(std::string& utf8)>& emit);
// The same of a depot read once: its folder's files, its securities, number, owner and currency.
void BuildJournalText(const Depot& depot, const std::function<void(std::string& utf8)>& emit);
// The same over the securities as the rebuilt "aktienso.dat" would list them (nothing written).
void BuildJournal(const std::function<void(std::vector<std::string>& lines)>& emit);
// The same, whole.
std::vector<std::string> BuildJournal();

}  // namespace vermala
