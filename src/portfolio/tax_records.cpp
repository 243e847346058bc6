#include "portfolio/tax_records.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <queue>
#include <cstdlib>
#include <map>

#include "portfolio/booking_history.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/income_taxes.h"
#include "portfolio/security_isin.h"

namespace vermala {

namespace {

bool Foreign(Amount foreignCurrency) { return foreignCurrency == 1; }

// The tax withheld abroad on a payment: "Sonstiges" holds it with the church tax the income
// dialog added from 2009 on, which is taken back out.
Cents ForeignTaxOf(const IncomeRecord& income, Amount churchTaxRate) {
    if (!Foreign(income.foreignCurrency)) return 0;
    const Cents other = CentsOf(income.otherDeductions);
    Cents church = 0;
    if (IncomeTaxRegimeOn(income.date).rule == TaxRule::FlatTax)
        church = static_cast<Cents>(
            std::floor(static_cast<double>(CentsOf(income.capitalYieldsTax)) * churchTaxRate / 100));
    return std::max<Cents>(0, other - church);
}

bool Earlier(const TaxEvent& a, const TaxEvent& b) { return DateOrderKey(a.date) < DateOrderKey(b.date); }

}  // namespace

TaxSettings TaxSettingsOf(const DepotSettings& settings) {
    TaxSettings tax;
    tax.allowance = CentsOf(AllowanceInHomeCurrency(settings.allowance, settings.homeCurrency == HomeCurrency::Dm));
    tax.churchTaxPercent = static_cast<int>(settings.churchTaxRate);
    return tax;
}

namespace {

// What the reader keeps of an event until its turn: a trade's own figures as its line holds
// them, or the place of the rest (a payment, or a trade whose date is not written the usual
// way) in the run's side table.
struct CompactEvent {
    // DateOrderKey of the date: two-character parts keep it below 21,000,000, in 25 bits.
    std::uint32_t key : 25 = 0;
    std::uint32_t kind : 3 = 0;     // TaxEventKind
    std::uint32_t asset : 2 = 0;    // TaxAsset
    std::uint32_t side : 1 = 0;     // 1: `amount` is the index of a side entry
    std::uint32_t foreign : 1 = 0;
    float quantity = 0;
    std::uint32_t amount = 0;  // a trade's amount as stored (its bits), else the side entry
};
static_assert(sizeof(CompactEvent) == 12);

struct SideEvent {
    Cents amount = 0, foreignTax = 0;
    std::uint32_t name = 0;  // into the names of payments
    std::uint32_t date = 0;  // 0: the usual text of the key, else 1 + the place in `dates`
    FundClass fundClass = FundClass::Other;
};

struct SecurityRun {
    std::vector<CompactEvent> events;
    std::vector<SideEvent> side;
    std::vector<std::string> dates;  // the dates written otherwise
    FundClass fundClass = FundClass::Other;
    bool fund = false;  // a fund's trade was read: its payments count as a fund's
};

// TTMMJJ of a key, the usual way of writing a date.
std::string DateTextOf(long key) {
    std::string text(6, '0');
    const long day = key % 100, month = key / 100 % 100, year = key / 10000 % 100;
    text[0] = static_cast<char>('0' + day / 10);
    text[1] = static_cast<char>('0' + day % 10);
    text[2] = static_cast<char>('0' + month / 10);
    text[3] = static_cast<char>('0' + month % 10);
    text[4] = static_cast<char>('0' + year / 10);
    text[5] = static_cast<char>('0' + year % 10);
    return text;
}

void Keep(SecurityRun& run, const TaxEvent& e, Cents amount, std::uint32_t name, float storedAmount) {
    CompactEvent c;
    c.key = static_cast<std::uint32_t>(DateOrderKey(e.date)) & 0x1FFFFFFu;
    c.quantity = static_cast<float>(e.quantity);
    c.kind = static_cast<std::uint32_t>(e.kind) & 7u;
    c.asset = static_cast<std::uint32_t>(e.asset) & 3u;
    c.foreign = e.foreign ? 1u : 0u;
    const bool trade = e.kind == TaxEventKind::Purchase || e.kind == TaxEventKind::Sale;
    const bool usualDate = DateTextOf(c.key) == e.date;
    if (trade && usualDate) {
        c.amount = std::bit_cast<std::uint32_t>(storedAmount);
    } else {
        c.side = 1u;
        c.amount = static_cast<std::uint32_t>(run.side.size());
        std::uint32_t date = 0;
        if (!usualDate) {
            run.dates.push_back(e.date);
            date = static_cast<std::uint32_t>(run.dates.size());
        }
        run.side.push_back({amount, e.foreignTax, name, date, e.fundClass});
    }
    run.events.push_back(c);
}

}  // namespace

void ForEachTaxBookingIn(std::string_view depotPath, const std::vector<SecurityListEntry>& index,
                         const DepotSettings& settings, const std::function<bool(const TaxBooking&)>& each) {
    // A fund's class is kept beside its ISIN; its payments' lines keep no kind, its trades do.
    const std::vector<SecurityIsin> isins = ReadSecurityIsinsIn(depotPath);
    // One run per security of the index, then "ertrag.dat"'s.
    std::vector<SecurityRun> runs(index.size() + 1);
    for (std::size_t i = 0; i < index.size(); ++i) {
        const SecurityListEntry& security = index[i];
        SecurityRun& run = runs[i];
        ForEachTransactionLineIn(depotPath, security.wpk,
                                 [&](const TransactionRecord& booking, const SecurityRecord& after, int position) {
                                     if (position == 0) return;  // the opening line carries no booking
                                     const bool sale = booking.entryType == "V";
                                     const bool split = booking.entryType == kSplitKind;
                                     // Payments come from "ertrag.dat".
                                     if (!sale && !split && booking.entryType != "K") return;
                                     TaxEvent e;
                                     e.kind = split ? TaxEventKind::Split : sale ? TaxEventKind::Sale : TaxEventKind::Purchase;
                                     e.date = booking.date;
                                     e.asset = TaxAssetOf(after.kind);
                                     if (e.asset == TaxAsset::Fund) {
                                         if (!run.fund) {
                                             const SecurityIsin* kept = FindIsinOfWpk(isins, security.wpk);
                                             run.fundClass = FundClassOfCode(kept != nullptr ? kept->fundClass : 0);
                                             run.fund = true;
                                         }
                                         e.fundClass = run.fundClass;
                                     }
                                     e.quantity = split ? booking.price : booking.quantity;
                                     // The end amount in the home currency: with the fee for a
                                     // purchase, after it for a sale.
                                     Keep(run, e, CentsOf(booking.amount), 0, booking.amount);
                                 });
        run.events.shrink_to_fit();
    }
    std::map<std::string, FundClass, std::less<>> funds;
    for (std::size_t i = 0; i < index.size(); ++i)
        if (runs[i].fund) funds[index[i].wpk] = runs[i].fundClass;
    // The payments' securities as their lines name them, each once.
    std::vector<std::pair<std::string, std::string>> names;
    std::map<std::pair<std::string, std::string>, std::uint32_t> nameIndex;
    SecurityRun& income = runs.back();
    ForEachIncomeRecordIn(depotPath, [&](IncomeRecord& record) {
        TaxBooking b = TaxBookingOfIncome(record, settings.churchTaxRate);
        if (const auto fund = funds.find(record.wpk); fund != funds.end()) {
            b.event.asset = TaxAsset::Fund;
            b.event.fundClass = fund->second;
        }
        auto [at, added] = nameIndex.try_emplace({b.event.wpk, b.name}, static_cast<std::uint32_t>(names.size()));
        if (added) names.emplace_back(b.event.wpk, b.name);
        Keep(income, b.event, b.event.amount, at->second, 0);
    });
    nameIndex.clear();

    // Each run in date order, a day's events in the order read.
    for (SecurityRun& run : runs)
        if (!std::is_sorted(run.events.begin(), run.events.end(),
                            [](const CompactEvent& a, const CompactEvent& b) { return a.key < b.key; }))
            std::stable_sort(run.events.begin(), run.events.end(),
                             [](const CompactEvent& a, const CompactEvent& b) { return a.key < b.key; });

    // Day after day the runs whose next event falls on it, in their order: the smallest
    // (key, run) first, which is the order of a stable sort of all the events by date.
    using Next = std::pair<std::int32_t, std::uint32_t>;
    std::priority_queue<Next, std::vector<Next>, std::greater<>> due;
    std::vector<std::size_t> position(runs.size(), 0);
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (!runs[i].events.empty()) due.emplace(static_cast<std::int32_t>(runs[i].events.front().key), static_cast<std::uint32_t>(i));
    TaxBooking b;
    while (!due.empty()) {
        const auto [key, i] = due.top();
        due.pop();
        const SecurityRun& run = runs[i];
        const bool payments = i == index.size();
        std::size_t& at = position[i];
        for (; at < run.events.size() && run.events[at].key == key; ++at) {
            const CompactEvent& c = run.events[at];
            TaxEvent& e = b.event;
            e.kind = static_cast<TaxEventKind>(c.kind);
            e.asset = static_cast<TaxAsset>(c.asset);
            e.foreign = c.foreign != 0;
            e.quantity = c.quantity;
            if (c.side != 0) {
                const SideEvent& s = run.side[c.amount];
                e.date = s.date == 0 ? DateTextOf(c.key) : run.dates[s.date - 1];
                e.amount = s.amount;
                e.foreignTax = s.foreignTax;
                e.fundClass = s.fundClass;
            } else {
                e.date = DateTextOf(c.key);
                e.amount = CentsOf(std::bit_cast<float>(c.amount));
                e.foreignTax = 0;
                e.fundClass = e.asset == TaxAsset::Fund ? run.fundClass : FundClass::Other;
            }
            if (payments) {
                const auto& [wpk, name] = names[run.side[c.amount].name];
                e.wpk = wpk;
                b.name = name;
            } else {
                e.wpk = index[i].wpk;
                b.name = index[i].name;
            }
            if (!each(b)) return;
        }
        if (at < run.events.size()) due.emplace(static_cast<std::int32_t>(run.events[at].key), i);
    }
}

TaxRecords ReadTaxRecordsIn(std::string_view depotPath, const std::vector<SecurityListEntry>& index,
                            const DepotSettings& settings) {
    TaxRecords records;
    records.settings = TaxSettingsOf(settings);
    ForEachTaxBookingIn(depotPath, index, settings, [&records](const TaxBooking& b) {
        records.bookings.push_back(b);
        return true;
    });
    return records;
}

TaxBooking TaxBookingOfIncome(const IncomeRecord& income, Amount churchTaxRate) {
    TaxBooking b;
    b.name = income.securityName;
    b.event.kind = income.incomeType == "B" ? TaxEventKind::SubscriptionRights : TaxEventKind::Payment;
    b.event.date = income.date;
    b.event.wpk = income.wpk;
    b.event.asset = TaxAssetOf(IncomeKind(income));
    b.event.foreign = Foreign(income.foreignCurrency);
    b.event.quantity = income.quantity;
    // The amount per unit is stored with the price factor already in it.
    b.event.amount = CentsOf(static_cast<double>(income.amountPerPiece) * income.quantity * income.fxRate);
    b.event.foreignTax = ForeignTaxOf(income, churchTaxRate);
    return b;
}

TaxEvent TaxEventOfSale(std::string_view wpk, const TransactionRecord& sale, const SecurityRecord& security) {
    TaxEvent e;
    e.kind = TaxEventKind::Sale;
    e.date = sale.date;
    e.wpk = std::string(wpk);
    e.asset = TaxAssetOf(security.kind);
    e.quantity = sale.quantity;
    e.amount = CentsOf(sale.amount);
    return e;
}

std::optional<StoredTaxEvent> StoredTaxOf(const TaxRecords& records, const TaxEvent& event, std::string_view kind) {
    if (!BookingCarriesTax(kind, event.date)) return std::nullopt;
    const TaxEventResult result = SaleTaxes(records, event);
    StoredTaxEvent stored;
    stored.date = event.date;
    stored.wpk = event.wpk;
    stored.kind = std::string(kind);
    stored.shareBase = result.shareBase;
    stored.generalBase = result.generalBase;
    stored.withheld = result.withheld;
    return stored;
}

bool PaymentTaxedByRunningTotal(std::string_view date, std::string_view incomeType) {
    return incomeType == "D" && IncomeTaxRegimeOn(date).rule == TaxRule::FlatTax;
}

PaymentTaxResult RunningPaymentTaxes(const TaxRecords& records, const PaymentTaxRequest& r, std::string_view wpk) {
    TaxEvent e;
    e.kind = TaxEventKind::Payment;
    e.date = r.date;
    e.wpk = std::string(wpk);
    e.asset = TaxAssetOf(r.kind);
    e.foreign = Foreign(r.foreignCurrency);
    e.quantity = r.holding;
    e.amount = CentsOf(static_cast<double>(r.amountPerUnit) * r.holding * r.priceFactor * r.fxRate);
    e.foreignTax = e.foreign ? CentsOf(r.foreignTax) : 0;
    const TaxWithheld w = SaleTaxes(records, e).withheld;
    PaymentTaxResult result;
    result.computed = AutomaticTaxes::Bank;
    result.taxes.capitalYieldsTax = static_cast<Amount>(static_cast<double>(w.capitalYieldsTax) / 100);
    result.taxes.solidaritySurcharge = static_cast<Amount>(static_cast<double>(w.solidaritySurcharge) / 100);
    result.churchTax = static_cast<Amount>(static_cast<double>(w.churchTax) / 100);
    return result;
}

std::vector<TaxEvent> TaxEventsOf(const TaxRecords& records) {
    std::vector<TaxEvent> events;
    events.reserve(records.bookings.size() + 1);
    for (const TaxBooking& b : records.bookings) events.push_back(b.event);
    return events;
}

std::string CentsText(Cents cents, std::size_t width) {
    const Cents whole = std::llabs(cents) / 100, part = std::llabs(cents) % 100;
    std::string text = (cents < 0 ? "-" : "") + std::to_string(whole) + "," + (part < 10 ? "0" : "") +
                       std::to_string(part);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

TaxEventResult SaleTaxes(const TaxRecords& records, const TaxEvent& sale) {
    std::vector<TaxEvent> events = TaxEventsOf(records);
    const auto at = std::upper_bound(events.begin(), events.end(), sale, Earlier);
    const auto position = at - events.begin();
    events.insert(at, sale);
    return ComputeTaxes(events, records.settings).events[static_cast<std::size_t>(position)];
}

}  // namespace vermala
