#pragma once
// "Depotentwicklung": the depot at every month end from its first booking to a Stichtag —
// its value (each holding of that day at its price of that day), the money invested so far
// (purchases minus sale proceeds), the gain (value - invested + income received) and the
// time-weighted return (TTWROR) of the month and cumulated, and per year. Purchases and sales
// are the flows, valued at the day's prices so that a flow does not change the return; income
// counts as return. A table with a bar chart of value against invested, the same figures as
// CSV, and a line chart as SVG.
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "output/list_buffer.h"
#include "portfolio/price_history.h"
#include "reports/report_common.h"

namespace vermala {

// A booking of a "UM" line as the development needs it.
struct DevelopmentBooking {
    std::string date;
    std::string entryType;  // "K", "V", "D", "B"
    Amount quantity = 0;
    Amount amount = 0;  // end amount or credit in DM
};

struct DevelopmentSecurity {
    std::string wpk;
    SecurityRecord record;  // price factor, currency, and the price of days without a recorded one
    std::vector<DevelopmentBooking> bookings;
};

// The depot on one day: a month end, the Stichtag, or (year rows) the year's last of them.
struct DevelopmentRow {
    std::string date;  // TTMMJJ
    double value = 0;
    double invested = 0;
    double income = 0;        // received up to that day
    double periodReturn = 0;  // TTWROR of the month (the year), 0.05 = 5 %
    double cumulated = 0;     // TTWROR from the first booking
    double Gain() const { return value - invested + income; }
};

struct DepotDevelopment {
    std::string stichtag;
    std::vector<DevelopmentRow> months;
    std::vector<DevelopmentRow> years;
};

// The development up to the Stichtag (TTMMJJ) of these securities at the history's prices.
DepotDevelopment ComputeDevelopment(const std::vector<DevelopmentSecurity>& securities, const PriceHistory& prices,
                                    std::string_view stichtag);
// The same over the files of `folder`: "UM" and "AK" of every security, "kurse.dat" once.
DepotDevelopment ReadDepotDevelopment(std::string_view folder, const std::vector<SecurityListEntry>& securities,
                                      std::string_view stichtag);

// The page: the month table, the year table and the bar chart; title "Depotentwicklung".
ListBuffer DepotDevelopmentPage(const DepotDevelopment& data, const PageFacts& facts = OpenDepotFacts());
// A line chart of value and invested over the months, as a standalone SVG picture (UTF-8).
std::string DepotDevelopmentSvg(const DepotDevelopment& data, const PageFacts& facts = OpenDepotFacts());

// The menu entry "Depotentwicklung": the Stichtag, the output target, the page.
void ShowDepotDevelopment();
// --list entwicklung [--date TTMMJJ] [--format text|csv|svg].
void DepotDevelopmentOutput(const ListRequest& request, ListOutput& out);

}  // namespace vermala
