#include "reports/transaction_list.h"

#include "console/backdrop.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/help_topics.h"
#include "entry/open_depot.h"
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

// The unit texts around a booking's figures, from the units of its kind: the quantity's in
// front of it; behind the price one column, per cent or blank; the holding in pieces or
// blank; the average cost in its two columns. A contract has none of them.
struct BookingUnits {
    std::string quantity, price, holding, cost;
};

BookingUnits UnitsOf(Amount kind, std::string_view currency) {
    const KindRules& rules = RulesOf(kind);
    if (rules.priceUnit.empty()) return {};
    const bool nominal = rules.quantityUnit == kUnitCurrency;
    const std::string_view cost = UnitText(rules.priceUnit, currency);
    return {std::string(UnitText(rules.quantityUnit, currency)),
            rules.priceUnit == kUnitPercent ? std::string(kUnitPercent) : " ",
            "  " + std::string(nominal ? std::string_view() : rules.quantityUnit),
            (cost.size() == 1 ? " " : "") + std::string(cost)};
}

}  // namespace

namespace {

// Reads "UM" + WPK + ".dat" once, handing each booking to `take` in turn (one row, reused).
template <typename Take>
void ForEachTransaction(std::string_view folder, const SecurityListEntry& security, Take take) {
    TransactionRow row;
    ForEachTransactionLineIn(folder, security.wpk, row.booking, row.after, [&](int position) {
        if (position > 0) take(row);  // the opening line is dropped by position
    });
}

}  // namespace

TransactionListData ReadTransactions(std::string_view folder, const SecurityListEntry& security) {
    TransactionListData data{security, {}};
    ForEachTransaction(folder, security, [&data](const TransactionRow& row) { data.rows.push_back(row); });
    return data;
}

namespace {

// The booking's line and, for a foreign-currency security, its exchange-rate line, each
// built in `line` and handed to `add`, which may take the string over.
template <typename Add>
void BuildTransactionLines(const TransactionRow& row, HomeCurrency currency, std::string& line, Add add) {
    const TransactionRecord& t = row.booking;
    const SecurityRecord& s = row.after;
    const BookingUnits units = UnitsOf(s.kind, s.currency);
    line.clear();
    line.reserve(80);
    line += t.date;
    line += ' ';
    line += t.entryType;
    line += ' ';
    line += units.quantity;
    AppendFormattedNumber(line, t.quantity, 6, 2);
    AppendFormattedNumber(line, t.price, 4, 2);
    line += units.price;
    line += HomeColumn("DM", currency);
    AppendFormattedNumber(line, t.fee, 4, 2);
    line += HomeColumn(" DM", currency);
    AppendFormattedNumber(line, t.amount, 6, 2);
    line += units.holding;
    AppendFormattedNumber(line, s.holding, 6, 2);
    line += units.cost;
    AppendFormattedNumber(line, s.averageCost, 5, 2);
    add(line);
    if (IsForeignCurrency(s.foreignCurrency)) {
        line.clear();
        line += HomeText("             Währungskurs=DM"_cp, currency);
        AppendFormattedNumber(line, s.fxRate, 5, 2);
        add(line);
    }
}

void MoveInto(ListBuffer& page, std::string& line) {
    MoveListLine(page, std::move(line));
    line = std::string();
}

ListBuffer TransactionListHeading(const SecurityListEntry& security) {
    ListBuffer page;
    page.header1 = "Umsätze in "_cp + security.name + "  -  WPK = " + security.wpk;
    page.header2 = "      KV                                   ausm.        neuer     neuer";
    page.header3 = "Datum DB     Umsatz   Kurs  Gebühren      Betrag      Bestand    DuKurs"_cp;
    page.header4 = "+----++++---------++------++-------+ +---------+  +---------++--------+";
    page.title = "Depot-Umsätze"_cp;
    return page;
}

// Behind the bookings: each counts once, with or without its exchange-rate line.
void AddTransactionFooter(ListBuffer& page, std::size_t count) {
    AddListLine(page, "");
    AddListLine(page, "Umsatzposten :" + CountText(static_cast<Amount>(count)));
    AddListLine(page, "Korvex Software");
}

}  // namespace

ListBuffer TransactionListPage(const TransactionListData& data, const PageFacts& facts) {
    ListBuffer page = TransactionListHeading(data.security);
    page.lines.reserve(data.rows.size() + 5);
    std::string line;
    for (const TransactionRow& row : data.rows)
        BuildTransactionLines(row, facts.currency, line, [&page](std::string& built) { MoveInto(page, built); });
    AddTransactionFooter(page, data.rows.size());
    return page;
}

void AppendTransactionPageUtf8(std::string_view folder, const SecurityListEntry& security, std::string& utf8,
                               const PageFacts& facts) {
    const auto addLine = [&utf8](std::string_view cp437) {
        AppendCp437AsUtf8(utf8, cp437);
        utf8 += '\n';
    };
    ListBuffer page = TransactionListHeading(security);
    for (const std::string* header : {&page.header1, &page.header2, &page.header3, &page.header4}) addLine(*header);
    std::size_t count = 0;
    std::string line;
    ForEachTransaction(folder, security, [&](const TransactionRow& row) {
        ++count;
        BuildTransactionLines(row, facts.currency, line, addLine);
    });
    AddTransactionFooter(page, count);
    for (int i = 1; i <= page.count; ++i) addLine(ListLine(page, i));
}

ListBuffer BuildTransactionList(std::string_view folder, const SecurityListEntry& security, const PageFacts& facts) {
    return TransactionListPage(ReadTransactions(folder, security), facts);
}

void ShowTransactionList() {
    ClearScreen();
    RebuildSortedSecurityList();
    const std::string wpk = ChooseReportSecurity();
    if (IsNoSecurity(wpk)) return;
    ChooseOutputTarget();
    DrawBackdrop();
    std::vector<SecurityListEntry> securities;
    const Depot depot = OpenListDepot();
    if (!ChosenReportSecurities(depot, wpk, securities)) return;
    const PageFacts facts = FactsOf(depot);
    for (const SecurityListEntry& security : securities) {
        app.currentWpk = security.wpk;
        app.currentSecurityName = security.name;
        app.helpTopic = kHelpTransactionList;
        OutputList(BuildTransactionList(depot.folder, security, facts));
    }
    app.helpTopic = kHelpNone;
}

void TransactionListOutput(const ListRequest& request, ListOutput& out) {
    const PageFacts facts = FactsOf(request);
    const std::string_view folder = FolderOf(request);
    out.Header({"wpk", "gattung", "datum", "art", "menge", "kurs", "gebuehr", "betrag", "bestand", "dukurs",
                "waehrung", "devisenkurs"});
    for (const SecurityListEntry& security : SecuritiesOf(request)) {
        if (!out.Open()) break;
        if (!out.csv) {
            out.Utf8Page([&](std::string& bytes) { AppendTransactionPageUtf8(folder, security, bytes, facts); });
            continue;
        }
        // Written as the file is read; the rows of a file that turns out damaged go again,
        // as the text page's lines do.
        const std::size_t before = out.bytes.size();
        // The security's two fields, the same in each of its rows.
        std::string fields;
        CsvRow{fields}.Text(security.wpk).Text(security.name);
        ForEachTransaction(folder, security, [&](const TransactionRow& row) {
            const TransactionRecord& t = row.booking;
            const SecurityRecord& s = row.after;
            out.bytes += fields;
            CsvRow csv{out.bytes, false};
            csv.Text(t.date).Text(t.entryType).Number(t.quantity, 2);
            csv.Number(t.price, 2).Number(t.fee, 2).Number(t.amount, 2).Number(s.holding, 2);
            csv.Number(s.averageCost, 2).Text(s.currency).Number(s.fxRate, 2);
            out.bytes += '\n';
        });
        if (!out.Open()) {
            out.bytes.resize(before);
            break;
        }
        out.Grown();
    }
}

}  // namespace vermala
