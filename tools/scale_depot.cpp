// Writes a large depot through the program's own booking code, headlessly: N securities with
// M bookings each (purchases, sales, dividends and interest; every tenth security a bond,
// every tenth a share in dollars), for the benchmarks at scale, and a price history of
// daily quotes (weekdays from January 1980) for the first securities, as "Kurse einlesen"
// writes it.
//   scale_depot HOSTFOLDER N M [PRICED DAYS]   (the folder becomes drive C:; the depot is 2,
//   D2XXXXXX; PRICED securities, default 100, get DAYS daily prices each, default 2500)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/dos_fs.h"
#include "platform/error_codes.h"
#include "portfolio/booking_files.h"
#include "portfolio/booking_history.h"
#include "portfolio/bookings.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_lock.h"
#include "portfolio/depot_records.h"
#include "portfolio/income_taxes.h"
#include "portfolio/line_format.h"
#include "portfolio/price_history.h"
#include "portfolio/quote_import.h"
#include "portfolio/sorted_list.h"

namespace vermala {
namespace {

int failures = 0;

ErrorAnswer CountFailure(int code) {
    if (failures++ < 10) std::fprintf(stderr, "scale_depot: Fehlercode %d\n", code);
    return ErrorAnswer::Continue;
}

std::string TwoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10); }

// One booking a week from January 1980, in 30-day months (days 1 to 28 only, so every date is valid).
std::string DateOfWeek(int week) {
    const int day = week * 7;
    const int year = 80 + day / 336;
    const int month = day % 336 / 28 + 1;
    return TwoDigits(day % 28 + 1) + TwoDigits(month) + TwoDigits(year % 100);
}

std::string WpkOf(int index) { return std::to_string(index % 10 == 0 ? 100000 + index : 500000 + index); }

void NewDepot() {
    app.depotPath = "C:\\AAADEPOT\\D2XXXXXX\\";
    app.depotNumber = "2";
    app.ownerName = "Gross";
    app.ownerFirstName = "Depot";
    app.interestRate = 5;
    app.feeRateShares = 1;
    app.feeRateBonds = 0.5F;
    app.securityCount = 0;
    // The four files as "Neues Depot eröffnen" makes them.
    if (const int code = MakeNewDepotFolder("C:\\AAADEPOT\\D2XXXXXX"); code != 0) RaiseError(code);
    // Held as the program holds a depot it opened: its folder is then known without a look.
    DepotHolder holder;
    if (!LockDepot(app.depotPath, holder)) RaiseError(kErrPermissionDenied);
}

// The payments booked so far by calendar year, for the allowance they used.
std::map<int, std::vector<IncomeRecord>> bookedByYear;

// What the dialog's automatic computation gives for a dividend of the current security.
IncomeTaxes AutomaticTaxes(const std::string& wpk, const std::string& date, const IncomeEntry& income) {
    const SecurityRecord& s = app.currentSecurity;
    PaymentTaxRequest request;
    request.date = date;
    request.incomeType = income.type;
    request.kind = s.kind;
    request.foreignCurrency = s.foreignCurrency;
    request.amountPerUnit = income.amountPerUnit;
    request.holding = s.holding;
    request.priceFactor = s.priceFactor;
    request.fxRate = income.fxRate;
    request.allowanceEuro = app.depotSettings.allowance;
    request.dmDepot = app.depotSettings.homeCurrency == HomeCurrency::Dm;
    request.churchTaxRate = app.depotSettings.churchTaxRate;
    std::vector<IncomeRecord>& booked = bookedByYear[DateFullYear(date)];
    const PaymentTaxResult result = AutomaticTaxesOfPayment(request, wpk, [&] { return booked; });
    IncomeRecord record;
    record.date = date;
    record.incomeType = income.type;
    record.quantity = s.holding;
    record.amountPerPiece = income.amountPerUnit * s.priceFactor;
    record.foreignCurrency = s.foreignCurrency;
    record.fxRate = income.fxRate;
    record.priceFactor = s.priceFactor;
    booked.push_back(record);
    return result.taxes;
}

void BookSecurity(int index, int bookings) {
    const bool bond = index % 10 == 0;
    const bool dollars = index % 10 == 5;
    const std::string wpk = WpkOf(index);
    ClearTransactionFields();
    SecurityRecord& s = app.currentSecurity;
    s.kind = bond ? 2 : 1;
    s.foreignCurrency = dollars ? 1 : 0;
    s.currency = dollars ? "US" : "DM";
    s.fxRate = dollars ? 1.5F : 1;
    s.priceFactor = bond ? 0.01F : 1;
    s.couponRate = bond ? 6 : 0;
    s.couponDate = "150399";
    app.currentSecurityName = (bond ? "Anleihe " : "Aktie ") + wpk;
    app.currentTransaction.date = DateOfWeek(0);
    RegisterCurrentSecurity(wpk);
    std::string lastPurchase;
    for (int k = 0; k < bookings; ++k) {
        const std::string date = DateOfWeek(k + 1);
        const int step = k % 10;
        app.currentTransaction.date = date;
        if (step == 3 && app.currentSecurity.holding > 0) {
            IncomeEntry income;
            income.type = "D";
            income.amountPerUnit = bond ? 6 : 1.5F;
            income.fxRate = dollars ? 1.5F : 1;
            income.taxes = AutomaticTaxes(wpk, date, income);
            BookCurrentIncome(wpk, income);
            continue;
        }
        const bool sale = (step == 6 || step == 9) && app.currentSecurity.holding > 0;
        const Amount quantity = bond ? 1000.0F * static_cast<Amount>(1 + k % 3) : static_cast<Amount>(10 + k % 5 * 10);
        app.currentTransaction.quantity = sale ? std::min(quantity, app.currentSecurity.holding) : quantity;
        app.currentTransaction.price = (bond ? 95.0F : 40.0F) + static_cast<Amount>(k % 17);
        ComputeCurrentTrade(!sale, dollars ? 1.4F + static_cast<Amount>(k % 5) / 10 : 1, 0);
        BookCurrentTrade(wpk, lastPurchase);
        if (!sale) lastPurchase = date;
    }
}


// `days` weekday quotes for each of the first `priced` securities, appended in one rewrite by
// the writer of "Kurse einlesen" (the trades' own prices are in the file already).
void WritePriceHistory(int priced, int days) {
    std::vector<PriceRecord> prices;
    prices.reserve(static_cast<std::size_t>(priced) * static_cast<std::size_t>(days));
    for (int index = 1; index <= priced; ++index) {
        const bool bond = index % 10 == 0;
        const bool dollars = index % 10 == 5;
        const std::string wpk = WpkOf(index);
        int year = 1980, month = 1, day = 1, weekday = 1;  // 1 January 1980 was a Tuesday (0 = Monday)
        for (int written = 0; written < days;) {
            if (weekday < 5) {
                PriceRecord price;
                price.date = TwoDigits(day) + TwoDigits(month) + TwoDigits(year % 100);
                price.wpk = wpk;
                price.price = (bond ? 95.0F : 40.0F) + static_cast<Amount>((written + index) % 23);
                price.fxRate = dollars ? 1.4F + static_cast<Amount>(written % 5) / 10 : 1;
                price.source = std::string(kPriceImported);
                prices.push_back(std::move(price));
                ++written;
            }
            weekday = (weekday + 1) % 7;
            static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const bool leap = year % 4 == 0;  // 1980 to 2079: every fourth year
            if (++day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
                day = 1;
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
            }
        }
    }
    if (!WriteImportedPrices(app.depotPath, prices)) ++failures;
}

}  // namespace
}  // namespace vermala

int main(int argc, char** argv) {
    using namespace vermala;
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "Aufruf: scale_depot ORDNER WERTPAPIERE BUCHUNGEN [MIT_KURSEN TAGE]\n");
        return 1;
    }
    const std::filesystem::path root = argv[1];
    const int securities = std::atoi(argv[2]);
    const int bookings = std::atoi(argv[3]);
    const int priced = std::min(securities, argc == 6 ? std::atoi(argv[4]) : 100);
    const int days = argc == 6 ? std::atoi(argv[5]) : 2500;
    std::filesystem::create_directories(root / "AAADEPOT");
    SetDosDriveRoot('C', root.string());
    SetDosDurableWrites(false);
    InstallErrorHandler(CountFailure);
    NewDepot();
    for (int i = 1; i <= securities; ++i) BookSecurity(i, bookings);
    WritePriceHistory(priced, days);
    // The lists never read the booking history; for a million bookings it would add 250 MB.
    std::filesystem::remove(DosHostPath(DepotFileName(kBookingHistoryName)));
    RebuildSortedSecurityList();
    return failures == 0 ? 0 : 1;
}
