/*
 * Gives the lists their common ground: which depot and securities they cover, the questions asked
 * before a list, fixed-width text pieces, and the command line's text and CSV output. The menus
 * work on the open depot held in `app`, while a command-line run carries a ListRequest whose
 * depot, when set, takes the place of `app`; the overloads taking a request make that choice in
 * one place. Dialog functions open the one dialog window, loop until an accepted key or button,
 * and close it before they return. Output gathers in ListOutput's `bytes` and leaves in large
 * pieces, and a failure on the way silences whatever comes after it.
 */
#include "reports/report_common.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "core/home_currency.h"
#include "console/messages.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "dialogs/list_box.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "entry/security_selection.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/std_streams.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/security_number.h"
#include "portfolio/sorted_list.h"

namespace vermala {

namespace {

// "Welche Zahlungen ?": the list inside the frame of its list control; three lines need no
// scroll bar, so the text takes the whole interior.
constexpr int kPaymentsListX = 3, kPaymentsListY = 3, kPaymentsListWidth = 27, kPaymentsListRows = 3;


// Opens numbered dialog `number` as the dialog window (centred, or from row `top`) and draws
// its controls; false when that window is in use.
bool OpenDialog(int number, int top, ControlArray& controls) {
    if (OpenDialogWindow(number, controls, {.top = top}) == 0) return false;
    int focus = 0;
    // This first pass with focus 0 only draws; the callers then run their own loop with a real
    // focus.
    RunDialog(kDialogWindow, controls, focus);
    return true;
}

// The field's text without trailing blanks, of which the last two characters count.
std::string YearOfField(std::string_view field) {
    std::size_t end = field.size();
    while (end > 0 && field[end - 1] == ' ') --end;
    // "1995  " gives "95", "5" stays "5", and a blank field gives an empty text.
    return std::string(LastCharacters(field.substr(0, end), 2));
}

}  // namespace

PageFacts OpenDepotFacts() {
    return {app.depotSettings.homeCurrency, app.depotNumber, app.ownerName, app.ownerFirstName};
}

PageFacts FactsOf(const Depot& depot) {
    return {CurrencyOf(depot), depot.master.depotNumber, depot.master.ownerName, depot.master.ownerFirstName};
}

std::vector<SecurityListEntry> ReadSecurityIndex(std::string_view fileName) {
    std::vector<SecurityListEntry> index;
    // A count that is not a number is taken as 0, and no entry is read.
    const double count = std::isnan(app.securityCount) ? 0.0 : static_cast<double>(app.securityCount);
    ForEachSecurityListEntryIn(
        app.depotPath, fileName, [&] { return static_cast<double>(index.size()) < count; },
        [&](const SecurityListEntry& entry, int) {
            // A line without a WPK names no security.
            if (!FieldText(entry.wpk).empty()) index.push_back(entry);
        });
    return index;
}

// Compares the whole text, so a WPK with other padding is not found. The pointer leads into
// `index` and is good only while that vector lives unchanged.
const SecurityListEntry* FindSecurity(const std::vector<SecurityListEntry>& index, std::string_view wpk) {
    for (const SecurityListEntry& entry : index)
        if (entry.wpk == wpk) return &entry;
    return nullptr;
}

std::string ChooseReportSecurity() {
    std::string wpk = "0";
    SelectSecurity(wpk);
    // A choice still at "0", or any text that is not six characters long, becomes kWpkNone, so
    // callers need to test for one kind of "nothing chosen".
    return wpk.size() != 6 ? std::string(kWpkNone) : NoneForHighestWpk(wpk);
}

bool IsAllSecurities(std::string_view wpk) { return wpk == kWpkAll; }
bool IsNoSecurity(std::string_view wpk) { return IsNoWpk(wpk); }

std::string TodayDateText() {
    const ClockReading now = ReadClock();
    char text[16];
    // The remainders keep each part to two digits, so the text is always six characters: 5 March
    // 2004 gives "050304".
    std::snprintf(text, sizeof text, "%02d%02d%02d", now.day % 100, now.month % 100, now.year % 100);
    return text;
}

void RecordTypedPrice(std::string_view wpk, const SecurityRecord& before, const SecurityRecord& after) {
    // The caller must keep a copy of the record from before the change. A new rate alone is
    // enough: price 120 unchanged and rate 1.5 to 1.6 appends 120 with 1.6.
    if ((after.lastPrice != before.lastPrice || after.fxRate != before.fxRate) && after.lastPrice > 0 && after.fxRate > 0)
        AppendPriceRecord({TodayDateText(), std::string(wpk), after.lastPrice, after.fxRate, std::string(kPriceEntered)});
}

YearAnswer AskYear(std::string_view helpTopic) {
    DrawBackdrop();
    ControlArray controls;
    YearAnswer answer;
    // When the window is in use the untouched answer goes back, which means all years.
    if (!OpenDialog(kDialogYear, 0, controls)) return answer;
    app.helpTopic = std::string(helpTopic);
    for (;;) {
        // Set anew in each round, because RunDialog gets it by reference.
        int focus = kYearFocusAllYears;
        const int result = RunDialog(kDialogWindow, controls, focus);
        if (result == kYearOk || LastKeyWas(kKeyEnter)) break;
    }
    CloseWindow(kDialogWindow);
    answer.allYears = controls[kYearAllYears].flag != 0;
    answer.field = ControlText(controls[kYearField]);
    return answer;
}

std::string ProfitYearText(const YearAnswer& answer) {
    if (answer.allYears) return "alle";
    const std::string year = YearOfField(answer.field);
    // YearOfField has cut a typed "alle" down to "le", so only these two letters are left to
    // compare.
    if (UpperCp437Text(year) == "LE") return "alle";
    // Empty fields, letters and "0" have the value 0 and mean all years, whereas "00" is kept for
    // the year 2000. A lone "5" passes and later matches no date.
    if (LeadingValue(year) == 0 && year != "00") return "alle";
    return year;
}

std::string IncomeYearText(const YearAnswer& answer) {
    const std::string year = answer.allYears ? std::string("alle") : YearOfField(answer.field);
    // The box's "alle" and a typed one both end in "le" and meet here. Unlike ProfitYearText there
    // is no rule for the value 0.
    if (UpperCp437Text(LastCharacters(year, 2)) == "LE") return "A";
    return year;
}

bool DateInYear(std::string_view date, std::string_view year) {
    // Both years in full by the one century rule, so "05" asks for 2005 and "95" for 1995;
    // a text that is not two digits (a one-digit 5, an empty field) names no year.
    const auto twoDigits = [](std::string_view text) {
        // The cast matters: isdigit is undefined for negative values, which CP437 characters above
        // 127 can be in a plain char.
        return text.size() == 2 && std::isdigit(static_cast<unsigned char>(text[0])) != 0 &&
               std::isdigit(static_cast<unsigned char>(text[1])) != 0;
    };
    // The length test comes first, as substr(4) would throw on a shorter date. Day and month are
    // not looked at.
    if (date.size() != 6 || !twoDigits(year) || !twoDigits(date.substr(4))) return false;
    return DateFullYear(date) == static_cast<int>(FullYear(LeadingValue(year)));
}

int AskWhichPayments(const std::array<std::string, 3>& lines, int top) {
    // The empty first item makes the list lines count from 1, matching `selected`.
    const std::vector<std::string> items{std::string(), lines[0], lines[1], lines[2]};
    ControlArray controls;
    int selected = 3, listTop = 0;
    if (!OpenDialog(kDialogWhichPayments, top, controls)) return selected;
    // Draws the list once before the loop, which otherwise runs it only after the user has gone
    // into it.
    RunListBox(kListDrawOnly, kDialogWindow, kPaymentsListX, kPaymentsListY, kPaymentsListWidth,
               kPaymentsListRows, items, 3, selected, listTop);
    for (;;) {
        int focus = kPaymentsFocusList;
        const int result = RunDialog(kDialogWindow, controls, focus);
        if (result == kPaymentsList)
            RunListBox(kListSelect, kDialogWindow, kPaymentsListX, kPaymentsListY, kPaymentsListWidth,
                       kPaymentsListRows, items, 3, selected, listTop);
        if (LastKeyWas(kKeyEnter) || result == kPaymentsOk) break;
    }
    CloseWindow(kDialogWindow);
    // A selection outside the list falls back to the third line, the same answer as when the
    // dialog could not open.
    return selected >= 1 && selected <= 3 ? selected : 3;
}

// Cuts first, then fills up: "ABC" gives "AB" at width 2 and "ABC  " at width 5.
std::string PaddedText(std::string_view text, std::size_t width) {
    std::string padded(text.substr(0, width));
    padded.resize(width, ' ');
    return padded;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view LastCharacters(std::string_view text, std::size_t n) {
    return text.size() <= n ? text : text.substr(text.size() - n);
}

// The blank takes the place of the minus sign, so 5 and -5 both fill two characters.
std::string CountText(Amount value) { return (value >= 0 ? " " : "") + FormatAmount(value); }

std::string CutText(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

// In single precision the order of the factors can change the last digits, so keep it for figures
// that must agree between lists.
Amount MarketValue(const SecurityRecord& r) { return r.lastPrice * r.holding * r.priceFactor * r.fxRate; }

std::vector<SecurityListEntry> ReportSecurities(const std::vector<SecurityListEntry>& index, std::string_view wpk,
                                                bool& missing) {
    missing = false;
    // An empty index with all securities chosen is not "missing": the list simply runs over
    // nothing.
    if (IsAllSecurities(wpk)) return index;
    if (const SecurityListEntry* entry = FindSecurity(index, wpk)) return {*entry};
    missing = true;
    return {};
}

bool ChosenReportSecurities(const Depot& depot, std::string_view wpk, std::vector<SecurityListEntry>& securities) {
    bool missing = false;
    securities = ReportSecurities(depot.securities, wpk, missing);
    if (missing) ShowSecurityMissing(wpk);
    return !missing;
}

// ---- The command line's output -----------------------------------------------------------

namespace {

bool NeedsQuotes(std::string_view field) { return field.find_first_of(",\"\n") != std::string_view::npos; }

void AppendQuoted(std::string& bytes, std::string_view field) {
    bytes += '"';
    for (const char c : field) {
        // A quote inside the field is doubled, as CSV readers expect: A"B becomes "A""B".
        if (c == '"') bytes += '"';
        bytes += c;
    }
    bytes += '"';
}

}  // namespace

bool IsStichtag(std::string_view date) {
    if (date.size() != 6 || date.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // CheckDate works on the text it is given and marks a refused date with "0", hence the copy.
    std::string checked(date);
    CheckDate(checked);
    return checked != "0";
}

// `stichtag` is written only when a date was accepted; after Esc or with the window in use it
// keeps its old value.
bool AskStichtag(std::string_view title, std::string& stichtag) {
    const std::string dialog = "\n\"" + std::string(title) + R"T(",5,40,11
"&Stichtag (TTMMJJ):",0,0,3,3,0,0
"",3,0,24,3,8,1
"leer = heute",0,0,3,5,0,0
"═",7,0,1,7,40,0
"&OK",1,0,17,9,6,1
)T";
    // These numbers count the control lines of the definition above from 1, so a line added or
    // moved there shifts them.
    constexpr int kStichtagField = 2, kStichtagHint = 3, kStichtagOk = 5;
    constexpr int kStichtagFocusField = 1;
    DrawBackdrop();
    ControlArray controls;
    if (OpenDialogWindow(DialogDefinition{dialog}, controls) == 0) return false;
    int focus = 0;
    RunDialog(kDialogWindow, controls, focus);
    bool chosen = false;
    for (;;) {
        focus = kStichtagFocusField;
        const int result = RunDialog(kDialogWindow, controls, focus);
        // Esc is tested before anything else, so leaving never depends on what stands in the
        // field.
        if (keyText == std::string(1, kKeyEsc)) break;
        if (result != kStichtagOk && keyText != std::string(1, kKeyEnter)) continue;
        std::string date = ControlText(controls[kStichtagField]);
        while (!date.empty() && date.back() == ' ') date.pop_back();
        if (date.empty()) date = TodayDateText();
        if (IsStichtag(date)) {
            stichtag = date;
            chosen = true;
            break;
        }
        // The message takes the place of the "leer = heute" hint, and the loop asks again with the
        // typed text still in the field.
        SetControlText(controls[kStichtagHint], "Stichtag fehlerhaft (TTMMJJ)");
        DrawControl(kDialogWindow, controls[kStichtagHint]);
    }
    CloseWindow(kDialogWindow);
    return chosen;
}

Depot OpenListDepot() {
    Depot depot = OpenDepotValue();
    // Replaces whatever securities the depot value came with; the menu must have rebuilt the
    // sorted list first.
    depot.securities = ReadSecurityIndex("aktienso.dat");
    return depot;
}

std::vector<SecurityListEntry> CurrentSecurities() {
    std::vector<SecurityListEntry> securities;
    CurrentSortedSecurityList(securities);
    return securities;
}

std::vector<SecurityListEntry> SecuritiesOf(const ListRequest& request) {
    if (request.depot == nullptr) return CurrentSecurities();
    // Reads the list into the request's depot on each call and returns a copy, so call it once per
    // run and keep the result.
    ReadDepotSecurities(*request.depot);
    return request.depot->securities;
}

PageFacts FactsOf(const ListRequest& request) {
    return request.depot != nullptr ? FactsOf(*request.depot) : OpenDepotFacts();
}

// The view points into the depot or `app` and holds only while that folder text is unchanged.
std::string_view FolderOf(const ListRequest& request) {
    return request.depot != nullptr ? std::string_view(request.depot->folder) : std::string_view(app.depotPath);
}

const DepotSettings& SettingsOf(const ListRequest& request) {
    return request.depot != nullptr ? request.depot->settings : app.depotSettings;
}

CsvRow& CsvRow::Text(std::string_view cp437) {
    // Blanks at the end go, and NUL, which shows as a blank.
    while (!cp437.empty() && (cp437.back() == ' ' || cp437.back() == '\0')) cp437.remove_suffix(1);
    // The comma goes before every field but the first, so an empty text still leaves its place in
    // the row.
    if (!first) bytes += ',';
    first = false;
    // Of the characters that need quotes only these two are ASCII in CP437 too (byte 10 is a glyph).
    bool quoted = false;
    for (const char c : cp437) quoted |= c == ',' || c == '"';
    // Quotes go around the text after its conversion: `Bau, AG` with blanks behind it becomes
    // "Bau, AG". The usual field is converted straight into `bytes` without a temporary string.
    if (quoted)
        AppendQuoted(bytes, Cp437ToUtf8(cp437));
    else
        AppendCp437AsUtf8(bytes, cp437);
    return *this;
}

CsvRow& CsvRow::Utf8(std::string_view utf8) {
    if (!first) bytes += ',';
    first = false;
    if (NeedsQuotes(utf8))
        AppendQuoted(bytes, utf8);
    else
        bytes += utf8;
    return *this;
}

CsvRow& CsvRow::Number(Amount value, int decimals) {
    if (!first) bytes += ',';
    first = false;
    // Needs no quoting, as the number has a decimal point and no comma.
    AppendPlainNumber(bytes, value, decimals);
    return *this;
}

std::string HomeField(std::string_view stem, HomeCurrency currency) {
    std::string field = std::string(stem) + "_";
    // Shifts capitals to small letters, so the label may hold nothing but A to Z: "DM" gives "dm".
    for (const char c : HomeLabel(currency).name) field += static_cast<char>(c - 'A' + 'a');
    return field;
}

void ListOutput::Flush() {
    // After a failure nothing more is written, but the bytes are still cleared so that they cannot
    // pile up.
    if (!failed && !bytes.empty() && !WriteStandardOutput(bytes)) failed = true;
    bytes.clear();
}

void ListOutput::Cp437Line(std::string_view line) {
    AppendCp437AsUtf8(bytes, line);
    bytes += '\n';
}

void ListOutput::Page(const ListBuffer& page) {
    if (csv || !Open()) return;
    // All four headers are printed, empty ones as blank lines, so the body starts on the same line
    // of each page.
    for (const std::string* header : {&page.header1, &page.header2, &page.header3, &page.header4}) Cp437Line(*header);
    for (int i = 1; i <= page.count; ++i) Cp437Line(ListLine(page, i));
    Grown();
}

void ListOutput::PlainLines(const std::vector<std::string>& lines) {
    if (csv || !Open()) return;
    for (const std::string& line : lines) Cp437Line(line);
    Grown();
}

void ListOutput::Header(std::initializer_list<std::string_view> names) {
    // Goes through Row, so the names appear only in a CSV run and get the same commas and quoting
    // as the data.
    Row([names](CsvRow& row) {
        for (const std::string_view name : names) row.Utf8(name);
    });
}

}  // namespace vermala
