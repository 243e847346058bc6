#pragma once
// "GuV": the realised sales of one security or of every security in turn, optionally of one
// year, with the sums of gains and interest cost and the part held below 181 days (liable to
// speculation tax); after all securities a totals page for the depot.
#include <string>
#include <vector>

#include "core/records.h"
#include "output/list_buffer.h"
#include "reports/report_common.h"

namespace vermala {

// A sale is speculative when it was held fewer days than this.
constexpr Amount kSpeculationDays = 181;

// The four sums of one security's sales, and of the depot's (single precision, DM).
struct ProfitSums {
    Amount gain = 0;
    Amount interest = 0;
    Amount speculativeGain = 0;
    Amount speculativeInterest = 0;
};

struct ProfitListData {
    SecurityListEntry security;
    std::vector<SaleRecord> sales;  // the sales of the chosen year, in file order
    ProfitSums sums;
};

// Reads "ER" + WPK + ".dat" once: the opening line dropped, the sales of `year` ("alle" or
// two characters) kept and summed.
ProfitListData ReadSales(std::string_view folder, const SecurityListEntry& security, std::string_view year);
std::string SaleLine(const SaleRecord& sale);
ListBuffer ProfitListPage(const ProfitListData& data, const PageFacts& facts = OpenDepotFacts());
ListBuffer BuildProfitList(std::string_view folder, const SecurityListEntry& security, std::string_view year,
                           ProfitSums& depotTotals, const PageFacts& facts = OpenDepotFacts());
// The totals page of a run over all securities.
ListBuffer ProfitTotalsPage(const ProfitSums& totals, std::string_view year, const PageFacts& facts = OpenDepotFacts());

// The menu entry: security, year, target; one page per security, the totals page after all.
void ShowProfitAndLoss();
// The command line's "guv" of --year (all years without it): every security's page and
// the depot's totals, or one CSV row per sale.
void ProfitListOutput(const ListRequest& request, ListOutput& out);

}  // namespace vermala
