#pragma once
// The printer on the first parallel port. Its byte stream is appended to the file LPT1.PRN
// in the working directory (which the user may make a link to a printer device or a FIFO).
#include <string_view>

namespace vermala {

constexpr int kPrinterNotReady = 0x40;  // status bit 6

// Status byte of LPT1: bit 6 set when the printer cannot be written.
int PrinterStatus();
// Opens the printer stream; 0 or the run-time error code (25 printer not ready).
int PrinterOpen();
// Sends raw CP437 bytes; 0 or 25.
int PrinterWrite(std::string_view bytes);
int PrinterClose();
bool PrinterIsOpen();
void ResetPrinter();

}  // namespace vermala
