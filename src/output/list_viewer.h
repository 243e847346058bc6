#pragma once
// The list viewer: window 2 over rows 2 to 24 with the four headings and the body lines in
// a list box; only Enter (or a second click on the selected line) and the OK button close it.
#include <string_view>
#include <vector>
#include <string>

#include "output/list_buffer.h"

namespace vermala {

void ShowList(const ListBuffer& buffer);
// The same with the buffer's parts; lines are indexed from 1.
void ShowList(std::string_view header1, std::string_view header2, std::string_view header3,
              std::string_view header4, int count, const std::vector<std::string>& lines,
              std::string_view title);

}  // namespace vermala
