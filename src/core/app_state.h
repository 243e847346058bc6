#pragma once
// The one record of application-wide state, reachable from every part of the program.
#include <string>

#include "core/home_currency.h"
#include "core/records.h"
#include "core/state_reset.h"

namespace vermala {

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

// The open depot's master data as a value, for the bookings below the dialogs, and back.
MasterData OpenMasterData();
void SetOpenMasterData(const MasterData& master);
// Only the fields in which `after` differs from `before`: what a read changed, leaving what
// the error handler set meanwhile (another depotPath) as it is.
void SetChangedMasterData(const MasterData& before, const MasterData& after);

// The AppState record alone back to its state before start-up.
void ResetAppState();

}  // namespace vermala
