#include "reports/journal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <queue>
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
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "portfolio/booking_history.h"
#include "portfolio/bookings.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"
#include "portfolio/tax_file.h"

namespace vermala {

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kCapitalYieldsTaxAccount = "Aufwand:Steuern:KESt";
constexpr std::string_view kSolidarityAccount = "Aufwand:Steuern:SolZ";
constexpr std::string_view kChurchTaxAccount = "Aufwand:Steuern:KiSt";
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

std::string TwoDigits(long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string DayText(long dayKey) {
    return std::to_string(dayKey / 10000) + "-" + TwoDigits(dayKey / 100 % 100) + "-" + TwoDigits(dayKey % 100);
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

std::string DepotAccount(std::string_view wpk) { return std::string(kJournalDepotAccount) + ":" + std::string(wpk); }

// ---- The bookings, held compactly until they are written in date order ----

// What the journal keeps of a "UM" line: a purchase, a sale, or the place of an income line
// (whose "ertrag.dat" booking is filled in once that file is read). Sixteen bytes, so that a
// million bookings stay within a few megabytes.
enum : std::uint32_t { kPurchase = 0, kSale = 1, kIncomeSlot = 2, kSplitSlot = 3 };
constexpr std::uint32_t kTypeBits = 2;
constexpr std::uint32_t kNoIncome = UINT32_MAX;

struct JournalEntry {
    Amount quantity = 0, amount = 0, fee = 0;
    std::uint32_t key = 0;  // day key << kTypeBits | type

    std::uint32_t Day() const { return key >> kTypeBits; }
    std::uint32_t Type() const { return key & ((1U << kTypeBits) - 1); }
    // An income slot keeps the index of its income where a trade keeps its quantity.
    std::uint32_t Income() const { return std::bit_cast<std::uint32_t>(quantity); }
};

// One income payment as the journal writes it: the texts in the arena, the amounts as read.
constexpr std::uint16_t kSecurityTexts = UINT16_MAX;  // as nameSize: the texts are the security's

struct IncomeEntry {
    std::uint32_t text = 0;  // trimmed WPK, then the security's name (CP437), or the security's index
    std::uint16_t wpkSize = 0, nameSize = 0;
    std::uint32_t day = 0;
    Amount credit = 0, yieldsTax = 0, solidarity = 0, other = 0, taxCredit = 0;
    char kind = 'D';  // 'D' dividend, 'Z' interest of a bond, 'B' subscription right
};

// The bookings of one security: its entries and its sales' gains, each in file order.
struct SecurityRun {
    std::size_t begin = 0, end = 0, gains = 0;
    bool traded = false;         // a purchase or a sale: its account and commodity are declared
    std::uint8_t incomeKinds = 0;  // the income accounts its payments use, by kIncomeKinds
};

// The kinds of payment, each with an account of its own per WPK.
constexpr std::array<char, 3> kIncomeKinds = {'D', 'Z', 'B'};
std::uint8_t IncomeKindBit(char kind) { return kind == 'D' ? 1 : kind == 'Z' ? 2 : 4; }

// An income with no place among its security's lines: after that security's bookings of its day.
struct LooseIncome {
    std::uint32_t day = 0, security = 0, income = 0;
};

// As held: the day as a number from 1900 (31 days to a month, 12 months to a year: the
// journal's days run from 1900 to 2049), the type two bits apart. Fourteen bytes and a quarter.
#pragma pack(push, 2)
struct StoredEntry {
    Amount quantity, amount, fee;
    std::uint16_t day;
};
#pragma pack(pop)

std::uint16_t DayNumber(std::uint32_t dayKey) {
    return static_cast<std::uint16_t>((dayKey / 10000 - 1900) * 372 + (dayKey / 100 % 100 - 1) * 31 + dayKey % 100 - 1);
}
std::uint32_t DayKeyOf(std::uint16_t number) {
    return (1900U + number / 372U) * 10000U + (number % 372U / 31U + 1U) * 100U + number % 31U + 1U;
}

// The entries in blocks, so that growing never holds two copies.
struct HeldEntries {
    std::deque<StoredEntry> stored;
    std::vector<std::uint8_t> types;  // four to a byte

    std::size_t size() const { return stored.size(); }
    std::uint16_t DayAt(std::size_t i) const { return stored[i].day; }
    JournalEntry operator[](std::size_t i) const {
        const StoredEntry& e = stored[i];
        const std::uint32_t type = types[i / 4] >> (i % 4 * 2) & 3U;
        return {e.quantity, e.amount, e.fee, DayKeyOf(e.day) << kTypeBits | type};
    }
    void Put(std::size_t i, const JournalEntry& entry) {
        stored[i] = {entry.quantity, entry.amount, entry.fee, DayNumber(entry.Day())};
        auto& bits = types[i / 4];
        bits = static_cast<std::uint8_t>((bits & ~(3U << (i % 4 * 2))) | entry.Type() << (i % 4 * 2));
    }
    void push_back(const JournalEntry& entry) {
        if (stored.size() % 4 == 0) types.push_back(0);
        stored.emplace_back();
        Put(stored.size() - 1, entry);
    }
};

struct JournalBookings {
    HeldEntries entries;
    std::deque<long long> gains;       // pfennigs, one per sale
    std::vector<SecurityRun> runs;
    std::deque<IncomeEntry> incomes;
    std::string texts;
    std::vector<LooseIncome> loose;
};

// The accounts the transactions use beside those of each security's WPK (see SecurityRun),
// declared at the top.
struct Declarations {
    std::set<std::string, std::less<>> accounts;
};

std::string_view IncomeAccountStem(char kind) {
    return kind == 'B' ? "Ertrag:Bezugsrechte:" : kind == 'Z' ? "Ertrag:Zinsen:" : "Ertrag:Dividenden:";
}

IncomeEntry IncomeEntryOf(const IncomeRecord& record) {
    IncomeEntry income;
    income.day = static_cast<std::uint32_t>(JournalDayKey(record.date));
    income.credit = record.accountCredit;
    income.yieldsTax = record.capitalYieldsTax;
    income.solidarity = record.solidaritySurcharge;
    income.other = record.otherDeductions;
    income.taxCredit = record.corporationTaxCredit;
    income.kind = record.incomeType == "B" ? 'B' : IsBondIncome(record) ? 'Z' : 'D';
    return income;
}

// `run` is the security whose WPK the payment is of, or null.
void AddIncomeAccounts(const IncomeEntry& income, std::string_view wpk, SecurityRun* run, Declarations& declared) {
    if (declared.accounts.count(kJournalCashAccount) == 0) declared.accounts.insert(std::string(kJournalCashAccount));
    if (run != nullptr)
        run->incomeKinds |= IncomeKindBit(income.kind);
    else
        declared.accounts.insert(std::string(IncomeAccountStem(income.kind)) + std::string(wpk));
    if (Pfennigs(income.yieldsTax) != 0) declared.accounts.insert(std::string(kCapitalYieldsTaxAccount));
    if (Pfennigs(income.solidarity) != 0) declared.accounts.insert(std::string(kSolidarityAccount));
    if (Pfennigs(income.other) != 0) declared.accounts.insert(std::string(kOtherDeductionsAccount));
    if (Pfennigs(income.taxCredit) != 0) {
        declared.accounts.insert(std::string(kTaxCreditAccount));
        declared.accounts.insert(std::string(kTaxCreditIncomeAccount));
    }
}

// The taxes the bank withheld (negative: refunded) on a sale, from "steuer.dat".
struct SaleTax {
    long long capitalYieldsTax = 0, solidarity = 0, church = 0;
};
// By trimmed WPK and day, the sales' taxes in booking order; only sales with a tax line.
using SaleTaxes = std::unordered_map<std::string, std::deque<SaleTax>>;

std::string SaleTaxKey(std::string_view wpk, long dayKey) { return Trimmed(wpk) + ' ' + std::to_string(dayKey); }

// The stored tax lines of the depot's sales: read once, so no sale needs the depot computed
// again. A depot without the file has none.
SaleTaxes ReadSaleTaxes(std::string_view folder, Declarations& declared) {
    SaleTaxes taxes;
    std::vector<StoredTaxEvent> stored;
    ReadTaxFileIn(folder, stored);
    for (const StoredTaxEvent& e : stored) {
        if (e.kind != "V") continue;
        const TaxWithheld& w = e.withheld;
        if (w.capitalYieldsTax == 0 && w.solidaritySurcharge == 0 && w.churchTax == 0) continue;
        taxes[SaleTaxKey(e.wpk, JournalDayKey(e.date))].push_back({w.capitalYieldsTax, w.solidaritySurcharge, w.churchTax});
        if (w.capitalYieldsTax != 0) declared.accounts.insert(std::string(kCapitalYieldsTaxAccount));
        if (w.solidaritySurcharge != 0) declared.accounts.insert(std::string(kSolidarityAccount));
        if (w.churchTax != 0) declared.accounts.insert(std::string(kChurchTaxAccount));
    }
    return taxes;
}

// The next stored taxes of a sale of `wpk` on `dayKey`, or null.
const SaleTax* TakeSaleTax(SaleTaxes& taxes, SaleTax& taken, std::string_view wpk, long dayKey) {
    if (taxes.empty()) return nullptr;
    const auto found = taxes.find(SaleTaxKey(wpk, dayKey));
    if (found == taxes.end() || found->second.empty()) return nullptr;
    taken = found->second.front();
    found->second.pop_front();
    return &taken;
}

// What the journal takes of a sale record: which sale it is, and its gain.
struct SaleGainRecord {
    std::string date;
    Amount quantity = 0, gain = 0;
};

// The sale records after the opening record, one per sale in the order of the sales.
std::vector<SaleGainRecord> ReadSaleRecords(std::string_view folder, std::string_view wpk) {
    std::vector<SaleGainRecord> sales;
    ForEachSaleLineIn(folder, wpk, [&sales](const SaleRecord& sale, int position) {
        if (position > 0) sales.push_back({sale.saleDate, sale.quantity, sale.gain});
    });
    return sales;
}

// The gain the profit-and-loss list shows for this sale, in pfennigs: its own sale record's
// (the next one when date and quantity match), or else the proceeds less the cost.
long long SaleGain(const TransactionRecord& booking, const SecurityRecord& after, Amount averageCostBefore,
                   const std::vector<SaleGainRecord>& sales, std::size_t& nextSale) {
    if (nextSale < sales.size() && sales[nextSale].date == booking.date &&
        sales[nextSale].quantity == booking.quantity)
        return ListPfennigs(sales[nextSale++].gain);
    // No sale record of its own: its cost at the average cost before the sale.
    const float cost = booking.quantity * averageCostBefore * after.priceFactor * after.fxRate;
    return Pfennigs(booking.amount) - ListPfennigs(cost);
}

// A file not in date order (or an income booked on another day than its line says): its
// bookings put in date order, a day's in file order.
void SortRun(JournalBookings& held, const SecurityRun& run) {
    bool inOrder = true;
    for (std::size_t i = run.begin + 1; i < run.end && inOrder; ++i)
        inOrder = held.entries[i - 1].Day() <= held.entries[i].Day();
    if (inOrder) return;
    struct Held {
        JournalEntry entry;
        long long gain;
    };
    std::vector<Held> sorted;
    std::size_t gain = run.gains;
    for (std::size_t i = run.begin; i < run.end; ++i) {
        const JournalEntry entry = held.entries[i];
        sorted.push_back({entry, entry.Type() == kSale ? held.gains[gain++] : 0});
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Held& a, const Held& b) { return a.entry.Day() < b.entry.Day(); });
    gain = run.gains;
    for (std::size_t i = run.begin; i < run.end; ++i) {
        held.entries.Put(i, sorted[i - run.begin].entry);
        if (sorted[i - run.begin].entry.Type() == kSale) held.gains[gain++] = sorted[i - run.begin].gain;
    }
}

// The bookings of one security: each purchase and sale, and the place of each income line.
void ReadSecurityBookings(std::string_view folder, const SecurityListEntry& security, JournalBookings& held,
                          Declarations& declared) {
    SecurityRun run{held.entries.size(), 0, held.gains.size()};
    // The sale records, one per sale in the order of the sales, after the opening record.
    std::vector<SaleGainRecord> sales;
    std::size_t nextSale = 0;
    bool salesRead = false;
    Amount previousAverageCost = 0;
    bool traded = false, sold = false;
    ForEachTransactionLineIn(folder, security.wpk, [&](const TransactionRecord& booking, const SecurityRecord& after,
                                                         int line) {
        const Amount averageCostBefore = previousAverageCost;
        previousAverageCost = after.averageCost;
        if (line == 0) return;  // the opening line carries no booking
        const std::string_view type = booking.entryType;
        const bool income = type == "D"sv || type == "B"sv;
        const bool sale = type == "V"sv;
        const bool split = type == kSplitKind;
        if (!income && !sale && !split && type != "K"sv) return;
        JournalEntry entry;
        const auto day = static_cast<std::uint32_t>(JournalDayKey(booking.date));
        entry.key = day << kTypeBits | (income ? kIncomeSlot : sale ? kSale : split ? kSplitSlot : kPurchase);
        if (income) {
            entry.quantity = std::bit_cast<Amount>(kNoIncome);
        } else if (split) {
            entry.quantity = booking.quantity;
        } else {
            entry.quantity = booking.quantity;
            entry.amount = booking.amount;
            entry.fee = booking.fee;
            traded = true;
        }
        if (sale) {
            if (!salesRead) {
                salesRead = true;
                sales = ReadSaleRecords(folder, security.wpk);
            }
            held.gains.push_back(SaleGain(booking, after, averageCostBefore, sales, nextSale));
            sold = true;
        }
        held.entries.push_back(entry);
    });
    if (sold) declared.accounts.insert(std::string(kJournalGainAccount));
    if (traded) declared.accounts.insert(std::string(kJournalCashAccount));
    run.traded = traded;
    run.end = held.entries.size();
    held.runs.push_back(run);
}

// Per trimmed WPK: its security and the next of its income lines not yet given a payment.
struct IncomePlaces {
    std::uint32_t security = 0;
    std::size_t next = 0, end = 0;  // entry positions, searched forward for the next slot
};

// The income lines of "ertrag.dat", each placed at its own "UM" line among the trades of its
// security (one of an unknown WPK, or beyond the security's income lines, after them).
void ReadIncomeBookings(std::string_view folder, const std::vector<SecurityListEntry>& securities, JournalBookings& held,
                        Declarations& declared) {
    std::unordered_map<std::string, IncomePlaces> places;
    for (std::uint32_t i = 0; i < securities.size(); ++i) {
        IncomePlaces& place = places[Trimmed(securities[i].wpk)];
        place.security = i;
        place.next = held.runs[i].begin;
        place.end = held.runs[i].end;
    }
    const auto securityCount = static_cast<std::uint32_t>(securities.size());
    ForEachIncomeRecordIn(folder, [&](IncomeRecord& record) {
        const std::string wpk = Trimmed(record.wpk);
        IncomeEntry income = IncomeEntryOf(record);
        const auto found = places.find(wpk);
        if (found != places.end() && record.securityName == securities[found->second.security].name) {
            // The WPK and name of its security: no text of its own.
            income.text = found->second.security;
            income.nameSize = kSecurityTexts;
        } else {
            income.text = static_cast<std::uint32_t>(held.texts.size());
            income.wpkSize = static_cast<std::uint16_t>(std::min<std::size_t>(wpk.size(), kSecurityTexts - 1));
            income.nameSize =
                static_cast<std::uint16_t>(std::min<std::size_t>(record.securityName.size(), kSecurityTexts - 1));
            held.texts.append(wpk, 0, income.wpkSize);
            held.texts.append(record.securityName, 0, income.nameSize);
        }
        const auto index = static_cast<std::uint32_t>(held.incomes.size());
        AddIncomeAccounts(income, wpk, found != places.end() ? &held.runs[found->second.security] : nullptr, declared);
        held.incomes.push_back(income);
        LooseIncome loose{income.day, securityCount, index};
        if (found != places.end()) {
            IncomePlaces& place = found->second;
            loose.security = place.security;
            while (place.next < place.end && held.entries[place.next].Type() != kIncomeSlot) ++place.next;
            if (place.next < place.end) {
                // It is booked on its own day, at the place of its line.
                JournalEntry slot;
                slot.quantity = std::bit_cast<Amount>(index);
                slot.key = income.day << kTypeBits | kIncomeSlot;
                held.entries.Put(place.next++, slot);
                return;
            }
        }
        held.loose.push_back(loose);
    });
}

}  // namespace

long JournalDayKey(std::string_view date) {
    // Six digits, as nearly every booking has them: read without the general number parser.
    if (date.size() == 6 && std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const auto two = [&date](std::size_t at) { return (date[at] - '0') * 10 + (date[at + 1] - '0'); };
        const int day = two(0), month = two(2), year = static_cast<int>(FullYear(two(4)));
        if (day < 1 || day > 31 || month < 1 || month > 12) return kNoDateKey;
        return year * 10000L + month * 100L + std::min(day, DaysInMonth(year, month));
    }
    // The 30-day months of the bookings: a 30th of February is the month's last day.
    return IsStoredDate(date) ? MonthEndKey(DateOrderKey(date)) : kNoDateKey;
}

std::string JournalDate(std::string_view date) { return DayText(JournalDayKey(date)); }

long long Pfennigs(Amount value) { return CentsOf(value); }

long long ListPfennigs(Amount value) {
    std::string text;
    AppendPlainNumber(text, value, 2);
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

// ---- Writing the transactions ----

// Characters, not the bytes of their UTF-8 form.
std::size_t Columns(std::string_view utf8) {
    std::size_t columns = 0;
    for (const char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return columns;
}

// The account indented, and the blanks that bring its amount to column 40; two blanks at
// least separate account and amount in both tools.
void AppendAccount(std::string& out, std::string_view account) {
    constexpr std::size_t kWidth = 40;
    out += "    "sv;
    out += account;
    const std::size_t columns = 4 + Columns(account);
    out.append(columns + 2 < kWidth ? kWidth - columns : 2, ' ');
}

void AppendInteger(std::string& out, long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Pfennigs as "-1234.50 DM" (the depot's own currency), as PfennigText and Dm give them.
void AppendDm(std::string& out, long long pfennigs, std::string_view home) {
    const bool negative = pfennigs < 0;
    const long long magnitude = negative ? -pfennigs : pfennigs;
    if (negative) out += '-';
    AppendInteger(out, magnitude / 100);
    out += '.';
    const long long cents = magnitude % 100;
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
    out += ' ';
    out += home;
}

void AppendQuantity(std::string& out, Amount value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, result.ptr);
}

void AppendTwoDigits(std::string& out, long value) {
    if (value < 10) out += '0';
    AppendInteger(out, value);
}

void AppendDay(std::string& out, long dayKey);

void AppendHeader(std::string& out, long dayKey, std::string_view what, std::string_view wpk, std::string_view name) {
    AppendDay(out, dayKey);
    out += " * "sv;
    out += what;
    out += ' ';
    AppendCp437AsUtf8(out, name);
    out += "  ; WPK "sv;
    out += wpk;
    out += '\n';
}

// The fee is part of what a purchase cost and comes off what a sale brought, as in the
// average cost and the gain the program keeps; it is named in a comment.
void AppendFeeNote(std::string& out, long long fee, std::string_view home) {
    if (fee == 0) return;
    out += "  ; Gebühren "sv;
    AppendDm(out, fee, home);
}

void AppendPosting(std::string& out, std::string_view account, long long pfennigs, std::string_view home) {
    AppendAccount(out, account);
    AppendDm(out, pfennigs, home);
    out += '\n';
}

void AppendDay(std::string& out, long dayKey) {
    AppendInteger(out, dayKey / 10000);
    out += '-';
    AppendTwoDigits(out, dayKey / 100 % 100);
    out += '-';
    AppendTwoDigits(out, dayKey % 100);
}

void AppendTrade(std::string& out, long dayKey, bool sale, Amount quantity, Amount amountDm, Amount feeDm,
                 const SecurityListEntry& security, long long saleGain, std::string_view home,
                 const SaleTax* tax = nullptr) {
    const long long fee = Pfennigs(feeDm);
    const long long amount = Pfennigs(amountDm);
    const std::string_view wpk = security.wpk;
    AppendDay(out, dayKey);
    out += sale ? " * Verkauf "sv : " * Kauf "sv;
    AppendCp437AsUtf8(out, security.name);
    out += "  ; WPK "sv;
    out += wpk;
    out += '\n';
    const auto atCost = [&](bool leaving, long long pfennigs) {
        // The account "Depot:" + WPK, in the columns of AppendAccount.
        constexpr std::size_t kWidth = 40;
        const std::size_t columns = 4 + kJournalDepotAccount.size() + 1 + Columns(wpk);
        out += "    "sv;
        out += kJournalDepotAccount;
        out += ':';
        out += wpk;
        out.append(columns + 2 < kWidth ? kWidth - columns : 2, ' ');
        if (leaving) out += '-';
        AppendQuantity(out, quantity);
        out += " \""sv;
        out += wpk;
        out += "\" @@ "sv;
        AppendDm(out, pfennigs, home);
    };
    if (!sale) {
        atCost(false, amount);
        AppendFeeNote(out, fee, home);
        out += '\n';
        AppendPosting(out, kJournalCashAccount, -amount, home);
    } else {
        // The shares leave at their cost; the rest of the proceeds is the realised gain. The
        // taxes withheld come off the credit (a refund adds to it).
        const long long taxes = tax == nullptr ? 0 : tax->capitalYieldsTax + tax->solidarity + tax->church;
        AppendAccount(out, kJournalCashAccount);
        AppendDm(out, amount - taxes, home);
        AppendFeeNote(out, fee, home);
        out += '\n';
        atCost(true, amount - saleGain);
        out += '\n';
        AppendPosting(out, kJournalGainAccount, -saleGain, home);
        if (tax != nullptr) {
            if (tax->capitalYieldsTax != 0) AppendPosting(out, kCapitalYieldsTaxAccount, tax->capitalYieldsTax, home);
            if (tax->solidarity != 0) AppendPosting(out, kSolidarityAccount, tax->solidarity, home);
            if (tax->church != 0) AppendPosting(out, kChurchTaxAccount, tax->church, home);
        }
    }
    out += '\n';
}

// A split adds or takes pieces at no cost: the holding stays right, the money untouched.
void AppendSplit(std::string& out, long dayKey, Amount quantity, const SecurityListEntry& security,
                 std::string_view home) {
    const std::string_view wpk = security.wpk;
    AppendDay(out, dayKey);
    out += " * Kapitalmaßnahme "sv;
    AppendCp437AsUtf8(out, security.name);
    out += "  ; WPK "sv;
    out += wpk;
    out += '\n';
    constexpr std::size_t kWidth = 40;
    const std::size_t columns = 4 + kJournalDepotAccount.size() + 1 + Columns(wpk);
    out += "    "sv;
    out += kJournalDepotAccount;
    out += ':';
    out += wpk;
    out.append(columns + 2 < kWidth ? kWidth - columns : 2, ' ');
    AppendQuantity(out, quantity);
    out += " \""sv;
    out += wpk;
    out += "\" @@ "sv;
    AppendDm(out, 0, home);
    out += "\n\n"sv;
}

void AppendIncome(std::string& out, const IncomeEntry& income, std::string_view wpk, std::string_view name,
                  std::string_view home) {
    const std::string_view what = income.kind == 'B' ? "Bezugsrecht" : income.kind == 'Z' ? "Zinsen" : "Dividende";
    const long long credit = Pfennigs(income.credit);
    const long long yieldsTax = Pfennigs(income.yieldsTax);
    const long long solidarity = Pfennigs(income.solidarity);
    const long long other = Pfennigs(income.other);
    const long long taxCredit = Pfennigs(income.taxCredit);
    AppendHeader(out, income.day, what, wpk, name);
    AppendPosting(out, kJournalCashAccount, credit, home);
    if (yieldsTax != 0) AppendPosting(out, kCapitalYieldsTaxAccount, yieldsTax, home);
    if (solidarity != 0) AppendPosting(out, kSolidarityAccount, solidarity, home);
    if (other != 0) AppendPosting(out, kOtherDeductionsAccount, other, home);
    // The gross payment is what the deductions and the credit add up to, to the pfennig.
    AppendPosting(out, std::string(IncomeAccountStem(income.kind)) + std::string(wpk),
                  -(credit + yieldsTax + solidarity + other), home);
    if (taxCredit != 0) {
        AppendPosting(out, kTaxCreditAccount, taxCredit, home);
        AppendPosting(out, kTaxCreditIncomeAccount, -taxCredit, home);
    }
    out += '\n';
}

void WriteIncome(std::string& out, const JournalBookings& held, const std::vector<SecurityListEntry>& securities,
                 std::uint32_t index, std::string_view home) {
    const IncomeEntry& income = held.incomes[index];
    if (income.nameSize == kSecurityTexts) {
        const SecurityListEntry& security = securities[income.text];
        std::string_view wpk = security.wpk;
        while (!wpk.empty() && wpk.back() == ' ') wpk.remove_suffix(1);
        AppendIncome(out, income, wpk, security.name, home);
        return;
    }
    const std::string_view texts = held.texts;
    AppendIncome(out, income, texts.substr(income.text, income.wpkSize),
                 texts.substr(income.text + income.wpkSize, income.nameSize), home);
}

// The lines of UTF-8 text, each without its '\n', added to `lines`.
void SplitLines(std::string_view text, std::vector<std::string>& lines) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

void AddTradeTransaction(std::vector<std::string>& out, std::string_view wpk, std::string_view name,
                         const TransactionRecord& booking, long long saleGain) {
    if (booking.entryType != "K" && booking.entryType != "V") return;
    std::string text;
    AppendTrade(text, JournalDayKey(booking.date), booking.entryType == "V", booking.quantity, booking.amount,
                booking.fee, SecurityListEntry{std::string(wpk), std::string(name)}, saleGain, HomeLabel().name);
    SplitLines(text, out);
}

void AddIncomeTransaction(std::vector<std::string>& out, const IncomeRecord& income) {
    std::string text;
    AppendIncome(text, IncomeEntryOf(income), Trimmed(income.wpk), income.securityName, HomeLabel().name);
    SplitLines(text, out);
}

namespace {

// Whose journal it is: the folder its files are read from, whom its first line names and the
// currency its amounts are in.
struct JournalOwner {
    std::string_view folder, depotNumber, ownerFirstName, ownerName;
    HomeCurrency currency = HomeCurrency::Dm;
};

void BuildJournalTextOf(const std::vector<SecurityListEntry>& securities, const JournalOwner& owner,
                        const std::function<void(std::string& utf8)>& emit) {
    JournalBookings held;
    Declarations declared;
    held.runs.reserve(securities.size());
    for (const SecurityListEntry& security : securities) ReadSecurityBookings(owner.folder, security, held, declared);
    ReadIncomeBookings(owner.folder, securities, held, declared);
    SaleTaxes saleTaxes = ReadSaleTaxes(owner.folder, declared);
    SaleTax saleTax;
    const std::string_view home = HomeLabel(owner.currency).name;
    for (const SecurityRun& run : held.runs) SortRun(held, run);
    std::stable_sort(held.loose.begin(), held.loose.end(), [](const LooseIncome& a, const LooseIncome& b) {
        return a.day != b.day ? a.day < b.day : a.security < b.security;
    });

    std::string out;
    out += "; Vermala: Depot "sv;
    AppendCp437AsUtf8(out, owner.depotNumber);
    out += ' ';
    AppendCp437AsUtf8(out, owner.ownerFirstName);
    out += ' ';
    AppendCp437AsUtf8(out, owner.ownerName);
    out += "\n\n"sv;
    {
        std::vector<std::string> commodities = {std::string(home)};
        std::vector<std::string> accounts(declared.accounts.begin(), declared.accounts.end());
        for (std::size_t i = 0; i < held.runs.size(); ++i) {
            const SecurityRun& run = held.runs[i];
            if (run.traded) {
                commodities.push_back(Commodity(securities[i].wpk));
                accounts.push_back(DepotAccount(securities[i].wpk));
            }
            for (const char kind : kIncomeKinds)
                if ((run.incomeKinds & IncomeKindBit(kind)) != 0)
                    accounts.push_back(std::string(IncomeAccountStem(kind)) + Trimmed(securities[i].wpk));
        }
        for (std::vector<std::string>* names : {&commodities, &accounts}) {
            std::sort(names->begin(), names->end());
            names->erase(std::unique(names->begin(), names->end()), names->end());
        }
        for (const std::string& commodity : commodities) ((out += "commodity ") += commodity) += '\n';
        for (const std::string& account : accounts) ((out += "account ") += account) += '\n';
        out += '\n';
        declared = Declarations{};
    }

    // Each security's bookings are in date order. Day after day, each security whose next
    // booking falls on the day writes that day's bookings in file order, the securities in
    // their order, each followed by the day's incomes of it that have no line of their own.
    // A security waits in the bucket of the day of its next booking.
    // Days as numbers from 1900 (see StoredEntry), each a bucket of the securities whose next
    // booking falls on it, kept as a list through `behind`.
    std::uint32_t first = UINT32_MAX, last = 0;
    const auto see = [&first, &last](std::uint32_t number) {
        first = std::min(first, number);
        last = std::max(last, number);
    };
    for (const SecurityRun& run : held.runs)
        if (run.begin < run.end) {
            see(held.entries.DayAt(run.begin));
            see(held.entries.DayAt(run.end - 1));
        }
    if (!held.loose.empty()) {
        see(DayNumber(held.loose.front().day));
        see(DayNumber(held.loose.back().day));
    }
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<std::uint32_t> waiting(first <= last ? last - first + 1 : 0, kNone), behind(held.runs.size(), kNone);
    const auto wait = [&](std::uint32_t security, std::uint32_t number) {
        behind[security] = waiting[number - first];
        waiting[number - first] = security;
    };
    std::vector<std::size_t> position(held.runs.size()), gain(held.runs.size());
    for (std::size_t i = 0; i < held.runs.size(); ++i) {
        position[i] = held.runs[i].begin;
        gain[i] = held.runs[i].gains;
        if (position[i] < held.runs[i].end) wait(static_cast<std::uint32_t>(i), held.entries.DayAt(position[i]));
    }
    std::size_t looseNext = 0;
    // The day's incomes without a line, of the securities before `security`.
    const auto writeLoose = [&](std::uint32_t number, std::uint32_t security) {
        while (looseNext < held.loose.size() && DayNumber(held.loose[looseNext].day) == number &&
               held.loose[looseNext].security < security)
            WriteIncome(out, held, securities, held.loose[looseNext++].income, home);
    };
    std::vector<std::uint32_t> due;
    for (std::uint32_t number = first; first <= last && number <= last; ++number) {
        due.clear();
        for (std::uint32_t i = waiting[number - first]; i != kNone; i = behind[i]) due.push_back(i);
        std::sort(due.begin(), due.end());
        for (const std::uint32_t i : due) {
            writeLoose(number, i);
            const SecurityRun& run = held.runs[i];
            for (; position[i] < run.end && held.entries.DayAt(position[i]) == number; ++position[i]) {
                const JournalEntry entry = held.entries[position[i]];
                if (entry.Type() == kIncomeSlot) {
                    if (entry.Income() != kNoIncome) WriteIncome(out, held, securities, entry.Income(), home);
                    continue;
                }
                if (entry.Type() == kSplitSlot) {
                    AppendSplit(out, entry.Day(), entry.quantity, securities[i], home);
                    continue;
                }
                const bool sale = entry.Type() == kSale;
                AppendTrade(out, entry.Day(), sale, entry.quantity, entry.amount, entry.fee, securities[i],
                            sale ? held.gains[gain[i]++] : 0, home,
                            sale ? TakeSaleTax(saleTaxes, saleTax, securities[i].wpk, entry.Day()) : nullptr);
            }
            if (position[i] < run.end) wait(i, held.entries.DayAt(position[i]));
            if (out.size() >= (1U << 16)) emit(out);
        }
        writeLoose(number, UINT32_MAX);
        if (out.size() >= (1U << 16)) emit(out);
    }
    emit(out);
}

}  // namespace

void BuildJournalText(const std::vector<SecurityListEntry>& securities,
                      const std::function<void(std::string& utf8)>& emit) {
    BuildJournalTextOf(securities,
                       {app.depotPath, app.depotNumber, app.ownerFirstName, app.ownerName, app.depotSettings.homeCurrency},
                       emit);
}

void BuildJournalText(const std::function<void(std::string& utf8)>& emit) {
    std::vector<SecurityListEntry> securities;
    CurrentSortedSecurityList(securities);
    BuildJournalText(securities, emit);
}

void BuildJournalText(const Depot& depot, const std::function<void(std::string& utf8)>& emit) {
    const MasterData& m = depot.master;
    BuildJournalTextOf(depot.securities, {depot.folder, m.depotNumber, m.ownerFirstName, m.ownerName, CurrencyOf(depot)},
                       emit);
}

void BuildJournal(const std::vector<SecurityListEntry>& securities,
                  const std::function<void(std::vector<std::string>& lines)>& emit) {
    std::vector<std::string> lines;
    BuildJournalText(securities, [&](std::string& utf8) {
        // Every piece ends with a whole line.
        if (utf8.empty()) return;
        SplitLines(std::string_view(utf8).substr(0, utf8.size() - 1), lines);
        utf8.clear();
        emit(lines);
    });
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
