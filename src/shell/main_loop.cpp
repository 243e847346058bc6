#include "shell/main_loop.h"

#include <cmath>
#include <string>

#include "console/backdrop.h"
#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "console/window_commands.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "core/help_topics.h"
#include "dialogs/alerts.h"
#include "entry/booking_undo.h"
#include "entry/quote_entry.h"
#include "entry/income_entry.h"
#include "entry/security_details.h"
#include "entry/split_entry.h"
#include "entry/transaction_entry.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/video.h"
#include "portfolio/line_format.h"
#include "reports/depot_development.h"
#include "reports/depot_return.h"
#include "reports/holdings_list.h"
#include "reports/income_list.h"
#include "reports/liquidity_plan.h"
#include "reports/portfolio_value.h"
#include "reports/position_analysis.h"
#include "reports/profit_and_loss.h"
#include "reports/tax_statement.h"
#include "reports/transaction_list.h"
#include "reports/yield_calculation.h"
#include "shell/appearance_settings.h"
#include "shell/depots.h"
#include "shell/error_handler.h"
#include "shell/euro_changeover.h"
#include "shell/master_data.h"
#include "shell/printer_adjustment.h"
#include "shell/tax_settings.h"

namespace vermala {

namespace {


// The unsaved-changes prompt for the master data.
void AskSaveMasterDataBeforeExit() { AskSaveMasterData(); }

// "Info": the help text of that topic.
void ShowInfo() {
    app.helpTopic = kHelpInfo;
    HelpKey();
}

// "Buchung stornieren" works on the open depot's files: without one it says so, as the other
// entries that change a depot do.
void UndoLastBookingOfOpenDepot() {
    if (!DepotIsOpen()) {
        ShowNoDepotOpen();
        return;
    }
    UndoLastBooking();
}

// "Kurse einlesen" writes into the open depot's price history, like the bookings.
void EnterSplitOfOpenDepot() {
    if (!DepotIsOpen()) {
        ShowNoDepotOpen();
        return;
    }
    EnterSplit();
}

void ImportQuotesOfOpenDepot() {
    if (!DepotIsOpen()) {
        ShowNoDepotOpen();
        return;
    }
    ImportQuotes();
}

// One row of the menu table: what the menu bar shows and what the entry runs.
struct MenuRow {
    MenuItem item;
    void (*action)();  // nullptr: a title's help, a separator, or the exit the loop asks itself
};

constexpr std::string_view kExitLabel = "&Ende des Programmes";

// The five menus in the order of the bar and their entries in the order shown.
constexpr MenuRow kMenuTable[] = {
    {{"&Depot", "", "aufrufen, eröffnen, bearbeiten"}, nullptr},
    {{"&Depot", "...&aufrufen", "Aufrufen, um dann damit zu arbeiten"}, OpenDepot},
    {{"&Depot", "-", ""}, nullptr},
    {{"&Depot", "&Neues Depot eröffnen", "Eingabe und erfassung eines neuen Depots"}, CreateDepot},
    {{"&Depot", "-", ""}, nullptr},
    {{"&Depot", "A&utostartgenerator", "Definition des zum Programmstart zu bearbeitenden Depots"},
     AutostartGenerator},
    {{"&Depot", "-", ""}, nullptr},
    {{"&Depot", "Stammdaten &bearbeiten", "Depotbezogene Daten eingeben,ansehen oder ändern"}, EditMasterData},
    {{"&Depot", "Stammdaten &speichern", "Sichern für spätere Bearbeitung"}, SaveMasterData},
    {{"&Depot", "Stammdaten &laden", "einladen von alten Stammdaten."}, LoadMasterDataCommand},
    {{"&Depot", "-", ""}, nullptr},
    {{"&Depot", "Euro-U&mstellung", "DM-Depot auf Euro umstellen, das DM-Depot bleibt als Sicherung"},
     ConvertDepotToEuro},
    {{"&Eingaben", "", "Eingabe von Umsätzen, Dividenden, Zinsen und Bezugsrechte"}, nullptr},
    {{"&Eingaben", "&Umsatzeingabe", "Erfassen von Kauf- und Verkaufsaufträgen"}, EnterTransaction},
    {{"&Eingaben", "-", ""}, nullptr},
    {{"&Eingaben", "&Zinsen, Dividenden, BezR", "Erfassen von Kontogutschriften"}, EnterIncome},
    {{"&Eingaben", "Kapitalmaßna&hme", "Split oder Zusammenlegung von Aktien und Fonds"}, EnterSplitOfOpenDepot},
    // Beside the bookings, so that "Buchung stornieren" stays the menu's last entry; V is the
    // one letter of its name no other entry takes.
    {{"&Eingaben", "Wertpapier&verwaltung", "ISIN und Fondsklasse eines erfassten Wertpapiers"},
     EditSecurityDetails},
    {{"&Eingaben", "-", ""}, nullptr},
    // Before the undo, which stays the menu's last entry (Pfeil auf from the top reaches it).
    {{"&Eingaben", "&Kurse einlesen", "Kurse mit Datum aus einer CSV-Datei in die Kurshistorie"}, ImportQuotesOfOpenDepot},
    {{"&Eingaben", "-", ""}, nullptr},
    {{"&Eingaben", "Bu&chung stornieren", "Zurücknehmen der zuletzt erfassten Buchung"},
     UndoLastBookingOfOpenDepot},
    {{"&Listen", "", "Bestand, Umsatz und GuV- Liste"}, nullptr},
    {{"&Listen", "&Bestand", "Depotbestandsauflistung"}, ShowHoldingsList},
    {{"&Listen", "&Umsatz", "Depotumsatzauflistung"}, ShowTransactionList},
    {{"&Listen", "&GuV", "Gewinn- und Verlustermittlung"}, ShowProfitAndLoss},
    {{"&Listen", "&Zins- und Dividendenzahlung", "Anzeige der gebuchten Zins- und Dividendenzahlungen"},
     ShowIncomeList},
    {{"&Listen", "&Liquiditätsplan", "zu erwartende Zins- und Dividendenzahlungen"}, ShowLiquidityPlan},
    {{"&Listen", "Steuer&übersicht", "Steuerbescheinigung eines Jahres: Erträge, Verlusttöpfe, Steuern"},
     ShowTaxStatement},
    {{"&Berechnungen", "", "Depotwertberechnung und Renditeberechnung"}, nullptr},
    {{"&Berechnungen", "&Postenanalyse", "Analysen eines Depotpostens"}, ShowPositionAnalysis},
    {{"&Berechnungen", "-", ""}, nullptr},
    {{"&Berechnungen", "&Depotwertberechnung", "Ermittlung des aktuellen Depotwertes"}, ShowPortfolioValuation},
    {{"&Berechnungen", "-", ""}, nullptr},
    {{"&Berechnungen", "&Renditeberechnung",
      "%- Erfolgsermittlung eines Bestandes oder einergedachten Position"},
     ShowYieldCalculation},
    {{"&Berechnungen", "-", ""}, nullptr},
    {{"&Berechnungen", "Depotent&wicklung", "Wert, Einsatz und zeitgewichtete Rendite je Monat"},
     ShowDepotDevelopment},
    {{"&Berechnungen", "-", ""}, nullptr},
    {{"&Berechnungen", "Depotrendite (IZ&F)", "Interner Zinsfuß (IZF) je Papier und Depot bis zum Stichtag"},
     ShowDepotReturn},
    {{"&System", "", "Einstellungen und Ende"}, nullptr},
    {{"&System", "&Oberfläche", "Einstellung von Farben etc."}, AppearanceSettings},
    {{"&System", "-", ""}, nullptr},
    {{"&System", "&Drucker", "Justierung des Druckers"}, PrinterAdjustment},
    {{"&System", "-", ""}, nullptr},
    {{"&System", "S&teuerangaben", "Freistellungsauftrag und Kirchensteuer des Depots"}, EnterTaxSettings},
    {{"&System", "-", ""}, nullptr},
    {{"&System", "&Info", "Über das Programm"}, ShowInfo},
    {{"&System", "-", ""}, nullptr},
    {{"&System", kExitLabel, "Beenden und Rückkehr ins DOS"}, nullptr},
};

// The row whose entry hands on this command, or nullptr.
const MenuRow* RowOfCommand(std::string_view command) {
    for (const MenuRow& row : kMenuTable)
        if (row.action != nullptr && MenuCommand(row.item.label) == command) return &row;
    return nullptr;
}

bool IsExitCommand(std::string_view command) { return MenuCommand(kExitLabel) == command; }

// A number in its shortest text form, with a blank in front unless it is negative.
std::string ShortNumber(Amount value) { return (value >= 0 ? " " : "") + FormatAmount(value); }

void ShowMainWindow() {
    ActivateWindow(kMainWindow);
    WriteWindowText(kMainWindow, "\\cbekannte Wertpapiere :" + ShortNumber(app.securityCount), true);
    WriteWindowText(kMainWindow, "", true);
    WriteWindowText(kMainWindow, "Depot-Nr.:" + app.depotNumber + "   ", false);
    WriteWindowText(kMainWindow, "Name :" + app.ownerFirstName + " " + app.ownerName, false);
    WriteWindowText(kMainWindow, "", true);
    SetWindowRect(kMainWindow, "", -1, -1, -1, -1, -1, kWindowShown);
}

}  // namespace

void ReadMenuTable() {
    MenuItem items[std::size(kMenuTable)];
    for (std::size_t i = 0; i < std::size(kMenuTable); ++i) items[i] = kMenuTable[i].item;
    FillMenuBar(items);
}

bool DispatchMenuEntry(std::string_view entry) {
    const MenuRow* row = RowOfCommand(entry);
    if (row == nullptr) return false;
    BeginUserStep();
    row->action();
    return true;
}

void ShowExitScreen() {
    PlainTitleScreen();
    PrintText("", true);
    PrintText("", true);
    PrintText(" Vielen Dank für die Benutzung dieses Programmes."_cp, true);
    PrintText("", true);
    PrintText("", true);
    const std::string block[] = {MakerName(), MakerStreet(), MakerTown(), "", MakerTelephone(), MakerVideotext()};
    for (const std::string& line : block) {
        SetCursor(CursorRow(), 31);
        PrintText(line, true);
    }
    for (int i = 0; i < 6; ++i) PrintText("", true);
}

bool ConfirmExit() {
    AskSaveMasterDataBeforeExit();
    int focus = 2;
    if (AskYesNo("Wollen Sie das Programm|wirklich beenden ?", focus) != 1) return false;
    ShowMouse(false);
    SetVideoRows(25);
    ShowExitScreen();
    return true;
}

bool MainLoopPass() {
    DrawBackdrop();
    app.helpTopic = kHelpMainMenu;
    ShowMainWindow();
    WaitEvent(kWaitMenu);
    if (inputEvent.kind == kEventWindowClick && inputEvent.window != 0) WindowCommand(inputEvent.window);
    const int kind = inputEvent.kind;
    HideWindow(kMainWindow);
    if (app.soundOn == 1) Beep();
    if (kind <= kEventWindowClick) return false;
    app.helpTopic = kHelpNone;
    app.chosenMenuEntry = inputEvent.command;
    if (IsExitCommand(app.chosenMenuEntry)) return ConfirmExit();
    DispatchMenuEntry(app.chosenMenuEntry);
    return false;
}

int MainLoop() {
    OpenWindow(kMainWindow, "Vermala - InfoFenster", 10, 10, 60, 6, StyleMovable);
    ActivateWindow(kMainWindow);
    HideWindow(kMainWindow);
    while (!MainLoopPass()) {
    }
    return 0;
}

}  // namespace vermala
