#include "entry/security_selection.h"

#include <algorithm>
#include <vector>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "dialogs/list_box.h"
#include "entry/open_depot.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/security_isin.h"
#include "portfolio/security_number.h"
#include "platform/clock.h"

namespace vermala {

namespace {

// The list inside the frame of control 1.
constexpr int kListX = 3, kListY = 3, kListWidth = 28, kListMaxRows = 5;

// The WPKs of "aktienso.dat" (1-based) and their list texts WPK + " " + name.
void ReadSortedList(std::vector<std::string>& wpks, std::vector<std::string>& texts, int& count) {
    wpks.assign(1, std::string());
    texts.assign(1, std::string());
    count = 0;
    ForEachSecurityListEntryIn(
        app.depotPath, "aktienso.dat",
        [&] { return static_cast<double>(count) < static_cast<double>(app.securityCount); },
        [&](const SecurityListEntry& entry, int) {
            wpks.push_back(entry.wpk);
            texts.push_back(entry.wpk + " " + entry.name);
            ++count;
        });
}

// The ISIN the last selection was given for a security the depot does not know yet.
std::string typedIsin;
const bool kResetRegistered = RegisterStateReset([] { typedIsin.clear(); });

// A typed ISIN as the WPK of its security, or for a German ISIN unknown to the depot its WKN
// (typedIsin then keeps the ISIN for the new security); empty when neither is known.
std::string WpkOfTypedIsin(const std::string& isin) {
    const std::vector<SecurityIsin> known = ReadSecurityIsins();
    if (const SecurityIsin* entry = FindWpkOfIsin(known, isin)) return entry->wpk;
    std::string wkn = WknOfGermanIsin(isin);
    if (!wkn.empty()) typedIsin = isin;
    return wkn;
}

}  // namespace

const std::string& IsinTypedForNewSecurity() { return typedIsin; }

void SelectSecurity(std::string& wpk) {
    typedIsin.clear();
    app.helpTopic = kHelpSecurityList;
    DrawBackdrop();
    std::vector<std::string> wpks, texts;
    int count = 0;
    ReadSortedList(wpks, texts, count);

    ControlArray controls;
    if (OpenDialogWindow(kDialogSecurityNumbers, controls, {.style = StyleMovable}) == 0) {
        wpk = std::string(kWpkNone);
        return;
    }
    int focus = 0;
    RunDialog(kDialogWindow, controls, focus);

    const int rows = std::min(kListMaxRows, count);
    int selected = 1, top = 0;
    if (count > 0) RunListBox(kListDrawWithScrollBar, kDialogWindow, kListX, kListY, kListWidth, rows, texts, count, selected, top);

    int result = 0;
    bool keepTyped = false;
    for (;;) {
        if (!keepTyped) SetControlText(controls[kSecurityWpkField], "      ");
        keepTyped = false;
        focus = kSecurityFocusWpkField;
        result = RunDialog(kDialogWindow, controls, focus);
        if (result == kSecurityList && count > 0) {
            RunListBox(kListSelectWithScrollBar, kDialogWindow, kListX, kListY, kListWidth, rows, texts, count,
                       selected, top);
            selected = std::clamp(selected, 1, count);
            SetControlText(controls[kSecurityWpkField], wpks[static_cast<std::size_t>(selected)]);
            DrawControl(kDialogWindow, controls[kSecurityWpkField]);
            // From the 7th character on; an entry shorter than that (a cut index) has no name.
            const std::string& text = texts[static_cast<std::size_t>(selected)];
            app.currentSecurityName = text.substr(std::min<std::size_t>(6, text.size()));
        }
        const bool ends = keyText == std::string(1, kKeyEnter) || result == kSecurityAll || result == kSecurityOk ||
                          result == kSecurityCancel;
        if (!ends) continue;
        std::string typed = ControlText(controls[kSecurityWpkField]);
        if (result != kSecurityAll && result != kSecurityCancel && IsValidIsin(TypedCapitals(typed))) {
            const std::string found = WpkOfTypedIsin(TypedCapitals(typed));
            // An ISIN the depot does not know, and no German one that names its WKN.
            if (found.empty()) {
                Beep();
                keepTyped = true;
                continue;
            }
            SetControlText(controls[kSecurityWpkField], found);
            typed = found;
        }
        // A number with a letter must be a whole WKN: left in the field to be put right.
        if (result != kSecurityAll && result != kSecurityCancel && HasWknLetter(typed) &&
            SixCharacterWpk(typed).empty()) {
            Beep();
            keepTyped = true;
            continue;
        }
        break;
    }
    CloseWindow(kDialogWindow);

    std::string chosen;
    if (result == kSecurityCancel) {
        chosen = "0";
    } else {
        chosen = ControlText(controls[kSecurityWpkField]);
        // "&OK" on an empty field takes the list's highlighted entry.
        if (IsNoWpk(chosen) && result == kSecurityOk)
            chosen = count > 0 ? wpks[static_cast<std::size_t>(std::clamp(selected, 1, count))] : std::string();
        if (result == kSecurityAll) chosen = "1";
    }
    wpk = SixCharacterWpk(chosen);
    app.helpTopic = kHelpNone;
}

}  // namespace vermala
