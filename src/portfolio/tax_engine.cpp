/*
 * Computes the tax each booking of a depot withholds and, from the same totals, a statement per
 * calendar year. An event passes through One, which finds or creates its year and its security's
 * position, lets the handler of its kind change the lots and set the taxable bases, and in a
 * flat-tax year withholds the tax due after the event minus the tax due before it. TaxRun holds
 * the state, so events have to come in booking order: a year copies its loss pots from the latest
 * earlier year just once, at its first event.
 */
#include "portfolio/tax_engine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>

#include "core/security_kind.h"
#include "portfolio/bookings.h"
#include "portfolio/date_number.h"
#include "portfolio/income_taxes.h"

namespace vermala {

namespace {

constexpr const IncomeTaxRegime& FlatTax() {
    for (const IncomeTaxRegime& regime : kIncomeTaxRegimes)
        if (regime.rule == TaxRule::FlatTax) return regime;
    return kIncomeTaxRegimes[0];
}
// Sales and lots from this day on are the flat tax's; older lots of shares and bonds are free.
constexpr long kFlatTaxFirstDay = FlatTax().firstDay;
// Units left over by a division of fractional fund units count as none.
constexpr double kNoUnits = 1e-9;

long Key(const std::string& date) { return DateOrderKey(date); }
int YearOf(long key) { return static_cast<int>(key / 10000); }
int MonthOf(long key) { return static_cast<int>(key / 100 % 100); }

// n / d rounded to a whole number, halves away from zero; d > 0.
Cents RoundDiv(Cents n, Cents d) { return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d)); }
Cents RoundCents(double cents) { return static_cast<Cents>(std::llround(cents)); }

// Losses shrink by the same percentage as income. At 30 percent exemption 1005 cents become 1005 *
// 70 / 100 = 703.5, rounded to 704, and -1005 become -704.
Cents AfterExemption(Cents amount, TaxAsset asset, FundClass fundClass) {
    if (asset != TaxAsset::Fund) return amount;
    return RoundDiv(amount * (100 - FundExemptionPercent(fundClass)), 100);
}

// Twenty-four bytes: a depot holds hundreds of thousands of them.
struct Lot {
    std::int32_t date;
    double quantity;
    Cents cost;
};

// Once vorabpauschalePerUnit has entries, entry i belongs to lot i, so whatever inserts or erases
// a lot has to do the same there. After the last lot is sold both are empty, and the next
// Vorabpauschale fills the second one anew.
struct Position {
    // Oldest trade date first, ties in booking order; those before `open` are sold, so a
    // sale never moves the lots behind it.
    std::vector<Lot> lots;
    // Each lot's Vorabpauschale per unit already counted as income, before exemption; empty
    // until the security has one (only funds do), so other lots carry no room for it.
    std::vector<double> vorabpauschalePerUnit;
    std::size_t open = 0;
    std::map<int, double> distributionsPerUnit;  // by year
};

// Running totals of a calendar year; losses and the carried pots as positive amounts.
struct YearState {
    int year = 0;
    bool flat = false;
    Cents shareGains = 0, shareLosses = 0, generalIncome = 0, generalLosses = 0;
    Cents foreignCreditable = 0;
    TaxWithheld withheld;
    // Before the flat tax: what each payment used and counted on its own.
    Cents allowanceLeft = 0, allowanceUsed = 0, counted = 0;
};

struct Due {
    Cents income = 0, shareGains = 0, shareLossCarried = 0, generalLossCarried = 0, allowanceUsed = 0;
    TaxWithheld taxes;
    Cents notCredited = 0;
};

// The solidarity surcharge of a tax, cut to the cent.
Cents Surcharge(Cents tax, const IncomeTaxRegime& regime) {
    return static_cast<Cents>(std::floor(static_cast<double>(tax) * regime.surchargePercent / 100));
}

// The tax due on a flat-tax year's totals so far.
Due DueOn(const YearState& y, const TaxSettings& settings) {
    const IncomeTaxRegime& regime = FlatTax();
    Due d;
    // Share losses offset share gains alone, while general losses also reduce a share surplus.
    // Share gains 1000, share losses 1500 and general income 800 give income 800 and 500 carried.
    const Cents shareNet = y.shareGains - y.shareLosses;
    const Cents net = std::max<Cents>(0, shareNet) + y.generalIncome - y.generalLosses;
    d.income = std::max<Cents>(0, net);
    d.shareGains = std::min(d.income, std::max<Cents>(0, shareNet));
    d.shareLossCarried = std::max<Cents>(0, -shareNet);
    d.generalLossCarried = std::max<Cents>(0, -net);
    d.allowanceUsed = std::min(std::max<Cents>(0, settings.allowance), d.income);
    const Cents taxed = d.income - d.allowanceUsed;
    const Cents p = regime.yieldsTaxPercent;
    const Cents k = settings.churchTaxPercent;
    // With church tax k the tax is (e - 4q) / (4 + k): the church tax is deductible.
    const Cents credited = std::min(y.foreignCreditable, taxed * p / 100);
    // Capped at the tax on the income, which keeps the numerator below from turning negative.
    // Later income of the same year can still use the rest, since everything here is recomputed
    // from the totals; the next year does not get it.
    d.taxes.foreignTaxCredited = credited;
    d.notCredited = y.foreignCreditable - credited;
    // The formula in whole numbers, scaled by 2500 for p = 25. 100000 cents taxed with k = 9 and
    // no credit give 250000000 / 10225, rounded to 24450, and a church tax of 24450 * 9 / 100, cut
    // to 2200.
    const Cents tax = RoundDiv((taxed * p - 100 * credited) * 100, 10000 + p * k);
    d.taxes.capitalYieldsTax = tax;
    d.taxes.solidaritySurcharge = Surcharge(tax, regime);
    d.taxes.churchTax = tax * k / 100;
    return d;
}

TaxWithheld Minus(const TaxWithheld& a, const TaxWithheld& b) {
    return {a.capitalYieldsTax - b.capitalYieldsTax, a.solidaritySurcharge - b.solidaritySurcharge,
            a.churchTax - b.churchTax, a.foreignTaxCredited - b.foreignTaxCredited};
}
void Add(TaxWithheld& to, const TaxWithheld& w) {
    to.capitalYieldsTax += w.capitalYieldsTax;
    to.solidaritySurcharge += w.solidaritySurcharge;
    to.churchTax += w.churchTax;
    to.foreignTaxCredited += w.foreignTaxCredited;
}

void Count(YearState& y, Cents shareBase, Cents generalBase) {
    (shareBase >= 0 ? y.shareGains : y.shareLosses) += std::abs(shareBase);
    (generalBase >= 0 ? y.generalIncome : y.generalLosses) += std::abs(generalBase);
}

}  // namespace

// The state of one computation: the years so far, the lots of each security, the notes.
struct TaxRun {
    TaxSettings settings;
    std::map<int, YearState> years;
    std::map<std::string, Position, std::less<>> positions;
    std::vector<TaxNote> notes;
};

namespace {


YearState& Year(TaxRun& run, int year) {
    auto found = run.years.find(year);
    if (found != run.years.end()) return found->second;
    YearState y;
    y.year = year;
    y.flat = year >= YearOf(kFlatTaxFirstDay);
    y.allowanceLeft = run.settings.allowance;
    // The pots as the latest earlier year left them.
    if (y.flat) {
        // The year itself is not in the map yet, so the entry before this position is the latest
        // earlier year, even if years without bookings lie between.
        auto earlier = run.years.lower_bound(year);
        if (earlier != run.years.begin()) {
            const YearState& before = std::prev(earlier)->second;
            if (before.flat) {
                const Due d = DueOn(before, run.settings);
                // Entered as losses of the new year, so its first gains net against them: 500
                // carried and a share gain of 800 leave 300 of income.
                y.shareLosses = d.shareLossCarried;
                y.generalLosses = d.generalLossCarried;
            }
        }
    }
    return run.years.emplace(year, y).first->second;
}

TaxStatement Statement(const TaxRun& run, const YearState& y) {
    TaxStatement s;
    s.year = y.year;
    if (y.flat) {
        const Due d = DueOn(y, run.settings);
        s.capitalIncome = d.income;
        s.shareGains = d.shareGains;
        s.shareLossCarried = d.shareLossCarried;
        s.generalLossCarried = d.generalLossCarried;
        s.allowanceUsed = d.allowanceUsed;
        s.foreignTaxNotCredited = d.notCredited;
        // The tax due on the whole year, which its bookings' withholdings add up to.
        s.capitalYieldsTax = d.taxes.capitalYieldsTax;
        s.solidaritySurcharge = d.taxes.solidaritySurcharge;
        s.churchTax = d.taxes.churchTax;
        s.foreignTaxCredited = d.taxes.foreignTaxCredited;
        return s;
    }
    // Before the flat tax each payment was taxed on its own.
    s.capitalIncome = y.counted;
    s.allowanceUsed = y.allowanceUsed;
    s.capitalYieldsTax = y.withheld.capitalYieldsTax;
    s.solidaritySurcharge = y.withheld.solidaritySurcharge;
    return s;
}

void Note(TaxRun& run, TaxNoteKind kind, const TaxEvent& e, int year = 0) {
    run.notes.push_back({kind, e.date, e.wpk, year});
}

double Holding(const Position& p, long upTo) {
    double units = 0;
    for (std::size_t i = p.open; i < p.lots.size(); ++i)
        if (p.lots[i].date <= upTo) units += p.lots[i].quantity;
    return units;
}

void Purchase(Position& p, const TaxEvent& e, long key) {
    // Bought in date order, the usual case: the new lot is the last.
    const Lot lot{static_cast<std::int32_t>(key), e.quantity, e.amount};
    if (p.lots.size() == p.open || p.lots.back().date <= key) {
        p.lots.push_back(lot);
        if (!p.vorabpauschalePerUnit.empty()) p.vorabpauschalePerUnit.push_back(0);
        return;
    }
    // A late booking goes behind the lots of its own date: with lots of 20200110 and 20200301, one
    // dated 20200110 lands between them.
    const auto after = std::upper_bound(p.lots.begin() + static_cast<std::ptrdiff_t>(p.open), p.lots.end(), key,
                                        [](long date, const Lot& l) { return date < l.date; });
    // Taken as an index before the insertion, because that may invalidate the iterator and the
    // parallel vector needs the same place.
    const auto place = after - p.lots.begin();
    p.lots.insert(after, lot);
    if (!p.vorabpauschalePerUnit.empty())
        p.vorabpauschalePerUnit.insert(p.vorabpauschalePerUnit.begin() + place, 0);
}

// Units kept to six decimals, as the files store them: a ratio read as a float gives no stray digits.
void Split(Position& p, const TaxEvent& e) {
    if (e.quantity <= 0) return;
    for (std::size_t i = p.open; i < p.lots.size(); ++i) {
        Lot& lot = p.lots[i];
        lot.quantity = std::round(lot.quantity * e.quantity * 1e6) / 1e6;
        // Per-unit values shrink as the units grow: at a ratio of 2, 10 units with 1.50 each
        // become 20 with 0.75, still 15 in total. The distributions below follow the same rule.
        if (!p.vorabpauschalePerUnit.empty()) p.vorabpauschalePerUnit[i] /= e.quantity;
    }
    for (auto& entry : p.distributionsPerUnit) entry.second /= e.quantity;
}

// Consumes lots from the oldest on, adds up units and cost of the taxable ones alone, and turns
// them into a gain.
void Sale(TaxRun& run, Position& p, const TaxEvent& e, long key, TaxEventResult& r) {
    const bool oldHoldingsFree = e.asset == TaxAsset::Share || e.asset == TaxAsset::Bond;
    double left = e.quantity, taxedUnits = 0, vorabpauschale = 0;
    Cents taxedCost = 0;
    bool oldFundUnits = false;
    while (left > kNoUnits && p.open < p.lots.size()) {
        Lot& lot = p.lots[p.open];
        const double take = std::min(left, lot.quantity);
        const bool whole = take >= lot.quantity - kNoUnits;
        // A lot's last units take whatever cost remains, so rounding loses no cent: 3 units for
        // 1000 sold singly cost 333, 334 and 333. A lot of 0 units counts as whole, which avoids
        // dividing by 0.
        const Cents cost = whole ? lot.cost : RoundCents(static_cast<double>(lot.cost) * take / lot.quantity);
        if (lot.date >= kFlatTaxFirstDay) {
            taxedUnits += take;
            taxedCost += cost;
            if (!p.vorabpauschalePerUnit.empty()) vorabpauschale += p.vorabpauschalePerUnit[p.open] * take;
        } else if (e.asset == TaxAsset::Fund) {
            oldFundUnits = true;
        } else if (!oldHoldingsFree) {
            // Contracts opened before 2009 and closed later are taxed like any other.
            taxedUnits += take;
            taxedCost += cost;
        }
        lot.quantity -= take;
        lot.cost -= cost;
        left -= take;
        if (whole) ++p.open;
    }
    // Sold lots are never looked at again: dropped, so that only the lots held take room.
    if (p.open > 0) {
        const std::size_t sold = p.open;
        p.lots.erase(p.lots.begin(), p.lots.begin() + static_cast<std::ptrdiff_t>(p.open));
        p.open = 0;
        if (p.lots.size() * 2 < p.lots.capacity()) p.lots.shrink_to_fit();
        if (!p.vorabpauschalePerUnit.empty()) {
            auto& perUnit = p.vorabpauschalePerUnit;
            perUnit.erase(perUnit.begin(), perUnit.begin() + static_cast<std::ptrdiff_t>(sold));
            if (perUnit.size() * 2 < perUnit.capacity()) perUnit.shrink_to_fit();
        }
    }
    // A sale before the flat tax still had to consume its lots, since later sales depend on what
    // is left, but it yields no base and no note.
    if (key < kFlatTaxFirstDay) return;
    if (oldFundUnits) Note(run, TaxNoteKind::OldFundUnits, e);
    if (left > kNoUnits) {
        Note(run, TaxNoteKind::SoldMoreThanHeld, e);
        // Units beyond the lots have no known cost and are taxed on their full proceeds.
        taxedUnits += left;
    }
    if (taxedUnits <= kNoUnits || e.quantity <= 0) return;
    // With just some units taxable the proceeds are split by units: of 10 sold for 2000 cents, 6
    // taxable ones get 1200. If all are taxable, the exact amount is used without rounding.
    const Cents proceeds = taxedUnits >= e.quantity - kNoUnits
                               ? e.amount
                               : RoundCents(static_cast<double>(e.amount) * taxedUnits / e.quantity);
    // The Vorabpauschale was already counted as income, so it lowers the gain. Both are amounts
    // before exemption, and the exemption is applied once to the result.
    const Cents gain = proceeds - taxedCost - CentsOf(vorabpauschale);
    r.taxed = true;
    if (e.asset == TaxAsset::Share)
        r.shareBase = gain;
    else
        r.generalBase = AfterExemption(gain, e.asset, e.fundClass);
}

void Payment(Position& p, const TaxEvent& e, long key, YearState& y, TaxEventResult& r) {
    if (e.asset == TaxAsset::Fund) {
        // Stored per unit in currency units, not cents, for Vorabpauschale to set against the
        // prices: 5000 cents on 20 units add 2.50. Without units there is nothing to divide by.
        const double units = Holding(p, key);
        if (units > kNoUnits) p.distributionsPerUnit[y.year] += static_cast<double>(e.amount) / 100 / units;
    }
    const IncomeTaxRegime& regime = IncomeTaxRegimeOn(e.date);
    if (y.flat) {
        r.taxed = true;
        r.generalBase = AfterExemption(e.amount, e.asset, e.fundClass);
        // Each payment's credit is limited to a percentage of its gross amount here; the limit by
        // the year's tax follows in DueOn.
        if (e.foreign && e.foreignTax > 0)
            y.foreignCreditable += std::min(e.foreignTax, e.amount * regime.foreignCreditPercent / 100);
        return;
    }
    if (regime.rule != TaxRule::HalfIncome || e.amount <= 0) return;
    // The dialog's own figures: a half-income dividend, or the Zinsabschlag on interest, where
    // the whole interest counts against the allowance.
    const bool dividend = e.asset == TaxAsset::Share && !e.foreign;
    if (!dividend && (e.asset != TaxAsset::Bond || regime.interestTaxPercent <= 0)) return;
    PaymentTaxBase base;
    base.payment = static_cast<Amount>(static_cast<double>(e.amount) / 100);
    base.allowanceLeft = static_cast<Amount>(static_cast<double>(y.allowanceLeft) / 100);
    PaymentTaxes taxes;
    if (dividend)
        WithheldTaxes(regime, base, taxes);
    else
        WithheldInterestTaxes(regime, base, taxes);
    const Cents used = CentsOf(taxes.allowanceUsed);
    y.allowanceLeft = std::max<Cents>(0, y.allowanceLeft - used);
    y.allowanceUsed += used;
    y.counted += e.amount;
    r.taxed = true;
    r.withheld.capitalYieldsTax = CentsOf(taxes.capitalYieldsTax);
    r.withheld.solidaritySurcharge = CentsOf(taxes.solidaritySurcharge);
}

void Vorabpauschale(TaxRun& run, Position& p, const TaxEvent& e, TaxEventResult& r) {
    const int year = DateFullYear(e.date) - 1;
    const double rate = BaseRatePercent(year);
    if (rate <= 0) return;
    const long yearEnd = static_cast<long>(year) * 10000 + 1231;
    bool held = false;
    // Checked before the prices, so that a missing price is noted only where a lot would have been
    // taxed.
    for (std::size_t i = p.open; i < p.lots.size(); ++i)
        held = held || (p.lots[i].date <= yearEnd && p.lots[i].date >= kFlatTaxFirstDay);
    if (!held) return;
    if (e.startPrice < 0 || e.endPrice < 0) {
        Note(run, TaxNoteKind::MissingPrice, e, year);
        return;
    }
    const auto paid = p.distributionsPerUnit.find(year);
    const double distributions = paid == p.distributionsPerUnit.end() ? 0 : paid->second;
    const double baseYield = e.startPrice * kBaseYieldPercent / 100 * rate / 100;
    // The base yield is capped at the year's rise in price plus distributions, and what was
    // distributed is taken off. Start 100, end 110, rate 2.29 and distributions 0.50 give 1.603 -
    // 0.50 = 1.103 per unit; with an end price below the start it is 0.
    const double perUnit = std::max(0.0, std::min(baseYield, e.endPrice - e.startPrice + distributions) - distributions);
    double total = 0;
    if (p.vorabpauschalePerUnit.empty()) p.vorabpauschalePerUnit.assign(p.lots.size(), 0);
    for (std::size_t i = p.open; i < p.lots.size(); ++i) {
        const Lot& lot = p.lots[i];
        if (lot.date > yearEnd || lot.date < kFlatTaxFirstDay) continue;
        // Bought during the year: one twelfth less for each full month before it.
        const double share = YearOf(lot.date) == year ? (13.0 - MonthOf(lot.date)) / 12 : 1.0;
        // Adds to earlier years' amounts, for Sale to deduct. A lot bought in May gets (13 - 5) /
        // 12, or 8 twelfths, of the yearly amount.
        p.vorabpauschalePerUnit[i] += perUnit * share;
        total += perUnit * share * lot.quantity;
    }
    r.vorabpauschale = CentsOf(total);
    r.generalBase = AfterExemption(r.vorabpauschale, TaxAsset::Fund, e.fundClass);
    r.taxed = true;
}

TaxEventResult One(TaxRun& run, const TaxEvent& e) {
    TaxEventResult r;
    const long key = Key(e.date);
    r.year = YearOf(key);
    YearState& y = Year(run, r.year);
    // Taken before the handlers run, because Payment changes the creditable foreign tax directly.
    const Due before = y.flat ? DueOn(y, run.settings) : Due{};
    auto found = run.positions.find(e.wpk);
    if (found == run.positions.end()) found = run.positions.emplace(e.wpk, Position{}).first;
    Position& position = found->second;
    switch (e.kind) {
        // Purchases and splits carry no tax, yet their year now exists and appears in the
        // statements.
        case TaxEventKind::Purchase: Purchase(position, e, key); return r;
        case TaxEventKind::Sale: Sale(run, position, e, key, r); break;
        case TaxEventKind::Payment: Payment(position, e, key, y, r); break;
        case TaxEventKind::SubscriptionRights:
            if (y.flat) {
                // Goes to the general pot without partial exemption; before the flat tax it is not
                // taxed.
                r.generalBase = e.amount;
                r.taxed = true;
            }
            break;
        case TaxEventKind::Vorabpauschale: Vorabpauschale(run, position, e, r); break;
        case TaxEventKind::Split: Split(position, e); return r;
    }
    if (y.flat) {
        Count(y, r.shareBase, r.generalBase);
        // With p = 25, no church tax and no allowance, a share gain of 1000 withholds 250; a later
        // share loss of 400 lowers the tax due to 150 and so refunds 100.
        r.withheld = Minus(DueOn(y, run.settings).taxes, before.taxes);
    }
    Add(y.withheld, r.withheld);
    return r;
}

// 0 Sunday .. 6 Saturday.
int Weekday(int year, int month, int day) {
    static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count to the year before, so that a leap day takes effect from March
    // on. For 2 January 2021 the sum is 2020 + 505 - 20 + 5 + 0 + 2 = 2512, and 2512 % 7 = 6, a
    // Saturday.
    if (month < 3) --year;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

}  // namespace

TaxAsset TaxAssetOf(float kind) {
    switch (KindOf(kind)) {
        case SecurityKind::Bond: return TaxAsset::Bond;
        case SecurityKind::Contract: return TaxAsset::Contract;
        case SecurityKind::Fund: return TaxAsset::Fund;
        default: return TaxAsset::Share;
    }
}

float FundClassCode(FundClass fundClass) {
    // The code is the place in the table plus 1, so reordering kFundExemptions would change the
    // meaning of stored codes.
    for (std::size_t i = 0; i < std::size(kFundExemptions); ++i)
        if (kFundExemptions[i].fundClass == fundClass) return static_cast<float>(i + 1);
    return 0;
}

FundClass FundClassOfCode(float code) {
    for (std::size_t i = 0; i < std::size(kFundExemptions); ++i)
        if (code == static_cast<float>(i + 1)) return kFundExemptions[i].fundClass;
    return FundClass::Other;
}

int FundExemptionPercent(FundClass fundClass) {
    for (const FundExemption& e : kFundExemptions)
        if (e.fundClass == fundClass) return e.percent;
    return 0;
}

double BaseRatePercent(int year) {
    for (const BaseRate& r : kBaseRates)
        if (r.year == year) return r.percent;
    return 0;
}

std::string VorabpauschaleDate(int year) {
    const int next = year + 1;
    // New Year's Day is a holiday; a weekend moves the day to the Monday after.
    int day = 2;
    // For the year 2020 the 2nd of January 2021 is a Saturday, so the day becomes 4 and the text
    // 040121.
    const int weekday = Weekday(next, 1, day);
    if (weekday == 6) day = 4;
    if (weekday == 0) day = 3;
    const int yy = next % 100;
    std::string text = "0" + std::to_string(day) + "01";
    text += static_cast<char>('0' + yy / 10);
    text += static_cast<char>('0' + yy % 10);
    return text;
}

// Defaulted here, where TaxRun is complete: the unique_ptr needs the full type to destroy it, and
// the header only declares it.
TaxStream::TaxStream() = default;
TaxStream::TaxStream(TaxStream&&) noexcept = default;
TaxStream& TaxStream::operator=(TaxStream&&) noexcept = default;
TaxStream::~TaxStream() = default;

// The other stream functions dereference run, so they need a stream made here; a default
// constructed or moved-from one holds null.
TaxStream StartTaxes(const TaxSettings& settings) {
    TaxStream stream;
    stream.run = std::make_unique<TaxRun>();
    stream.run->settings = settings;
    return stream;
}

TaxEventResult NextTaxEvent(TaxStream& stream, const TaxEvent& e) { return One(*stream.run, e); }

const std::vector<TaxNote>& TaxNotesSoFar(const TaxStream& stream) { return stream.run->notes; }

std::vector<TaxStatement> TaxYearsSoFar(const TaxStream& stream) {
    std::vector<TaxStatement> years;
    for (const auto& [year, y] : stream.run->years) years.push_back(Statement(*stream.run, y));
    return years;
}

bool TaxYearSoFar(const TaxStream& stream, int year, TaxStatement& statement) {
    const auto found = stream.run->years.find(year);
    if (found == stream.run->years.end()) return false;
    statement = Statement(*stream.run, found->second);
    return true;
}

TaxComputation ComputeTaxes(const std::vector<TaxEvent>& events, const TaxSettings& settings) {
    TaxStream stream = StartTaxes(settings);
    TaxComputation out;
    out.events.reserve(events.size());
    for (const TaxEvent& e : events) out.events.push_back(NextTaxEvent(stream, e));
    out.years = TaxYearsSoFar(stream);
    out.notes = std::move(stream.run->notes);
    return out;
}

TaxStatement StatementOfYear(const TaxComputation& computation, int year) {
    for (const TaxStatement& s : computation.years)
        if (s.year == year) return s;
    TaxStatement none;
    none.year = year;
    return none;
}

}  // namespace vermala
