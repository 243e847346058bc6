#include "entry/entry_common.h"

#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "entry/open_depot.h"
#include "entry/security_selection.h"
#include "platform/cp437.h"
#include "portfolio/booking_files.h"
#include "portfolio/bookings.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/security_number.h"
#include "portfolio/sorted_list.h"
#include "portfolio/tax_records.h"

namespace vermala {

std::string NoneForHighestWpk(std::string_view wpk) {
    return std::string(wpk == kHighestWpk ? kWpkNone : wpk);
}

bool ChooseOneSecurity(std::string& wpk) {
    wpk = "0";
    while (wpk.size() != 6) {
        SelectSecurity(wpk);
        wpk = NoneForHighestWpk(wpk);
        if (wpk == kWpkAll) wpk = "1";
    }
    return !IsNoWpk(wpk);
}

bool FindSecurityName(std::string_view wpk, std::string& name) {
    bool found = false;
    int read = 0;
    ForEachSecurityListEntryIn(
        app.depotPath, "aktienli.dat", [&] { return !found && static_cast<Amount>(read) < app.securityCount; },
        [&](const SecurityListEntry& entry, int) {
            ++read;
            if (entry.wpk == wpk) {
                name = entry.name;
                found = true;
            }
        });
    return found;
}

std::string FieldValue(const ControlArray& controls, int index) {
    std::string text = ControlText(controls[static_cast<std::size_t>(index)]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

Amount FieldNumber(const ControlArray& controls, int index) {
    Amount value = 0;
    CheckedResult(LeadingValue(FieldValue(controls, index)), value);
    return value;
}

int RunEntryDialog(ControlArray& controls, std::string_view title, int width, int height,
                   const EntryDialogButtons& buttons, const std::function<std::string()>& compute,
                   const std::function<void()>& heading) {
    std::string message;
    for (;;) {
        int focus = 1;
        int result = RunDialog(kDialogWindow, controls, focus);
        const bool esc = LastKeyWas(kKeyEsc);
        const bool enter = LastKeyWas(kKeyEnter);
        if (enter && buttons.enterOnlyComputes) result = buttons.compute;
        if (enter || result == buttons.compute) {
            message = compute();
            CloseWindow(kDialogWindow);
            if (OpenLoadedDialogWindow(title, width, height) == 0) return buttons.cancel;
            heading();
            ShowDialogMessage(kDialogWindow, controls, buttons.message, message);
        }
        if (result == buttons.cancel) return result;
        if (result == buttons.ok && !esc && message == kInputOk) return result;
    }
}

void ShowDialogMessage(int window, ControlArray& controls, int index, const std::string& message) {
    Control& control = controls[static_cast<std::size_t>(index)];
    SetControlText(control, message);
    PutWindowText(window, control.x, control.y, message);
}

bool RefuseReadOnlyDepot() {
    if (app.readOnlyReason.empty()) return false;
    ShowMessage("Das Depot ist nur zum Lesen geöffnet: beschädigt ist|"_cp + app.readOnlyReason +
                    "|Nichts wird verändert. Bitte eine Taste oder Maus drücken"_cp,
                kMessageDropKey);
    return true;
}

void ComputeCurrentTrade(bool purchase, Amount enteredFxRate, Amount typedFee) {
    const Amount rate = FeeRateOfKind(app.currentSecurity.kind, app.standardFeeKind, app.feeRateShares,
                                      app.feeRateBonds, app.feeRateDtb);
    ComputeTrade(app.currentSecurity, app.currentTransaction, purchase, enteredFxRate, typedFee, rate);
}

bool RegisterCurrentSecurity(std::string_view wpk) {
    Registration registration;
    if (!RegisterSecurity(OpenMasterData(), wpk, app.currentSecurityName, app.currentSecurity,
                          app.currentTransaction.date, registration))
        return false;
    app.currentSecurity = registration.security;
    app.currentTransaction = registration.opening;
    app.previousAverageCost = 0;
    app.soldAverageCost = 0;
    app.securityCount += 1;
    // As SaveMasterData: what reached "stamm.dat" is saved.
    app.masterDataChanged = 0;
    return true;
}

TaxRecords CurrentTaxRecords() {
    std::vector<SecurityListEntry> index;
    CurrentSortedSecurityList(index);
    return ReadTaxRecordsIn(app.depotPath, index, app.depotSettings);
}

PaymentTaxResult AutomaticTaxesOfPayment(const PaymentTaxRequest& request, std::string_view wpk,
                                         const std::function<std::vector<IncomeRecord>()>& bookedIncome) {
    if (PaymentTaxedByRunningTotal(request.date, request.incomeType))
        return RunningPaymentTaxes(CurrentTaxRecords(), request, wpk);
    return AutomaticPaymentTaxes(request, bookedIncome());
}

bool BookCurrentTrade(std::string_view wpk, std::string_view lastPurchaseDate) {
    TradeBooking booking;
    const MasterData depot = OpenMasterData();
    if (!PlanTrade(wpk, app.currentSecurity, app.currentTransaction,
                   AverageCosts{app.previousAverageCost, app.soldAverageCost}, lastPurchaseDate, depot.interestRate,
                   booking))
        return false;
    const TransactionRecord& t = app.currentTransaction;
    if (BookingCarriesTax(t.entryType, t.date))
        booking.changes.tax = StoredTaxOf(CurrentTaxRecords(), TaxEventOfSale(wpk, t, booking.security), t.entryType);
    if (!WriteBooking(depot, booking.changes)) return false;
    app.currentSecurity = booking.security;
    app.previousAverageCost = booking.costs.previousAverageCost;
    app.soldAverageCost = booking.costs.soldAverageCost;
    return true;
}

bool BookCurrentIncome(std::string_view wpk, const IncomeEntry& income) {
    IncomeBooking booking;
    const MasterData depot = OpenMasterData();
    if (!PlanIncome(wpk, app.currentSecurityName, app.currentSecurity, app.currentTransaction.date, income, booking))
        return false;
    if (BookingCarriesTax(income.type, booking.record.date))
        booking.changes.tax = StoredTaxOf(CurrentTaxRecords(),
                                          TaxBookingOfIncome(booking.record, app.depotSettings.churchTaxRate).event,
                                          income.type);
    if (!WriteBooking(depot, booking.changes)) return false;
    app.currentSecurity = booking.security;
    app.currentTransaction = booking.transaction;
    return true;
}

bool TakeBackCurrentRegistration(std::string_view wpk, std::uint64_t listSizeBefore) {
    bool committed = false;
    const bool gone = TakeBackRegistration(OpenMasterData(), wpk, listSizeBefore, app.currentSecurity, committed);
    if (committed) {
        app.securityCount -= 1;
        // As SaveMasterData: what reached "stamm.dat" is saved.
        app.masterDataChanged = 0;
    }
    return gone;
}

void ReportInterruptedBooking() { ReportRecovery(RecoverInterruptedBooking(OpenMasterData())); }

void ReportRecovery(Recovery recovery) {
    if (recovery == Recovery::TakenBack)
        ShowMessage("Die letzte Buchung wurde nicht beendet|und ist in allen Dateien zurückgenommen"_cp, kMessageDropKey);
    ReportUndoRecovery(recovery);
}

void ReportUndoRecovery(Recovery recovery) {
    if (recovery == Recovery::UndoCompleted)
        ShowMessage("Die letzte Stornierung wurde unterbrochen|und ist jetzt in allen Dateien ausgeführt"_cp, kMessageDropKey);
    if (recovery == Recovery::UndoTakenBack)
        ShowMessage("Die letzte Stornierung wurde unterbrochen|die Buchung bleibt unverändert bestehen"_cp, kMessageDropKey);
}

bool ChooseBookableSecurity(std::string& wpk) {
    if (RefuseReadOnlyDepot()) return false;
    ReportInterruptedBooking();
    if (!ChooseOneSecurity(app.currentWpk)) return false;
    wpk = app.currentWpk;
    const FailureWatch failures;
    const bool known = FindSecurityName(wpk, app.currentSecurityName);
    if (failures.Failed()) return false;
    if (!known) {
        ShowSecurityMissing(wpk);
        return false;
    }
    return true;
}

}  // namespace vermala
