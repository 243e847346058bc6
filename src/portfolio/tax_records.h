#pragma once
// The tax engine's events of a depot folder: the purchases and sales of its "UM" files and
// the payments of its "ertrag.dat", in date order, with the depot's tax settings; and the
// taxes a sale about to be booked would withhold after them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "portfolio/income_taxes.h"
#include "portfolio/tax_engine.h"
#include "portfolio/tax_file.h"

namespace vermala {

// One tax-relevant booking of the depot with what the lists name it by.
struct TaxBooking {
    TaxEvent event;
    std::string name;  // the security's name (CP437)
};

// The depot's tax events, in date order (a day's in the order read: the securities of the
// index with their "UM" purchases and sales, then "ertrag.dat"), and its tax settings.
struct TaxRecords {
    std::vector<TaxBooking> bookings;
    TaxSettings settings;
};

// The engine's settings of a depot: the allowance in its home currency, the church tax rate.
TaxSettings TaxSettingsOf(const DepotSettings& settings);
// The events of the depot in `depotPath` for the securities of `index`. A damaged line ends
// its file there, as every reader does (the handler told).
TaxRecords ReadTaxRecordsIn(std::string_view depotPath, const std::vector<SecurityListEntry>& index,
                            const DepotSettings& settings);

// The same events handed to `each` one at a time, in the same order, without holding them:
// the reader keeps a compact record of each (twelve bytes) and merges the securities' files
// by date. `each` returns false to stop.
void ForEachTaxBookingIn(std::string_view depotPath, const std::vector<SecurityListEntry>& index,
                         const DepotSettings& settings, const std::function<bool(const TaxBooking&)>& each);

// The event of a payment as "ertrag.dat" holds it; `churchTaxRate` takes the church tax the
// income dialog put into "Sonstiges" back out of the foreign tax.
TaxBooking TaxBookingOfIncome(const IncomeRecord& income, Amount churchTaxRate);
// The event of a sale as its "UM" line holds it (`security` gives the kind).
TaxEvent TaxEventOfSale(std::string_view wpk, const TransactionRecord& sale, const SecurityRecord& security);
// The line "steuer.dat" gets for a booking of `kind` ("K", "V", "D", "B") that is `event`,
// booked after `records`; none when the booking carries no tax (a purchase, a date before 2009).
std::optional<StoredTaxEvent> StoredTaxOf(const TaxRecords& records, const TaxEvent& event, std::string_view kind);

// Whether the income dialog takes a payment's taxes from the running withholding: a "D"
// payment dated from 2009.
bool PaymentTaxedByRunningTotal(std::string_view date, std::string_view incomeType);
// The taxes of the payment of `request` on `wpk` as the bank withholds them after the depot's
// bookings of `records` up to its day: the tax due on the year so far with it, less what was
// withheld before (KESt, SolZ, KiSt; the allowance used is not told).
PaymentTaxResult RunningPaymentTaxes(const TaxRecords& records, const PaymentTaxRequest& request, std::string_view wpk);

// The events of `records` in order for the engine.
std::vector<TaxEvent> TaxEventsOf(const TaxRecords& records);

// Cents as "1671,00" (a minus in front when negative), right-aligned in `width` (wider when
// the digits need it).
std::string CentsText(Cents cents, std::size_t width);

// What `sale` (or any other event) withholds (negative: refunds) when it is booked now, after
// every booking of `records` dated up to its day.
TaxEventResult SaleTaxes(const TaxRecords& records, const TaxEvent& sale);

}  // namespace vermala
