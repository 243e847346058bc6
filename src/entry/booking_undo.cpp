#include "entry/booking_undo.h"

#include "console/backdrop.h"
#include "console/screen.h"
#include "core/security_kind.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "portfolio/booking_files.h"
#include "portfolio/date_number.h"

namespace vermala {

namespace {

// A list number without the blanks that align it in a column.
std::string Shown(Amount value, int decimals) {
    std::string text = FormatNumber(value, 14, decimals);
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? text : text.substr(first);
}

// TTMMJJ as TT.MM.JJJJ, the century by the one rule.
std::string ShownDate(const std::string& date) {
    if (date.size() != 6) return date;
    return date.substr(0, 2) + "." + date.substr(2, 2) + "." + std::to_string(DateFullYear(date));
}

}  // namespace

namespace {

std::string KindName(const std::string& kind, Amount securityKind) {
    if (kind == "K") return "Kauf";
    if (kind == "V") return "Verkauf";
    if (kind == "B") return "Bezugsrecht";
    if (kind == kSplitKind) return "Kapitalmaßnahme"_cp;
    return KindOf(securityKind) == SecurityKind::Bond ? "Zinsen" : "Dividende";
}

}  // namespace

std::string BookingKindName(const UndoPlan& plan) { return KindName(plan.entry.kind, plan.bookedSecurity.kind); }

std::string LaterBookingRefusal(const UndoPlan& plan, const std::string& name) {
    const LaterBooking& later = plan.later;
    return "[Die letzte Buchung kann nicht storniert werden:|nach ihr wurde ohne Buchungsprotokoll gebucht|(mit "
           "einer älteren Version des Programmes?):|"_cp +
           KindName(later.entryType, later.securityKind) + " vom " + ShownDate(later.date) + ", WPK " + later.wpk +
           (name.empty() ? "" : "  " + name) + "|Es wurde nichts verändert.][&OK]"_cp;
}

std::string UndoQuestion(const UndoPlan& plan, const std::string& name) {
    const TransactionRecord& t = plan.booked;
    const SecurityRecord& s = plan.bookedSecurity;
    const bool trade = plan.entry.kind == "K" || plan.entry.kind == "V";
    if (plan.entry.kind == kSplitKind)
        return "Soll diese Buchung storniert werden?|" + BookingKindName(plan) + " vom " + ShownDate(t.date) + "|WPK " +
               plan.entry.wpk + "  " + name + "|Verhältnis neu : alt "_cp + Shown(t.price, 4) + "|Stücke: "_cp +
               Shown(t.quantity, 2) + "   Bestand danach: "_cp + Shown(s.holding, 2);
    // An income line holds the amount per unit times the price factor.
    const Amount perUnit = trade || s.priceFactor == 0 ? t.price : t.price / s.priceFactor;
    const std::string unitText = trade ? "Kurs: " : "Betrag pro Stück: "_cp;
    const std::string question = plan.takesRegistration ? "Soll diese Buchung samt Erfassung des Papiers storniert werden?"
                                                        : "Soll diese Buchung storniert werden?";
    return question + "|" + BookingKindName(plan) + " vom " + ShownDate(t.date) + "|WPK " +
           plan.entry.wpk + "  " + name + "|Menge: " + Shown(t.quantity, 2) + "   " + unitText + Shown(perUnit, 2) +
           " " + s.currency + "|Endbetrag: " + Shown(t.amount, 2);
}

void UndoLastBooking() {
    if (RefuseReadOnlyDepot()) return;
    ReportInterruptedBooking();
    app.helpTopic = kHelpUndoBooking;
    DrawBackdrop();
    UndoPlan plan;
    const FailureWatch failures;
    const UndoCheck check = PlanUndo(OpenDepotValue(), plan);
    int focus = 1;
    // Unreadable: the handler has said which file is damaged. A line of the booking that no
    // longer reads was reported too, and is named below as changed.
    if (check == UndoCheck::Unreadable) {
        app.helpTopic = kHelpNone;
        return;
    }
    if (check == UndoCheck::NothingToUndo) {
        ShowAlert("[Keine Buchung zum Stornieren vorhanden.][&OK]", focus);
    } else if (check == UndoCheck::LaterBookingFound) {
        std::string name;
        FindSecurityName(plan.later.wpk, name);
        ShowAlert(LaterBookingRefusal(plan, name), focus);
    } else if (check == UndoCheck::FilesChanged) {
        ShowAlert("[Die letzte Buchung kann nicht storniert werden:|" + plan.changedFile +
                      " ist nicht mehr so, wie sie|die Buchung hinterlassen hat (von Hand geändert?).|Es wurde nichts "
                      "verändert."_cp + "][&OK]",
                  focus);
    } else {
        std::string name;
        FindSecurityName(plan.entry.wpk, name);
        focus = 2;
        // The registration goes with the purchase it was made for: a step of its own, so that
        // an interruption between the two leaves the security registered without a booking.
        if (!failures.Failed() && AskYesNo(UndoQuestion(plan, name), focus) == 1 && UndoBooking(OpenMasterData(), plan) &&
            plan.takesRegistration)
            TakeBackCurrentRegistration(plan.entry.wpk, plan.listSizeBefore);
    }
    app.helpTopic = kHelpNone;
}

}  // namespace vermala
