#include "shell/main_loop.h"

#include <cmath>
#include <string>

#include "console/input_events.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "console/window_commands.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "core/help_topics.h"
#include "dialogs/alerts.h"
#include "entry/booking_undo.h"
#include "entry/income_entry.h"
#include "entry/transaction_entry.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/video.h"
#include "portfolio/line_format.h"
#include "reports/depot_return.h"
#include "reports/holdings_list.h"
#include "reports/income_list.h"
#include "reports/liquidity_plan.h"
#include "reports/portfolio_value.h"
#include "reports/position_analysis.h"
#include "reports/profit_and_loss.h"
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

constexpr int kMainWindow = 1;
constexpr std::string_view kExitEntry = "Ende des Programmes ";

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

struct DispatchRow {
    std::string_view entry;  // the 20-character entry text (UTF-8 here)
    void (*action)();        // nullptr: the function is not part of the program yet
};

// Every menu entry and what it runs; an entry without an action returns to the main window.
constexpr DispatchRow kDispatchTable[] = {
    {"Oberfläche          ", AppearanceSettings},
    {"...aufrufen         ", OpenDepot},
    {"Stammdaten bearbeite", EditMasterData},
    {"Stammdaten speichern", SaveMasterData},
    {"Stammdaten laden    ", LoadMasterDataCommand},
    {"Autostartgenerator  ", AutostartGenerator},
    {"Neues Depot eröffnen", CreateDepot},
    {"Umsatzeingabe       ", EnterTransaction},
    {"Zinsen, Dividenden, ", EnterIncome},
    {"Buchung stornieren  ", UndoLastBookingOfOpenDepot},
    {"Bestand             ", ShowHoldingsList},
    {"Umsatz              ", ShowTransactionList},
    {"GuV                 ", ShowProfitAndLoss},
    {"Liquiditätsplan     ", ShowLiquidityPlan},
    {"Postenanalyse       ", ShowPositionAnalysis},
    {"Zins- und Dividenden", ShowIncomeList},
    {"Renditeberechnung   ", ShowYieldCalculation},
    {"Depotwertberechnung ", ShowPortfolioValuation},
    {"Depotrendite (IZF)  ", ShowDepotReturn},
    {"Drucker             ", PrinterAdjustment},
    {"Info                ", ShowInfo},
    {"Steuerangaben       ", EnterTaxSettings},
    {"Euro-Umstellung     ", ConvertDepotToEuro},
};

int DispatchSlot(std::string_view entry) {
    for (std::size_t i = 0; i < std::size(kDispatchTable); ++i)
        if (ToCp437(kDispatchTable[i].entry) == entry) return static_cast<int>(i);
    return entry == kExitEntry ? static_cast<int>(std::size(kDispatchTable)) : -1;
}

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

bool DispatchMenuEntry(std::string_view entry) {
    const int slot = DispatchSlot(entry);
    if (slot < 0 || slot == static_cast<int>(std::size(kDispatchTable))) return false;
    BeginUserStep();
    if (kDispatchTable[slot].action != nullptr) kDispatchTable[slot].action();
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
    if (kind <= 1) return false;
    app.helpTopic = kHelpNone;
    app.chosenMenuEntry = inputEvent.command;
    if (app.chosenMenuEntry == kExitEntry) return ConfirmExit();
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
