#pragma once
// All bookings of the open depot as a plain-text accounting journal that hledger and ledger
// read: purchases, sales and income payments with the security's WPK as commodity, fees and
// the German taxes as postings of their own, amounts in DM.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace vermala {

// The accounts the journal books to; the holding of security WPK is "Depot:" + WPK.
inline constexpr std::string_view kJournalDepotAccount = "Depot";
inline constexpr std::string_view kJournalCashAccount = "Konto";

// "TTMMJJ" as "JJJJ-MM-TT", the century by FullYear.
std::string JournalDate(std::string_view date);
// Whole pfennigs of a DM amount, halves away from zero.
long long Pfennigs(Amount value);
// Pfennigs as "-1234.50".
std::string PfennigText(long long pfennigs);
// A quantity with a decimal point, as few digits as its single-precision value needs.
std::string QuantityText(Amount value);

// The transactions of one "UM" line (purchase or sale; other lines give none) and of one
// "ertrag.dat" line, each as UTF-8 lines ending with an empty line.
void AddTradeTransaction(std::vector<std::string>& out, std::string_view wpk, std::string_view name,
                         const TransactionRecord& booking);
void AddIncomeTransaction(std::vector<std::string>& out, const IncomeRecord& income);

// Reads "aktienso.dat", every "UM" file and "ertrag.dat" of app.depotPath, each once, in
// order, and returns the journal's lines (UTF-8). A read failure goes to the error handler.
std::vector<std::string> BuildJournal();
// The same in pieces: `emit` gets the lines built so far (after each security and every few
// thousand income lines) and may take them out of the vector, so the journal is never whole in memory.
void BuildJournal(const std::function<void(std::vector<std::string>& lines)>& emit);

}  // namespace vermala
