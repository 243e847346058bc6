#include "reports/portfolio_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/backdrop.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "core/help_topics.h"
#include "core/security_kind.h"
#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "entry/open_depot.h"
#include "output/output_target.h"
#include "output/print_window.h"
#include "entry/entry_common.h"
#include "platform/cp437.h"
#include "platform/video.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/price_history.h"
#include "portfolio/security_number.h"
#include "portfolio/sorted_list.h"
#include "reports/report_common.h"

namespace vermala {

namespace {

// priceFactor x (holding x averageCost) x averageFxRate, in DM.
Amount InvestedAmount(const SecurityRecord& r) { return r.priceFactor * (r.holding * r.averageCost) * r.averageFxRate; }

// Lower bounds (exclusive) of the range groups, tested from the top.
struct RangeBound {
    double above;
    WpkRangeGroup group;
};
// Must stay in descending order, because RangeGroupOf takes the first bound that the number
// exceeds. 710000 fails 789999 and the bounds above it, passes 499999 and so belongs to the
// industry shares; with a low bound in front, the higher groups could not be reached.
constexpr RangeBound kRangeBounds[] = {
    {849939, kRangeOtherShares},     {846939, kRangeFundShares},     {839999, kRangeInsuranceShares},
    {819999, kRangeTransportShares}, {789999, kRangeBankShares},     {499999, kRangeIndustryShares},
    {399999, kRangeForeignBonds},    {349999, kRangeIndustryBonds},  {199999, kRangeBankBonds},
    {0, kRangePublicBonds},
};

// Chart labels of the range groups, by group number.
constexpr std::string_view kRangeLabels[kWpkRangeGroups] = {
    " öffentl. Anl.    : ", " Banken,Hypoth.   : ", " Industrieanl.    : ", " ausländische Anl.: ",
    " Industrie        : ", " Banken           : ", " Verkehr          : ", " Versicherung     : ",
    " Investmentfonds  : ", " sonstiges        : ",
};

constexpr int kBarColumn = 55;     // the double line; the bar follows it
// The scale under the chart is drawn for this length, six columns to 25 %, so the two have to
// change together.
constexpr int kBarFull = 24;       // shade blocks for 100 %
constexpr char kShade = '\xB1';    // medium shade block
constexpr char kDoubleBar = '\xBA';  // double vertical line
constexpr int kPromptRow = 15, kRatePromptRow = 17;

// A number in a print format of `digits` places, a point and `decimals` places, right-aligned;
// one that does not fit is shown whole behind a "%".
std::string UsingNumber(double value, int digits, int decimals) {
    // Adding 0.5 before floor rounds halves upwards, for negative numbers too: 0.125 becomes 0.13
    // and -0.125 becomes -0.12 with two decimals.
    const double scale = std::pow(10.0, decimals);
    double rounded = std::floor(value * scale + 0.5) / scale;
    if (rounded == 0) rounded = 0;  // no "-0.00"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    // A minus sign uses up one of the digit places. With 4 and 2 the width is 7: 12.5 gives "
    // 12.50", while 12345.67 needs 8 characters and comes out as "%12345.67", which pushes the
    // rest of its line to the right.
    const std::size_t width = static_cast<std::size_t>(digits + 1 + decimals);
    const std::string s = text;
    if (s.size() > width) return "%" + s;
    return std::string(width - s.size(), ' ') + s;
}

// Gives exactly `width` characters, cutting a longer name and filling a shorter one with blanks,
// so that the columns behind it stay in place.
std::string PaddedName(std::string_view name, std::size_t width) {
    std::string text(name.substr(0, std::min(name.size(), width)));
    text.resize(width, ' ');
    return text;
}

bool IsShare(const SecurityRecord& r) { return TradedLikeShares(r.kind); }
bool IsBond(const SecurityRecord& r) { return KindOf(r.kind) == SecurityKind::Bond; }

// One valuation line (parts run on, as the list's columns expect).
std::string HoldingLine(const ValuationHolding& h, HomeCurrency currency) {
    const SecurityRecord& r = h.record;
    const std::string unit = IsShare(r) ? " " + r.currency : IsBond(r) ? std::string("  %") : std::string();
    const Amount value = MarketValue(r);
    const Amount gain = value - InvestedAmount(r);
    std::string line = FormatNumber(r.holding, 6, 2) + " " + PaddedName(h.name, 8) + " ";
    line += unit + FormatNumber(r.averageCost, 5, 2);
    line += unit + FormatNumber(r.lastPrice, 4, 2);
    line += HomeColumn(" DM", currency) + FormatNumber(value, 6, 2);
    line += HomeColumn(" DM", currency) + FormatNumber(gain, 8, 2);
    if (IsForeignCurrency(r.foreignCurrency)) line += FormatNumber(r.fxRate, 4, 2);
    return line;
}

// The text up to the double line at column 55, then the line and the bar.
std::string BarLine(std::string text, int blocks) {
    // resize also cuts text that is too long, so the double line stands in column 55 whatever the
    // label and figures need.
    text.resize(kBarColumn - 1, ' ');
    // The clamp must come before the cast: a group with a negative value would otherwise turn into
    // a huge unsigned length. Values above the total stop at 24 blocks.
    return text + kDoubleBar + std::string(static_cast<std::size_t>(std::clamp(blocks, 0, kBarFull)), kShade);
}

// A heading before the bar: "EUR" where it fits, the two-letter code where the longer name
// would run into the bar.
std::string BarHeading(std::string_view text, HomeCurrency currency) {
    std::string named = HomeText(text, currency);
    if (named.size() < static_cast<std::size_t>(kBarColumn)) return named;
    return HomeColumn(text, currency);
}

// A group line; with a total of 0 every share is 0.00 % and every bar empty.
std::string GroupLine(std::string_view label, Amount value, Amount total, HomeCurrency currency) {
    double percent = 0;
    int blocks = 0;
    if (total != 0) {
        percent = static_cast<double>(static_cast<Amount>(value * 100 / total));
        blocks = static_cast<int>(std::floor(static_cast<double>(static_cast<Amount>(value * kBarFull / total))));
    }
    return BarLine(ToCp437(label) + UsingNumber(percent, 4, 2) + HomeText("%   = DM ", currency) + UsingNumber(value, 7, 2),
                   blocks);
}

// The entries of "aktienso.dat": securityCount of them, as far as the file holds them. The
// sorted file may well be shorter (a DTB numbered "-..." is never sorted in), so its end is
// no error.
std::vector<SecurityListEntry> ReadSortedEntries() {
    std::vector<SecurityListEntry> entries;
    ForEachSecurityListEntryIn(
        app.depotPath, "aktienso.dat",
        [&] { return static_cast<double>(entries.size()) < static_cast<double>(app.securityCount); },
        [&](const SecurityListEntry& entry, int) { entries.push_back(entry); });
    return entries;
}

// currentSecurity from the AK file; false (and nothing of another security left in it) when
// the file could not be read whole.
bool ReadRecordOf(std::string_view wpk) {
    app.currentSecurity = SecurityRecord{};
    return ReadSecurityFile(wpk, app.currentSecurity);
}

// The plain screen of the price entry, again after the handler's report took it.
void RedrawPriceScreen() {
    PlainTitleScreen();
    PrintText("", true);
}

// Stage 1: the current price (and rate) of every holding, typed on the plain screen.
void EnterCurrentPrices() {
    app.helpTopic = kHelpPriceEntry;
    PlainTitleScreen();
    PrintText("", true);
    const std::string prompt = "aktueller Kurs für "_cp;
    const std::string ratePrompt = "Neuer Währungskurs ="_cp;
    const std::string today = TodayDateText();
    const PriceHistory prices = ReadPriceHistoryOn(today);
    for (const SecurityListEntry& entry : ReadSortedEntries()) {
        if (!ReadRecordOf(entry.wpk)) continue;
        SecurityRecord& r = app.currentSecurity;
        // Offered is the price of today, a trade's or an import's included.
        r = WithPriceOn(prices, entry.wpk, r, today);
        if (!(r.holding > 0)) continue;
        const SecurityRecord before = r;
        SetCursor(kPromptRow, 1);
        PrintText(std::string(63, ' '), false);
        SetCursor(kPromptRow, 1);
        PrintText(prompt + entry.name + std::string(13, ' ') + UsingNumber(r.lastPrice, 6, 2), true);
        SetCursor(kPromptRow, 1);
        const std::string unit = IsShare(r) ? "    : " + r.currency + "  " : IsBond(r) ? std::string("    : %  ") : std::string();
        PrintText(prompt + entry.name + unit, false);
        // 0, an empty line or text without a number keeps the stored value.
        // 10^10 and more is refused as the booking refuses it (6): no reader would take it back.
        if (const double price = LeadingValue(ReadLinePlain()); price != 0 && !CheckedAmount(price, r.lastPrice))
            RedrawPriceScreen();
        if (IsForeignCurrency(r.foreignCurrency)) {
            SetCursor(kRatePromptRow, 1);
            PrintText(ratePrompt + r.currency + " " + UsingNumber(r.fxRate, 4, 2), true);
            SetCursor(kRatePromptRow, 1);
            PrintText(ratePrompt, false);
            if (const double rate = LeadingValue(ReadLinePlain()); rate != 0 && !CheckedAmount(rate, r.fxRate))
                RedrawPriceScreen();
            SetCursor(kRatePromptRow, 1);
            PrintText(std::string(51, ' '), false);
        }
        const FailureWatch failures;
        WriteSecurityRecord(entry.wpk);
        // What was typed is today's price in the history; a price kept as it was is none.
        if (!failures.Failed()) RecordTypedPrice(entry.wpk, before, r);
    }
}

// Stage 3 on the screen or, as a character stream, on the printer.
void ShowAllocationChart(const AllocationTotals& totals, const PageFacts& facts) {
    const bool printer = CurrentOutputTarget() == OutputTarget::Printer;
    if (printer) ClearScreen();
    ClearScreen();
    app.helpTopic = kHelpAllocation;
    bool graphics = false;
    if (!printer && app.colourMode == 1) {
        graphics = SwitchToGraphicsMode();
        if (graphics) ClearScreen();
    }
    if (printer) {
        PrintPlainLines(AllocationPrintLines(totals, facts), true);
    } else {
        for (const std::string& line : AllocationChartLines(totals, facts)) PrintText(line, true);
        WaitForKeyPrompt();
    }
    if (graphics) SwitchToTextMode();
    if (app.colourMode == 1)
        SetColours(static_cast<int>(app.foregroundColour), static_cast<int>(app.backgroundColour));
}

}  // namespace

WpkRangeGroup RangeGroupOf(std::string_view wpk) {
    // The ranges are those of the six-digit numbers; a WKN with letters names no branch.
    if (IsLetterWkn(wpk)) return kRangeOtherShares;
    const double n = LeadingValue(wpk);
    for (const RangeBound& bound : kRangeBounds)
        if (n > bound.above) return bound.group;
    return kNoRangeGroup;
}

std::vector<ValuationHolding> ReadValuationHoldings() { return ReadValuationHoldings(app.depotPath, ReadSortedEntries()); }

std::vector<ValuationHolding> ReadValuationHoldings(std::string_view folder, const std::vector<SecurityListEntry>& entries) {
    const std::string today = TodayDateText();
    return ReadValuationHoldings(folder, entries, ReadPriceHistoryOn(folder, today), today);
}

std::vector<ValuationHolding> ReadValuationHoldings(std::string_view folder, const std::vector<SecurityListEntry>& entries,
                                                    const PriceHistory& prices, std::string_view day) {
    std::vector<ValuationHolding> holdings;
    for (const SecurityListEntry& entry : entries) {
        SecurityRecord record;
        if (ReadSecurityFileIn(folder, entry.wpk, record))
            holdings.push_back(ValuationHolding{entry.wpk, entry.name, WithPriceOn(prices, entry.wpk, record, day)});
    }
    return holdings;
}

namespace {

// "Depotwertberechnung für das Depot Nr. ..." with the owner's name (CP437).
std::string ValuationTitle(const PageFacts& facts) {
    return "Depotwertberechnung für das Depot Nr. "_cp + facts.depotNumber + " -   " + facts.ownerName + ", " +
           facts.ownerFirstName;
}

}  // namespace

AllocationTotals SumAllocation(const std::vector<ValuationHolding>& holdings) {
    AllocationTotals totals;
    for (const ValuationHolding& h : holdings) {
        const SecurityRecord& r = h.record;
        if (!(r.holding > 0)) continue;
        const Amount value = MarketValue(r);
        totals.totalValue += value;
        totals.totalGain += value - InvestedAmount(r);
        if (TradedLikeShares(r.kind)) totals.shares += value;
        if (KindOf(r.kind) == SecurityKind::Bond) totals.bonds += value;
        if (KindOf(r.kind) == SecurityKind::Contract) totals.dtb += value;
        if (IsHomeCurrency(r.foreignCurrency)) totals.dmValue += value;
        // A fund is an "Investmentfonds" whatever its number's range.
        const WpkRangeGroup group = KindOf(r.kind) == SecurityKind::Fund ? kRangeFundShares : RangeGroupOf(h.wpk);
        if (group != kNoRangeGroup)
            totals.ranges[static_cast<std::size_t>(group)] += value;
    }
    return totals;
}

ListBuffer BuildValuationList(const std::vector<ValuationHolding>& holdings, const PageFacts& facts) {
    const HomeCurrency currency = facts.currency;
    ListBuffer list;
    list.header1 = ValuationTitle(facts);
    list.header3 = HomeColumn(" Stück/DM Gattung   DuKurs     akt.Kurs  KursWert      Gewinn        FWKurs"_cp, currency);
    list.header4 = "+-------+ +--------++---------++--------++----------++-----------++-------+";
    list.title = "Depot-Bestand";
    for (const ValuationHolding& h : holdings)
        if (h.record.holding > 0) AddListLine(list, HoldingLine(h, currency));
    const AllocationTotals totals = SumAllocation(holdings);
    AddListLine(list, "");
    AddListLine(list, std::string(39, ' ') + HomeColumn("DM", currency) + FormatNumber(totals.totalValue, 8, 2) +
                          HomeColumn(" DM", currency) + FormatNumber(totals.totalGain, 8, 2));
    AddListLine(list, std::string(39, ' ') + "============= =============");
    return list;
}

std::vector<std::string> AllocationChartLines(const AllocationTotals& t, const PageFacts& facts) {
    const HomeCurrency currency = facts.currency;
    const Amount total = t.totalValue;
    const std::string onlyBar = BarLine("", 0);
    std::vector<std::string> lines{"Prozentuale Portefeuilleaufteilung:"};
    lines.push_back(GroupLine(" Aktienanteil     : ", t.shares, total, currency));
    lines.push_back(GroupLine(" Rentenanteil     : ", t.bonds, total, currency));
    lines.push_back(GroupLine(" DTB - Anteil     : ", t.dtb, total, currency));
    lines.push_back(GroupLine(HomeText(" DM  - Anteil     : ", currency), t.dmValue, total, currency));
    lines.push_back(GroupLine(" Währungsanteil   : ", total - t.dmValue, total, currency));
    lines.push_back(onlyBar);
    lines.push_back(BarLine(BarHeading("Rentenanteile in % und in DM am Gesamtdepotwert in DM", currency), 0));
    for (int g = kRangePublicBonds; g <= kRangeForeignBonds; ++g)
        lines.push_back(GroupLine(kRangeLabels[g], t.ranges[static_cast<std::size_t>(g)], total, currency));
    lines.push_back(onlyBar);
    lines.push_back(BarLine(BarHeading("Aktienanteile in % und in DM am Gesamtdepotwert in DM", currency), 0));
    for (int g = kRangeIndustryShares; g <= kRangeOtherShares; ++g)
        lines.push_back(GroupLine(kRangeLabels[g], t.ranges[static_cast<std::size_t>(g)], total, currency));
    lines.push_back(std::string(kBarColumn - 1, ' ') + "+-----+-----+-----+-----+");
    lines.push_back(std::string(kBarColumn - 1, ' ') + "0%   25%   50%   75%  100%");
    return lines;
}

std::vector<std::string> AllocationPrintLines(const AllocationTotals& totals, const PageFacts& facts) {
    std::vector<std::string> lines{ValuationTitle(facts), std::string(80, '-'), "", "", "", ""};
    const std::vector<std::string> chart = AllocationChartLines(totals, facts);
    lines.insert(lines.end(), chart.begin(), chart.end());
    lines.insert(lines.end(), 4, std::string());
    return lines;
}

void ShowPortfolioValuation() {
    int focus = 2;
    const int answer = AskYesNo("Ist die Eingabe neuer Kurse|für die Wertberechnung|jetzt nötig?"_cp, focus);
    RebuildSortedSecurityList();
    // A depot open for reading only is valued at the prices it has.
    if (answer == 1 && !RefuseReadOnlyDepot()) EnterCurrentPrices();

    app.helpTopic = kHelpPortfolioValue;
    DrawBackdrop();
    ChooseOutputTarget();
    Depot depot = OpenDepotValue();
    depot.securities = ReadSortedEntries();
    const std::vector<ValuationHolding> holdings = ReadValuationHoldings(depot.folder, depot.securities);
    const PageFacts facts = FactsOf(depot);
    OutputList(BuildValuationList(holdings, facts));
    ShowAllocationChart(SumAllocation(holdings), facts);
    app.helpTopic = kHelpNone;
}

void ValuationListOutput(const ListRequest& request, ListOutput& out) {
    const std::vector<ValuationHolding> holdings = ReadValuationHoldings(FolderOf(request), SecuritiesOf(request));
    const PageFacts facts = FactsOf(request);
    out.Page(BuildValuationList(holdings, facts));
    out.Header({"wpk", "gattung", "bestand", "waehrung", "durchschnittskurs", "kurs", "devisenkurs",
                HomeField("kurswert", facts.currency), HomeField("einsatz", facts.currency),
                HomeField("gewinn", facts.currency)});
    for (const ValuationHolding& h : holdings) {
        const SecurityRecord& r = h.record;
        if (r.holding <= 0) continue;
        const Amount value = MarketValue(r), invested = InvestedAmount(r);
        out.Row([&](CsvRow& csv) {
            csv.Text(h.wpk).Text(h.name).Number(r.holding, 2).Text(r.currency).Number(r.averageCost, 2);
            csv.Number(r.lastPrice, 2).Number(r.fxRate, 2).Number(value, 2).Number(invested, 2);
            csv.Number(value - invested, 2);
        });
    }
}

void AllocationOutput(const ListRequest& request, ListOutput& out) {
    out.PlainLines(AllocationPrintLines(SumAllocation(ReadValuationHoldings(FolderOf(request), SecuritiesOf(request))),
                                         FactsOf(request)));
}

}  // namespace vermala
