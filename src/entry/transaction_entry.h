#pragma once
// "Umsatzeingabe": a purchase or sale of one security, and a security the depot does not
// know yet entered first in "Neues Wertpapier erfassen".
#include <string>

#include "dialogs/dialog_engine.h"
#include "portfolio/records.h"

namespace vermala {

// Controls of "Umsatzerfassung".
constexpr int kTradeDate = 2, kTradePurchase = 3, kTradeSale = 4, kTradeQuantityLabel = 5, kTradeQuantity = 6,
              kTradePriceLabel = 7, kTradePrice = 8, kTradeFxRate = 10, kTradeFeeLabel = 11, kTradeFee = 12,
              kTradeAmount = 14, kTradeMessage = 16, kTradeOk = 18, kTradeCancel = 19, kTradeCompute = 20;
// Controls of "Neues Wertpapier erfassen".
constexpr int kNewName = 2, kNewShares = 3, kNewBonds = 4, kNewDtb = 5, kNewCurrency = 7, kNewCouponRate = 9,
              kNewCouponDate = 11, kNewMessage = 13, kNewOk = 15, kNewCancel = 16, kNewWpk = 17;

// Menu "Umsatzeingabe".
void EnterTransaction();

// The checks of a computation, in their order: currentTransaction's date (validated),
// entryType, quantity and price from the entered values; the messages one after the other,
// empty when there is none.
std::string CheckTradeInput(const std::string& dateText, bool purchase, Amount quantity, Amount price);

// The new-security dialog's fields into currentSecurity and currentSecurityName; the
// messages ("/Gattung benennen/", "/Zinstermin falsch/"), empty when there is none.
std::string AcceptNewSecurity(const ControlArray& controls);

}  // namespace vermala
