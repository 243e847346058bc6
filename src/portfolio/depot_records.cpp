#include "portfolio/depot_records.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/security_kind.h"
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

// "stamm.dat".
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


}  // namespace

void ReadSecurityRecord(std::string_view dosPath, SecurityRecord& security) {
    DepotReader reader;
    OpenReader(dosPath, reader);
    SecurityItems(security, ItemReader{reader});
    CloseReader(reader);
}

void AddSecurityItems(LineWriter& line, const SecurityRecord& security) { SecurityItems(security, ItemWriter{line}); }
void ReadSecurityItems(DepotReader& reader, SecurityRecord& security) { SecurityItems(security, ItemReader{reader}); }

void WriteSecurityRecord(std::string_view dosPath, const SecurityRecord& s) {
    // No reader takes a number of 10^10 or more back: such a record is not written.
    for (const Amount value : {s.holding, s.averageCost, s.lastPrice, s.fxRate, s.priceFactor, s.averageFxRate, s.couponRate})
        if (!WithinAmountLimit(value)) {
            RaiseError(kErrOverflow);
            return;
        }
    LineWriter line;
    SecurityItems(s, ItemWriter{line});
    EndLine(line);
    RewriteFile(dosPath, line);
}

SaleRecord SaleRecordOf(const TransactionRecord& t, const SecurityRecord& s, Amount previousAverageCost,
                        Amount proceeds, Amount salePrice, Amount yieldBeforeInterest, Amount interestCost,
                        Amount yieldAfterInterest, Amount days) {
    // Single precision, left to right, as every booking computes it.
    const float cost = t.quantity * previousAverageCost * s.priceFactor * s.averageFxRate;
    const float gain = proceeds - cost;
    return SaleRecord{t.date,         "V",          t.quantity,         salePrice, proceeds,
                      cost,           gain,         yieldBeforeInterest, interestCost, yieldAfterInterest,
                      days,           s.kind,       s.foreignCurrency,  s.currency, s.fxRate,
                      s.priceFactor};
}

void ReadSaleRecord(DepotReader& file, SaleRecord& sale) { SaleItems(sale, ItemReader{file}); }

void ReadSecurityRecord(DepotReader& file, SecurityRecord& security) { SecurityItems(security, ItemReader{file}); }

void ReadTransactionRecord(DepotReader& file, TransactionRecord& transaction, SecurityRecord& security) {
    TransactionItems(transaction, security, ItemReader{file});
}

Amount IncomeKind(const IncomeRecord& income) {
    // The income record keeps no kind: its price factor tells bonds and contracts apart, and
    // a fund's payment (factor 1 as a share's) counts as a share's.
    for (const KindRules& rules : kKindRules)
        if (rules.kind != SecurityKind::Other && income.priceFactor == rules.priceFactor) return KindCode(rules.kind);
    return KindCode(SecurityKind::Share);
}

void AddTransactionItems(LineWriter& line, const TransactionRecord& transaction, const SecurityRecord& security) {
    TransactionItems(transaction, security, ItemWriter{line});
}
void AddSaleItems(LineWriter& line, const SaleRecord& sale) { SaleItems(sale, ItemWriter{line}); }
void AddIncomeItems(LineWriter& line, const IncomeRecord& income) { IncomeItems(income, ItemWriter{line}); }

void ReadSecurityListEntry(DepotReader& file, SecurityListEntry& entry) {
    ReadText(file, entry.wpk);
    ReadText(file, entry.name);
}

void ReadIncomeRecord(DepotReader& file, IncomeRecord& income) { IncomeItems(income, ItemReader{file}); }

bool ForEachIncomeRecordIn(std::string_view depotPath, const std::function<void(IncomeRecord& income)>& each) {
    IncomeRecord income;
    return ForEachWholeRecord(
        DepotFileIn(depotPath, "ertrag.dat"), [&](DepotReader& r) { ReadIncomeRecord(r, income); },
        [&](int) { each(income); });
}

bool ReadSecurityFileIn(std::string_view depotPath, std::string_view wpk, SecurityRecord& security) {
    // One record: what follows it on the line or below is not read, as ever.
    DepotReader reader;
    OpenReader(SecurityFileIn(depotPath, "AK", wpk), reader);
    SecurityRecord read;
    ReadSecurityRecord(reader, read);
    const bool whole = ReaderIsOpen(reader) && !reader.reported;
    CloseReader(reader);
    if (whole) security = std::move(read);
    return whole;
}

MasterDataRead ReadMasterDataIn(std::string_view depotPath, MasterData& master) {
    DepotReader reader;
    OpenReader(DepotFileIn(depotPath, "stamm.dat"), reader);
    const bool openFailed = reader.reported;
    bool first = true;
    bool countRead = false;
    int countLine = 0;
    MasterDataItems(master, [&](auto& field) {
        ItemReader{reader}(field);
        if (!first) return;
        first = false;
        countRead = !reader.reported;
        countLine = LineOfLastItem(reader);
    });
    // Every security of the depot is counted once: anything else hides some of them.
    const double count = master.securityCount;
    const bool countWhole = count >= 0 && std::floor(count) == count;
    if (countRead && !countWhole) {
        ReportDamagedItem(reader, kErrIllegalFunctionCall, countLine);
        countRead = false;
    }
    CloseReader(reader);
    return MasterDataRead{reader.failure, !countRead && !openFailed};
}

Amount CountSecurityListEntriesIn(std::string_view depotPath) {
    Amount count = 0;
    ForEachSecurityListEntryIn(depotPath, "aktienli.dat", [&](const SecurityListEntry&, int) { ++count; });
    return count;
}

bool MasterDataWithinLimit(const MasterData& m) {
    for (const Amount value : {m.securityCount, m.interestRate, m.feeRateShares, m.feeRateBonds, m.feeRateDtb,
                               m.standardFeeKind})
        if (!WithinAmountLimit(value)) return false;
    return true;
}

std::string MasterDataLine(const MasterData& master) {
    LineWriter line;
    MasterDataItems(master, ItemWriter{line});
    EndLine(line);
    return line.bytes;
}

int MakeNewDepotFolder(std::string_view directory, const MasterData& master, const DepotSettings& settings) {
    std::vector<DosNewFile> files = {
        {"stamm.dat", MasterDataLine(master)}, {"aktienli.dat", ""}, {"aktienso.dat", ""}, {"ertrag.dat", ""}};
    // A DM depot needs no settings file, as every depot written before it.
    if (settings.homeCurrency != HomeCurrency::Dm)
        files.push_back({std::string(kDepotSettingsFileName), DepotSettingsLine(settings)});
    return DosMakeDirectoryWhole(directory, files);
}

void WriteMasterDataIn(const MasterData& master) {
    // No reader takes a number of 10^10 or more back: such a line is not written.
    if (!MasterDataWithinLimit(master)) {
        RaiseError(kErrOverflow);
        return;
    }
    LineWriter line;
    line.bytes = MasterDataLine(master);
    RewriteFile(DepotFileIn(master.depotPath, "stamm.dat"), line);
}

}  // namespace vermala
