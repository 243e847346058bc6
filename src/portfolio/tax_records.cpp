#include "portfolio/tax_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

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

TaxRecords ReadTaxRecordsIn(std::string_view depotPath, const std::vector<SecurityListEntry>& index,
                            const DepotSettings& settings) {
    TaxRecords records;
    records.settings = TaxSettingsOf(settings);
    // A fund's class is kept beside its ISIN; its payments' lines keep no kind, its trades do.
    const std::vector<SecurityIsin> isins = ReadSecurityIsinsIn(depotPath);
    std::map<std::string, FundClass> funds;
    for (const SecurityListEntry& security : index) {
        ForEachTransactionLineIn(depotPath, security.wpk,
                                 [&](const TransactionRecord& booking, const SecurityRecord& after, int position) {
                                     if (position == 0) return;  // the opening line carries no booking
                                     const bool sale = booking.entryType == "V";
                                     // Payments come from "ertrag.dat".
                                     if (!sale && booking.entryType != "K") return;
                                     TaxBooking b;
                                     b.name = security.name;
                                     b.event.kind = sale ? TaxEventKind::Sale : TaxEventKind::Purchase;
                                     b.event.date = booking.date;
                                     b.event.wpk = security.wpk;
                                     b.event.asset = TaxAssetOf(after.kind);
                                     if (b.event.asset == TaxAsset::Fund) {
                                         const SecurityIsin* kept = FindIsinOfWpk(isins, security.wpk);
                                         b.event.fundClass = FundClassOfCode(kept != nullptr ? kept->fundClass : 0);
                                         funds[security.wpk] = b.event.fundClass;
                                     }
                                     b.event.quantity = booking.quantity;
                                     // The end amount in the home currency: with the fee for a
                                     // purchase, after it for a sale.
                                     b.event.amount = CentsOf(booking.amount);
                                     records.bookings.push_back(std::move(b));
                                 });
    }
    ForEachIncomeRecordIn(depotPath, [&](IncomeRecord& income) {
        TaxBooking b = TaxBookingOfIncome(income, settings.churchTaxRate);
        if (const auto fund = funds.find(income.wpk); fund != funds.end()) {
            b.event.asset = TaxAsset::Fund;
            b.event.fundClass = fund->second;
        }
        records.bookings.push_back(std::move(b));
    });
    std::stable_sort(records.bookings.begin(), records.bookings.end(),
                     [](const TaxBooking& a, const TaxBooking& b) { return Earlier(a.event, b.event); });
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
