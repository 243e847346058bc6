#pragma once
// "Liquiditätsplan": the interest and dividends to be expected in the coming year from the
// current holdings of bonds and shares, in order of day and month, with the sums by interest
// and dividends and by DM and foreign currency (converted at the last recorded rate).
#include <string>
#include <vector>

#include "core/records.h"
#include "output/list_buffer.h"
#include "reports/report_common.h"

namespace vermala {

// The two choices: type "D" dividends, "Z" interest, "A" both; currency "D" DM, "F" foreign,
// "A" all.
struct LiquiditySelection {
    std::string type = "A";
    std::string currency = "A";
};

// The four sums (single precision, DM).
struct LiquiditySums {
    Amount dmInterest = 0;
    Amount foreignInterest = 0;
    Amount dmDividends = 0;
    Amount foreignDividends = 0;
};

// One expected payment.
struct LiquidityRow {
    std::string wpk;
    std::string name;
    SecurityRecord security;
    Amount expected = 0;  // holding x couponRate x priceFactor, in the security's currency
};

struct LiquidityPlanData {
    std::vector<LiquidityRow> rows;  // in "aktienso.dat" order
    LiquiditySums sums;
};

// Reads each "AK" file of `index` once; bonds and shares above zero that the selection takes.
LiquidityPlanData ReadLiquidityPlan(std::string_view folder, const std::vector<SecurityListEntry>& index,
                                    const LiquiditySelection& selection);
std::string LiquidityLine(const LiquidityRow& row);
// The page, the lines in order of month and day.
ListBuffer LiquidityPlanPage(const LiquidityPlanData& data, const PageFacts& facts = OpenDepotFacts());
// The rows as the plan prints them: in calendar order of their dates.
std::vector<const LiquidityRow*> LiquidityRowsInPrintOrder(const LiquidityPlanData& data);
ListBuffer BuildLiquidityPlan(const Depot& depot, const LiquiditySelection& selection);

// The menu entry: introduction, the two questions, target, the plan.
void ShowLiquidityPlan();
// The command line's "liquiditaet": the plan's page, or one CSV row per payment.
void LiquidityPlanOutput(const ListRequest& request, ListOutput& out);

}  // namespace vermala
