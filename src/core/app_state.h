#pragma once
// The one record of application-wide state, reachable from every part of the program.
#include <string>

#include "core/home_currency.h"
#include "core/records.h"

namespace vermala {

// The depot's settings file: its home currency and what the bank needs for its taxes.
// A depot without one is a DM depot without either.
struct DepotSettings {
    HomeCurrency homeCurrency = HomeCurrency::Dm;
    Amount allowance = 0;      // Freistellungsauftrag in EUR per calendar year
    Amount churchTaxRate = 0;  // 0, 8 or 9 (%)
    // A depot converted from DM: the folder name of its DM backup beside it, whose
    // "stamm.dat" must name that folder (empty for every other depot).
    std::string backupFolder;
};

struct AppState {
    std::string depotPath;          // always ends in "\" once a depot is open
    std::string previousDepotPath;
    Amount depotNotFound = 0;
    std::string depotNumber;
    std::string ownerName, ownerFirstName, street, postcodeTown, bank, accountNumber;
    Amount interestRate = 0, feeRateShares = 0, feeRateBonds = 0, feeRateDtb = 0, standardFeeKind = 0;
    Amount securityCount = 0;
    DepotSettings depotSettings;
    // The damaged file and line ("Datei ..., Zeile n") for which the open depot is open for
    // reading only: its lists work, nothing writes into it. Empty for a depot that may be written.
    std::string readOnlyReason;
    Amount masterDataChanged = 0;
    Amount newDepotMode = 0;
    std::string standardDrive;      // "C:\"
    std::string depotsDirectory;    // "AAADEPOT"
    Amount autostartFlag = 0;
    Amount foregroundColour = 0, backgroundColour = 0;
    Amount soundOn = 0;
    Amount colourMode = 0;
    // Settings fields 2, 10 and 11: kept only to be written back unchanged.
    Amount reservedNumber2 = 0, reservedNumber10 = 0;
    std::string reservedText11;
    std::string helpTopic;
    std::string outputDevice = "scrn:";
    int screenLines = 25;
    std::string titleLine;
    std::string ruleLine;
    std::string chosenMenuEntry;    // 20 characters
    std::string currentWpk, currentSecurityName;
    SecurityRecord currentSecurity;
    TransactionRecord currentTransaction;
    // Working values of a booking (average cost before it, and kept when a sale empties the holding).
    Amount previousAverageCost = 0;
    Amount soldAverageCost = 0;
};

extern AppState app;

// The open depot's master data as a value, for the bookings below the dialogs.
MasterData OpenMasterData();

// The AppState record alone back to its state before start-up.
void ResetAppState();

// Every application-wide record back to its state before start-up: the machine's (video,
// keyboard, mouse, printer, DOS files, the backend's own), AppState, the failure path, and
// each record a higher room registered. Drive roots are gone afterwards.
void ResetApplicationState();
// Rooms above core register the reset of their records here, once, at static
// initialisation; ResetApplicationState runs them in the order registered. Returns true.
bool RegisterStateReset(void (*reset)());

}  // namespace vermala
