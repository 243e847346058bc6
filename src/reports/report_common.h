#pragma once
// What the lists share: the securities index read once, choosing one security or all of
// them, the year question and the "Welche Zahlungen ?" choice, and the small text pieces of
// fixed list columns.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/home_currency.h"
#include "core/records.h"

#include "core/security_kind.h"

namespace vermala {

// ---- What a page shows besides the records ------------------------------------------------

// The depot a page is about: the currency its amounts are in, its number and owner (CP437).
// The builders take it as an argument; the menus and the command line hand them the open
// depot's.
struct PageFacts {
    HomeCurrency currency = HomeCurrency::Dm;
    std::string depotNumber, ownerName, ownerFirstName;
};
PageFacts OpenDepotFacts();

// ---- The securities of a depot ----------------------------------------------------------

// The entries of `depotPath` + `fileName` ("aktienso.dat" or "aktienli.dat") in file order:
// at most `securityCount`, fewer when the file ends first. A failed open or read goes to
// the error handler and leaves the entries read until then.
std::vector<SecurityListEntry> ReadSecurityIndex(std::string_view fileName);
// The first entry with this WPK, or nullptr.
const SecurityListEntry* FindSecurity(const std::vector<SecurityListEntry>& index, std::string_view wpk);

// The value of a holding as the lists compute it: lastPrice x holding x priceFactor x fxRate,
// in DM, in single precision.
Amount MarketValue(const SecurityRecord& record);

// The units a list line shows beside a figure, by kind of security.

// The securities a list runs over: every entry of `index` for kWpkAll, otherwise the one
// entry of `wpk` — none, with `missing` set, when the index does not hold it.
std::vector<SecurityListEntry> ReportSecurities(const std::vector<SecurityListEntry>& index, std::string_view wpk,
                                                bool& missing);
// The same over "aktienso.dat"; false after showing "Diese Gattung … ist nicht vorhanden"
// when the depot does not hold `wpk`.
bool ChosenReportSecurities(std::string_view wpk, std::vector<SecurityListEntry>& securities);

// "Diese Gattung (WPK:" + wpk + ") ist nicht vorhanden|Bitte eine Taste oder Maus drücken" (CP437).
std::string SecurityMissingMessage(std::string_view wpk);
// That message, waiting for a key or a click.
void ShowSecurityMissing(std::string_view wpk);

// "Kennummern" for a list: a WPK, kWpkAll ("100000") for all securities or kWpkNone
// ("000000") when the user cancelled ("999999" counts as cancelled too).
std::string ChooseReportSecurity();
bool IsAllSecurities(std::string_view wpk);
// A choice whose numeric value is 0 ends the list without output.
bool IsNoSecurity(std::string_view wpk);

// Today's date as TTMMJJ.
std::string TodayDateText();

// ---- The year question -------------------------------------------------------------------

// What the user left in the year dialog: the check box "oder &alle Jahre " and the field.
struct YearAnswer {
    bool allYears = true;
    std::string field;
};

// The year dialog as window 2 (help topic `helpTopic`); Esc does not cancel it.
YearAnswer AskYear(std::string_view helpTopic);
// The year text of the profit and loss list: two characters, or "alle" for the box, for a
// typed "alle" and for any field whose value is 0 except "00" (so an empty field is all).
std::string ProfitYearText(const YearAnswer& answer);
// The year text of the income list: two characters, or "A" for the box and a typed "alle";
// an empty field stays empty and matches no booking.
std::string IncomeYearText(const YearAnswer& answer);
// `date` (TTMMJJ) lies in the year of the two digits `year`, both read in full (00-49 the 2000s).
bool DateInYear(std::string_view date, std::string_view year);

// ---- "Welche Zahlungen ?" ---------------------------------------------------------------

// Dialog 9 as window 2 (centred, or with its top at `top`) with these three list lines, the
// third chosen at the start; the chosen line 1..3.
int AskWhichPayments(const std::array<std::string, 3>& lines, int top);

// ---- Text pieces -------------------------------------------------------------------------

// `text` padded with blanks and cut to `width` characters.
std::string PaddedText(std::string_view text, std::size_t width);
// The last `n` characters of `text` (all of it when shorter).
std::string_view LastCharacters(std::string_view text, std::size_t n);
// A number as the lists count it: a blank, then its shortest text ("-" instead for negatives).
std::string CountText(Amount value);
// `text` cut to its first `width` characters.
std::string CutText(std::string text, std::size_t width);

}  // namespace vermala
