#include "reports/depot_return.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/home_currency.h"
#include "dialogs/dialog_engine.h"
#include "entry/open_depot.h"
#include "output/output_target.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "portfolio/booking_history.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/price_history.h"
#include "portfolio/sorted_list.h"
#include "reports/report_common.h"

namespace vermala {

namespace {

constexpr double kDaysPerYear = 365.0;  // the spreadsheets' XIRR: actual days / 365

// ---- The root of the rate equation ----

// A flow at `years` after the first one.
struct TimedFlow {
    double years;
    double amount;
};

// The rates the root is looked for between, as ln(1 + r), walking out from 0 %. The top is
// 99999,99 % (the column shows up to 9999,99 %, the CSV every rate found); far below -99,99 % every rate prints -100,00.
constexpr std::array<double, 34> kGridRates = {
    -0.999999999, -0.9999, -0.999, -0.99, -0.95, -0.9, -0.8, -0.7, -0.6, -0.5, -0.4, -0.3,
    -0.2, -0.1, -0.05, 0.0, 0.05, 0.1, 0.2, 0.3, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 5.0, 10.0,
    20.0, 50.0, 100.0, 200.0, 500.0, 999.99994,
};
constexpr std::size_t kGridZero = 15;  // kGridRates[kGridZero] == 0

// The sum of amount x (1 + r)^-years at u = ln(1 + r), scaled by a positive factor that keeps
// the terms finite for every u (the largest term is at most |amount|): the sign and the roots
// are those of the sum itself.
double ScaledPresentValue(const std::vector<TimedFlow>& flows, double u) {
    const double shift = u < 0 ? flows.back().years : 0.0;
    double sum = 0;
    for (const TimedFlow& f : flows) sum += f.amount * std::exp(-u * (f.years - shift));
    return sum;
}

int Sign(double value) { return (value > 0) - (value < 0); }

// Brent's method between a and b, whose values fa and fb have opposite signs.
double RefineRoot(const std::vector<TimedFlow>& flows, double a, double fa, double b, double fb) {
    double c = a, fc = fa, d = b - a, e = d;
    for (int iteration = 0; iteration < 200; ++iteration) {
        if (Sign(fb) == Sign(fc)) {
            c = a, fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b, b = c, c = a;
            fa = fb, fb = fc, fc = fa;
        }
        const double tolerance = 4e-16 * std::fabs(b) + 1e-15;
        const double middle = 0.5 * (c - b);
        if (std::fabs(middle) <= tolerance || fb == 0) return b;
        if (std::fabs(e) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
            // Inverse quadratic (or secant) step, taken only while it stays inside and shrinks.
            double p, q;
            const double s = fb / fa;
            if (a == c) {
                p = 2 * middle * s;
                q = 1 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2 * middle * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0) q = -q;
            p = std::fabs(p);
            if (2 * p < std::min(3 * middle * q - std::fabs(tolerance * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = middle, e = d;
            }
        } else {
            d = middle, e = d;
        }
        a = b, fa = fb;
        b += std::fabs(d) > tolerance ? d : (middle > 0 ? tolerance : -tolerance);
        fb = ScaledPresentValue(flows, b);
    }
    return b;
}

// The rate of flows that put money in and take money out on at least two days.
std::optional<double> SolveRate(const std::vector<TimedFlow>& flows) {
    std::array<double, kGridRates.size()> u{}, value{};
    for (std::size_t i = 0; i < kGridRates.size(); ++i) u[i] = std::log1p(kGridRates[i]);
    value[kGridZero] = ScaledPresentValue(flows, u[kGridZero]);
    if (value[kGridZero] == 0) return 0.0;
    // Walk out from 0 % on both sides in turn; the first change of sign holds the root.
    std::size_t below = kGridZero, above = kGridZero;
    while (below > 0 || above + 1 < kGridRates.size()) {
        if (below > 0) {
            const std::size_t i = --below;
            value[i] = ScaledPresentValue(flows, u[i]);
            if (Sign(value[i]) != Sign(value[i + 1]))
                return std::expm1(RefineRoot(flows, u[i], value[i], u[i + 1], value[i + 1]));
            // Towards -100 % the latest flow outweighs all others: a change of sign beyond the
            // grid's bottom is a rate that prints as -100,00 %.
            if (i == 0 && Sign(flows.back().amount) != Sign(value[0])) return kGridRates[0];
        }
        if (above + 1 < kGridRates.size()) {
            const std::size_t i = ++above;
            value[i] = ScaledPresentValue(flows, u[i]);
            if (Sign(value[i]) != Sign(value[i - 1]))
                return std::expm1(RefineRoot(flows, u[i - 1], value[i - 1], u[i], value[i]));
        }
    }
    return std::nullopt;
}

// ---- The depot's flows, day by day ----

// One sum per calendar day that a TTMMJJ date can name (1950 to 2049).
constexpr long kFirstDay = -7305;  // 1 January 1950
constexpr long kDayCount = 36525;  // to 31 December 2049

struct DayTotals {
    std::vector<double> amount = std::vector<double>(kDayCount, 0.0);
    std::vector<char> used = std::vector<char>(kDayCount, 0);

    void Add(const DatedFlow& flow) {
        const long at = flow.day - kFirstDay;
        if (at < 0 || at >= kDayCount) return;
        amount[static_cast<std::size_t>(at)] += flow.amount;
        used[static_cast<std::size_t>(at)] = 1;
    }
    std::vector<DatedFlow> Flows() const {
        std::vector<DatedFlow> flows;
        for (long at = 0; at < kDayCount; ++at)
            if (used[static_cast<std::size_t>(at)] != 0) flows.push_back({at + kFirstDay, amount[static_cast<std::size_t>(at)]});
        return flows;
    }
};

// ---- The page ----

constexpr std::size_t kNameWidth = 8;
// Whole DM in 10 places: a depot's sums over the years pass a million, which two decimals in
// the 73 columns the viewer shows could not hold.
constexpr int kAmountWidth = 10;
constexpr int kRateWidth = 5;  // the IZF column, 8 characters with two decimals

// "31.12.96" of "311296".
std::string DottedDate(std::string_view date) {
    return std::string(date.substr(0, 2)) + "." + std::string(date.substr(2, 2)) + "." + std::string(date.substr(4, 2));
}

std::string FiguresText(const ReturnLine& line) {
    std::string text;
    for (const double figure : {line.invested, line.proceeds, line.income, line.value, line.Gain()})
        AppendFormattedNumber(text, static_cast<Amount>(figure), kAmountWidth, kAmountDecimals);
    return text + RateText(line.rate);
}

bool IsBooking(std::string_view type) {
    return type == "K" || type == "V" || type == "D" || type == "B" || type == kSplitKind;
}

// The order key of a date the date check accepts, or 0; a day past the month's end is its
// last day (300226 is 28.02.2026 as a Stichtag and as a booking). Six digits are read here
// directly (for them the check is day 1-31 and month 1-12): a million bookings would
// otherwise spend most of their time reading each date three times.
long CheckedDateKey(std::string_view date) {
    if (date.size() == 6 && std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const auto two = [&date](std::size_t at) { return (date[at] - '0') * 10 + (date[at + 1] - '0'); };
        const int day = two(0), month = two(2), year = two(4);
        if (day < 1 || day > 31 || month < 1 || month > 12) return 0;
        return MonthEndKey(static_cast<long>(FullYear(year)) * 10000L + month * 100L + day);
    }
    return IsStoredDate(date) ? MonthEndKey(DateOrderKey(date)) : 0;
}

// Calendar days since 1 January 1970 of an order key (year x 10000 + month x 100 + day).
long DayOfKey(long key) {
    long year = key / 10000, month = std::clamp(key / 100 % 100, 1L, 12L);
    const long day = std::max(MonthEndKey(year * 10000 + month * 100 + key % 100) % 100, 1L);
    // Days from the civil date (March-based years, so the leap day ends a year).
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

long CalendarDay(std::string_view date) { return DayOfKey(DateOrderKey(date)); }

std::optional<double> InternalRate(std::vector<DatedFlow> flows) {
    std::stable_sort(flows.begin(), flows.end(), [](const DatedFlow& a, const DatedFlow& b) { return a.day < b.day; });
    std::vector<DatedFlow> days;
    for (const DatedFlow& flow : flows) {
        if (!days.empty() && days.back().day == flow.day)
            days.back().amount += flow.amount;
        else
            days.push_back(flow);
    }
    if (days.size() < 2) return std::nullopt;
    const bool paidIn = std::any_of(days.begin(), days.end(), [](const DatedFlow& f) { return f.amount < 0; });
    const bool paidOut = std::any_of(days.begin(), days.end(), [](const DatedFlow& f) { return f.amount > 0; });
    if (paidIn && !paidOut) return -1.0;  // everything lost
    if (!paidIn || !paidOut) return std::nullopt;
    std::vector<TimedFlow> timed;
    for (const DatedFlow& f : days)
        if (f.amount != 0) timed.push_back({static_cast<double>(f.day - days.front().day) / kDaysPerYear, f.amount});
    return SolveRate(timed);
}

std::optional<ReturnLine> SecurityReturn(const SecurityListEntry& security, const SecurityRecord& record,
                                         const std::vector<ReturnBooking>& bookings, std::string_view stichtag,
                                         std::vector<DatedFlow>& flows) {
    flows.clear();
    const long stichtagKey = CheckedDateKey(stichtag);
    ReturnLine line;
    line.wpk = security.wpk;
    line.name = security.name;
    bool counted = false;
    // The holding on the Stichtag is every trade dated up to it: while the file's bookings
    // all count, the holding the last of them left; after one dated later (or back-dated ones
    // after it), each further counted trade's quantity.
    bool allCounted = true;
    Amount holding = 0;
    for (const ReturnBooking& booking : bookings) {
        if (!IsBooking(booking.entryType)) continue;
        const long key = CheckedDateKey(booking.date);
        if (key == 0 || key > stichtagKey) {
            allCounted = false;
            continue;
        }
        if (allCounted)
            holding = booking.newHolding;
        else if (booking.entryType == "K" || booking.entryType == kSplitKind)
            holding += booking.quantity;
        else if (booking.entryType == "V")
            holding -= booking.quantity;
        counted = true;
        // A split changes the pieces, not the money.
        if (booking.entryType == kSplitKind) continue;
        const double amount = booking.amount;
        const long day = DayOfKey(key);
        if (booking.entryType == "K") {
            line.invested += amount;
            flows.push_back({day, -amount});
        } else {
            (booking.entryType == "V" ? line.proceeds : line.income) += amount;
            flows.push_back({day, amount});
        }
    }
    if (!counted) return std::nullopt;
    SecurityRecord onStichtag = record;
    onStichtag.holding = holding > 0 ? holding : 0;
    line.value = MarketValue(onStichtag);
    flows.push_back({CalendarDay(stichtag), line.value});
    line.rate = InternalRate(flows);
    return line;
}

std::string RateText(const std::optional<double>& rate) {
    if (!rate) return "    n.b.";
    // The column's first place stays blank, apart from the gain before it: 10000 % and more
    // do not fit.
    return " " + FormatNumber(static_cast<Amount>(*rate * 100.0), kRateWidth - 1, kRateDecimals);
}

ListBuffer DepotReturnPage(const DepotReturnData& data, const PageFacts& facts) {
    ListBuffer page;
    page.header1 = "Depotrendite für das Depot Nr. "_cp + facts.depotNumber + " -   " + facts.ownerName + ", " +
                   facts.ownerFirstName;
    page.header2 = "Stichtag "_cp + DottedDate(data.stichtag) +
                   HomeText(", Beträge in DM, Wert zum letzten erfassten Kurs"_cp, facts.currency);
    page.header3 = "WPK    Gattung    Einsatz    Erlöse   Erträge      Wert    Gewinn   IZF %"_cp;
    page.header4 = std::string(73, '-');
    page.title = "Depotrendite";
    for (const ReturnLine& line : data.securities) {
        std::string text = PaddedText(line.wpk, 6) + " " + PaddedText(line.name, kNameWidth);
        MoveListLine(page, text + FiguresText(line));
    }
    if (data.depotLine) {
        AddListLine(page, "");
        AddListLine(page, PaddedText("Gesamtdepot", 15) + FiguresText(data.depot));
    }
    AddListLine(page, "");
    AddListLine(page, "IZF: interner Zinsfuß in % p.a. (Tage/365), n.b.: nicht bestimmbar"_cp);
    return page;
}

std::vector<ReturnBooking> ReadReturnBookings(std::string_view folder, std::string_view wpk) {
    std::vector<ReturnBooking> bookings;
    ForEachTransactionLineIn(folder, wpk, [&bookings](const TransactionRecord& booking, const SecurityRecord& after, int position) {
        if (position > 0) bookings.push_back({booking.date, booking.entryType, booking.amount, after.holding, booking.quantity});
    });
    return bookings;
}

DepotReturnData ReadDepotReturn(std::string_view folder, const std::vector<SecurityListEntry>& securities,
                                std::string_view stichtag) {
    DepotReturnData data;
    data.stichtag = std::string(stichtag);
    DayTotals depot;
    std::vector<DatedFlow> flows;
    const PriceHistory prices = ReadPriceHistoryOn(folder, stichtag);
    for (const SecurityListEntry& security : securities) {
        const std::vector<ReturnBooking> bookings = ReadReturnBookings(folder, security.wpk);
        if (bookings.empty()) continue;
        SecurityRecord record;
        if (!ReadSecurityFileIn(folder, security.wpk, record)) continue;
        // The holding is valued at its price of the Stichtag; one recorded before a split is
        // a price of the old pieces.
        SecurityRecord priced = WithPriceOn(prices, security.wpk, record, stichtag);
        if (const DatedPrice* recorded = RecordedPriceOn(prices, security.wpk, stichtag))
            for (const ReturnBooking& b : bookings) {
                const long key = CheckedDateKey(b.date);
                const double before = static_cast<double>(b.newHolding) - b.quantity;
                if (b.entryType == kSplitKind && key > recorded->key && key <= CheckedDateKey(stichtag) &&
                    before > 0 && b.newHolding > 0)
                    priced.lastPrice = static_cast<Amount>(priced.lastPrice * before / b.newHolding);
            }
        std::optional<ReturnLine> line = SecurityReturn(security, priced, bookings, stichtag, flows);
        if (!line) continue;
        for (const DatedFlow& flow : flows) depot.Add(flow);
        data.depot.invested += line->invested;
        data.depot.proceeds += line->proceeds;
        data.depot.income += line->income;
        data.depot.value += line->value;
        data.securities.push_back(std::move(*line));
    }
    data.depot.rate = InternalRate(depot.Flows());
    return data;
}

void ShowDepotReturn() {
    RebuildSortedSecurityList();
    const std::string wpk = ChooseReportSecurity();
    if (IsNoSecurity(wpk)) return;
    app.helpTopic = kHelpDepotReturn;
    std::string stichtag;
    if (!AskStichtag("Depotrendite", stichtag)) {
        app.helpTopic = kHelpNone;
        return;
    }
    ChooseOutputTarget();
    app.helpTopic = kHelpDepotReturn;
    DrawBackdrop();
    std::vector<SecurityListEntry> securities;
    const Depot depot = OpenListDepot();
    if (ChosenReportSecurities(depot, wpk, securities)) {
        DepotReturnData data = ReadDepotReturn(depot.folder, securities, stichtag);
        data.depotLine = IsAllSecurities(wpk);
        OutputList(DepotReturnPage(data, FactsOf(depot)));
    }
    app.helpTopic = kHelpNone;
}

void DepotReturnOutput(const ListRequest& request, ListOutput& out) {
    const std::string stichtag = request.date.empty() ? TodayDateText() : request.date;
    const DepotReturnData data = ReadDepotReturn(FolderOf(request), SecuritiesOf(request), stichtag);
    const PageFacts facts = FactsOf(request);
    out.Page(DepotReturnPage(data, facts));
    const HomeCurrency currency = facts.currency;
    out.Header({"wpk", "gattung", HomeField("einsatz", currency), HomeField("erloese", currency),
                HomeField("ertraege", currency), HomeField("wert", currency), HomeField("gewinn", currency),
                "izf_prozent"});
    const auto row = [&out](const ReturnLine& line, std::string_view name) {
        out.Row([&](CsvRow& csv) {
            const auto amount = [&csv](double value) { csv.Number(static_cast<Amount>(value), kAmountDecimals); };
            csv.Text(line.wpk).Text(name);
            amount(line.invested);
            amount(line.proceeds);
            amount(line.income);
            amount(line.value);
            amount(line.Gain());
            if (line.rate)
                csv.Number(static_cast<Amount>(*line.rate * 100.0), kRateDecimals);
            else
                csv.Utf8("");
        });
    };
    for (const ReturnLine& line : data.securities) row(line, line.name);
    row(data.depot, "Gesamtdepot");
}

}  // namespace vermala
