// The arithmetic of purchases, sales and incomes in single precision: fees and end amounts,
// average cost and exchange rate, the sale's figures, the dividend taxes, and the steps
// that divide by zero raising 11 and changing nothing.
#include "portfolio/bookings.h"
#include "portfolio/income_taxes.h"

#include <gtest/gtest.h>

#include "core/error_codes.h"
#include "core/run_time_error.h"

namespace vermala {
namespace {

struct BookingsTest : ::testing::Test {
    void SetUp() override { ResetRaisedErrors(); }
};

SecurityRecord Share(Amount holding, Amount averageCost, Amount fxRate = 1, Amount averageFxRate = 1) {
    SecurityRecord s;
    s.holding = holding;
    s.averageCost = averageCost;
    s.kind = 1;
    s.priceFactor = 1;
    s.fxRate = fxRate;
    s.averageFxRate = averageFxRate;
    s.currency = "DM";
    return s;
}

TransactionRecord Trade(const char* date, const char* type, Amount quantity, Amount price, Amount fee,
                        Amount amount) {
    return TransactionRecord{date, type, quantity, price, fee, amount};
}

// The two roundings to the cent differ on a negative half: the booking's rounds it up, the
// journal's and the tax's away from zero.
TEST_F(BookingsTest, PfennigRoundingHalfUpAndWholeCentsHalfAwayFromZero) {
    const struct {
        double amount;
        Amount pfennig;
        std::int64_t cents;
    } cases[] = {
        {0.125, 0.13f, 13}, {-0.125, -0.12f, -13}, {1234.5, 1234.5f, 123450}, {-0.004, 0, 0}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(RoundToPfennig(static_cast<Amount>(c.amount)), c.pfennig) << c.amount;
        EXPECT_EQ(CentsOf(c.amount), c.cents) << c.amount;
    }
}

TEST_F(BookingsTest, FeeAndEndAmountOfPurchasesAndSales) {
    const struct {
        const char* what;
        Amount sign, quantity, price, priceFactor, fxRate, rate, fee, amount;
    } cases[] = {
        {"shares 1 %", 1, 100, 50, 1, 1, 1, 50, 5050},
        {"bond 0.5 % of 9850", 1, 10000, 98.5f, 0.01f, 1, 0.5f, 49.25f, 9899.25f},
        {"sale: price value minus fee", -1, 100, 32, 1, 1, 1, 32, 3168},
        {"foreign price value in DM", 1, 10, 100, 1, 1.6f, 1, 16, 1616},
        {"half a pfennig rounds up", 1, 1, 0.5f, 1, 1, 1, 0.01f, 0.51f},
        {"DTB contracts at 50", 1, 2, 10, 50, 1, 0, 0, 1000},
    };
    for (const auto& c : cases) {
        Amount fee = -7, amount = -7;
        ComputedFee(c.quantity, c.price, c.priceFactor, c.fxRate, c.rate, fee);
        TradeAmount(c.sign, c.quantity, c.price, c.priceFactor, c.fxRate, fee, amount);
        EXPECT_EQ(fee, c.fee) << c.what;
        EXPECT_EQ(amount, c.amount) << c.what;
    }
    // A negative typed fee on a sale raises the end amount; the result is never negative.
    Amount amount = 0;
    TradeAmount(-1, 1, 10, 1, 1, 20, amount);
    EXPECT_EQ(amount, 10.0f);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(BookingsTest, FeeRateByKindAndNoneForFeeKindFour) {
    EXPECT_EQ(FeeRateOfKind(1, 0, 1, 0.5f, 0), 1.0f);
    EXPECT_EQ(FeeRateOfKind(2, 1, 1, 0.5f, 0), 0.5f);
    EXPECT_EQ(FeeRateOfKind(3, 2, 1, 0.5f, 0), 0.0f);
    EXPECT_EQ(FeeRateOfKind(1, 4, 1, 0.5f, 0), 0.0f);
    EXPECT_EQ(FeeRateOfKind(2, 4, 1, 0.5f, 0), 0.0f);
    // A fund (kind code 4) pays the share rate; only the master data's fee kind 4 means none.
    for (const Amount feeKind : {0.0f, 1.0f, 2.0f}) EXPECT_EQ(FeeRateOfKind(4, feeKind, 1, 0.5f, 0), 1.0f) << feeKind;
    EXPECT_EQ(FeeRateOfKind(4, 4, 1, 0.5f, 0), 0.0f);
}

TEST_F(BookingsTest, PurchasesAverageTheCostWithFeesAndTheRateByQuantity) {
    SecurityRecord s = Share(0, 0, 1, 0);
    AverageCosts costs;
    ApplyTrade(s, Trade("010394", "K", 100, 50, 50, 5050), 1, costs);
    EXPECT_EQ(s.averageCost, 50.5f);
    EXPECT_EQ(s.lastPrice, 50.0f) << "the first purchase sets the last price";
    EXPECT_EQ(s.averageFxRate, 1.0f);
    ApplyTrade(s, Trade("020394", "K", 100, 60, 60, 6060), 1, costs);
    EXPECT_EQ(s.holding, 200.0f);
    EXPECT_FLOAT_EQ(s.averageCost, 55.55f);
    EXPECT_EQ(s.lastPrice, 50.0f) << "later purchases keep it";
    EXPECT_EQ(costs.previousAverageCost, 50.5f);
    EXPECT_EQ(s.lastTradeDate, "020394");

    // Foreign shares: cost in the currency, rate weighted by the quantities bought.
    SecurityRecord usd = Share(0, 0, 1.6f, 0);
    ApplyTrade(usd, Trade("010394", "K", 10, 100, 16, 1616), 1, costs);
    EXPECT_EQ(usd.averageCost, 101.0f);
    EXPECT_EQ(usd.averageFxRate, 1.6f);
    usd.fxRate = 1.7f;
    ApplyTrade(usd, Trade("010494", "K", 30, 100, 0, 5100), 1, costs);
    EXPECT_FLOAT_EQ(usd.averageFxRate, (1.6f * 10 + 1.7f * 30) / 40);
    EXPECT_FLOAT_EQ(usd.averageCost, (101.0f * 10 + 3000) / 40);

    // A bond at 98.5 % with its fee: the average in % of nominal.
    SecurityRecord bond = Share(0, 0, 1, 0);
    bond.kind = 2;
    bond.priceFactor = 0.01f;
    ApplyTrade(bond, Trade("010394", "K", 10000, 98.5f, 49.25f, 9899.25f), 1, costs);
    EXPECT_FLOAT_EQ(bond.averageCost, 98.9925f);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(BookingsTest, SellingAllEmptiesTheHoldingAndTheSaleKeepsTheOldCost) {
    SecurityRecord s = Share(100, 28.28f);
    s.lastPrice = 25;
    AverageCosts costs;
    const TransactionRecord sale = Trade("300494", "V", 100, 32, 32, 3168);
    ApplyTrade(s, sale, -1, costs);
    EXPECT_EQ(s.holding, 0.0f);
    EXPECT_EQ(s.averageCost, 0.0f);
    EXPECT_EQ(costs.soldAverageCost, 28.28f);
    EXPECT_EQ(costs.previousAverageCost, 28.28f);
    EXPECT_EQ(s.averageFxRate, 1.0f) << "a sale leaves the average rate";
    EXPECT_EQ(s.lastPrice, 25.0f);

    SaleFigures f;
    EvaluateSale(s, sale, "150394", 6, costs, f);
    EXPECT_EQ(f.days, 45.0f);
    EXPECT_FLOAT_EQ(f.yieldBeforeInterest, (31.68f - 28.28f) / (28.28f * 45) * 36000);
    EXPECT_FLOAT_EQ(f.interestCost, 21.21f);
    EXPECT_FLOAT_EQ(f.yieldAfterInterest, ((3168 - 21.21f) / 100 - 28.28f) / (28.28f * 45) * 36000);
    EXPECT_EQ(RaisedErrorCount(), 0);
}

TEST_F(BookingsTest, TheSaleCountsItsDaysAcrossTheTurnOfTheCentury) {
    const struct {
        const char* purchase;
        const char* sale;
        Amount days;
    } cases[] = {{"010799", "150100", 194}, {"201225", "150126", 25},
                 {"150100", "150199", -360}};  // a year backwards, not 99 years forwards
    for (const auto& c : cases) {
        SecurityRecord s = Share(10, 100);
        AverageCosts costs;
        SaleFigures f;
        EvaluateSale(s, Trade(c.sale, "V", 10, 110, 0, 1100), c.purchase, 6, costs, f);
        EXPECT_EQ(f.days, c.days) << c.purchase << " " << c.sale;
        EXPECT_EQ(f.yieldBeforeInterest > 0, c.days > 0) << c.purchase << " " << c.sale;
    }
}

TEST_F(BookingsTest, DivisionsByZeroRaiseElevenAndAssignNothing) {
    // A sale on the day of the last purchase: 0 days, both yields stay 0.
    SecurityRecord s = Share(50, 20);
    AverageCosts costs;
    const TransactionRecord sale = Trade("150394", "V", 10, 30, 0, 300);
    ApplyTrade(s, sale, -1, costs);
    SaleFigures f;
    EvaluateSale(s, sale, "150394", 6, costs, f);
    EXPECT_EQ(f.yieldBeforeInterest, 0.0f);
    EXPECT_EQ(f.yieldAfterInterest, 0.0f);
    EXPECT_EQ(LastErrorCode(), kErrDivisionByZero);

    // An exchange rate of 0: the average cost stays, the holding still grows.
    ResetRaisedErrors();
    SecurityRecord usd = Share(10, 40, 0, 1.5f);
    ApplyTrade(usd, Trade("010394", "K", 10, 50, 0, 0), 1, costs);
    EXPECT_EQ(usd.averageCost, 40.0f);
    EXPECT_EQ(usd.holding, 20.0f);
    EXPECT_EQ(LastErrorCode(), kErrDivisionByZero);

    // A purchase that brings the holding to 0 (a negative quantity passes the checks).
    ResetRaisedErrors();
    SecurityRecord back = Share(10, 40);
    ApplyTrade(back, Trade("010394", "K", -10, 50, 0, 500), 1, costs);
    EXPECT_EQ(back.averageFxRate, 1.0f);
    EXPECT_EQ(LastErrorCode(), kErrDivisionByZero);

    // A cost price of 0 (shares given away): no yield.
    ResetRaisedErrors();
    SecurityRecord gift = Share(10, 0);
    costs = {};
    const TransactionRecord giftSale = Trade("150694", "V", 5, 30, 0, 150);
    ApplyTrade(gift, giftSale, -1, costs);
    EvaluateSale(gift, giftSale, "150394", 6, costs, f = {});
    EXPECT_EQ(f.yieldBeforeInterest, 0.0f);
    EXPECT_EQ(f.days, 90.0f);
    EXPECT_EQ(LastErrorCode(), kErrDivisionByZero);

    // An income on a holding of 0.
    ResetRaisedErrors();
    SecurityRecord none = Share(0, 12);
    Amount a = 1, credit = 0;
    ApplyIncome(none, 1, IncomeTaxes{}, 0, a, credit);
    EXPECT_EQ(none.averageCost, 12.0f);
    EXPECT_EQ(LastErrorCode(), kErrDivisionByZero);
}

TEST_F(BookingsTest, DividendTaxesAndCredits) {
    const struct {
        Amount a, holding, k, e, z, creditDm;
    } cases[] = {
        {1.0f, 100, 56.25f, 25, 1.875f, 73.125f},
        {0.8f, 200, 90, 40, 3, 117},
        {0.37f, 33, 6.87f, 3.05f, 0.22875f, 8.93125f},  // 6.8681 and 3.0525 to the pfennig
    };
    for (const auto& c : cases) {
        IncomeTaxes t;
        AutomaticIncomeTaxes(c.a, c.holding, 1, t);
        EXPECT_FLOAT_EQ(t.corporationTaxCredit, c.k) << c.a;
        EXPECT_FLOAT_EQ(t.capitalYieldsTax, c.e) << c.a;
        EXPECT_FLOAT_EQ(t.solidaritySurcharge, c.z) << c.a;
        Amount inCurrency = 0, inDm = 0;
        ShownIncomeCredits(c.a, 1, c.holding, 1, t, 0, inCurrency, inDm);
        EXPECT_FLOAT_EQ(inDm, c.creditDm) << c.a;
        EXPECT_FLOAT_EQ(inCurrency, c.creditDm) << c.a;
    }
    // Foreign: the DM credit at the rate, the other in the currency; KÖSt not deducted.
    IncomeTaxes t{10, 5, 0.5f};
    Amount inCurrency = 0, inDm = 0;
    ShownIncomeCredits(2, 1.5f, 100, 1, t, 4, inCurrency, inDm);
    EXPECT_FLOAT_EQ(inCurrency, 200 - 0.5f - 5 - 4);
    EXPECT_FLOAT_EQ(inDm, 300 - 5 - 0.5f - 4);
}

TEST_F(BookingsTest, IncomeLowersTheAverageCostByTheCreditInTheCurrency) {
    SecurityRecord s = Share(100, 50);
    IncomeTaxes t;
    AutomaticIncomeTaxes(1, 100, 1, t);
    Amount a = 1, credit = 0;
    ApplyIncome(s, 1, t, 0, a, credit);
    EXPECT_FLOAT_EQ(credit, 73.125f);
    EXPECT_FLOAT_EQ(s.averageCost, 50 - 0.73125f);

    // Bond interest: the amount per unit in % of nominal, stored times the price factor.
    SecurityRecord bond = Share(10000, 99);
    bond.kind = 2;
    bond.priceFactor = 0.01f;
    Amount rate = 7, bondCredit = 0;
    ApplyIncome(bond, 1, IncomeTaxes{}, 20, rate, bondCredit);
    EXPECT_FLOAT_EQ(rate, 0.07f);
    EXPECT_FLOAT_EQ(bondCredit, 680);
    EXPECT_FLOAT_EQ(bond.averageCost, 99 - 680.0f / (10000 * 0.01f));
}

// The average of a bond is in % of nominal and that of a contract in points: the credit in
// the currency lowers it by credit / (rate x holding x price factor).
TEST_F(BookingsTest, IncomeLowersTheAverageInTheUnitOfThePrice) {
    const struct {
        Amount kind, priceFactor, holding, averageCost, a, x, other, lowered;
    } cases[] = {
        // 7.2004 % on 25,000 nominal: 1,800.10 DM lower the average by 7.2004 points, not 0.072.
        {2, 0.01f, 25000, 100, 7.2004f, 1, 0, 7.2004f},
        // A dollar bond: 1,400 DM at 2 are 700 dollars on 10,000 nominal, 7 points.
        {2, 0.01f, 10000, 102, 7, 2, 0, 7},
        // A contract (factor 50): 200 DM on 2 contracts is 2 points.
        {3, 50, 2, 2150, 2, 1, 0, 2},
        // Shares are as before: 73.125 DM on 100 shares.
        {1, 1, 100, 50, 1, 1, 26.875f, 0.73125f},
    };
    for (const auto& c : cases) {
        SecurityRecord s = Share(c.holding, c.averageCost);
        s.kind = c.kind;
        s.priceFactor = c.priceFactor;
        Amount a = c.a, credit = 0;
        ApplyIncome(s, c.x, IncomeTaxes{}, c.other, a, credit);
        EXPECT_NEAR(s.averageCost, c.averageCost - c.lowered, 1e-3f) << c.kind;
    }
}

}  // namespace
}  // namespace vermala
