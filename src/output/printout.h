#pragma once
// The printout of a list: headings, body, five empty lines and the product line between two
// rules, each line ended by CR LF, without pagination, on the device app.outputDevice names.
// A printer failure goes to the error handler; when it answers Repeat the failed line is
// written again on the device app.outputDevice then names ("scrn:": plain screen lines).
#include <string>
#include <string_view>
#include <vector>

#include "output/list_buffer.h"

namespace vermala {

// The footer line naming the product and its maker (CP437).
std::string PrintFooterLine();
// Every line of the printout in order, without line ends: count + 12 lines.
std::vector<std::string> PrintoutLines(const ListBuffer& buffer);

void PrintList(const ListBuffer& buffer);
// The same with the buffer's parts; lines are indexed from 1.
void PrintList(std::string_view header1, std::string_view header2, std::string_view header3,
               std::string_view header4, int count, const std::vector<std::string>& lines);

}  // namespace vermala
