#pragma once
// What a report hands to the viewer or the printer: four heading lines, the body lines
// already formatted into fixed columns, and the viewer window's title.
#include <string>
#include <string_view>
#include <vector>

namespace vermala {

struct ListBuffer {
    std::string header1, header2, header3, header4;  // CP437; any may be empty
    // Body lines 1..count (CP437); element 0 is not used. Lines missing behind the vector's
    // end count as blank.
    std::vector<std::string> lines = std::vector<std::string>(1);
    int count = 0;
    std::string title;  // CP437, e.g. "Depot-Bestand"
};

// Appends a body line as line count + 1.
void AddListLine(ListBuffer& buffer, std::string_view line);
// The same, taking the line's string over.
void MoveListLine(ListBuffer& buffer, std::string&& line);
// Body line `index` (1-based), empty when there is none.
std::string_view ListLine(const ListBuffer& buffer, int index);

}  // namespace vermala
