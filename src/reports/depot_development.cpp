/*
 * Works out how a depot's value, invested money, income and time-weighted return developed up to a
 * Stichtag, and shows it as a text page, CSV rows or an SVG chart. StartSums lays out one slot per
 * calendar day, AddSecurity adds one security after another into those slots, and
 * FinishDevelopment runs through them once, in date order, to build the month and year rows. The
 * slots hold changes, not levels, so the securities may come in any order, but all must be added
 * before the finish. The page, the chart and the CSV rows read only the finished DepotDevelopment.
 */
#include "reports/depot_development.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "console/backdrop.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/home_currency.h"
#include "output/output_target.h"
#include "platform/cp437.h"
#include "entry/open_depot.h"
#include "portfolio/booking_history.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/price_history.h"
#include "portfolio/sorted_list.h"

namespace vermala {

namespace {

// Keeps year and month and replaces the day: 20240210 gives 20240229. A key is a month end exactly
// when it equals its own result, which is how the callers use it.
long MonthEndOf(long key) {
    const long year = key / 10000, month = key / 100 % 100;
    return year * 10000 + month * 100 + DaysInMonth(static_cast<int>(year), static_cast<int>(month));
}

// Back from a key to TTMMJJ, the century dropped: 20251231 gives "311225".
std::string DateOfKey(long key) {
    char text[16];
    std::snprintf(text, sizeof text, "%02ld%02ld%02ld", key % 100, key / 100 % 100, key / 10000 % 100);
    return text;
}

// The order key of a date of a booking, 0 for none; a day past the month's end is its last.
long BookingKey(std::string_view date) {
    std::string checked(date);
    // CheckDate works on the copy; a "0" left in it stands for no usable date, and the callers
    // take the key 0 as "leave out".
    CheckDate(checked);
    return checked == "0" ? 0 : MonthEndKey(DateOrderKey(checked));
}

// Trades move the holding and the invested money, income only the income sum. A split is neither
// and is asked for separately.
bool IsTrade(std::string_view type) { return type == "K" || type == "V"; }
bool IsIncome(std::string_view type) { return type == "D" || type == "B"; }

// The calendar as slots of 31 days a month from 1900 (a TTMMJJ date names 1950 to 2049):
// the sums of all securities per day, in memory that does not grow with the bookings.
constexpr long kFirstYear = 1900;
// A month takes 31 slots and a year 372, so 20251231 is (125 * 12 + 11) * 31 + 30 = 46871. Slots
// of days that do not exist, such as 31 February, stay in the row and are passed over when the
// rows are made.
std::size_t SlotOf(long key) {
    return static_cast<std::size_t>(((key / 10000 - kFirstYear) * 12 + key / 100 % 100 - 1) * 31 + key % 100 - 1);
}
// The inverse of SlotOf: 46871 / 372 gives 125 years, 46871 / 31 % 12 gives month index 11, 46871
// % 31 gives day index 30, which is 20251231 again. Both must change together.
long KeyOfSlot(std::size_t slot) {
    const long n = static_cast<long>(slot);
    return (kFirstYear + n / 372) * 10000 + (n / 31 % 12 + 1) * 100 + n % 31 + 1;
}

// Each security's share of every day up to the Stichtag, added into the depot's: the value of
// its holding after the day's flows as a change against the day before (a holding's value
// only changes on its own flows and prices), the part of that value the day's flows brought,
// the income and the money invested. Summed from the start they give the depot of each day.
struct DevelopmentSums {
    // 0 when the Stichtag is no usable date; the vectors are then empty and must not be indexed.
    long endKey = 0;
    long firstKey = 0;  // of the first flow of any security, 0 while there is none
    // All indexed by SlotOf and equally long. valueChange and flowValue are at market prices,
    // income and invested are the booked amounts.
    std::vector<double> valueChange, flowValue, income, invested;
    // A mark of its own, because the sums cannot tell: a dividend leaves flowValue at 0, and a
    // purchase and a sale on one day can cancel out.
    std::vector<char> flowDay;
};

DevelopmentSums StartSums(long endKey) {
    DevelopmentSums sums;
    sums.endKey = endKey;
    if (endKey == 0) return sums;
    // One more than the Stichtag's slot, so that day still has its place. Later keys lie outside
    // the vectors and have to be dropped before SlotOf is used on them.
    const std::size_t slots = SlotOf(endKey) + 1;
    sums.valueChange.assign(slots, 0.0);
    sums.flowValue.assign(slots, 0.0);
    sums.income.assign(slots, 0.0);
    sums.invested.assign(slots, 0.0);
    sums.flowDay.assign(slots, 0);
    return sums;
}

// Points into the bookings of the security being added, so it holds only as long as that vector is
// unchanged. The list is a buffer reused from security to security and emptied at the start of
// each AddSecurity.
struct Flow {
    long key = 0;
    const DevelopmentBooking* booking = nullptr;
};

// `security`'s flows and its value on every day one of them or one of its prices changes it.
void AddSecurity(DevelopmentSums& sums, const DevelopmentSecurity& security, const PriceHistory& history,
                 std::vector<Flow>& flows) {
    if (sums.endKey == 0) return;
    flows.clear();
    for (const DevelopmentBooking& booking : security.bookings) {
        const long key = BookingKey(booking.date);
        // Dropping keys past the Stichtag here is what keeps the slot index inside the vectors.
        if (key == 0 || key > sums.endKey ||
            !(IsTrade(booking.entryType) || IsIncome(booking.entryType) || booking.entryType == kSplitKind))
            continue;
        flows.push_back({key, &booking});
    }
    // Without a flow nothing was ever held, so the prices alone add nothing.
    if (flows.empty()) return;
    // Stable, so that bookings of one day keep their order: a purchase before a split is scaled by
    // it, one after it is not.
    std::stable_sort(flows.begin(), flows.end(), [](const Flow& a, const Flow& b) { return a.key < b.key; });
    if (sums.firstKey == 0 || flows.front().key < sums.firstKey) sums.firstKey = flows.front().key;

    static const std::vector<DatedPrice> kNone;
    const auto found = history.byWpk.find(security.wpk);
    const std::vector<DatedPrice>& prices = found == history.byWpk.end() ? kNone : found->second;
    const SecurityRecord& record = security.record;
    // The price of a day is the last one recorded up to it, else the record's own.
    Amount price = record.lastPrice, fxRate = record.fxRate;
    std::size_t nextPrice = 0;
    // Takes price and fxRate by reference, so each call values the holding at whatever the loop
    // has set by then.
    const auto valueOf = [&](double holding) {
        return holding == 0 ? 0.0 : holding * price * record.priceFactor * fxRate;
    };
    double holding = 0, value = 0;
    std::size_t next = 0;
    // Prices count only while something is held. Those of a time without a holding are caught up
    // at the next flow, so a later purchase is still valued at the newest price.
    while (next < flows.size() || (nextPrice < prices.size() && holding != 0)) {
        // The next day that changes the value: a flow, or a new price while something is held.
        long day = next < flows.size() ? flows[next].key : sums.endKey + 1;
        if (holding != 0 && nextPrice < prices.size()) day = std::min(day, static_cast<long>(prices[nextPrice].key));
        if (day > sums.endKey) break;
        // Runs before the day's flows, so that both the old and the new holding are valued at the
        // day's price. It relies on the prices being in ascending order of their keys.
        for (; nextPrice < prices.size() && prices[nextPrice].key <= day; ++nextPrice) {
            price = prices[nextPrice].price;
            // A DM security keeps its rate of 1 whatever a line says.
            if (record.foreignCurrency == 1) fxRate = prices[nextPrice].fxRate;
        }
        const std::size_t slot = SlotOf(day);
        const double before = valueOf(holding);
        bool flowed = false;
        for (; next < flows.size() && flows[next].key == day; ++next) {
            const DevelopmentBooking& b = *flows[next].booking;
            if (b.entryType == kSplitKind) {
                // The same value in more or fewer pieces: the price until the next one scales.
                if (holding != 0 && holding + b.quantity != 0) price = static_cast<Amount>(price * holding / (holding + b.quantity));
                holding += b.quantity;
                // Skips `flowed`: a split brings no money and does not mark the day as one with a
                // flow.
                continue;
            }
            flowed = true;
            if (b.entryType == "K") {
                holding += b.quantity;
                sums.invested[slot] += b.amount;
            } else if (b.entryType == "V") {
                holding -= b.quantity;
                sums.invested[slot] -= b.amount;
            } else {
                sums.income[slot] += b.amount;
            }
        }
        // Say 100 pieces stood at 50, the price goes to 55 and 10 are bought that day: before is
        // 5500, after 6050. flowValue gets 550 and valueChange 1050, so the 500 of price gain can
        // be told from the new money.
        const double after = valueOf(holding);
        if (flowed) {
            sums.flowDay[slot] = 1;
            sums.flowValue[slot] += after - before;
        }
        sums.valueChange[slot] += after - value;
        // Kept per security as the base of its next change; leaving it out would count the whole
        // value again each time.
        value = after;
    }
}

// The depot's rows: every day with a flow, every month end and the Stichtag, in order.
DepotDevelopment FinishDevelopment(const DevelopmentSums& sums, std::string_view stichtag) {
    DepotDevelopment data;
    data.stichtag = std::string(stichtag);
    if (sums.firstKey == 0 || sums.endKey == 0) return data;
    double value = 0, invested = 0, income = 0, valueBefore = 0;
    double monthFactor = 1, yearFactor = 1, totalFactor = 1;
    const std::size_t first = SlotOf(sums.firstKey), last = SlotOf(sums.endKey);
    // The running sums take in each slot, also those that yield no row; only then is the slot
    // judged.
    for (std::size_t slot = 0; slot <= last; ++slot) {
        value += sums.valueChange[slot];
        invested += sums.invested[slot];
        income += sums.income[slot];
        if (slot < first) continue;
        const long day = KeyOfSlot(slot);
        const bool monthEnd = day == MonthEndOf(day);
        // A skipped day leaves valueBefore alone, so its price changes go into the factor of the
        // next day that is looked at. Income is not lost, since its days are marked as flow days.
        if (!sums.flowDay[slot] && !monthEnd && day != sums.endKey) continue;
        // The return up to this day: the holdings as they were, at the day's prices, and the income.
        const double before = value - sums.flowValue[slot];
        // Nothing was held before on the first purchase or after a complete sale; such a day gives
        // no return and only sets the new base.
        if (valueBefore > 0) {
            // In the example of 5000, 5500 and 6050 this is (6050 - 550) / 5000 = 1.1, a return of
            // 10 percent. The 550 of new money does not count.
            const double factor = (before + sums.income[slot]) / valueBefore;
            monthFactor *= factor;
            yearFactor *= factor;
            totalFactor *= factor;
        }
        // The value after the flows, so money brought in today earns its return only from the next
        // factor on.
        valueBefore = value;
        const std::string date = DateOfKey(day);
        // A day with just a flow ends a factor but adds no row. A Stichtag within a month closes
        // that month early, and one on a month end gives a single row.
        if (monthEnd || day == sums.endKey) {
            data.months.push_back({date, value, invested, income, monthFactor - 1, totalFactor - 1});
            monthFactor = 1;
        }
        // The Stichtag also closes its year, so the last year may be a part of one. totalFactor is
        // not reset and runs on through all rows.
        if ((monthEnd && day / 100 % 100 == 12) || day == sums.endKey) {
            data.years.push_back({date, value, invested, income, yearFactor - 1, totalFactor - 1});
            yearFactor = 1;
        }
    }
    return data;
}

// Rates are fractions up to here: 0.1 is shown as 10 percent.
std::string Percent(double rate) { return FormatNumber(static_cast<Amount>(rate * 100.0), 5, 2); }
std::string Money(double value) { return FormatNumber(static_cast<Amount>(value), 10, 0); }

// "12.2025" of a month end, "31.12.2025" of a Stichtag within its month.
std::string RowLabel(const std::string& date, bool monthEnd) {
    const std::string year = std::to_string(DateFullYear(date));
    // The three blanks bring "12.2025" to the ten characters of "31.12.2025", so the columns line
    // up.
    return monthEnd ? date.substr(2, 2) + "." + year + "   " : date.substr(0, 2) + "." + date.substr(2, 2) + "." + year;
}

bool IsMonthEnd(const std::string& date) {
    const long key = DateOrderKey(date);
    return key == MonthEndOf(key);
}

// Serves months and years alike; the order and widths must match the two heading lines of the
// page.
std::string RowText(const DevelopmentRow& row, const std::string& label) {
    return PaddedText(label, 10) + Money(row.value) + Money(row.invested) + Money(row.Gain()) + "  " +
           Percent(row.periodReturn) + "  " + Percent(row.cumulated);
}

// The longest bar. With the 11 characters of label before it, it stays within the 62 of the
// heading's rule.
constexpr int kBarWidth = 50;
constexpr char kValueBlock = '\xDB';     // full block
constexpr char kInvestedBlock = '\xB1';  // medium shade, as the allocation chart

}  // namespace

// The same steps as ReadDepotDevelopment for bookings already in memory; only where the securities
// come from differs.
DepotDevelopment ComputeDevelopment(const std::vector<DevelopmentSecurity>& securities, const PriceHistory& prices,
                                    std::string_view stichtag) {
    DevelopmentSums sums = StartSums(BookingKey(stichtag));
    std::vector<Flow> flows;
    for (const DevelopmentSecurity& security : securities) AddSecurity(sums, security, prices, flows);
    return FinishDevelopment(sums, stichtag);
}

DepotDevelopment ReadDepotDevelopment(std::string_view folder, const std::vector<SecurityListEntry>& securities,
                                      std::string_view stichtag) {
    const PriceHistory prices = ReadPriceHistoryIn(folder);
    DevelopmentSums sums = StartSums(BookingKey(stichtag));
    // One security's bookings at a time: the depot's sums take them in.
    DevelopmentSecurity security;
    std::vector<Flow> flows;
    for (const SecurityListEntry& entry : securities) {
        security.wpk = entry.wpk;
        // The record is reused for each security, so it is reset lest values of the one before
        // remain.
        security.record = SecurityRecord{};
        security.bookings.clear();
        ForEachTransactionLineIn(folder, entry.wpk, [&security](const TransactionRecord& t, const SecurityRecord&, int position) {
            // Position 0 is the opening line, which carries no booking.
            if (position > 0) security.bookings.push_back({t.date, t.entryType, t.quantity, t.amount});
        });
        // A security whose record cannot be read is left out with all its bookings, as there is no
        // price factor or fallback price to value it by.
        if (security.bookings.empty() || !ReadSecurityFileIn(folder, entry.wpk, security.record)) continue;
        AddSecurity(sums, security, prices, flows);
    }
    return FinishDevelopment(sums, stichtag);
}

ListBuffer DepotDevelopmentPage(const DepotDevelopment& data, const PageFacts& facts) {
    ListBuffer page;
    page.header1 = "Depotentwicklung für das Depot Nr. "_cp + facts.depotNumber + " -   " + facts.ownerName + ", " +
                   facts.ownerFirstName;
    const std::string& s = data.stichtag;
    // A Stichtag that is not six characters long is printed as it stands, because the parts could
    // not be cut from it.
    page.header2 = "bis " + (s.size() == 6 ? s.substr(0, 2) + "." + s.substr(2, 2) + "." + std::to_string(DateFullYear(s)) : s) +
                   HomeText(", Beträge in DM, Rendite zeitgewichtet (TTWROR)"_cp, facts.currency);
    page.header3 = "Monat           Wert   Einsatz    Gewinn   Monat %  kumul. %";
    page.header4 = std::string(62, '-');
    page.title = "Depotentwicklung";
    if (data.months.empty()) {
        AddListLine(page, "Keine Buchung bis zum Stichtag.");
        return page;
    }
    for (const DevelopmentRow& row : data.months) MoveListLine(page, RowText(row, RowLabel(row.date, IsMonthEnd(row.date))));
    AddListLine(page, "");
    AddListLine(page, "Jahr            Wert   Einsatz    Gewinn    Jahr %  kumul. %");
    for (const DevelopmentRow& row : data.years) MoveListLine(page, RowText(row, std::to_string(DateFullYear(row.date))));
    AddListLine(page, "");
    AddListLine(page, std::string("Wert ") + kValueBlock + " und Einsatz " + kInvestedBlock + " am Monatsende");
    // One scale for both kinds of bar, so that value and invested money can be compared by length.
    double largest = 0;
    for (const DevelopmentRow& row : data.months) largest = std::max({largest, row.value, row.invested});
    const auto bar = [largest](double amount, char block) {
        // Rounded down: with a largest amount of 20000, 15000 gives 37 blocks. Zero or negative
        // amounts, such as more taken out than put in, give no bar.
        const int length = largest > 0 && amount > 0 ? static_cast<int>(amount * kBarWidth / largest) : 0;
        return std::string(static_cast<std::size_t>(length), block);
    };
    for (const DevelopmentRow& row : data.months) {
        MoveListLine(page, PaddedText(RowLabel(row.date, IsMonthEnd(row.date)), 11) + bar(row.value, kValueBlock));
        MoveListLine(page, std::string(11, ' ') + bar(row.invested, kInvestedBlock));
    }
    AddListLine(page, "");
    AddListLine(page, "TTWROR: Käufe und Verkäufe zum Kurs des Tages, Erträge zählen als Rendite"_cp);
    return page;
}

std::string DepotDevelopmentSvg(const DepotDevelopment& data, const PageFacts& facts) {
    constexpr double kWidth = 800, kHeight = 400, kLeft = 80, kRight = 20, kTop = 40, kBottom = 50;
    double largest = 0;
    for (const DevelopmentRow& row : data.months) largest = std::max({largest, row.value, row.invested});
    // Keeps the division in `y` defined when there are no rows or no positive amount.
    if (largest <= 0) largest = 1;
    const std::size_t n = data.months.size();
    // The first month sits at the left edge, the last at the right: three months lie at 80, 430
    // and 780. A single month stays at 80 instead of dividing by 0.
    const auto x = [&](std::size_t i) { return kLeft + (n > 1 ? (kWidth - kLeft - kRight) * static_cast<double>(i) / static_cast<double>(n - 1) : 0.0);
    };
    // SVG counts downwards, so 0 lies at 350 and the largest amount at 40; a quarter of the
    // largest is at 272.5.
    const auto y = [&](double amount) { return kHeight - kBottom - (kHeight - kTop - kBottom) * amount / largest; };
    char number[64];
    // Writes through the shared `number` buffer, so the axis label has to be copied into the text
    // before the first polyline is built.
    const auto line = [&](auto figure) {
        std::string points;
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(number, sizeof number, "%s%.1f,%.1f", i ? " " : "", x(i), y(figure(data.months[i])));
            points += number;
        }
        return points;
    };
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"400\" viewBox=\"0 0 800 400\">\n"
                      "<rect width=\"800\" height=\"400\" fill=\"#ffffff\"/>\n";
    std::snprintf(number, sizeof number, "%.0f", largest);
    const std::string label(HomeLabel(facts.currency).name);
    svg += "<text x=\"80\" y=\"24\" font-family=\"sans-serif\" font-size=\"16\">Depotentwicklung Depot " +
           Cp437ToUtf8(facts.depotNumber) + "</text>\n";
    // The coordinates in these texts repeat the constants above (350 is kHeight - kBottom, 780 is
    // kWidth - kRight) and must be changed with them.
    svg += "<line x1=\"80\" y1=\"350\" x2=\"780\" y2=\"350\" stroke=\"#000000\"/>\n"
           "<line x1=\"80\" y1=\"40\" x2=\"80\" y2=\"350\" stroke=\"#000000\"/>\n";
    svg += "<text x=\"74\" y=\"44\" text-anchor=\"end\" font-family=\"sans-serif\" font-size=\"12\">" +
           std::string(number) + "</text>\n"
           "<text x=\"74\" y=\"350\" text-anchor=\"end\" font-family=\"sans-serif\" font-size=\"12\">0</text>\n";
    if (n > 0) {
        const auto month = [](const DevelopmentRow& row) {
            return row.date.substr(2, 2) + "." + std::to_string(DateFullYear(row.date));
        };
        svg += "<text x=\"80\" y=\"370\" font-family=\"sans-serif\" font-size=\"12\">" + month(data.months.front()) +
               "</text>\n<text x=\"780\" y=\"370\" text-anchor=\"end\" font-family=\"sans-serif\" font-size=\"12\">" +
               month(data.months.back()) + "</text>\n";
        // Drawn first, so that the value line lies on top where the two meet.
        svg += "<polyline fill=\"none\" stroke=\"#ff8000\" stroke-width=\"3\" points=\"" +
               line([](const DevelopmentRow& r) { return r.invested; }) + "\"/>\n";
        svg += "<polyline fill=\"none\" stroke=\"#0000ff\" stroke-width=\"3\" points=\"" +
               line([](const DevelopmentRow& r) { return r.value; }) + "\"/>\n";
    }
    svg += "<text x=\"300\" y=\"392\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#0000ff\">Wert (" + label +
           ")</text>\n<text x=\"450\" y=\"392\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#ff8000\">Einsatz (" +
           label + ")</text>\n</svg>\n";
    return svg;
}

void ShowDepotDevelopment() {
    app.helpTopic = kHelpDepotDevelopment;
    std::string stichtag;
    if (!AskStichtag("Depotentwicklung", stichtag)) {
        // Each way out resets the topic, the cancelled question included.
        app.helpTopic = kHelpNone;
        return;
    }
    ChooseOutputTarget();
    app.helpTopic = kHelpDepotDevelopment;
    DrawBackdrop();
    const Depot depot = OpenDepotValue(true);
    OutputList(DepotDevelopmentPage(ReadDepotDevelopment(depot.folder, depot.securities, stichtag), FactsOf(depot)));
    app.helpTopic = kHelpNone;
}

void DepotDevelopmentOutput(const ListRequest& request, ListOutput& out) {
    const std::string stichtag = request.date.empty() ? TodayDateText() : request.date;
    const DepotDevelopment data = ReadDepotDevelopment(FolderOf(request), SecuritiesOf(request), stichtag);
    const PageFacts facts = FactsOf(request);
    if (request.svg) {
        const std::string svg = DepotDevelopmentSvg(data, facts);
        // The chart is already UTF-8 and is passed on as bytes, without the page and the CSV rows.
        out.Utf8Page([&svg](std::string& bytes) { bytes += svg; });
        return;
    }
    out.Page(DepotDevelopmentPage(data, facts));
    const HomeCurrency currency = facts.currency;
    out.Header({"datum", "zeile", HomeField("wert", currency), HomeField("einsatz", currency),
                HomeField("ertraege", currency), HomeField("gewinn", currency),
                "rendite_prozent", "kumuliert_prozent"});
    // The "zeile" column tells the two kinds of row apart. A Stichtag appears once as "monat" and
    // once as "jahr", so adding up all rows would count it twice.
    const auto row = [&out](const DevelopmentRow& r, std::string_view kind) {
        out.Row([&](CsvRow& csv) {
            csv.Text(r.date).Utf8(kind);
            for (const double amount : {r.value, r.invested, r.income, r.Gain()}) csv.Number(static_cast<Amount>(amount), 0);
            csv.Number(static_cast<Amount>(r.periodReturn * 100.0), 2);
            csv.Number(static_cast<Amount>(r.cumulated * 100.0), 2);
        });
    };
    for (const DevelopmentRow& r : data.months) row(r, "monat");
    for (const DevelopmentRow& r : data.years) row(r, "jahr");
}

}  // namespace vermala
