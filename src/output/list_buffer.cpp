/*
 * Appends and reads body lines counted from 1; both ways of appending fill position count + 1
 * before raising count.
 */
#include "output/list_buffer.h"

#include <cstddef>
#include <utility>

namespace vermala {

void AddListLine(ListBuffer& buffer, std::string_view line) {
    const std::size_t index = static_cast<std::size_t>(buffer.count) + 1;
    // With count 4 the new line is element 5, so six elements are needed.
    if (buffer.lines.size() <= index) buffer.lines.resize(index + 1);
    buffer.lines[index] = std::string(line);
    ++buffer.count;
}

void MoveListLine(ListBuffer& buffer, std::string&& line) {
    const std::size_t index = static_cast<std::size_t>(buffer.count) + 1;
    if (buffer.lines.size() <= index) buffer.lines.resize(index + 1);
    buffer.lines[index] = std::move(line);
    ++buffer.count;
}

std::string_view ListLine(const ListBuffer& buffer, int index) {
    // The view returned points into the buffer and may dangle after the next append.
    if (index < 1 || index > buffer.count || static_cast<std::size_t>(index) >= buffer.lines.size()) return {};
    return buffer.lines[static_cast<std::size_t>(index)];
}

}  // namespace vermala
