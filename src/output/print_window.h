#pragma once
// A copy of a window's interior on the printer, and plain lines sent to the printer as a
// character stream (the allocation chart and window copies are not list printouts).
#include <string>
#include <vector>

namespace vermala {

// Frame styles of a window copy: the rows alone, a single-line or a double-line box.
constexpr int kCopyNoFrame = 0, kCopySingleFrame = 1, kCopyDoubleFrame = 2;

// The interior rows of shown window `window` as they stand on the screen (CP437), each after
// `indentation` blanks, boxed in `frameStyle`; empty for a window that is not defined.
std::vector<std::string> WindowCopyLines(int window, int indentation, int frameStyle);

// Asks whether the printer is ready (doing nothing when not) and prints WindowCopyLines.
void PrintWindow(int window, int indentation, int frameStyle);

// Each line followed by CR LF on the device app.outputDevice names; a failure goes to the
// error handler, whose Repeat writes the failed line again. When the handler switched the
// device to the screen, the rest goes there with `screenFallback` and is dropped without.
// False when the printout was given up.
bool PrintPlainLines(const std::vector<std::string>& lines, bool screenFallback);

}  // namespace vermala
