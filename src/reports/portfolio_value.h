#pragma once
// "Depotwertberechnung": the optional entry of current prices, the valuation list of every
// holding at its last price, and the allocation chart of the depot value by kind, currency
// and WPK range. The builders take records and give lines, so the list and the chart over the
// prices as stored can be produced without the screen.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "output/list_buffer.h"
#include "portfolio/price_history.h"
#include "reports/report_common.h"

namespace vermala {

// One security of the sorted list with its record as read.
struct ValuationHolding {
    std::string wpk;
    std::string name;
    SecurityRecord record;
};

// The ten WPK range groups, numbered from the bottom of the number range.
enum WpkRangeGroup : int {
    kNoRangeGroup = -1,
    kRangePublicBonds = 0,
    kRangeBankBonds,
    kRangeIndustryBonds,
    kRangeForeignBonds,
    kRangeIndustryShares,
    kRangeBankShares,
    kRangeTransportShares,
    kRangeInsuranceShares,
    kRangeFundShares,
    kRangeOtherShares,
};
constexpr int kWpkRangeGroups = 10;

// The sums the chart divides up (DM, single precision as the list adds them).
struct AllocationTotals {
    Amount totalValue = 0, totalGain = 0;
    Amount shares = 0, bonds = 0, dtb = 0;
    Amount dmValue = 0;  // securities quoted in DM; the rest is the currency share
    std::array<Amount, kWpkRangeGroups> ranges{};
};

// The range group of a WPK by its numeric value, tested from the top.
WpkRangeGroup RangeGroupOf(std::string_view wpk);

// The securities of "aktienso.dat" (at most securityCount entries, fewer when the file ends
// first) with their records; a security whose record cannot be read is left out.
std::vector<ValuationHolding> ReadValuationHoldings();
// The same over these entries of `folder`, each record with its price of today (the price
// history's last up to today, else the record's own).
std::vector<ValuationHolding> ReadValuationHoldings(std::string_view folder, const std::vector<SecurityListEntry>& entries);
// The same with the prices of `day` (TTMMJJ) from `prices`.
std::vector<ValuationHolding> ReadValuationHoldings(std::string_view folder, const std::vector<SecurityListEntry>& entries,
                                                    const PriceHistory& prices, std::string_view day);

// The valuation list of the holdings above 0, with its totals; title "Depot-Bestand".
ListBuffer BuildValuationList(const std::vector<ValuationHolding>& holdings, const PageFacts& facts = OpenDepotFacts());
// The accumulators over the holdings above 0.
AllocationTotals SumAllocation(const std::vector<ValuationHolding>& holdings);
// The chart from "Prozentuale Portefeuilleaufteilung:" to the scale (CP437, no line ends).
std::vector<std::string> AllocationChartLines(const AllocationTotals& totals,
                                              const PageFacts& facts = OpenDepotFacts());

// The chart as the printer gets it: the title, a line of minus signs, four empty lines, the
// chart and four empty lines.
std::vector<std::string> AllocationPrintLines(const AllocationTotals& totals,
                                              const PageFacts& facts = OpenDepotFacts());

// The menu entry "Depotwertberechnung".
void ShowPortfolioValuation();
// The command line's "depotwert": the valuation's page, or one CSV row per holding.
void ValuationListOutput(const ListRequest& request, ListOutput& out);
// The command line's "aufteilung": the chart as printed (a picture of text, no CSV).
void AllocationOutput(const ListRequest& request, ListOutput& out);

}  // namespace vermala
