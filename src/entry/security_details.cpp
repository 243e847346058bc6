/*
 * Lets the user set the ISIN and, for a fund, the fund class of a security already in the depot.
 * EditSecurityDetails looks up the security, fills the dialog from the stored entry and repeats it
 * until AcceptSecurityDetails returns no message or the user cancels. The entry is held in memory
 * during the dialog and written once, at the end. The control numbers tie the dialog text, the
 * constants and the fund class table together.
 */
#include "entry/security_details.h"

#include <iterator>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/messages.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "core/security_kind.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "portfolio/depot_records.h"
#include "portfolio/security_number.h"
#include "portfolio/sorted_list.h"
#include "portfolio/tax_engine.h"

namespace vermala {

namespace {

// The first line gives the title and size, each further line one control. Adding, removing or
// moving a line shifts the numbers in the constants below.
constexpr std::string_view kDetailsDialog = R"T(
"Wertpapierdaten",11,60,15
"&ISIN",0,0,2,4,0,0
"",3,0,16,4,14,1
"Fondsklasse:",0,0,2,6,0,0
"A&ktienfonds",5,0,16,6,0,0
"&Mischfonds",5,0,16,7,0,0
"Immobi&lienfonds",5,0,16,8,0,0
"A&uslands-Immobilienfonds",5,0,16,9,0,0
"&sonstiger Fonds",5,0,16,10,0,0
"Fehler und Hinweistexte",0,0,2,12,0,0
"&OK",1,0,12,14,6,1
"A&bbruch",1,0,36,14,11,1
)T";
// Controls count from 1 after the title line: label 1, ISIN field 2, "Fondsklasse:" 3, the five
// fund classes 4 to 8, the message 9. The classes must stand in the order of kFundExemptions,
// since entry i belongs to control 4 + i.
constexpr int kDetailsIsin = 2, kDetailsFundClasses = 4, kDetailsMessage = 9;
constexpr int kDetailsOk = 10, kDetailsCancel = 11;
// A focus position, not a control number: the ISIN field is control 2.
constexpr int kDetailsFocusIsin = 1;

}  // namespace

// Changes `entry` even when it returns a message, so the caller may store it only after an empty
// one. An empty ISIN is accepted; a fund without a class is not.
std::string AcceptSecurityDetails(const ControlArray& controls, bool fund, SecurityIsin& entry) {
    std::string message;
    entry.isin = TypedCapitals(ControlText(controls[kDetailsIsin]));
    if (!entry.isin.empty() && !IsValidIsin(entry.isin)) message += "/ISIN falsch/";
    // Cleared first, so that a class stored earlier cannot outlive the buttons, and a security
    // that is no fund ends up with 0.
    entry.fundClass = 0;
    if (fund) {
        for (std::size_t i = 0; i < std::size(kFundExemptions); ++i)
            if (controls[static_cast<std::size_t>(kDetailsFundClasses) + i].flag != 0)
                entry.fundClass = FundClassCode(kFundExemptions[i].fundClass);
        if (entry.fundClass == 0) message += "/Fondsklasse wählen/"_cp;
    }
    return message;
}

void EditSecurityDetails() {
    if (RefuseReadOnlyDepot()) return;
    RebuildSortedSecurityList();
    if (!ChooseOneSecurity(app.currentWpk)) return;
    const std::string wpk = app.currentWpk;
    const FailureWatch failures;
    std::string name;
    const bool known = FindSecurityName(wpk, name);
    // Asked before `known`: after a failed read the name is missing too, and the security must not
    // be reported as unknown.
    if (failures.Failed()) return;
    if (!known) {
        ShowMessage("Diese Gattung (WPK:" + wpk + ") ist nicht vorhanden|Bitte eine Taste oder Maus drücken"_cp,
                    kMessageDropKey);
        return;
    }
    SecurityRecord record;
    if (!ReadSecurityFile(wpk, record)) return;
    const std::vector<SecurityIsin> knownIsins = ReadSecurityIsins();
    if (failures.Failed()) return;
    const bool fund = KindOf(record.kind) == SecurityKind::Fund;
    // The blank entry for a security without stored details; a stored one replaces it whole.
    SecurityIsin entry{wpk, "", 0};
    if (const SecurityIsin* kept = FindIsinOfWpk(knownIsins, wpk)) entry = *kept;

    app.helpTopic = kHelpSecurityDetails;
    DrawBackdrop();
    ControlArray controls;
    if (OpenDialogWindow(DialogDefinition{kDetailsDialog}, controls) == 0) return;
    const std::string heading = "\\c" + name + " (WPK " + wpk + ", " + std::string(RulesOf(record.kind).name) + ")";
    WriteWindowText(kDialogWindow, heading, true);
    SetControlText(controls[kDetailsIsin], entry.isin);
    // Code 0 means no class was stored, which is why the loop tests entry.fundClass as well and
    // leaves all buttons off in that case.
    const FundClass kept = FundClassOfCode(entry.fundClass);
    for (std::size_t i = 0; i < std::size(kFundExemptions); ++i)
        controls[static_cast<std::size_t>(kDetailsFundClasses) + i].flag =
            fund && entry.fundClass != 0 && kFundExemptions[i].fundClass == kept ? -1 : 0;
    std::string message = fund ? std::string("Fehler und Hinweistexte") : "Fondsklasse nur für Fonds"_cp;
    int result = 0;
    for (;;) {
        ShowDialogMessage(kDialogWindow, controls, kDetailsMessage, message);
        int focus = kDetailsFocusIsin;
        result = RunDialog(kDialogWindow, controls, focus);
        // Esc is tested before the OK branch, so it leaves the dialog whichever control has the
        // focus.
        if (result == kDetailsCancel || LastKeyWas(kKeyEsc)) break;
        // Only OK or Enter has the fields checked; any other return runs the dialog again with the
        // same message.
        if (result != kDetailsOk && !LastKeyWas(kKeyEnter)) continue;
        message = AcceptSecurityDetails(controls, fund, entry);
        if (message.empty()) break;
    }
    CloseWindow(kDialogWindow);
    app.helpTopic = kHelpNone;
    // Both ways out of the loop arrive here, so the cancel test is repeated to keep a cancelled
    // entry from being written.
    if (result == kDetailsCancel || LastKeyWas(kKeyEsc)) return;
    // Blank details are not worth a new record, but they are written when one exists, so that an
    // ISIN the user has emptied is really removed.
    if (entry.isin.empty() && entry.fundClass == 0 && FindIsinOfWpk(knownIsins, wpk) == nullptr) return;
    WriteSecurityIsin(entry);
}

}  // namespace vermala
