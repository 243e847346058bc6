#include "portfolio/income_taxes.h"

#include <algorithm>
#include <cmath>

#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "core/security_kind.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"

namespace vermala {

namespace {
// Cents as whole numbers in a double: every product below stays exact.
double Cents(double amount) { return std::floor(amount * 100 + 0.5); }
Amount FromCents(double cents) { return static_cast<Amount>(cents / 100); }

}  // namespace

const IncomeTaxRegime& IncomeTaxRegimeOn(std::string_view date) {
    const IncomeTaxRegime* found = &kIncomeTaxRegimes[0];
    if (!IsStoredDate(date)) return *found;
    const long key = DateOrderKey(date);
    for (const IncomeTaxRegime& regime : kIncomeTaxRegimes)
        if (key >= regime.firstDay) found = &regime;
    return *found;
}

bool RegimeTaxes(const IncomeTaxRegime& regime, Amount kind, Amount foreignCurrency) {
    if (regime.rule == TaxRule::FlatTax) return true;
    return KindOf(kind) == SecurityKind::Share && !IsForeignCurrency(foreignCurrency);
}

bool RegimeTaxesInterest(const IncomeTaxRegime& regime, Amount kind) {
    return regime.rule == TaxRule::HalfIncome && regime.interestTaxPercent > 0 && KindOf(kind) == SecurityKind::Bond;
}

double TaxableShare(const IncomeTaxRegime& regime, Amount kind) {
    return KindOf(kind) == SecurityKind::Bond ? 1 : regime.taxableShare;
}

void WithheldInterestTaxes(const IncomeTaxRegime& regime, const PaymentTaxBase& base, PaymentTaxes& taxes) {
    taxes = PaymentTaxes{};
    const double payment = std::max(0.0, Cents(base.payment));
    const double used = std::min(payment, std::max(0.0, Cents(base.allowanceLeft)));
    taxes.allowanceUsed = FromCents(used);
    const double tax = std::floor((payment - used) * regime.interestTaxPercent / 100 + 0.5);
    taxes.capitalYieldsTax = FromCents(tax);
    taxes.solidaritySurcharge = FromCents(std::floor(tax * regime.surchargePercent / 100));
}

void WithheldTaxes(const IncomeTaxRegime& regime, const PaymentTaxBase& base, PaymentTaxes& taxes) {
    taxes = PaymentTaxes{};
    const double payment = std::max(0.0, Cents(base.payment));
    const double left = std::max(0.0, Cents(base.allowanceLeft));
    if (regime.rule == TaxRule::CorporationTaxCredit || regime.allowanceShare <= 0) return;
    // With 300 left a half-income dividend of 1,000 is exempt for 600.
    const double exempt = std::min(payment, std::floor(left / regime.allowanceShare));
    const double taxed = payment - exempt;
    taxes.allowanceUsed = FromCents(exempt * regime.allowanceShare);
    const bool flat = regime.rule == TaxRule::FlatTax;
    const double church = flat ? std::max(0.0, std::round(static_cast<double>(base.churchTaxRate))) : 0;
    const double foreign = flat ? std::max(0.0, Cents(base.foreignTax)) : 0;
    const double credit = std::min(foreign, std::floor(payment * regime.foreignCreditPercent / 100));
    // KESt = (taxed - credit / p) / (1/p + k) with p the rate, k the church tax rate: the
    // church tax is deductible, so the reduced rate is 25 / (1 + k/4) %.
    const double p = regime.yieldsTaxPercent;
    const double numerator = (taxed * p - 100 * credit) * 100;
    const double tax = numerator <= 0 ? 0 : std::floor(numerator / (10000 + p * church) + 0.5);
    taxes.capitalYieldsTax = FromCents(tax);
    taxes.solidaritySurcharge = FromCents(std::floor(tax * regime.surchargePercent / 100));
    taxes.churchTax = FromCents(std::floor(tax * church / 100));
}

void AutomaticIncomeTaxes(Amount a, Amount holding, Amount priceFactor, IncomeTaxes& taxes) {
    const IncomeTaxRegime& old = kIncomeTaxRegimes[0];
    CheckedResult(RoundToPfennig(a * static_cast<Amount>(old.corporationCreditSixteenths) * holding * priceFactor / 16),
                  taxes.corporationTaxCredit);
    CheckedResult(RoundToPfennig(a * static_cast<Amount>(old.yieldsTaxPercent) * holding / 100),
                  taxes.capitalYieldsTax);
    CheckedResult(taxes.capitalYieldsTax * static_cast<Amount>(old.surchargePercent) / 100, taxes.solidaritySurcharge);
}

Amount AllowanceInHomeCurrency(Amount allowanceEuro, bool dmDepot) {
    if (!dmDepot) return allowanceEuro;
    return FromCents(Cents(static_cast<double>(allowanceEuro) * kDmPerEuro));
}

Amount AllowanceLeft(std::string_view date, Amount allowance, const std::vector<IncomeRecord>& booked) {
    const int year = DateFullYear(date);
    double left = Cents(allowance);
    for (const IncomeRecord& income : booked) {
        if (income.incomeType != "D" || DateFullYear(income.date) != year) continue;
        const IncomeTaxRegime& regime = IncomeTaxRegimeOn(income.date);
        const bool interest = RegimeTaxesInterest(regime, IncomeKind(income));
        if (!interest && (regime.allowanceShare <= 0 || !RegimeTaxes(regime, IncomeKind(income), income.foreignCurrency)))
            continue;
        PaymentTaxBase base;
        base.payment = income.amountPerPiece * income.quantity * income.fxRate;
        base.allowanceLeft = FromCents(left);
        PaymentTaxes used;
        if (interest)
            WithheldInterestTaxes(regime, base, used);
        else
            WithheldTaxes(regime, base, used);
        left = std::max(0.0, left - Cents(used.allowanceUsed));
    }
    return FromCents(left);
}

bool PaymentTaxesCount(std::string_view date, std::string_view incomeType, Amount kind) {
    if (incomeType != "D") return false;
    const IncomeTaxRegime& regime = IncomeTaxRegimeOn(date);
    return TradedLikeShares(kind) || regime.rule == TaxRule::FlatTax || RegimeTaxesInterest(regime, kind);
}

PaymentTaxResult AutomaticPaymentTaxes(const PaymentTaxRequest& r, const std::vector<IncomeRecord>& booked) {
    PaymentTaxResult result;
    const IncomeTaxRegime& regime = IncomeTaxRegimeOn(r.date);
    if (r.incomeType != "D") return result;
    if (regime.rule == TaxRule::CorporationTaxCredit) {
        if (KindOf(r.kind) != SecurityKind::Share || !IsHomeCurrency(r.foreignCurrency)) return result;
        AutomaticIncomeTaxes(r.amountPerUnit, r.holding, r.priceFactor, result.taxes);
        result.computed = AutomaticTaxes::CorporationTaxCredit;
        return result;
    }
    const bool interest = RegimeTaxesInterest(regime, r.kind);
    if (!interest && !RegimeTaxes(regime, r.kind, r.foreignCurrency)) return result;
    PaymentTaxBase base;
    base.payment = r.amountPerUnit * r.holding * r.priceFactor * r.fxRate;
    base.allowanceLeft = AllowanceLeft(r.date, AllowanceInHomeCurrency(r.allowanceEuro, r.dmDepot), booked);
    base.foreignTax = IsForeignCurrency(r.foreignCurrency) ? r.foreignTax : 0;
    base.churchTaxRate = r.churchTaxRate;
    PaymentTaxes taxes;
    if (interest)
        WithheldInterestTaxes(regime, base, taxes);
    else
        WithheldTaxes(regime, base, taxes);
    result.computed = AutomaticTaxes::Bank;
    result.taxes.capitalYieldsTax = taxes.capitalYieldsTax;
    result.taxes.solidaritySurcharge = taxes.solidaritySurcharge;
    result.churchTax = taxes.churchTax;
    result.allowanceUsed = taxes.allowanceUsed;
    return result;
}

}  // namespace vermala
