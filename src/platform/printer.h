#pragma once
// The printer on the first parallel port. Its byte stream is appended to the file LPT1.PRN
// in the working directory (which the user may make a link to a printer device or a FIFO).
// When the environment variable VERMALA_PRINTER names a command instead, each printout
// (open to close) is one job for that command: its text in UTF-8 on the command's input.
#include <string>
#include <string_view>

namespace vermala {

constexpr int kPrinterNotReady = 0x40;  // status bit 6

// Status byte of LPT1: bit 6 set when the printer cannot be written.
int PrinterStatus();
// Opens the printer stream; 0 or the run-time error code (25 printer not ready).
int PrinterOpen();
// Sends raw CP437 bytes; 0 or 25.
int PrinterWrite(std::string_view bytes);
// Ends the printout. 0, or 25 when the printer command failed (could not start, non-zero
// exit): nothing was printed then.
int PrinterClose();
bool PrinterIsOpen();
void ResetPrinter();

// The environment variable that names the printer command.
constexpr const char* kPrinterCommandVariable = "VERMALA_PRINTER";

// A printout's CP437 bytes as the text a system printer gets: UTF-8 with "\n" line ends,
// without the printer's control bytes (CR, form feed, NUL, ESC C n and ESC C 0 n). A
// printout with nothing but line ends and blanks (the printer adjustment's) gives "".
std::string PrintJobText(std::string_view cp437);

}  // namespace vermala
