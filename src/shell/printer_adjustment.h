#pragma once
// Menu "&Drucker": the dialog "Druckerjustierung" sends form feed, line feed and the
// top-of-page setting to the printer.

namespace vermala {

void PrinterAdjustment();

}  // namespace vermala
