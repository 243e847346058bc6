#pragma once
// The dialog tables of the program: the thirteen numbered ones that LoadDialog knows and the
// two that the help viewer and the appearance settings read themselves.
#include "dialogs/dialog_engine.h"

namespace vermala {

constexpr int kDialogCount = 13;

// Numbered tables.
constexpr int kDialogAutostartDepot = 1;    // "Autostart-Depot"
constexpr int kDialogDepotCall = 2;         // "Depotaufruf"
constexpr int kDialogMasterData = 3;        // "Depot-Stammdaten"
constexpr int kDialogSecurityNumbers = 4;   // "Kennummern"
constexpr int kDialogListViewer = 5;        // "Depotbestand 2"
constexpr int kDialogYear = 6;              // year question, no title
constexpr int kDialogPrinterAdjust = 7;     // "Druckerjustierung"
constexpr int kDialogPositionAnalysis = 8;  // "Analyse eines Depotpostens"
constexpr int kDialogWhichPayments = 9;     // "Welche Zahlungen ?"
constexpr int kDialogTransaction = 10;      // "Umsatzerfassung"
constexpr int kDialogNewSecurity = 11;      // "Neues Wertpapier erfassen"
constexpr int kDialogYield = 12;            // "Renditeberechnung"
constexpr int kDialogIncome = 13;           // "Dividenden und Bezugsrechte"

// Table `number` (1..13); an empty table for any other number.
DialogDefinition DialogTable(int number);

// "Online Hilfe Vermala", read by the help viewer.
extern const DialogDefinition kHelpViewerDialog;
// "Oberflächeneinrichtung", read by the appearance settings.
extern const DialogDefinition kAppearanceDialog;

}  // namespace vermala
