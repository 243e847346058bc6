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

// Control indices (and focus positions) of the tables the program addresses by name, in
// table order; tests/dialogs/dialog_tables_test.cpp checks each against its row's label.

// "Autostart-Depot".
constexpr int kAutoNumber = 4;    // the field after "&Depot-Nummer:"
constexpr int kAutoPath = 5;      // the static text under it
constexpr int kAutoLastField = 6; // "zu finden in Pfad:": results up to here came from the field
constexpr int kAutoNoDepot = 8;   // "&Kein Depot"

// "Depotaufruf" (also the dialog of a new depot's number).
constexpr int kCallText1 = 1;      // "Welches Depot soll jetzt"
constexpr int kCallText2 = 2;      // "   bearbeitet werden ?"
constexpr int kCallNumber = 4;     // the field after "&Depot-Nummer:"
constexpr int kCallPath = 6;       // "&Pfad"
constexpr int kCallList = 7;       // "&Liste"
constexpr int kCallSeparator = 8;  // "═"
constexpr int kCallCancel = 10;    // "&Abbruch"
constexpr int kCallFocusList = 3, kCallFocusOk = 4;  // focus positions of "&Liste", "&OK"

// "Depot-Stammdaten": the fields after their labels.
constexpr int kMasterDepotNumber = 2;  // static text: the number is not editable
constexpr int kMasterOwnerName = 4;
constexpr int kMasterOwnerFirstName = 6;
constexpr int kMasterStreet = 8;
constexpr int kMasterPostcodeTown = 10;
constexpr int kMasterBank = 12;
constexpr int kMasterAccountNumber = 14;
constexpr int kMasterInterestRate = 16;
constexpr int kMasterFeeRateShares = 18;
constexpr int kMasterFeeRateBonds = 20;
constexpr int kMasterFeeRateDtb = 22;
constexpr int kMasterStandardFeeKind = 24;
constexpr int kMasterDepotPath = 26;
constexpr int kMasterStandardDrive = 28;
constexpr int kMasterAccept = 30;  // "Änd&erungen übernehmen"
constexpr int kMasterCancel = 31;  // "Abbruch ins &Hauptmenu"

// "Kennummern".
constexpr int kSecurityList = 1;       // "A&uswahl"
constexpr int kSecurityWpkField = 3;   // the field after "&WP-Nummer: "
constexpr int kSecurityAll = 4;        // "A&lle"
constexpr int kSecurityOk = 6;         // "&OK"
constexpr int kSecurityCancel = 7;     // "&Abbruch"
constexpr int kSecurityFocusWpkField = 2;

// The year question.
constexpr int kYearField = 2;          // the field after "Welches &Jahr ? :"
constexpr int kYearAllYears = 3;       // "oder &alle Jahre "
constexpr int kYearOk = 5;             // "&OK"
constexpr int kYearFocusAllYears = 2;

// "Welche Zahlungen ?".
constexpr int kPaymentsList = 1;       // "&Bitte wählen:"
constexpr int kPaymentsOk = 3;         // "&OK"
constexpr int kPaymentsFocusList = 1;

// "Depotbestand 2" (the list viewer).
constexpr int kViewerListControl = 1;  // the list box
constexpr int kViewerOkButton = 3;     // "&OK"

// "Online Hilfe Vermala".
constexpr int kHelpListControl = 1;    // the list box
constexpr int kHelpOkButton = 3;       // "&OK"

// Table `number` (1..13); an empty table for any other number.
DialogDefinition DialogTable(int number);

// "Online Hilfe Vermala", read by the help viewer.
extern const DialogDefinition kHelpViewerDialog;
// "Oberflächeneinrichtung", read by the appearance settings.
extern const DialogDefinition kAppearanceDialog;

}  // namespace vermala
