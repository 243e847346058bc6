// The income dialog's taxes from 2009 as the running withholding: the tax due on the year so
// far minus what its earlier bookings withheld, so a gain or loss realised before a payment
// counts; without a sale between, the figures are those of the allowance rule before.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "portfolio/income_taxes.h"
#include "portfolio/tax_records.h"

namespace vermala {
namespace {

// Builds one booking for the tax engine with just the event fields these tests need; the other
// fields keep their defaults. The amount is in cents, so 401000 stands for 4010.00, while the
// payment requests below carry whole currency units.
TaxBooking Booked(TaxEventKind kind, const char* date, const char* wpk, TaxAsset asset, double quantity, Cents amount) {
    TaxBooking b;
    b.event.kind = kind;
    b.event.date = date;
    b.event.wpk = wpk;
    b.event.asset = asset;
    b.event.quantity = quantity;
    b.event.amount = amount;
    return b;
}

// The gross is spread over ten pieces, so a gross of 300 becomes 30 per unit times a holding of
// 10. A foreign tax other than 0 also marks the payment as one in foreign currency. The allowance
// of 1000 here must match the 100000 cents in the settings of the records.
PaymentTaxRequest Dividend(const char* date, Amount gross, Amount foreignTax = 0) {
    PaymentTaxRequest r;
    r.date = date;
    r.incomeType = "D";
    r.kind = 1;
    r.foreignCurrency = foreignTax != 0 ? 1 : 0;
    r.amountPerUnit = gross / 10;
    r.holding = 10;
    r.foreignTax = foreignTax;
    r.allowanceEuro = 1000;
    return r;
}

// Rounds to the nearest cent instead of cutting off, because a binary fraction such as 4.12 may
// lie just below its decimal value and would otherwise come out as 411.
Cents Cent(Amount value) { return static_cast<Cents>(std::llround(static_cast<double>(value) * 100)); }

TEST(RunningPaymentTaxesTest, APaymentWithholdsWhatTheYearSoFarLeaves) {
    // The purchases are in the records of each case, so that a sale finds its cost. No lot belongs
    // to 300300, the security that pays.
    const TaxBooking lots[] = {
        Booked(TaxEventKind::Purchase, "100225", "100100", TaxAsset::Share, 100, 401000),
        Booked(TaxEventKind::Purchase, "050525", "100100", TaxAsset::Share, 50, 251000),
        Booked(TaxEventKind::Purchase, "010226", "200200", TaxAsset::Bond, 10000, 996000),
    };
    // The oldest lot goes first: 100 pieces cost 4010.00 and 20 of the next 50 cost 1004.00,
    // together 5014.00. Proceeds of 6585.00 leave the gain of 1571.00, which is above the
    // allowance of 1000.00.
    const TaxBooking shareSale = Booked(TaxEventKind::Sale, "120326", "100100", TaxAsset::Share, 120, 658500);
    // Sold for 9760.00 after a purchase at 9960.00, a loss of 200.00 that is not from shares and
    // so may reduce a dividend.
    const TaxBooking bondLoss = Booked(TaxEventKind::Sale, "010626", "200200", TaxAsset::Bond, 10000, 976000);
    TaxBooking earlierDividend = Booked(TaxEventKind::Payment, "010226", "300300", TaxAsset::Share, 10, 60000);
    struct Case {
        const char* what;
        std::vector<TaxBooking> before;
        int churchTax;
        PaymentTaxRequest payment;
        Cents kest, solz, kist;
    };
    // Expected cents follow from the taxable rest. After 600.00 earlier, 400.00 of the allowance
    // is left, so 700.00 leaves 300.00: 25 % is 75.00, and 5.5 % of that is 4.125, cut to 4.12.
    // With 9 % church tax the rate becomes 1 / 4.09, giving 73.35, 4.03 and 6.60. The bond loss
    // turns 1300.00 into 1300 - 200 - 1000 = 100.00, hence 25.00. Foreign tax of 15.00 lowers
    // 25.00 to 10.00.
    const Case cases[] = {
        {"gain of 1571.00 took the allowance", {shareSale}, 0, Dividend("100426", 300), 7500, 412, 0},
        {"a dividend after the allowance's rest of 600.00", {earlierDividend}, 0, Dividend("100426", 700), 7500, 412, 0},
        {"church tax 9 %", {earlierDividend}, 9, Dividend("100426", 700), 7335, 403, 660},
        {"a general loss offsets the payment", {bondLoss}, 0, Dividend("100726", 1300), 2500, 137, 0},
        {"a share loss does not", {}, 0, Dividend("100726", 1300), 7500, 412, 0},
        {"the year before counts nothing", {shareSale}, 0, Dividend("100427", 300), 0, 0, 0},
        {"foreign tax credited up to 15 %", {shareSale}, 0, Dividend("100426", 100, 15), 1000, 55, 0},
    };
    for (const Case& c : cases) {
        TaxRecords records;
        records.settings = {100000, c.churchTax};
        records.bookings.assign(std::begin(lots), std::end(lots));
        for (const TaxBooking& b : c.before) records.bookings.push_back(b);
        // The case is recognised by its text, so a change of the wording in the table must be made
        // here too, or the loss is no longer booked.
        if (std::string(c.what) == "a share loss does not") {
            TaxBooking loss = shareSale;
            loss.event.amount = 300000;  // 120 sold for 3000.00 below their cost 5014.00
            records.bookings.push_back(loss);
        }
        PaymentTaxRequest request = c.payment;
        // The church tax rate is held twice, in the settings and in the request; both must come
        // from the same case.
        request.churchTaxRate = static_cast<Amount>(c.churchTax);
        ASSERT_TRUE(PaymentTaxedByRunningTotal(request.date, request.incomeType));
        const PaymentTaxResult r = RunningPaymentTaxes(records, request, "300300");
        EXPECT_EQ(r.computed, AutomaticTaxes::Bank) << c.what;
        EXPECT_EQ(Cent(r.taxes.capitalYieldsTax), c.kest) << c.what;
        EXPECT_EQ(Cent(r.taxes.solidaritySurcharge), c.solz) << c.what;
        EXPECT_EQ(Cent(r.churchTax), c.kist) << c.what;
    }
}

// Without a sale between, the allowance rule of before gives the same figures (to the cent
// here; the running total may round one cent apart on other amounts).
TEST(RunningPaymentTaxesTest, WithoutASaleTheFiguresAreThoseOfTheAllowanceRule) {
    // The sums run 450.00, 830.55, 1163.88 and 2363.88, so the first two payments stay within the
    // allowance, the third crosses it with 163.88 taxable, and the fourth is taxed in full.
    const Amount payments[] = {450, 380.55f, 333.33f, 1200};
    for (const int church : {0, 8, 9}) {
        TaxRecords records;
        records.settings = {100000, church};
        std::vector<IncomeRecord> booked;
        for (const Amount gross : payments) {
            PaymentTaxRequest r = Dividend("150526", gross);
            r.churchTaxRate = static_cast<Amount>(church);
            const PaymentTaxResult running = RunningPaymentTaxes(records, r, "300300");
            const PaymentTaxResult before = AutomaticPaymentTaxes(r, booked);
            EXPECT_NEAR(Cent(running.taxes.capitalYieldsTax), Cent(before.taxes.capitalYieldsTax), 1) << gross;
            EXPECT_NEAR(Cent(running.taxes.solidaritySurcharge), Cent(before.taxes.solidaritySurcharge), 1) << gross;
            EXPECT_NEAR(Cent(running.churchTax), Cent(before.churchTax), 1) << gross;
            // Each rule has its own history: income records for the allowance rule, tax bookings
            // for the running total. Both are extended after the comparison, so that a payment
            // sees its predecessors but not itself.
            IncomeRecord record;
            record.date = r.date;
            record.incomeType = "D";
            record.quantity = r.holding;
            record.wpk = "300300";
            record.amountPerPiece = r.amountPerUnit;
            record.capitalYieldsTax = before.taxes.capitalYieldsTax;
            record.fxRate = 1;
            record.priceFactor = 1;
            booked.push_back(record);
            TaxBooking b = Booked(TaxEventKind::Payment, "150526", "300300", TaxAsset::Share, r.holding,
                                  CentsOf(static_cast<double>(r.amountPerUnit) * r.holding));
            records.bookings.push_back(b);
        }
    }
    // Before 2009 and for rights the allowance rule stays.
    EXPECT_FALSE(PaymentTaxedByRunningTotal("150508", "D"));
    EXPECT_FALSE(PaymentTaxedByRunningTotal("150526", "B"));
}

}  // namespace
}  // namespace vermala
