/*
 * Filters a depot's dividend and subscription-right payments by security, year and type, and puts
 * them out as a page with closing sums or as CSV rows. One pass over "ertrag.dat" selects, sums
 * and hands on each booking. The menu path first collects the bookings and then builds a page from
 * them, while the command line writes each one as it is read. Both use the same heading, line and
 * summary code, so a change to a column shows in both. The sums are complete only once the pass
 * has ended, so the summary has to follow the last booking.
 */
#include "reports/income_list.h"

#include <array>

#include "console/backdrop.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "entry/open_depot.h"
#include "entry/security_selection.h"
#include "output/output_target.h"
#include "platform/cp437.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/income_taxes.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"
#include "reports/report_common.h"

namespace vermala {

namespace {

// The same text as the defaults of IncomeSelection, so a selection nobody has touched takes every
// booking.
constexpr std::string_view kAny = "A";
constexpr std::size_t kNameWidth = 10;

// "Welche Zahlungen ?" lines and the type text each gives.
constexpr std::array<std::string_view, 3> kPaymentLines = {"Nur &Dividenden", "Nur &Bezugsrechte",
                                                           "Dividenden UND Bezugsrechte"};
// Parallel to kPaymentLines: the position of the chosen line picks the type text, so both arrays
// must keep the same order.
constexpr std::array<std::string_view, 3> kPaymentTypes = {"D", "B", "A"};

bool Matches(std::string_view chosen, std::string_view value) { return chosen == kAny || chosen == value; }

// The three conditions must all hold. The year goes through DateInYear, since a booking holds a
// whole date and not a year that Matches could compare.
bool IncomeSelected(const IncomeSelection& selection, const IncomeRecord& income) {
    return (selection.year == kAny || DateInYear(income.date, selection.year)) &&
           Matches(selection.security, income.wpk) && Matches(selection.type, income.incomeType);
}

}  // namespace

namespace {

// Reads "ertrag.dat" once, summing the bookings the selection takes into `sums` and handing
// each to `take`; a damaged line is neither listed nor summed.
template <typename Take>
void ForEachSelectedIncome(std::string_view folder, const IncomeSelection& selection, IncomeSums& sums, Take take) {
    ForEachIncomeRecordIn(folder, [&](IncomeRecord& income) {
        if (!IncomeSelected(selection, income)) return;
        // The gross payment: 1.50 per piece on 100 pieces at a rate of 2 adds 300. It is summed
        // for subscription rights too, as are the other deductions and the credits.
        sums.cashDividends += income.amountPerPiece * income.quantity * income.fxRate;
        sums.otherDeductions += income.otherDeductions;
        sums.accountCredits += income.accountCredit;
        // Subscription rights carry no tax credits.
        if (income.incomeType == "D") {
            sums.corporationTaxCredit += income.corporationTaxCredit;
            sums.capitalYieldsTax += income.capitalYieldsTax;
            sums.solidaritySurcharge += income.solidaritySurcharge;
            const IncomeTaxRegime& regime = IncomeTaxRegimeOn(income.date);
            // Under the corporation tax credit rule nothing is added, so the adjustment stays 0
            // and the taxable income is cash dividends plus KESt.
            if (regime.rule != TaxRule::CorporationTaxCredit) {
                const Amount payment = income.amountPerPiece * income.quantity * income.fxRate;
                // The summary adds the KESt to the payments, so it is taken back here together
                // with the untaxed part of the payment. With a payment of 100, KESt of 20 and a
                // taxable share of 0.5, the adjustment is 20 + 50 = 70, and 100 + 20 - 70 leaves
                // 50 taxable.
                sums.taxableAdjustment +=
                    income.capitalYieldsTax + payment * static_cast<Amount>(1 - TaxableShare(regime, IncomeKind(income)));
            }
        }
        // Must stay last: `take` may move the record away, as ReadIncome does, and the sums above
        // still need its fields.
        take(income);
    });
}

}  // namespace

IncomeListData ReadIncome(std::string_view folder, const IncomeSelection& selection, std::string_view name) {
    IncomeListData data{std::string(name), {}, {}};
    ForEachSelectedIncome(folder, selection, data.sums, [&data](IncomeRecord& income) { data.bookings.push_back(std::move(income)); });
    return data;
}

namespace {

Amount IncomePerUnit(const IncomeRecord& income) {
    // The stored amount carries the price factor; the list shows it per unit as entered.
    Amount perUnit = 0;
    // A stored 0.05 with a price factor of 0.01 gives 5.00 per unit. The result of the call is not
    // looked at; `perUnit` starts at 0 so that it has a value in any case.
    CheckedDivide(income.amountPerPiece, income.priceFactor, perUnit);
    return perUnit;
}

}  // namespace

std::string IncomeLine(const IncomeRecord& income) {
    const Amount perUnit = IncomePerUnit(income);
    std::string line;
    line.reserve(80);
    line += income.date;
    line += ' ';
    line += income.incomeType;
    // The figures follow one another without a blank of their own, so the widths given here set
    // the columns. Changing one means shifting header3 and header4 in IncomeListHeading as well.
    line += FormatNumber(income.quantity, 5, 0);
    line += ' ';
    line += PaddedText(income.securityName, kNameWidth);
    line += ' ';
    line += income.currency;
    line += FormatNumber(perUnit, 3, 2);
    line += FormatNumber(income.corporationTaxCredit, 5, 2);
    line += FormatNumber(income.capitalYieldsTax, 5, 2);
    line += FormatNumber(income.solidaritySurcharge, 4, 2);
    line += FormatNumber(income.otherDeductions, 5, 2);
    line += FormatNumber(income.accountCredit, 6, 2);
    return line;
}

namespace {

ListBuffer IncomeListHeading(std::string_view name, const PageFacts& facts) {
    ListBuffer page;
    page.header1 = "Dividenden und Bezugsrechte für "_cp + std::string(name);
    page.header3 = "                             Divi                           Sonst.   Konto";
    page.header4 =
        HomeColumn("Datum B/D Stück             dende     KSt    KESt    SOLZ   Abzüge  DM-Ums"_cp, facts.currency);
    page.title = "Divi-Liste";
    return page;
}

constexpr std::string_view kNoIncome = "Es sind keine entsprechenden Zahlungen registriert";

// The lines behind the bookings, each handed to `add`.
template <typename Add>
void AddIncomeSummary(const IncomeSums& s, const PageFacts& facts, Add add) {
    // Labels are written with "DM" and go through HomeText before the figure is appended. Those
    // with umlauts also need _cp, while the plain ASCII ones are the same bytes in CP437.
    const auto home = [&facts](std::string_view text) { return HomeText(text, facts.currency); };
    const auto figure = [](Amount value) { return FormatNumber(value, 8, 2); };
    // `add` is given both literals and std::string values, so its parameter has to accept either.
    add("");
    add("");
    add("Zusammenfassung der gewählten Konstellation:"_cp);
    add("");
    add(home(" Summe der Bardividenden             : DM") + figure(s.cashDividends));
    add(home(" Summe der anrechenbaren KST         : DM") + figure(s.corporationTaxCredit));
    add(home(" Summe der anrechenbaren KESt        : DM") + figure(s.capitalYieldsTax));
    add(home(" Summe der Solidaritätszuschläge     : DM"_cp) + figure(s.solidaritySurcharge));
    add(home(" Summe der sonstige Abzüge           : DM"_cp) + figure(s.otherDeductions));
    add(home(" Summe der Kontogutschriften         : DM") + figure(s.accountCredits));
    add("");
    add(home(" Steuerpflichtige Erträge            : DM"_cp) +
        figure(s.cashDividends + s.capitalYieldsTax - s.taxableAdjustment));
    add(home(" Steuerguthaben (KST+KESt+SOLZ)      : DM") +
        figure(s.corporationTaxCredit + s.capitalYieldsTax + s.solidaritySurcharge));
}

}  // namespace

ListBuffer IncomeListPage(const IncomeListData& data, const PageFacts& facts) {
    ListBuffer page = IncomeListHeading(data.name, facts);
    // Without bookings the page holds just this sentence and no summary full of zeros.
    if (data.bookings.empty()) {
        AddListLine(page, kNoIncome);
        return page;
    }
    for (const IncomeRecord& income : data.bookings) AddListLine(page, IncomeLine(income));
    AddIncomeSummary(data.sums, facts, [&page](const std::string& line) { AddListLine(page, line); });
    return page;
}

namespace {

// The name of the selection's security from "aktienli.dat" ("alle Gattungen" for all); false
// when the depot does not hold it.
bool IncomeSecurityName(const IncomeSelection& selection, std::string& name) {
    if (selection.security == kAny) {
        name = "alle Gattungen";
        return true;
    }
    const std::vector<SecurityListEntry> list = ReadSecurityIndex("aktienli.dat");
    const SecurityListEntry* entry = FindSecurity(list, selection.security);
    // On false `name` is left as it was. The entry points into the local list, so the name is
    // copied out before the list goes.
    if (entry == nullptr) return false;
    name = entry->name;
    return true;
}

}  // namespace

ListBuffer BuildIncomeList(std::string_view folder, const IncomeSelection& selection, std::string_view name,
                           const PageFacts& facts) {
    return IncomeListPage(ReadIncome(folder, selection, name), facts);
}

void ShowIncomeList() {
    RebuildSortedSecurityList();  // the selection shows the securities as they stand
    IncomeSelection selection;
    selection.security = ChooseReportSecurity();
    // The chooser's own mark for all securities becomes "A", the text that Matches and
    // IncomeSecurityName test for.
    if (IsAllSecurities(selection.security)) selection.security = std::string(kAny);
    else if (IsNoSecurity(selection.security)) return;

    selection.year = IncomeYearText(AskYear(kHelpYearChoice));

    DrawBackdrop();
    app.helpTopic = kHelpNone;
    std::array<std::string, 3> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = ToCp437(kPaymentLines[i]);
    // The answer counts from 1 and must lie between 1 and 3: answer 2 gives index 1, "B".
    selection.type = std::string(kPaymentTypes[static_cast<std::size_t>(AskWhichPayments(lines, 0) - 1)]);

    ChooseOutputTarget();
    app.helpTopic = kHelpIncomeList;
    std::string name;
    if (!IncomeSecurityName(selection, name)) {
        ShowSecurityMissing(selection.security);
        return;
    }
    app.currentSecurityName = name;
    const Depot depot = OpenDepotValue();
    OutputList(BuildIncomeList(depot.folder, selection, name, FactsOf(depot)));
    app.helpTopic = kHelpNone;
}

void IncomeListOutput(const ListRequest& request, ListOutput& out) {
    IncomeSelection selection;
    if (!request.year.empty()) selection.year = request.year;
    if (!request.incomeType.empty()) selection.type = request.incomeType;
    std::string name;
    // The result can be ignored: the security is still "A" here, which yields "alle Gattungen"
    // without reading the index.
    IncomeSecurityName(selection, name);
    // Each booking goes out as it is read, none is kept; a read that fails on the way takes
    // the list back out, as a page built whole would never have gone out.
    IncomeSums sums;
    const PageFacts facts = FactsOf(request);
    const std::string_view folder = FolderOf(request);
    if (!out.csv) {
        out.Utf8Page([&](std::string& bytes) {
            // Lines are laid out in CP437, where a character is one byte, and converted only when
            // finished. Converted earlier, an umlaut would take two bytes and could upset the
            // padding.
            const auto addLine = [&bytes](std::string_view cp437) {
                AppendCp437AsUtf8(bytes, cp437);
                bytes += '\n';
            };
            const ListBuffer page = IncomeListHeading(name, facts);
            // header2 is written although the heading sets no text for it, so the page keeps its
            // four header lines.
            for (const std::string* header : {&page.header1, &page.header2, &page.header3, &page.header4})
                addLine(*header);
            // No booking is kept, so this flag stands in for the empty test of IncomeListPage. The
            // sums could not serve, as a booking may consist of zeros.
            bool any = false;
            ForEachSelectedIncome(folder, selection, sums, [&](const IncomeRecord& income) {
                any = true;
                addLine(IncomeLine(income));
            });
            if (any)
                AddIncomeSummary(sums, facts, addLine);
            else
                addLine(kNoIncome);
        });
        return;
    }
    if (!out.Open()) return;
    // Taken before the header goes in, so that a failure removes header and rows but keeps what
    // was there before. With 200 bytes present and 700 added, the cut goes back to 200.
    const std::size_t before = out.bytes.size();
    // The names must stay in the order in which the row code below adds its fields, thirteen in
    // each.
    out.Header({"datum", "art", "stueck", "gattung", "wpk", "betrag_je_einheit", "koest", "kest", "solz",
                "sonstige_abzuege", HomeField("gutschrift", facts.currency), "waehrung", "devisenkurs"});
    // The CSV carries no totals; `sums` is passed because the shared pass fills one.
    ForEachSelectedIncome(folder, selection, sums, [&out](const IncomeRecord& i) {
        CsvRow csv{out.bytes};
        csv.Text(i.date).Text(i.incomeType).Number(i.quantity, 0).Text(i.securityName).Text(i.wpk);
        csv.Number(IncomePerUnit(i), 2).Number(i.corporationTaxCredit, 2).Number(i.capitalYieldsTax, 2);
        csv.Number(i.solidaritySurcharge, 2).Number(i.otherDeductions, 2).Number(i.accountCredit, 2);
        csv.Text(i.currency).Number(i.fxRate, 2);
        out.bytes += '\n';
    });
    // Open is asked again because the pass in between may have failed.
    if (!out.Open()) out.bytes.resize(before);
    out.Grown();
}
}  // namespace vermala
