/*
 * Takes one split from the keyboard to the booked record: the security is chosen and read, date
 * and ratio are asked for on the plain screen, SplitRefusal tests them against the holding and the
 * open lots, and PlanSplit and WriteBooking do the booking. A wrong answer ends the entry with a
 * message instead of asking again. app.currentSecurity takes the new state only after the booking
 * is written.
 */
#include "entry/split_entry.h"

#include <charconv>

#include "console/backdrop.h"
#include "console/title_screen.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "core/security_kind.h"
#include "dialogs/alerts.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "platform/video.h"
#include "portfolio/booking_files.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"

namespace vermala {

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole number above 0 as typed; 0 for anything else.
int PiecesTyped(const std::string& typed) {
    const std::string text = Trimmed(typed);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end must be compared too:
    // "3" gives 3, while "3x" and "3,5" stop early and give 0. A number too large for int comes
    // back as an error and also gives 0.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) return 0;
    return value;
}

std::string Ask(const std::string& prompt) {
    PrintText(prompt, false);
    const std::string typed = ReadLinePlain();
    PrintText("", true);
    return typed;
}

void Tell(const std::string& line) {
    PrintText(line, true);
    WaitForKeyPrompt();
}

}  // namespace

std::string SplitRefusal(const SecurityRecord& security, const std::vector<double>& lots, int newPieces,
                         int oldPieces) {
    // A bond's holding is a nominal amount, a contract has no pieces to split.
    if (!TradedLikeShares(security.kind)) return "Eine Kapitalmaßnahme gibt es nur für Aktien und Fonds."_cp;
    if (security.holding <= 0) return "Das Wertpapier ist nicht im Bestand."_cp;
    if (newPieces == oldPieces) return "Das Verhältnis ändert den Bestand nicht."_cp;
    bool fits = SplitKeepsPieces(security.holding, newPieces, oldPieces);
    // Lots are tested one by one because a whole total can hide fractions: at 3:2 a holding of 10
    // becomes 15, but two lots of 5 would become 7.5 each.
    for (const double units : lots) fits = fits && SplitKeepsPieces(units, newPieces, oldPieces);
    if (!fits) return "Der Bestand oder ein Kauf ergäbe Bruchteile eines Stücks."_cp;
    return {};
}

void EnterSplit() {
    std::string wpk;
    if (!ChooseBookableSecurity(wpk)) return;
    const FailureWatch failures;
    ReadSecurityRecord(wpk);
    if (failures.Failed()) return;
    const SecurityRecord security = app.currentSecurity;
    PlainTitleScreen();
    PrintText("Kapitalmaßnahme für "_cp + app.currentSecurityName + "  (WPK = " + wpk + ")   Bestand " +
                  FormatNumber(security.holding, 8, 2),
              true);
    PrintText("", true);
    if (!TradedLikeShares(security.kind)) {
        // The kind is the first test in SplitRefusal, so the empty lots and the 1:1 ratio are
        // never looked at here.
        Tell(SplitRefusal(security, {}, 1, 1));
        return;
    }
    std::string date = Trimmed(Ask("Datum (TTMMJJ, leer: zurück): "_cp));
    if (date.empty()) return;
    CheckDate(date);
    // CheckDate changes the string in place and leaves "0" for a date it rejects.
    if (date == "0") {
        Tell("Datum ist falsch. Es wurde nichts gebucht.");
        return;
    }
    const int newPieces = PiecesTyped(Ask("Neue Stücke: "_cp));
    // After a wrong first number the second question is skipped; both cases end in the message
    // below.
    const int oldPieces = newPieces == 0 ? 0 : PiecesTyped(Ask("für alte Stücke: "_cp));
    if (newPieces == 0 || oldPieces == 0) {
        Tell("Das Verhältnis braucht zwei ganze Zahlen über 0. Es wurde nichts gebucht."_cp);
        return;
    }
    const std::vector<double> lots = OpenLotUnitsIn(app.depotPath, wpk);
    // Must come before SplitRefusal, which would take lots missing after a failed read as nothing
    // to test.
    if (failures.Failed()) return;
    if (const std::string refusal = SplitRefusal(security, lots, newPieces, oldPieces); !refusal.empty()) {
        Tell(refusal + " Es wurde nichts gebucht.");
        return;
    }
    SplitBooking booking;
    // The order matters: WriteBooking gets the changes that PlanSplit has put into `booking`, and
    // does not run when planning fails.
    if (!PlanSplit(wpk, security, date, newPieces, oldPieces, booking) || !WriteBooking(OpenMasterData(), booking.changes))
        return;
    app.currentSecurity = booking.security;
    Tell("Gebucht: Bestand "_cp + Trimmed(FormatNumber(booking.security.holding, 14, 2)) + ", Durchschnittskurs " +
         Trimmed(FormatNumber(booking.security.averageCost, 12, 4)));
}

}  // namespace vermala
