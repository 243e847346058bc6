#pragma once
// The tax a German bank withholds on the bookings of a depot, as pure functions of values:
// lots first in first out, the old holdings of shares and bonds left out, two loss pots
// carried over the years, the allowance on the year's net income, and a running total per
// calendar year, so that each booking withholds (or refunds) the tax due on its year so far
// minus what the year's earlier bookings withheld. Amounts are whole cents of the depot's
// home currency.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vermala {

using Cents = std::int64_t;

// Partial exemption of a fund's distributions, Vorabpauschale and gains, by its class.
enum class FundClass { Equity, Mixed, RealEstate, ForeignRealEstate, Other };
struct FundExemption {
    FundClass fundClass;
    int percent;
};
inline constexpr FundExemption kFundExemptions[] = {
    {FundClass::Equity, 30}, {FundClass::Mixed, 15}, {FundClass::RealEstate, 60},
    {FundClass::ForeignRealEstate, 80}, {FundClass::Other, 0},
};
int FundExemptionPercent(FundClass fundClass);
// A fund's class as "isin.dat" stores it: 1-5 in the order of kFundExemptions, 0 for no fund.
float FundClassCode(FundClass fundClass);
// The class a stored code means; Other for any code that is none.
FundClass FundClassOfCode(float code);

// The Basiszins of the Vorabpauschale in % by year; a year missing or at or below 0 gives none.
struct BaseRate {
    int year;
    double percent;
};
inline constexpr BaseRate kBaseRates[] = {
    {2018, 0.87}, {2019, 0.52}, {2020, 0.07}, {2021, -0.45}, {2022, -0.05},
    {2023, 2.55}, {2024, 2.29}, {2025, 2.53}, {2026, 3.20},
};
double BaseRatePercent(int year);
// The share of the start price times the Basiszins that is the base yield.
inline constexpr int kBaseYieldPercent = 70;

// The day the bank taxes the Vorabpauschale of `year`: the first working day of the next year,
// TTMMJJ.
std::string VorabpauschaleDate(int year);

// What kind of security a lot or a payment belongs to, as the tax sees it.
enum class TaxAsset { Share, Bond, Contract, Fund };

// The tax's view of a security of `kind` as the files store it (1 shares, 2 bonds, 3 DTB,
// 4 funds).
TaxAsset TaxAssetOf(float kind);

enum class TaxEventKind {
    Purchase,            // a new lot
    Sale,                // consumes the oldest lots first
    Payment,             // dividend, interest, fund distribution ("D")
    SubscriptionRights,  // the proceeds of rights sold ("B"): a gain with cost 0
    Vorabpauschale,      // of the year before the event's date, for every lot held at its end
    Split,               // every open lot's units times `quantity` (new : old), its cost kept
};

// One tax-relevant booking, in booking order.
struct TaxEvent {
    TaxEventKind kind = TaxEventKind::Payment;
    std::string date;          // TTMMJJ: the trade, payment or taxing date
    std::string wpk;
    TaxAsset asset = TaxAsset::Share;
    FundClass fundClass = FundClass::Other;  // funds only
    bool foreign = false;      // a payment from abroad: its foreign tax may be credited
    double quantity = 0;       // purchase, sale: units (a bond's nominal amount); split: the ratio
    Cents amount = 0;          // purchase: end amount with fee; sale: proceeds after fee;
                               // payment, rights: the gross amount
    Cents foreignTax = 0;      // payment: withheld abroad
    // Vorabpauschale: the last price per unit in the home currency up to 31.12. of the year
    // before and of the year itself; below 0 when none was recorded.
    double startPrice = -1;
    double endPrice = -1;
};

// The depot's tax data (Steuerangaben): the same for every year.
struct TaxSettings {
    Cents allowance = 0;       // Freistellungsauftrag per calendar year
    int churchTaxPercent = 0;  // 0, 8 or 9
};

// Taxes withheld by a booking; negative ones are refunded.
struct TaxWithheld {
    Cents capitalYieldsTax = 0;
    Cents solidaritySurcharge = 0;
    Cents churchTax = 0;
    Cents foreignTaxCredited = 0;
};

enum class TaxNoteKind {
    MissingPrice,     // no Vorabpauschale: a start or end price was not recorded
    OldFundUnits,     // fund units bought before 2009 sold: not computed
    SoldMoreThanHeld  // a sale beyond the lots: the rest counts with cost 0
};
struct TaxNote {
    TaxNoteKind kind;
    std::string date;  // of the event
    std::string wpk;
    int year = 0;      // the Vorabpauschale's year
};

// What one event gives.
struct TaxEventResult {
    int year = 0;              // calendar year of the event's date
    Cents shareBase = 0;       // gain (+) or loss (-) from selling shares
    Cents generalBase = 0;     // every other income (+) or loss (-), after partial exemption
    Cents vorabpauschale = 0;  // before partial exemption (Vorabpauschale events)
    TaxWithheld withheld;
    bool taxed = false;        // whether the event counts at all (from 2009, or taxed before)
};

// One year's lines of the bank's statement.
struct TaxStatement {
    int year = 0;
    Cents capitalIncome = 0;       // Höhe der Kapitalerträge, after netting the losses
    Cents shareGains = 0;          // darin Gewinne aus Aktienveräußerungen
    Cents shareLossCarried = 0;    // nicht ausgeglichene Verluste aus Aktienveräußerungen
    Cents generalLossCarried = 0;  // nicht ausgeglichene sonstige Verluste
    Cents allowanceUsed = 0;       // in Anspruch genommener Sparer-Pauschbetrag
    Cents capitalYieldsTax = 0;
    Cents solidaritySurcharge = 0;
    Cents churchTax = 0;
    Cents foreignTaxCredited = 0;
    Cents foreignTaxNotCredited = 0;
};

struct TaxComputation {
    std::vector<TaxEventResult> events;  // one per event, in the same order
    std::vector<TaxStatement> years;     // every year with an event, ascending
    std::vector<TaxNote> notes;
};

// The taxes of `events` (in booking order) for a depot with `settings`.
TaxComputation ComputeTaxes(const std::vector<TaxEvent>& events, const TaxSettings& settings);

// The engine event by event, for readers that hand the events over one at a time in booking
// order: only the running state (lots, pots, year totals) is kept, no result per event.
struct TaxRun;
struct TaxStream {
    std::unique_ptr<TaxRun> run;
    TaxStream();
    TaxStream(TaxStream&&) noexcept;
    TaxStream& operator=(TaxStream&&) noexcept;
    ~TaxStream();
};
TaxStream StartTaxes(const TaxSettings& settings);
// What `e` gives after every event handed over before it.
TaxEventResult NextTaxEvent(TaxStream& stream, const TaxEvent& e);
// The notes so far, oldest first.
const std::vector<TaxNote>& TaxNotesSoFar(const TaxStream& stream);
// The years with an event so far, ascending, with their statements as the events so far make them.
std::vector<TaxStatement> TaxYearsSoFar(const TaxStream& stream);
// The statement of `year` as the events so far make it; none when it has no event.
bool TaxYearSoFar(const TaxStream& stream, int year, TaxStatement& statement);

// The statement of `year` in `computation`; an empty one when it has no event.
TaxStatement StatementOfYear(const TaxComputation& computation, int year);

}  // namespace vermala
