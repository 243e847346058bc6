#pragma once
// The open depot of AppState handed to the depot files of portfolio/: its file names, its
// master data and settings, the working copies of the current security and transaction, its
// sorted list and its readers. Below the dialogs everything takes these as values; here they
// are read from and written back to AppState.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "portfolio/depot.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/price_history.h"
#include "portfolio/security_isin.h"

namespace vermala {

// `depotPath` + name, e.g. DepotFileName("stamm.dat").
std::string DepotFileName(std::string_view name);
// "AK" / "UM" / "ER" + wpk + ".dat" inside the open depot.
std::string SecurityFileName(std::string_view prefix, std::string_view wpk);

// "AK" + wpk + ".dat" to and from `currentSecurity`.
void ReadSecurityRecord(std::string_view wpk);
void WriteSecurityRecord(std::string_view wpk);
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
// Working copies back to an empty booking; dates, coupon and master data stay.
void ClearTransactionFields();
// One line appended to "aktienli.dat" / "ertrag.dat".
void AppendSecurityListEntry(std::string_view wpk, std::string_view name);
void AppendIncomeRecord(const IncomeRecord& income);

// The readers of portfolio/depot_records.h on the open depot's files.
template <typename Each>
bool ForEachTransactionLine(std::string_view wpk, Each&& each) {
    return ForEachTransactionLineIn(app.depotPath, wpk, each);
}
template <typename Each>
bool ForEachTransactionLine(std::string_view wpk, TransactionRecord& booking, SecurityRecord& after, Each&& each) {
    return ForEachTransactionLineIn(app.depotPath, wpk, booking, after, each);
}
template <typename Each>
bool ForEachSaleLine(std::string_view wpk, Each&& each) {
    return ForEachSaleLineIn(app.depotPath, wpk, each);
}
bool ForEachIncomeRecord(const std::function<void(IncomeRecord& income)>& each);
bool ReadSecurityFile(std::string_view wpk, SecurityRecord& security);

// The 14 items of `depotPath` + "stamm.dat" from and to AppState.
MasterDataRead ReadMasterData();
void WriteMasterData();
Amount CountSecurityListEntries();
// The 13 master-data fields other than depotPath back to empty texts and 0, the settings
// to those of a depot without a settings file.
void ClearMasterData();
// Makes `directory` (no final "\") a new depot of AppState's master data and settings.
int MakeNewDepotFolder(std::string_view directory);
// The open depot's "einstell.dat" to and from `app.depotSettings`.
ReadFailure ReadDepotSettings();
void WriteDepotSettings();

// The open depot's price history, and one price appended to it.
PriceHistory ReadPriceHistory();
// Only the prices of `date` (TTMMJJ): what a list valued on one day needs.
PriceHistory ReadPriceHistoryOn(std::string_view date);
void AppendPriceRecord(const PriceRecord& price);

// The open depot as a value: its folder, master data and settings as the program holds them
// (no file read); its securities only with `withSecurities`, as the rebuilt "aktienso.dat"
// would list them (a failed read reported, the list then empty).
Depot OpenDepotValue(bool withSecurities = false);

// The open depot's "isin.dat" (portfolio/security_isin.h).
std::vector<SecurityIsin> ReadSecurityIsins();
bool WriteSecurityIsin(const SecurityIsin& entry);

// "aktienso.dat" of the open depot rebuilt (in memory only while it is open for reading only),
// and the entries it would hold.
void RebuildSortedSecurityList();
bool CurrentSortedSecurityList(std::vector<SecurityListEntry>& sorted);

}  // namespace vermala
