#pragma once
// "Buchung stornieren": takes back the depot's most recent purchase, sale, dividend, interest
// or subscription right after the user confirmed what it will take back; called again, the
// one before, as far as the booking history reaches.
#include <string>

#include "portfolio/booking_history.h"

namespace vermala {

// Menu "Buchung stornieren".
void UndoLastBooking();

// "Kauf", "Verkauf", "Dividende", "Zinsen" (a dividend line of a bond) or "Bezugsrecht".
std::string BookingKindName(const UndoPlan& plan);
// The refusal when a booking without a history line came after the newest one (`name` that of
// its security), as an alert text.
std::string LaterBookingRefusal(const UndoPlan& plan, const std::string& name);
// The question before the undo: the booking's date, kind, WPK, `name`, quantity, price or
// amount per unit and end amount, as the lines of an AskYesNo text.
std::string UndoQuestion(const UndoPlan& plan, const std::string& name);

}  // namespace vermala
