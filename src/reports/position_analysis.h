#pragma once
// "Postenanalyse": everything the depot knows of one security in one window, with the last
// price and exchange rate in two fields that can be changed, stored and computed anew.
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "reports/report_common.h"

namespace vermala {

// The sums of a security's transaction lines by entry type, and its last purchase and sale.
struct PositionSums {
    Amount purchases = 0, sales = 0, rights = 0, income = 0;  // "K", "V", "B", "D" (DM)
    int purchaseCount = 0, saleCount = 0, rightsCount = 0, incomeCount = 0;
    Amount fees = 0;  // over every line, income lines included
    std::string lastPurchaseDate, lastSaleDate;
};

// The window's rows from its first (CP437) and the texts of its two entry fields.
struct PositionAnalysis {
    std::vector<std::string> rows;
    std::string priceField, fxRateField;
};

PositionSums SumPositionTransactions(const std::vector<TransactionRecord>& transactions);
// The analysis of `record` with the sums of its "UM" file.
PositionAnalysis AnalysePosition(std::string_view wpk, std::string_view name, const SecurityRecord& record,
                                 const PositionSums& sums, const PageFacts& facts = OpenDepotFacts());
// Every line of "UM" + wpk + ".dat", the opening line included.
std::vector<TransactionRecord> ReadPositionTransactions(std::string_view folder, std::string_view wpk);

// The menu entry "Postenanalyse".
void ShowPositionAnalysis();

}  // namespace vermala
