#pragma once
// The central run-time error handler and the help key F1.
#include <string>

#include "core/error_codes.h"
#include "core/run_time_error.h"

namespace vermala {

// The codes shown as "Fehlercode : N", each explained in the help file under its own topic
// (the others lead to "Depot nicht auffindbar", the printer question or the current topic).
constexpr ErrorCode kExplainedErrorCodes[] = {
    kErrIllegalFunctionCall, kErrOverflow,        kErrOutOfMemory,       kErrDivisionByZero, kErrDeviceTimeout,
    kErrBadFileMode,         kErrFileAlreadyOpen, kErrDeviceIo,          kErrFileAlreadyExists, kErrDiskFull,
    kErrBadFileName,         kErrTooManyFiles,    kErrDeviceUnavailable, kErrPermissionDenied, kErrDiskNotReady,
    kErrDiskMedia,           kErrPathFileAccess,  kErrInputPastEnd,
};
// "Fehlercode " + code: the help topic that explains a shown code.
std::string ErrorCodeTopic(int code);

// Reacts to run-time error `code`; Repeat only for the printer (25) after its question.
ErrorAnswer RunTimeErrorHandler(int code);
// Shows the help of app.helpTopic over whatever is on the screen and puts the screen back.
void HelpKey();
// Waits for one of `allowed` (upper case), Enter or a click; returns the letter or "CR".
std::string ReadChoiceKey(const std::string& allowed);
// Start-up step: the handler and the help key are in force from here on.
void InstallRunTimeHandlers();

void ResetErrorHandler();

}  // namespace vermala
