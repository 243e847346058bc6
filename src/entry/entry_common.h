#pragma once
// What the two entry dialogs share: choosing one security, finding its name, reading numbers
// and texts out of fields, and the message line that shows every message whole.
#include <string>
#include <string_view>

#include "core/records.h"
#include "dialogs/dialog_engine.h"
#include "portfolio/booking_files.h"

namespace vermala {

// SelectSecurity until it gives one security: "000000" / "999999" mean none, "100000" asks
// again. False when the user chose none.
bool ChooseOneSecurity(std::string& wpk);

// Looks `wpk` up in "aktienli.dat" (at most securityCount entries); on a match `name` gets
// the entry's name.
bool FindSecurityName(std::string_view wpk, std::string& name);

// An entry field's text without trailing blanks.
std::string FieldValue(const ControlArray& controls, int index);
// Its numeric value (0 when it holds none; a value beyond single precision raises 6 and is 0).
Amount FieldNumber(const ControlArray& controls, int index);

// A loaded dialog's window (kDialogWindow, centred, style 0) opened and shown, again after
// each computation so that the dialog is drawn anew with its values.
void ShowDialogWindow(const std::string& title, int width, int height);

// The message into its static text and, beyond the 32 characters a control holds, written
// on into the window, so that several messages show one after the other.
void ShowDialogMessage(int window, ControlArray& controls, int index, const std::string& message);

// Before a booking: settles a booking an earlier run left unfinished, and tells the user
// when it had to be taken back.
void ReportInterruptedBooking();
// The same message for what opening the depot settled.
void ReportRecovery(Recovery recovery);
// An interrupted undo: finished (it had reached its trail line) or not done at all.
void ReportUndoRecovery(Recovery recovery);

}  // namespace vermala
