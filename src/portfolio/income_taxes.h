#pragma once
// The taxes on a payment, by the payment's date: one table of regimes, the corporation tax
// credit of the old rule, the allowance (Freistellungsauftrag) of the payment's calendar year
// used first, and the one choice of what the income dialog's automatic computation does.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "portfolio/bookings.h"

namespace vermala {

// The church tax rates a German state levies (%), by option button of the Steuerangaben.
inline constexpr std::array<Amount, 3> kChurchTaxRates = {0, 8, 9};

enum class TaxRule {
    CorporationTaxCredit,  // up to 2001: KÖSt credit, 25 % KESt, 7.5 % SolZ (bookings.h)
    HalfIncome,            // 2002-2008: 20 % KESt of the dividend, half of it uses the allowance;
                           // 30 % Zinsabschlag of interest, all of it uses the allowance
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
    int corporationCreditSixteenths;  // KÖSt credit in 16ths of the cash dividend (old rule)
    int interestTaxPercent;      // tax in % of interest above the allowance (0: none computed)
};

inline constexpr IncomeTaxRegime kIncomeTaxRegimes[] = {
    {0, TaxRule::CorporationTaxCredit, 25, 7.5, 0, 0, 1, 9, 0},
    {20020101, TaxRule::HalfIncome, 20, 5.5, 0.5, 0, 0.5, 0, 30},
    {20090101, TaxRule::FlatTax, 25, 5.5, 1, 15, 1, 0, 25},
};

// The regime of a TTMMJJ payment date; a date that is no date gets the first one.
const IncomeTaxRegime& IncomeTaxRegimeOn(std::string_view date);

// Whether the bank taxes a "D" payment of this kind (1 shares, 2 bonds) and currency by the
// regime: up to 2008 only dividends of home-currency shares, from 2009 every payment.
bool RegimeTaxes(const IncomeTaxRegime& regime, Amount kind, Amount foreignCurrency);
// Whether a "D" payment of this kind is interest the bank takes Zinsabschlag from before the
// flat tax (2002-2008: bonds of any currency, the whole interest against the allowance).
bool RegimeTaxesInterest(const IncomeTaxRegime& regime, Amount kind);
// The share of a "D" payment of this kind that is taxable income: interest always in full.
double TaxableShare(const IncomeTaxRegime& regime, Amount kind);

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
// The Zinsabschlag of interest before the flat tax: its rate of the part above the allowance
// left, rounded to the cent, and the surcharge of it cut to the cent.
void WithheldInterestTaxes(const IncomeTaxRegime& regime, const PaymentTaxBase& base, PaymentTaxes& taxes);

// The taxes of a DM dividend on shares by the old rule: KÖSt 9/16 and KESt 25 % of the cash
// dividend, both to the pfennig, SolZ 7.5 % of the KESt unrounded. `a` is the amount per unit.
void AutomaticIncomeTaxes(Amount a, Amount holding, Amount priceFactor, IncomeTaxes& taxes);

// The allowance that counts for a payment, in the home currency: `allowanceEuro` (EUR per
// year), in DM at the euro's fixed rate for a DM depot.
Amount AllowanceInHomeCurrency(Amount allowanceEuro, bool dmDepot);
// What is left of `allowance` for a payment on `date` after the payments of the same
// calendar year in `booked` (in booking order) have used theirs, as the bank used it.
Amount AllowanceLeft(std::string_view date, Amount allowance, const std::vector<IncomeRecord>& booked);

// What the automatic computation of a payment gives.
enum class AutomaticTaxes {
    None,                  // nothing computed (a right, a payment the regime leaves alone)
    CorporationTaxCredit,  // up to 2001: KÖSt, KESt, SolZ of a DM dividend on shares
    Bank,                  // after 2001: what the bank withholds, the allowance used first
};
// A payment as the income dialog knows it, amounts in the security's currency per unit.
struct PaymentTaxRequest {
    std::string date;          // TTMMJJ
    std::string incomeType;    // "D" or "B"
    Amount kind = 0;           // of the security
    Amount foreignCurrency = 0;
    Amount amountPerUnit = 0;
    Amount holding = 0;
    Amount priceFactor = 1;
    Amount fxRate = 1;         // home currency per unit of the security's currency
    Amount foreignTax = 0;     // withheld abroad, in the home currency (foreign securities)
    Amount allowanceEuro = 0;  // Freistellungsauftrag per year, in EUR
    bool dmDepot = false;
    Amount churchTaxRate = 0;  // %
};
struct PaymentTaxResult {
    AutomaticTaxes computed = AutomaticTaxes::None;
    IncomeTaxes taxes;         // KÖSt (old rule only), KESt, SolZ
    Amount churchTax = 0;      // the bank's, from 2009
    Amount allowanceUsed = 0;
};
// Whether the taxes typed or computed in the income dialog count for a payment: a dividend on
// shares always, interest of bonds from 2002, from 2009 every "D" payment.
bool PaymentTaxesCount(std::string_view date, std::string_view incomeType, Amount kind);

// The taxes of a payment on its date, after the payments of its calendar year already in
// `booked` (the "ertrag.dat" records in booking order) have used their allowance.
PaymentTaxResult AutomaticPaymentTaxes(const PaymentTaxRequest& request, const std::vector<IncomeRecord>& booked);

}  // namespace vermala
