#pragma once
// "Renditeberechnung": the yield per year of a purchase and a sale, of a held security or of
// a free constellation, with the interest on the capital and the yield left after it.
#include <string>
#include <vector>

#include "core/records.h"
#include "reports/report_common.h"

namespace vermala {

// The dialog's values as the calculation takes them.
struct YieldInput {
    std::string purchaseDate, saleDate;  // TTMMJJ as typed
    Amount purchasePrice = 0, purchaseFxRate = 0;
    Amount salePrice = 0, saleFxRate = 0;
    Amount priceFactor = 1;   // of the security; 1 for a free constellation
    Amount interestRate = 0;  // % p.a. of the master data
};

// The lines written into the window from its ninth row: the seven result lines, or the
// line "Berechnung aufgrund fehlerhafter Eingaben nicht möglich !" and each fault found
// (CP437). Exchange rates of 0 count as 1, a price factor of 0 as 1.
std::vector<std::string> YieldResultLines(const YieldInput& input, const PageFacts& facts = OpenDepotFacts());

// The menu entry "Renditeberechnung".
void ShowYieldCalculation();

}  // namespace vermala
