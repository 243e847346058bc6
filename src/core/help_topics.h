#pragma once
// The topics of the help file that the program names: every text it puts into app.helpTopic,
// one constant each, as the help file spells them (UTF-8 here, so a name with an umlaut goes
// through ToCp437), and the list of all of them, which the help file's builder
// (scripts/make_help.py reads this file) and its test check the help file against. The codes
// of the error handler have topics of their own ("FEHLERCODE 75"), named where it shows them.
#include <string_view>

namespace vermala {

inline constexpr std::string_view kHelpMainMenu = "Hauptmenue";
inline constexpr std::string_view kHelpInfo = "Info";
inline constexpr std::string_view kHelpNone = "keine Hilfe";
inline constexpr std::string_view kHelpDepotNotFound = "Depot nicht auffindbar";
inline constexpr std::string_view kHelpAutostart = "Autostart";
inline constexpr std::string_view kHelpDepotPath = "Depotpfadeingabe";
inline constexpr std::string_view kHelpDepotCall = "Depotaufruf";
inline constexpr std::string_view kHelpNewDepot = "Neues Depot";
inline constexpr std::string_view kHelpMasterData = "Stammdaten";
inline constexpr std::string_view kHelpSaveMasterData = "Stammdaten retten";
inline constexpr std::string_view kHelpSecurityList = "WPKListe";
inline constexpr std::string_view kHelpTransactionEntry = "Umseingabe";
inline constexpr std::string_view kHelpNewSecurity = "neues Wertpapier";
inline constexpr std::string_view kHelpIncomeEntry = "Exbez/ExDiv";
inline constexpr std::string_view kHelpHoldings = "Bestand";
inline constexpr std::string_view kHelpTransactionList = "Umsatzliste";
inline constexpr std::string_view kHelpProfitAndLoss = "GuV";
inline constexpr std::string_view kHelpPriceEntry = "Kurserfassung";
inline constexpr std::string_view kHelpPortfolioValue = "Depotwert";
inline constexpr std::string_view kHelpAllocation = "Depotaufteilung";
inline constexpr std::string_view kHelpYield = "Renditeberechnung";
inline constexpr std::string_view kHelpYearChoice = "Jahrauswahl";
inline constexpr std::string_view kHelpIncomeList = "Dividenden-Liste";
inline constexpr std::string_view kHelpPositionAnalysis = "Analyse";
inline constexpr std::string_view kHelpLiquidityPlan = "Liquiplan";
inline constexpr std::string_view kHelpOutput = "Ausgabe";
inline constexpr std::string_view kHelpPrinterNotReady = "Drucker nicht bereit";
inline constexpr std::string_view kHelpPrinterAdjustment = "Druckereinstellung";
inline constexpr std::string_view kHelpAppearance = "Oberfläche";
inline constexpr std::string_view kHelpWindowColours = "Fensterfarben";
inline constexpr std::string_view kHelpUndoBooking = "Buchung stornieren";
inline constexpr std::string_view kHelpDepotReturn = "Depotrendite";
inline constexpr std::string_view kHelpTaxSettings = "Steuerangaben";
inline constexpr std::string_view kHelpEuroChangeover = "Euro-Umstellung";
inline constexpr std::string_view kHelpTaxStatement = "Steuerübersicht";
inline constexpr std::string_view kHelpQuoteImport = "Kurse einlesen";
inline constexpr std::string_view kHelpDepotDevelopment = "Depotentwicklung";
inline constexpr std::string_view kHelpSecurityDetails = "Wertpapierdaten";

inline constexpr std::string_view kHelpTopics[] = {
    kHelpMainMenu, kHelpInfo, kHelpNone, kHelpDepotNotFound, kHelpAutostart, kHelpDepotPath,
    kHelpDepotCall, kHelpNewDepot, kHelpMasterData, kHelpSaveMasterData, kHelpSecurityList,
    kHelpTransactionEntry, kHelpNewSecurity, kHelpIncomeEntry, kHelpHoldings, kHelpTransactionList,
    kHelpProfitAndLoss, kHelpPriceEntry, kHelpPortfolioValue, kHelpAllocation, kHelpYield,
    kHelpYearChoice, kHelpIncomeList, kHelpPositionAnalysis, kHelpLiquidityPlan, kHelpOutput,
    kHelpPrinterNotReady, kHelpPrinterAdjustment, kHelpAppearance, kHelpWindowColours,
    kHelpUndoBooking, kHelpDepotReturn, kHelpTaxSettings, kHelpEuroChangeover, kHelpTaxStatement,
    kHelpQuoteImport, kHelpDepotDevelopment, kHelpSecurityDetails,
};

}  // namespace vermala
