#pragma once
// "Wertpapierdaten": the ISIN of a security the depot knows, and a fund's class, given or put
// right after it was entered.
#include <string>

#include "dialogs/dialog_engine.h"
#include "portfolio/security_isin.h"

namespace vermala {

// Menu "Wertpapierdaten".
void EditSecurityDetails();

// The dialog's fields into `entry` (its WPK kept) for a security that is a fund or not; the
// messages ("/ISIN falsch/", "/Fondsklasse wählen/"), empty when there is none.
std::string AcceptSecurityDetails(const ControlArray& controls, bool fund, SecurityIsin& entry);

}  // namespace vermala
