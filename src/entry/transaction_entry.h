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

// What the new-security dialog takes beyond the security record, kept in "isin.dat".
struct NewSecurityDetails {
    std::string isin;  // empty: none given
    Amount fundClass = 0;  // FundClassCode of a fund's class, 0 for no fund
};

// The new-security dialog's fields into currentSecurity, currentSecurityName and `details`;
// the messages ("/Gattung benennen/", "/Zinstermin falsch/", "/ISIN falsch/", "/Fondsklasse
// wählen/"), empty when there is none.
std::string AcceptNewSecurity(const ControlArray& controls, NewSecurityDetails& details);

}  // namespace vermala
