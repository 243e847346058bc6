// A random run over generated EUR depots booked through the entry steps: purchases, sales and
// dividends of shares and a bond, with undos between them. After every step the withholdings
// "steuer.dat" holds for a year sum to that year's "Steuerübersicht".
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "entry/entry_common.h"
#include "portfolio/booking_history.h"
#include "portfolio/date_number.h"
#include "portfolio/tax_file.h"
#include "reports/tax_statement.h"
#include "support/booking_fixture.h"

namespace vermala {
namespace {

struct TaxWithholdingRunTest : BookingDepotTest {};

// Works for 0 to 99 only: 7 gives "07", but from 100 on the first character would no longer be a
// digit. The callers stay in range with month, day and year % 100.
std::string DateDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

// Withheld per full year as "steuer.dat" holds it.
std::map<int, TaxWithheld> StoredByYear() {
    std::vector<StoredTaxEvent> stored;
    // A failed read is recorded but does not stop here; the sums then cover whatever was read.
    EXPECT_TRUE(ReadTaxFileIn(kTestDepotPath, stored));
    std::map<int, TaxWithheld> years;
    for (const StoredTaxEvent& e : stored) {
        // The first event of a year creates its entry with zero sums, so a year without events has
        // no entry at all.
        TaxWithheld& y = years[DateFullYear(e.date)];
        y.capitalYieldsTax += e.withheld.capitalYieldsTax;
        y.solidaritySurcharge += e.withheld.solidaritySurcharge;
        y.churchTax += e.withheld.churchTax;
    }
    return years;
}

// Recomputes the statements from the current records and compares them tax by tax with the sums
// read back from the file. The size check guards the indexing below, which relies on statements
// and years having the same order.
void ExpectStoredEqualsStatements(const std::string& where, const std::vector<int>& years) {
    const std::map<int, TaxWithheld> stored = StoredByYear();
    const std::vector<TaxStatementData> statements = BuildTaxStatements(CurrentTaxRecords(), years);
    ASSERT_EQ(statements.size(), years.size());
    for (std::size_t i = 0; i < years.size(); ++i) {
        const TaxStatement& s = statements[i].statement;
        const auto found = stored.find(years[i]);
        // A year with nothing stored counts as zero withheld, so its statement must come to zero
        // too.
        const TaxWithheld w = found == stored.end() ? TaxWithheld{} : found->second;
        EXPECT_EQ(w.capitalYieldsTax, s.capitalYieldsTax) << where << " year " << years[i];
        EXPECT_EQ(w.solidaritySurcharge, s.solidaritySurcharge) << where << " year " << years[i];
        EXPECT_EQ(w.churchTax, s.churchTax) << where << " year " << years[i];
    }
}

TEST_F(TaxWithholdingRunTest, EveryYearsStoredWithholdingsSumToItsStatementAlsoAfterUndos) {
    struct Security {
        const char* wpk;
        bool bond;
    };
    const std::vector<Security> securities = {{"100100", false}, {"100200", false}, {"200300", true}};
    // Runs around the start of the flat tax (lots before it, payments under the old rule) and today.
    for (const int firstYear : {2007, 2024}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            // gtest sets the fixture up once per test, but this body holds eight runs, so each
            // calls it again before booking.
            SetUp();
            // Start year and seed fix the generator, so a failing run named in the message can be
            // repeated.
            std::mt19937 random(seed * 7919 + static_cast<unsigned>(firstYear));
            auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
            const Amount allowances[] = {0, 801, 1000};
            const Amount churchRates[] = {0, 8, 9};
            app.depotSettings = {HomeCurrency::Eur, allowances[pick(0, 2)], churchRates[pick(0, 2)], ""};
            const std::string run = "start " + std::to_string(firstYear) + " seed " + std::to_string(seed);

            int day = 0;  // 12 months of 28 days a year
            // Dates strictly increase by 3 to 30 days, so no two bookings share a day, and day 28
            // is the highest, valid in every month. With firstYear 2024, day 400 is 090325: 400 /
            // 336 = 1 year, 64 / 28 = 2 full months, 400 % 28 = 8.
            auto nextDate = [&] {
                day += pick(3, 30);
                const int year = firstYear + day / 336;
                return DateDigits(day % 28 + 1) + DateDigits(day % 336 / 28 + 1) + DateDigits(year % 100);
            };
            // Only bookings from 2009 are withheld by the running total and stored.
            std::vector<int> years;
            // A start in 2007 leaves 2009 and 2010 to compare; a start in 2024 leaves all four
            // years, 2024 to 2027.
            for (int y = std::max(firstYear, 2009); y < firstYear + 4; ++y) years.push_back(y);

            // A first lot each, so that no undo reaches a registration.
            for (const Security& s : securities) {
                RegisterTestSecurity(s.wpk, s.wpk, s.bond ? 2 : 1);
                ASSERT_TRUE(BookTestTrade(s.wpk, true, nextDate().c_str(), s.bond ? 5000 : 100, s.bond ? 99 : 40))
                    << run;
            }
            // Counts only bookings made in the loop below; the first lots stay out of it.
            int undoable = 0;
            // The date bound keeps the run within its four years: from day 1313 the longest step
            // reaches 1343, still below 4 * 336 = 1344.
            for (int step = 0; step < 60 && day < 4 * 336 - 30; ++step) {
                const Security& s = securities[pick(0, 2)];
                ReadSecurityRecord(s.wpk);
                const Amount holding = app.currentSecurity.holding;
                // 0 and 1 undo, 2 to 4 sell, 5 and 6 pay a dividend, the rest buy. A draw that
                // cannot be carried out falls through: an undo with nothing to undo becomes a
                // sale, and a sale without a holding or a dividend on the bond becomes a purchase.
                const int what = pick(0, 9);
                const std::string date = nextDate();
                std::string done;
                if (what <= 1 && undoable > 0) {
                    UndoPlan plan;
                    ASSERT_EQ(PlanUndo(OpenMasterData(), plan), UndoCheck::Ready) << run << " step " << step;
                    ASSERT_TRUE(UndoBooking(OpenMasterData(), plan)) << run << " step " << step;
                    --undoable;
                    done = "undo";
                } else if (what <= 4 && holding > 0) {
                    const Amount lots = s.bond ? holding / 1000 : holding;
                    // Never more than is held. Bonds trade in thousands, so a holding of 5000
                    // gives 5 lots and a sale of 1000 to 5000.
                    const Amount quantity = static_cast<Amount>(pick(1, static_cast<int>(lots))) * (s.bond ? 1000 : 1);
                    const Amount price = s.bond ? static_cast<Amount>(pick(90, 110)) : static_cast<Amount>(pick(25, 70));
                    ASSERT_TRUE(BookTestTrade(s.wpk, false, date.c_str(), quantity, price)) << run << " step " << step;
                    ++undoable;
                    done = "sale " + date;
                } else if (what <= 6 && holding > 0 && !s.bond) {
                    ASSERT_TRUE(BookTestIncome(s.wpk, "D", date.c_str(), static_cast<Amount>(pick(1, 40)) / 10, true))
                        << run << " step " << step;
                    ++undoable;
                    done = "dividend " + date;
                } else {
                    const Amount quantity = s.bond ? static_cast<Amount>(pick(1, 5) * 1000) : static_cast<Amount>(pick(10, 80));
                    const Amount price = s.bond ? static_cast<Amount>(pick(90, 110)) : static_cast<Amount>(pick(25, 70));
                    ASSERT_TRUE(BookTestTrade(s.wpk, true, date.c_str(), quantity, price)) << run << " step " << step;
                    ++undoable;
                    done = "purchase " + date;
                }
                // Compares every year after each step, not just the one booked.
                ExpectStoredEqualsStatements(run + " step " + std::to_string(step) + " " + done, years);
                // A fatal assertion in the helper leaves only the helper, so this check ends the
                // test at the first step that differs.
                if (HasFailure()) return;
            }
        }
    }
}

}  // namespace
}  // namespace vermala
