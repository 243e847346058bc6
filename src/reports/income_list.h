#pragma once
// "Zins- und Dividendenzahlung": the income bookings of "ertrag.dat" of one security or all,
// of one year or all, dividends, subscription rights or both, with the sums of the amounts
// and the taxes a depot holder needs for the tax return.
#include <string>
#include <vector>

#include "core/records.h"
#include "output/list_buffer.h"
#include "reports/report_common.h"

namespace vermala {

// Each of the three is a text compared with the booking's, or "A" for any.
struct IncomeSelection {
    std::string security = "A";  // a WPK
    std::string year = "A";      // two characters, compared with the date's last two
    std::string type = "A";      // "D" or "B"
};

// The six sums (single precision, DM).
struct IncomeSums {
    Amount cashDividends = 0;
    Amount corporationTaxCredit = 0;
    Amount capitalYieldsTax = 0;
    Amount solidaritySurcharge = 0;
    Amount otherDeductions = 0;
    Amount accountCredits = 0;
    // What taxable income differs after 2001 from cash dividends + KESt (only half of a
    // dividend but all the interest in 2002-2008, the payment itself from 2009); 0 in a depot
    // of the old rule.
    Amount taxableAdjustment = 0;
};

struct IncomeListData {
    std::string name;  // the security's name, or "alle Gattungen"
    std::vector<IncomeRecord> bookings;
    IncomeSums sums;
};

// Reads the "ertrag.dat" of `folder` once, keeping and summing the bookings the selection takes.
IncomeListData ReadIncome(std::string_view folder, const IncomeSelection& selection, std::string_view name);
std::string IncomeLine(const IncomeRecord& income);
ListBuffer IncomeListPage(const IncomeListData& data, const PageFacts& facts = OpenDepotFacts());
ListBuffer BuildIncomeList(std::string_view folder, const IncomeSelection& selection, std::string_view name,
                           const PageFacts& facts = OpenDepotFacts());

// The menu entry: security, year and kind of payment, target, the list.
void ShowIncomeList();
// The command line's "ertrag" of every security, of --year and --type (all without them):
// the list's page, or one CSV row per payment.
void IncomeListOutput(const ListRequest& request, ListOutput& out);

}  // namespace vermala
