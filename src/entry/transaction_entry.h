#pragma once
// "Umsatzeingabe": a purchase or sale of one security, and a security the depot does not
// know yet entered first in "Neues Wertpapier erfassen".
#include <string>

#include "core/records.h"
#include "dialogs/dialog_engine.h"

namespace vermala {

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
