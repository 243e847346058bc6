#pragma once
// "Depotrendite": what every security and the whole depot earned up to a Stichtag — the
// purchases, sales and income credits of its "UM" file against the value of the holding on
// that day, summed up and as the internal rate of return (IZF, % per year, actual days / 365,
// the convention of the spreadsheets' XIRR). The builders take records and give lines, so
// the screen, the printer and the command line show the same list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "output/list_buffer.h"
#include "reports/report_common.h"

namespace vermala {

// ---- Dates and the rate -------------------------------------------------------------------

// Calendar days since 1 January 1970 of a TTMMJJ date (century by FullYear); a day beyond the
// month's end, which older depot files may hold (310294), is the month's last day.
long CalendarDay(std::string_view date);

// A payment of one day: purchases negative, sales, income and the final value positive (DM).
struct DatedFlow {
    long day = 0;  // CalendarDay
    double amount = 0;
};

// The rate r per year with sum of amount / (1 + r)^((day - first day) / 365) = 0; empty ("n.b.")
// for fewer than two days, no investment or no return, or no root between -100 % and
// +99999 % p.a. Money put in and nothing back gives -1 (-100 %). Of several roots, the first
// met walking out from 0 % on a grid of rates. The flows may come in any order; those of one
// day count together.
std::optional<double> InternalRate(std::vector<DatedFlow> flows);

// ---- The list -------------------------------------------------------------------------------

// One booking as the report needs it, from a "UM" line.
struct ReturnBooking {
    std::string date;
    std::string entryType;
    Amount amount = 0;      // end amount or credit in DM
    Amount newHolding = 0;  // the holding after the booking
    Amount quantity = 0;    // bought or sold
};

// One line of the list: a security or the whole depot.
struct ReturnLine {
    std::string wpk, name;  // CP437; empty for the depot line
    double invested = 0;    // purchases' end amounts
    double proceeds = 0;    // sales' end amounts
    double income = 0;      // dividends, interest and subscription rights as credited
    double value = 0;       // the holding on the Stichtag at the last price
    std::optional<double> rate;  // IZF per year (0.1 = 10 %), empty: "n.b."
    double Gain() const { return value + proceeds + income - invested; }
};

// A security's line from its record and its bookings (opening line dropped), up to the
// Stichtag `stichtag` (a date CheckDate accepts); the flows it counted are appended to
// `flows`. Empty when no booking of it falls on or before the Stichtag.
std::optional<ReturnLine> SecurityReturn(const SecurityListEntry& security, const SecurityRecord& record,
                                         const std::vector<ReturnBooking>& bookings, std::string_view stichtag,
                                         std::vector<DatedFlow>& flows);

// The lines of the securities and the depot line over all of them.
struct DepotReturnData {
    std::string stichtag;  // TTMMJJ
    std::vector<ReturnLine> securities;
    ReturnLine depot;
    bool depotLine = true;  // false when only one security was asked for
};

// Decimals of the DM columns and of the IZF column (% per year).
constexpr int kAmountDecimals = 0;
constexpr int kRateDecimals = 2;

// The page: headers for the depot and owner and the Stichtag, a line per security, the
// depot line and the key to the IZF column; title "Depotrendite".
ListBuffer DepotReturnPage(const DepotReturnData& data, const PageFacts& facts = OpenDepotFacts());
// The text of an IZF column entry, 8 characters: " -100,00", "   10,00", "    n.b." or, from
// 10000 % on, " *******".
std::string RateText(const std::optional<double>& rate);

// The bookings of "UM" + wpk + ".dat" after its opening line, each line read once.
std::vector<ReturnBooking> ReadReturnBookings(std::string_view folder, std::string_view wpk);
// Every security of `securities` (their "AK" and "UM" files), and the depot over them.
DepotReturnData ReadDepotReturn(std::string_view folder, const std::vector<SecurityListEntry>& securities,
                                std::string_view stichtag);

// The menu entry "Depotrendite (IZF)": a security or "A&lle", the Stichtag, the output target.
void ShowDepotReturn();
// The command line's "rendite" up to `request.date` (today without it): the page, or one
// CSV row per security and one for the whole depot.
void DepotReturnOutput(const ListRequest& request, ListOutput& out);

}  // namespace vermala
