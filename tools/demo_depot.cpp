// Writes the delivered demo depot "1" through the program's own booking code, headlessly:
// the same computations and file writes the booking dialogs make.
//   demo_depot HOSTFOLDER   (the folder becomes drive C:; the depot lands in AAADEPOT\D1XXXXXX)
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "core/security_kind.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/dos_fs.h"
#include "portfolio/booking_files.h"
#include "portfolio/bookings.h"
#include "portfolio/depot_records.h"
#include "portfolio/price_history.h"
#include "portfolio/income_taxes.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"

namespace vermala {
namespace {

int failures = 0;

ErrorAnswer CountFailure(int code) {
    std::fprintf(stderr, "demo_depot: Fehlercode %d\n", code);
    ++failures;
    return ErrorAnswer::Continue;
}

void NewDepot() {
    app.depotPath = "C:\\AAADEPOT\\D1XXXXXX\\";
    app.depotNumber = "1";
    app.ownerName = "Muster";
    app.ownerFirstName = "Max";
    app.street = "Musterweg 1";
    app.postcodeTown = "12345 Musterstadt";
    app.bank = "Musterbank";
    app.accountNumber = "1234567";
    app.interestRate = 5;
    app.feeRateShares = 1;
    app.feeRateBonds = 0.5F;
    app.feeRateDtb = 0;
    app.standardFeeKind = 0;
    app.securityCount = 0;
    // The four files as "Neues Depot eröffnen" makes them.
    if (const int code = MakeNewDepotFolder("C:\\AAADEPOT\\D1XXXXXX"); code != 0) RaiseError(code);
}

// The kinds as the new-security dialog sets them up.
struct NewSecurity {
    std::string_view wpk;
    std::string_view name;
    Amount kind;         // 1 shares, 2 bonds, 3 DTB
    std::string_view currency;  // "DM", "Kt" or the foreign currency's first two letters
    Amount fxRate;
    Amount couponRate;
    std::string_view couponDate;
};

void Register(const NewSecurity& s) {
    ClearTransactionFields();
    SecurityRecord& r = app.currentSecurity;
    r.kind = s.kind;
    r.currency = std::string(s.currency);
    r.foreignCurrency = s.currency == "DM" || s.currency == "Kt" ? 0 : 1;
    r.fxRate = s.fxRate;
    r.priceFactor = RulesOf(s.kind).priceFactor;
    r.couponRate = s.couponRate;
    r.couponDate = std::string(s.couponDate);
    app.currentSecurityName = std::string(s.name);
    app.currentTransaction.date = std::string(s.couponDate);
    RegisterCurrentSecurity(s.wpk);
}

// The last purchase date of each security, which starts a sale's holding period.
std::string lastPurchase[16];

int Index(std::string_view wpk);

void Trade(std::string_view wpk, bool purchase, std::string_view date, Amount quantity, Amount price,
           Amount fxRate = 1) {
    ReadSecurityRecord(wpk);
    app.currentTransaction.date = std::string(date);
    app.currentTransaction.quantity = quantity;
    app.currentTransaction.price = price;
    ComputeCurrentTrade(purchase, fxRate, 0);
    BookCurrentTrade(wpk, lastPurchase[Index(wpk)]);
    if (purchase) lastPurchase[Index(wpk)] = std::string(date);
}

void Income(std::string_view wpk, std::string_view name, std::string_view type, std::string_view date,
            Amount perUnit, Amount fxRate = 1) {
    ReadSecurityRecord(wpk);
    app.currentSecurityName = std::string(name);
    app.currentTransaction.date = std::string(date);
    IncomeEntry income;
    income.type = std::string(type);
    income.amountPerUnit = perUnit;
    income.fxRate = fxRate;
    // What the dialog's automatic computation gives, the year's earlier payments as booked.
    PaymentTaxRequest request;
    request.date = std::string(date);
    request.incomeType = std::string(type);
    request.kind = app.currentSecurity.kind;
    request.foreignCurrency = app.currentSecurity.foreignCurrency;
    request.amountPerUnit = perUnit;
    request.holding = app.currentSecurity.holding;
    request.priceFactor = app.currentSecurity.priceFactor;
    request.fxRate = fxRate;
    request.allowanceEuro = app.depotSettings.allowance;
    request.dmDepot = app.depotSettings.homeCurrency == HomeCurrency::Dm;
    request.churchTaxRate = app.depotSettings.churchTaxRate;
    income.taxes = AutomaticTaxesOfPayment(request, wpk, [] {
                       std::vector<IncomeRecord> booked;
                       ForEachIncomeRecord([&](IncomeRecord& earlier) { booked.push_back(std::move(earlier)); });
                       return booked;
                   }).taxes;
    BookCurrentIncome(wpk, income);
}

// The day the demo's prices were entered, after its last booking: fixed, so that the
// generator writes the same files whatever the clock says.
constexpr const char* kDemoPriceDate = "290396";

// The price entry's change: the last price and the exchange rate, and their line in the
// price history.
void Price(std::string_view wpk, Amount price, Amount fxRate = 0) {
    ReadSecurityRecord(wpk);
    app.currentSecurity.lastPrice = price;
    if (fxRate != 0) app.currentSecurity.fxRate = fxRate;
    WriteSecurityRecord(wpk);
    AppendPriceRecord({kDemoPriceDate, std::string(wpk), price, app.currentSecurity.fxRate, std::string(kPriceEntered)});
}

constexpr NewSecurity kSecurities[] = {
    {"515100", "BASF AG", 1, "DM", 1, 0, "010194"},
    {"766400", "Volkswagen AG St.", 1, "DM", 1, 0, "010194"},
    {"723610", "Siemens AG", 1, "DM", 1, 0, "010194"},
    {"870747", "Microsoft Corp.", 1, "US", 1.45F, 0, "010194"},
    {"575200", "Bayer AG", 1, "DM", 1, 0, "010194"},
    {"113492", "6% Bundesanleihe 93/03", 2, "DM", 1, 6, "150303"},
    {"452001", "7,25% Weltbank 92/02", 2, "US", 1.55F, 7.25F, "010702"},
    {"965100", "DAX-Future Juni 96", 3, "Kt", 1, 0, "210696"},
};

int Index(std::string_view wpk) {
    for (int i = 0; i < static_cast<int>(std::size(kSecurities)); ++i)
        if (kSecurities[i].wpk == wpk) return i;
    return 15;
}

void BookDemo() {
    NewDepot();
    for (const NewSecurity& s : kSecurities) Register(s);
    // Shares in DM: a gain held long, a quick gain and a quick loss, a dividend, a right.
    Trade("515100", true, "100194", 100, 280);
    Trade("515100", true, "150694", 50, 300);
    Income("515100", "BASF AG", "D", "100595", 13);
    Trade("515100", false, "200995", 60, 330);
    Trade("766400", true, "030295", 50, 420);
    Trade("766400", false, "150595", 50, 470);
    Trade("766400", true, "010895", 30, 450);
    Trade("723610", true, "050494", 20, 700);
    Income("723610", "Siemens AG", "D", "280295", 13);
    Income("723610", "Siemens AG", "B", "100795", 2.5F);
    Trade("575200", true, "111194", 80, 350);
    Trade("575200", false, "010395", 80, 340);
    Trade("575200", true, "011295", 40, 360);
    Income("575200", "Bayer AG", "D", "150596", 1.5F);
    // A share in dollars, bought at two rates.
    Trade("870747", true, "120994", 40, 60, 1.45F);
    Trade("870747", true, "030395", 20, 80, 1.5F);
    Income("870747", "Microsoft Corp.", "D", "150995", 0.5F, 1.4F);
    // Bonds: interest, a partial sale.
    Trade("113492", true, "150394", 10000, 98.5F);
    Income("113492", "6% Bundesanleihe 93/03", "D", "150395", 6);
    Trade("113492", false, "100196", 5000, 101.2F);
    Trade("452001", true, "010794", 5000, 102, 1.55F);
    Income("452001", "7,25% Weltbank 92/02", "D", "010795", 7.25F, 1.4F);
    // A contract on the exchange, held a few days (entered under a positive number, so the lists show it).
    Trade("965100", true, "040396", 1, 2100);
    Trade("965100", false, "110396", 1, 2180);
    Trade("965100", true, "150396", 2, 2150);
    // Today's prices: gains, and a loss on the Volkswagen shares and the bond in dollars.
    Price("515100", 345);
    Price("766400", 410);
    Price("723610", 760);
    Price("870747", 95, 1.42F);
    Price("575200", 380);
    Price("113492", 102.5F);
    Price("452001", 99.5F, 1.42F);
    Price("965100", 2210);
    RebuildSortedSecurityList();
}

}  // namespace
}  // namespace vermala

int main(int argc, char** argv) {
    using namespace vermala;
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: demo_depot ORDNER\n");
        return 1;
    }
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "AAADEPOT");
    SetDosDriveRoot('C', root.string());
    InstallErrorHandler(CountFailure);
    BookDemo();
    return failures == 0 ? 0 : 1;
}
