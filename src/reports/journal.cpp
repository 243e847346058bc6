#include "reports/journal.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "core/app_state.h"
#include "platform/cp437.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"

namespace vermala {

namespace {

constexpr std::string_view kFeeAccount = "Aufwand:Gebühren";
constexpr std::string_view kCapitalYieldsTaxAccount = "Aufwand:Steuern:KESt";
constexpr std::string_view kSolidarityAccount = "Aufwand:Steuern:SolZ";
constexpr std::string_view kOtherDeductionsAccount = "Aufwand:Sonstiges";
constexpr std::string_view kTaxCreditAccount = "Forderungen:KÖSt";
constexpr std::string_view kTaxCreditIncomeAccount = "Ertrag:KÖSt-Gutschrift";

// Bonds are quoted in percent: their interest is booked as interest, not as a dividend.
constexpr Amount kBondPriceFactor = 0.01F;

std::string Commodity(std::string_view wpk) {
    // Quoted, since a WPK is all digits (or starts with "-") and hledger needs letters otherwise.
    return "\"" + std::string(wpk) + "\"";
}

std::string Posting(std::string_view account, const std::string& amount) {
    std::string line = "    " + std::string(account);
    // Columns count characters, not the bytes of their UTF-8 form.
    std::size_t columns = 0;
    for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    // Two blanks at least separate account and amount in both tools.
    const std::size_t width = 40;
    line += columns + 2 < width ? std::string(width - columns, ' ') : std::string(2, ' ');
    return line + amount;
}

// The depot's own currency is the commodity of every amount.
std::string Dm(long long pfennigs) { return PfennigText(pfennigs) + " " + std::string(HomeLabel().name); }

void AddHeader(std::vector<std::string>& out, std::string_view date, std::string_view what,
               std::string_view wpk, std::string_view name) {
    out.push_back(JournalDate(date) + " * " + std::string(what) + " " + Cp437ToUtf8(name) + "  ; WPK " +
                  std::string(wpk));
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

std::string JournalDate(std::string_view date) {
    if (date.size() != 6) return "1900-01-01";
    const int year = (date[4] - '0') * 10 + (date[5] - '0');
    const std::string century = year >= 50 ? "19" : "20";
    return century + std::string(date.substr(4, 2)) + "-" + std::string(date.substr(2, 2)) + "-" +
           std::string(date.substr(0, 2));
}

long long Pfennigs(Amount value) { return std::llround(static_cast<double>(value) * 100.0); }

std::string PfennigText(long long pfennigs) {
    const bool negative = pfennigs < 0;
    const long long magnitude = negative ? -pfennigs : pfennigs;
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

std::string QuantityText(Amount value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

void AddTradeTransaction(std::vector<std::string>& out, std::string_view wpk, std::string_view name,
                         const TransactionRecord& booking) {
    const long long fee = Pfennigs(booking.fee);
    const long long amount = Pfennigs(booking.amount);
    const std::string account = std::string(kJournalDepotAccount) + ":" + std::string(wpk);
    if (booking.entryType == "K") {
        // The end amount holds the fee: the security itself cost the rest.
        AddHeader(out, booking.date, "Kauf", wpk, name);
        out.push_back(Posting(account, QuantityText(booking.quantity) + " " + Commodity(wpk) + " @@ " +
                                           Dm(amount - fee)));
        if (fee != 0) out.push_back(Posting(kFeeAccount, Dm(fee)));
        out.push_back(Posting(kJournalCashAccount, Dm(-amount)));
    } else if (booking.entryType == "V") {
        // The end amount of a sale is the price value less the fee.
        AddHeader(out, booking.date, "Verkauf", wpk, name);
        out.push_back(Posting(kJournalCashAccount, Dm(amount)));
        if (fee != 0) out.push_back(Posting(kFeeAccount, Dm(fee)));
        out.push_back(Posting(account, "-" + QuantityText(booking.quantity) + " " + Commodity(wpk) + " @@ " +
                                           Dm(amount + fee)));
    } else {
        return;
    }
    out.emplace_back();
}

void AddIncomeTransaction(std::vector<std::string>& out, const IncomeRecord& income) {
    const std::string wpk = Trimmed(income.wpk);
    const bool right = income.incomeType == "B";
    const bool bond = income.priceFactor == kBondPriceFactor;
    const std::string_view what = right ? "Bezugsrecht" : bond ? "Zinsen" : "Dividende";
    const std::string incomeAccount =
        std::string(right ? "Ertrag:Bezugsrechte:" : bond ? "Ertrag:Zinsen:" : "Ertrag:Dividenden:") + wpk;
    const long long credit = Pfennigs(income.accountCredit);
    const long long yieldsTax = Pfennigs(income.capitalYieldsTax);
    const long long solidarity = Pfennigs(income.solidaritySurcharge);
    const long long other = Pfennigs(income.otherDeductions);
    const long long taxCredit = Pfennigs(income.corporationTaxCredit);
    AddHeader(out, income.date, what, wpk, income.securityName);
    out.push_back(Posting(kJournalCashAccount, Dm(credit)));
    if (yieldsTax != 0) out.push_back(Posting(kCapitalYieldsTaxAccount, Dm(yieldsTax)));
    if (solidarity != 0) out.push_back(Posting(kSolidarityAccount, Dm(solidarity)));
    if (other != 0) out.push_back(Posting(kOtherDeductionsAccount, Dm(other)));
    // The gross payment is what the deductions and the credit add up to, to the pfennig.
    out.push_back(Posting(incomeAccount, Dm(-(credit + yieldsTax + solidarity + other))));
    if (taxCredit != 0) {
        out.push_back(Posting(kTaxCreditAccount, Dm(taxCredit)));
        out.push_back(Posting(kTaxCreditIncomeAccount, Dm(-taxCredit)));
    }
    out.emplace_back();
}

void BuildJournal(const std::function<void(std::vector<std::string>& lines)>& emit) {
    std::vector<std::string> out;
    out.push_back("; Vermala: Depot " + Cp437ToUtf8(app.depotNumber) + " " + Cp437ToUtf8(app.ownerFirstName) + " " +
                  Cp437ToUtf8(app.ownerName));
    out.emplace_back();
    DepotReader list;
    OpenReader(DepotFileName("aktienso.dat"), list);
    while (ReaderIsOpen(list) && !ReaderAtEnd(list)) {
        SecurityListEntry entry;
        ReadSecurityListEntry(list, entry);
        DepotReader bookings;
        OpenReader(SecurityFileName("UM", entry.wpk), bookings);
        bool opening = true;
        while (ReaderIsOpen(bookings) && !ReaderAtEnd(bookings)) {
            ReadTransactionRecord(bookings);
            // The opening line carries no booking.
            if (!opening) AddTradeTransaction(out, entry.wpk, entry.name, app.currentTransaction);
            opening = false;
        }
        CloseReader(bookings);
        emit(out);
    }
    CloseReader(list);
    DepotReader incomes;
    OpenReader(DepotFileName("ertrag.dat"), incomes);
    while (ReaderIsOpen(incomes) && !ReaderAtEnd(incomes)) {
        IncomeRecord income;
        ReadIncomeRecord(incomes, income);
        AddIncomeTransaction(out, income);
        if (out.size() >= 4096) emit(out);
    }
    CloseReader(incomes);
    emit(out);
}

std::vector<std::string> BuildJournal() {
    std::vector<std::string> journal;
    BuildJournal([&journal](std::vector<std::string>& lines) {
        for (std::string& line : lines) journal.push_back(std::move(line));
        lines.clear();
    });
    return journal;
}

}  // namespace vermala
