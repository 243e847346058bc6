#include "entry/income_entry.h"

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "core/security_kind.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_tables.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "platform/cp437.h"
#include "portfolio/booking_files.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/income_taxes.h"
#include "portfolio/line_format.h"

namespace vermala {

namespace {



struct IncomeType {
    const char* letter;
    const char* name;
};
// By the button of the type question.
constexpr IncomeType kIncomeTypes[] = {{"D", "Dividende"}, {"B", "Bezugsrecht"}};

std::string Heading(const IncomeType& type, const std::string& wpk) {
    const SecurityRecord& s = app.currentSecurity;
    std::string holding = type.letter;
    if (const std::string_view unit = RulesOf(s.kind).quantityUnit; !unit.empty())
        holding = std::string(UnitText(unit, s.currency)) + " " + FormatNumber(s.holding, 8, 2);
    return "\\c"_cp + type.name + " für "_cp + app.currentSecurityName + "  (WPK = " + wpk + ")   Bestand " + holding;
}

// The working values of the dialog, kept from one computation to the next.
struct IncomeValues {
    IncomeEntry entry;
    std::string message;
    // What the automatic taxes put into "Sonstiges": the church tax on top of what was typed.
    Amount churchTax = 0;
    Amount otherShown = 0;
    std::string otherMakeUp;  // the line that tells how "Sonstiges" is made up
};

// "ertrag.dat" in booking order, for the allowance the year's earlier payments used.
std::vector<IncomeRecord> BookedIncome() {
    std::vector<IncomeRecord> booked;
    ForEachIncomeRecord([&](IncomeRecord& income) { booked.push_back(std::move(income)); });
    return booked;
}

std::string Figure(Amount value) {
    std::string text = FormatNumber(value, 10, 2);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// The automatic taxes of the payment as the tax room computes them. After 2001 "Sonstiges"
// becomes what was typed there (for a foreign payment the tax withheld abroad) plus the
// church tax.
void AutomaticTaxesShown(ControlArray& controls, IncomeValues& v) {
    const SecurityRecord& s = app.currentSecurity;
    const DepotSettings& settings = app.depotSettings;
    Amount typed = FieldNumber(controls, kIncomeOther);
    // Our own church tax is not taken for a tax withheld abroad on the next computation.
    if (v.churchTax != 0 && typed == v.otherShown) typed -= v.churchTax;
    const bool foreign = s.foreignCurrency == 1;
    PaymentTaxRequest request;
    request.date = app.currentTransaction.date;
    request.incomeType = v.entry.type;
    request.kind = s.kind;
    request.foreignCurrency = s.foreignCurrency;
    request.amountPerUnit = v.entry.amountPerUnit;
    request.holding = s.holding;
    request.priceFactor = s.priceFactor;
    request.fxRate = v.entry.fxRate;
    request.foreignTax = typed;
    request.allowanceEuro = settings.allowance;
    request.dmDepot = settings.homeCurrency == HomeCurrency::Dm;
    request.churchTaxRate = settings.churchTaxRate;
    // From 2009 the bank's running withholding over every booking of the year, sales included.
    const PaymentTaxResult result = AutomaticTaxesOfPayment(request, app.currentWpk, BookedIncome);
    if (result.computed == AutomaticTaxes::None) return;
    SetControlText(controls[kIncomeCorporationTax], NumberText(result.taxes.corporationTaxCredit));
    SetControlText(controls[kIncomeYieldsTax], NumberText(result.taxes.capitalYieldsTax));
    SetControlText(controls[kIncomeSurcharge], NumberText(result.taxes.solidaritySurcharge));
    if (result.computed != AutomaticTaxes::Bank) return;
    v.churchTax = result.churchTax;
    v.otherShown = RoundToPfennig(typed + result.churchTax);
    SetControlText(controls[kIncomeOther], NumberText(v.otherShown));
    v.otherMakeUp.clear();
    if (foreign || settings.churchTaxRate != 0)
        v.otherMakeUp = "Sonstiges = "_cp + Figure(typed) + (foreign ? " Quellensteuer"_cp : " Abzüge"_cp) + " + " +
                        Figure(result.churchTax) + " Kirchensteuer ("_cp + FormatAmount(settings.churchTaxRate) + " %)";
}

void Compute(ControlArray& controls, const IncomeType& type, IncomeValues& v) {
    const SecurityRecord& s = app.currentSecurity;
    IncomeTaxes& taxes = v.entry.taxes;
    std::string message;
    app.currentTransaction.date = FieldValue(controls, kIncomeDate);
    CheckDate(app.currentTransaction.date);
    if (app.currentTransaction.date == "0") message += "/Datum ist falsch/";
    v.entry.amountPerUnit = FieldNumber(controls, kIncomeAmount);
    if (v.entry.amountPerUnit == 0) message += "/" + std::string(type.name) + "= 0/";
    v.entry.fxRate = 1;
    if (s.foreignCurrency != 1)
        SetControlText(controls[kIncomeFxRate], NumberText(1));
    else
        v.entry.fxRate = FieldNumber(controls, kIncomeFxRate);
    if (v.entry.fxRate == 0) message += "/Währungskurs=0/"_cp;
    if (controls[kIncomeAutoTaxes].flag != 0) {
        AutomaticTaxesShown(controls, v);
        controls[kIncomeAutoTaxes].flag = 0;
    }
    // The user may overwrite what was computed.
    if (PaymentTaxesCount(app.currentTransaction.date, v.entry.type, s.kind)) {
        taxes.solidaritySurcharge = FieldNumber(controls, kIncomeSurcharge);
        taxes.capitalYieldsTax = FieldNumber(controls, kIncomeYieldsTax);
        taxes.corporationTaxCredit = FieldNumber(controls, kIncomeCorporationTax);
    }
    if (v.entry.type == "B") {
        SetControlText(controls[kIncomeCorporationTax], "");
        SetControlText(controls[kIncomeYieldsTax], "");
        SetControlText(controls[kIncomeSurcharge], "");
    }
    v.entry.otherDeductions = FieldNumber(controls, kIncomeOther);
    // A "Sonstiges" typed over is no longer what the make-up line tells.
    if (v.entry.otherDeductions != v.otherShown) v.otherMakeUp.clear();
    Amount inCurrency = 0, inDm = 0;
    ShownIncomeCredits(v.entry.amountPerUnit, v.entry.fxRate, s.holding, s.priceFactor, taxes,
                       v.entry.otherDeductions, inCurrency, inDm);
    SetControlText(controls[kIncomeCreditInCurrency], FormatNumber(inCurrency, 8, 2));
    SetControlText(controls[kIncomeCreditInDm], FormatNumber(inDm, 8, 2));
    v.message = message.empty() ? std::string(kInputOk) : message;
}

}  // namespace

void EnterIncome() {
    std::string wpk;
    if (!ChooseBookableSecurity(wpk)) return;
    const FailureWatch failures;
    DrawBackdrop();
    app.helpTopic = kHelpNone;
    int focus = 3;
    const int button =
        ShowAlert("[Welche Art von Ertrag|soll erfasst werden?][&Dividenden|&Bezugsrechte|&Hauptmenue]", focus);
    // Esc (0) is "&Hauptmenue" as well.
    if (button != 1 && button != 2) return;
    const IncomeType& type = kIncomeTypes[button - 1];
    app.currentTransaction.entryType = type.letter;

    ReadSecurityRecord(wpk);
    if (failures.Failed()) return;

    app.helpTopic = kHelpIncomeEntry;
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
    LoadDialog(kDialogIncome, controls, title, width, height);
    DrawBackdrop();
    if (OpenLoadedDialogWindow(title, width, height) == 0) return;
    const std::string heading = Heading(type, wpk);
    WriteWindowText(kDialogWindow, heading, true);
    const SecurityRecord& s = app.currentSecurity;
    SetControlText(controls[kIncomeAmountLabel], "&Betrag pro Stück in "_cp + s.currency);
    SetControlText(controls[kIncomeCreditLabel], "==>Kontogutschrift in " + s.currency);
    SetControlText(controls[kIncomeFxRate], NumberText(s.fxRate));

    IncomeValues values;
    values.entry.type = type.letter;
    const int result = RunEntryDialog(
        controls, title, width, height, {kIncomeCompute, kIncomeMainMenu, kIncomeOk, kIncomeMessage, true},
        [&] {
            Compute(controls, type, values);
            return values.message;
        },
        [&heading, &values] {
            WriteWindowText(kDialogWindow, heading, true);
            if (!values.otherMakeUp.empty()) WriteWindowText(kDialogWindow, values.otherMakeUp, true);
        });
    CloseWindow(kDialogWindow);
    if (result == kIncomeOk) BookCurrentIncome(wpk, values.entry);
    app.helpTopic = kHelpNone;
}

}  // namespace vermala
