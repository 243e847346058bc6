/*
 * Binds the depot functions, which take folder, records and settings as arguments, to the one open
 * depot held in AppState. Most functions just add app.depotPath and the matching AppState fields
 * and pass the call on. The record writers build one line from the working copies and append it
 * through AppendLine. Callers therefore have to set app.depotPath and fill the working copies
 * first, since what is written is whatever AppState holds at that moment.
 */
#include "entry/open_depot.h"

#include <cmath>

#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "portfolio/depot_settings.h"
#include "portfolio/sorted_list.h"

namespace vermala {

std::string DepotFileName(std::string_view name) { return DepotFileIn(app.depotPath, name); }

std::string SecurityFileName(std::string_view prefix, std::string_view wpk) {
    return SecurityFileIn(app.depotPath, prefix, wpk);
}

// Calls the overload that takes a file name and a record; the one-argument form here exists for
// the open depot's current security.
void ReadSecurityRecord(std::string_view wpk) { ReadSecurityRecord(SecurityFileName("AK", wpk), app.currentSecurity); }

void WriteSecurityRecord(std::string_view wpk) { WriteSecurityRecord(SecurityFileName("AK", wpk), app.currentSecurity); }

void ReadTransactionRecord(DepotReader& file) { ReadTransactionRecord(file, app.currentTransaction, app.currentSecurity); }

namespace {
// Takes an unfinished line: the end of line is added here, so callers must not add one themselves.
void AppendLine(const std::string& dosPath, LineWriter& line) {
    EndLine(line);
    AppendLines(dosPath, line);
}
}  // namespace

// The holding and average cost come from app.currentSecurity, so it must already hold the state
// the line is to record.
void WriteTransactionRecord(std::string_view wpk) {
    LineWriter line;
    AddTransactionItems(line, app.currentTransaction, app.currentSecurity);
    AppendLine(SecurityFileName("UM", wpk), line);
}

void AppendSaleRecord(std::string_view wpk, Amount proceeds, Amount salePrice, Amount yieldBeforeInterest,
                      Amount interestCost, Amount yieldAfterInterest, Amount days) {
    // The cost is reckoned with app.previousAverageCost, which has to be set before this call.
    const SaleRecord sale = SaleRecordOf(app.currentTransaction, app.currentSecurity, app.previousAverageCost, proceeds,
                                         salePrice, yieldBeforeInterest, interestCost, yieldAfterInterest, days);
    // Tested before the line is built, so that an infinite or undefined figure never reaches the
    // file. The caller learns of it only through the raised error.
    if (!std::isfinite(sale.cost) || !std::isfinite(sale.gain)) {
        RaiseError(kErrOverflow);
        return;
    }
    LineWriter line;
    AddSaleItems(line, sale);
    AppendLine(SecurityFileName("ER", wpk), line);
}

// Texts go back to blanks rather than to empty strings: two for the currency, one for the entry
// type.
void ClearTransactionFields() {
    SecurityRecord& s = app.currentSecurity;
    TransactionRecord& t = app.currentTransaction;
    s.holding = 0;
    s.averageCost = 0;
    s.lastPrice = 0;
    s.kind = 0;
    s.foreignCurrency = 0;
    s.fxRate = 0;
    s.priceFactor = 0;
    s.averageFxRate = 0;
    s.currency = "  ";
    t.quantity = 0;
    t.price = 0;
    t.fee = 0;
    t.amount = 0;
    t.entryType = " ";
    app.previousAverageCost = 0;
    app.soldAverageCost = 0;
}

void AppendSecurityListEntry(std::string_view wpk, std::string_view name) {
    LineWriter line;
    AddText(line, wpk);
    AddText(line, name);
    AppendLine(DepotFileName("aktienli.dat"), line);
}

void AppendIncomeRecord(const IncomeRecord& income) {
    LineWriter line;
    AddIncomeItems(line, income);
    AppendLine(DepotFileName("ertrag.dat"), line);
}

bool ForEachIncomeRecord(const std::function<void(IncomeRecord& income)>& each) {
    return ForEachIncomeRecordIn(app.depotPath, each);
}

bool ReadSecurityFile(std::string_view wpk, SecurityRecord& security) {
    return ReadSecurityFileIn(app.depotPath, wpk, security);
}

MasterDataRead ReadMasterData() {
    // Read over the fields as they are, so that those not read stay unchanged; the handler
    // may switch to another depot meanwhile.
    const MasterData before = OpenMasterData();
    // The file is read into a copy while `before` stays as it was; with both at hand, the fields
    // the read changed can be told from the others.
    MasterData master = before;
    const MasterDataRead read = ReadMasterDataIn(app.depotPath, master);
    SetChangedMasterData(before, master);
    return read;
}

void WriteMasterData() { WriteMasterDataIn(OpenMasterData()); }

Amount CountSecurityListEntries() { return CountSecurityListEntriesIn(app.depotPath); }

void ClearMasterData() {
    MasterData empty;
    // Carried over because SetOpenMasterData takes the whole record, and an empty path would lose
    // the open depot.
    empty.depotPath = app.depotPath;
    SetOpenMasterData(empty);
    app.depotSettings = DepotSettings{};
}

int MakeNewDepotFolder(std::string_view directory) {
    return MakeNewDepotFolder(directory, OpenMasterData(), app.depotSettings);
}

ReadFailure ReadDepotSettings() { return ReadDepotSettingsIn(app.depotPath, app.depotSettings); }

void WriteDepotSettings() { WriteDepotSettingsIn(app.depotPath, app.depotSettings); }

std::vector<SecurityIsin> ReadSecurityIsins() { return ReadSecurityIsinsIn(app.depotPath); }
bool WriteSecurityIsin(const SecurityIsin& entry) { return WriteSecurityIsinIn(app.depotPath, entry); }

// The count and the read-only state are AppState's, so the master data of this depot must have
// been read before the list is rebuilt.
void RebuildSortedSecurityList() {
    RebuildSortedSecurityListIn(app.depotPath, app.securityCount, !app.readOnlyReason.empty());
}

// Returns a copy: later changes to AppState do not reach it, and changes to it do not reach
// AppState.
Depot OpenDepotValue(bool withSecurities) {
    Depot depot;
    depot.folder = app.depotPath;
    depot.master = OpenMasterData();
    depot.settings = app.depotSettings;
    if (withSecurities) CurrentSortedSecurityList(depot.securities);
    return depot;
}

bool CurrentSortedSecurityList(std::vector<SecurityListEntry>& sorted) {
    return CurrentSortedSecurityListIn(app.depotPath, app.securityCount, sorted);
}

PriceHistory ReadPriceHistory() { return ReadPriceHistoryIn(app.depotPath); }
// Not a call to itself: the two-argument overload, with the folder first, does the reading.
PriceHistory ReadPriceHistoryOn(std::string_view date) { return ReadPriceHistoryOn(app.depotPath, date); }
void AppendPriceRecord(const PriceRecord& price) { AppendPriceRecordIn(app.depotPath, price); }

}  // namespace vermala
