#pragma once
// Where a report's output goes: app.outputDevice names the device, "scrn:" for the list
// viewer or "lpt1:" for the printer on the first parallel port.
#include <string>
#include <string_view>

#include "output/list_buffer.h"

namespace vermala {

inline constexpr std::string_view kScreenDevice = "scrn:";
inline constexpr std::string_view kPrinterDevice = "lpt1:";

enum class OutputTarget { Screen, Printer };

// The target app.outputDevice names (any name but "scrn:" is the printer).
OutputTarget CurrentOutputTarget();

// One line on the device app.outputDevice names (the printer opened when it is not); 0 or
// the failure's code.
int WriteOutputLine(const std::string& line);

// Asks "Wo soll die Ausgabe erfolgen" and sets app.outputDevice; the printer only when it is
// ready or becomes ready, otherwise the screen.
void ChooseOutputTarget();

// A report's hand-over: redraws the desktop, then prints the list or shows it in the viewer.
void OutputList(const ListBuffer& buffer);

}  // namespace vermala
