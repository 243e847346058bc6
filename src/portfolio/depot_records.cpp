#include "portfolio/depot_records.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/security_kind.h"
#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "portfolio/depot_settings.h"

namespace vermala {

std::string DepotFileIn(std::string_view depotPath, std::string_view name) {
    std::string path(depotPath);
    path += name;
    return path;
}

std::string SecurityFileIn(std::string_view depotPath, std::string_view prefix, std::string_view wpk) {
    std::string path(depotPath);
    path += prefix;
    path += wpk;
    path += ".dat";
    return path;
}

std::string DepotFileName(std::string_view name) { return DepotFileIn(app.depotPath, name); }

std::string SecurityFileName(std::string_view prefix, std::string_view wpk) {
    return SecurityFileIn(app.depotPath, prefix, wpk);
}

namespace {

// Each line's items in file order, written down once for reading and for writing: `item`
// is called with every field, a text or a number, of a record that may be const.
template <typename Security, typename Item>
void SecurityItems(Security& s, Item&& item) {
    item(s.holding);
    item(s.averageCost);
    item(s.lastTradeDate);
    item(s.lastPrice);
    item(s.kind);
    item(s.foreignCurrency);
    item(s.currency);
    item(s.fxRate);
    item(s.priceFactor);
    item(s.averageFxRate);
    item(s.couponRate);
    item(s.couponDate);
}

// A "UM" line: the transaction's six fields, then the security's own.
template <typename Transaction, typename Security, typename Item>
void TransactionItems(Transaction& t, Security& s, Item&& item) {
    item(t.date);
    item(t.entryType);
    item(t.quantity);
    item(t.price);
    item(t.fee);
    item(t.amount);
    item(s.holding);
    item(s.averageCost);
    item(s.kind);
    item(s.foreignCurrency);
    item(s.currency);
    item(s.fxRate);
    item(s.priceFactor);
}

template <typename Sale, typename Item>
void SaleItems(Sale& sale, Item&& item) {
    item(sale.saleDate);
    item(sale.marker);
    item(sale.quantity);
    item(sale.salePrice);
    item(sale.proceeds);
    item(sale.cost);
    item(sale.gain);
    item(sale.yieldBeforeInterest);
    item(sale.interestCost);
    item(sale.yieldAfterInterest);
    item(sale.days);
    item(sale.kind);
    item(sale.foreignCurrency);
    item(sale.currency);
    item(sale.fxRate);
    item(sale.priceFactor);
}

template <typename Income, typename Item>
void IncomeItems(Income& income, Item&& item) {
    item(income.date);
    item(income.incomeType);
    item(income.quantity);
    item(income.securityName);
    item(income.wpk);
    item(income.amountPerPiece);
    item(income.corporationTaxCredit);
    item(income.capitalYieldsTax);
    item(income.solidaritySurcharge);
    item(income.otherDeductions);
    item(income.accountCredit);
    item(income.foreignCurrency);
    item(income.currency);
    item(income.fxRate);
    item(income.priceFactor);
}

// "stamm.dat": the master data fields of a MasterData or of AppState, which has the same.
template <typename Master, typename Item>
void MasterDataItems(Master& m, Item&& item) {
    item(m.securityCount);
    item(m.depotNumber);
    item(m.ownerName);
    item(m.ownerFirstName);
    item(m.street);
    item(m.postcodeTown);
    item(m.bank);
    item(m.accountNumber);
    item(m.interestRate);
    item(m.feeRateShares);
    item(m.feeRateBonds);
    item(m.feeRateDtb);
    item(m.standardFeeKind);
    item(m.depotPath);
}

template <typename Item>
void MasterDataItems(Item&& item) {
    MasterDataItems(app, item);
}

// No reader takes a number of 10^10 or more back.
template <typename Master>
bool MasterNumbersWithinLimit(const Master& m) {
    for (const Amount value : {m.securityCount, m.interestRate, m.feeRateShares, m.feeRateBonds, m.feeRateDtb,
                               m.standardFeeKind})
        if (!WithinAmountLimit(value)) return false;
    return true;
}

// "startfil.dat": the settings fields of AppState, the reserved ones included.
template <typename Item>
void SettingsItems(Item&& item) {
    item(app.depotPath);
    item(app.reservedNumber2);
    item(app.autostartFlag);
    item(app.depotsDirectory);
    item(app.standardDrive);
    item(app.foregroundColour);
    item(app.backgroundColour);
    item(app.soundOn);
    item(app.colourMode);
    item(app.reservedNumber10);
    item(app.reservedText11);
}

struct ItemReader {
    DepotReader& reader;
    void operator()(std::string& text) const { ReadText(reader, text); }
    void operator()(Amount& value) const { ReadNumber(reader, value); }
};

struct ItemWriter {
    LineWriter& line;
    void operator()(const std::string& text) const { AddText(line, text); }
    void operator()(Amount value) const { AddNumber(line, value); }
};

}  // namespace

void ReadSecurityRecord(std::string_view wpk) {
    DepotReader reader;
    OpenReader(SecurityFileName("AK", wpk), reader);
    SecurityItems(app.currentSecurity, ItemReader{reader});
    CloseReader(reader);
}

void AddSecurityItems(LineWriter& line, const SecurityRecord& security) { SecurityItems(security, ItemWriter{line}); }
void ReadSecurityItems(DepotReader& reader, SecurityRecord& security) { SecurityItems(security, ItemReader{reader}); }

void WriteSecurityRecord(std::string_view wpk) {
    // No reader takes a number of 10^10 or more back: such a record is not written.
    const SecurityRecord& s = app.currentSecurity;
    for (const Amount value : {s.holding, s.averageCost, s.lastPrice, s.fxRate, s.priceFactor, s.averageFxRate, s.couponRate})
        if (!WithinAmountLimit(value)) {
            RaiseError(kErrOverflow);
            return;
        }
    LineWriter line;
    SecurityItems(std::as_const(app.currentSecurity), ItemWriter{line});
    EndLine(line);
    RewriteFile(SecurityFileName("AK", wpk), line);
}

void ReadTransactionRecord(DepotReader& file) {
    TransactionItems(app.currentTransaction, app.currentSecurity, ItemReader{file});
}

void WriteTransactionRecord(std::string_view wpk) {
    LineWriter line;
    TransactionItems(std::as_const(app.currentTransaction), std::as_const(app.currentSecurity), ItemWriter{line});
    EndLine(line);
    AppendLines(SecurityFileName("UM", wpk), line);
}

void AppendSaleRecord(std::string_view wpk, Amount proceeds, Amount salePrice, Amount yieldBeforeInterest,
                      Amount interestCost, Amount yieldAfterInterest, Amount days) {
    const TransactionRecord& t = app.currentTransaction;
    const SecurityRecord& s = app.currentSecurity;
    // Single precision, left to right, as every booking computes it.
    const float cost = t.quantity * app.previousAverageCost * s.priceFactor * s.averageFxRate;
    const float gain = proceeds - cost;
    if (!std::isfinite(cost) || !std::isfinite(gain)) {
        RaiseError(kErrOverflow);
        return;
    }
    const SaleRecord sale{t.date,         "V",          t.quantity,         salePrice, proceeds,
                          cost,           gain,         yieldBeforeInterest, interestCost, yieldAfterInterest,
                          days,           s.kind,       s.foreignCurrency,  s.currency, s.fxRate,
                          s.priceFactor};
    LineWriter line;
    SaleItems(sale, ItemWriter{line});
    EndLine(line);
    AppendLines(SecurityFileName("ER", wpk), line);
}

void ReadSaleRecord(DepotReader& file, SaleRecord& sale) { SaleItems(sale, ItemReader{file}); }

void ReadSecurityRecord(DepotReader& file, SecurityRecord& security) { SecurityItems(security, ItemReader{file}); }

void ReadTransactionRecord(DepotReader& file, TransactionRecord& transaction, SecurityRecord& security) {
    TransactionItems(transaction, security, ItemReader{file});
}

Amount IncomeKind(const IncomeRecord& income) {
    // The income record keeps no kind: its price factor tells bonds and contracts apart.
    for (const KindRules& rules : kKindRules)
        if (rules.kind != SecurityKind::Share && rules.kind != SecurityKind::Other && income.priceFactor == rules.priceFactor)
            return KindCode(rules.kind);
    return KindCode(SecurityKind::Share);
}

void AddTransactionItems(LineWriter& line, const TransactionRecord& transaction, const SecurityRecord& security) {
    TransactionItems(transaction, security, ItemWriter{line});
}
void AddSaleItems(LineWriter& line, const SaleRecord& sale) { SaleItems(sale, ItemWriter{line}); }
void AddIncomeItems(LineWriter& line, const IncomeRecord& income) { IncomeItems(income, ItemWriter{line}); }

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
    EndLine(line);
    AppendLines(DepotFileName("aktienli.dat"), line);
}

void ReadSecurityListEntry(DepotReader& file, SecurityListEntry& entry) {
    ReadText(file, entry.wpk);
    ReadText(file, entry.name);
}

void AppendIncomeRecord(const IncomeRecord& income) {
    LineWriter line;
    IncomeItems(income, ItemWriter{line});
    EndLine(line);
    AppendLines(DepotFileName("ertrag.dat"), line);
}

void ReadIncomeRecord(DepotReader& file, IncomeRecord& income) { IncomeItems(income, ItemReader{file}); }

bool ForEachIncomeRecord(const std::function<void(IncomeRecord& income)>& each) {
    IncomeRecord income;
    return ForEachWholeRecord(
        DepotFileName("ertrag.dat"), [&](DepotReader& r) { ReadIncomeRecord(r, income); },
        [&](int) { each(income); });
}

bool ReadSecurityFile(std::string_view wpk, SecurityRecord& security) {
    // One record: what follows it on the line or below is not read, as ever.
    DepotReader reader;
    OpenReader(SecurityFileName("AK", wpk), reader);
    SecurityRecord read;
    ReadSecurityRecord(reader, read);
    const bool whole = ReaderIsOpen(reader) && !reader.reported;
    CloseReader(reader);
    if (whole) security = std::move(read);
    return whole;
}

MasterDataRead ReadMasterData() {
    DepotReader reader;
    OpenReader(DepotFileName("stamm.dat"), reader);
    const bool openFailed = reader.reported;
    bool first = true;
    bool countRead = false;
    int countLine = 0;
    MasterDataItems([&](auto& field) {
        ItemReader{reader}(field);
        if (!first) return;
        first = false;
        countRead = !reader.reported;
        countLine = LineOfLastItem(reader);
    });
    // Every security of the depot is counted once: anything else hides some of them.
    const double count = app.securityCount;
    const bool countWhole = count >= 0 && std::floor(count) == count;
    if (countRead && !countWhole) {
        ReportDamagedItem(reader, kErrIllegalFunctionCall, countLine);
        countRead = false;
    }
    CloseReader(reader);
    return MasterDataRead{reader.failure, !countRead && !openFailed};
}

Amount CountSecurityListEntries() {
    DepotReader reader;
    OpenReader(DepotFileName("aktienli.dat"), reader);
    Amount count = 0;
    while (!ReaderAtEnd(reader)) {
        SecurityListEntry entry;
        ReadSecurityListEntry(reader, entry);
        if (reader.reported) break;
        ++count;
    }
    CloseReader(reader);
    return count;
}

std::string MasterDataLine() {
    LineWriter line;
    MasterDataItems(std::as_const(app), ItemWriter{line});
    EndLine(line);
    return line.bytes;
}

bool MasterDataLineOf(const MasterData& master, std::string& line) {
    if (!MasterNumbersWithinLimit(master)) {
        RaiseError(kErrOverflow);
        return false;
    }
    LineWriter writer;
    MasterDataItems(master, ItemWriter{writer});
    EndLine(writer);
    line = writer.bytes;
    return true;
}

int MakeNewDepotFolder(std::string_view directory) {
    std::vector<DosNewFile> files = {
        {"stamm.dat", MasterDataLine()}, {"aktienli.dat", ""}, {"aktienso.dat", ""}, {"ertrag.dat", ""}};
    // A DM depot needs no settings file, as every depot written before it.
    if (app.depotSettings.homeCurrency != HomeCurrency::Dm)
        files.push_back({std::string(kDepotSettingsFileName), DepotSettingsLine(app.depotSettings)});
    return DosMakeDirectoryWhole(directory, files);
}

void WriteMasterData() {
    // No reader takes a number of 10^10 or more back: such a line is not written.
    if (!MasterNumbersWithinLimit(app)) {
        RaiseError(kErrOverflow);
        return;
    }
    LineWriter line;
    line.bytes = MasterDataLine();
    RewriteFile(DepotFileName("stamm.dat"), line);
}

void ClearMasterData() {
    const std::string path = app.depotPath;
    MasterDataItems([](auto& field) { field = {}; });
    app.depotSettings = DepotSettings{};
    app.depotPath = path;
}

void ReadSettingsFile() {
    DepotReader reader;
    OpenReader(kSettingsFileName, reader);
    SettingsItems(ItemReader{reader});
    CloseReader(reader);
}

void WriteSettingsFile() {
    LineWriter line;
    SettingsItems(ItemWriter{line});
    EndLine(line);
    RewriteFile(kSettingsFileName, line);
}

}  // namespace vermala
