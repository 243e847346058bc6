/*
 * Lists the securities still held, each with its holding, average cost and last trade date.
 * ReadHoldings loads one record per index entry, HoldingLine lays out a row in fixed columns, and
 * HoldingsListPage adds headers and the item count. The menu entry and the command line share
 * these steps, so both show the same page; the command line also writes the rows as CSV with the
 * ISIN added.
 */
#include "reports/holdings_list.h"

#include "core/app_state.h"
#include "core/help_topics.h"
#include "entry/open_depot.h"
#include "output/output_target.h"
#include "platform/cp437.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/security_isin.h"
#include "portfolio/sorted_list.h"
#include "reports/report_common.h"

namespace vermala {

namespace {

constexpr std::size_t kTitleWidth = 78;
constexpr std::size_t kNameWidth = 22;

// A unit in its two columns, right-aligned; a contract has none, so its columns stand further
// left.
void AddUnit(std::string& line, std::string_view unit, std::string_view currency) {
    const std::string_view text = UnitText(unit, currency);
    if (text.size() == 1) line += ' ';
    line += text;
}

}  // namespace

// Rows keep the order of the index. An entry whose file cannot be read is skipped without a
// message, as is one with a zero or negative holding, so neither appears in the count.
std::vector<HoldingRow> ReadHoldings(std::string_view folder, const std::vector<SecurityListEntry>& index) {
    std::vector<HoldingRow> rows;
    for (const SecurityListEntry& entry : index) {
        HoldingRow row{entry.wpk, entry.name, {}};
        if (!ReadSecurityFileIn(folder, entry.wpk, row.security)) continue;
        if (row.security.holding > 0) rows.push_back(std::move(row));
    }
    return rows;
}

// Widths must match header3 of the page: two columns of unit, nine of holding (6 + comma + 2
// decimals) and a blank put the name at column 12, under "Gattung", and its 22 characters put the
// WPK at column 34.
std::string HoldingLine(const HoldingRow& row) {
    const SecurityRecord& s = row.security;
    const KindRules& units = RulesOf(s.kind);
    std::string line;
    AddUnit(line, units.quantityUnit, s.currency);
    line += FormatNumber(s.holding, 6, 2);
    line += ' ';
    line += PaddedText(row.name, kNameWidth);
    line += row.wpk;
    line += ' ';
    AddUnit(line, units.priceUnit, s.currency);
    line += FormatNumber(s.averageCost, 5, 2);
    line += "     ";
    line += s.lastTradeDate;
    return line;
}

ListBuffer HoldingsListPage(const std::vector<HoldingRow>& rows, const PageFacts& facts) {
    ListBuffer page;
    // Cut because the owner's names can be of any length.
    page.header1 = CutText("Depotbestand für Depot Nr."_cp + facts.depotNumber + ",   " + facts.ownerName + ", " +
                               facts.ownerFirstName,
                           kTitleWidth);
    page.header2 = std::string(80, '-');
    page.header3 = "Bestand     Gattung" + std::string(15, ' ') + "WPK" + "        DuKurs      Datum";
    page.title = "Depot-Bestand";
    for (const HoldingRow& row : rows) AddListLine(page, HoldingLine(row));
    AddListLine(page, "");
    AddListLine(page, "Posten :" + CountText(static_cast<Amount>(rows.size())));
    AddListLine(page, "Korvex Software");
    return page;
}

ListBuffer BuildHoldingsList(const Depot& depot) {
    return HoldingsListPage(ReadHoldings(depot.folder, depot.securities), FactsOf(depot));
}

void ShowHoldingsList() {
    RebuildSortedSecurityList();
    ChooseOutputTarget();
    // Set after the target is chosen, so the topic covers building and showing the list, then is
    // cleared.
    app.helpTopic = kHelpHoldings;
    OutputList(BuildHoldingsList(OpenListDepot()));
    app.helpTopic = kHelpNone;
}

void HoldingsListOutput(const ListRequest& request, ListOutput& out) {
    const std::vector<HoldingRow> rows = ReadHoldings(FolderOf(request), SecuritiesOf(request));
    out.Page(HoldingsListPage(rows, FactsOf(request)));
    // The ISIN last, so that the columns before keep their places.
    out.Header({"wpk", "gattung", "bestand", "waehrung", "durchschnittskurs", "datum", "isin"});
    const std::string_view folder = FolderOf(request);
    // Only CSV rows carry the ISIN, so other formats skip the read; the lookup then runs on an
    // empty list.
    const std::vector<SecurityIsin> isins = out.csv ? ReadSecurityIsinsIn(folder) : std::vector<SecurityIsin>();
    for (const HoldingRow& row : rows) {
        const SecurityRecord& s = row.security;
        const SecurityIsin* isin = FindIsinOfWpk(isins, row.wpk);
        out.Row([&](CsvRow& csv) {
            // A security without an ISIN still gets an empty last field, keeping seven fields per
            // row as in the header.
            csv.Text(row.wpk).Text(row.name).Number(s.holding, 2).Text(s.currency).Number(s.averageCost, 2).Text(
                s.lastTradeDate).Text(isin != nullptr ? std::string_view(isin->isin) : std::string_view());
        });
    }
}

}  // namespace vermala
