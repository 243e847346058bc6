#include "shell/tax_settings.h"

#include <algorithm>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_engine.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_settings.h"
#include "portfolio/income_taxes.h"
#include "portfolio/line_format.h"
#include "shell/master_data.h"

namespace vermala {

namespace {

constexpr DialogDefinition kTaxSettingsDialog{R"T(
"Steuerangaben",9,56,11
"&Freistellungsauftrag EUR/Jahr:",0,0,2,2,0,0
"",3,2,36,2,14,1
"&Kirchensteuer:",0,0,2,4,0,0
"&0 %",5,0,22,4,0,0
"&8 %",5,0,31,4,0,0
"&9 %",5,0,40,4,0,0
"═",7,0,1,6,56,0
"&OK",1,0,10,8,6,1
"&Abbruch",1,0,34,8,11,1
)T"};
constexpr int kTaxAllowance = 2;
constexpr int kTaxFirstRate = 4;
constexpr int kTaxOk = 8;
constexpr int kTaxCancel = 9;
bool EndedBy(char key) { return keyText == std::string(1, key); }

// The allowance as typed: a number of 0 or more (decimal point or comma).
// The message that refuses anything else, empty when `allowance` holds the value.
std::string AllowanceFrom(std::string text, Amount& allowance) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    std::replace(text.begin(), text.end(), ',', '.');
    Amount value = 0;
    // Empty is no number either: the field takes no letter, so that is what letters leave.
    const int code = text.empty() ? kErrIllegalFunctionCall : ParseNumberItem(text, value);
    if (code == kErrOverflow || (code == 0 && !WithinAmountLimit(value))) return "Freistellungsauftrag zu groß";
    if (code != 0) return "Freistellungsauftrag ist keine Zahl";
    if (value < 0) return "Freistellungsauftrag unter 0";
    allowance = value;
    return "";
}

}  // namespace

void EnterTaxSettings() {
    if (!DepotIsOpen()) {
        ShowNoDepotOpen();
        return;
    }
    if (RefuseReadOnlyDepot()) return;
    app.helpTopic = kHelpTaxSettings;
    DrawBackdrop();
    ControlArray controls;
    if (OpenDialogWindow(kTaxSettingsDialog, controls) == 0) return;
    const DepotSettings before = app.depotSettings;
    SetControlText(controls[kTaxAllowance], FormatAmount(before.allowance));
    for (std::size_t i = 0; i < std::size(kChurchTaxRates); ++i)
        controls[kTaxFirstRate + i].flag = kChurchTaxRates[i] == before.churchTaxRate ? -1 : 0;
    if (!ChurchTaxRateKnown(before.churchTaxRate)) controls[kTaxFirstRate].flag = -1;

    int result = 0;
    bool accepted = false;
    for (;;) {
        int focus = 1;
        result = RunDialog(kDialogWindow, controls, focus);
        if (result == kTaxOk || EndedBy(kKeyEnter)) {
            accepted = true;
            break;
        }
        // Esc anywhere is "&Abbruch", as in every dialog that changes a file.
        if (result == kTaxCancel || result == 0 || EndedBy(kKeyEsc)) break;
    }
    CloseWindow(kDialogWindow);
    app.helpTopic = kHelpNone;
    if (!accepted) return;

    DepotSettings wanted = before;
    // Refused whole, the file as it was: a wrong entry is never stored as some other number.
    if (const std::string refused = AllowanceFrom(ControlText(controls[kTaxAllowance]), wanted.allowance);
        !refused.empty()) {
        ShowMessage(ToCp437(refused) + "|Bitte eine Taste oder Maus drücken"_cp, kMessageDropKey);
        return;
    }
    wanted.churchTaxRate = 0;
    for (std::size_t i = 0; i < std::size(kChurchTaxRates); ++i)
        if (controls[kTaxFirstRate + i].flag != 0) wanted.churchTaxRate = kChurchTaxRates[i];
    app.depotSettings = wanted;
    const FailureWatch failures;
    WriteDepotSettings();
    // What did not reach the disk is not the depot's setting.
    if (failures.Failed()) app.depotSettings = before;
}

}  // namespace vermala
