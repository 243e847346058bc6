#include "portfolio/booking_history.h"
#include "portfolio/euro_conversion.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "core/security_kind.h"
#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "portfolio/depot_settings.h"
#include "portfolio/depot_records.h"
#include "portfolio/price_history.h"
#include "portfolio/line_format.h"

namespace vermala {

namespace {

// The decimal a stored amount stands for: its file text.
double Decimal(Amount value) { return std::strtod(FormatAmount(value).c_str(), nullptr); }

std::string UpperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool IsContract(Amount kind) { return KindOf(kind) == SecurityKind::Contract; }
bool InHomeCurrency(Amount kind, Amount foreignCurrency) { return foreignCurrency != 1 && !IsContract(kind); }
bool IsBond(Amount kind) { return KindOf(kind) == SecurityKind::Bond; }

void ConvertCurrency(std::string& currency) {
    if (currency == HomeLabel(HomeCurrency::Dm).code) currency = HomeLabel(HomeCurrency::Eur).code;
}

// Cents of an amount in EUR, as whole numbers in a double.
double EuroCents(Amount dm) {
    const double euro = Decimal(dm) / kDmPerEuro;
    const double cents = std::floor(std::fabs(euro) * 100 + 0.5);
    return euro < 0 ? -cents : cents;
}
Amount FromCents(double cents) { return static_cast<Amount>(cents / 100); }

void ConvertSecurity(SecurityRecord& s) {
    if (InHomeCurrency(s.kind, s.foreignCurrency)) {
        if (IsBond(s.kind)) {
            s.holding = EuroAmount(s.holding);
        } else {
            s.averageCost = EuroPrice(s.averageCost);
            s.lastPrice = EuroPrice(s.lastPrice);
            s.couponRate = EuroPrice(s.couponRate);  // the last dividend per share
        }
        ConvertCurrency(s.currency);
    } else {
        s.fxRate = EuroPrice(s.fxRate);
        s.averageFxRate = EuroPrice(s.averageFxRate);
    }
}

// The quantities a DM bond's trades and payments get, in the order of its "UM" lines.
struct BondQuantities {
    std::vector<Amount> sales;     // "V" lines, for the "ER" file
    std::vector<Amount> payments;  // "D" and "B" lines, for "ertrag.dat"
};

std::vector<std::pair<TransactionRecord, SecurityRecord>> ReadLines(const std::string& bytes, bool& damaged) {
    std::vector<std::pair<TransactionRecord, SecurityRecord>> lines;
    DepotReader reader;
    OpenMemoryReader(bytes, reader);
    damaged = !ForEachTransactionLineOf(
        reader, [&lines](const TransactionRecord& t, const SecurityRecord& s, int) { lines.emplace_back(t, s); });
    CloseReader(reader);
    return lines;
}

std::string ConvertTransactions(const std::string& bytes, BondQuantities& bond, bool& damaged) {
    LineWriter out;
    double previousCents = 0;
    for (auto& [t, s] : ReadLines(bytes, damaged)) {
        t.fee = EuroAmount(t.fee);
        t.amount = EuroAmount(t.amount);
        if (InHomeCurrency(s.kind, s.foreignCurrency)) {
            if (IsBond(s.kind)) {
                // The holding converts as the position it is; a trade is what it changed.
                const double holdingCents = EuroCents(s.holding);
                s.holding = FromCents(holdingCents);
                if (t.entryType == "K" || t.entryType == "V")
                    t.quantity = FromCents(std::fabs(holdingCents - previousCents));
                else
                    t.quantity = EuroAmount(t.quantity);
                if (t.entryType == "V") bond.sales.push_back(t.quantity);
                if (t.entryType == "D" || t.entryType == "B") bond.payments.push_back(t.quantity);
                previousCents = holdingCents;
            } else {
                // A split's price is its ratio, no amount of money.
                if (t.entryType != kSplitKind) t.price = EuroPrice(t.price);
                s.averageCost = EuroPrice(s.averageCost);
            }
            ConvertCurrency(s.currency);
        } else {
            s.fxRate = EuroPrice(s.fxRate);
        }
        AddTransactionItems(out, t, s);
        EndLine(out);
    }
    return out.bytes;
}

std::string ConvertSales(const std::string& bytes, const BondQuantities& bond, bool& damaged) {
    LineWriter out;
    DepotReader reader;
    OpenMemoryReader(bytes, reader);
    std::size_t index = 0;
    bool opening = true;
    damaged = !ForEachSaleLineOf(reader, [&](const SaleRecord& read, int) {
        SaleRecord sale = read;
        sale.proceeds = EuroAmount(sale.proceeds);
        sale.cost = EuroAmount(sale.cost);
        sale.gain = EuroAmount(sale.gain);
        sale.interestCost = EuroAmount(sale.interestCost);
        if (InHomeCurrency(sale.kind, sale.foreignCurrency)) {
            if (IsBond(sale.kind)) {
                if (!opening && index < bond.sales.size())
                    sale.quantity = bond.sales[index];
                else
                    sale.quantity = EuroAmount(sale.quantity);
            } else {
                sale.salePrice = EuroPrice(sale.salePrice);
            }
            ConvertCurrency(sale.currency);
        } else {
            sale.fxRate = EuroPrice(sale.fxRate);
        }
        if (!opening) ++index;
        opening = false;
        AddSaleItems(out, sale);
        EndLine(out);
    });
    CloseReader(reader);
    return out.bytes;
}

std::string ConvertIncome(const std::string& bytes, const std::map<std::string, BondQuantities>& bonds,
                          bool& damaged) {
    LineWriter out;
    DepotReader reader;
    OpenMemoryReader(bytes, reader);
    std::map<std::string, std::size_t> used;
    while (!ReaderAtEnd(reader)) {
        IncomeRecord income;
        ReadIncomeRecord(reader, income);
        if (reader.reported) break;
        income.corporationTaxCredit = EuroAmount(income.corporationTaxCredit);
        income.capitalYieldsTax = EuroAmount(income.capitalYieldsTax);
        income.solidaritySurcharge = EuroAmount(income.solidaritySurcharge);
        income.otherDeductions = EuroAmount(income.otherDeductions);
        income.accountCredit = EuroAmount(income.accountCredit);
        const Amount kind = IncomeKind(income);
        if (InHomeCurrency(kind, income.foreignCurrency)) {
            if (IsBond(kind)) {
                const auto bond = bonds.find(income.wpk);
                std::size_t& next = used[income.wpk];
                if (bond != bonds.end() && next < bond->second.payments.size())
                    income.quantity = bond->second.payments[next++];
                else
                    income.quantity = EuroAmount(income.quantity);
            } else {
                income.amountPerPiece = EuroPrice(income.amountPerPiece);
            }
            ConvertCurrency(income.currency);
        } else {
            income.fxRate = EuroPrice(income.fxRate);
        }
        AddIncomeItems(out, income);
        EndLine(out);
    }
    damaged = reader.reported;
    CloseReader(reader);
    return out.bytes;
}

std::string ConvertSecurityFile(const std::string& bytes, bool& damaged) {
    DepotReader reader;
    OpenMemoryReader(bytes, reader);
    SecurityRecord s;
    ReadSecurityItems(reader, s);
    damaged = reader.reported;
    CloseReader(reader);
    ConvertSecurity(s);
    LineWriter out;
    AddSecurityItems(out, s);
    EndLine(out);
    return out.bytes;
}

// The price history: each line as its security's "AK" price and rate are converted (a DM
// share's price, a foreign security's rate; a DM bond's % price stays). A line of a
// security without a record keeps its figures.
std::string ConvertPrices(const std::string& bytes, const std::map<std::string, SecurityRecord>& securities,
                          bool& damaged) {
    DepotReader reader;
    OpenMemoryReader(bytes, reader);
    LineWriter out;
    PriceRecord price;
    while (!ReaderAtEnd(reader)) {
        ReadPriceItems(reader, price);
        if (reader.reported) break;
        if (const auto found = securities.find(UpperName(price.wpk)); found != securities.end()) {
            const SecurityRecord& s = found->second;
            if (!InHomeCurrency(s.kind, s.foreignCurrency))
                price.fxRate = EuroPrice(price.fxRate);
            else if (!IsBond(s.kind))
                price.price = EuroPrice(price.price);
        }
        AddPriceItems(out, price);
        EndLine(out);
    }
    damaged = reader.reported;
    CloseReader(reader);
    return out.bytes;
}

// "AK", "UM" or "ER" + a six-character WPK + ".DAT", upper case.
bool IsSecurityFile(const std::string& upper, std::string_view prefix) {
    return upper.size() == 12 && upper.compare(0, 2, prefix) == 0 && upper.compare(8, 4, ".DAT") == 0;
}

// The DM records of the securities by WPK, for the files that hold no kind or currency.
std::map<std::string, SecurityRecord> SecurityRecords(const std::vector<DosNewFile>& dm) {
    std::map<std::string, SecurityRecord> records;
    for (const DosNewFile& file : dm) {
        const std::string upper = UpperName(file.name);
        // The lists' names look like a security's record file too.
        if (!IsSecurityFile(upper, "AK") || upper == "AKTIENLI.DAT" || upper == "AKTIENSO.DAT") continue;
        DepotReader reader;
        OpenMemoryReader(file.bytes, reader);
        SecurityRecord s;
        ReadSecurityItems(reader, s);
        if (!reader.reported) records[upper.substr(2, 6)] = s;
        CloseReader(reader);
    }
    return records;
}

}  // namespace

Amount EuroAmount(Amount dm) { return FromCents(EuroCents(dm)); }
Amount EuroPrice(Amount dm) { return static_cast<Amount>(Decimal(dm) / kDmPerEuro); }

int ConvertDepotFilesToEuro(const std::vector<DosNewFile>& dm, const std::string& settingsLine,
                            std::vector<DosNewFile>& eur) {
    eur.clear();
    const FailureWatch failures;
    bool damaged = false;
    auto note = [&](bool d) { damaged = damaged || d; };
    // The "UM" files first: a DM bond's converted trades feed its "ER" file and its income.
    std::map<std::string, BondQuantities> bonds;
    for (const DosNewFile& file : dm) {
        const std::string upper = UpperName(file.name);
        if (!IsSecurityFile(upper, "UM")) continue;
        bool d = false;
        eur.push_back({file.name, ConvertTransactions(file.bytes, bonds[upper.substr(2, 6)], d)});
        note(d);
    }
    bool settingsWritten = false;
    for (const DosNewFile& file : dm) {
        const std::string upper = UpperName(file.name);
        bool d = false;
        if (upper == "STAMM.DAT" || upper == "AKTIENLI.DAT" || upper == "AKTIENSO.DAT" || upper == "BUCHUNG.DAT" ||
            upper == "ISIN.DAT") {
            eur.push_back(file);
        } else if (upper == "EINSTELL.DAT") {
            eur.push_back({file.name, settingsLine});
            settingsWritten = true;
        } else if (upper == "ERTRAG.DAT") {
            eur.push_back({file.name, ConvertIncome(file.bytes, bonds, d)});
        } else if (IsSecurityFile(upper, "AK")) {
            eur.push_back({file.name, ConvertSecurityFile(file.bytes, d)});
        } else if (IsSecurityFile(upper, "ER")) {
            eur.push_back({file.name, ConvertSales(file.bytes, bonds[upper.substr(2, 6)], d)});
        } else if (upper == "KURSE.DAT") {
            eur.push_back({file.name, ConvertPrices(file.bytes, SecurityRecords(dm), d)});
        }
        note(d);
    }
    if (!settingsWritten) eur.push_back({"einstell.dat", settingsLine});
    if (damaged || failures.Failed()) {
        eur.clear();
        return LastErrorCode();
    }
    return 0;
}

std::string DepotParentPath(std::string_view depotPath) {
    std::string path(depotPath);
    if (!path.empty() && path.back() == '\\') path.pop_back();
    const std::size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool SameDepotPath(std::string_view a, std::string_view b) { return UpperName(a) == UpperName(b); }

std::string DepotFolderName(std::string_view depotPath) {
    std::string path(depotPath);
    if (!path.empty() && path.back() == '\\') path.pop_back();
    const std::size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace vermala
