#pragma once
// The arithmetic of a booking: fee and end amount of a purchase or sale, the new average
// cost and average exchange rate, the figures of a sale, and the taxes and credits of an
// income. Single precision, each step in the order the books have always been kept, so
// that the files agree to the last digit with any other program of this format. A division
// by zero raises 11 (an overflow 6) and the step that failed assigns nothing.
#include <cstdint>
#include <string_view>

#include "core/records.h"

namespace vermala {

// The master data's standard fee kind ("Standard &Gebühr 1-4"): 4 is no automatic fee; 3 and
// anything above 4 are taken as 4 (DTB contracts have no rate of their own).
constexpr Amount kFeeKindDtb = 3;
constexpr Amount kFeeKindNone = 4;

// Fee rate in % for a security of `kind`: shares, bonds, DTB; 0 for every kind when
// `standardFeeKind` is kFeeKindNone.
Amount FeeRateOfKind(Amount kind, Amount standardFeeKind, Amount feeRateShares, Amount feeRateBonds,
                     Amount feeRateDtb);

// floor(value x 100 + 0.5) / 100: half up to the pfennig, in single precision as booked.
Amount RoundToPfennig(Amount value);
// An amount in whole cents (pfennigs), halves away from zero, in double precision: the
// journal's and the tax's figures.
std::int64_t CentsOf(double amount);

// Price value in DM (quantity x price x priceFactor x fxRate) times the rate in %, half up
// to the pfennig. An overflow leaves `fee` as it was.
void ComputedFee(Amount quantity, Amount price, Amount priceFactor, Amount fxRate, Amount feeRate, Amount& fee);
// |sign x (price value + sign x fee)|: price value plus fee for a purchase (sign 1), minus
// fee for a sale (sign -1).
void TradeAmount(Amount sign, Amount quantity, Amount price, Amount priceFactor, Amount fxRate, Amount fee,
                 Amount& amount);

// The average cost before a booking and the one kept when a sale empties the holding.
struct AverageCosts {
    Amount previousAverageCost = 0;
    Amount soldAverageCost = 0;
};

// A purchase ("K", sign 1) or sale ("V", sign -1) on `security`, whose fxRate is already the
// booking's rate: holding, average cost with fees, average exchange rate weighted by the
// quantities bought, lastPrice while it is 0, the emptied holding, lastTradeDate.
void ApplyTrade(SecurityRecord& security, const TransactionRecord& trade, Amount sign, AverageCosts& costs);

// The sale record's own figures.
struct SaleFigures {
    Amount days = 0;
    Amount yieldBeforeInterest = 0;
    Amount interestCost = 0;
    Amount yieldAfterInterest = 0;
};

// After ApplyTrade of a sale: days by 30/360 from the last purchase, the yields before and
// after interest and the interest cost at `interestRate` % p.a. A yield that cannot be
// computed (0 days, a cost price of 0) stays 0.
void EvaluateSale(const SecurityRecord& security, const TransactionRecord& trade, std::string_view lastPurchaseDate,
                  Amount interestRate, AverageCosts& costs, SaleFigures& figures);

// The taxes booked with an income (computed in income_taxes.h or typed).
struct IncomeTaxes {
    Amount corporationTaxCredit = 0;
    Amount capitalYieldsTax = 0;
    Amount solidaritySurcharge = 0;
};

// The two credits the dialog shows: in the security's currency and in DM (the KÖSt is a
// credit for the tax return and is not deducted).
void ShownIncomeCredits(Amount a, Amount x, Amount holding, Amount priceFactor, const IncomeTaxes& taxes,
                        Amount otherDeductions, Amount& creditInCurrency, Amount& creditInDm);

// The booked income: `a` becomes the amount per unit times priceFactor, `credit` the DM
// credit, and the security's average cost falls by the credit converted into its currency
// and spread over holding x priceFactor (so a bond's average stays in % of nominal).
void ApplyIncome(SecurityRecord& security, Amount x, const IncomeTaxes& taxes, Amount otherDeductions, Amount& a,
                 Amount& credit);

}  // namespace vermala
