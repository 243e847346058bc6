/*
 * Holds the program's dialogs as constant text and hands out the numbered ones. DialogTable picks
 * a table through kNumbered, ReadDialog turns its rows into Control records, and two further
 * tables are exported directly. A row's place in its table is its control index, counted from 1,
 * and the constants in dialog_tables.h depend on it: inserting or moving a row shifts later
 * indices and can shift focus positions, and the count in the header line has to follow.
 */
#include "dialogs/dialog_tables.h"

#include <array>

namespace vermala {

// Each table: header "title",count,width,height, then "text",kind,flag,x,y,w,h per control.
// Positions are relative to the window's frame (0 = the frame, 1 = the first interior cell).
namespace {

// Control 6 has a positive flag, so it is a plain frame without focus; it spans rows 7 to 9 and
// encloses control 5, the centred text in row 8.
constexpr std::string_view kAutostartDepot = R"T(
"Autostart-Depot",9,40,15
"Welches Depot soll künftig beim",0,1,1,2,0,0
"Programmstart eingelesen werden?",0,1,1,3,0,0
"&Depot-Nummer:",0,0,6,5,0,0
"",3,0,21,5,9,1
"",0,1,1,8,0,0
"zu finden in Pfad:",6,1,2,7,36,3
"&OK",1,0,6,13,6,1
"&Kein Depot",1,0,20,13,14,1
"═",7,0,1,11,40,0
)T";

// Static texts and the separator take no focus: the field, "&Pfad", "&Liste" and "&OK" are
// controls 4, 6, 7 and 9 but focus positions 1 to 4.
constexpr std::string_view kDepotCall = R"T(
"Depotaufruf",10,60,13
"Welches Depot soll jetzt",0,0,2,2,0,0
"   bearbeitet werden ?",0,0,2,3,0,0
"&Depot-Nummer:",0,0,2,5,0,0
"",3,0,18,5,9,1
"",0,0,2,7,0,0
"&Pfad",1,0,18,7,8,1
"&Liste",6,-1,42,1,16,8
"═",7,0,1,9,60,0
"&OK",1,0,18,11,6,1
"&Abbruch",1,0,30,11,11,1
)T";

// Labels and values alternate up to control 28, so each value has the even index after its label.
// Widths include the brackets: 3 for the fee kind leaves one character, 5 for the drive three.
constexpr std::string_view kMasterData = R"T(
"Depot-Stammdaten",31,75,21
"Depotnummer (nicht änderbar) :",0,0,2,2,0,0
"",0,0,33,2,25,1
"&Name",0,0,2,4,0,0
"",3,0,28,4,35,1
"&Vorname",0,0,2,5,0,0
"",3,0,28,5,35,1
"&Strasse",0,0,2,6,0,0
"",3,0,28,6,35,1
"PL&Z & Ort",0,0,2,7,0,0
"",3,0,28,7,35,1
"&Bank",0,0,2,8,0,0
"",3,0,28,8,35,1
"&Kontonummer",0,0,2,9,0,0
"",3,0,28,9,35,1
"&Zinssatz in %",0,0,2,10,0,0
"",3,2,28,10,8,1
"Gebühren &Aktien in% (1)",0,0,2,11,0,0
"",3,2,28,11,8,1
"Gebühren &Renten in% (2)",0,0,2,12,0,0
"",3,2,28,12,8,1
"Gebühren &DTB    in% (3)",0,0,2,13,0,0
"",3,2,28,13,8,1
"Standard &Gebühr 1-4",0,0,2,14,0,0
"",3,2,28,14,3,1
"Standard &Pfad      ",0,0,2,15,0,0
"",3,0,28,15,35,1
"Standard &Laufwerk  ",0,0,2,16,0,0
"",3,0,28,16,5,1
"═",7,0,1,17,75,0
"Änd&erungen übernehmen",1,0,8,19,25,1
"Abbruch ins &Hauptmenu",1,0,42,19,25,1
)T";

constexpr std::string_view kSecurityNumbers = R"T(
"Kennummern",7,40,15
"A&uswahl",6,-1,2,2,30,7
"&WP-Nummer: ",0,0,2,10,0,0
"",3,0,14,10,14,1
"A&lle",1,0,29,10,8,1
"═",7,0,1,11,40,0
"&OK",1,0,8,13,6,1
"&Abbruch",1,0,22,13,11,1
)T";

constexpr std::string_view kListViewer = R"T(
"Depotbestand 2",3,49,20
"",6,-1,1,5,78,13
"═",7,0,1,18,78,0
"&OK",2,0,36,20,6,1
)T";

// The check box starts set because its flag is -1.
constexpr std::string_view kYear = R"T(
"",5,40,15
"Welches &Jahr ? :",0,0,3,5,0,0
"",3,0,21,5,8,1
"oder &alle Jahre ",4,-1,3,7,0,0
"═",7,0,1,9,40,0
"&OK",1,0,17,11,6,1
)T";

constexpr std::string_view kPrinterAdjust = R"T(
"Druckerjustierung",5,30,13
"&Seitenvorschub",2,0,6,2,18,1
"&Zeilenvorschub",2,0,6,4,18,1
"&Einstellen 1.Zeile",2,0,4,6,22,1
"═",7,0,1,8,30,0
"&Hauptmenue",2,0,8,10,15,1
)T";

constexpr std::string_view kPositionAnalysis = R"T(
"Analyse eines Depotpostens",6,80,23
"",3,2,68,5,11,1
"",3,2,64,6,11,1
"═",7,0,1,20,78,0
"&Hauptmenue",1,0,2,21,14,1
"&Neue Daten übernehmen, berechnen",1,0,18,21,36,1
"&Drucken",1,0,63,21,11,1
)T";

constexpr std::string_view kWhichPayments = R"T(
"Welche Zahlungen ?",3,30,13
"&Bitte wählen:",6,-1,2,2,27,5
"═",7,0,1,9,30,0
"&OK",1,0,12,11,6,1
)T";

// "&Kauf" and "&Verkauf" must stay adjacent to form one option group; the -1 preselects the
// purchase. The T in the literal's delimiter is needed because a text such as "(DM)" followed by
// its quote would end a plain raw string.
constexpr std::string_view kTransaction = R"T(
"Umsatzerfassung",20,76,20
"&Datum",0,0,2,4,0,0
"",3,0,25,4,8,1
"&Kauf   ",5,-1,42,4,0,0
"&Verkauf",5,0,56,4,0,0
"Stückzahl/Betrag (DM)",0,0,2,6,0,0
"",3,2,25,6,14,1
"Kurs in Währung      ",0,0,2,7,0,0
"",3,2,25,7,14,1
"&Währungskurs /DM     ",0,0,2,8,0,0
"",3,2,25,8,14,1
"Gebühr :",0,0,42,6,0,0
"",3,2,58,6,13,1
"&Endbetrag: (DM) ",0,0,42,8,0,0
"",3,2,58,8,15,1
"═",7,0,1,12,76,0
"Fehler/Hinweistexte",0,0,2,13,0,0
"═",7,0,1,14,76,0
"&OK",1,0,8,17,6,1
"&ABBRUCH",1,0,31,17,11,1
"&RECHNEN",1,0,58,17,11,1
)T";

// There are two option groups, controls 3 to 5 and 21 to 25, kept apart by the rows between them.
// Focus follows table order, not screen position, so the ISIN field in row 9 comes after the
// buttons in row 14.
constexpr std::string_view kNewSecurity = R"T(
"Neues Wertpapier erfassen",25,76,17
"&Name",0,0,2,2,0,0
"",3,0,16,2,30,1
"&Aktien",5,0,16,4,0,0
"&Renten",5,0,30,4,0,0
"&DTB   ",5,0,44,4,0,0
"&Währung",0,0,2,6,0,0
"",3,0,16,6,4,1
"&Zinssatz   ",0,0,2,7,0,0
"",3,2,16,7,9,1
"Zins&termin ",0,0,2,8,0,0
"",3,1,16,8,8,1
"═",7,0,1,10,76,0
"Fehler und Hinweistexte",0,0,2,11,0,0
"═",7,0,1,12,76,0
"&OK",1,0,16,14,6,1
"A&bbruch",1,0,46,14,11,1
"WPKKennummer",0,0,60,2,0,0
"&ISIN",0,0,2,9,0,0
"",3,0,16,9,14,1
"&Fonds",4,0,58,4,0,0
"A&ktienfonds",5,0,44,5,0,0
"&Mischfonds",5,0,44,6,0,0
"Immobi&lienfonds",5,0,44,7,0,0
"A&uslands-Immobilienfonds",5,0,44,8,0,0
"&sonstiger Fonds",5,0,44,9,0,0
)T";

// The purchase fields come before the sale fields, so the focus runs down the left column
// (positions 1 to 3) before the right one (4 to 6).
constexpr std::string_view kYield = R"T(
"Renditeberechnung",16,76,23
"&Kaufdatum    :",0,0,2,4,14,0
"",3,0,17,4,8,1
"&Einstandskurs:",0,0,2,5,14,0
"",3,2,17,5,15,1
"&Währungskurs :",0,0,2,6,14,0
"",3,2,17,6,15,1
"&Verkaufdatum :",0,0,40,4,14,0
"",3,0,57,4,8,1
"Verkau&fskurs :",0,0,40,5,14,0
"",3,2,57,5,15,1
"Wä&hrungskurs :",0,0,40,6,14,0
"",3,2,57,6,15,1
"═",7,0,1,20,76,0
"Haupt&menue",1,0,6,21,14,1
"&Rechnen",1,0,33,21,11,1
"&Drucken",1,0,58,21,14,1
)T";

// Controls 8 and 10 are static texts that start empty, so the user cannot edit the credit amounts.
constexpr std::string_view kIncome = R"T(
"Dividenden und Bezugsrechte",25,76,19
"&Datum        :",0,0,2,3,0,0
"",3,0,26,3,8,1
"&Betrag pro Stück in DM",0,0,2,4,0,0
"",3,2,26,4,14,1
"&Währungskurs",0,0,2,5,0,0
"",3,2,26,5,14,1
"==>Kontogutschrift in DM",0,0,2,7,0,0
"",0,0,27,7,0,0
"==>Kontogutschrift in DM",0,0,2,8,0,0
"",0,0,27,8,0,0
"&autom. Berechnung KEST,KÖST,SOlZ",4,0,38,3,0,0
"&KÖSt in DM",0,0,40,5,0,0
"",3,2,58,5,14,1
"K&ESt in DM",0,0,40,6,0,0
"",3,2,58,6,14,1
"SOl&Z in DM",0,0,40,7,0,0
"",3,2,58,7,14,1
"&Sonstiges in DM",0,0,40,8,0,0
"",3,2,58,8,14,1
"═",7,0,1,11,76,0
"Fehler und Hinweise",0,0,2,12,0,0
"═",7,0,1,13,76,0
"&Hauptmenue",1,0,6,15,15,1
"&Rechnen",1,0,33,15,12,1
"&OK",1,0,60,15,6,1
)T";

constexpr std::string_view kHelpViewer = R"T(
"Online Hilfe Vermala",3,74,20
"",6,-1,2,2,70,15
"═",7,0,1,17,74,0
"&OK",2,0,33,18,6,1
)T";

constexpr std::string_view kAppearance = R"T(
"Oberflächeneinrichtung",8,60,20
"&Ton  an",5,0,17,2,0,0
"Ton &aus",5,0,32,2,0,0
"&Vordergrundfarbe",1,0,2,4,21,1
"&Hintergrundfarbe",1,0,31,4,21,1
"V&GA bzw. EGA Modus",4,0,2,8,0,0
"&Initialisieren der Farben",1,0,30,8,30,1
"&Fenster Farben einstellen",1,0,17,15,22,1
"&Exit ins Hauptmenue",1,0,19,17,22,1
)T";

// The order must match the kDialog... numbers, with number n at index n - 1. A missing entry would
// still compile and leave an empty table at the end.
constexpr std::array<std::string_view, kDialogCount> kNumbered = {
    kAutostartDepot, kDepotCall,  kMasterData,  kSecurityNumbers, kListViewer,
    kYear,           kPrinterAdjust, kPositionAnalysis, kWhichPayments, kTransaction,
    kNewSecurity,    kYield,      kIncome};

}  // namespace

// The extern declarations in the header give these constants external linkage; a namespace-level
// const is otherwise local to its source file.
const DialogDefinition kHelpViewerDialog{kHelpViewer};
const DialogDefinition kAppearanceDialog{kAppearance};

DialogDefinition DialogTable(int number) {
    if (number < 1 || number > kDialogCount) return DialogDefinition{};
    // Number 10 reads index 9, kTransaction.
    return DialogDefinition{kNumbered[static_cast<std::size_t>(number - 1)]};
}

}  // namespace vermala
