#include "entry/transaction_entry.h"

#include <iterator>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "core/security_kind.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_tables.h"
#include "entry/entry_common.h"
#include "entry/open_depot.h"
#include "entry/security_selection.h"
#include "platform/cp437.h"
#include "portfolio/booking_files.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/security_isin.h"
#include "portfolio/security_number.h"
#include "portfolio/sorted_list.h"
#include "portfolio/tax_engine.h"
#include "portfolio/tax_records.h"

namespace vermala {

namespace {

// The free rows of "Umsatzerfassung" between the amounts and the message where a sale shows its tax.
constexpr int kTaxLineX = 2;
constexpr int kTaxLineY = 10;
// Sales from this day on are taxed by the bank when they are booked.
constexpr long kSaleTaxFirstDay = 20090101;

// What the booking dialog shows above its controls.
struct TradeHistory {
    std::string heading;
    std::string lastTrade, lastPurchase, lastSale;
};

void WriteTradeHeading(const TradeHistory& history) {
    WriteWindowText(kDialogWindow, "\\c" + history.heading, true);
    WriteWindowText(kDialogWindow, "Letztes Handelsdatum war :" + history.lastTrade + " letzter Kauf :" + history.lastPurchase,
                    true);
}

// The dates of the last purchase, sale and booking from the "UM" file, then the record.
void ReadTradeHistory(std::string_view wpk, TradeHistory& history) {
    history.lastPurchase = " noch kein Kauf";
    history.lastSale = " noch kein Verkauf";
    // The working copies take each whole line, as reading the file into them always did; a
    // damaged line ends the file there.
    TransactionRecord booking = app.currentTransaction;
    SecurityRecord after = app.currentSecurity;
    ForEachWholeRecord(
        SecurityFileName("UM", wpk), [&](DepotReader& r) { ReadTransactionRecord(r, booking, after); },
        [&](int) {
            app.currentTransaction = booking;
            app.currentSecurity = after;
            const std::string& type = booking.entryType;
            if (type == "K" || type == "k") history.lastPurchase = booking.date;
            if (type == "V" || type == "v") history.lastSale = booking.date;
            history.lastTrade = booking.date;
        });
    ReadSecurityRecord(wpk);
    history.heading = "Name des Papiers   :" + app.currentSecurityName +
                      HomeText("    Aktueller Bestand : Stk/DM") + FormatNumber(app.currentSecurity.holding, 7, 2);
}

// "Neues Wertpapier erfassen" until its input is right; false on "A&bbruch".
bool EnterNewSecurity(std::string_view wpk, NewSecurityDetails& details) {
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
    LoadDialog(kDialogNewSecurity, controls, title, width, height);
    DrawBackdrop();
    // A WKN with letters (issued since 2003) starts as a share, as the numbers from 500000 do.
    const double value = HasWknLetter(wpk) ? 500000.0 : LeadingValue(wpk);
    if (value < 500000) {
        controls[kNewBonds].flag = -1;
        SetControlText(controls[kNewCurrency], std::string(HomeLabel().code));
    }
    if (value > 499999) {
        controls[kNewShares].flag = -1;
        SetControlText(controls[kNewCurrency], std::string(HomeLabel().code));
    }
    if (value < 0) {
        controls[kNewDtb].flag = -1;
        SetControlText(controls[kNewCurrency], "Kt");
    }
    // The German ISIN the selection was given for this WKN.
    SetControlText(controls[kNewIsin], IsinTypedForNewSecurity());
    std::string message = "Fehler und Hinweistext";
    app.helpTopic = kHelpNewSecurity;
    int result = 0;
    do {
        if (OpenLoadedDialogWindow(title, width, height) == 0) return false;
        SetControlText(controls[kNewWpk], "WPK= " + std::string(wpk));
        ShowDialogMessage(kDialogWindow, controls, kNewMessage, message);
        do {
            int focus = 1;
            result = RunDialog(kDialogWindow, controls, focus);
        } while (result != kNewOk && result != kNewCancel && !LastKeyWas(kKeyEnter));
        CloseWindow(kDialogWindow);
        message = AcceptNewSecurity(controls, details);
        if (message.empty()) message = kInputOk;
    } while (message != kInputOk && result != kNewCancel);
    return result != kNewCancel;
}

// The fee field between computations: the text the program put there last, and whether
// the fee in it is one the user typed.
struct FeeField {
    std::string shown;
    bool typed = false;
};

// What a sale withholds as the booking dialog shows it below its amounts: the depot's tax
// events read at the first computation of a sale, the lines of the last computation.
struct SaleTaxView {
    bool read = false;
    TaxRecords records;
    std::string lines[2];
};

// The tax lines of the computed trade: for a sale dated from 2009 what the bank withholds (or
// refunds) on it after the depot's bookings up to its day, and the credit after tax; empty
// lines for anything else.
void ComputeSaleTaxLines(std::string_view wpk, bool purchase, bool inputOk, SaleTaxView& view) {
    const TransactionRecord& t = app.currentTransaction;
    const std::size_t width = 74;
    for (std::string& line : view.lines) line = std::string(width, ' ');
    if (purchase || !inputOk || DateOrderKey(t.date) < kSaleTaxFirstDay) return;
    if (!view.read) {
        std::vector<SecurityListEntry> index;
        CurrentSortedSecurityList(index);
        view.records = ReadTaxRecordsIn(app.depotPath, index, app.depotSettings);
        view.read = true;
    }
    TaxEvent sale;
    sale.kind = TaxEventKind::Sale;
    sale.date = t.date;
    sale.wpk = std::string(wpk);
    sale.asset = TaxAssetOf(app.currentSecurity.kind);
    sale.quantity = t.quantity;
    sale.amount = CentsOf(t.amount);
    const TaxWithheld w = SaleTaxes(view.records, sale).withheld;
    const Cents taxes = w.capitalYieldsTax + w.solidaritySurcharge + w.churchTax;
    const auto padded = [&](std::string text) {
        text.resize(width, ' ');
        return text;
    };
    view.lines[0] = padded("Steuer: KESt" + CentsText(w.capitalYieldsTax, 10) + "  SolZ" +
                                   CentsText(w.solidaritySurcharge, 9) + "  KiSt" + CentsText(w.churchTax, 9) +
                           (taxes < 0 ? "  (erstattet)" : ""));
    view.lines[1] = padded(HomeText("Gutschrift nach Steuer (DM):") + CentsText(sale.amount - taxes, 12));
}

void WriteSaleTaxLines(const SaleTaxView& view) {
    for (int i = 0; i < 2; ++i)
        if (!view.lines[i].empty()) PutWindowText(kDialogWindow, kTaxLineX, kTaxLineY + i, view.lines[i]);
}

// One computation of the booking dialog. A fee the user typed or edited is taken as it is
// from then on; one the program filled in is computed again, so that it follows a changed
// quantity or price.
std::string ComputeTradeDialog(ControlArray& controls, FeeField& feeField) {
    std::string message = CheckTradeInput(FieldValue(controls, kTradeDate), controls[kTradePurchase].flag != 0,
                                          FieldNumber(controls, kTradeQuantity), FieldNumber(controls, kTradePrice));
    const Amount fieldFee = FieldNumber(controls, kTradeFee);
    if (FieldValue(controls, kTradeFee) != feeField.shown) feeField.typed = fieldFee != 0;
    const FailureWatch failures;
    ComputeCurrentTrade(controls[kTradePurchase].flag != 0, FieldNumber(controls, kTradeFxRate),
                        feeField.typed ? fieldFee : 0);
    // An amount of 10^10 DM or more (the handler has shown the overflow): "&OK" must not book it.
    if (failures.Failed() && LastErrorCode() == kErrOverflow) message += "/Betrag zu groß/"_cp;
    SetControlText(controls[kTradeFxRate], NumberText(app.currentSecurity.fxRate));
    SetControlText(controls[kTradeFee], NumberText(app.currentTransaction.fee));
    feeField.shown = FieldValue(controls, kTradeFee);
    SetControlText(controls[kTradeAmount], NumberText(app.currentTransaction.amount));
    if (message.empty()) message = kInputOk;
    return message;
}

}  // namespace

// The values are stored even when they are wrong, and no check ends the function early, so the
// user sees all complaints at once.
std::string CheckTradeInput(const std::string& dateText, bool purchase, Amount quantity, Amount price) {
    TransactionRecord& t = app.currentTransaction;
    std::string message;
    t.date = dateText;
    // CheckDate works on the stored date itself and leaves "0" there for one it rejects.
    CheckDate(t.date);
    if (t.date == "0") message += "/Datum falsch/";
    t.entryType = purchase ? "K" : "V";
    t.quantity = quantity;
    // With a holding of 50, a sale of 50 passes and one of 60 is refused. Purchases have no upper
    // limit here.
    if (!purchase && t.quantity > app.currentSecurity.holding)
        message += "/max" + NumberText(app.currentSecurity.holding) + " verkäuflich/"_cp;
    if (t.quantity <= 0) message += "/Bitte mehr als 0 Stk/";  // a negative purchase would sell
    t.price = price;
    if (t.price < 0) message += "/Kurs falsch/";
    return message;
}

std::string AcceptNewSecurity(const ControlArray& controls, NewSecurityDetails& details) {
    SecurityRecord& s = app.currentSecurity;
    std::string message;
    app.currentSecurityName = FieldValue(controls, kNewName);
    if (app.currentSecurityName.empty()) message += "/Gattung benennen/";
    s.currency = HomeLabel().code;
    s.foreignCurrency = 0;
    s.fxRate = 1;
    const std::string currency = FieldValue(controls, kNewCurrency);
    if (currency != HomeLabel().code && currency != HomeLabel().name) {
        s.currency = (currency + " ???").substr(0, 2);
        s.foreignCurrency = 1;
    }
    s.couponRate = FieldNumber(controls, kNewCouponRate);
    // The "AK" file could not be read back with a rate of 10^10 or more.
    if (!WithinAmountLimit(s.couponRate)) message += "/Zinssatz falsch/";
    SecurityKind kind = SecurityKind::Share;
    if (controls[kNewBonds].flag != 0) kind = SecurityKind::Bond;
    // A fund is ticked on its own, beside the option group, and wins over it.
    const bool fund = controls[kNewFund].flag != 0;
    if (controls[kNewDtb].flag != 0 && !fund) {
        kind = SecurityKind::Contract;
        s.currency = "Kt";
    }
    details.fundClass = 0;
    if (fund) {
        kind = SecurityKind::Fund;
        for (std::size_t i = 0; i < std::size(kFundExemptions); ++i)
            if (controls[static_cast<std::size_t>(kNewFundClasses) + i].flag != 0)
                details.fundClass = FundClassCode(kFundExemptions[i].fundClass);
        if (details.fundClass == 0) message += "/Fondsklasse wählen/"_cp;
    }
    s.kind = KindCode(kind);
    s.priceFactor = RulesOf(s.kind).priceFactor;
    s.couponDate = FieldValue(controls, kNewCouponDate);
    CheckDate(s.couponDate);
    if (s.couponDate == "0") message += "/Zinstermin falsch/";
    details.isin = TypedCapitals(FieldValue(controls, kNewIsin));
    if (!details.isin.empty() && !IsValidIsin(details.isin)) message += "/ISIN falsch/";
    return message;
}

void EnterTransaction() {
    if (RefuseReadOnlyDepot()) return;
    ReportInterruptedBooking();
    ClearTransactionFields();
    RebuildSortedSecurityList();
    if (!ChooseOneSecurity(app.currentWpk)) return;
    const std::string wpk = app.currentWpk;

    TradeHistory history;
    const FailureWatch failures;
    const bool known = FindSecurityName(wpk, app.currentSecurityName);
    // Without its list or files the depot cannot be booked; the handler has said why.
    if (failures.Failed()) return;
    if (known) {
        ReadTradeHistory(wpk, history);
        if (failures.Failed()) return;
    } else {
        // Files of the WPK without its line in the list: it is known after all, and its
        // holding must not start again from 0.
        if (const std::string file = ExistingSecurityFile(app.depotPath, wpk); !file.empty()) {
            ShowMessage("Das Wertpapier " + wpk + " steht nicht in der Liste, hat aber|die Datei " + file +
                            "|Es wird nicht neu erfasst. Bitte eine Taste oder Maus drücken"_cp,
                        kMessageDropKey);
            return;
        }
        NewSecurityDetails details;
        if (!EnterNewSecurity(wpk, details)) return;
        // Its files carry no date of the security booked before it; its first booking dates "AK".
        app.currentTransaction.date.clear();
        app.currentSecurity.lastTradeDate.clear();
        if (!RegisterCurrentSecurity(wpk)) return;
        // Registered either way; an ISIN that could not be written is reported and missing.
        if (!details.isin.empty() || details.fundClass != 0) WriteSecurityIsin({wpk, details.isin, details.fundClass});
        history.lastTrade = " noch nicht erfasst";
        history.lastPurchase = " noch kein Kauf";
        history.lastSale = " noch kein Verkauf";
        history.heading = "Name des Papiers   :" + app.currentSecurityName + "    Aktueller Bestand : noch umsatzlos";
    }

    app.helpTopic = kHelpTransactionEntry;
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
    LoadDialog(kDialogTransaction, controls, title, width, height);
    DrawBackdrop();
    if (OpenLoadedDialogWindow(title, width, height) == 0) return;
    WriteTradeHeading(history);
    const SecurityRecord& s = app.currentSecurity;
    SetControlText(controls[kTradeQuantityLabel], TradedLikeShares(s.kind) ? "&Menge in Stück"_cp : "&Menge in " + s.currency);
    SetControlText(controls[kTradePriceLabel], "&Kurs in " + s.currency);
    const Amount rate = FeeRateOfKind(s.kind, app.standardFeeKind, app.feeRateShares, app.feeRateBonds, app.feeRateDtb);
    SetControlText(controls[kTradeFeeLabel], "&Gebühr:"_cp + FormatNumber(rate, 2, 3) + "%");
    if (s.foreignCurrency == 0) SetControlText(controls[kTradeFxRate], NumberText(1));

    FeeField feeField;
    SaleTaxView saleTax;
    const int result = RunEntryDialog(
        controls, title, width, height, {kTradeCompute, kTradeCancel, kTradeOk, kTradeMessage, false},
        [&] {
            std::string message = ComputeTradeDialog(controls, feeField);
            ComputeSaleTaxLines(wpk, controls[kTradePurchase].flag != 0, message == kInputOk, saleTax);
            return message;
        },
        [&] {
            WriteTradeHeading(history);
            WriteSaleTaxLines(saleTax);
        });
    CloseWindow(kDialogWindow);
    if (result == kTradeOk) BookCurrentTrade(wpk, history.lastPurchase);
    app.helpTopic = kHelpNone;
}

}  // namespace vermala
