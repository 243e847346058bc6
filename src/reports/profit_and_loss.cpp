/*
 * Turns the sale records of the chosen securities into list pages or CSV rows and adds their sums
 * up for the depot. ReadSales reads, filters and sums in one pass; ProfitListPage and
 * ProfitTotalsPage only lay out what they are given. The menu goes through BuildProfitList, while
 * the command line calls ReadSales itself because its CSV needs the records as well as the page.
 * Both start one zeroed ProfitSums before their loop and feed it security by security, so the
 * totals page has to come after the loop.
 */
#include "reports/profit_and_loss.h"

#include "console/backdrop.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "entry/open_depot.h"
#include "output/output_target.h"
#include "platform/cp437.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"
#include "reports/report_common.h"

namespace vermala {

namespace {

constexpr std::string_view kAllYears = "alle";
// Shifts the total rows to the right so that the sums stand beneath the gain and interest columns
// of the sale lines.
const std::string kIndent(31, ' ');

void AddSums(ProfitSums& total, const ProfitSums& part) {
    total.gain += part.gain;
    total.interest += part.interest;
    total.speculativeGain += part.speculativeGain;
    total.speculativeInterest += part.speculativeInterest;
}

}  // namespace

// A `year` that is neither "alle" nor two digits matches no sale, because DateInYear refuses it;
// the result then has no sales and zero sums.
ProfitListData ReadSales(std::string_view folder, const SecurityListEntry& security, std::string_view year) {
    ProfitListData data{security, {}, {}};
    ForEachSaleLineIn(folder, security.wpk, [&](const SaleRecord& sale, int position) {
        if (position == 0) return;  // record 0 is never listed or summed
        // The date of the sale decides, whatever the holding time: sold on 150199 after 300 days,
        // it belongs to "99". A sale with a malformed date drops out of a single year but stays in
        // under "alle".
        if (year != kAllYears && !DateInYear(sale.saleDate, year)) return;
        data.sums.gain += sale.gain;
        data.sums.interest += sale.interestCost;
        // Strictly fewer days: 180 still counts as speculative, 181 does not. These two sums are a
        // part of the sums above, not an addition to them, and losses lower them as well.
        if (sale.days < kSpeculationDays) {
            data.sums.speculativeGain += sale.gain;
            data.sums.speculativeInterest += sale.interestCost;
        }
        data.sales.push_back(sale);
    });
    return data;
}

// The fields follow one another without separators, so their order and widths must stay in step
// with the page's header2 and header3.
std::string SaleLine(const SaleRecord& sale) {
    std::string line;
    line.reserve(80);
    line += sale.saleDate;
    line += 'V';
    line += FormatNumber(sale.quantity, 4, 2);
    line += FormatNumber(sale.salePrice, 5, 2);
    line += FormatNumber(sale.proceeds, 6, 2);
    line += FormatNumber(sale.cost, 6, 2);
    line += FormatNumber(sale.gain, 6, 2);
    line += FormatNumber(sale.yieldBeforeInterest, 4, 1);
    line += FormatNumber(sale.interestCost, 4, 2);
    line += FormatNumber(sale.yieldAfterInterest, 5, 1);
    line += FormatNumber(sale.days, 4, 0);
    return line;
}

// Works from `data` alone and reads no file, so the menu and the command line get the same page.
ListBuffer ProfitListPage(const ProfitListData& data, const PageFacts& facts) {
    const auto home = [&facts](std::string_view text) { return HomeText(text, facts.currency); };
    const ProfitSums& sums = data.sums;
    ListBuffer page;
    // Only the fixed caption passes through home(); the security's name is added as it stands.
    page.header1 = "Gewinn-und Verlustrechnung für "_cp + data.security.name + home(" auf DM-Basis!");
    page.header2 = "      K                                          vorZins      nachZins";
    page.header3 = "Datum V  Stück    Kurs    Erlös  Einsatz   GewinnRendite  ZinsRenditeTage"_cp;
    page.title = "Gewinn und Verlust-Liste";
    for (const SaleRecord& sale : data.sales) AddListLine(page, SaleLine(sale));
    // Also reached when the year filter left nothing. The sum rows still follow with zeros, so a
    // security without sales gets a full page too.
    if (data.sales.empty()) {
        AddListLine(page, "Es gibt noch keine Verkäufe in "_cp + data.security.name);
        AddListLine(page, "");
    }
    AddListLine(page, kIndent + "-------------------------------");
    AddListLine(page, kIndent + "Summen:" + FormatNumber(sums.gain, 8, 2) + FormatNumber(sums.interest, 10, 2));
    AddListLine(page, kIndent + "===============================");
    for (int i = 0; i < 3; ++i) AddListLine(page, "");
    AddListLine(page, home("Die Summe der spekulationssteuerpflichtigen Erträge ist DM"_cp) +
                          FormatNumber(sums.speculativeGain, 7, 2));
    AddListLine(page, home("Dafür der anrechenbare Zinsaufwand                      DM"_cp) +
                          FormatNumber(sums.speculativeInterest, 7, 2));
    AddListLine(page, "                                                        ------------");
    // The difference is not held at zero: a gain of 300 with interest of 450 prints -150.
    AddListLine(page, home("ergibt also eine Spekulationssteuerpflicht von          DM") +
                          FormatNumber(sums.speculativeGain - sums.speculativeInterest, 7, 2));
    AddListLine(page, "                                                        ============");
    AddListLine(page, "");
    AddListLine(page, "");
    return page;
}

// `depotTotals` is added to, not set: the caller passes the same object for every security of a
// run, and building a page twice would count its sales twice.
ListBuffer BuildProfitList(std::string_view folder, const SecurityListEntry& security, std::string_view year,
                           ProfitSums& depotTotals, const PageFacts& facts) {
    const ProfitListData data = ReadSales(folder, security, year);
    AddSums(depotTotals, data.sums);
    return ProfitListPage(data, facts);
}

ListBuffer ProfitTotalsPage(const ProfitSums& totals, std::string_view year, const PageFacts& facts) {
    const auto home = [&facts](std::string_view text) { return HomeText(text, facts.currency); };
    ListBuffer page;
    // The year text is printed as given, so a run over all years shows "alle" here.
    page.header1 =
        "Summenseite der Erträge für das Depot Nr. "_cp + facts.depotNumber + " im Jahre :" + std::string(year);
    page.title = "Gewinn und Verlust-Liste";
    const auto figure = [](Amount value) { return FormatNumber(value, 8, 2); };
    AddListLine(page, home("Saldo der Erträge                               : DM"_cp) + figure(totals.gain));
    AddListLine(page, home("Zinsaufwand, bzw. entgangene Zinsen darauf      : DM") + figure(totals.interest));
    AddListLine(page, "                                                  -------------");
    AddListLine(page, home("daraus ergibt sich nach Zinsen ein Ertrag von   : DM") + figure(totals.gain - totals.interest));
    AddListLine(page, "                                                  =============");
    AddListLine(page, "");
    AddListLine(page, home("evtl. spekulationssteuerpflichtiger Saldo       : DM") + figure(totals.speculativeGain));
    AddListLine(page, home("abzgl. dafür anzusetzender Zinsaufwand          : DM"_cp) + figure(totals.speculativeInterest));
    AddListLine(page, "                                                  -------------");
    AddListLine(page, home("ergibt ein Spekulationssteuerpflicht von          DM") +
                          figure(totals.speculativeGain - totals.speculativeInterest));
    AddListLine(page, "                                                  =============");
    return page;
}

void ShowProfitAndLoss() {
    // Has to come before OpenListDepot, which takes its securities from the sorted list this
    // leaves behind.
    RebuildSortedSecurityList();
    DrawBackdrop();
    const std::string wpk = ChooseReportSecurity();
    if (IsNoSecurity(wpk)) return;
    // The year question has no cancel, so from here on the list can only end early when the
    // security is missing.
    const std::string year = ProfitYearText(AskYear(kHelpProfitAndLoss));
    ProfitSums totals;
    ChooseOutputTarget();
    app.helpTopic = kHelpProfitAndLoss;
    std::vector<SecurityListEntry> securities;
    const Depot depot = OpenListDepot();
    if (!ChosenReportSecurities(depot, wpk, securities)) return;
    const PageFacts facts = FactsOf(depot);
    for (const SecurityListEntry& security : securities) {
        // The current security is program-wide state and is set before its page is built and put
        // out.
        app.currentWpk = security.wpk;
        app.currentSecurityName = security.name;
        app.helpTopic = kHelpProfitAndLoss;
        OutputList(BuildProfitList(depot.folder, security, year, totals, facts));
    }
    // For a single security the totals would only repeat the sums already on its page.
    if (IsAllSecurities(wpk)) OutputList(ProfitTotalsPage(totals, year, facts));
    app.helpTopic = kHelpNone;
}

void ProfitListOutput(const ListRequest& request, ListOutput& out) {
    const std::string year = request.year.empty() ? "alle" : request.year;
    // Header and Row do nothing in a text run and Page does nothing in a CSV run, so this function
    // can call them without asking which one it is.
    out.Header({"wpk", "gattung", "datum", "menge", "verkaufskurs", "erloes", "kosten", "ertrag", "rendite_vor_zinsen",
                "zinsaufwand", "rendite_nach_zinsen", "tage"});
    ProfitSums totals;
    const PageFacts facts = FactsOf(request);
    for (const SecurityListEntry& security : SecuritiesOf(request)) {
        // Stops before the next file is read once the output or an earlier read has failed.
        if (!out.Open()) break;
        const ProfitListData data = ReadSales(FolderOf(request), security, year);
        AddSums(totals, data.sums);
        out.Page(ProfitListPage(data, facts));
        if (!out.csv) continue;
        // One row per sale, with number and name of the security repeated so that each row stands
        // alone; a security without sales gives no row.
        for (const SaleRecord& sale : data.sales)
            out.Row([&](CsvRow& csv) {
                csv.Text(security.wpk).Text(security.name).Text(sale.saleDate).Number(sale.quantity, 2);
                csv.Number(sale.salePrice, 2).Number(sale.proceeds, 2).Number(sale.cost, 2).Number(sale.gain, 2);
                csv.Number(sale.yieldBeforeInterest, 1).Number(sale.interestCost, 2);
                csv.Number(sale.yieldAfterInterest, 1).Number(sale.days, 0);
            });
    }
    // Printed without a check for "all securities", since this run has no choice of a single one.
    // After a failure Page drops it.
    out.Page(ProfitTotalsPage(totals, year, facts));
}

}  // namespace vermala
