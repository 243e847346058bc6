/*
 * Works out the coupon and dividend income to expect from a depot's holdings and lays it out as a
 * printable page or as CSV rows. ReadLiquidityPlan reads the security files, applies the type and
 * currency selection, and collects rows together with four sums in one LiquidityPlanData.
 * LiquidityRowsInPrintOrder then sorts pointers to those rows, and LiquidityPlanPage prints them
 * above the sums. The interactive path asks for the selection and output target first, while
 * LiquidityPlanOutput runs with a default selection and asks nothing.
 */
#include "reports/liquidity_plan.h"

#include <array>
#include <map>

#include "console/backdrop.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/help_topics.h"
#include "dialogs/list_box.h"
#include "entry/open_depot.h"
#include "output/output_target.h"
#include "platform/cp437.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/sorted_list.h"
#include "reports/report_common.h"

namespace vermala {

namespace {

constexpr int kQuestionTop = 10;
constexpr std::size_t kNameWidth = 15;

constexpr std::array<std::string_view, 6> kIntroduction = {
    "\\cDas Programm sucht alle zu erwartenden Erträge der im Bestand befindlichen",
    "Wertpapiere heraus und listet diese auf. Hierbei ist zu beachten, daß eine",
    "gewisse Fehlerquelle in Dividenden besteht, die ja nicht im voraus zu",
    "garantieren sind. Auch Erträge in Fremdwährungen werden nach dem zuletzt",
    "erreichbaren Währungskurs umgerechnet.",
    "Sie können gewisse Auswahlen treffen:",
};

// The two questions: their list lines and the text each line gives.
constexpr std::array<std::string_view, 3> kTypeLines = {"Nur Dividenden", "Nur Zinsen", "Dividenden UND Zinsen"};
// Entry i is the answer for list line i, so both arrays must keep the same order.
// ReadLiquidityPlan compares against these very letters.
constexpr std::array<std::string_view, 3> kTypeTexts = {"D", "Z", "A"};
constexpr std::array<std::string_view, 3> kCurrencyLines = {"Nur DM-Erträge", "Nur FW-Erträge", "Alle Währungen"};
constexpr std::array<std::string_view, 3> kCurrencyTexts = {"D", "F", "A"};

// The bounds check is needed because substr throws when the start lies beyond the end; here a
// short text just gives an empty or shorter part.
std::string_view Part(std::string_view text, std::size_t from, std::size_t length) {
    return from >= text.size() ? std::string_view() : text.substr(from, length);
}

// AskWhichPayments' result is used as a 1-based choice: 1 picks texts[0] and 3 picks texts[2].
// Nothing here checks the range, so it must return 1 to 3.
std::string Ask(const std::array<std::string_view, 3>& lines, const std::array<std::string_view, 3>& texts) {
    std::array<std::string, 3> cp437;
    for (std::size_t i = 0; i < lines.size(); ++i) cp437[i] = HomeText(ToCp437(lines[i]));
    return std::string(texts[static_cast<std::size_t>(AskWhichPayments(cp437, kQuestionTop) - 1)]);
}

}  // namespace

// A security gets a row only if its file is read, its kind and holding qualify, and it passes both
// selections. Rows keep the order of the index; sorting is left to LiquidityRowsInPrintOrder.
LiquidityPlanData ReadLiquidityPlan(std::string_view folder, const std::vector<SecurityListEntry>& index,
                                    const LiquiditySelection& selection) {
    LiquidityPlanData data;
    LiquiditySums& sums = data.sums;
    for (const SecurityListEntry& entry : index) {
        LiquidityRow row{entry.wpk, entry.name, {}, 0};
        if (!ReadSecurityFileIn(folder, entry.wpk, row.security)) continue;
        const SecurityRecord& s = row.security;
        // A fund's distributions are expected as a share's dividends.
        const SecurityKind kind = TradedLikeShares(s.kind) ? SecurityKind::Share : KindOf(s.kind);
        // Contracts pay nothing.
        if ((kind != SecurityKind::Share && kind != SecurityKind::Bond) || !(s.holding > 0)) continue;
        // In the security's own currency and never converted in the row: a holding of 5000 at rate
        // 6 with a priceFactor of 0.01 gives 300.
        row.expected = s.holding * s.couponRate * s.priceFactor;
        // Only "D" shuts out bonds and only "Z" shuts out shares, so "A" lets both through.
        const bool wanted = kind == SecurityKind::Bond ? selection.type != "D" : selection.type != "Z";
        if (!wanted) continue;
        // Stays null when the currency selection excludes the security or its currency counts as
        // neither home nor foreign. Either way the row is dropped below, so rows and sums always
        // cover the same securities.
        Amount* sum = nullptr;
        Amount amount = row.expected;
        if (IsHomeCurrency(s.foreignCurrency) && selection.currency != "F") {
            sum = kind == SecurityKind::Bond ? &sums.dmInterest : &sums.dmDividends;
        } else if (IsForeignCurrency(s.foreignCurrency) && selection.currency != "D") {
            sum = kind == SecurityKind::Bond ? &sums.foreignInterest : &sums.foreignDividends;
            // Only the sum is converted: an expected 300 at a rate of 1.5 adds 450 here, while the
            // row still shows 300.
            amount = row.expected * s.fxRate;
        }
        if (sum == nullptr) continue;
        *sum += amount;
        data.rows.push_back(std::move(row));
    }
    return data;
}

// Builds one fixed-width line whose columns must match header3 and header4 of LiquidityPlanPage.
// The line is also part of the sort key, so changing its layout can change the order of rows that
// share a day.
std::string LiquidityLine(const LiquidityRow& row) {
    const SecurityRecord& s = row.security;
    const bool bond = KindOf(s.kind) == SecurityKind::Bond;
    std::string line;
    line.reserve(90);
    // A date too short for day and month keeps its columns (and the sort key its length).
    line += PaddedText(Part(s.couponDate, 0, 4), 4);
    line += "xx";
    // With a two-character currency both variants are three characters wide, which keeps the
    // columns after them aligned.
    line += bond ? " " + s.currency : std::string(" St");
    line += FormatNumber(s.holding, 6, 2);
    line += ' ';
    line += PaddedText(row.name, kNameWidth);
    line += s.currency;
    line += FormatNumber(s.couponRate, 5, 3);
    line += bond ? "% " : "  ";
    line += s.currency;
    line += FormatNumber(row.expected, 8, 2);
    // Both branches add five characters, given two from the date, so that the exchange rate starts
    // in the same column for bonds and shares.
    if (bond) {
        line += " '";
        line += LastCharacters(s.couponDate, 2);
        line += ' ';
    } else {
        line += "     ";
    }
    if (IsForeignCurrency(s.foreignCurrency)) line += "ca" + FormatNumber(s.fxRate, 3, 2);
    return line;
}

// The returned pointers point into data.rows, so data must outlive them and its rows must not be
// changed meanwhile.
std::vector<const LiquidityRow*> LiquidityRowsInPrintOrder(const LiquidityPlanData& data) {
    // Month and day in front, so that the plan runs in calendar order whatever the year.
    std::vector<std::string> keyed(1);
    // Element 0 is an unused placeholder because the sort below works on positions 1 to size - 1.
    // With no rows the upper bound is 0 and the result is empty.
    keyed.reserve(data.rows.size() + 1);
    std::multimap<std::string, const LiquidityRow*> rowOfLine;
    for (const LiquidityRow& row : data.rows) {
        // Padding to four characters keeps both substr calls in range even for an empty date. A
        // date starting "1503" gives the key "0315", which sorts before "0401" from "0104".
        const std::string date = PaddedText(row.security.couponDate, 4);
        keyed.push_back(date.substr(2, 2) + date.substr(0, 2) + LiquidityLine(row) + std::string(10, ' '));
        rowOfLine.emplace(keyed.back(), &row);
    }
    SortStrings(keyed, 1, static_cast<int>(keyed.size()) - 1);
    // Rows whose lines are alike print alike, so each line takes the first row left with it.
    std::vector<const LiquidityRow*> rows;
    rows.reserve(data.rows.size());
    for (std::size_t i = 1; i < keyed.size(); ++i) {
        // The sorted text is the only way back to its row, so SortStrings may rearrange the
        // strings but must not alter them; otherwise find returns end() and the next line
        // dereferences it.
        const auto found = rowOfLine.find(keyed[i]);
        rows.push_back(found->second);
        // Removing the used entry makes a second identical line find the other row instead of the
        // same one twice.
        rowOfLine.erase(found);
    }
    return rows;
}

ListBuffer LiquidityPlanPage(const LiquidityPlanData& data, const PageFacts& facts) {
    // Labels take their currency from the facts passed in, whereas Ask calls HomeText without one.
    const auto home = [&facts](std::string_view text) { return HomeText(text, facts.currency); };

    const LiquiditySums& s = data.sums;
    ListBuffer page;
    page.header1 = " Liquiditätsplan für das Depot "_cp + facts.depotNumber + "  -  " + facts.ownerName + ", " +
                   facts.ownerFirstName;
    page.header3 = "Termin Wä   Betrag Gattung        Zinss./Divid   Zinsbetrag  Ende Wä-Kurs"_cp;
    page.header4 = "+----+ +---------+ +-------------++----------+ +-----------++----+--------+";
    page.title = "Liquiditätsplan"_cp;

    for (const LiquidityRow* row : LiquidityRowsInPrintOrder(data)) AddListLine(page, LiquidityLine(*row) + std::string(10, ' '));

    const auto figure = [](Amount value) { return FormatNumber(value, 8, 2); };
    AddListLine(page, "");
    AddListLine(page, "");
    AddListLine(page, home("Zinserträge aus DM - Bestand                : DM"_cp) + figure(s.dmInterest));
    AddListLine(page, home("Zinserträge aus FW - Bestand (alte FW-Kurse): DM"_cp) + figure(s.foreignInterest));
    AddListLine(page, home("Dividendenerträge aus DM - Bestand          : DM"_cp) + figure(s.dmDividends));
    AddListLine(page, home("Dividenden  aus FW - Bestand (alte FW-Kurse): DM") + figure(s.foreignDividends));
    AddListLine(page, "                                              -------------");
    // The foreign sums were already converted in ReadLiquidityPlan, so the four can be added
    // directly.
    AddListLine(page, home("insgesamt ca. (unter Vorbehalt FW-Kurse)    : DM") +
                          figure(s.dmInterest + s.foreignInterest + s.dmDividends + s.foreignDividends));
    AddListLine(page, "                                              =============");
    return page;
}

ListBuffer BuildLiquidityPlan(const Depot& depot, const LiquiditySelection& selection) {
    return LiquidityPlanPage(ReadLiquidityPlan(depot.folder, depot.securities, selection), FactsOf(depot));
}

// The sorted list is rebuilt before the depot is read, and the output target is chosen before it
// is queried for the help topic. The topic applies only while the list is shown on screen and is
// reset afterwards.
void ShowLiquidityPlan() {
    RebuildSortedSecurityList();
    app.helpTopic = kHelpNone;
    DrawBackdrop();
    OpenWindow(kTopWindow, "Liquiditätsplan"_cp, 0, 0, 76, 23, 0);
    ActivateWindow(kTopWindow);
    for (std::string_view text : kIntroduction) WriteWindowText(kTopWindow, ToCp437(text), true);
    LiquiditySelection selection;
    selection.type = Ask(kTypeLines, kTypeTexts);
    selection.currency = Ask(kCurrencyLines, kCurrencyTexts);
    CloseWindow(kTopWindow);
    ChooseOutputTarget();
    const ListBuffer plan = BuildLiquidityPlan(OpenListDepot(), selection);
    DrawBackdrop();
    if (CurrentOutputTarget() == OutputTarget::Screen) app.helpTopic = kHelpLiquidityPlan;
    OutputList(plan);
    app.helpTopic = kHelpNone;
}

void LiquidityPlanOutput(const ListRequest& request, ListOutput& out) {
    const LiquiditySelection selection;
    const LiquidityPlanData data = ReadLiquidityPlan(FolderOf(request), SecuritiesOf(request), selection);
    out.Page(LiquidityPlanPage(data, FactsOf(request)));
    out.Header({"wpk", "gattung", "termin", "bestand", "satz", "erwartet", "waehrung", "devisenkurs"});
    // The page and header are handed over in either case; stopping here saves sorting the rows
    // again when no CSV is wanted.
    if (!out.csv) return;
    for (const LiquidityRow* row : LiquidityRowsInPrintOrder(data)) {
        const SecurityRecord& s = row->security;
        out.Row([&](CsvRow& csv) {
            // Unlike the printed line, the CSV row carries the whole coupon date and gives the
            // exchange rate for home-currency securities too. The expected amount is unconverted,
            // in the currency written beside it.
            csv.Text(row->wpk).Text(row->name).Text(s.couponDate).Number(s.holding, 2).Number(s.couponRate, 3);
            csv.Number(row->expected, 2).Text(s.currency).Number(s.fxRate, 2);
        });
    }
}

}  // namespace vermala
