#include "core/app_state.h"

namespace vermala {

AppState app;

void ResetAppState() { app = AppState{}; }

MasterData OpenMasterData() {
    return MasterData{app.securityCount, app.depotNumber,  app.ownerName,     app.ownerFirstName, app.street,
                      app.postcodeTown,  app.bank,         app.accountNumber, app.interestRate,   app.feeRateShares,
                      app.feeRateBonds,  app.feeRateDtb,   app.standardFeeKind, app.depotPath};
}

}  // namespace vermala
