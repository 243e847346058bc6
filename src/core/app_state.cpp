#include "core/app_state.h"

namespace vermala {

AppState app;

void ResetAppState() { app = AppState{}; }

namespace {

// The master-data fields of AppState beside those of a MasterData (and a second one), in
// file order.
template <typename Master, typename Each>
void MasterFields(AppState& a, Master& m, const MasterData& other, Each&& each) {
    each(a.securityCount, m.securityCount, other.securityCount);
    each(a.depotNumber, m.depotNumber, other.depotNumber);
    each(a.ownerName, m.ownerName, other.ownerName);
    each(a.ownerFirstName, m.ownerFirstName, other.ownerFirstName);
    each(a.street, m.street, other.street);
    each(a.postcodeTown, m.postcodeTown, other.postcodeTown);
    each(a.bank, m.bank, other.bank);
    each(a.accountNumber, m.accountNumber, other.accountNumber);
    each(a.interestRate, m.interestRate, other.interestRate);
    each(a.feeRateShares, m.feeRateShares, other.feeRateShares);
    each(a.feeRateBonds, m.feeRateBonds, other.feeRateBonds);
    each(a.feeRateDtb, m.feeRateDtb, other.feeRateDtb);
    each(a.standardFeeKind, m.standardFeeKind, other.standardFeeKind);
    each(a.depotPath, m.depotPath, other.depotPath);
}

}  // namespace

MasterData OpenMasterData() {
    MasterData master;
    MasterFields(app, master, master, [](const auto& field, auto& value, const auto&) { value = field; });
    return master;
}

void SetOpenMasterData(const MasterData& master) {
    MasterFields(app, master, master, [](auto& field, const auto& value, const auto&) { field = value; });
}

void SetChangedMasterData(const MasterData& before, const MasterData& after) {
    MasterFields(app, after, before, [](auto& field, const auto& value, const auto& old) {
        if (!(value == old)) field = value;
    });
}

}  // namespace vermala
