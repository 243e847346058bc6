#pragma once
// The taxes a German bank withholds from a payment, by the payment's date: one table of
// regimes, the allowance (Freistellungsauftrag) of the payment's calendar year used first.
#include <string_view>
#include <vector>

#include "core/records.h"

namespace vermala {

enum class TaxRule {
    CorporationTaxCredit,  // up to 2001: KÖSt credit, 25 % KESt, 7.5 % SolZ (bookings.h)
    HalfIncome,            // 2002-2008: 20 % KESt of the dividend, half of it uses the allowance
    FlatTax,               // from 2009: Abgeltungsteuer with church tax and foreign credit
};

struct IncomeTaxRegime {
    long firstDay;               // DateOrderKey of its first day
    TaxRule rule;
    int yieldsTaxPercent;        // KESt in % of the taxed part of the payment
    double surchargePercent;     // SolZ in % of the KESt
    double allowanceShare;       // share of a payment that counts against the allowance (0: none)
    int foreignCreditPercent;    // at most this % of the payment of foreign tax is credited
    double taxableShare;         // share of a dividend that is taxable income (income list)
};

inline constexpr IncomeTaxRegime kIncomeTaxRegimes[] = {
    {0, TaxRule::CorporationTaxCredit, 25, 7.5, 0, 0, 1},
    {20020101, TaxRule::HalfIncome, 20, 5.5, 0.5, 0, 0.5},
    {20090101, TaxRule::FlatTax, 25, 5.5, 1, 15, 1},
};

// The regime of a TTMMJJ payment date; a date that is no date gets the first one.
const IncomeTaxRegime& IncomeTaxRegimeOn(std::string_view date);

// Whether the bank taxes a "D" payment of this kind (1 shares, 2 bonds) and currency by the
// regime: up to 2008 only dividends of home-currency shares, from 2009 every payment.
bool RegimeTaxes(const IncomeTaxRegime& regime, Amount kind, Amount foreignCurrency);

// A payment as the bank sees it, all amounts in the depot's home currency.
struct PaymentTaxBase {
    Amount payment = 0;         // amount per unit x holding x priceFactor x exchange rate
    Amount allowanceLeft = 0;   // of the payment's calendar year
    Amount foreignTax = 0;      // withheld abroad (flat tax only)
    Amount churchTaxRate = 0;   // % (flat tax only)
};
struct PaymentTaxes {
    Amount capitalYieldsTax = 0;    // rounded to the cent
    Amount solidaritySurcharge = 0; // cut to the cent
    Amount churchTax = 0;           // cut to the cent
    Amount allowanceUsed = 0;
};
// The taxes of a payment under a regime after 2001.
void WithheldTaxes(const IncomeTaxRegime& regime, const PaymentTaxBase& base, PaymentTaxes& taxes);

// The allowance that counts for a payment, in the home currency: `allowanceEuro` (EUR per
// year), in DM at the euro's fixed rate for a DM depot.
Amount AllowanceInHomeCurrency(Amount allowanceEuro, bool dmDepot);
// What is left of `allowance` for a payment on `date` after the payments of the same
// calendar year in `booked` (in booking order) have used theirs, as the bank used it.
Amount AllowanceLeft(std::string_view date, Amount allowance, const std::vector<IncomeRecord>& booked);

}  // namespace vermala
