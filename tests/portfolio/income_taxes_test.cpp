// The taxes a bank withholds by the payment's date: the worked figures of each regime, the
// allowance of the calendar year used first, and the change of regime at its first day.
#include "portfolio/income_taxes.h"

#include <gtest/gtest.h>

#include "portfolio/bookings.h"

namespace vermala {
namespace {

// Dates are DDMMYY strings, so the table also pins how a two-digit year is read: 49 counts as 2049
// and gets the flat tax, while 50 counts as 1950 and gets the oldest rule. Text that is no date,
// such as "0" or a day 32, falls back to the oldest rule instead of failing.
TEST(IncomeTaxRegimeTest, TheRegimeChangesOnItsFirstDay) {
    const struct {
        const char* date;
        TaxRule rule;
    } cases[] = {
        {"010195", TaxRule::CorporationTaxCredit}, {"311201", TaxRule::CorporationTaxCredit},
        {"010102", TaxRule::HalfIncome},           {"311208", TaxRule::HalfIncome},
        {"010109", TaxRule::FlatTax},              {"211226", TaxRule::FlatTax},
        {"311249", TaxRule::FlatTax},              {"010150", TaxRule::CorporationTaxCredit},
        {"0", TaxRule::CorporationTaxCredit},      {"320126", TaxRule::CorporationTaxCredit},
    };
    for (const auto& c : cases) EXPECT_EQ(IncomeTaxRegimeOn(c.date).rule, c.rule) << c.date;
}

// The flat-tax rows follow (taxed amount - 4 * credited foreign tax) / (4 + church rate), so
// church tax lowers the tax itself: 1000 / 4.09 = 244.4988, rounded to 244.50. Surcharge and
// church tax are then taken from that rounded tax and cut to the cent: 5.5 % is 13.4475 and gives
// 13.44, 9 % is 22.005 and gives 22.00.
TEST(IncomeTaxRegimeTest, WorkedFiguresOfEachRegime) {
    const struct {
        const char* what;
        const char* date;
        Amount payment, allowanceLeft, foreignTax, churchTaxRate;
        // Under half income only half the payment is set against the allowance, and what is left
        // of that half bears 40 %: 1000 with 300 left gives (500 - 300) * 0.4 = 80. The allowance
        // used stops at what the payment needs, hence 500 of 600 here but 1000 of 1500 under the
        // flat tax.
        Amount tax, surcharge, churchTax, allowanceUsed;
    } cases[] = {
        {"flat tax", "150626", 1000, 0, 0, 0, 250.00f, 13.75f, 0, 0},
        {"flat tax, 9 % church tax", "150626", 1000, 0, 0, 9, 244.50f, 13.44f, 22.00f, 0},
        {"flat tax, 8 % church tax", "150626", 1000, 0, 0, 8, 245.10f, 13.48f, 19.60f, 0},
        {"flat tax, 800 allowance left", "150626", 1000, 800, 0, 0, 50.00f, 2.75f, 0, 800},
        {"flat tax, allowance above the payment", "150626", 1000, 1500, 0, 9, 0, 0, 0, 1000},
        {"US dividend, 150 withheld", "150626", 1000, 0, 150, 0, 100.00f, 5.50f, 0, 0},
        {"US dividend, 300 withheld: 15 % credited", "150626", 1000, 0, 300, 0, 100.00f, 5.50f, 0, 0},
        {"US dividend, 150 withheld, 9 % church tax", "150626", 1000, 0, 150, 9, 97.80f, 5.37f, 8.80f, 0},
        {"half income", "150605", 1000, 0, 0, 0, 200.00f, 11.00f, 0, 0},
        {"half income, 300 allowance left", "150605", 1000, 300, 0, 0, 80.00f, 4.40f, 0, 300},
        {"half income, church tax is not the bank's", "150605", 1000, 0, 0, 9, 200.00f, 11.00f, 0, 0},
        {"half income, foreign tax is not credited", "150605", 1000, 0, 150, 0, 200.00f, 11.00f, 0, 0},
        {"half income, 600 left covers it", "150605", 1000, 600, 0, 0, 0, 0, 0, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The initializer is positional, so it depends on the order of the fields in
        // PaymentTaxBase; swapping two of them would still compile, as they share one type.
        PaymentTaxBase base{c.payment, c.allowanceLeft, c.foreignTax, c.churchTaxRate};
        PaymentTaxes taxes;
        WithheldTaxes(IncomeTaxRegimeOn(c.date), base, taxes);
        EXPECT_FLOAT_EQ(taxes.capitalYieldsTax, c.tax);
        EXPECT_FLOAT_EQ(taxes.solidaritySurcharge, c.surcharge);
        EXPECT_FLOAT_EQ(taxes.churchTax, c.churchTax);
        EXPECT_FLOAT_EQ(taxes.allowanceUsed, c.allowanceUsed);
    }
}

// The credit is what remains after the withheld taxes: 10 per piece on 100 pieces is 1000, less
// 250 tax and 13.75 surcharge, which leaves 736.25.
TEST(IncomeTaxRegimeTest, CreditOfAThousandEuroDividendIn2026) {
    PaymentTaxes taxes;
    WithheldTaxes(IncomeTaxRegimeOn("211226"), {1000, 0, 0, 0}, taxes);
    // The leading 0 is the corporation-tax credit, which has no part in a flat-tax payment. Church
    // tax has no field here and is handed to ShownIncomeCredits separately.
    IncomeTaxes booked{0, taxes.capitalYieldsTax, taxes.solidaritySurcharge};
    Amount inCurrency = 0, inHome = 0;
    ShownIncomeCredits(10, 1, 100, 1, booked, taxes.churchTax, inCurrency, inHome);
    EXPECT_FLOAT_EQ(inHome, 736.25f);
}

// The 1995 figures of a DM dividend stay those of the corporation-tax credit.
TEST(IncomeTaxRegimeTest, Before2002TheOldRuleIsUnchanged) {
    EXPECT_EQ(IncomeTaxRegimeOn("150395").rule, TaxRule::CorporationTaxCredit);
    // On a dividend of 100 the credit is 9/16 of it, the tax 25 %, and the surcharge 7.5 % of that
    // tax. The surcharge stays at 1.875, not cut to the cent as in the later regimes.
    IncomeTaxes taxes;
    AutomaticIncomeTaxes(1, 100, 1, taxes);
    EXPECT_FLOAT_EQ(taxes.corporationTaxCredit, 56.25f);
    EXPECT_FLOAT_EQ(taxes.capitalYieldsTax, 25.00f);
    EXPECT_FLOAT_EQ(taxes.solidaritySurcharge, 1.875f);
}

// The second argument is the kind (1 for a share, 2 for a bond) and the third is nonzero for a
// foreign currency. The bond interest refused here under half income is taken up by
// RegimeTaxesInterest instead.
TEST(IncomeTaxRegimeTest, WhatTheBankTaxes) {
    const IncomeTaxRegime& half = IncomeTaxRegimeOn("150605");
    const IncomeTaxRegime& flat = IncomeTaxRegimeOn("150626");
    EXPECT_TRUE(RegimeTaxes(half, 1, 0));
    EXPECT_FALSE(RegimeTaxes(half, 2, 0)) << "bond interest";
    EXPECT_FALSE(RegimeTaxes(half, 1, 1)) << "a foreign dividend";
    EXPECT_TRUE(RegimeTaxes(flat, 2, 0));
    EXPECT_TRUE(RegimeTaxes(flat, 1, 1));
}

// Builds a booked payment whose amount is simply the one given, since quantity and rate are 1. A
// price factor of 0.01 marks bond interest and does not scale the amount: 100 still uses 100 of
// the allowance.
IncomeRecord Payment(const char* date, Amount amount, const char* type = "D", Amount priceFactor = 1,
                     Amount foreign = 0) {
    IncomeRecord r;
    r.date = date;
    r.incomeType = type;
    r.quantity = 1;
    r.amountPerPiece = amount;
    r.fxRate = 1;
    r.priceFactor = priceFactor;
    r.foreignCurrency = foreign;
    return r;
}

TEST(IncomeTaxRegimeTest, TheAllowanceOfThePaymentsYearIsWhatItsEarlierPaymentsLeft) {
    const std::vector<IncomeRecord> booked = {
        Payment("150325", 300),            // another year
        Payment("150326", 200),            // uses 200
        Payment("010426", 50, "B"),        // rights use nothing
        Payment("010526", 100, "D", 0.01f),  // bond interest uses 100 from 2009
        Payment("150395", 500),            // 1995: no allowance
    };
    // In 2026 the dividend uses 200 and the interest 100, so 801 - 300 = 501.
    EXPECT_FLOAT_EQ(AllowanceLeft("211226", 801, booked), 501);
    // The same 300 against an allowance of 250 ends at 0, not at -50.
    EXPECT_FLOAT_EQ(AllowanceLeft("211226", 250, booked), 0);
    // The calendar year alone decides which payments count, not their order within it: asked for 1
    // January 2025, the 300 booked for March 2025 is already taken off.
    EXPECT_FLOAT_EQ(AllowanceLeft("010125", 801, booked), 501);

    // 2002-2008: a dividend uses half its amount, bond interest the whole of it (also foreign).
    const std::vector<IncomeRecord> halfIncome = {Payment("150305", 400), Payment("150405", 100, "D", 0.01f),
                                                  Payment("150505", 50, "D", 0.01f, 1)};
    // Half of 400, then 100 and 50 in full, make 350, so 650 of 1000 is left.
    EXPECT_FLOAT_EQ(AllowanceLeft("011205", 1000, halfIncome), 650);
    EXPECT_FLOAT_EQ(AllowanceLeft("011205", 120, halfIncome), 0) << "interest above what is left uses only that";
    const std::vector<IncomeRecord> oldInterest = {Payment("150301", 100, "D", 0.01f)};
    EXPECT_FLOAT_EQ(AllowanceLeft("011201", 1000, oldInterest), 1000) << "2001 interest keeps using nothing";
}

// Zinsabschlag 2002-2008: 30 % of the interest above the allowance left, rounded to the cent,
// SolZ 5.5 % of it cut to the cent; the whole interest counts against the allowance.
TEST(IncomeTaxRegimeTest, ZinsabschlagOnInterestAboveTheAllowanceLeft) {
    const IncomeTaxRegime& half = IncomeTaxRegimeOn("150605");
    const struct {
        Amount interest, left, tax, surcharge, used;
    } cases[] = {
        {1000, 300, 210, 11.55f, 300},       // 700 taxed
        {1000, 1500, 0, 0, 1000},            // wholly within the allowance
        {123.45f, 0, 37.04f, 2.03f, 0},      // 37.035 rounds up, 2.0372 is cut
        {0.05f, 0, 0.02f, 0, 0},             // 1.5 cents round to 2, no surcharge
        {801, 800.99f, 0, 0, 800.99f},       // one cent taxed: 0.3 cents round to nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interest);
        // Only payment and allowance are set; the foreign tax and the church rate keep their
        // defaults, and the church tax is expected to be 0.
        PaymentTaxBase base;
        base.payment = c.interest;
        base.allowanceLeft = c.left;
        PaymentTaxes taxes;
        WithheldInterestTaxes(half, base, taxes);
        EXPECT_FLOAT_EQ(taxes.capitalYieldsTax, c.tax);
        EXPECT_FLOAT_EQ(taxes.solidaritySurcharge, c.surcharge);
        EXPECT_FLOAT_EQ(taxes.allowanceUsed, c.used);
        EXPECT_FLOAT_EQ(taxes.churchTax, 0);
    }
    // RegimeTaxesInterest and RegimeTaxes must not both claim the same interest. Under the flat
    // tax RegimeTaxes already accepts bonds, so this one has to refuse them.
    EXPECT_TRUE(RegimeTaxesInterest(half, 2));
    EXPECT_FALSE(RegimeTaxesInterest(half, 1)) << "a dividend keeps the half-income rule";
    EXPECT_FALSE(RegimeTaxesInterest(IncomeTaxRegimeOn("311201"), 2)) << "no Zinsabschlag computed up to 2001";
    EXPECT_FALSE(RegimeTaxesInterest(IncomeTaxRegimeOn("010109"), 2)) << "the flat tax takes over";
}

// The flag is true for a DM depot: 801 * 1.95583 = 1566.6198, rounded to the cent. A euro depot
// keeps the figure as it is.
TEST(IncomeTaxRegimeTest, ADmDepotsAllowanceIsTheEurosAtTheFixedRate) {
    EXPECT_FLOAT_EQ(AllowanceInHomeCurrency(801, false), 801);
    EXPECT_FLOAT_EQ(AllowanceInHomeCurrency(801, true), 1566.62f);
}

// The one choice the dialog, the generators and the fixture share: which computation a
// payment gets by its date, type, kind and currency, after the year's earlier payments.
TEST(AutomaticPaymentTaxesTest, EachPaymentGetsItsRegimesComputation) {
    // With an allowance of 1000, the 600 booked in 2026 leaves 400 for that year. The 1400
    // dividend of 2005 uses only its half, 700, and leaves 300.
    const std::vector<IncomeRecord> booked = {Payment("150326", 600), Payment("150305", 1400)};
    const struct {
        const char* what;
        const char* date;
        const char* type;
        Amount kind, foreignCurrency, perUnit, foreignTax;
        // Tells which computation ran, so a payment that was not taxed by rule (None) can be told
        // from one whose taxes merely came to zero.
        AutomaticTaxes computed;
        Amount credit, tax, surcharge, churchTax, allowanceUsed;
    } cases[] = {
        {"1995 DM dividend: the old rule", "150395", "D", 1, 0, 1, 0, AutomaticTaxes::CorporationTaxCredit, 56.25f, 25,
         1.875f, 0, 0},
        {"1995 foreign dividend: nothing", "150395", "D", 1, 1, 1, 0, AutomaticTaxes::None, 0, 0, 0, 0, 0},
        {"1995 bond interest: nothing", "150395", "D", 2, 0, 1, 0, AutomaticTaxes::None, 0, 0, 0, 0, 0},
        {"a right is never taxed here", "150326", "B", 1, 0, 1, 0, AutomaticTaxes::None, 0, 0, 0, 0, 0},
        {"2005 dividend: half of it against the 600 left", "150605", "D", 1, 0, 10, 0, AutomaticTaxes::Bank, 0, 80,
         4.40f, 0, 300},
        {"2005 bond interest: 30 % of the 700 above the 300 left", "150605", "D", 2, 0, 10, 0, AutomaticTaxes::Bank, 0,
         210, 11.55f, 0, 300},
        {"2005 foreign bond interest: the same Zinsabschlag", "150605", "D", 2, 1, 10, 0, AutomaticTaxes::Bank, 0, 210,
         11.55f, 0, 300},
        {"2026 dividend after 600 of 1000 used, 9 % church", "150626", "D", 1, 0, 10, 0, AutomaticTaxes::Bank, 0, 146.70f,
         8.06f, 13.20f, 400},
        {"2026 US dividend with 100 withheld", "150626", "D", 1, 1, 10, 100, AutomaticTaxes::Bank, 0, 48.90f, 2.68f,
         4.40f, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PaymentTaxRequest request;
        request.date = c.date;
        request.incomeType = c.type;
        request.kind = c.kind;
        request.foreignCurrency = c.foreignCurrency;
        request.amountPerUnit = c.perUnit;
        request.holding = 100;
        request.priceFactor = c.kind == 2 ? 0.01f : 1;
        // The foreign tax is the total for the payment, not a figure per unit: with 100 withheld,
        // (600 - 4 * 100) / 4.09 = 48.90.
        request.foreignTax = c.foreignTax;
        request.allowanceEuro = 1000;
        request.churchTaxRate = 9;
        // The price factor of 0.01 would otherwise shrink the payment: 10 becomes 1000, and 1000 *
        // 100 * 0.01 is again the 1000 that a share dividend of 10 on 100 pieces gives.
        if (c.kind == 2) request.amountPerUnit *= 100;  // the same payment in % of nominal
        const PaymentTaxResult r = AutomaticPaymentTaxes(request, booked);
        EXPECT_EQ(r.computed, c.computed);
        EXPECT_FLOAT_EQ(r.taxes.corporationTaxCredit, c.credit);
        EXPECT_FLOAT_EQ(r.taxes.capitalYieldsTax, c.tax);
        EXPECT_FLOAT_EQ(r.taxes.solidaritySurcharge, c.surcharge);
        EXPECT_FLOAT_EQ(r.churchTax, c.churchTax);
        EXPECT_FLOAT_EQ(r.allowanceUsed, c.allowanceUsed);
    }
}

// Bond interest does not count up to 311201 but does on 150605, in line with the Zinsabschlag, and
// again under the flat tax, where kind 3 counts as well. A right ("B") does not count even for a
// share in 2026.
TEST(AutomaticPaymentTaxesTest, TheDialogsTaxFieldsCountForShareDividendsAndFrom2009ForInterest) {
    const struct {
        const char* date;
        const char* type;
        Amount kind;
        bool count;
    } cases[] = {
        {"150395", "D", 1, true},  {"150395", "D", 2, false}, {"150605", "D", 2, true},  {"311201", "D", 2, false},
        {"150626", "D", 2, true},  {"150626", "D", 3, true},  {"150626", "B", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaymentTaxesCount(c.date, c.type, c.kind), c.count) << c.date << " " << c.type << " " << c.kind;
}

}  // namespace
}  // namespace vermala
