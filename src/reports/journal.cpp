#include "reports/journal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/security_kind.h"
#include "platform/cp437.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"

namespace vermala {

namespace {

constexpr std::string_view kCapitalYieldsTaxAccount = "Aufwand:Steuern:KESt";
constexpr std::string_view kSolidarityAccount = "Aufwand:Steuern:SolZ";
constexpr std::string_view kOtherDeductionsAccount = "Aufwand:Sonstiges";
constexpr std::string_view kTaxCreditAccount = "Forderungen:KÖSt";
constexpr std::string_view kTaxCreditIncomeAccount = "Ertrag:KÖSt-Gutschrift";
// The date of a booking whose date is no date, so that the journal still reads.
constexpr long kNoDateKey = 19000101;

// Bonds are quoted in percent: their interest is booked as interest, not as a dividend.
bool IsBondIncome(const IncomeRecord& income) { return KindOf(IncomeKind(income)) == SecurityKind::Bond; }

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

std::string TwoDigits(long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string DayText(long dayKey) {
    return std::to_string(dayKey / 10000) + "-" + TwoDigits(dayKey / 100 % 100) + "-" + TwoDigits(dayKey % 100);
}

void AddHeader(std::vector<std::string>& out, long dayKey, std::string_view what, std::string_view wpk,
               std::string_view name) {
    out.push_back(DayText(dayKey) + " * " + std::string(what) + " " + Cp437ToUtf8(name) + "  ; WPK " +
                  std::string(wpk));
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string DepotAccount(std::string_view wpk) { return std::string(kJournalDepotAccount) + ":" + std::string(wpk); }

// One transaction of the journal, kept small until it is written in date order.
struct JournalEntry {
    long dateKey = 0;
    std::uint32_t security = 0;  // position in the sorted list; income of a WPK not in it comes last
    std::uint32_t booking = 0;   // position among the security's "UM" lines
    std::uint32_t sequence = 0;  // order of reading, for everything else alike
    std::int32_t income = -1;    // index into the income records, or -1 for a trade
    char type = 0;               // 'K' or 'V'
    Amount quantity = 0, amount = 0, fee = 0;
    long long saleGain = 0;  // pfennigs
};

// The accounts and commodities the transactions use, declared at the top.
struct Declarations {
    std::set<std::string> accounts;
    std::set<std::string> commodities;
};

void AddIncomeAccounts(const IncomeRecord& income, Declarations& declared) {
    const std::string wpk = Trimmed(income.wpk);
    const bool right = income.incomeType == "B";
    const bool bond = IsBondIncome(income);
    declared.accounts.insert(std::string(kJournalCashAccount));
    declared.accounts.insert(std::string(right ? "Ertrag:Bezugsrechte:" : bond ? "Ertrag:Zinsen:" : "Ertrag:Dividenden:") +
                             wpk);
    if (Pfennigs(income.capitalYieldsTax) != 0) declared.accounts.insert(std::string(kCapitalYieldsTaxAccount));
    if (Pfennigs(income.solidaritySurcharge) != 0) declared.accounts.insert(std::string(kSolidarityAccount));
    if (Pfennigs(income.otherDeductions) != 0) declared.accounts.insert(std::string(kOtherDeductionsAccount));
    if (Pfennigs(income.corporationTaxCredit) != 0) {
        declared.accounts.insert(std::string(kTaxCreditAccount));
        declared.accounts.insert(std::string(kTaxCreditIncomeAccount));
    }
}

// The sale records after the opening record, one per sale in the order of the sales.
std::vector<SaleRecord> ReadSaleRecords(std::string_view wpk) {
    std::vector<SaleRecord> sales;
    ForEachSaleLine(wpk, [&sales](const SaleRecord& sale, int position) {
        if (position > 0) sales.push_back(sale);
    });
    return sales;
}

// The gain the profit-and-loss list shows for this sale, in pfennigs: its own sale record's
// (the next one when date and quantity match), or else the proceeds less the cost.
long long SaleGain(const TransactionRecord& booking, const SecurityRecord& after, Amount averageCostBefore,
                   const std::vector<SaleRecord>& sales, std::size_t& nextSale) {
    if (nextSale < sales.size() && sales[nextSale].saleDate == booking.date &&
        sales[nextSale].quantity == booking.quantity)
        return ListPfennigs(sales[nextSale++].gain);
    // No sale record of its own: its cost at the average cost before the sale.
    const float cost = booking.quantity * averageCostBefore * after.priceFactor * after.fxRate;
    return Pfennigs(booking.amount) - ListPfennigs(cost);
}

// The bookings of one security: each purchase and sale, and the positions of its income lines.
void ReadSecurityBookings(const SecurityListEntry& security, std::uint32_t position, std::vector<JournalEntry>& entries,
                          std::vector<std::uint32_t>& incomePositions, std::uint32_t& sequence,
                          Declarations& declared) {
    // The sale records, one per sale in the order of the sales, after the opening record.
    std::vector<SaleRecord> sales;
    std::size_t nextSale = 0;
    bool salesRead = false;
    Amount previousAverageCost = 0;
    ForEachTransactionLine(security.wpk, [&](const TransactionRecord& booking, const SecurityRecord& after, int line) {
        const auto here = static_cast<std::uint32_t>(line);
        const Amount averageCostBefore = previousAverageCost;
        previousAverageCost = after.averageCost;
        if (here == 0) return;  // the opening line carries no booking
        if (booking.entryType == "D" || booking.entryType == "B") {
            incomePositions.push_back(here);
            return;
        }
        const bool sale = booking.entryType == "V";
        if (!sale && booking.entryType != "K") return;
        JournalEntry entry;
        entry.dateKey = JournalDayKey(booking.date);
        entry.security = position;
        entry.booking = here;
        entry.sequence = sequence++;
        entry.type = booking.entryType[0];
        entry.quantity = booking.quantity;
        entry.amount = booking.amount;
        entry.fee = booking.fee;
        if (sale) {
            if (!salesRead) {
                salesRead = true;
                sales = ReadSaleRecords(security.wpk);
            }
            entry.saleGain = SaleGain(booking, after, averageCostBefore, sales, nextSale);
            declared.accounts.insert(std::string(kJournalGainAccount));
        }
        declared.accounts.insert(DepotAccount(security.wpk));
        declared.accounts.insert(std::string(kJournalCashAccount));
        declared.commodities.insert(Commodity(security.wpk));
        entries.push_back(std::move(entry));
    });
}

// Per WPK: its place in the list and the "UM" positions of its income lines, in order.
struct IncomePlaces {
    std::uint32_t security = 0;
    std::vector<std::uint32_t> positions;
    std::size_t used = 0;
};

// The income lines of "ertrag.dat", each placed by its own "UM" line among the trades of its
// security (one of an unknown WPK after all securities).
void ReadIncomeBookings(std::uint32_t securityCount, std::unordered_map<std::string, IncomePlaces>& places,
                        std::vector<JournalEntry>& entries, std::vector<IncomeRecord>& incomes,
                        std::uint32_t& sequence, Declarations& declared) {
    ForEachIncomeRecord([&](IncomeRecord& income) {
        JournalEntry entry;
        entry.dateKey = JournalDayKey(income.date);
        entry.security = securityCount;
        entry.booking = UINT32_MAX;
        if (const auto found = places.find(Trimmed(income.wpk)); found != places.end()) {
            IncomePlaces& place = found->second;
            entry.security = place.security;
            if (place.used < place.positions.size()) entry.booking = place.positions[place.used++];
        }
        entry.sequence = sequence++;
        entry.income = static_cast<std::int32_t>(incomes.size());
        AddIncomeAccounts(income, declared);
        incomes.push_back(std::move(income));
        entries.push_back(std::move(entry));
    });
}

}  // namespace

long JournalDayKey(std::string_view date) {
    std::string checked(date);
    CheckDate(checked);
    if (checked == "0") return kNoDateKey;
    const long key = DateOrderKey(date);
    const long year = key / 10000, month = key / 100 % 100;
    // The 30-day months of the bookings: a 30th of February is the month's last day.
    const long day = std::min(key % 100, static_cast<long>(DaysInMonth(static_cast<int>(year), static_cast<int>(month))));
    return year * 10000 + month * 100 + day;
}

std::string JournalDate(std::string_view date) { return DayText(JournalDayKey(date)); }

long long Pfennigs(Amount value) { return std::llround(static_cast<double>(value) * 100.0); }

long long ListPfennigs(Amount value) {
    const std::string text = FormatNumber(value, 48, 2);
    long long pfennigs = 0;
    bool negative = false;
    for (const char c : text) {
        if (c == '-') negative = true;
        if (c >= '0' && c <= '9') pfennigs = pfennigs * 10 + (c - '0');
    }
    return negative ? -pfennigs : pfennigs;
}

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

namespace {

void AddTrade(std::vector<std::string>& out, long dayKey, char type, Amount quantity, Amount amountDm, Amount feeDm,
              std::string_view wpk, std::string_view name, long long saleGain) {
    const long long fee = Pfennigs(feeDm);
    const long long amount = Pfennigs(amountDm);
    const std::string account = DepotAccount(wpk);
    // The fee is part of what a purchase cost and comes off what a sale brought, as in the
    // average cost and the gain the program keeps; it is named in a comment.
    const std::string feeNote = fee != 0 ? "  ; Gebühren " + Dm(fee) : "";
    if (type == 'K') {
        AddHeader(out, dayKey, "Kauf", wpk, name);
        out.push_back(Posting(account, QuantityText(quantity) + " " + Commodity(wpk) + " @@ " + Dm(amount)) + feeNote);
        out.push_back(Posting(kJournalCashAccount, Dm(-amount)));
    } else if (type == 'V') {
        // The shares leave at their cost; the rest of the proceeds is the realised gain.
        AddHeader(out, dayKey, "Verkauf", wpk, name);
        out.push_back(Posting(kJournalCashAccount, Dm(amount)) + feeNote);
        out.push_back(Posting(account, "-" + QuantityText(quantity) + " " + Commodity(wpk) + " @@ " +
                                           Dm(amount - saleGain)));
        out.push_back(Posting(kJournalGainAccount, Dm(-saleGain)));
    } else {
        return;
    }
    out.emplace_back();
}

}  // namespace

void AddTradeTransaction(std::vector<std::string>& out, std::string_view wpk, std::string_view name,
                         const TransactionRecord& booking, long long saleGain) {
    if (booking.entryType != "K" && booking.entryType != "V") return;
    AddTrade(out, JournalDayKey(booking.date), booking.entryType[0], booking.quantity, booking.amount, booking.fee, wpk,
             name, saleGain);
}

void AddIncomeTransaction(std::vector<std::string>& out, const IncomeRecord& income) {
    const std::string wpk = Trimmed(income.wpk);
    const bool right = income.incomeType == "B";
    const bool bond = IsBondIncome(income);
    const std::string_view what = right ? "Bezugsrecht" : bond ? "Zinsen" : "Dividende";
    const std::string incomeAccount =
        std::string(right ? "Ertrag:Bezugsrechte:" : bond ? "Ertrag:Zinsen:" : "Ertrag:Dividenden:") + wpk;
    const long long credit = Pfennigs(income.accountCredit);
    const long long yieldsTax = Pfennigs(income.capitalYieldsTax);
    const long long solidarity = Pfennigs(income.solidaritySurcharge);
    const long long other = Pfennigs(income.otherDeductions);
    const long long taxCredit = Pfennigs(income.corporationTaxCredit);
    AddHeader(out, JournalDayKey(income.date), what, wpk, income.securityName);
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

void BuildJournal(const std::vector<SecurityListEntry>& securities,
                  const std::function<void(std::vector<std::string>& lines)>& emit) {
    std::vector<JournalEntry> entries;
    Declarations declared;
    declared.commodities.insert(std::string(HomeLabel().name));
    std::uint32_t sequence = 0;
    std::unordered_map<std::string, IncomePlaces> places;
    for (std::uint32_t i = 0; i < securities.size(); ++i) {
        IncomePlaces& place = places[Trimmed(securities[i].wpk)];
        place.security = i;
        ReadSecurityBookings(securities[i], i, entries, place.positions, sequence, declared);
    }

    std::vector<IncomeRecord> incomes;
    ReadIncomeBookings(static_cast<std::uint32_t>(securities.size()), places, entries, incomes, sequence, declared);
    std::sort(entries.begin(), entries.end(), [](const JournalEntry& a, const JournalEntry& b) {
        if (a.dateKey != b.dateKey) return a.dateKey < b.dateKey;
        if (a.security != b.security) return a.security < b.security;
        if (a.booking != b.booking) return a.booking < b.booking;
        return a.sequence < b.sequence;
    });

    std::vector<std::string> out;
    out.push_back("; Vermala: Depot " + Cp437ToUtf8(app.depotNumber) + " " + Cp437ToUtf8(app.ownerFirstName) + " " +
                  Cp437ToUtf8(app.ownerName));
    out.emplace_back();
    for (const std::string& commodity : declared.commodities) out.push_back("commodity " + commodity);
    for (const std::string& account : declared.accounts) out.push_back("account " + account);
    out.emplace_back();
    emit(out);
    for (const JournalEntry& entry : entries) {
        if (entry.income >= 0) {
            AddIncomeTransaction(out, incomes[static_cast<std::size_t>(entry.income)]);
        } else {
            const SecurityListEntry& security = securities[entry.security];
            AddTrade(out, entry.dateKey, entry.type, entry.quantity, entry.amount, entry.fee, security.wpk, security.name,
                     entry.saleGain);
        }
        if (out.size() >= 4096) emit(out);
    }
    emit(out);
}

void BuildJournal(const std::function<void(std::vector<std::string>& lines)>& emit) {
    std::vector<SecurityListEntry> securities;
    CurrentSortedSecurityList(securities);
    BuildJournal(securities, emit);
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
