#include "portfolio/depot_records.h"

#include <cmath>

#include "shell/app_state.h"
#include "shell/run_time_error.h"

std::string DepotFileName(std::string_view name) {
    std::string path = app.depotPath;
    path += name;
    return path;
}

std::string SecurityFileName(std::string_view prefix, std::string_view wpk) {
    std::string path = app.depotPath;
    path += prefix;
    path += wpk;
    path += ".dat";
    return path;
}

void ReadSecurityRecord(std::string_view wpk) {
    DepotReader reader;
    OpenReader(SecurityFileName("AK", wpk), reader);
    SecurityRecord& s = app.currentSecurity;
    ReadNumber(reader, s.holding);
    ReadNumber(reader, s.averageCost);
    ReadText(reader, s.lastTradeDate);
    ReadNumber(reader, s.lastPrice);
    ReadNumber(reader, s.kind);
    ReadNumber(reader, s.foreignCurrency);
    ReadText(reader, s.currency);
    ReadNumber(reader, s.fxRate);
    ReadNumber(reader, s.priceFactor);
    ReadNumber(reader, s.averageFxRate);
    ReadNumber(reader, s.couponRate);
    ReadText(reader, s.couponDate);
    CloseReader(reader);
}

void WriteSecurityRecord(std::string_view wpk) {
    const SecurityRecord& s = app.currentSecurity;
    LineWriter line;
    AddNumber(line, s.holding);
    AddNumber(line, s.averageCost);
    AddText(line, s.lastTradeDate);
    AddNumber(line, s.lastPrice);
    AddNumber(line, s.kind);
    AddNumber(line, s.foreignCurrency);
    AddText(line, s.currency);
    AddNumber(line, s.fxRate);
    AddNumber(line, s.priceFactor);
    AddNumber(line, s.averageFxRate);
    AddNumber(line, s.couponRate);
    AddText(line, s.couponDate);
    EndLine(line);
    RewriteFile(SecurityFileName("AK", wpk), line);
}

void ReadTransactionRecord(DepotReader& file) {
    TransactionRecord& t = app.currentTransaction;
    SecurityRecord& s = app.currentSecurity;
    ReadText(file, t.date);
    ReadText(file, t.entryType);
    ReadNumber(file, t.quantity);
    ReadNumber(file, t.price);
    ReadNumber(file, t.fee);
    ReadNumber(file, t.amount);
    ReadNumber(file, s.holding);
    ReadNumber(file, s.averageCost);
    ReadNumber(file, s.kind);
    ReadNumber(file, s.foreignCurrency);
    ReadText(file, s.currency);
    ReadNumber(file, s.fxRate);
    ReadNumber(file, s.priceFactor);
}

void WriteTransactionRecord(std::string_view wpk) {
    const TransactionRecord& t = app.currentTransaction;
    const SecurityRecord& s = app.currentSecurity;
    LineWriter line;
    AddText(line, t.date);
    AddText(line, t.entryType);
    AddNumber(line, t.quantity);
    AddNumber(line, t.price);
    AddNumber(line, t.fee);
    AddNumber(line, t.amount);
    AddNumber(line, s.holding);
    AddNumber(line, s.averageCost);
    AddNumber(line, s.kind);
    AddNumber(line, s.foreignCurrency);
    AddText(line, s.currency);
    AddNumber(line, s.fxRate);
    AddNumber(line, s.priceFactor);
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
        RaiseError(6);
        return;
    }
    LineWriter line;
    AddText(line, t.date);
    AddText(line, "V");
    AddNumber(line, t.quantity);
    AddNumber(line, salePrice);
    AddNumber(line, proceeds);
    AddNumber(line, cost);
    AddNumber(line, gain);
    AddNumber(line, yieldBeforeInterest);
    AddNumber(line, interestCost);
    AddNumber(line, yieldAfterInterest);
    AddNumber(line, days);
    AddNumber(line, s.kind);
    AddNumber(line, s.foreignCurrency);
    AddText(line, s.currency);
    AddNumber(line, s.fxRate);
    AddNumber(line, s.priceFactor);
    EndLine(line);
    AppendLines(SecurityFileName("ER", wpk), line);
}

void ReadSaleRecord(DepotReader& file, SaleRecord& sale) {
    ReadText(file, sale.saleDate);
    ReadText(file, sale.marker);
    ReadNumber(file, sale.quantity);
    ReadNumber(file, sale.salePrice);
    ReadNumber(file, sale.proceeds);
    ReadNumber(file, sale.cost);
    ReadNumber(file, sale.gain);
    ReadNumber(file, sale.yieldBeforeInterest);
    ReadNumber(file, sale.interestCost);
    ReadNumber(file, sale.yieldAfterInterest);
    ReadNumber(file, sale.days);
    ReadNumber(file, sale.kind);
    ReadNumber(file, sale.foreignCurrency);
    ReadText(file, sale.currency);
    ReadNumber(file, sale.fxRate);
    ReadNumber(file, sale.priceFactor);
}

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
    AddText(line, income.date);
    AddText(line, income.incomeType);
    AddNumber(line, income.quantity);
    AddText(line, income.securityName);
    AddText(line, income.wpk);
    AddNumber(line, income.amountPerPiece);
    AddNumber(line, income.corporationTaxCredit);
    AddNumber(line, income.capitalYieldsTax);
    AddNumber(line, income.solidaritySurcharge);
    AddNumber(line, income.otherDeductions);
    AddNumber(line, income.accountCredit);
    AddNumber(line, income.foreignCurrency);
    AddText(line, income.currency);
    AddNumber(line, income.fxRate);
    AddNumber(line, income.priceFactor);
    EndLine(line);
    AppendLines(DepotFileName("ertrag.dat"), line);
}

void ReadIncomeRecord(DepotReader& file, IncomeRecord& income) {
    ReadText(file, income.date);
    ReadText(file, income.incomeType);
    ReadNumber(file, income.quantity);
    ReadText(file, income.securityName);
    ReadText(file, income.wpk);
    ReadNumber(file, income.amountPerPiece);
    ReadNumber(file, income.corporationTaxCredit);
    ReadNumber(file, income.capitalYieldsTax);
    ReadNumber(file, income.solidaritySurcharge);
    ReadNumber(file, income.otherDeductions);
    ReadNumber(file, income.accountCredit);
    ReadNumber(file, income.foreignCurrency);
    ReadText(file, income.currency);
    ReadNumber(file, income.fxRate);
    ReadNumber(file, income.priceFactor);
}

void ReadMasterData() {
    DepotReader reader;
    OpenReader(DepotFileName("stamm.dat"), reader);
    ReadNumber(reader, app.securityCount);
    ReadText(reader, app.depotNumber);
    ReadText(reader, app.ownerName);
    ReadText(reader, app.ownerFirstName);
    ReadText(reader, app.street);
    ReadText(reader, app.postcodeTown);
    ReadText(reader, app.bank);
    ReadText(reader, app.accountNumber);
    ReadNumber(reader, app.interestRate);
    ReadNumber(reader, app.feeRateShares);
    ReadNumber(reader, app.feeRateBonds);
    ReadNumber(reader, app.feeRateDtb);
    ReadNumber(reader, app.standardFeeKind);
    ReadText(reader, app.depotPath);
    CloseReader(reader);
}

void WriteMasterData() {
    LineWriter line;
    AddNumber(line, app.securityCount);
    AddText(line, app.depotNumber);
    AddText(line, app.ownerName);
    AddText(line, app.ownerFirstName);
    AddText(line, app.street);
    AddText(line, app.postcodeTown);
    AddText(line, app.bank);
    AddText(line, app.accountNumber);
    AddNumber(line, app.interestRate);
    AddNumber(line, app.feeRateShares);
    AddNumber(line, app.feeRateBonds);
    AddNumber(line, app.feeRateDtb);
    AddNumber(line, app.standardFeeKind);
    AddText(line, app.depotPath);
    EndLine(line);
    RewriteFile(DepotFileName("stamm.dat"), line);
}

void ReadSettingsFile() {
    DepotReader reader;
    OpenReader(kSettingsFileName, reader);
    ReadText(reader, app.depotPath);
    ReadNumber(reader, app.reservedNumber2);
    ReadNumber(reader, app.autostartFlag);
    ReadText(reader, app.depotsDirectory);
    ReadText(reader, app.standardDrive);
    ReadNumber(reader, app.foregroundColour);
    ReadNumber(reader, app.backgroundColour);
    ReadNumber(reader, app.soundOn);
    ReadNumber(reader, app.colourMode);
    ReadNumber(reader, app.reservedNumber10);
    ReadText(reader, app.reservedText11);
    CloseReader(reader);
}

void WriteSettingsFile() {
    LineWriter line;
    AddText(line, app.depotPath);
    AddNumber(line, app.reservedNumber2);
    AddNumber(line, app.autostartFlag);
    AddText(line, app.depotsDirectory);
    AddText(line, app.standardDrive);
    AddNumber(line, app.foregroundColour);
    AddNumber(line, app.backgroundColour);
    AddNumber(line, app.soundOn);
    AddNumber(line, app.colourMode);
    AddNumber(line, app.reservedNumber10);
    AddText(line, app.reservedText11);
    EndLine(line);
    RewriteFile(kSettingsFileName, line);
}
