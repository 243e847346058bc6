#pragma once
// "Steuerübersicht": the lines of the bank's yearly tax statement for the depot, computed by
// the tax engine from the depot's purchases, sales and payments, then one line per taxed
// booking of the year and the notes on what was not computed.
#include <functional>
#include <string>
#include <vector>

#include "core/records.h"
#include "output/list_buffer.h"
#include "portfolio/tax_engine.h"
#include "portfolio/tax_records.h"
#include "reports/report_common.h"

namespace vermala {

// A taxed booking of the year as its line shows it.
struct TaxStatementLine {
    TaxBooking booking;
    TaxEventResult result;
};

// One year's statement, its taxed bookings and notes.
struct TaxStatementData {
    TaxStatement statement;
    std::vector<TaxStatementLine> lines;
    std::vector<TaxNote> notes;
};

// The statements of `years` (full years; empty: every year with a booking from the
// records), computed over all of the records.
std::vector<TaxStatementData> BuildTaxStatements(const TaxRecords& records, const std::vector<int>& years);
// The same over the events `source` hands over in order (each returns false to stop), each
// statement handed to `emit` as soon as its year is complete (false: stop), so that only one
// year's lines are held; how many were handed over.
using TaxBookingSource = std::function<void(const std::function<bool(const TaxBooking&)>& each)>;
std::size_t StreamTaxStatements(const TaxBookingSource& source, const TaxSettings& settings,
                                const std::vector<int>& years, const std::function<bool(TaxStatementData&)>& emit);
// The full year of the list's year text: two digits, "alle" (every year) gives 0.
int TaxStatementYear(const std::string& yearText);

// "Verkauf", "Dividende", "Zinsen", "BezR", "VorabP" (CP437).
std::string TaxBookingKindText(const TaxBooking& booking);
// A note of the engine as the page and the CSV show it (CP437).
std::string TaxNoteText(const TaxNote& note);
// The notes every statement closes with: what the engine leaves out (CP437 lines).
std::vector<std::string> TaxStatementFixedNotes(int year);

ListBuffer TaxStatementPage(const TaxStatementData& data, const PageFacts& facts = OpenDepotFacts());

// The menu entry: year, output target, one page per year.
void ShowTaxStatement();
// The command line's "steuer" of --year (every year without it): the pages, or one CSV row
// per statement line, taxed booking and note.
void TaxStatementOutput(const ListRequest& request, ListOutput& out);

}  // namespace vermala
