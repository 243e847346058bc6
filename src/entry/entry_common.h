#pragma once
// What the two entry dialogs share: choosing one security, finding its name, reading numbers
// and texts out of fields, and the message line that shows every message whole.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "dialogs/dialog_engine.h"
#include "portfolio/booking_files.h"
#include "portfolio/tax_records.h"

namespace vermala {

// The selection's result with "999999" (the highest WPK, never a security) read as "000000".
std::string NoneForHighestWpk(std::string_view wpk);

// SelectSecurity until it gives one security: "000000" / "999999" mean none, "100000" asks
// again. False when the user chose none.
bool ChooseOneSecurity(std::string& wpk);
// Before a booking into a known security: refused in a read-only depot, a cut-off booking
// reported, the security chosen and its name read into app.currentSecurityName; false
// (with its message) when any step fails or the depot does not know the security.
bool ChooseBookableSecurity(std::string& wpk);

// Looks `wpk` up in "aktienli.dat" (at most securityCount entries); on a match `name` gets
// the entry's name.
bool FindSecurityName(std::string_view wpk, std::string& name);

// An entry field's text without trailing blanks.
std::string FieldValue(const ControlArray& controls, int index);
// Its numeric value (0 when it holds none; a value beyond single precision raises 6 and is 0).
Amount FieldNumber(const ControlArray& controls, int index);

// The message of an entry that may be booked.
inline constexpr std::string_view kInputOk = "Eingabe OK";

// The buttons of an entry dialog that computes before it books.
struct EntryDialogButtons {
    int compute, cancel, ok;
    int message;             // the static text the computation's message goes into
    bool enterOnlyComputes;  // Enter computes and does nothing else, whatever has the focus
};

// The loop of an entry dialog open as kDialogWindow with its loaded `title` and size: Enter
// or the compute button computes (`compute` gives the message) and shows the dialog anew
// with `heading` and the message; the cancel button ends it, and so does OK once the last
// computation said kInputOk (Esc on OK is no order to book). Returns the button that ended
// it, the cancel button when the window could not be opened again.
int RunEntryDialog(ControlArray& controls, std::string_view title, int width, int height,
                   const EntryDialogButtons& buttons, const std::function<std::string()>& compute,
                   const std::function<void()>& heading);

// The message into its static text and, beyond the 32 characters a control holds, written
// on into the window, so that several messages show one after the other.
void ShowDialogMessage(int window, ControlArray& controls, int index, const std::string& message);

// For every step that would write into the depot: true, after saying so with the damaged
// file and line, when the open depot is open for reading only (app.readOnlyReason).
bool RefuseReadOnlyDepot();

// The dialogs' bookings: the working copies in AppState (currentSecurity, currentTransaction,
// currentSecurityName, the two average costs) handed to the booking functions of portfolio/
// for the open depot, and taken back from them once the booking is in every file. A booking
// that is refused or fails leaves them as they were.
// The computation of "RECHNEN" on currentSecurity and currentTransaction, at the fee rate of
// the master data for the security's kind.
void ComputeCurrentTrade(bool purchase, Amount enteredFxRate, Amount typedFee);
// currentSecurity, as the new-security dialog left it, registered under `wpk`; the opening
// lines are dated currentTransaction.date. The count grows by one; what reached "stamm.dat" is saved.
bool RegisterCurrentSecurity(std::string_view wpk);
// The computed currentTransaction booked on currentSecurity (as read, with the computation's rate).
bool BookCurrentTrade(std::string_view wpk, std::string_view lastPurchaseDate);
// An income on currentSecurity (as read) for currentTransaction.date.
bool BookCurrentIncome(std::string_view wpk, const IncomeEntry& income);
// The open depot's tax events as its files hold them now (before the booking being entered).
TaxRecords CurrentTaxRecords();
// The automatic taxes of a payment on `wpk` as the income dialog computes them: from 2009 the
// running withholding over the open depot's bookings, before that the old rule over the year's
// earlier payments (`bookedIncome` asked only then). Generators and tests book with it too.
PaymentTaxResult AutomaticTaxesOfPayment(const PaymentTaxRequest& request, std::string_view wpk,
                                         const std::function<std::vector<IncomeRecord>()>& bookedIncome);
// The registration of `wpk` taken back after the undo of its first purchase (TakeBackRegistration);
// once the lower count reached "stamm.dat" it is the open depot's, and saved.
bool TakeBackCurrentRegistration(std::string_view wpk, std::uint64_t listSizeBefore);

// Before a booking: settles a booking an earlier run left unfinished, and tells the user
// when it had to be taken back.
void ReportInterruptedBooking();
// The same message for what opening the depot settled.
void ReportRecovery(Recovery recovery);
// An interrupted undo: finished (it had reached its trail line) or not done at all.
void ReportUndoRecovery(Recovery recovery);

}  // namespace vermala
