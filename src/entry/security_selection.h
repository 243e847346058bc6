#pragma once
// The dialog "Kennummern": the user picks one security of the depot by its WPK, from the
// sorted list or by typing it, or asks for all securities.
#include <string>
#include <string_view>

#include "portfolio/security_number.h"

namespace vermala {

// WPKs with a meaning of their own in the selection's result.
constexpr std::string_view kWpkNone = "000000";  // cancelled, or nothing chosen
constexpr std::string_view kWpkAll = "100000";   // "A&lle"

// Sets `wpk` to six characters: the typed or chosen WPK (a typed one as SixCharacterWpk
// makes it; one with a letter that is no WKN of six characters is refused with a beep),
// "100000" for all or "000000" for none. A WPK chosen from the list also sets
// currentSecurityName to " " + its name.
// An ISIN typed instead gives the WPK of its security, a German one that the depot does not
// know (DE000 + WKN + check digit) its WKN; any other is refused with a beep.
void SelectSecurity(std::string& wpk);
// The German ISIN of the last selection's unknown WKN, for the new security; else empty.
const std::string& IsinTypedForNewSecurity();

}  // namespace vermala
