#include "reports/position_analysis.h"

#include <algorithm>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/home_currency.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "entry/open_depot.h"
#include "entry/security_selection.h"
#include "output/print_window.h"
#include "entry/entry_common.h"
#include "platform/cp437.h"
#include "portfolio/date_number.h"
#include "portfolio/depot_records.h"
#include "portfolio/line_format.h"
#include "portfolio/sorted_list.h"
#include "reports/report_common.h"

namespace vermala {

namespace {

std::string WithDecimalPoint(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// TTMMJJ as DD.MM.YY; without a date only the two points.
std::string DottedDate(std::string_view date) {
    const auto part = [&](std::size_t at, std::size_t n) { return std::string(date.substr(std::min(at, date.size()), n)); };
    const std::size_t last = date.size() >= 2 ? date.size() - 2 : 0;
    return part(0, 2) + "." + part(2, 2) + "." + part(last, 2);
}


std::string CountText(int count) { return "    (" + FormatNumber(static_cast<Amount>(count), 3, 0) + " Posten)"; }

// The name of `wpk` among the depot's securities; false when absent.
bool FindSortedName(const Depot& depot, const std::string& wpk, std::string& name) {
    const SecurityListEntry* entry = FindSecurity(depot.securities, wpk);
    if (entry != nullptr) name = entry->name;
    return entry != nullptr;
}

std::string FieldValueText(const ControlArray& controls, int index) {
    return ControlText(controls[static_cast<std::size_t>(index)]);
}

// currentSecurity from the AK file; false (and no other security's values left in it) when
// the file could not be read whole.
bool ReadRecordOf(std::string_view wpk) {
    app.currentSecurity = SecurityRecord{};
    return ReadSecurityFile(wpk, app.currentSecurity);
}

// One analysis cycle: the figures from the files, written over the previous ones.
void ShowAnalysis(const Depot& depot, ControlArray& controls) {
    const std::string& wpk = app.currentWpk;
    const PositionSums sums = SumPositionTransactions(ReadPositionTransactions(depot.folder, wpk));
    ReadRecordOf(wpk);
    const PositionAnalysis analysis =
        AnalysePosition(wpk, app.currentSecurityName, app.currentSecurity, sums, FactsOf(depot));
    SetControlText(controls[kAnalysisPrice], analysis.priceField);
    SetControlText(controls[kAnalysisFxRate], analysis.fxRateField);
    bool first = true;
    for (const std::string& row : analysis.rows) {
        WriteWindowText(kDialogWindow, (first ? "\\c" : "") + row, true);
        first = false;
    }
    DrawControl(kDialogWindow, controls[kAnalysisPrice]);
    DrawControl(kDialogWindow, controls[kAnalysisFxRate]);
}

// The fields' price and rate into the AK file; an emptied field is stored as 0.
void StoreNewData(const ControlArray& controls) {
    if (RefuseReadOnlyDepot()) return;
    // A record that cannot be read is not rewritten from the fields alone.
    if (!ReadRecordOf(app.currentWpk)) return;
    SecurityRecord& r = app.currentSecurity;
    const SecurityRecord before = r;
    // 10^10 and more is refused (6), the stored record stays as it is.
    if (!CheckedAmount(LeadingValue(FieldValueText(controls, kAnalysisPrice)), r.lastPrice)) return;
    if (IsHomeCurrency(r.foreignCurrency))
        r.fxRate = 1;
    else if (!CheckedAmount(LeadingValue(FieldValueText(controls, kAnalysisFxRate)), r.fxRate))
        return;
    const FailureWatch failures;
    WriteSecurityRecord(app.currentWpk);
    // As in "Depotwertberechnung": what was typed is today's price in the history.
    if (!failures.Failed()) RecordTypedPrice(app.currentWpk, before, r);
}

bool WindowGone() { return windowStack.windows[kDialogWindow].state == kWindowFree; }

}  // namespace

PositionSums SumPositionTransactions(const std::vector<TransactionRecord>& transactions) {
    PositionSums sums;
    for (const TransactionRecord& t : transactions) {
        const std::string type = UpperCp437Text(t.entryType);
        if (type == "K") sums.lastPurchaseDate = t.date;
        if (type == "V") sums.lastSaleDate = t.date;
        // The sums take the stored capitals only.
        if (t.entryType == "K") {
            sums.purchases += t.amount;
            ++sums.purchaseCount;
        } else if (t.entryType == "V") {
            sums.sales += t.amount;
            ++sums.saleCount;
        } else if (t.entryType == "B") {
            sums.rights += t.amount;
            ++sums.rightsCount;
        } else if (t.entryType == "D") {
            sums.income += t.amount;
            ++sums.incomeCount;
        }
        sums.fees += t.fee;
    }
    return sums;
}

namespace {

// The analysis's rows, one text at a time: a row may run on into the next text.
struct AnalysisRows {
    PositionAnalysis& out;
    HomeCurrency currency;
    std::string row;
    std::string Home(std::string_view text) const { return HomeText(text, currency); }
    void End() {
        out.rows.push_back(row);
        row.clear();
    }
};

// The holding, its prices and rates and the last purchase and sale, then a blank row.
void AppendHoldingRows(AnalysisRows& w, std::string_view wpk, std::string_view name, const SecurityRecord& r,
                       const PositionSums& sums, Amount currentValue) {
    const bool share = TradedLikeShares(r.kind), bond = KindOf(r.kind) == SecurityKind::Bond;
    const std::string currency = r.currency;
    w.row = "Analyse des Depotpostens :" + std::string(name) + "      WPK:" + std::string(wpk);
    w.End();
    const std::string unit = bond ? currency : share ? std::string("St") : std::string();
    w.row = "Bestand  :" + unit + FormatNumber(r.holding, 7, 2);
    w.End();
    w.row = "zu DuKurs:" + FormatNumber(r.averageCost, 9, 2);
    if (bond) {
        w.row += " %";
        w.End();
    } else if (share) {
        w.row += " " + currency;
        w.End();
    }  // a DTB row runs on into the next text

    const Amount invested = r.holding * r.averageCost * r.priceFactor * r.averageFxRate;
    w.row += w.Home("DM-Investion des Bestandes : DM") + FormatNumber(invested, 7, 2);
    w.End();
    w.out.priceField = WithDecimalPoint(FieldNumber(r.lastPrice, 6, 2));
    w.row = w.Home("DM-Gegenwert des Bestandes : DM") + FormatNumber(currentValue, 7, 2) +
            " letzter erfasster Kurs:" + currency + " " + w.out.priceField;
    w.End();
    w.out.fxRateField = WithDecimalPoint(FieldNumber(r.fxRate, 4, 4));
    w.row = "DuWährungskurs ="_cp + FormatNumber(r.averageFxRate, 4, 4) + w.Home("  DM/") + currency +
            std::string(10, ' ') + "letzter Währungskurs="_cp + " " + w.out.fxRateField + " /" + currency;
    w.End();
    w.row = "Datum letzter KAUF    :" + DottedDate(sums.lastPurchaseDate) + "            Datum letzter VERKAUF :" +
            DottedDate(sums.lastSaleDate);
    w.End();
    w.End();
}

// The totals of the bookings, the gain and its percentage, the fees, then a blank row.
void AppendResultRows(AnalysisRows& w, const PositionSums& sums, Amount currentValue) {
    const Amount gain = currentValue - sums.purchases + sums.sales;
    w.row =
        w.Home("Gesamtinvestition     in DM :") + FormatNumber(sums.purchases, 9, 2) + CountText(sums.purchaseCount);
    w.End();
    w.row = w.Home("Gesamterlös bisher    in DM :"_cp) + FormatNumber(sums.sales, 9, 2) + CountText(sums.saleCount);
    w.End();
    w.row =
        w.Home("Bezugsrechtserlöse    in DM :"_cp) + FormatNumber(sums.rights, 9, 2) + CountText(sums.rightsCount);
    w.End();
    w.row = w.Home("Zinsen, Dividenden    in DM :") + FormatNumber(sums.income, 9, 2) + CountText(sums.incomeCount);
    w.End();
    w.row = w.Home("Gesamtgewinn/-verlust in DM :") + FormatNumber(gain, 9, 2);
    w.End();
    // Nothing bought: no percentage to divide out.
    const std::string success =
        sums.purchases == 0 ? std::string("       0.00") : FormatNumber(gain * 100 / sums.purchases, 9, 2);
    w.row = "prozentualer Erfolg   in %  :" + success + " während der Zeit des Bestandes."_cp;
    w.End();
    w.row = w.Home("verursachte Gebühren  in DM :"_cp) + FormatNumber(sums.fees, 9, 2);
    w.End();
    w.End();
}

void AppendBreakEvenRow(AnalysisRows& w, const SecurityRecord& r, const PositionSums& sums) {
    const std::string currency = r.currency;
    w.row = "Breakevenkurs für neutrales Ergebnis: "_cp + currency + " ";
    if (r.holding > 0) {
        Amount breakEven = 0;
        CheckedDivide(static_cast<double>(sums.purchases - sums.sales),
                      static_cast<double>(r.fxRate * r.priceFactor * r.holding), breakEven);
        w.row += FormatNumber(breakEven, 7, 2) + " bei " + FormatNumber(r.fxRate, 4, 4) + w.Home(" DM/") + currency;
    } else {
        w.row += "   Posten ohne Bestand!!!";
    }
    w.End();
}

}  // namespace

PositionAnalysis AnalysePosition(std::string_view wpk, std::string_view name, const SecurityRecord& r,
                                 const PositionSums& sums, const PageFacts& facts) {
    PositionAnalysis out;
    AnalysisRows w{out, facts.currency, {}};
    const Amount currentValue = r.holding * r.lastPrice * r.priceFactor * r.fxRate;
    AppendHoldingRows(w, wpk, name, r, sums, currentValue);
    AppendResultRows(w, sums, currentValue);
    AppendBreakEvenRow(w, r, sums);
    return out;
}

std::vector<TransactionRecord> ReadPositionTransactions(std::string_view folder, std::string_view wpk) {
    std::vector<TransactionRecord> transactions;
    ForEachTransactionLineIn(folder, wpk, [&transactions](const TransactionRecord& booking, const SecurityRecord&, int) {
        transactions.push_back(booking);
    });
    return transactions;
}

void ShowPositionAnalysis() {
    RebuildSortedSecurityList();  // the selection lists the sorted file
    // "A&lle" means nothing here: the selection comes again.
    do {
        app.currentWpk = ChooseReportSecurity();
    } while (app.currentWpk == kWpkAll);
    if (IsNoSecurity(app.currentWpk)) return;

    std::string name;
    const Depot depot = OpenListDepot();
    if (!FindSortedName(depot, app.currentWpk, name)) {
        ShowSecurityMissing(app.currentWpk);
        return;
    }
    app.currentSecurityName = name;

    app.helpTopic = kHelpPositionAnalysis;
    DrawBackdrop();
    ControlArray controls;
    if (OpenDialogWindow(kDialogPositionAnalysis, controls) == 0) {
        app.helpTopic = kHelpNone;
        return;
    }

    for (;;) {
        ShowAnalysis(depot, controls);
        // Each cycle starts on "&Hauptmenue"; within it the focus stays where the user left it.
        int focus = kAnalysisFocusMainMenu;
        int result = 0;
        do {
            result = RunDialog(kDialogWindow, controls, focus);
            if (result == kAnalysisPrint) PrintWindow(kDialogWindow, 0, kCopyNoFrame);
        } while (result != kAnalysisMainMenu && result != kAnalysisRecalculate && !WindowGone());
        if (result != kAnalysisRecalculate || WindowGone()) break;
        StoreNewData(controls);
    }
    CloseWindow(kDialogWindow);
    app.helpTopic = kHelpNone;
}

}  // namespace vermala
