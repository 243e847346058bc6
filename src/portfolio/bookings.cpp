/*
 * Turns trades and income payments into new holdings and average costs, plus the fees, yields and
 * credits that go with them. The fee feeds the end amount, and ApplyTrade works that amount into
 * the security. A sale then goes on to EvaluateSale, which needs the same AverageCosts object that
 * ApplyTrade filled. A checked step that fails keeps its target's old value, and the steps not
 * nested under it still run.
 */
#include "portfolio/bookings.h"

#include <cmath>

#include "core/run_time_error.h"
#include "core/security_kind.h"
#include "portfolio/date_number.h"

namespace vermala {

namespace {
// Each operand is a float already, so the quotient rounds as a float division would.
bool Divide(float numerator, float denominator, Amount& result) { return CheckedDivide(numerator, denominator, result); }
bool Keep(float value, Amount& result) { return CheckedResult(value, result); }
}  // namespace

Amount FeeRateOfKind(Amount kind, Amount standardFeeKind, Amount feeRateShares, Amount feeRateBonds,
                     Amount feeRateDtb) {
    if (standardFeeKind == kFeeKindNone) return 0;
    if (KindOf(kind) == SecurityKind::Bond) return feeRateBonds;
    if (KindOf(kind) == SecurityKind::Contract) return feeRateDtb;
    return feeRateShares;
}

// Negative halves go towards zero: -0.125 gives -0.12, while CentsOf gives -13 for it.
Amount RoundToPfennig(Amount value) { return std::floor(value * 100 + 0.5f) / 100; }

std::int64_t CentsOf(double amount) { return std::llround(amount * 100); }

void ComputedFee(Amount quantity, Amount price, Amount priceFactor, Amount fxRate, Amount feeRate, Amount& fee) {
    const float base = quantity * price * priceFactor * fxRate * feeRate;
    // A value in DM times a rate in % is already pfennigs: 10 x 150 x 0.5 = 750, booked as 7.50.
    Keep(std::floor(base + 0.5f) / 100, fee);
}

void TradeAmount(Amount sign, Amount quantity, Amount price, Amount priceFactor, Amount fxRate, Amount fee,
                 Amount& amount) {
    const float value = quantity * price * priceFactor * fxRate;
    Keep(std::fabs(sign * (value + sign * fee)), amount);
}

void ApplyTrade(SecurityRecord& s, const TransactionRecord& t, Amount sign, AverageCosts& costs) {
    const float newHolding = sign * t.quantity + s.holding;
    costs.previousAverageCost = s.averageCost;
    if (sign > 0) {
        Amount inCurrency = 0;
        // Purchase amounts are in DM, the average in the security's currency. At rate and factor
        // 1, 10 held at 100 plus 10 bought for 1200 average (1000 + 1200) / 20 = 110.
        if (Divide(t.amount, s.fxRate, inCurrency))
            Divide(s.averageCost * s.priceFactor * s.holding + inCurrency, s.priceFactor * newHolding, s.averageCost);
        Divide(s.averageFxRate * s.holding + s.fxRate * t.quantity, s.holding + t.quantity, s.averageFxRate);
    }
    // Set only now, because both averages above weight the old cost and rate by the holding before
    // the purchase.
    s.holding = newHolding;
    if (s.lastPrice == 0) s.lastPrice = t.price;
    if (s.holding == 0) {
        costs.soldAverageCost = s.averageCost;
        s.averageCost = 0;
    }
    s.lastTradeDate = t.date;
}

void EvaluateSale(const SecurityRecord& s, const TransactionRecord& t, std::string_view lastPurchaseDate,
                  Amount interestRate, AverageCosts& costs, SaleFigures& f) {
    // After a partial sale the average still stands in the record; after a full one it is 0 and
    // the value saved by ApplyTrade is used.
    if (s.averageCost > 0) costs.soldAverageCost = s.averageCost;
    const float sold = costs.soldAverageCost;
    f.days = DayCount30(lastPurchaseDate, t.date);
    Amount salePrice = 0;
    if (Divide(t.amount, s.fxRate * t.quantity, salePrice))
        AnnualYield(sold * s.priceFactor, salePrice, f.days, f.yieldBeforeInterest);
    // 36000 is 100 for the percent times 360 days: 1000 at 6 % for 90 days costs 15.
    Keep(sold * t.quantity * s.priceFactor * s.averageFxRate * interestRate * f.days / 36000, f.interestCost);
    Amount inCurrency = 0, afterInterest = 0;
    if (Divide(t.amount, s.fxRate, inCurrency) && Divide(inCurrency - f.interestCost, t.quantity, afterInterest))
        AnnualYield(sold * s.priceFactor, afterInterest, f.days, f.yieldAfterInterest);
}

void ShownIncomeCredits(Amount a, Amount x, Amount holding, Amount priceFactor, const IncomeTaxes& taxes,
                        Amount otherDeductions, Amount& creditInCurrency, Amount& creditInDm) {
    Keep(holding * priceFactor * a - taxes.solidaritySurcharge - taxes.capitalYieldsTax - otherDeductions,
         creditInCurrency);
    Keep(x * holding * priceFactor * a - taxes.capitalYieldsTax - taxes.solidaritySurcharge - otherDeductions,
         creditInDm);
}

void ApplyIncome(SecurityRecord& s, Amount x, const IncomeTaxes& taxes, Amount otherDeductions, Amount& a,
                 Amount& credit) {
    // Scaled in place before the credit uses it, so a second call with the same variable would
    // apply the factor twice.
    Keep(a * s.priceFactor, a);
    Keep(a * s.holding * x - taxes.capitalYieldsTax - taxes.solidaritySurcharge - otherDeductions, credit);
    // The average is per unit of the price (a bond's % of nominal, a contract's point), so the
    // credit is spread over holding x price factor; for shares (factor 1) that is the holding.
    Amount inCurrency = 0;
    // With a credit of 50 at rate and factor 1, 10 held at 100 fall to (1000 - 50) / 10 = 95.
    if (Divide(credit, x, inCurrency))
        Divide(s.averageCost * s.holding * s.priceFactor - inCurrency, s.holding * s.priceFactor, s.averageCost);
}

}  // namespace vermala
