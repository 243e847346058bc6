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
#include "output/list_buffer.h"
#include "portfolio/depot.h"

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
// The same of a depot read as a value.
PageFacts FactsOf(const Depot& depot);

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
// The same over the securities of `depot`; false after showing "Diese Gattung … ist nicht
// vorhanden" when the depot does not hold `wpk`.
bool ChosenReportSecurities(const Depot& depot, std::string_view wpk, std::vector<SecurityListEntry>& securities);

// The open depot as the menus' lists take it, built once per list: its master data and
// settings as the program holds them, its securities those of "aktienso.dat" as the menu's
// rebuild left it (ReadSecurityIndex).
Depot OpenListDepot();


// "Kennummern" for a list: a WPK, kWpkAll ("100000") for all securities or kWpkNone
// ("000000") when the user cancelled ("999999" counts as cancelled too).
std::string ChooseReportSecurity();
bool IsAllSecurities(std::string_view wpk);
// A choice whose numeric value is 0 ends the list without output.
bool IsNoSecurity(std::string_view wpk);

// Today's date as TTMMJJ.
std::string TodayDateText();

// A price typed over the record's (`before`, now written as `after`): today's price of `wpk`
// in the price history when the price or the rate changed; a price or rate of 0 is none.
void RecordTypedPrice(std::string_view wpk, const SecurityRecord& before, const SecurityRecord& after);

// A Stichtag as the lists take it: six digits TTMMJJ that the date check accepts.
bool IsStichtag(std::string_view date);
// The Stichtag question, a dialog titled `title`: the Stichtag as TTMMJJ (empty: today);
// false when the user left with Esc.
bool AskStichtag(std::string_view title, std::string& stichtag);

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

// ---- The command line's output -----------------------------------------------------------

// The securities in the order and selection the menus' rebuilt "aktienso.dat" would hold,
// from "aktienli.dat" as it is now; nothing is written. A failed read was reported.
std::vector<SecurityListEntry> CurrentSecurities();

// What a command-line run asks of a list: the filters given (empty when not given).
struct ListRequest {
    std::string year;        // --year JJ
    std::string incomeType;  // --type D|B|A
    std::string date;        // --date TTMMJJ
    bool svg = false;        // --format svg (a picture instead of the page)
    // The depot the run lists, its master data and settings read once; without it the open
    // depot's. Its securities are read when the list asks for them (after a CSV's header).
    Depot* depot = nullptr;
};
// The securities of the run, in the order of the rebuilt sorted list, and its page facts.
std::vector<SecurityListEntry> SecuritiesOf(const ListRequest& request);
PageFacts FactsOf(const ListRequest& request);
// The folder whose files the run reads (with its final "\"), and the depot's settings.
std::string_view FolderOf(const ListRequest& request);
const DepotSettings& SettingsOf(const ListRequest& request);

// A CSV row being added to `bytes`: UTF-8 fields separated by commas, a field holding a
// comma, a quote or a line feed quoted. Built in place, so a row allocates nothing.
struct CsvRow {
    std::string& bytes;
    bool first = true;

    // A CP437 text without its trailing blanks.
    CsvRow& Text(std::string_view cp437);
    // A UTF-8 text as it is.
    CsvRow& Utf8(std::string_view utf8);
    // A number as its printed column shows it, rounded to the column's `decimals`, with a
    // decimal point and all its integer digits (a printed column cuts what is too wide).
    CsvRow& Number(Amount value, int decimals);
};

// A column of amounts in the home currency: "kurswert_dm", in a EUR depot "kurswert_eur".
std::string HomeField(std::string_view stem, HomeCurrency currency);

// The output of a command-line run, written in pieces so that a list of a million bookings
// is never whole in memory. After the first failure nothing more is added: the run ends
// with the failure's status and what went out before it.
struct ListOutput {
    bool csv = false;
    bool failed = false;  // the output stream refused bytes
    std::string bytes;
    bool (*runFailed)() = nullptr;  // a read of the run has failed

    bool Open() const { return !failed && (runFailed == nullptr || !runFailed()); }
    void Flush();
    // Flushes once a piece has grown large.
    void Grown() {
        if (bytes.size() >= (1U << 20)) Flush();
    }
    void Cp437Line(std::string_view line);
    // The lines the printer gets for the page, without the empty lines and frame of its footer.
    void Page(const ListBuffer& page);
    // A page that `append` puts behind the bytes in UTF-8; a read that failed on the way
    // takes it back out, as Page would have kept it out.
    template <typename Append>
    void Utf8Page(Append append) {
        if (csv || !Open()) return;
        const std::size_t before = bytes.size();
        append(bytes);
        if (!Open()) bytes.resize(before);
        Grown();
    }
    // CP437 lines printed as they stand.
    void PlainLines(const std::vector<std::string>& lines);
    // The CSV's header row of UTF-8 names.
    void Header(std::initializer_list<std::string_view> names);
    // A CSV row: `fill` gets the row and adds its fields. Nothing in a text run or after a failure.
    template <typename Fill>
    void Row(Fill fill) {
        if (!csv || !Open()) return;
        CsvRow row{bytes};
        fill(row);
        bytes += '\n';
        Grown();
    }
};

}  // namespace vermala
