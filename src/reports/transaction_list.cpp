#include "reports/transaction_list.h"

#include "console/screen.h"
#include "core/app_state.h"
#include "output/output_target.h"
#include "platform/cp437.h"
#include "platform/video.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"
#include "reports/report_common.h"

namespace vermala {

namespace {

// The unit texts around a booking's figures, by kind; `currency` stands for the security's.
struct BookingUnits {
    std::string_view quantity, price, holding, cost;
};
constexpr std::string_view kCurrency = "\x01";
constexpr BookingUnits kShareUnits{"St", " ", "  St", kCurrency};
constexpr BookingUnits kBondUnits{kCurrency, "%", "  ", " %"};
constexpr BookingUnits kNoUnits{"", "", "", ""};

const BookingUnits& UnitsOf(Amount kind) {
    switch (KindOf(kind)) {
        case SecurityKind::Share: return kShareUnits;
        case SecurityKind::Bond: return kBondUnits;
        default: return kNoUnits;
    }
}

void AddUnit(std::string& line, std::string_view unit, const std::string& currency) {
    line += unit == kCurrency ? std::string_view(currency) : unit;
}

}  // namespace

TransactionListData ReadTransactions(const SecurityListEntry& security) {
    TransactionListData data{security, {}};
    DepotReader reader;
    OpenReader(SecurityFileName("UM", security.wpk), reader);
    if (!ReaderAtEnd(reader)) {
        TransactionRow opening;  // dropped by position, whatever it holds
        ReadTransactionRecord(reader, opening.booking, opening.after);
    }
    while (!ReaderAtEnd(reader)) {
        TransactionRow row;
        ReadTransactionRecord(reader, row.booking, row.after);
        if (reader.reported) break;  // a damaged line is not listed; the handler has told
        data.rows.push_back(std::move(row));
    }
    CloseReader(reader);
    return data;
}

namespace {

// The booking's line and, for a foreign-currency security, its exchange-rate line.
template <typename Add>
void BuildTransactionLines(const TransactionRow& row, Add add) {
    const TransactionRecord& t = row.booking;
    const SecurityRecord& s = row.after;
    const BookingUnits& units = UnitsOf(s.kind);
    std::string line;
    line.reserve(80);
    line += t.date;
    line += ' ';
    line += t.entryType;
    line += ' ';
    AddUnit(line, units.quantity, s.currency);
    AppendFormattedNumber(line, t.quantity, 6, 2);
    AppendFormattedNumber(line, t.price, 4, 2);
    AddUnit(line, units.price, s.currency);
    line += "DM";
    AppendFormattedNumber(line, t.fee, 4, 2);
    line += " DM";
    AppendFormattedNumber(line, t.amount, 6, 2);
    AddUnit(line, units.holding, s.currency);
    AppendFormattedNumber(line, s.holding, 6, 2);
    AddUnit(line, units.cost, s.currency);
    AppendFormattedNumber(line, s.averageCost, 5, 2);
    add(std::move(line));
    if (s.foreignCurrency == 1) {
        static const std::string kRateText = "             Währungskurs=DM"_cp;
        std::string rate = kRateText;
        AppendFormattedNumber(rate, s.fxRate, 5, 2);
        add(std::move(rate));
    }
}

}  // namespace

std::vector<std::string> TransactionLines(const TransactionRow& row) {
    std::vector<std::string> lines;
    BuildTransactionLines(row, [&lines](std::string&& line) { lines.push_back(std::move(line)); });
    return lines;
}

ListBuffer TransactionListPage(const TransactionListData& data) {
    ListBuffer page;
    page.header1 = "Umsätze in "_cp + data.security.name + "  -  WPK = " + data.security.wpk;
    page.header2 = "      KV                                   ausm.        neuer     neuer";
    page.header3 = "Datum DB     Umsatz   Kurs  Gebühren      Betrag      Bestand    DuKurs"_cp;
    page.header4 = "+----++++---------++------++-------+ +---------+  +---------++--------+";
    page.title = "Depot-Umsätze"_cp;
    page.lines.reserve(data.rows.size() + 5);
    for (const TransactionRow& row : data.rows)
        BuildTransactionLines(row, [&page](std::string&& line) { MoveListLine(page, std::move(line)); });
    AddListLine(page, "");
    // Each booking counts once, with or without its exchange-rate line.
    AddListLine(page, "Umsatzposten :" + CountText(static_cast<Amount>(data.rows.size())));
    AddListLine(page, "Korvex Software");
    return page;
}

ListBuffer BuildTransactionList(const SecurityListEntry& security) {
    return TransactionListPage(ReadTransactions(security));
}

void ShowTransactionList() {
    ClearScreen();
    RebuildSortedSecurityList();
    const std::string wpk = ChooseReportSecurity();
    if (IsNoSecurity(wpk)) return;
    ChooseOutputTarget();
    DrawBackdrop();
    std::vector<SecurityListEntry> securities;
    if (!ChosenReportSecurities(wpk, securities)) return;
    for (const SecurityListEntry& security : securities) {
        app.currentWpk = security.wpk;
        app.currentSecurityName = security.name;
        app.helpTopic = "Umsatzliste";
        OutputList(BuildTransactionList(security));
    }
    app.helpTopic = "keine Hilfe";
}

}  // namespace vermala
