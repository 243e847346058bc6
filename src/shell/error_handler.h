#pragma once
// The central run-time error handler and the help key F1.
#include <string>

#include "core/run_time_error.h"

namespace vermala {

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
