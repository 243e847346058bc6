/*
 * Feeds a depot's bookings through the tax engine and turns the results into yearly statements,
 * shown as text pages or written as CSV rows. Data runs one way: a source hands over bookings,
 * StreamTaxStatements passes them to the engine's TaxStream and collects the lines worth showing,
 * and each finished year goes to a callback that prints or stores it. The menu entry and the
 * command line share StatementsAskedFor and TaxStatementPage, so they differ only in where year
 * and output come from. A false from the callback ends the run. The stream is stateful, so
 * bookings must reach it in date order, including those of years nobody asked for.
 */
#include "reports/tax_statement.h"

#include <algorithm>
#include <map>

#include "console/backdrop.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/security_kind.h"
#include "entry/open_depot.h"
#include "output/output_target.h"
#include "platform/cp437.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/sorted_list.h"

namespace vermala {

namespace {

constexpr std::size_t kTitleWidth = 78;
// The viewer shows 73 columns: the booking lines fit in them.
constexpr std::size_t kNameWidth = 10;
constexpr int kFigureWidth = 12;
// The flat tax's statements begin with this year; before it the bank issued none of this kind.
constexpr int kFirstStatementYear = 2009;
// Up to this year the engine computes nothing: the taxes booked with each payment hold.
constexpr int kLastOldRuleYear = 2001;

// The CSV's form: a decimal point, all digits.
std::string CentsField(Cents cents) {
    std::string text = CentsText(cents, 0);
    // Relies on CentsText writing a decimal comma: 1234 cents with the text "12,34" becomes
    // "12.34".
    text[text.find(',')] = '.';
    return text;
}

// A figure line of the statement: the text padded to the colon, the amount.
std::string FigureLine(std::string_view label, Cents cents) {
    // 52 + 1 + 12 gives 65 columns. The longest label, the one for uncompensated share losses, is
    // exactly 52 characters in CP437, where an umlaut takes one byte; a longer label needs a wider
    // pad here.
    return PaddedText(label, 52) + ":" + CentsText(cents, kFigureWidth);
}

// What a line names its pot by: where its base went.
std::string PotText(const TaxEventResult& r) {
    // The share pot wins when both bases are set, although the amount printed beside it is the sum
    // of the two. A result that moved only a tax has no pot and leaves the column blank.
    if (r.shareBase != 0) return "Aktien";
    if (r.generalBase != 0) return "sonst.";
    return "";
}

}  // namespace

namespace {

// Whether a result of the year gets a line: it counts and moves a base or a tax.
bool Shown(const TaxEventResult& r) {
    // Tested first, so an untaxed result stays out even if it carries a base. The comparisons
    // below are against zero rather than for greater than zero, which keeps losses and negative
    // taxes in the list.
    if (!r.taxed) return false;
    const TaxWithheld& w = r.withheld;
    return r.shareBase != 0 || r.generalBase != 0 || w.capitalYieldsTax != 0 || w.solidaritySurcharge != 0 ||
           w.churchTax != 0;
}

}  // namespace

// Works in two ways. With no years given, it closes a year when the first event of another arrives
// and holds one year's lines at a time. With years given, it reads the source to its end, keeps
// the lines of those years, then emits them in the order asked. Either way each booking read goes
// through NextTaxEvent, because gains follow the order of purchase and a sale may draw on units
// bought years before.
std::size_t StreamTaxStatements(const TaxBookingSource& source, const TaxSettings& settings,
                                const std::vector<int>& years, const std::function<bool(TaxStatementData&)>& emit) {
    TaxStream stream = StartTaxes(settings);
    std::size_t emitted = 0;
    bool stopped = false;
    // Closes one year. It asks the stream by year rather than for its latest state, since the
    // stream may already have taken events of later years.
    const auto finish = [&](int year, std::vector<TaxStatementLine> lines) {
        TaxStatementData data;
        // On failure the statement is reset to a default one; the year is set after this, so that
        // even a blank statement names its year.
        if (!TaxYearSoFar(stream, year, data.statement)) data.statement = TaxStatement{};
        data.statement.year = year;
        data.lines = std::move(lines);
        // The stream's notes are not split by year, so they are filtered here by the date they
        // carry.
        for (const TaxNote& note : TaxNotesSoFar(stream))
            if (DateFullYear(note.date) == year) data.notes.push_back(note);
        // Counted before emit is asked, so a statement the receiver refuses still counts.
        // StatementsAskedFor needs that to tell a stopped run from a depot without bookings.
        ++emitted;
        stopped = !emit(data);
        return !stopped;
    };
    if (years.empty()) {
        // The events come in date order: a year is complete when the next one begins.
        int current = 0;
        // Marks that a first event has been seen, so that the starting value of current is not
        // taken for a year to be closed.
        bool any = false;
        std::vector<TaxStatementLine> lines;
        source([&](const TaxBooking& b) {
            const TaxEventResult r = NextTaxEvent(stream, b.event);
            if (!any || r.year != current) {
                // The event in hand is already in the stream but not yet in lines: when the first
                // booking of 2011 arrives, 2010 is emitted with its own lines only. Returning
                // false tells the source to stop.
                if (any && !finish(current, std::move(lines))) return false;
                // A moved-from vector has no defined content, so it is cleared before it is used
                // again.
                lines.clear();
                current = r.year;
                any = true;
            }
            // Filtering comes after the year change, so a year whose bookings all go unshown still
            // gets a statement, with no lines.
            if (Shown(r)) lines.push_back({b, r});
            return true;
        });
        // No later event closes the last year, so it is done here, unless the receiver has already
        // refused one.
        if (any && !stopped) finish(current, std::move(lines));
        return emitted;
    }
    std::map<int, std::vector<TaxStatementLine>> asked;
    // Indexing creates an empty entry for each year asked, which the lookup below uses as its
    // filter. A year without bookings thus gets its statement too.
    for (const int year : years) asked[year];
    source([&](const TaxBooking& b) {
        const TaxEventResult r = NextTaxEvent(stream, b.event);
        if (const auto found = asked.find(r.year); found != asked.end() && Shown(r)) found->second.push_back({b, r});
        return true;
    });
    // Follows the caller's order, not the map's. The lines are copied out, so a year named twice
    // comes out complete both times.
    for (const int year : years)
        if (!finish(year, asked[year])) break;
    return emitted;
}

// Wraps the stored bookings as a source and a collecting vector as the receiver, which accepts
// everything. Moving from data is fine because the stream does not touch it after emit returns.
std::vector<TaxStatementData> BuildTaxStatements(const TaxRecords& records, const std::vector<int>& years) {
    std::vector<TaxStatementData> statements;
    StreamTaxStatements(
        [&records](const std::function<bool(const TaxBooking&)>& each) {
            for (const TaxBooking& b : records.bookings)
                if (!each(b)) return;
        },
        records.settings, years,
        [&statements](TaxStatementData& data) {
            statements.push_back(std::move(data));
            return true;
        });
    return statements;
}

int TaxStatementYear(const std::string& yearText) {
    if (yearText.size() != 2 || LeadingValue(yearText) < 0) return 0;
    // Catches what length and leading value let through, such as a digit followed by a letter or
    // blank. The result 0 is therefore free to mean "no single year".
    if (yearText.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<int>(FullYear(LeadingValue(yearText)));
}

std::string TaxBookingKindText(const TaxBooking& booking) {
    switch (booking.event.kind) {
        case TaxEventKind::Sale: return "Verkauf";
        case TaxEventKind::SubscriptionRights: return "BezR";
        case TaxEventKind::Vorabpauschale: return "VorabP";
        case TaxEventKind::Purchase: return "Kauf";
        case TaxEventKind::Split: return "Split";
        // Only payments leave the switch; their asset then decides between dividend and interest,
        // with anything but a share counted as interest.
        case TaxEventKind::Payment: break;
    }
    return booking.event.asset == TaxAsset::Share ? "Dividende" : "Zinsen";
}

std::string TaxNoteText(const TaxNote& note) {
    switch (note.kind) {
        case TaxNoteKind::MissingPrice:
            return "WPK "_cp + note.wpk + ": keine Vorabpauschale " + std::to_string(note.year) +
                   ", Kurs zu Jahresbeginn/-ende fehlt";
        case TaxNoteKind::OldFundUnits:
            return note.date + " WPK " + note.wpk + ": Fondsanteile von vor 2009 verkauft, nicht berechnet";
        case TaxNoteKind::SoldMoreThanHeld:
            return note.date + " WPK " + note.wpk + ": mehr verkauft als gekauft, der Rest zählt mit Kosten 0"_cp;
    }
    return "";
}

std::vector<std::string> TaxStatementFixedNotes(int year) {
    std::vector<std::string> notes;
    // The order of the tests matters, as 2001 is also below 2009. 1998 and 2005 each get two lines
    // of their own before the four common ones, 2010 gets just the four.
    if (year <= kLastOldRuleYear) {
        notes.push_back("Bis 2001 berechnet die Übersicht nichts: es gelten die mit jedem Ertrag"_cp);
        notes.push_back("gebuchten Steuern."_cp);
    } else if (year < kFirstStatementYear) {
        notes.push_back("Vor 2009 sind Verkäufe steuerfrei; gezeigt ist, was die Bank auf"_cp);
        notes.push_back("Dividenden und Zinsen einbehielt.");
    }
    notes.push_back("Gewinne nach der Reihenfolge der Käufe (zuerst gekauft, zuerst verkauft);"_cp);
    notes.push_back("die anderen Listen rechnen mit dem Durchschnittskurs."_cp);
    notes.push_back("Steuer je Buchung: Steuer des Jahres bis zu ihr minus die der früheren."_cp);
    notes.push_back("Die Vorabpauschale der Fonds wird noch nicht berechnet."_cp);
    return notes;
}

ListBuffer TaxStatementPage(const TaxStatementData& data, const PageFacts& facts) {
    const TaxStatement& s = data.statement;
    const std::string year = std::to_string(s.year);
    ListBuffer page;
    // The owner's name stands last, so cutting a long title costs part of the name before the year
    // or depot number.
    page.header1 = CutText("Steuerübersicht "_cp + year + " für Depot Nr."_cp + facts.depotNumber + ",   " +
                               facts.ownerName + ", " + facts.ownerFirstName,
                           kTitleWidth);
    page.header2 = std::string(80, '-');
    page.title = "Steuerübersicht"_cp;
    AddListLine(page, "Steuerbescheinigung "_cp + year + HomeText(", Beträge in DM"_cp, facts.currency));
    AddListLine(page, "");
    AddListLine(page, FigureLine("Höhe der Kapitalerträge"_cp, s.capitalIncome));
    AddListLine(page, FigureLine("darin Gewinne aus Aktienveräußerungen"_cp, s.shareGains));
    AddListLine(page, FigureLine("nicht ausgeglichene Verluste aus Aktienveräußerungen"_cp, s.shareLossCarried));
    AddListLine(page, FigureLine("nicht ausgeglichene sonstige Verluste"_cp, s.generalLossCarried));
    AddListLine(page, FigureLine("in Anspruch genommener Sparer-Pauschbetrag"_cp, s.allowanceUsed));
    AddListLine(page, FigureLine("Kapitalertragsteuer"_cp, s.capitalYieldsTax));
    AddListLine(page, FigureLine("Solidaritätszuschlag"_cp, s.solidaritySurcharge));
    AddListLine(page, FigureLine("Kirchensteuer"_cp, s.churchTax));
    AddListLine(page, FigureLine("angerechnete ausländische Steuer"_cp, s.foreignTaxCredited));
    AddListLine(page, FigureLine("noch nicht angerechnete ausländische Steuer"_cp, s.foreignTaxNotCredited));
    AddListLine(page, "");
    if (data.lines.empty()) {
        AddListLine(page, "Keine versteuerte Buchung in "_cp + year);
    } else {
        // The heading is spaced by hand to match the widths below; change both together. With a
        // six-character date and WPK a line takes 7 + 7 + 11 + 9 + 10 + 1 + 6 + 8 + 7 + 7 = 73
        // columns, all the viewer has.
        AddListLine(page, "Datum  WPK    Gattung    Art       Bemessung Topf      KESt   SolZ   KiSt"_cp);
        for (const TaxStatementLine& line : data.lines) {
            const TaxEventResult& r = line.result;
            std::string text = line.booking.event.date + " " + line.booking.event.wpk + " ";
            text += PaddedText(line.booking.name, kNameWidth) + " ";
            // "Dividende" fills all 9 columns, so the gap before the amount comes only from that
            // amount's own padding.
            text += PaddedText(TaxBookingKindText(line.booking), 9);
            text += CentsText(r.shareBase + r.generalBase, 10) + " ";
            text += PaddedText(PotText(r), 6);
            text += CentsText(r.withheld.capitalYieldsTax, 8);
            text += CentsText(r.withheld.solidaritySurcharge, 7);
            text += CentsText(r.withheld.churchTax, 7);
            AddListLine(page, text);
        }
    }
    AddListLine(page, "");
    AddListLine(page, "Hinweise:");
    for (const TaxNote& note : data.notes) AddListLine(page, TaxNoteText(note));
    for (const std::string& note : TaxStatementFixedNotes(s.year)) AddListLine(page, note);
    return page;
}

namespace {

std::vector<int> YearsOf(const std::string& yearText) {
    const int year = TaxStatementYear(yearText);
    // 0 must become an empty list, which StreamTaxStatements reads as every year; a list holding 0
    // would ask for the year 0.
    return year == 0 ? std::vector<int>{} : std::vector<int>{year};
}

// The statements asked for, read from the depot as they are computed; a depot without any
// booking gets this year's, so the list is never silent.
void StatementsAskedFor(std::string_view folder, const std::vector<SecurityListEntry>& index,
                        const DepotSettings& settings, const std::string& yearText,
                        const std::function<bool(TaxStatementData&)>& emit) {
    const TaxBookingSource source = [&](const std::function<bool(const TaxBooking&)>& each) {
        ForEachTaxBookingIn(folder, index, settings, each);
    };
    // Zero is possible only when every year was wanted and no booking came, since a named year is
    // emitted even when empty.
    if (StreamTaxStatements(source, TaxSettingsOf(settings), YearsOf(yearText), emit) > 0) return;
    TaxStatementData none;
    none.statement.year = DateFullYear(TodayDateText());
    emit(none);
}

}  // namespace

void ShowTaxStatement() {
    RebuildSortedSecurityList();
    DrawBackdrop();
    const std::string year = ProfitYearText(AskYear(kHelpTaxStatement));
    ChooseOutputTarget();
    app.helpTopic = kHelpTaxStatement;
    const Depot depot = OpenListDepot();
    // Pages go out while the depot is still being read: a year is output before the next one is
    // complete. The callback borrows depot, which must outlive the call.
    StatementsAskedFor(depot.folder, depot.securities, depot.settings, year, [&depot](TaxStatementData& data) {
        app.helpTopic = kHelpTaxStatement;
        OutputList(TaxStatementPage(data, FactsOf(depot)));
        return true;
    });
    app.helpTopic = kHelpNone;
}

void TaxStatementOutput(const ListRequest& request, ListOutput& out) {
    const std::vector<SecurityListEntry> index = SecuritiesOf(request);
    const PageFacts facts = FactsOf(request);
    // Twelve columns, which each of the three row forms below must fill: figures, bookings and
    // notes pad the fields they lack with empty ones.
    out.Header({"jahr", "posten", "datum", "wpk", "gattung", "art", "topf", HomeField("betrag", facts.currency), "kest",
                "solz", "kist", "text"});
    StatementsAskedFor(FolderOf(request), index, SettingsOf(request), request.year,
                       [&out, &facts](TaxStatementData& data) {
        // A closed output ends the reading of the depot as well, not just this year's rows.
        if (!out.Open()) return false;
        out.Page(TaxStatementPage(data, facts));
        if (!out.csv) return true;
        const TaxStatement& s = data.statement;
        const std::string year = std::to_string(s.year);
        // The same figures in the same order as on the page; a new one belongs in both places.
        const std::pair<std::string_view, Cents> figures[] = {
            {"kapitalertraege", s.capitalIncome},
            {"aktiengewinne", s.shareGains},
            {"verluste_aktien", s.shareLossCarried},
            {"verluste_sonstige", s.generalLossCarried},
            {"sparer_pauschbetrag", s.allowanceUsed},
            {"kapitalertragsteuer", s.capitalYieldsTax},
            {"solidaritaetszuschlag", s.solidaritySurcharge},
            {"kirchensteuer", s.churchTax},
            {"auslaendische_steuer_angerechnet", s.foreignTaxCredited},
            {"auslaendische_steuer_offen", s.foreignTaxNotCredited},
        };
        for (const auto& figure : figures)
            out.Row([&](CsvRow& csv) {
                csv.Utf8(year).Utf8(figure.first).Utf8("").Utf8("").Utf8("").Utf8("").Utf8("");
                csv.Utf8(CentsField(figure.second));
                csv.Utf8("").Utf8("").Utf8("").Utf8("");
            });
        for (const TaxStatementLine& line : data.lines) {
            const TaxEventResult& r = line.result;
            const TaxEvent& e = line.booking.event;
            out.Row([&](CsvRow& csv) {
                // Text takes the strings in CP437, such as names and kind texts, while Utf8 takes
                // literals and digits that need no conversion.
                csv.Utf8(year).Utf8("buchung").Text(e.date).Text(e.wpk).Text(line.booking.name);
                csv.Text(TaxBookingKindText(line.booking)).Text(PotText(r)).Utf8(CentsField(r.shareBase + r.generalBase));
                csv.Utf8(CentsField(r.withheld.capitalYieldsTax)).Utf8(CentsField(r.withheld.solidaritySurcharge));
                csv.Utf8(CentsField(r.withheld.churchTax)).Utf8("");
            });
        }
        std::vector<std::string> notes;
        for (const TaxNote& note : data.notes) notes.push_back(TaxNoteText(note));
        for (const std::string& note : TaxStatementFixedNotes(s.year)) notes.push_back(note);
        for (const std::string& note : notes)
            out.Row([&](CsvRow& csv) {
                csv.Utf8(year).Utf8("hinweis");
                // Nine blanks after year and "hinweis" bring the note to the twelfth column,
                // "text".
                for (int i = 0; i < 9; ++i) csv.Utf8("");
                csv.Text(note);
            });
        return true;
    });
}

}  // namespace vermala
