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

// "Depotbestand 2" (the list viewer).
constexpr int kViewerListControl = 1;  // the list box
constexpr int kViewerOkButton = 3;     // "&OK"

// The year question.
constexpr int kYearField = 2;          // the field after "Welches &Jahr ? :"
constexpr int kYearAllYears = 3;       // "oder &alle Jahre "
constexpr int kYearOk = 5;             // "&OK"
constexpr int kYearFocusAllYears = 2;

// "Druckerjustierung".
constexpr int kPrinterFormFeed = 1;    // "&Seitenvorschub"
constexpr int kPrinterLineFeed = 2;    // "&Zeilenvorschub"
constexpr int kPrinterTopOfPage = 3;   // "&Einstellen 1.Zeile"
constexpr int kPrinterMainMenu = 5;    // "&Hauptmenue"
constexpr int kPrinterFocusMainMenu = 4;

// "Analyse eines Depotpostens".
constexpr int kAnalysisPrice = 1;        // the last price
constexpr int kAnalysisFxRate = 2;       // the last exchange rate
constexpr int kAnalysisMainMenu = 4;     // "&Hauptmenue"
constexpr int kAnalysisRecalculate = 5;  // "&Neue Daten übernehmen, berechne" (cut to 32)
constexpr int kAnalysisPrint = 6;        // "&Drucken"
constexpr int kAnalysisFocusMainMenu = 3;

// "Welche Zahlungen ?".
constexpr int kPaymentsList = 1;       // "&Bitte wählen:"
constexpr int kPaymentsOk = 3;         // "&OK"
constexpr int kPaymentsFocusList = 1;

// "Umsatzerfassung".
constexpr int kTradeDate = 2;           // the field after "&Datum"
constexpr int kTradePurchase = 3;       // "&Kauf   "
constexpr int kTradeSale = 4;           // "&Verkauf"
constexpr int kTradeQuantityLabel = 5;  // replaced by "&Menge in ..."
constexpr int kTradeQuantity = 6;
constexpr int kTradePriceLabel = 7;     // replaced by "&Kurs in ..."
constexpr int kTradePrice = 8;
constexpr int kTradeFxRate = 10;        // the field after "&Währungskurs /DM     "
constexpr int kTradeFeeLabel = 11;      // replaced by the fee rate
constexpr int kTradeFee = 12;
constexpr int kTradeAmount = 14;        // the field after "&Endbetrag: (DM) "
constexpr int kTradeMessage = 16;       // "Fehler/Hinweistexte"
constexpr int kTradeOk = 18;            // "&OK"
constexpr int kTradeCancel = 19;        // "&ABBRUCH"
constexpr int kTradeCompute = 20;       // "&RECHNEN"

// "Neues Wertpapier erfassen".
constexpr int kNewName = 2;         // the field after "&Name"
constexpr int kNewShares = 3;       // "&Aktien"
constexpr int kNewBonds = 4;        // "&Renten"
constexpr int kNewDtb = 5;          // "&DTB   "
constexpr int kNewCurrency = 7;     // the field after "&Währung"
constexpr int kNewCouponRate = 9;   // the field after "&Zinssatz   "
constexpr int kNewCouponDate = 11;  // the field after "Zins&termin "
constexpr int kNewMessage = 13;     // "Fehler und Hinweistexte"
constexpr int kNewOk = 15;          // "&OK"
constexpr int kNewCancel = 16;      // "A&bbruch"
constexpr int kNewWpk = 17;         // "WPKKennummer"
constexpr int kNewIsin = 19;        // the field after "&ISIN"
constexpr int kNewFund = 20;        // "&Fonds"
constexpr int kNewFundClasses = 21; // "A&ktienfonds", the first of five, in the tax's FundClass order

// "Renditeberechnung": the fields after their labels.
constexpr int kYieldPurchaseDate = 2;
constexpr int kYieldPurchasePrice = 4;
constexpr int kYieldPurchaseFx = 6;
constexpr int kYieldSaleDate = 8;
constexpr int kYieldSalePrice = 10;
constexpr int kYieldSaleFx = 12;
constexpr int kYieldMainMenu = 14;   // "Haupt&menue"
constexpr int kYieldCalculate = 15;  // "&Rechnen"
constexpr int kYieldPrint = 16;      // "&Drucken"
constexpr int kYieldFocusPurchaseDate = 1, kYieldFocusSaleDate = 4;

// "Dividenden und Bezugsrechte".
constexpr int kIncomeDate = 2;              // the field after "&Datum        :"
constexpr int kIncomeAmountLabel = 3;       // "&Betrag pro Stück in " + currency
constexpr int kIncomeAmount = 4;
constexpr int kIncomeFxRate = 6;            // the field after "&Währungskurs"
constexpr int kIncomeCreditLabel = 7;       // "==>Kontogutschrift in " + currency
constexpr int kIncomeCreditInCurrency = 8;  // static text
constexpr int kIncomeCreditInDm = 10;       // static text
constexpr int kIncomeAutoTaxes = 11;        // "&autom. Berechnung KEST,KÖST,SOlZ"
constexpr int kIncomeCorporationTax = 13;   // the field after "&KÖSt in DM"
constexpr int kIncomeYieldsTax = 15;        // the field after "K&ESt in DM"
constexpr int kIncomeSurcharge = 17;        // the field after "SOl&Z in DM"
constexpr int kIncomeOther = 19;            // the field after "&Sonstiges in DM"
constexpr int kIncomeMessage = 21;          // "Fehler und Hinweise"
constexpr int kIncomeMainMenu = 23;         // "&Hauptmenue"
constexpr int kIncomeCompute = 24;          // "&Rechnen"
constexpr int kIncomeOk = 25;               // "&OK"

// "Online Hilfe Vermala".
constexpr int kHelpListControl = 1;    // the list box
constexpr int kHelpOkButton = 3;       // "&OK"

// "Oberflächeneinrichtung": every control takes the focus, so index and focus position agree.
constexpr int kAppearanceSoundOn = 1;        // "&Ton  an"
constexpr int kAppearanceSoundOff = 2;       // "Ton &aus"
constexpr int kAppearanceForeground = 3;     // "&Vordergrundfarbe"
constexpr int kAppearanceBackground = 4;     // "&Hintergrundfarbe"
constexpr int kAppearanceColourMode = 5;     // "V&GA bzw. EGA Modus"
constexpr int kAppearanceInitialise = 6;     // "&Initialisieren der Farben"
constexpr int kAppearanceWindowColours = 7;  // "&Fenster Farben einstellen"
constexpr int kAppearanceExit = 8;           // "&Exit ins Hauptmenue"

// Table `number` (1..13); an empty table for any other number.
DialogDefinition DialogTable(int number);

// "Online Hilfe Vermala", read by the help viewer.
extern const DialogDefinition kHelpViewerDialog;
// "Oberflächeneinrichtung", read by the appearance settings.
extern const DialogDefinition kAppearanceDialog;

}  // namespace vermala
