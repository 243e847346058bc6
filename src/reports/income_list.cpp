#include "reports/income_list.h"

#include <array>

#include "console/screen.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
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

constexpr std::string_view kAny = "A";
constexpr std::size_t kNameWidth = 10;

// "Welche Zahlungen ?" lines and the type text each gives.
constexpr std::array<std::string_view, 3> kPaymentLines = {"Nur &Dividenden", "Nur &Bezugsrechte",
                                                           "Dividenden UND Bezugsrechte"};
constexpr std::array<std::string_view, 3> kPaymentTypes = {"D", "B", "A"};

bool Matches(std::string_view chosen, std::string_view value) { return chosen == kAny || chosen == value; }

}  // namespace

bool IncomeSelected(const IncomeSelection& selection, const IncomeRecord& income) {
    return (selection.year == kAny || DateInYear(income.date, selection.year)) &&
           Matches(selection.security, income.wpk) && Matches(selection.type, income.incomeType);
}

IncomeListData ReadIncome(const IncomeSelection& selection, std::string_view name) {
    IncomeListData data{std::string(name), {}, {}};
    IncomeSums& sums = data.sums;
    // A damaged line is neither listed nor summed.
    ForEachIncomeRecord([&](IncomeRecord& income) {
        if (!IncomeSelected(selection, income)) return;
        sums.cashDividends += income.amountPerPiece * income.quantity * income.fxRate;
        sums.otherDeductions += income.otherDeductions;
        sums.accountCredits += income.accountCredit;
        // Subscription rights carry no tax credits.
        if (income.incomeType == "D") {
            sums.corporationTaxCredit += income.corporationTaxCredit;
            sums.capitalYieldsTax += income.capitalYieldsTax;
            sums.solidaritySurcharge += income.solidaritySurcharge;
            const IncomeTaxRegime& regime = IncomeTaxRegimeOn(income.date);
            if (regime.rule != TaxRule::CorporationTaxCredit) {
                const Amount payment = income.amountPerPiece * income.quantity * income.fxRate;
                sums.taxableAdjustment +=
                    income.capitalYieldsTax + payment * static_cast<Amount>(1 - regime.taxableShare);
            }
        }
        data.bookings.push_back(std::move(income));
    });
    return data;
}

Amount IncomePerUnit(const IncomeRecord& income) {
    // The stored amount carries the price factor; the list shows it per unit as entered.
    Amount perUnit = 0;
    CheckedDivide(income.amountPerPiece, income.priceFactor, perUnit);
    return perUnit;
}

std::string IncomeLine(const IncomeRecord& income) {
    const Amount perUnit = IncomePerUnit(income);
    std::string line;
    line.reserve(80);
    line += income.date;
    line += ' ';
    line += income.incomeType;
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

ListBuffer IncomeListPage(const IncomeListData& data, const PageFacts& facts) {
    const auto home = [&facts](std::string_view text) { return HomeText(text, facts.currency); };
    const auto column = [&facts](std::string_view text) { return HomeColumn(text, facts.currency); };

    const IncomeSums& s = data.sums;
    ListBuffer page;
    page.header1 = "Dividenden und Bezugsrechte für "_cp + data.name;
    page.header3 = "                             Divi                           Sonst.   Konto";
    page.header4 = column("Datum B/D Stück             dende     KSt    KESt    SOLZ   Abzüge  DM-Ums"_cp);
    page.title = "Divi-Liste";
    if (data.bookings.empty()) {
        AddListLine(page, "Es sind keine entsprechenden Zahlungen registriert");
        return page;
    }
    for (const IncomeRecord& income : data.bookings) AddListLine(page, IncomeLine(income));
    const auto figure = [](Amount value) { return FormatNumber(value, 8, 2); };
    AddListLine(page, "");
    AddListLine(page, "");
    AddListLine(page, "Zusammenfassung der gewählten Konstellation:"_cp);
    AddListLine(page, "");
    AddListLine(page, home(" Summe der Bardividenden             : DM") + figure(s.cashDividends));
    AddListLine(page, home(" Summe der anrechenbaren KST         : DM") + figure(s.corporationTaxCredit));
    AddListLine(page, home(" Summe der anrechenbaren KESt        : DM") + figure(s.capitalYieldsTax));
    AddListLine(page, home(" Summe der Solidaritätszuschläge     : DM"_cp) + figure(s.solidaritySurcharge));
    AddListLine(page, home(" Summe der sonstige Abzüge           : DM"_cp) + figure(s.otherDeductions));
    AddListLine(page, home(" Summe der Kontogutschriften         : DM") + figure(s.accountCredits));
    AddListLine(page, "");
    AddListLine(page, home(" Steuerpflichtige Erträge            : DM"_cp) +
                          figure(s.cashDividends + s.capitalYieldsTax - s.taxableAdjustment));
    AddListLine(page, home(" Steuerguthaben (KST+KESt+SOLZ)      : DM") +
                          figure(s.corporationTaxCredit + s.capitalYieldsTax + s.solidaritySurcharge));
    return page;
}

bool IncomeSecurityName(const IncomeSelection& selection, std::string& name) {
    if (selection.security == kAny) {
        name = "alle Gattungen";
        return true;
    }
    const std::vector<SecurityListEntry> list = ReadSecurityIndex("aktienli.dat");
    const SecurityListEntry* entry = FindSecurity(list, selection.security);
    if (entry == nullptr) return false;
    name = entry->name;
    return true;
}

ListBuffer BuildIncomeList(const IncomeSelection& selection, std::string_view name, const PageFacts& facts) {
    return IncomeListPage(ReadIncome(selection, name), facts);
}

void ShowIncomeList() {
    RebuildSortedSecurityList();  // the selection shows the securities as they stand
    IncomeSelection selection;
    selection.security = ChooseReportSecurity();
    if (IsAllSecurities(selection.security)) selection.security = std::string(kAny);
    else if (IsNoSecurity(selection.security)) return;

    selection.year = IncomeYearText(AskYear(kHelpYearChoice));

    DrawBackdrop();
    app.helpTopic = kHelpNone;
    std::array<std::string, 3> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = ToCp437(kPaymentLines[i]);
    selection.type = std::string(kPaymentTypes[static_cast<std::size_t>(AskWhichPayments(lines, 0) - 1)]);

    ChooseOutputTarget();
    app.helpTopic = kHelpIncomeList;
    std::string name;
    if (!IncomeSecurityName(selection, name)) {
        ShowSecurityMissing(selection.security);
        return;
    }
    app.currentSecurityName = name;
    OutputList(BuildIncomeList(selection, name));
    app.helpTopic = kHelpNone;
}

}  // namespace vermala
