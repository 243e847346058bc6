#include "reports/yield_calculation.h"

#include <string_view>

#include "console/backdrop.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "entry/open_depot.h"
#include "entry/security_selection.h"
#include "output/print_window.h"
#include "platform/cp437.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"
#include "reports/report_common.h"

namespace vermala {

namespace {

// The heading, then seven empty lines: the result starts on the ninth row.
constexpr int kLinesBeforeResult = 7;

// A number as the fields show it: a blank in front unless it is negative.
std::string FieldNumber(Amount value) { return (value >= 0 ? " " : "") + FormatAmount(value); }

std::string TrimmedField(const ControlArray& controls, int index) {
    std::string text = ControlText(controls[static_cast<std::size_t>(index)]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

Amount FieldValue(const ControlArray& controls, int index) {
    return static_cast<Amount>(LeadingValue(TrimmedField(controls, index)));
}

// The name of `wpk` in "aktienli.dat" (at most securityCount entries); false when absent.
bool FindSecurityName(const std::string& wpk, std::string& name) {
    const std::vector<SecurityListEntry> index = ReadSecurityIndex("aktienli.dat");
    const SecurityListEntry* entry = FindSecurity(index, wpk);
    if (entry != nullptr) name = entry->name;
    return entry != nullptr;
}

void WriteHeading() {
    WriteWindowText(kDialogWindow, "\\c" + std::string(19, ' ') + app.currentSecurityName + " - WPK:" + app.currentWpk, true);
}

// The dialog drawn anew with its heading: the window is closed and opened again. The fresh
// table only shapes the window; the controls drawn keep what the user typed.
void ReopenDialog(ControlArray& controls) {
    CloseWindow(kDialogWindow);
    ControlArray fresh;
    if (OpenDialogWindow(kDialogYield, fresh) == 0) return;
    int drawOnly = 0;
    RunDialog(kDialogWindow, controls, drawOnly);
    WriteHeading();
}

void Calculate(ControlArray& controls, Amount priceFactor) {
    YieldInput input;
    input.purchaseDate = TrimmedField(controls, kYieldPurchaseDate);
    input.purchasePrice = FieldValue(controls, kYieldPurchasePrice);
    input.purchaseFxRate = FieldValue(controls, kYieldPurchaseFx);
    input.saleDate = TrimmedField(controls, kYieldSaleDate);
    input.salePrice = FieldValue(controls, kYieldSalePrice);
    input.saleFxRate = FieldValue(controls, kYieldSaleFx);
    input.priceFactor = priceFactor;
    input.interestRate = app.interestRate;
    // An empty or 0 rate counts as 1 and shows so.
    if (input.saleFxRate == 0) SetControlText(controls[kYieldSaleFx], " 1");
    if (input.purchaseFxRate == 0) SetControlText(controls[kYieldPurchaseFx], " 1");

    ReopenDialog(controls);
    for (int i = 0; i < kLinesBeforeResult; ++i) WriteWindowText(kDialogWindow, "", true);
    for (const std::string& line : YieldResultLines(input)) WriteWindowText(kDialogWindow, line, true);
}

bool WindowGone() { return windowStack.windows[kDialogWindow].state == kWindowFree; }

}  // namespace

std::vector<std::string> YieldResultLines(const YieldInput& in, const PageFacts& facts) {
    std::string purchaseDate = in.purchaseDate, saleDate = in.saleDate;
    CheckDate(purchaseDate);
    CheckDate(saleDate);
    const Amount days = DayCount30(purchaseDate, saleDate);
    const bool valid = saleDate != "0" && in.purchasePrice != 0 && days > 0 && purchaseDate != "0";
    if (!valid) {
        std::vector<std::string> lines{"Berechnung aufgrund fehlerhafter Eingaben nicht möglich !"_cp};
        if (purchaseDate == "0") lines.push_back("Kaufdatum fehlerhaft");
        if (saleDate == "0") lines.push_back("Verkaufdatum fehlerhaft");
        if (days == 0) lines.push_back("Kaufdatum =Verkaufdatum");
        if (days < 0) lines.push_back("Kaufdatum später als Verkaufdatum"_cp);
        if (in.purchasePrice == 0) lines.push_back("Kaufkurs = 0");
        return lines;
    }
    // Both sides in DM of one unit of the position, so the factor of bonds and DTB leaves the
    // yields as comparable as those of shares.
    const Amount factor = in.priceFactor == 0 ? 1 : in.priceFactor;
    const Amount purchaseFx = in.purchaseFxRate == 0 ? 1 : in.purchaseFxRate;
    const Amount saleFx = in.saleFxRate == 0 ? 1 : in.saleFxRate;
    const Amount purchaseValue = in.purchasePrice * purchaseFx * factor;
    const Amount saleValue = in.salePrice * saleFx * factor;
    const Amount years = days / 360;
    Amount yield = 0, yieldAfterInterest = 0;
    AnnualYield(purchaseValue, saleValue, days, yield);
    const Amount interest = purchaseValue * in.interestRate * days / 36000;
    AnnualYield(purchaseValue, saleValue - interest, days, yieldAfterInterest);
    // A holding from the 1990s to today passes 9999 days: the count takes a fifth place then
    // rather than lose its first digit.
    const int dayPlaces = days < 10000 ? 4 : 5;
    return {
        "Die Anlagezeit beträt  "_cp + FormatNumber(days, dayPlaces, 0) + " Tage, = " + FormatNumber(years, 4, 4) + " Jahre",
        "",
        "Die Rendite daher " + FormatNumber(yield, 6, 2) + " % p.a.",
        "",
        "Unter Berücksichtigung von Kreditzinsen bzw. entgangenem Zins in Höhe von"_cp,
        FormatNumber(in.interestRate, 4, 3) + HomeText(" %, d.h. DM ", facts.currency) + FormatNumber(interest, 6, 2) +
            " auf die verkaufte Position ergibt sich eine ",
        "Rendite von " + FormatNumber(yieldAfterInterest, 6, 2) + " % p.a.!",
    };
}

void ShowYieldCalculation() {
    RebuildSortedSecurityList();  // the selection lists the sorted file
    app.currentWpk = ChooseReportSecurity();
    if (IsNoSecurity(app.currentWpk)) return;

    DrawBackdrop();
    app.helpTopic = kHelpYield;
    app.currentSecurityName = "eine freie Eingabekonstellation";
    int focus = kYieldFocusPurchaseDate;
    Amount priceFactor = 1;
    // A held security presets the purchase side from its record.
    bool held = false;
    if (app.currentWpk != kWpkAll) {
        std::string name;
        if (!FindSecurityName(app.currentWpk, name)) {
            app.helpTopic = kHelpNone;
            return;
        }
        app.currentSecurityName = name;
        // A record that cannot be read presets nothing rather than another security's values.
        app.currentSecurity = SecurityRecord{};
        ReadSecurityRecord(app.currentWpk);
        held = true;
        focus = kYieldFocusSaleDate;
        priceFactor = app.currentSecurity.priceFactor;
    } else {
        app.currentSecurityName = "Eingabe einer freien Konstellation";
        app.currentWpk.clear();
    }

    ControlArray controls;
    if (OpenDialogWindow(kDialogYield, controls) == 0) {
        app.helpTopic = kHelpNone;
        return;
    }
    if (held) {
        const SecurityRecord& r = app.currentSecurity;
        SetControlText(controls[kYieldPurchaseDate], r.lastTradeDate);
        SetControlText(controls[kYieldPurchasePrice], FieldNumber(r.averageCost));
        SetControlText(controls[kYieldPurchaseFx], FieldNumber(r.averageFxRate));
    }
    SetControlText(controls[kYieldSaleDate], TodayDateText());
    int drawOnly = 0;
    RunDialog(kDialogWindow, controls, drawOnly);
    WriteHeading();

    for (;;) {
        const int result = RunDialog(kDialogWindow, controls, focus);
        if (result == kYieldMainMenu || WindowGone()) break;
        if (result == kYieldCalculate) Calculate(controls, priceFactor);
        if (result == kYieldPrint) PrintWindow(kDialogWindow, 0, kCopyNoFrame);
    }
    CloseWindow(kDialogWindow);
    app.helpTopic = kHelpNone;
}

}  // namespace vermala
